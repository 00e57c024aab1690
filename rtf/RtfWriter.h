#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QRgb>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>

class QTextBlock;
class QTextDocument;
class QTextImageFormat;

namespace Rtf {

class TextEncoder;

// Writes a document as RTF in the form Windows rich-edit controls use: font and colour tables,
// then every paragraph with \pard and its properties, character formatting switched with
// control words where it changes.
class Writer {
public:
    explicit Writer(const QTextDocument* document);
    QString write();

private:
    // The character formatting that RTF can express, resolved against the document's
    // default font.
    struct CharProps {
        bool bold = false;
        bool italic = false;
        bool strike = false;
        QTextCharFormat::UnderlineStyle underline = QTextCharFormat::NoUnderline;
        int underlineKind = -1;   // RtfWordKinds' kind when it is not the style's own
        QFont::Capitalization caps = QFont::MixedCase;
        QTextCharFormat::VerticalAlignment valign = QTextCharFormat::AlignNormal;
        int font = -1;         // font table index; -1: not written yet
        int halfPoints = -1;   // -1: not written yet
        int foreground = 0;    // colour table index, 0: automatic
        int background = 0;
        bool shading = false;   // the background is written as \chcbpat, not \highlight
    };

    CharProps propsOf(const QTextCharFormat& format);
    void switchTo(const CharProps& props, TextEncoder& out);
    QTextBlock paragraph(const QTextBlock& block, TextEncoder& out);   // returns its last piece
    void listPrefix(const QTextBlock& block, TextEncoder& out);
    void picture(const QTextImageFormat& format, TextEncoder& out);
    int fontIndex(const QString& family);
    int colorIndex(const QBrush& brush);
    QString header() const;

    const QTextDocument* m_document;
    QFont m_defaultFont;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;   // text fonts only
    int m_symbolFont = -1;
    QList<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
    CharProps m_current;
};

}   // namespace Rtf
