#pragma once

// The type codes of a Jet file's columns, as the file keeps them and the reader process sends
// them on (libmdb names them MDB_BOOL and so on; ReaderChild.cpp checks that they agree).
namespace Jet::detail::JetType {

constexpr int Bool = 0x01;
constexpr int Byte = 0x02;
constexpr int Int = 0x03;
constexpr int LongInt = 0x04;
constexpr int Money = 0x05;
constexpr int Float = 0x06;
constexpr int Double = 0x07;
constexpr int DateTime = 0x08;
constexpr int Binary = 0x09;
constexpr int Text = 0x0a;
constexpr int Ole = 0x0b;
constexpr int Memo = 0x0c;
constexpr int RepId = 0x0f;
constexpr int Numeric = 0x10;

}   // namespace Jet::detail::JetType
