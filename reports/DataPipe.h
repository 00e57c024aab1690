#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class Field;
class RecordSet;

// A named, read-only view of one record set for the reports. Walking it moves the record
// set's current row; nothing is restored afterwards.
class DataPipe {
public:
    // `aliases` as "alias=field" entries; an alias starting with '-' withholds its field.
    // Without aliases every field is offered under its own name.
    DataPipe(const QString& name, RecordSet* recordSet, const QStringList& aliases = {});

    const QString& name() const { return m_name; }
    RecordSet* recordSet() const { return m_recordSet; }

    void first();   // opens the record set when it is closed; throws AppError
    void next();    // throws AppError (a pending edit that cannot be posted)
    bool eof() const;
    bool isEmpty() const;

    // The names the pipe offers, in order.
    QStringList fieldNames() const;
    // Display text of an offered field of the current row; throws AppError for others.
    QString displayText(const QString& alias) const;
    // The field offered under the alias (nullptr for others); it stays the record set's own
    // field for the record set's life.
    Field* field(const QString& alias) const;

private:
    QString m_name;
    RecordSet* m_recordSet;
    QStringList m_aliases;
    // Offered alias (folded to lower case) -> field name, read from m_aliases once: a report
    // asks for a field per cell and row.
    QHash<QString, QString> m_fieldOfAlias;
};
