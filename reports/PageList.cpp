/*
 * Reads a typed page list item by item, collecting ranges until one cannot be read. A syntax fault
 * ends the reading at once and so outranks a missing page found earlier.
 */
#include "PageList.h"

#include <QStringList>
#include <limits>

namespace {

// Digits only (no sign, no spaces); false when too long for a page number.
bool readNumber(const QString& text, int* value)
{
    // Nine digits at most keep the sum below within an int.
    if (text.isEmpty() || text.size() > 9)
        return false;
    int n = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        n = n * 10 + (c.unicode() - '0');
    }
    *value = n;
    return true;
}

}   // namespace

PageList PageList::read(const QString& text, int pageCount)
{
    PageList list;
    const QStringList items = QString(text).remove(QLatin1Char(' ')).split(QLatin1Char(','));
    // Holds the lowest missing page so far; the maximum means none. With 10 pages, "15,8-12" gives
    // 15, then 11.
    int missing = std::numeric_limits<int>::max();
    for (const QString& item : items) {
        const qsizetype dash = item.indexOf(QLatin1Char('-'));
        int from = 0;
        int to = 0;
        // A single number is read into both ends, so "5" is 5 to 5. An empty item, as after a
        // trailing comma, fails here.
        const bool read = dash < 0 ? readNumber(item, &from) && readNumber(item, &to)
                                   : readNumber(item.left(dash), &from) && readNumber(item.mid(dash + 1), &to);
        if (!read || from > to) {
            list.fault = Fault::Syntax;
            list.ranges.clear();
            return list;
        }
        // Page 0 is missing as much as one past the end: the first page is 1.
        if (from < 1)
            missing = std::min(missing, from);
        else if (to > pageCount)
            missing = std::min(missing, std::max(from, pageCount + 1));
        else
            list.ranges.addRange(from, to);
    }
    // One missing page refuses the whole list, including the ranges that do exist.
    if (missing != std::numeric_limits<int>::max()) {
        list.fault = Fault::MissingPage;
        list.missingPage = missing;
        list.ranges.clear();
    }
    return list;
}
