/*
 * Turns the raw bytes of a text value into a QString, along one of two paths fixed at
 * construction. Unicode text is unpacked by hand and leaves m_iconv at its invalid value; code
 * page text goes through one iconv descriptor held for the object's life. That descriptor carries
 * state between calls, so two threads must not decode code page text through one codec at once.
 */
#include "TextCodec.h"

#include "AppError.h"
#include "Bytes.h"

#include <cerrno>

using Jet::detail::TextCodec;

TextCodec::TextCodec(bool unicode, int codePage) : m_unicode(unicode), m_codePage(codePage)
{
    if (unicode)
        return;
    m_iconv = iconv_open("UTF-16LE", iconvName().constData());
    if (m_iconv == iconv_t(-1))
        throw AppError(QStringLiteral("The code page %1 of the Jet file is not known here.").arg(codePage));
}

TextCodec::~TextCodec()
{
    if (m_iconv != iconv_t(-1))
        iconv_close(m_iconv);
}

QByteArray TextCodec::iconvName() const
{
    return m_unicode ? QByteArray("UCS-2LE") : QByteArray("CP") + QByteArray::number(m_codePage);
}

QString TextCodec::decode(const unsigned char* data, int size) const
{
    const QString text = m_unicode ? decodeUnicode(data, size) : decodeCodePage(data, size);
    // Empty, not null: a zero-length text is a value of its own.
    return text.isNull() ? QStringLiteral("") : text;
}

QString TextCodec::decodeUnicode(const unsigned char* data, int size)
{
    QString text;
    // FF FE 41 00 31 01 00 42 gives "A", U+0131, "B": a zero byte flips the mode and yields no
    // character.
    if (size >= 2 && data[0] == 0xff && data[1] == 0xfe) {
        text.reserve(size);
        bool compressed = true;
        for (int i = 2; i < size;) {
            if (data[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                text += QChar(data[i]);
                ++i;
            } else if (i + 1 < size) {
                text += QChar(le16(data + i));
                i += 2;
            } else {
                break;
            }
        }
        return text;
    }
    // Without the mark the bytes are plain UTF-16; an odd last byte is left out, so 5 bytes give 2
    // characters.
    text.resize(size / 2);
    for (int i = 0; i < size / 2; ++i)
        text[i] = QChar(le16(data + 2 * i));
    return text;
}

QString TextCodec::decodeCodePage(const unsigned char* data, int size) const
{
    QByteArray out(size * 4 + 4, Qt::Uninitialized);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(data));
    size_t inLeft = size_t(size);
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    // Clears any conversion state the previous text left in the shared descriptor.
    iconv(m_iconv, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        if (iconv(m_iconv, &in, &inLeft, &o, &outLeft) != size_t(-1))
            break;
        // On these two errors `in` stands at the offending byte, so the skip below starts there.
        // Other errors, such as a full buffer, keep what is converted so far.
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // A byte the code page does not define: shown as U+FFFD rather than dropped.
        ++in;
        --inLeft;
        if (outLeft >= 2) {
            *o++ = char(0xfd);
            *o++ = char(0xff);
            outLeft -= 2;
        }
    }
    const int bytes = int(o - out.data());
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(out.constData()), bytes / 2);
}
