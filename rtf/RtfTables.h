#pragma once

#include <QColor>
#include <QString>

#include <map>
#include <unordered_map>
#include <vector>

// The font, colour and list tables of an RTF file as the reader collects them.
namespace Rtf {

class FontTable {
public:
    static constexpr int MaxFonts = 4096;
    static constexpr int MaxNameLength = 256;

    struct Font {
        QString name;
        int codePage = 0;   // 0: the document's code page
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

    void setRed(int v)
    {
        m_red = v;
        m_hasComponent = true;
    }
    void setGreen(int v)
    {
        m_green = v;
        m_hasComponent = true;
    }
    void setBlue(int v)
    {
        m_blue = v;
        m_hasComponent = true;
    }
    // ';' ends an entry; one without components is "auto".
    void commitEntry();

    // The colour at `index`, invalid for auto, 0 and unknown indices.
    QColor at(int index) const;

private:
    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_hasComponent = false;
};

// Word's list table and list override table: the numbering that a paragraph's \lsN \ilvlN
// stands for. A \list holds up to nine levels and ends with its \listid; a \listoverride
// gives a list id its \ls number.
class ListTable {
public:
    static constexpr int MaxLists = 4096;
    static constexpr int MaxLevels = 9;

    struct Level {
        int style = 0;   // a QTextListFormat::Style; 0: the level shows no number
        int start = 1;
    };

    void beginList();
    void beginLevel();
    void setNumbering(int levelNfc);   // \levelnfc
    void setStart(int start);          // \levelstartat
    void setListId(int id);            // of the list or the override being read
    void beginOverride();
    void setOverrideNumber(int ls);
    void commit();   // the end of either table

    // The level `level` of the list that override `ls` names; null when there is none.
    const Level* find(int ls, int level) const;

private:
    enum class Reading { Nothing, List, Override };

    std::unordered_map<int, std::vector<Level>> m_lists;   // by list id
    std::unordered_map<int, int> m_overrides;              // \ls number to list id
    Reading m_reading = Reading::Nothing;
    std::vector<Level> m_levels;
    bool m_levelOpen = false;
    int m_id = 0;
    int m_ls = 0;
};

}   // namespace Rtf
