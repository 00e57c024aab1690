#pragma once

#include <QString>
#include <QStringView>

// Appends text to RTF output: special characters escaped, tabs and line breaks as control
// words, non-ASCII as \'xx of the Turkish code page where it has the character, else as \uN?
// (the '?' being the one-character fallback that \uc1 announces).
namespace Rtf {

class TextEncoder {
public:
    explicit TextEncoder(QString& out) : m_out(out) {}

    // A control word (with its backslash); a following letter or digit gets a delimiter.
    void word(QStringView controlWord);
    void word(QStringView controlWord, long long parameter);
    // Output that needs no delimiter before it: braces, \'xx, escaped symbols.
    void raw(QStringView text);
    void text(QStringView text);
    void newLine();

private:
    void delimit();

    QString& m_out;
    bool m_afterWord = false;
};

}   // namespace Rtf
