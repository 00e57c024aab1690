#include "Field.h"

#include "AppError.h"
#include "RecordSet.h"

#include <QLocale>

#include <limits>

Field::Field(RecordSet* owner, const QString& objectName, const QString& column, FieldType type, int size,
             const QString& displayFormat)
    : QObject(owner), m_owner(owner), m_column(column), m_type(type), m_size(size), m_displayFormat(displayFormat)
{
    setObjectName(objectName);
    m_index = owner->registerField(this);
}

bool Field::isInteger() const
{
    return m_type == FieldType::Integer || m_type == FieldType::SmallInt || m_type == FieldType::AutoInc
           || m_type == FieldType::LargeInt;
}

QVariant Field::value() const
{
    return m_owner->currentValue(m_index);
}

bool Field::isNull() const
{
    return value().isNull();
}

namespace {
// An integer as stored: SQLite may hand back an integer, a whole double or digits as text.
bool storedInteger(const QVariant& v, qint64* out)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: *out = v.toLongLong(); return true;
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (d != double(qint64(d)))
            return false;
        *out = qint64(d);
        return true;
    }
    default: return Field::parseInteger(v.toString(), out);
    }
}
}   // namespace

QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return QString();
    qint64 n = 0;
    if (isInteger() && storedInteger(v, &n))
        return QString::number(n);
    return v.toString();
}

QString Field::displayText() const
{
    return displayTextOf(value());
}

QString Field::displayTextOf(const QVariant& v) const
{
    if (v.isNull())
        return QString();
    qint64 n = 0;
    if (isInteger() && storedInteger(v, &n))
        return m_displayFormat.isEmpty() ? QString::number(n) : formatInteger(n, m_displayFormat);
    return v.toString();
}

QString Field::editText() const
{
    return displayText();
}

QString Field::formatInteger(qint64 value, const QString& format)
{
    // The numeric part is the leading run of '#', '0' and ','; what follows is literal.
    int end = 0;
    // For "##0 KM" the run ends at 3, so 45 becomes "45 KM". The number of '#' and '0' neither
    // pads nor limits the digits.
    while (end < format.size() && QStringLiteral("#0,").contains(format[end]))
        ++end;
    const bool grouped = format.left(end).contains(QLatin1Char(','));
    QString digits;
    if (grouped) {
        QLocale locale;
        // Clears the flag that would leave out group separators, so they appear whatever the
        // default locale's options say.
        locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
        digits = locale.toString(value);
    } else {
        digits = QString::number(value);
    }
    return digits + format.mid(end);
}

bool Field::parseInteger(const QString& text, qint64* value)
{
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Eighteen digits stay below 10^18, within qint64, so the sum below cannot overflow. Empty
    // text and a lone sign are refused here too.
    if (i >= text.size() || text.size() - i > 18)
        return false;
    qint64 n = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        n = n * 10 + (c.unicode() - '0');
    }
    *value = negative ? -n : n;
    return true;
}

void Field::setText(const QString& text)
{
    if (!isInteger()) {
        setValue(text);
        return;
    }
    if (text.isEmpty()) {
        setValue(QVariant());
        return;
    }
    qint64 n = 0;
    qint64 low = std::numeric_limits<qint32>::min();
    qint64 high = std::numeric_limits<qint32>::max();
    if (m_type == FieldType::SmallInt) {
        low = std::numeric_limits<qint16>::min();
        high = std::numeric_limits<qint16>::max();
    }
    // The check comes before setValue(), so a refused text leaves the stored value as it was.
    // 40000 passes for an Integer column but not for a SmallInt one.
    if (!parseInteger(text, &n) || n < low || n > high)
        throw AppError(QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, m_column));
    setValue(QVariant(n));
}

void Field::setValue(const QVariant& value)
{
    m_owner->setFieldValue(this, value);
}
