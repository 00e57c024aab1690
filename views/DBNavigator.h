#pragma once

#include <QColor>
#include <QFrame>
#include <QVector>

class DataSource;
class QToolButton;

// A navigator bar: nine flat 20 px buttons (first, prior, next, last, insert, delete, post,
// cancel, refresh) acting on the record set behind one data source, each enabled by the
// record set's state. Delete asks first. No tooltips.
class DBNavigator : public QFrame {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Post, Cancel, Refresh, ButtonCount };

    explicit DBNavigator(QWidget* parent = nullptr);
    void setDataSource(DataSource* source);
    QToolButton* button(Button which) const { return m_buttons[which]; }

    void updateButtons();

    // The colour of a disabled button's glyph, which a white ring sets off from any ground.
    static QColor disabledGlyphColour() { return QColor(96, 96, 96); }

private:
    void click(Button which);
    bool enabledRule(Button which) const;

    DataSource* m_source = nullptr;
    QVector<QToolButton*> m_buttons;
};
