#include "TurkishText.h"

#include <QVector>

namespace {

QChar foldChar(QChar c)
{
    switch (c.unicode()) {
    case 0x0130: return QChar(u'i');   // İ
    case u'I': return QChar(0x0131);   // ı
    default: return c.toLower();
    }
}

// Letters of the alphabet (with q, w, x in their Latin places) sort after everything else,
// in this order; other characters sort by code point before them.
const QString& alphabet()
{
    static const QString letters = QStringLiteral("abcçdefgğhıijklmnoöpqrsştuüvwxyz");
    return letters;
}

uint weight(QChar folded)
{
    const int pos = alphabet().indexOf(folded);
    if (pos >= 0)
        return 0x10000u + uint(pos);
    return folded.unicode();
}

}   // namespace

QString TurkishText::fold(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        out.append(foldChar(c));
    return out;
}

bool TurkishText::equals(const QString& a, const QString& b, bool ignoreCase)
{
    return a.size() == b.size() && startsWith(a, b, ignoreCase);
}

bool TurkishText::startsWith(const QString& text, const QString& prefix, bool ignoreCase)
{
    if (!ignoreCase)
        return text.startsWith(prefix, Qt::CaseSensitive);
    if (prefix.size() > text.size())
        return false;
    for (int i = 0; i < prefix.size(); ++i)
        if (foldChar(text[i]) != foldChar(prefix[i]))
            return false;
    return true;
}

int TurkishText::compare(const QString& a, const QString& b)
{
    const int n = int(qMin(a.size(), b.size()));
    for (int i = 0; i < n; ++i) {
        const uint wa = weight(foldChar(a[i]));
        const uint wb = weight(foldChar(b[i]));
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Same letters: upper case before lower case, then by code point, so the order is total.
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i])
            return a[i].isUpper() && !b[i].isUpper() ? -1
                                                     : (!a[i].isUpper() && b[i].isUpper() ? 1 : (a[i] < b[i] ? -1 : 1));
    return 0;
}
