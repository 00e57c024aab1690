#include "FirstPage.h"

#include "AppError.h"
#include "Bytes.h"
#include "JetFile.h"
#include "Messages.h"
#include "TextCodec.h"

#include <QFile>

#include <algorithm>
#include <climits>

namespace {

using namespace Jet::detail;

constexpr int jet3PageSize = 2048;
constexpr int jet4PageSize = 4096;
constexpr int maskedStart = 0x18;
constexpr int passwordOffset = 0x42;
constexpr int creationDateOffset = 0x72;

// Jet masks the start of its first page with RC4 under a fixed key.
void unmaskHeader(unsigned char* data, int size)
{
    const unsigned char key[4] = {0xc7, 0xda, 0x39, 0x6b};
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % 4]) & 0xff;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < size; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        data[n] ^= s[(s[i] + s[j]) & 0xff];
    }
}

// The first page names the engine ("Standard Jet DB" or, from Access 2007 on, "Standard ACE DB")
// and its version: 0 Jet 3, 1 Jet 4, 2 and later ACE.
constexpr int versionOffset = 0x14;
const QByteArray fileStart = QByteArray("\x00\x01\x00\x00", 4);

bool startsLikeJet(const QByteArray& head)
{
    static const QByteArray magic = fileStart + QByteArray("Standard Jet DB", 16);
    return head.size() > versionOffset && head.startsWith(magic)
           && (head[versionOffset] == 0 || head[versionOffset] == 1);
}

bool startsLikeAccdb(const QByteArray& head)
{
    static const QByteArray jet = fileStart + QByteArray("Standard Jet DB", 16);
    static const QByteArray ace = fileStart + QByteArray("Standard ACE DB", 16);
    return head.size() > versionOffset
           && (head.startsWith(ace) || (head.startsWith(jet) && uchar(head[versionOffset]) >= 2));
}

}   // namespace

Jet::detail::Header Jet::detail::readHeader(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        throw AppError::engine(QStringLiteral("Could not find file '%1'.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::engine(QStringLiteral("Could not open '%1': %2").arg(path, file.errorString()));
    const QByteArray head = file.read(jet4PageSize);
    if (startsLikeAccdb(head))
        throw AppError::engine(accdb(path));
    if (!startsLikeJet(head))
        throw AppError::engine(unrecognized(path));
    Header h;
    h.jet4 = head[versionOffset] == 1;
    h.pageSize = h.jet4 ? jet4PageSize : jet3PageSize;
    // Bytes after the last whole page are no part of the database (some copies carry a few);
    // a page cut off there is missing, and refused as such where the file needs it.
    h.pageCount = file.size() / h.pageSize;
    if (h.pageCount <= catalogPage)
        throw AppError::engine(damaged(path, QStringLiteral("it ends before its catalog")));

    QByteArray page = head.left(h.pageSize);
    auto* p = reinterpret_cast<unsigned char*>(page.data());
    unmaskHeader(p + maskedStart, h.jet4 ? 128 : 126);
    h.codePage = le16(p + 0x3c);
    if (h.jet4) {
        // Access 2000 and later mask the password once more with the creation date's days.
        const double created = leDouble(p + creationDateOffset);
        const qint32 days = (created > INT_MIN && created < INT_MAX) ? qint32(created) : 0;
        unsigned char mask[4];
        for (int i = 0; i < 4; ++i)
            mask[i] = static_cast<unsigned char>(quint32(days) >> (8 * i));
        for (int i = 0; i < 40; ++i)
            p[passwordOffset + i] ^= mask[i % 4];
        h.password = page.mid(passwordOffset, 40);
    } else {
        h.password = page.mid(passwordOffset, 20);
    }
    return h;
}

QString Jet::detail::storedPassword(const Header& h, const TextCodec& codec)
{
    const auto* p = reinterpret_cast<const unsigned char*>(h.password.constData());
    int length = 0;
    if (h.jet4) {
        while (length + 1 < h.password.size() && (p[length] || p[length + 1]))
            length += 2;
    } else {
        while (length < h.password.size() && p[length])
            ++length;
    }
    return length == 0 ? QString() : codec.decode(p, length);
}

bool Jet::isJetFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && startsLikeJet(file.read(0x20));
}

void Jet::refuseAccdbFile(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && startsLikeAccdb(file.read(0x20)))
        throw AppError::engine(detail::accdb(path));
}
