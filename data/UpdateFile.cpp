#include "UpdateFile.h"

#include "AppError.h"

#include <QStringDecoder>

int UpdateFile::column(const QString& name) const
{
    for (int i = 0; i < header.size(); ++i)
        if (header[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

UpdateFile UpdateFile::read(const QString& name, const QByteArray& bytes)
{
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decode(bytes);
    if (decode.hasError())
        throw AppError(QStringLiteral("%1 is not UTF-8 text; save it from the spreadsheet as CSV UTF-8").arg(name));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    UpdateFile file{name, {}, DataFile::parseCsvLines(text)};
    if (file.rows.isEmpty())
        throw AppError(QStringLiteral("%1 is empty: it needs a header row naming the columns").arg(name));
    const DataFile::CsvRow head = file.rows.takeFirst();
    for (const QString& column : head.values)
        file.header << column.trimmed();
    if (file.header.size() == 1) {
        for (const QChar separator : {QLatin1Char(';'), QLatin1Char('\t'), QLatin1Char('|')})
            if (file.header[0].contains(separator))
                throw AppError(QStringLiteral("%1, line %2: the columns are separated by '%3'; the file must be "
                                              "comma-separated")
                                   .arg(name)
                                   .arg(head.line)
                                   .arg(separator == QLatin1Char('\t') ? QStringLiteral("tab") : QString(separator)));
    }
    for (int i = 0; i < file.header.size(); ++i) {
        if (file.header[i].isEmpty())
            throw AppError(
                QStringLiteral("%1, line %2: column %3 of the header has no name").arg(name).arg(head.line).arg(i + 1));
        if (file.column(file.header[i]) != i)
            throw AppError(
                QStringLiteral("%1, line %2, column %3: named twice").arg(name).arg(head.line).arg(file.header[i]));
    }
    for (const DataFile::CsvRow& row : file.rows)
        if (row.values.size() != file.header.size())
            throw AppError(QStringLiteral("%1, line %2: %3 values, the header names %4 columns")
                               .arg(name)
                               .arg(row.line)
                               .arg(row.values.size())
                               .arg(file.header.size()));
    return file;
}
