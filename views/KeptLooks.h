#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

// Drawings kept by what their look depends on, so that a look drawn before is copied instead
// of drawn again. At most `Limit` are kept: past that all are dropped and kept anew, which
// bounds the memory without any bookkeeping per drawing.
template <typename Drawing, int Limit = 128>
class KeptLooks {
public:
    // A look's key from the numbers it depends on.
    static QByteArray keyOf(const QList<qint64>& parts)
    {
        return QByteArray(reinterpret_cast<const char*>(parts.constData()), parts.size() * qsizetype(sizeof(qint64)));
    }

    // The drawing kept for `key`; a null one when there is none.
    Drawing find(const QByteArray& key) const { return m_kept.value(key); }

    void keep(const QByteArray& key, const Drawing& drawing)
    {
        if (m_kept.size() >= Limit)
            m_kept.clear();
        m_kept.insert(key, drawing);
    }

    void clear() { m_kept.clear(); }

private:
    QHash<QByteArray, Drawing> m_kept;
};
