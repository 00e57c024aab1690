#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

// Writes small Microsoft Jet 4 (Access 2000) database files, for test fixtures of the
// tables Access users bring along. It writes tables, their rows and the system catalog
// the format needs; no indexes, no relationships, no queries, no page encryption.
namespace JetWriter {

struct Column {
    enum Type { Long, Text, Memo, Integer16, Double, DateTime, Boolean };
    QString name;
    Type type = Long;
    int size = 0;              // characters, for Text
    bool autoNumber = false;   // Long only: an AutoNumber column (Access's sira); a null value
                               // in it gets the next number, as Access would give it
};

struct Table {
    QString name;
    QVector<Column> columns;
    QVector<QVector<QVariant>> rows;   // one QVariant per column; a null QVariant is a null value
};

// Writes a new Jet 4 (Access 2000) file at `path` holding `tables` (plus the system catalog
// the format needs). `password` (empty: none) goes into the header, masked as Access does.
// Throws std::runtime_error on failure.
void write(const QString& path, const QVector<Table>& tables, const QString& password = QString());

}
