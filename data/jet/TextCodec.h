#pragma once

#include <QByteArray>
#include <QString>

#include <iconv.h>

namespace Jet::detail {

// Jet 4 keeps text as UTF-16, often "compressed": after FF FE, runs of one byte per
// character (Latin-1) and of two, switched by a zero byte. Jet 3 keeps it in a code page.
class TextCodec {
public:
    TextCodec(bool unicode, int codePage);
    ~TextCodec();
    TextCodec(const TextCodec&) = delete;
    TextCodec& operator=(const TextCodec&) = delete;

    // libmdb's names for a code page: ours, so column names come out as UTF-8.
    QByteArray iconvName() const;

    QString decode(const unsigned char* data, int size) const;

private:
    static QString decodeUnicode(const unsigned char* data, int size);
    QString decodeCodePage(const unsigned char* data, int size) const;

    bool m_unicode;
    int m_codePage;
    iconv_t m_iconv = iconv_t(-1);
};

}   // namespace Jet::detail
