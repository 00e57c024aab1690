#pragma once

#include <QtGlobal>

#include <cstring>

// Little-endian numbers as the Jet file keeps them and the reader process sends them on.
namespace Jet::detail {

inline quint16 le16(const unsigned char* p)
{
    return quint16(p[0] | (p[1] << 8));
}
inline quint32 le32(const unsigned char* p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}
inline quint64 le64(const unsigned char* p)
{
    return quint64(le32(p)) | (quint64(le32(p + 4)) << 32);
}

inline float leFloat(const unsigned char* p)
{
    const quint32 bits = le32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

inline double leDouble(const unsigned char* p)
{
    const quint64 bits = le64(p);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

}   // namespace Jet::detail
