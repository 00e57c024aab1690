#pragma once

#include "Schema.h"

#include <QObject>
#include <QString>
#include <QVariant>

class RecordSet;

// One column of a record set's current row. The value lives in the record set's row
// buffer; the field knows its column, its kind, its declared size and display format.
class Field : public QObject {
    Q_OBJECT
public:
    Field(RecordSet* owner, const QString& objectName, const QString& column, FieldType type, int size = 0,
          const QString& displayFormat = QString());

    RecordSet* dataSet() const { return m_owner; }
    const QString& fieldName() const { return m_column; }
    FieldType dataType() const { return m_type; }
    int size() const { return m_size; }   // text columns: max characters
    const QString& displayFormat() const { return m_displayFormat; }
    bool isReadOnly() const { return m_type == FieldType::AutoInc; }
    bool isInteger() const;
    int index() const { return m_index; }

    QVariant value() const;
    bool isNull() const;
    QString asString() const;                             // plain text of the value, no display format
    QString displayText() const;                          // the value as shown: display format, null as empty
    QString displayTextOf(const QVariant& value) const;   // any row's value, as shown
    QString editText() const;                             // the value as offered for editing (same as shown)

    // Stores the text the user left in an editor. Integer columns take an optional sign
    // followed by digits, or empty text for null; anything else is refused with
    // "'%s' is not a valid integer value for field '%s'" and the value is kept. Throws AppError.
    void setText(const QString& text);
    void setValue(const QVariant& value);   // throws AppError

    // Formatting of an integer by a display format such as "###,##0", "##0 M", "##0 KM".
    static QString formatInteger(qint64 value, const QString& format);
    // Parses an optional sign followed by decimal digits; nothing else.
    static bool parseInteger(const QString& text, qint64* value);

private:
    friend class RecordSet;
    RecordSet* m_owner;
    QString m_column;
    FieldType m_type;
    int m_size;
    QString m_displayFormat;
    int m_index = -1;
};
