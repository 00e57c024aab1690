/*
 * Builds a formatting bar and a data-bound rich-text editor into a panel and applies the bar's
 * styles, colour and bullets to the selected text. Character style travels as a small bit set: it
 * is read from one character of the selection, one bit is changed to match the clicked button, and
 * the whole set is written over the selection. In the other direction, selectionChanged() sets the
 * buttons from the text. The constructor leaves the clicks of the style, bullet and colour buttons
 * unconnected, so the owner has to route them to the methods here.
 */
#include "DescriptionEditor.h"

#include "DBRichEdit.h"
#include "Dialogs.h"
#include "ImageList.h"
#include "RecordActions.h"
#include "RtfCodec.h"
#include "RtfWordKinds.h"
#include "TColor.h"
#include "ToolButtons.h"

#include <QColorDialog>
#include <QFrame>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

constexpr double bulletOffset = 10.0;   // points between the bullet and the text

// Any kind of line counts as underline, as the style set has one member for all of them.
bool isUnderlined(const QTextCharFormat& f)
{
    // fontUnderline() answers for a single line only, so the other kinds are found by their style.
    // The spell checker's wave is a mark on the text, not formatting of it.
    const QTextCharFormat::UnderlineStyle style = f.underlineStyle();
    return f.fontUnderline() || (style != QTextCharFormat::NoUnderline && style != QTextCharFormat::SpellCheckUnderline);
}

// The stretches of the cursor's selection that have no underline, as (start, end) positions.
QList<std::pair<int, int>> notUnderlined(const QTextCursor& cursor)
{
    // Collected in full before the caller formats anything, because a format change splits and
    // joins the fragments being walked. With 3 to 12 selected over plain 0-5, underlined 5-9 and
    // plain 9-20, the result is (3,5) and (9,12).
    QList<std::pair<int, int>> stretches;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    for (QTextBlock block = cursor.document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Clipped to the selection; a fragment wholly outside it gives from >= to and is
            // dropped.
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from < to && !isUnderlined(fragment.charFormat()))
                stretches.append({from, to});
        }
    }
    return stretches;
}

QToolButton* styleButton(QFrame* bar, const char* name, const ImageList* images, int image, const QString& hint,
                         int left, bool check)
{
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left + 1, 1, 23, 22);
    b->setAutoRaise(true);
    // Neither a click nor Tab may bring the focus here: on losing it the editor writes its text
    // into the field and stops showing the selection the button acts on.
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(images->icon(image));
    b->setIconSize(QSize(16, 16));
    b->setCheckable(check);
    b->setToolTip(hint);
    b->setAccessibleName(hint.isEmpty() ? QStringLiteral("Madde") : hint);
    return b;
}

// A separator takes 8 px between buttons: after a button that ends its slot at 23, the next one
// starts at 31.
void separator(QFrame* bar, const char* name, int left)
{
    auto* s = new QFrame(bar);
    s->setObjectName(QString::fromLatin1(name));
    s->setGeometry(left + 1 + 3, 3, 2, 18);
    s->setFrameShape(QFrame::VLine);
    s->setFrameShadow(QFrame::Sunken);
}

}   // namespace

// QColorDialog keeps its custom colours per application, so creating a chooser resets them for
// every colour dialog.
ColourChooser::ColourChooser(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("ColorDialog1"));
    // Custom colours are the run's own: none carried over from an earlier run.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, Qt::white);
}

// On cancel both *chosen and the remembered colour stay as they were.
bool ColourChooser::choose(QWidget* parent, QColor* chosen)
{
    const std::optional<QColor> colour = Dialogs::chooseColour(m_last, parent);
    if (!colour)
        return false;
    m_last = *colour;
    *chosen = *colour;
    return true;
}

DescriptionEditor::DescriptionEditor(QFrame* panel, const Names& names, DataSource* source, DataSetAction* editAction,
                                     DataSetAction* postAction, const ImageList* images, ColourChooser* colours)
    : QObject(panel), m_colours(colours)
{
    toolBar = new QFrame(panel);
    toolBar->setObjectName(QString::fromLatin1(names.toolBar));
    toolBar->setGeometry(5, 5, 329, 27);
    toolBar->setFrameShape(QFrame::Box);
    toolBar->setFrameShadow(QFrame::Sunken);

    // Without a bullets name bulletsButton stays null and only the first three separator names are
    // used; with one, all four are.
    const bool hasBullets = names.bullets != nullptr;
    editButton = actionButton(toolBar, names.edit, editAction, 0);
    editButton->resize(23, 22);
    separator(toolBar, names.separators[0], 23);
    boldButton = styleButton(toolBar, names.bold, images, 1, QStringLiteral("Kalın"), 31, true);
    italicButton = styleButton(toolBar, names.italic, images, 2, QStringLiteral("Eğik"), 54, true);
    underlineButton = styleButton(toolBar, names.underline, images, 3, QStringLiteral("Alt Çizgili"), 77, true);
    separator(toolBar, names.separators[1], 100);
    // Running position from here on: with bullets the colour button stands at 139 and save at 170,
    // without them at 108 and 139.
    int left = 108;
    if (hasBullets) {
        bulletsButton = styleButton(toolBar, names.bullets, images, 10, QString(), left, true);
        separator(toolBar, names.separators[2], left + 23);
        left += 31;
    }
    colourButton = styleButton(toolBar, names.colour, images, 4, QStringLiteral("Renk"), left, false);
    separator(toolBar, names.separators[hasBullets ? 3 : 2], left + 23);
    saveButton = actionButton(toolBar, names.save, postAction, left + 31);
    saveButton->resize(23, 22);

    editor = new DBRichEdit(panel);
    editor->setObjectName(QString::fromLatin1(names.editor));
    editor->setGeometry(5, 32, 329, 345);
    editor->setFrameShape(QFrame::Box);
    editor->setLineWidth(3);
    QPalette p = editor->palette();
    p.setColor(QPalette::Base, tcolor(15722459));   // 0x00EFE7DB
    editor->setPalette(p);
    editor->setAccessibleName(QStringLiteral("Açıklama"));
    // Loads the current record at once, so the source must already have its record set.
    editor->setDataField(source, QStringLiteral("aciklama"));
}

int DescriptionEditor::selectionStyle() const
{
    // The style the editor reports for its selection: that of its first character (with
    // nothing selected, of the character before the caret).
    QTextCursor c = editor->textCursor();
    if (c.hasSelection()) {
        // charFormat() describes the character before the cursor. For a selection from 4 to 9 the
        // copy goes to 5 and so reports character 4; the editor's own caret does not move.
        c.setPosition(c.selectionStart());
        c.movePosition(QTextCursor::NextCharacter);
    }
    const QTextCharFormat f = c.charFormat();
    int style = 0;
    if (f.fontWeight() >= QFont::Bold)
        style |= Bold;
    if (f.fontItalic())
        style |= Italic;
    if (isUnderlined(f))
        style |= Underline;
    // No button shows this member, but writeStyle() sets all four, so it has to be read to survive
    // a change of another.
    if (f.fontStrikeOut())
        style |= StrikeOut;
    return style;
}

// Bold, italic and strike-out become uniform over the selection, while properties not set in the
// format, such as size and colour, stay. A QTextCursor edits even a read-only editor's document,
// so edit state is the caller's concern.
void DescriptionEditor::writeStyle(int style)
{
    QTextCharFormat f;
    f.setFontWeight(style & Bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(style & Italic);
    f.setFontStrikeOut(style & StrikeOut);
    QTextCursor cursor = editor->textCursor();
    if (!(style & Underline)) {
        f.setFontUnderline(false);
        cursor.mergeCharFormat(f);
        return;
    }
    // Underlined text keeps its kind of line (double, dotted, wavy, ...); the rest of the
    // selection gets a single line, not the kind it may have had before.
    cursor.beginEditBlock();
    // Leaves underline out, so notUnderlined() below still sees the original lines. The edit block
    // makes all the merges one undo step.
    cursor.mergeCharFormat(f);
    QTextCharFormat single;
    single.setFontUnderline(true);
    single.setProperty(Rtf::UnderlineKindProperty, -1);
    // The positions hold throughout the loop, since formatting changes no text length.
    for (const auto& [from, to] : notUnderlined(cursor)) {
        QTextCursor stretch(cursor.document());
        stretch.setPosition(from);
        stretch.setPosition(to, QTextCursor::KeepAnchor);
        stretch.mergeCharFormat(single);
    }
    cursor.endEditBlock();
}

void DescriptionEditor::toggleStyle(Style member, QToolButton* button)
{
    // The click has already toggled the button; without a selection only it changes.
    if (!editor->textCursor().hasSelection())
        return;
    // The other members come from the first selected character. Unchecking bold on bold italic
    // text turns 3 into 3 & 0xFE = 2, italic alone.
    int style = selectionStyle();
    if (button->isChecked())
        style |= member;
    else
        style &= ~member & 0xFF;
    writeStyle(style);
}

void DescriptionEditor::colour()
{
    if (!editor->textCursor().hasSelection()) {
        Dialogs::show({QMessageBox::NoIcon,
                       QStringLiteral("Velora"),
                       QStringLiteral("Renklendirmek için seçim yapılmadı!"),
                       {QStringLiteral("OK")}},
                      editor->window());
        return;
    }
    QColor chosen;
    if (!m_colours->choose(editor->window(), &chosen))
        return;
    QTextCharFormat f;
    // Rebuilt from the RGB value to drop any transparency.
    f.setForeground(QColor(chosen.rgb()));
    editor->textCursor().mergeCharFormat(f);
}

void DescriptionEditor::bullets()
{
    if (!bulletsButton)
        return;
    QTextCursor cursor = editor->textCursor();
    if (bulletsButton->isChecked()) {
        // The first selected paragraph decides for all: an offset of 0 is raised to 10, one of 18
        // is kept. Without a selection this is the caret's paragraph.
        const double offset = Rtf::bulletOffsetPoints(editor->document()->findBlock(cursor.selectionStart()));
        Rtf::setBullets(cursor, true, offset < bulletOffset ? bulletOffset : offset);
    } else {
        Rtf::setBullets(cursor, false, 0);
    }
}

// Brings three buttons in line with the text; the bullets button is not touched. setChecked()
// emits toggled() but not clicked().
void DescriptionEditor::selectionChanged()
{
    const int style = selectionStyle();
    for (auto [button, member] : {std::pair{boldButton, Bold}, {italicButton, Italic}, {underlineButton, Underline}})
        if (button->isChecked() != bool(style & member))
            button->setChecked(style & member);
}
