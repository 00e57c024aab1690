#pragma once

#include <QByteArray>
#include <QString>

// The first page of a Jet file: what engine and version wrote it, its page size, its code page
// and its stored password, under the mask Jet puts over them.
namespace Jet::detail {

class TextCodec;

constexpr int catalogPage = 2;   // the table definition of MSysObjects

struct Header {
    bool jet4 = false;
    int pageSize = 0;
    qint64 pageCount = 0;
    int codePage = 0;      // what the file states; 0 when nothing
    QByteArray password;   // as stored: UTF-16LE (Jet 4) or code page bytes (Jet 3)
};

// Throws AppError for a file missing, unreadable, of another kind or cut short before its catalog.
Header readHeader(const QString& path);

QString storedPassword(const Header& h, const TextCodec& codec);

}   // namespace Jet::detail
