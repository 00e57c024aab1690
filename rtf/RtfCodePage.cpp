#include "RtfCodePage.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

namespace Rtf {
namespace {

constexpr char16_t Undefined = 0xFFFD;

// 0x80..0x9F of Windows-1252; 0xA0..0xFF equal Latin-1.
constexpr char16_t Western80[32] = {
    0x20AC, Undefined, 0x201A,    0x0192, 0x201E,    0x2026,    0x2020, 0x2021,    0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152,    Undefined, 0x017D, Undefined, Undefined, 0x2018, 0x2019,    0x201C, 0x201D, 0x2022,
    0x2013, 0x2014,    0x02DC,    0x2122, 0x0161,    0x203A,    0x0153, Undefined, 0x017E, 0x0178,
};

std::array<char16_t, 256> westernTable()
{
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = char16_t(b);
    for (int b = 0; b < 32; ++b)
        t[0x80 + b] = Western80[b];
    return t;
}

// Windows-1254 is Windows-1252 with six Turkish letters in place of Icelandic ones and
// without the two Z-carons.
std::array<char16_t, 256> turkishTable()
{
    std::array<char16_t, 256> t = westernTable();
    t[0x8E] = Undefined;
    t[0x9E] = Undefined;
    t[0xD0] = 0x011E;   // Ğ
    t[0xDD] = 0x0130;   // İ
    t[0xDE] = 0x015E;   // Ş
    t[0xF0] = 0x011F;   // ğ
    t[0xFD] = 0x0131;   // ı
    t[0xFE] = 0x015F;   // ş
    return t;
}

const std::array<char16_t, 256>& builtInWestern()
{
    static const auto t = westernTable();
    return t;
}

const std::array<char16_t, 256>& builtInTurkish()
{
    static const auto t = turkishTable();
    return t;
}

bool isOtherSingleByte(int codePage)
{
    switch (codePage) {
    case 874:
    case 1250:
    case 1251:
    case 1253:
    case 1255:
    case 1256:
    case 1257:
    case 1258: return true;
    // DOS, as \pc, \pca and \cpg name them
    case 437:
    case 850:
    case 852:
    case 855:
    case 857:
    case 860:
    case 861:
    case 862:
    case 863:
    case 864:
    case 865:
    case 866:
    case 869:
    // Mac: Roman, Greek, Cyrillic, Central European, Turkish
    case 10000:
    case 10006:
    case 10007:
    case 10029:
    case 10081: return true;
    default: return false;
    }
}

QStringDecoder decoderOf(int codePage)
{
    const QByteArray name = QByteArray("windows-") + QByteArray::number(codePage);
    return QStringDecoder(name.constData());
}

// A converter's substitutes for bytes it cannot map.
bool isSubstitute(QChar c)
{
    return c == QChar(0x1A) || c == QChar::ReplacementCharacter;
}

}   // namespace

// Shift-JIS, GBK, Korean (Unified Hangul) and Big5, as Windows has them.
bool CodePage::isDoubleByte(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

int CodePage::fromCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;     // ANSI
    case 2: return 1252;     // Symbol: its bytes are read as Western
    case 77: return 10000;   // Mac Roman
    case 128: return 932;    // Japanese (Shift-JIS)
    case 129: return 949;    // Korean
    case 134: return 936;    // Simplified Chinese (GBK)
    case 136: return 950;    // Traditional Chinese (Big5)
    case 161: return 1253;   // Greek
    case 162: return 1254;   // Turkish
    case 163: return 1258;   // Vietnamese
    case 177: return 1255;   // Hebrew
    case 178: return 1256;   // Arabic
    case 186: return 1257;   // Baltic
    case 204: return 1251;   // Cyrillic
    case 222: return 874;    // Thai
    case 238: return 1250;   // Central European
    default: return 0;       // default charset or one without a single-byte code page
    }
}

const CodePage::Table& CodePage::table(int codePage)
{
    if (codePage == m_lastCodePage && m_last)
        return *m_last;
    const Table* t = nullptr;
    if (codePage == Turkish) {
        t = &builtInTurkish();
    } else if (!isOtherSingleByte(codePage) && !isDoubleByte(codePage)) {
        t = &builtInWestern();
    } else {
        auto it = m_tables.find(codePage);
        if (it == m_tables.end()) {
            Table built = builtInWestern();
            QStringDecoder decoder = decoderOf(codePage);
            if (decoder.isValid()) {
                const bool doubleByte = isDoubleByte(codePage);
                for (int b = 0x80; b < 256; ++b) {
                    const char byte = char(b);
                    const QString s = decoder.decode(QByteArrayView(&byte, 1));
                    if (s.isEmpty() && doubleByte)
                        built[b] = LeadByte;   // the converter waits for the second byte
                    else
                        built[b] = s.size() == 1 && !isSubstitute(s.at(0)) ? s.at(0).unicode() : Undefined;
                    decoder.resetState();
                }
            }
            it = m_tables.emplace(codePage, built).first;
        }
        t = &it->second;
    }
    m_lastCodePage = codePage;
    m_last = t;
    return *t;
}

char16_t CodePage::decode(int codePage, unsigned char byte)
{
    return table(codePage)[byte];
}

char16_t CodePage::decode(int codePage, unsigned char lead, unsigned char trail)
{
    auto it = m_doubleBytes.find(codePage);
    if (it == m_doubleBytes.end())
        it = m_doubleBytes.emplace(codePage, DoubleByte{decoderOf(codePage), std::vector<char16_t>(65536, 0)}).first;
    DoubleByte& d = it->second;
    char16_t& known = d.characters[size_t(lead) * 256 + trail];
    if (known == 0) {
        const char bytes[2] = {char(lead), char(trail)};
        d.decoder.resetState();
        const QString s = d.decoder.isValid() ? d.decoder.decode(QByteArrayView(bytes, 2)) : QString();
        known = s.size() == 1 && !isSubstitute(s.at(0)) && !s.at(0).isSurrogate() ? s.at(0).unicode() : LeadByte;
    }
    return known == LeadByte ? 0 : known;
}

int CodePage::encodeTurkish(char16_t ch)
{
    if (ch < 0x80)
        return ch;
    static const std::map<char16_t, int> reverse = [] {
        std::map<char16_t, int> r;
        const auto& t = builtInTurkish();
        for (int b = 0x80; b < 256; ++b)
            if (t[b] != Undefined)
                r.emplace(t[b], b);
        return r;
    }();
    const auto it = reverse.find(ch);
    return it == reverse.end() ? -1 : it->second;
}

}   // namespace Rtf
