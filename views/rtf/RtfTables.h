#pragma once

#include <QColor>
#include <QString>

#include <map>
#include <vector>

// The font and colour tables of an RTF file as the reader collects them.
namespace Rtf {

class FontTable {
public:
    static constexpr int MaxFonts = 4096;
    static constexpr int MaxNameLength = 256;

    struct Font {
        QString name;
        int codePage = 0; // 0: the document's code page
    };

    // One entry: \fN starts it, \fcharsetN / \cpgN give its code page, text up to ';' its name.
    void beginEntry(int number);
    void setCharset(int charset);
    void setCodePage(int codePage);
    void addNameChar(char16_t ch);
    void commitEntry();
    int pendingCodePage() const { return m_pending.codePage; }

    const Font* find(int number) const;

private:
    std::map<int, Font> m_fonts;
    int m_number = -1;
    Font m_pending;
};

class ColorTable {
public:
    static constexpr int MaxColors = 4096;

    void setRed(int v) { m_red = v; m_hasComponent = true; }
    void setGreen(int v) { m_green = v; m_hasComponent = true; }
    void setBlue(int v) { m_blue = v; m_hasComponent = true; }
    // ';' ends an entry; one without components is "auto".
    void commitEntry();

    // The colour at `index`, invalid for auto, 0 and unknown indices.
    QColor at(int index) const;

private:
    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_hasComponent = false;
};

} // namespace Rtf
