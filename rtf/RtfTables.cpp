/*
 * Collects the font, colour and list tables one entry at a time and answers lookups by number.
 * Values gather in pending members until a commit stores them and resets those members, so an
 * entry's setters must run between its begin and its commit. Each table stops growing at a fixed
 * limit, and a failed lookup gives a null pointer or an invalid colour.
 */
#include "RtfTables.h"

#include "RtfCodePage.h"

#include <QTextListFormat>

#include <algorithm>

namespace Rtf {

void FontTable::beginEntry(int number)
{
    // Stores the previous entry if nothing has committed it yet; one without a name is dropped.
    if (m_number >= 0 && !m_pending.name.isEmpty())
        commitEntry();
    m_number = number;
    m_pending = Font();
}

void FontTable::setCharset(int charset)
{
    m_pending.codePage = CodePage::fromCharset(charset);
}

void FontTable::setCodePage(int codePage)
{
    m_pending.codePage = codePage;
}

void FontTable::addNameChar(char16_t ch)
{
    if (m_number < 0 || m_pending.name.size() >= MaxNameLength)
        return;
    if (ch < 0x20)
        return;
    m_pending.name.append(QChar(ch));
}

void FontTable::commitEntry()
{
    if (m_number < 0)
        return;
    m_pending.name = m_pending.name.trimmed();
    // A full table still accepts a new definition of a number it already holds.
    if (m_fonts.size() < size_t(MaxFonts) || m_fonts.count(m_number))
        m_fonts[m_number] = m_pending;
    m_number = -1;
    m_pending = Font();
}

const FontTable::Font* FontTable::find(int number) const
{
    const auto it = m_fonts.find(number);
    return it == m_fonts.end() ? nullptr : &it->second;
}

void ColorTable::commitEntry()
{
    if (m_colors.size() < size_t(MaxColors)) {
        // An entry without components still takes a slot, as an invalid colour, so that later
        // indexes stay right.
        if (m_hasComponent)
            m_colors.push_back(QColor(std::clamp(m_red, 0, 255), std::clamp(m_green, 0, 255), std::clamp(m_blue, 0, 255)));
        else
            m_colors.push_back(QColor());
    }
    m_red = m_green = m_blue = 0;
    m_hasComponent = false;
}

QColor ColorTable::at(int index) const
{
    // Index 0 is the automatic colour, whatever the table holds there.
    if (index <= 0 || size_t(index) >= m_colors.size())
        return QColor();
    return m_colors[size_t(index)];
}

void ListTable::beginList()
{
    commit();
    m_reading = Reading::List;
}

void ListTable::beginLevel()
{
    // Past MaxLevels the level stays closed, otherwise its settings would overwrite the last
    // stored level.
    m_levelOpen = m_reading == Reading::List && m_levels.size() < MaxLevels;
    if (m_levelOpen)
        m_levels.push_back(Level{QTextListFormat::ListDecimal, 1});
}

void ListTable::setNumbering(int levelNfc)
{
    if (!m_levelOpen)
        return;
    int style = QTextListFormat::ListDecimal;   // also for the ordinal and spelt-out kinds
    switch (levelNfc) {
    case 1: style = QTextListFormat::ListUpperRoman; break;
    case 2: style = QTextListFormat::ListLowerRoman; break;
    case 3: style = QTextListFormat::ListUpperAlpha; break;
    case 4: style = QTextListFormat::ListLowerAlpha; break;
    case 23: style = QTextListFormat::ListDisc; break;
    case 255: style = 0; break;
    default: break;
    }
    m_levels.back().style = style;
}

void ListTable::setStart(int start)
{
    if (m_levelOpen)
        m_levels.back().start = start;
}

void ListTable::setListId(int id)
{
    m_id = id;
}

void ListTable::beginOverride()
{
    commit();
    m_reading = Reading::Override;
}

void ListTable::setOverrideNumber(int ls)
{
    if (m_reading == Reading::Override)
        m_ls = ls;
}

// Files what was read under its kind, then resets for the next. The begin methods call this first,
// so only the last entry needs a commit from outside.
void ListTable::commit()
{
    if (m_reading == Reading::List && m_lists.size() < MaxLists)
        m_lists[m_id] = std::move(m_levels);
    else if (m_reading == Reading::Override && m_ls > 0 && m_overrides.size() < MaxLists)
        m_overrides[m_ls] = m_id;
    m_reading = Reading::Nothing;
    m_levels.clear();
    m_levelOpen = false;
    m_id = 0;
    m_ls = 0;
}

const ListTable::Level* ListTable::find(int ls, int level) const
{
    const auto override = m_overrides.find(ls);
    if (override == m_overrides.end())
        return nullptr;
    // The list is looked up only now, so an override may be read before its list.
    const auto list = m_lists.find(override->second);
    if (list == m_lists.end() || level < 0 || level >= int(list->second.size()))
        return nullptr;
    return &list->second[size_t(level)];
}

}   // namespace Rtf
