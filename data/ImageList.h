#pragma once

#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QVector>

// ImageList1: the twelve 16 x 16 pictures of the tool buttons, addressed by index:
// 0 edit, 1 bold, 2 italic, 3 underline, 4 text colour, 5 save, 6 first, 7 prior,
// 8 next, 9 last, 10 bullets, 11 printer. Drawn from SVG sources kept in the program.
class ImageList : public QObject {
    Q_OBJECT
public:
    explicit ImageList(QObject* parent = nullptr);

    static constexpr int count = 12;
    static constexpr int size = 16;
    QPixmap pixmap(int index) const;
    QIcon icon(int index) const;

private:
    QVector<QPixmap> m_pixmaps;
};
