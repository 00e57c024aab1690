#pragma once

#include "Schema.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

// The Jet reader under Jet::import and Jet::readTable. Of its files only ReaderChild.cpp, the
// reader process's side, includes libmdb's headers.
namespace Jet::detail {

struct SourceColumn {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;      // characters for text, bytes otherwise
    int jetType = 0;   // the file's own type code
    bool autoNumber = false;
    int scale = 0;   // decimals
};

struct SourceTable {
    QString name;
    bool found = false;
    qint64 rowCount = 0;   // as the table's definition claims it
    QVector<SourceColumn> columns;

    int indexOf(const QString& column) const;   // ignoring case; -1 when missing
};

// Opens the Jet file (its header and password checked here) and reads `tables` in a child
// process: first each table's columns, then each found table's rows, in that order. While
// waiting it calls `idle`, which may throw to stop; the child is ended then, and whenever the
// reader goes before finish(). Throws AppError.
class TableReader {
public:
    TableReader(const QString& path, const QString& password, int codePage, const QStringList& tables,
                std::function<void()> idle = {});
    ~TableReader();

    SourceTable nextTable();
    // The next row of `table`; false after its last, which checks that all it claims were read.
    bool nextRow(const SourceTable& table, QVector<QVariant>* values);
    // The reader's last word: it must have finished and ended well.
    void finish();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}   // namespace Jet::detail
