#pragma once

#include <QColor>
#include <QObject>

class DataSetAction;
class DBRichEdit;
class DataSource;
class ImageList;
class QFrame;
class QToolButton;

// The colour dialog both description editors share: it opens on the colour last confirmed
// (black at first) and keeps the custom colours confirmed in it for the run only.
class ColourChooser : public QObject {
    Q_OBJECT
public:
    explicit ColourChooser(QObject* parent = nullptr);
    bool choose(QWidget* parent, QColor* chosen);   // false when cancelled
    QColor lastColour() const { return m_last; }

private:
    QColor m_last = Qt::black;
};

// One description editor: its tool bar and the data-bound editor, built into a details
// view's right-hand panel, and the formatting its buttons apply.
class DescriptionEditor : public QObject {
    Q_OBJECT
public:
    struct Names {   // the object names of one instance's controls
        const char* toolBar;
        const char* editor;
        const char* edit;
        const char* bold;
        const char* italic;
        const char* underline;
        const char* bullets;   // nullptr: no bullets button
        const char* colour;
        const char* save;
        const char* separators[4];
    };
    DescriptionEditor(QFrame* panel, const Names& names, DataSource* source, DataSetAction* editAction,
                      DataSetAction* postAction, const ImageList* images, ColourChooser* colours);

    // The style set of a stretch of text, as one byte.
    enum Style { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
    int selectionStyle() const;

    void toggleStyle(Style member, QToolButton* button);
    void colour();
    void bullets();
    void selectionChanged();

    QFrame* toolBar;
    DBRichEdit* editor;
    QToolButton* editButton;
    QToolButton* boldButton;
    QToolButton* italicButton;
    QToolButton* underlineButton;
    QToolButton* bulletsButton = nullptr;
    QToolButton* colourButton;
    QToolButton* saveButton;

private:
    void writeStyle(int style);
    ColourChooser* m_colours;
};
