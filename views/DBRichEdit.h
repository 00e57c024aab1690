#pragma once

#include <QTextEdit>

class DataSource;
class Field;

// A rich-text editor bound to a memo field holding RTF. It loads the current record's
// description on every change of record, is read-only while the record set is browsed,
// and a key that changes text first puts the record set into edit state. Its content goes
// into the field as RTF when it loses the focus with changes and whenever the record set
// ends the edit (the data source asks before every post or move). Esc reloads it.
class DBRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit DBRichEdit(QWidget* parent = nullptr);
    void setDataField(DataSource* source, const QString& fieldName);
    Field* field() const;

    void load();                 // from the field, dropping what was not written
    void writeToField();         // the content as RTF, when changed; throws AppError

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    static bool changesText(const QKeyEvent* event);
    bool beginEdit();
    void followState();

    DataSource* m_source = nullptr;
    QString m_fieldName;
};
