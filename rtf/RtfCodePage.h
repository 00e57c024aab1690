#pragma once

#include <QChar>

#include <array>
#include <map>

// Single-byte Windows code pages, for the \'xx escapes of RTF.
namespace Rtf {

class CodePage {
public:
    static constexpr int Western = 1252;
    static constexpr int Turkish = 1254;

    // The code page that an RTF \fcharset number stands for; 0 when the charset names none
    // (the document's own code page applies then).
    static int fromCharset(int charset);

    // Unicode of `byte` in `codePage`. The Western and Turkish tables are built in; the other
    // single-byte Windows code pages come from the platform's converters when it has them,
    // everything else is read as Western.
    char16_t decode(int codePage, unsigned char byte);

    // The byte of `ch` in the Turkish code page, or -1 when it has none.
    static int encodeTurkish(char16_t ch);

private:
    using Table = std::array<char16_t, 256>;
    const Table& table(int codePage);

    std::map<int, Table> m_tables;
    int m_lastCodePage = -1;
    const Table* m_last = nullptr;
};

}   // namespace Rtf
