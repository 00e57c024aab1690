#pragma once

#include <QString>

// A description of about `bytes` bytes of RTF as the editor writes it: Turkish sentences with
// bold runs, four sentences to a paragraph, or all in one paragraph (a pasted text without
// breaks, the hardest case for the editor's layout).
inline QString longDescriptionRtf(int bytes, bool oneParagraph = false)
{
    const QString sentence = QStringLiteral(
        "\\'c7ukurova'n\\'fdn kalbinde, Seyhan \\'fdrma\\'f0\\'fdn\\'fdn iki yakas\\'fdnda "
        "\\b b\\'fcy\\'fck bir \\'feehir\\b0  ve verimli ovalar uzan\\'fdr. ");
    QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1254\\deff0{\\fonttbl{\\f0\\fnil\\fcharset162 MS Sans Serif;}}\n"
        "\\viewkind4\\uc1\\pard\\f0\\fs16 ");
    rtf.reserve(bytes + 256);
    for (int i = 0; rtf.size() < bytes; ++i) {
        rtf += sentence;
        if (!oneParagraph && i % 4 == 3)
            rtf += QStringLiteral("\\par\n");
    }
    rtf += QStringLiteral("\\par\n}\n");
    return rtf;
}
