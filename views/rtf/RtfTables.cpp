#include "RtfTables.h"

#include "RtfCodePage.h"

#include <algorithm>

namespace Rtf {

void FontTable::beginEntry(int number)
{
    // A font whose ';' never came is still kept if it has a name; a nameless one is dropped.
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
    // A full table still lets a known number be redefined, as that adds no entry.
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
        // An auto entry takes a slot too, or the colours after it would move down one index.
        if (m_hasComponent)
            m_colors.push_back(QColor(std::clamp(m_red, 0, 255), std::clamp(m_green, 0, 255),
                                      std::clamp(m_blue, 0, 255)));
        else
            m_colors.push_back(QColor());
    }
    m_red = m_green = m_blue = 0;
    m_hasComponent = false;
}

QColor ColorTable::at(int index) const
{
    if (index <= 0 || size_t(index) >= m_colors.size())
        return QColor();
    return m_colors[size_t(index)];
}

} // namespace Rtf
