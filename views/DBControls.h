#pragma once

#include <QLabel>
#include <QLineEdit>

class DataSource;
class Field;

// Shows one field of a data source's current row as its display text, and follows every
// move, re-read, state change and field change of the record set.
class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(QObject* parent, std::function<void(const QString&)> show);
    void bind(DataSource* source, const QString& fieldName);
    Field* field() const;
    void refresh();

private:
    DataSource* m_source = nullptr;
    QString m_fieldName;
    std::function<void(const QString&)> m_show;
};

// A data-bound single-line box of the details views: disabled, showing the field's display
// text; numbers right-aligned, text left-aligned.
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
    void setDataField(DataSource* source, const QString& fieldName);

private:
    FieldLink* m_link;
};

// A data-bound text label sized to its text.
class DBText : public QLabel {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);
    void setDataField(DataSource* source, const QString& fieldName);

private:
    FieldLink* m_link;
};
