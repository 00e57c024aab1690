/*
 * Maps Jet column types to the program's field types and turns the little-endian bytes of a value
 * into a QVariant. decodeValue first checks the length against fixedSize, which is what lets the
 * conversions after it read their bytes without checks of their own. Text goes to the codec, and
 * dates and decimals to the helpers here.
 */
#include "Values.h"

#include "Bytes.h"
#include "ColumnTypes.h"
#include "TableReader.h"
#include "TextCodec.h"

#include <QDateTime>
#include <QUuid>

#include <cmath>

namespace {

// Days since 1899-12-30; the fraction is the time of day, also before that day.
QDateTime fromOleDate(double value)
{
    // Truncating towards zero keeps day and time apart for negative values too: -1.25 is day -1
    // plus 0.25 of a day, so 1899-12-29 06:00.
    const double days = std::trunc(value);
    qint64 ms = qint64(std::llround(std::fabs(value - days) * 86400000.0));
    QDate date = QDate(1899, 12, 30).addDays(qint64(days));
    if (ms >= 86400000) {
        ms -= 86400000;
        date = date.addDays(value < 0 ? -1 : 1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

// A Jet 4 decimal: a sign byte, then a 96-bit magnitude as four 32-bit words, highest first.
QString decimalText(const unsigned char* p, int scale)
{
    using Jet::detail::le32;
    unsigned __int128 magnitude = 0;
    // The words come highest first, but the bytes inside each word are little-endian.
    for (int word = 0; word < 4; ++word)
        magnitude = (magnitude << 32) | le32(p + 1 + 4 * word);
    QString digits;
    // The loop runs at least once so that zero gives "0" and not an empty text.
    do {
        digits.prepend(QChar(u'0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    if (scale > 0) {
        // Leaves at least one digit before the point: magnitude 5 with scale 2 becomes "005", then
        // "0.05".
        while (digits.size() <= scale)
            digits.prepend(QLatin1Char('0'));
        digits.insert(digits.size() - scale, QLatin1Char('.'));
    }
    return (p[0] & 0x80) ? QLatin1Char('-') + digits : digits;
}

// The bytes a value of a fixed-size type needs; 0 for the others.
int fixedSize(int jetType)
{
    namespace JetType = Jet::detail::JetType;
    // A type that gets 0 passes decodeValue's length check at any length, so its conversion must
    // work from the length given.
    switch (jetType) {
    case JetType::Bool:
    case JetType::Byte: return 1;
    case JetType::Int: return 2;
    case JetType::LongInt:
    case JetType::Float: return 4;
    case JetType::Money:
    case JetType::Double:
    case JetType::DateTime: return 8;
    case JetType::RepId: return 16;
    case JetType::Numeric: return 17;
    default: return 0;
    }
}

}   // namespace

FieldType Jet::detail::fieldTypeOf(int jetType, bool autoNumber)
{
    switch (jetType) {
    case JetType::Bool: return FieldType::Boolean;
    case JetType::Byte:
    case JetType::Int: return FieldType::SmallInt;
    // Only a LongInt can become AutoInc; the flag is ignored for the other types.
    case JetType::LongInt: return autoNumber ? FieldType::AutoInc : FieldType::Integer;
    case JetType::Money:
    case JetType::Numeric: return FieldType::Bcd;
    case JetType::Float:
    case JetType::Double: return FieldType::Float;
    case JetType::DateTime: return FieldType::DateTime;
    case JetType::Binary:
    case JetType::Ole: return FieldType::Blob;
    case JetType::Text: return FieldType::WideString;   // the Jet provider hands all text over as Unicode
    case JetType::Memo: return FieldType::WideMemo;
    default: return FieldType::Unknown;
    }
}

bool Jet::detail::decodeValue(const SourceColumn& c, const unsigned char* p, int n, const TextCodec& codec,
                              QVariant* value)
{
    // On failure *value is left untouched. Extra bytes after a fixed-size value are accepted and
    // ignored.
    if (n < fixedSize(c.jetType))
        return false;
    switch (c.jetType) {
    case JetType::Bool: *value = p[0] != 0; break;
    case JetType::Byte: *value = int(p[0]); break;
    // The cast to qint16 restores the sign: FF FF is -1, not 65535.
    case JetType::Int: *value = int(qint16(le16(p))); break;
    case JetType::LongInt: *value = int(qint32(le32(p))); break;
    // Stored as a whole number of ten-thousandths: 12345 is 1.2345.
    case JetType::Money: *value = double(qint64(le64(p))) / 10000.0; break;
    case JetType::Float: *value = double(leFloat(p)); break;
    case JetType::Double: *value = leDouble(p); break;
    case JetType::DateTime: *value = fromOleDate(leDouble(p)); break;
    case JetType::Text:
    case JetType::Memo: *value = codec.decode(p, n); break;
    // Handed over as text, since a double could not hold all the digits.
    case JetType::Numeric: *value = decimalText(p, c.scale); break;
    // The first three groups of the GUID are little-endian numbers; the last eight bytes are taken
    // in stored order.
    case JetType::RepId:
        *value = QUuid(le32(p), le16(p + 4), le16(p + 6), p[8], p[9], p[10], p[11], p[12], p[13], p[14], p[15]);
        break;
    default: *value = QByteArray(reinterpret_cast<const char*>(p), n); break;
    }
    return true;
}
