#pragma once

#include <QTextEdit>

#include <optional>

#include <memory>

class DataSource;
class DescriptionLoader;
class Field;

// A rich-text editor bound to a memo field holding RTF. It loads the current record's
// description on every change of record, is read-only while the record set is browsed,
// and a key that changes text first puts the record set into edit state. Its content goes
// into the field as RTF when it loses the focus with changes and whenever the record set
// ends the edit (the data source asks before every post or move). Esc reloads it.
// While browsing it behaves as a read-only rich-edit control: the caret moves and text can be
// selected and copied with the keyboard and the mouse, and the first key that changes text
// acts at that caret and selection. Pasting takes RTF, HTML, plain text or a picture
// (PastedContent); pictures are only those the document holds (HeldPictures).
// A long description is read on a worker thread (DescriptionLoader) while the window goes on;
// until it is in, the editor is empty and read-only, and nothing of it is written back.
// A hidden editor reads the current record's description only once it is shown.
class DBRichEdit : public QTextEdit {
    Q_OBJECT
public:
    // Descriptions at least this long are read off the window's thread.
    static constexpr int BackgroundReadLength = 64 * 1024;

    explicit DBRichEdit(QWidget* parent = nullptr);
    ~DBRichEdit() override;
    void setDataField(DataSource* source, const QString& fieldName);
    Field* field() const;

    void load();              // from the field, dropping what was not written
    void writeToField();      // the content as RTF, when changed; throws AppError, std::bad_alloc
    bool isLoading() const;   // the current record's description is still being read
    void finishLoading();     // waits for it and shows it

signals:
    void loaded();   // a description read in the background is shown

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool event(QEvent* event) override;           // draws the focus frame
    void showEvent(QShowEvent* event) override;   // reads what came while hidden
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QVariant loadResource(int type, const QUrl& name) override;
    void paintEvent(QPaintEvent* event) override;   // adds the list markers (ListMarkers)

private:
    static bool changesText(const QKeyEvent* event);
    static bool isPaste(const QKeyEvent* event);
    static bool isRedo(const QKeyEvent* event);
    void read(bool evenHidden);
    bool keyAtPieceJoin(QKeyEvent* event);
    void stepOverPieceJoin(const QKeyEvent* event, int before);
    bool beginEdit();
    void followState();
    void showDocument(std::unique_ptr<QTextDocument> document);
    void writePending();   // before a post: the changed content into the field
    std::optional<QString> changedRtf() const;
    void markWritten(const QString& rtf);

    DescriptionLoader* m_loader;
    DataSource* m_source = nullptr;
    QString m_fieldName;
    // What the document shows: the field's text on one row. Reading the same again (after a
    // save, or a re-read that changed nothing) keeps the caret, selection and scroll position.
    QString m_shownText;
    QString m_shownRow = QStringLiteral("-1");
    bool m_loadPending = false;   // the current record came while the editor was hidden
};
