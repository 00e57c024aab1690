#pragma once

#include <QtGlobal>

#include <string>

// What the reader process sends: frames of a kind byte, a 32-bit length and the payload.
namespace Jet::detail {

enum Kind : unsigned char { TableFrame = 1, RowFrame, EndFrame, DoneFrame, ErrorFrame };

inline void put8(std::string& s, unsigned v)
{
    s.push_back(char(v & 0xff));
}
inline void put16(std::string& s, unsigned v)
{
    put8(s, v);
    put8(s, v >> 8);
}
inline void put32(std::string& s, quint32 v)
{
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}
inline void putBytes(std::string& s, const void* data, size_t size)
{
    put32(s, quint32(size));
    s.append(static_cast<const char*>(data), size);
}

}   // namespace Jet::detail
