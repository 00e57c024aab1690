#pragma once

#include <QChar>
#include <QStringDecoder>

#include <array>
#include <map>
#include <vector>

// The code pages of RTF text, for its \'xx escapes and bytes: the Windows and DOS single-byte
// ones, Mac Roman, and the double-byte ones of Japanese, Chinese and Korean.
namespace Rtf {

class CodePage {
public:
    static constexpr int Western = 1252;
    static constexpr int Turkish = 1254;
    static constexpr int MacRoman = 10000;
    // What decode() gives for the first byte of a two-byte character.
    static constexpr char16_t LeadByte = 0xFFFF;

    // The code page that an RTF \fcharset number stands for; 0 when the charset names none
    // (the document's own code page applies then).
    static int fromCharset(int charset);
    // Whether characters of `codePage` can take two bytes.
    static bool isDoubleByte(int codePage);

    // Unicode of `byte` in `codePage`, or LeadByte. The Western and Turkish tables are built
    // in; the other code pages come from the platform's converters when it has them, and
    // everything else is read as Western.
    char16_t decode(int codePage, unsigned char byte);
    // The character of a lead byte and the byte after it in a double-byte code page; 0 when
    // the two make none (the second byte then stands on its own).
    char16_t decode(int codePage, unsigned char lead, unsigned char trail);

    // The byte of `ch` in the Turkish code page, or -1 when it has none.
    static int encodeTurkish(char16_t ch);

private:
    using Table = std::array<char16_t, 256>;
    const Table& table(int codePage);

    std::map<int, Table> m_tables;
    struct DoubleByte {
        QStringDecoder decoder;
        std::vector<char16_t> characters;   // by lead * 256 + trail as met; 0: not yet, LeadByte: none
    };
    std::map<int, DoubleByte> m_doubleBytes;
    int m_lastCodePage = -1;
    const Table* m_last = nullptr;
};

}   // namespace Rtf
