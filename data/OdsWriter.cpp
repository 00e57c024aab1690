/*
 * Builds an .ods file in memory and writes it to disk in one go. The sheets become one XML
 * document, which goes into a zip archive together with two fixed entries. The archive grows in
 * two buffers, one of entries and one of directory records, and these are joined only at the end.
 * Entry order matters: the mimetype has to come first for the file type to be recognised from its
 * leading bytes.
 */
#include "OdsWriter.h"

#include "AppError.h"
#include "TableExport.h"

#include <QFile>
#include <QXmlStreamWriter>

#include <zlib.h>

namespace {

// A zip archive of stored entries: what an .ods needs, since its mimetype must be stored anyway.
class StoredZip {
public:
    void add(const QByteArray& name, const QByteArray& data)
    {
        // The checksum stands in the header ahead of the data, so the whole entry must be at hand
        // before anything is appended.
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
        // Taken before the body grows, so it points at this entry's own header. The mimetype entry
        // takes 30 header bytes, 8 of name and 46 of data, so content.xml starts at 84.
        const quint32 offset = quint32(m_body.size());
        m_body += header(0x04034b50, name, data, crc, false, 0);
        m_body += data;
        m_directory += header(0x02014b50, name, data, crc, true, offset);
        ++m_count;
    }
    QByteArray finish() const
    {
        QByteArray end;
        put32(end, 0x06054b50);
        put16(end, 0);
        put16(end, 0);
        put16(end, m_count);
        // The count appears twice: entries on this disk and entries in all, equal in a single-part
        // archive.
        put16(end, m_count);
        put32(end, quint32(m_directory.size()));
        // The directory follows the body directly, so the body's size is its offset.
        put32(end, quint32(m_body.size()));
        put16(end, 0);
        return m_body + m_directory + end;
    }

private:
    // Low byte first, as zip requires whatever the machine's byte order: 0x0800 becomes 00 08.
    static void put16(QByteArray& b, quint16 v) { b += char(v & 0xff), b += char(v >> 8); }
    static void put32(QByteArray& b, quint32 v) { put16(b, quint16(v & 0xffff)), put16(b, quint16(v >> 16)); }
    // Serves both record kinds, since the directory's record repeats the local header's fields
    // with a few added. `offset` is used only for the directory.
    static QByteArray header(quint32 signature, const QByteArray& name, const QByteArray& data, quint32 crc,
                             bool central, quint32 offset)
    {
        QByteArray h;
        put32(h, signature);
        if (central)
            put16(h, 20);   // made by
        put16(h, 20);       // needed to extract
        put16(h, 0x0800);   // names in UTF-8
        put16(h, 0);        // stored
        put16(h, 0);        // time
        put16(h, 0x21);     // date: 1 January 1980
        put32(h, crc);
        // Compressed and uncompressed size, the same for a stored entry.
        put32(h, quint32(data.size()));
        put32(h, quint32(data.size()));
        put16(h, quint16(name.size()));
        put16(h, 0);   // extra
        if (central) {
            put16(h, 0);   // comment
            put16(h, 0);   // disk
            put16(h, 0);   // internal attributes
            put32(h, 0);   // external attributes
            put32(h, offset);
        }
        return h + name;
    }
    QByteArray m_body;
    QByteArray m_directory;
    quint16 m_count = 0;
};

const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

void writeCell(QXmlStreamWriter& x, const QVariant& cell)
{
    x.writeStartElement(kTable, QStringLiteral("table-cell"));
    // A null cell still gets its empty element, so the cells after it stay in their columns.
    if (!cell.isNull()) {
        // Only a 64-bit integer becomes a number: 42 is written with the value 42 and the text
        // "42". Other types, a plain int included, become text.
        const bool number = cell.typeId() == QMetaType::LongLong;
        x.writeAttribute(kOffice, QStringLiteral("value-type"),
                         number ? QStringLiteral("float") : QStringLiteral("string"));
        if (number)
            x.writeAttribute(kOffice, QStringLiteral("value"), cell.toString());
        // A paragraph per line, as LibreOffice keeps line breaks inside a cell.
        for (const QString& line : cell.toString().split(QLatin1Char('\n')))
            x.writeTextElement(kText, QStringLiteral("p"), line);
    }
    x.writeEndElement();
}

QByteArray content(const QVector<ExportSheet>& sheets)
{
    QByteArray bytes;
    QXmlStreamWriter x(&bytes);
    x.writeStartDocument();
    // Declared before the root element is started, so that they land on it and the elements inside
    // share the prefixes.
    x.writeNamespace(kOffice, QStringLiteral("office"));
    x.writeNamespace(kTable, QStringLiteral("table"));
    x.writeNamespace(kText, QStringLiteral("text"));
    x.writeStartElement(kOffice, QStringLiteral("document-content"));
    x.writeAttribute(kOffice, QStringLiteral("version"), QStringLiteral("1.2"));
    x.writeStartElement(kOffice, QStringLiteral("body"));
    x.writeStartElement(kOffice, QStringLiteral("spreadsheet"));
    for (const ExportSheet& sheet : sheets) {
        x.writeStartElement(kTable, QStringLiteral("table"));
        x.writeAttribute(kTable, QStringLiteral("name"), sheet.name);
        x.writeStartElement(kTable, QStringLiteral("table-row"));
        for (const QString& title : sheet.header)
            writeCell(x, title);
        x.writeEndElement();
        for (const QVariantList& row : sheet.rows) {
            x.writeStartElement(kTable, QStringLiteral("table-row"));
            for (const QVariant& cell : row)
                writeCell(x, cell);
            x.writeEndElement();
        }
        x.writeEndElement();
    }
    // Also closes the three elements still open: spreadsheet, body and document-content.
    x.writeEndDocument();
    return bytes;
}

const char kMimeType[] = "application/vnd.oasis.opendocument.spreadsheet";

// A further part added to the archive needs its own entry here.
const char kManifest[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
                         "manifest:version=\"1.2\">\n"
                         " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
                         "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>\n"
                         " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
                         "</manifest:manifest>\n";

}   // namespace

void OdsWriter::write(const QString& path, const QVector<ExportSheet>& sheets)
{
    StoredZip zip;
    zip.add("mimetype", kMimeType);
    zip.add("content.xml", content(sheets));
    zip.add("META-INF/manifest.xml", kManifest);
    QFile file(path);
    // The flush brings out errors that buffered writing would otherwise hide until the file
    // closes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(zip.finish()) < 0 || !file.flush())
        throw AppError(QStringLiteral("%1: %2").arg(path, file.errorString()));
}
