#pragma once

#include "RtfCodePage.h"
#include "RtfDocumentBuilder.h"
#include "RtfTables.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QStringView>
#include <QTextCharFormat>
#include <QTextOption>

#include <string_view>
#include <utility>
#include <vector>

class QTextDocument;

namespace Rtf {

class Lexer;
struct Token;

// Reads RTF into a document (through DocumentBuilder): keeps the group stack with the
// character and paragraph state of each group, routes text to the destination it belongs to
// and skips what the document cannot show. One pass over the input; group depth, table sizes
// and numbers are bounded, so hostile input costs time and memory in proportion to its length.
class Reader {
public:
    static constexpr int MaxDepth = 200;
    // Groups deeper than MaxDepth share the deepest group's state; one that changes it saves
    // the state it found, up to this many at a time, so that its closing brace restores it.
    static constexpr int MaxSavedStates = 8192;
    static constexpr int MaxTabs = 64;

    // `defaultFont` is the document's default font: text in its size is left at the default.
    Reader(QTextDocument* document, const QFont& defaultFont);
    void parse(QStringView text);

private:
    enum class Destination {
        Normal,
        Skip,
        FontTable,
        ColorTable,
        Picture,
        ListText,
        ListDefinition,
        ListTable,
        Object,
        NestedTableRow   // a nested table's row properties: only the row's end counts
    };

    struct CharState {
        bool bold = false;
        bool italic = false;
        bool strike = false;
        bool hidden = false;
        QTextCharFormat::UnderlineStyle underline = QTextCharFormat::NoUnderline;
        QTextCharFormat::VerticalAlignment valign = QTextCharFormat::AlignNormal;
        int font = -1;        // font number; -1: the default font (\deff)
        int halfPoints = 0;   // 0: the document's default size
        int foreground = 0;   // colour table index; 0: automatic
        int background = 0;
        int underlineKind = -1;   // a kept RtfWordKinds underline kind; -1: the style's own
        bool caps = false;
        bool smallCaps = false;
        bool shading = false;   // the background is shading (\chcbpat, a cell's), not a highlight
        // Which bytes the text is in, not how it looks (left out of ==): after \dbch, those of
        // the associated font \af, where that is a double-byte one.
        bool doubleByteText = false;
        int doubleByteFont = -1;
        bool operator==(const CharState& o) const;
    };

    struct ParaState {
        Qt::Alignment alignment = Qt::AlignLeft;
        int left = 0, right = 0, first = 0, before = 0, after = 0;   // twips
        int lineSpacing = 0;
        bool lineMultiple = false;
        QList<QTextOption::Tab> tabs;   // positions in pixels
        QTextOption::TabType nextTabType = QTextOption::LeftTab;
        int listStyle = 0;      // from a {\*\pn} definition
        int listStart = 1;      // its \pnstart
        int listOverride = 0;   // \ls: a Word list paragraph, numbered as its list table says
        int listLevel = 0;      // \ilvl
        int background = 0;     // \cbpat: colour table index; 0: none
        bool inTable = false;   // \intbl: the paragraph is (part of) a table cell
    };

    struct Group {
        CharState chars;
        ParaState para;
        Destination destination = Destination::Normal;
        int unicodeSkip = 1;   // \uc
        bool note = false;     // in a footnote: its text goes to the end of the document
    };

    struct Picture {
        enum Kind { None, Png, Jpeg, Other };
        Kind kind = None;
        QByteArray data;
        int pendingNibble = -1;
        int width = 0, height = 0, goalWidth = 0, goalHeight = 0;
        int scaleX = 100, scaleY = 100;
    };

    // The table row being read: the shading of its cells as its definition (\trowd ...
    // \clcbpatN\cellxN) gives them, and the cell the text is in. Rows are read as paragraphs,
    // their cells ending in tabs.
    struct TableRow {
        static constexpr std::size_t MaxCells = 64;
        std::vector<int> shading;   // colour table index per cell; 0: none
        int pendingShading = 0;
        int cell = 0;
    };

    struct ListDefinition {
        bool bullet = false;
        bool numbered = false;
        int numberStyle = 0;
        int start = 1;
    };

    static constexpr int MaxListText = 32;

    // A piece of the footnotes, which follow the document's text: a run of text, a picture
    // (an image format) or a paragraph's end.
    struct NotePiece {
        QString text;
        QTextCharFormat format;
        bool paragraphEnd = false;
        QTextBlockFormat block;
    };

    // A group past MaxDepth, and the state to restore when it closes.
    struct SavedState {
        int depth;   // its depth past MaxDepth
        Group group;
    };

    Group& top() { return m_stack.back(); }
    Group& writableTop();

    void openGroup();
    void closeGroup();
    void endGroup(const Group& closed);
    void finish();
    void controlWord(const Token& token, bool starred, Lexer& lexer);
    bool destinationWord(int keyword, Group& group);
    void fontTableWord(int keyword, const Token& token);
    void pictureWord(int keyword, const Token& token);
    void listDefinitionWord(int keyword, const Token& token);
    void listTableWord(int keyword, const Token& token);
    void documentWord(int keyword, const Token& token);
    void tableWord(int keyword, const Token& token);
    void controlSymbol(char16_t symbol);
    void plainChar(char16_t ch);
    void byteChar(unsigned char byte);
    void codePageByte(unsigned char byte);
    void dropLeadByte();
    void character(char16_t ch);   // a decoded character for the current destination
    void text(char16_t ch);
    void flushRun();
    void endParagraph();
    void endNoteParagraph(const ParaState& para);
    void addNotes();
    void finishPicture();
    int currentCodePage();
    ListItem listItemOfParagraph() const;
    int listStyleOfText(QStringView number) const;
    const CharState& shadedByCell(const CharState& chars);
    QTextCharFormat charFormat(const CharState& state);
    QTextBlockFormat blockFormat(const ParaState& para, int listStyle) const;

    QTextDocument* m_document;
    DocumentBuilder m_builder;
    CodePage m_codePages;
    FontTable m_fonts;
    ColorTable m_colors;
    ListTable m_lists;
    std::vector<Group> m_stack;
    int m_overflowDepth = 0;
    std::vector<SavedState> m_saved;
    Group m_scratch;       // takes the changes of groups past both limits, which are not kept
    int m_skipChars = 0;   // fallback characters after \u still to skip
    int m_leadByte = -1;   // the first byte of a double-byte character, waiting for its second
    int m_leadCodePage = 0;
    bool m_starred = false;
    int m_documentCodePage = CodePage::Western;
    int m_defaultFont = 0;
    int m_defaultHalfPoints = 0;

    QString m_run;
    CharState m_runState;
    bool m_runInNote = false;
    std::vector<NotePiece> m_notes;
    int m_noteCount = 0;
    // The formats of the latest character states (text switches among a few, bold and plain
    // and back), made again only when the font or colour table changes.
    static constexpr std::size_t MaxCachedFormats = 16;
    std::vector<std::pair<CharState, QTextCharFormat>> m_formats;

    bool m_paragraphHasListText = false;
    QString m_listText;   // the paragraph's rendered marker
    ListDefinition m_listDefinition;
    TableRow m_row;
    CharState m_cellChars;   // the text's state with its cell's shading
    Picture m_picture;
    int m_imageCount = 0;
};

}   // namespace Rtf
