#pragma once

#include <QStringView>

#include <string_view>

// Splits RTF text into its tokens: braces, control words with their parameters, control
// symbols, \'xx bytes and plain characters. Works on the text as it stands, one pass, no
// copies; line breaks of the file (which RTF ignores) are dropped here.
namespace Rtf {

struct Token {
    enum Kind { End, GroupStart, GroupEnd, ControlWord, ControlSymbol, Byte, Char };

    Kind kind = End;
    // ControlWord: the name (at most MaxWordLength letters) and parameter.
    std::string_view word;
    bool hasParam = false;
    int param = 0;
    // ControlSymbol: the symbol; Byte: the value of \'xx; Char: the character.
    char16_t value = 0;
};

// The value of a hexadecimal digit, -1 for any other character.
int hexValue(char16_t c);

// The text from its first character that is not white space: what comes before the header
// of an RTF file is no part of it.
QStringView withoutLeadingSpace(QStringView text);

class Lexer {
public:
    static constexpr int MaxWordLength = 32;
    static constexpr int MaxParamDigits = 10;

    explicit Lexer(QStringView input) : m_input(input) {}

    Token next();

    // The data of \bin: the next `count` characters, fewer when the text ends first.
    QStringView takeBinary(long long count);

private:
    QStringView m_input;
    qsizetype m_pos = 0;
    char m_word[MaxWordLength + 1] = {};
};

}   // namespace Rtf
