// The description editors: data-bound behaviour, formatting, saving and reading back.
#include "BoxRecorder.h"
#include "Connection.h"
#include "DBRichEdit.h"
#include "DataModule.h"
#include "DescriptionEditor.h"
#include "Dialogs.h"
#include "Field.h"
#include "Fixture.h"
#include "IdlePass.h"
#include "ListMarkers.h"
#include "ProvinceView.h"
#include "ReadOnlyFile.h"
#include "RecordSet.h"
#include "RtfCodec.h"
#include "SqliteShell.h"
#include "TForm1.h"
#include "Typing.h"

#include <QBuffer>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

namespace {

// The anchor goes to `from` and the caret to `to`, so select(3, 0) selects backwards. textCursor()
// returns a copy, and the selection shows in the editor only once it is set back.
void select(DBRichEdit* editor, int from, int to)
{
    QTextCursor c = editor->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
}

// A cursor's charFormat() describes the character before it, hence the step of one: for position 0
// the cursor stands at 1 and reports the first character. `position` must be that of an existing
// character.
QTextCharFormat formatAt(DBRichEdit* editor, int position)
{
    QTextCursor c(editor->document());
    c.setPosition(position + 1);
    return c.charFormat();
}

// Two passes: the actions update after the idle handler, so the formatting buttons follow
// their edit button one pass later.
void idle(TForm1& form)
{
    form.idlePass()->run();
    form.idlePass()->run();
}

// Presses keys given as "Ctrl+A Ctrl+End X": one key combination a word.
void press(QWidget* w, const QString& keys)
{
    // A key sequence can hold several combinations, and each word gives one, so the first is
    // taken. A letter names a key without Shift: "D" types a small d, and a capital would need
    // "Shift+D".
    for (const QString& word : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QKeyCombination k = QKeySequence::fromString(word)[0];
        QTest::keyClick(w, k.key(), k.keyboardModifiers());
    }
}

// Adana and its district Ceyhan, both described as "Ova".
Fixture ovaDescriptions()
{
    // Equal texts in both tables let one test body run for either editor with the same expected
    // strings. The district belongs to Adana through plaka 1.
    return Fixture(QStringLiteral("plaka,il_adi,aciklama\n1,Adana,Ova\n"),
                   QStringLiteral("sira,plaka,ilce_adi,aciklama\n1,1,Ceyhan,Ova\n"));
}

// The province view's description editor, or the district view's after its view button, with
// the focus.
DBRichEdit* openEditor(TForm1& form, bool district)
{
    // The district view has to be shown first, as a hidden editor cannot take the focus.
    if (district)
        QTest::mouseClick(form.sButton2, Qt::LeftButton);
    DBRichEdit* editor = district ? form.Yazi2 : form.Yazi1;
    editor->setFocus();
    return editor;
}

QToolButton* saveButton(TForm1& form, bool district)
{
    return (district ? form.districtDescription() : form.provinceDescription())->saveButton;
}

QImage redPicture()
{
    // The size and colour are what the paste test looks for after the picture has gone through the
    // RTF and back: 8 by 6 pixels of (200, 30, 40).
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 40));
    return image;
}

// The clipboard's content by kind: nothing at all, formats without content, a picture alone,
// or one of the three kinds of text a description takes.
void fillClipboard(const QString& kind)
{
    // A kind that matches none of the branches, such as "empty", leaves the object without any
    // format.
    auto* data = new QMimeData;
    if (kind == QLatin1String("image"))
        data->setImageData(redPicture());
    else if (kind == QLatin1String("html"))
        data->setHtml(QStringLiteral("<b>kalın</b>"));
    else if (kind == QLatin1String("rtf"))
        data->setData(QStringLiteral("text/rtf"), QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg1254 {\\i e\\'f0ik}}"));
    else if (kind == QLatin1String("text"))
        data->setText(QStringLiteral("düz"));
    // The clipboard takes ownership of the object, so it is not deleted here and must not be used
    // after this call.
    QApplication::clipboard()->setMimeData(data);
    // Clearing comes after the empty object was set, so "empty" and "cleared" are two ways for a
    // clipboard to have nothing to paste.
    if (kind == QLatin1String("cleared"))
        QApplication::clipboard()->clear();
}

// Memory running out: while it lives, the process may take only `headroom` bytes more address
// space than it holds.
class MemoryCeiling {
public:
    // The old limits are read first because the destructor puts them back. Only the soft limit is
    // lowered; the hard one stays, so the process may raise the soft limit again without
    // privileges.
    explicit MemoryCeiling(rlim_t headroom)
    {
        getrlimit(RLIMIT_AS, &m_before);
        const rlim_t held = addressSpace();
        rlimit ceiling = m_before;
        ceiling.rlim_cur = held + headroom;
        // If the size in use cannot be read, no ceiling is set: a limit of the headroom alone
        // would lie below what the process already holds. isSet() then tells the test that it
        // would prove nothing.
        m_set = held > 0 && setrlimit(RLIMIT_AS, &ceiling) == 0;
    }
    // The limit is also restored when a failed check leaves the test early, so the tests after it
    // run with the usual memory.
    ~MemoryCeiling() { setrlimit(RLIMIT_AS, &m_before); }
    bool isSet() const { return m_set; }

private:
    // Linux reports the size as a line such as "VmSize:   204800 kB". The seven characters of the
    // name are cut off, stoull skips the blanks and stops at the unit, and 204800 times 1024 gives
    // 209715200 bytes.
    static rlim_t addressSpace()
    {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmSize:", 0) == 0)
                return rlim_t(std::stoull(line.substr(7))) * 1024;
        // Zero stands for a size that could not be found; the constructor checks for it.
        return 0;
    }

    rlimit m_before{};
    // True only when the size was known and the system accepted the new limit.
    bool m_set = false;
};

// A photograph as big as a camera takes: noise, which PNG does not shrink, so the picture's
// bytes are some 24 MB and their RTF twice that.
QImage photograph()
{
    QImage image(2800, 2800, QImage::Format_RGB32);
    // The fixed seed gives the same picture, and so the same need for memory, on every run.
    QRandomGenerator random(28);
    // The rows are filled one by one through scanLine(). RGB32 takes four bytes a pixel, so one
    // 32-bit random number for each pixel of the width fills a row exactly.
    for (int y = 0; y < image.height(); ++y)
        random.fillRange(reinterpret_cast<quint32*>(image.scanLine(y)), image.width());
    return image;
}

}   // namespace

// Most tests share one course: build a small data file, open the form on it, work the editor by
// keys and clicks, then compare the editor, the state of the record set and the stored text.
// Message boxes are recorded by the base class and the colour dialog is replaced by a responder,
// so no test waits for a user.
class EditorTest : public QObject, protected BoxRecorder {
    Q_OBJECT
private slots:
    void init()
    {
        recordBoxes();
        // One test object serves all the tests, so the colours asked for are emptied each time.
        // colourAnswer is not: a test that opens the colour dialog sets or resets it first.
        colourAsked.clear();
        // The responder is called in place of the dialog. It notes the colour the dialog would
        // open on and returns the prepared answer at once, where an empty optional means
        // cancelled.
        Dialogs::setColourResponder([this](const QColor& initial) -> std::optional<QColor> {
            colourAsked << initial;
            return colourAnswer;
        });
    }
    void cleanup()
    {
        stopRecordingBoxes();
        // The responder holds a pointer to this object, so it is taken away again after each test.
        Dialogs::setColourResponder(nullptr);
    }

    void toolBars();
    void browsingIsReadOnly();
    void typingEntersEditState_data();
    void typingEntersEditState();
    void escapeReloads();
    void undoAndRedo_data();
    void undoAndRedo();
    void saveAndReadBack();
    void plainTextField();
    void styleButtons();
    void colourButton();
    void bulletsButton();
    void descriptionStoredBeforeAMove();
    void readOnlyFile_data();
    void readOnlyFile();
    void pasteTakesTextAndPictures_data();
    void pasteTakesTextAndPictures();
    void dropsAndContextMenu();
    void pastedPicturesComeWithTheClipboard_data();
    void pastedPicturesComeWithTheClipboard();
    void copyKeepsTheFormatting();
    void keepsFormattingItDoesNotMake_data();
    void keepsFormattingItDoesNotMake();
    void toolBarKeepsTheFocus_data();
    void toolBarKeepsTheFocus();
    void browsingMovesTheCaret_data();
    void browsingMovesTheCaret();
    void anotherWindowKeepsTheTyping();
    void otherViewFollowsTheMoves();
    void districtTypingStoresTheProvinceFirst_data();
    void districtTypingStoresTheProvinceFirst();
    void failedWriteKeepsTheStoredDescription_data();
    void failedWriteKeepsTheStoredDescription();

private:
    // The colours the dialog was opened on, in order; an empty list means it was never opened.
    QList<QColor> colourAsked;
    // What the user picks next. Without a value the dialog counts as cancelled.
    std::optional<QColor> colourAnswer;
};

void EditorTest::toolBars()
{
    Fixture f = smallFixture();
    TForm1 form;
    DescriptionEditor* p = form.provinceDescription();
    DescriptionEditor* d = form.districtDescription();
    QCOMPARE(p->toolBar->geometry(), QRect(5, 5, 329, 27));
    QCOMPARE(p->editor->geometry(), QRect(5, 32, 329, 345));
    // Positions are measured from the edit button, so the bar's own margin plays no part in them.
    const int origin = p->editButton->x();
    // Buttons are 23 wide and groups stand 8 apart: underline at 77 ends at 100, and bullets start
    // at 108. The district's bar has no bullets, so its colour and save buttons each stand 31
    // further left, at 108 and 139 instead of 139 and 170.
    const QList<QPair<QToolButton*, int>> lefts = {
        {p->boldButton, 31},    {p->italicButton, 54}, {p->underlineButton, 77}, {p->bulletsButton, 108},
        {p->colourButton, 139}, {p->saveButton, 170},  {d->colourButton, 108},   {d->saveButton, 139}};
    for (const auto& [button, left] : lefts) {
        QCOMPARE(button->x() - origin, left);
        QCOMPARE(button->size(), QSize(23, 22));
    }
    // The pointer is null in the district's editor, so code that serves both editors must check it
    // before use.
    QVERIFY(!d->bulletsButton);
    QCOMPARE(p->boldButton->toolTip(), QStringLiteral("Kalın"));
    QCOMPARE(p->italicButton->toolTip(), QStringLiteral("Eğik"));
    QCOMPARE(p->underlineButton->toolTip(), QStringLiteral("Alt Çizgili"));
    QCOMPARE(p->colourButton->toolTip(), QStringLiteral("Renk"));
    QVERIFY(p->bulletsButton->toolTip().isEmpty());
    QVERIFY(p->boldButton->isCheckable() && p->bulletsButton->isCheckable() && !p->colourButton->isCheckable());
    QCOMPARE(p->editButton->toolTip(), QStringLiteral("Düzenle"));
    QCOMPARE(p->saveButton->toolTip(), QStringLiteral("Kaydet"));
    QVERIFY(form.findChild<QWidget*>(QStringLiteral("ToolButton13")));
    QVERIFY(form.findChild<QWidget*>(QStringLiteral("ToolButton5")));
    // Tab moves on to the next control and puts no tab character into the description.
    QVERIFY(p->editor->tabChangesFocus());
    QCOMPARE(p->editor->palette().color(QPalette::Base), QColor(0xDB, 0xE7, 0xEF));
}

void EditorTest::browsingIsReadOnly()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    DescriptionEditor* p = form.provinceDescription();
    idle(form);
    QVERIFY(p->editor->isReadOnly());
    QVERIFY(p->editButton->isEnabled());
    QVERIFY(!p->saveButton->isEnabled());
    for (QToolButton* b : {p->boldButton, p->italicButton, p->underlineButton, p->colourButton, p->bulletsButton})
        QVERIFY(!b->isEnabled());
    QTest::mouseClick(p->editButton, Qt::LeftButton);
    // The state and the editor's read-only flag change with the click itself; only the buttons
    // wait for the idle pass.
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Edit);
    QVERIFY(!p->editor->isReadOnly());
    // The passes are run singly here to catch the state between them: the first disables the edit
    // button, and only the second lets the formatting buttons follow it.
    form.idlePass()->run();
    QVERIFY(!p->editButton->isEnabled());
    QVERIFY(!p->boldButton->isEnabled());   // one pass late
    form.idlePass()->run();
    for (QToolButton* b : {p->boldButton, p->italicButton, p->underlineButton, p->colourButton, p->bulletsButton})
        QVERIFY(b->isEnabled());
    QVERIFY(p->saveButton->isEnabled());
    // The district's buttons follow their own edit button.
    QVERIFY(!form.districtDescription()->boldButton->isEnabled());
    form.data()->Q_il->cancel();
    idle(form);
    // Cancelling ends edit state, and after two passes the formatting buttons are off again.
    QVERIFY(!p->boldButton->isEnabled());
}

// `text` is what the key types. When it is empty the test only looks at the state and at the
// document being modified, since the remaining text differs from key to key.
void EditorTest::typingEntersEditState_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::NoModifier) << "a";
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << "";
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << "";
    QTest::newRow("Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << "";
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << "";
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << int(Qt::ControlModifier) << "";
    QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << "";
}

void EditorTest::typingEntersEditState()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    Fixture f(QStringLiteral("plaka,il_adi,aciklama\n1,Adana,Ova\n"));
    TForm1 form;
    form.show();
    DBRichEdit* editor = form.Yazi1;
    // The clipboard needs content for the two paste keys: with nothing to paste, they would not
    // enter edit state.
    QApplication::clipboard()->setText(QStringLiteral("yapıştır"));
    // Selecting the "O" gives Backspace, Delete and Ctrl+X something to remove. A typed "a"
    // replaces it, so "Ova" becomes "ava".
    select(editor, 0, 1);
    QTest::keyClick(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Edit);
    QVERIFY(!editor->isReadOnly());
    QVERIFY(editor->document()->isModified());
    if (!text.isEmpty())
        QCOMPARE(editor->toPlainText(), text + QStringLiteral("va"));
    // Arrow keys only move the caret.
    form.data()->Q_il->cancel();
    QTest::keyClick(editor, Qt::Key_Right);
    // The cancel before this put the set back into browse state, and a key that changes no text
    // must leave it there.
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Browse);
}

void EditorTest::escapeReloads()
{
    Fixture f(QStringLiteral("plaka,il_adi,aciklama\n1,Adana,Ova\n"));
    TForm1 form;
    form.show();
    DBRichEdit* editor = form.Yazi1;
    editor->moveCursor(QTextCursor::End);
    typeText(editor, QStringLiteral(" ve dağ"));
    QCOMPARE(editor->toPlainText(), QStringLiteral("Ova ve dağ"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(editor->toPlainText(), QStringLiteral("Ova"));
    // Esc reloads the text from the field but does not cancel the record, which stays in edit
    // state.
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Edit);
}

void EditorTest::undoAndRedo_data()
{
    QTest::addColumn<bool>("district");
    QTest::addColumn<QString>("redo");
    for (bool district : {false, true}) {
        for (const char* redo : {"Ctrl+Y", "Ctrl+Shift+Z"})
            QTest::addRow("%s, %s", district ? "district" : "province", redo) << district << redo;
    }
}

// Typing enters edit state; Ctrl+Z takes the typing back and either redo key gives it again,
// and what is saved is what the editor shows.
void EditorTest::undoAndRedo()
{
    QFETCH(bool, district);
    QFETCH(QString, redo);
    Fixture f = ovaDescriptions();
    TForm1 form;
    form.show();
    DBRichEdit* editor = openEditor(form, district);
    // The record set belonging to the editor under test: typing, saving and the state checks all
    // concern this one.
    RecordSet* rs = district ? form.data()->Q_ilce : form.data()->Q_il;
    press(editor, QStringLiteral("Ctrl+End"));
    typeText(editor, QStringLiteral(" ve dağ"));
    QCOMPARE(rs->state(), RecordSet::State::Edit);
    QVERIFY(!editor->isReadOnly());
    press(editor, QStringLiteral("Ctrl+Z"));
    // How much a single undo takes back is left open; the text only has to differ from what was
    // typed, and one redo has to restore it in full.
    const QString undone = editor->toPlainText();
    QVERIFY2(undone != QStringLiteral("Ova ve dağ"), qPrintable(undone));
    press(editor, redo);
    QCOMPARE(editor->toPlainText(), QStringLiteral("Ova ve dağ"));
    // Nothing more to redo: the key changes nothing.
    press(editor, redo);
    QCOMPARE(editor->toPlainText(), QStringLiteral("Ova ve dağ"));
    QCOMPARE(rs->state(), RecordSet::State::Edit);
    QTest::mouseClick(saveButton(form, district), Qt::LeftButton);
    QCOMPARE(rs->state(), RecordSet::State::Browse);
    const QString table = district ? QStringLiteral("ilce") : QStringLiteral("il");
    QTextDocument stored;
    // The text is read from the file by a separate SQLite run, not through the form, so it shows
    // what was really written. It is parsed as RTF first, so the comparison is of plain text and
    // does not depend on the markup.
    Rtf::read(SqliteShell::run(f.path(), QStringLiteral("SELECT aciklama FROM %1").arg(table)), &stored, QFont());
    QCOMPARE(stored.toPlainText(), QStringLiteral("Ova ve dağ"));
    // Browsing, the editor is read-only: neither undo nor redo changes the text or the state.
    press(editor, QStringLiteral("Ctrl+Z"));
    // Saving left the undo history's keys without effect: the record is in browse state, and
    // neither key may reopen it.
    press(editor, redo);
    QCOMPARE(editor->toPlainText(), QStringLiteral("Ova ve dağ"));
    QCOMPARE(rs->state(), RecordSet::State::Browse);
    QVERIFY(boxes.isEmpty());
}

void EditorTest::saveAndReadBack()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    DescriptionEditor* p = form.provinceDescription();
    DBRichEdit* editor = p->editor;
    QTest::mouseClick(p->editButton, Qt::LeftButton);
    // The click enters edit state, but the formatting buttons are enabled only by the idle passes,
    // and a disabled button would ignore the clicks that follow.
    idle(form);
    typeText(editor, QStringLiteral("Kalın eğik çizgili renkli ve üstü çizili"));
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_Return);
    typeText(editor, QStringLiteral("Madde"));
    // The five formatted ranges do not overlap, so each format can be checked alone at the first
    // character of its range: 0 bold, 6 italic, 11 underlined, 20 coloured and 31 struck out.
    select(editor, 0, 5);
    QTest::mouseClick(p->boldButton, Qt::LeftButton);
    select(editor, 6, 10);
    QTest::mouseClick(p->italicButton, Qt::LeftButton);
    select(editor, 11, 19);
    QTest::mouseClick(p->underlineButton, Qt::LeftButton);
    select(editor, 20, 27);
    // The answer is prepared before the click, as the responder is asked while the click is being
    // handled.
    colourAnswer = QColor(200, 30, 40);
    QTest::mouseClick(p->colourButton, Qt::LeftButton);
    select(editor, 31, 42);
    QTextCharFormat strike;
    strike.setFontStrikeOut(true);   // formatting the editor did not create is kept too
    // The merge goes straight to the document, so this cursor does not have to be set back into
    // the editor.
    editor->textCursor().mergeCharFormat(strike);
    editor->moveCursor(QTextCursor::End);
    // The caret stands in the second paragraph with nothing selected, so only "Madde" becomes a
    // list item; the last check confirms that the first paragraph did not.
    QTest::mouseClick(p->bulletsButton, Qt::LeftButton);
    QTest::mouseClick(p->saveButton, Qt::LeftButton);
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Browse);
    QVERIFY(Rtf::looksLikeRtf(form.data()->Q_ilaciklama->asString()));
    // Another province and back: the same text and formats.
    form.data()->Q_il->next();
    // The next province has no description, so the emptied editor proves that the text seen after
    // going back was loaded again and did not merely stay.
    QVERIFY(editor->toPlainText().isEmpty());
    form.data()->Q_il->prior();
    QCOMPARE(editor->toPlainText(), QStringLiteral("Kalın eğik çizgili renkli ve üstü çizili\nMadde"));
    QCOMPARE(formatAt(editor, 0).fontWeight(), int(QFont::Bold));
    // Bold ended at position 5 and did not spread into the italic word.
    QCOMPARE(formatAt(editor, 6).fontWeight(), int(QFont::Normal));
    QVERIFY(formatAt(editor, 6).fontItalic());
    QVERIFY(formatAt(editor, 11).fontUnderline());
    QVERIFY(!formatAt(editor, 6).fontUnderline());
    QCOMPARE(formatAt(editor, 20).foreground().color(), QColor(200, 30, 40));
    QVERIFY(formatAt(editor, 31).fontStrikeOut());
    const QTextBlock last = editor->document()->lastBlock();
    QVERIFY(Rtf::isBulleted(last));
    QCOMPARE(Rtf::bulletOffsetPoints(last), 10.0);
    QVERIFY(!Rtf::isBulleted(editor->document()->firstBlock()));
}

// A description may be stored as plain text. It is shown as it is and becomes RTF only when a
// change to it is posted.
void EditorTest::plainTextField()
{
    Fixture f(QStringLiteral("plaka,il_adi,aciklama\n1,Adana,Düz metin açıklama\n2,Adıyaman,\n"));
    TForm1 form;
    form.show();
    DBRichEdit* editor = form.Yazi1;
    QCOMPARE(editor->toPlainText(), QStringLiteral("Düz metin açıklama"));
    // Plain text carries no font of its own and gets the editor's, 11 pixels high.
    QCOMPARE(formatAt(editor, 0).font().pixelSize(), 11);
    editor->moveCursor(QTextCursor::End);
    typeText(editor, QStringLiteral("."));
    // The record is posted directly, without the save button, so the editor has to hand over its
    // text as part of the post.
    form.data()->Q_il->post();
    QVERIFY(Rtf::looksLikeRtf(form.data()->Q_ilaciklama->asString()));
    form.data()->Q_il->next();
    QVERIFY(editor->toPlainText().isEmpty());
    form.data()->Q_il->prior();
    QCOMPARE(editor->toPlainText(), QStringLiteral("Düz metin açıklama."));
}

void EditorTest::styleButtons()
{
    Fixture f(QStringLiteral("plaka,il_adi\n1,Adana\n"));
    TForm1 form;
    form.show();
    DescriptionEditor* p = form.provinceDescription();
    DBRichEdit* editor = p->editor;
    QTest::mouseClick(p->editButton, Qt::LeftButton);
    idle(form);
    typeText(editor, QStringLiteral("abcdef"));
    // Nothing selected: only the button changes.
    QTest::mouseClick(p->boldButton, Qt::LeftButton);
    QVERIFY(p->boldButton->isChecked());
    // The text typed before keeps its weight, as there was no selection for the button to act on.
    QCOMPARE(formatAt(editor, 2).fontWeight(), int(QFont::Normal));
    editor->moveCursor(QTextCursor::Start);   // the caret's style sets it back
    QVERIFY(!p->boldButton->isChecked());
    // Bold and underlined but not italic.
    select(editor, 0, 3);
    QTest::mouseClick(p->boldButton, Qt::LeftButton);
    QTest::mouseClick(p->underlineButton, Qt::LeftButton);
    // Selecting the same range again would be no change for the editor. Going through the reversed
    // selection moves the caret, so the buttons are read afresh from the text and do not merely
    // show the last clicks.
    select(editor, 3, 0);
    select(editor, 0, 3);
    QVERIFY(p->boldButton->isChecked());
    QVERIFY(p->underlineButton->isChecked());
    QVERIFY(!p->italicButton->isChecked());
    // Italic over a partly bold selection: the bold value reported for it (its first
    // character's) goes to the whole selection.
    select(editor, 1, 5);
    QVERIFY(p->boldButton->isChecked());
    QTest::mouseClick(p->italicButton, Qt::LeftButton);
    // Characters 1 and 2 were bold and 3 and 4 were not. The button showed bold from character 1,
    // so the click on italic made 3 and 4 bold as well.
    for (int i = 1; i < 5; ++i) {
        QCOMPARE(formatAt(editor, i).fontWeight(), int(QFont::Bold));
        QVERIFY(formatAt(editor, i).fontItalic());
    }
    // Character 5 lies behind the selection and keeps its normal weight.
    QCOMPARE(formatAt(editor, 5).fontWeight(), int(QFont::Normal));
}

void EditorTest::colourButton()
{
    Fixture f(QStringLiteral("plaka,il_adi,aciklama\n1,Adana,İl metni\n"),
              QStringLiteral("sira,plaka,ilce_adi,aciklama\n1,1,Ceyhan,İlçe metni\n"));
    TForm1 form;
    form.show();
    DescriptionEditor* p = form.provinceDescription();
    DescriptionEditor* d = form.districtDescription();
    form.data()->Q_il->edit();
    idle(form);
    // Without a selection there is nothing to colour: the user gets a message and the colour
    // dialog is not opened.
    QTest::mouseClick(p->colourButton, Qt::LeftButton);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Renklendirmek için seçim yapılmadı!"));
    QCOMPARE(boxes[0].caption, QStringLiteral("Velora"));
    QCOMPARE(boxes[0].icon, QMessageBox::NoIcon);
    QCOMPARE(boxes[0].buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(colourAsked.isEmpty());
    // Cancelled: nothing changes; the dialog first opens on black.
    select(p->editor, 0, 2);
    colourAnswer.reset();
    QTest::mouseClick(p->colourButton, Qt::LeftButton);
    // value(0) returns an invalid colour when the list is empty, so a dialog that never opened
    // fails the comparison and does not end the program.
    QCOMPARE(colourAsked.value(0), QColor(Qt::black));
    QVERIFY(!p->editor->document()->isModified());
    // A colour chosen in the district editor is where the province's dialog opens next.
    form.data()->Q_il->post();
    QTest::mouseClick(form.sButton2, Qt::LeftButton);   // the district's buttons follow it while shown
    form.data()->Q_ilce->edit();
    // The idle passes come after the view change and edit(), because the district's buttons are
    // renewed only while its view is shown.
    idle(form);
    select(d->editor, 0, 4);
    colourAnswer = QColor(10, 120, 30);
    QTest::mouseClick(d->colourButton, Qt::LeftButton);
    QCOMPARE(formatAt(d->editor, 1).foreground().color(), QColor(10, 120, 30));
    form.data()->Q_ilce->post();
    QTest::mouseClick(form.sButton1, Qt::LeftButton);
    // The province was posted before, so it needs edit state again for its colour button to be
    // enabled.
    form.data()->Q_il->edit();
    idle(form);
    select(p->editor, 0, 2);
    // The dialog is cancelled this time: only the colour it opens on matters here.
    colourAnswer.reset();
    QTest::mouseClick(p->colourButton, Qt::LeftButton);
    // The last colour chosen is shared by the two editors, so the province's dialog opens on the
    // district's green and not on black.
    QCOMPARE(colourAsked.last(), QColor(10, 120, 30));
}

void EditorTest::bulletsButton()
{
    Fixture f(QStringLiteral("plaka,il_adi,aciklama\n1,Adana,Birinci\n"));
    TForm1 form;
    form.show();
    DescriptionEditor* p = form.provinceDescription();
    form.data()->Q_il->edit();
    idle(form);
    p->editor->moveCursor(QTextCursor::End);
    QTest::mouseClick(p->bulletsButton, Qt::LeftButton);
    QVERIFY(Rtf::isBulleted(p->editor->document()->firstBlock()));
    QCOMPARE(Rtf::bulletOffsetPoints(p->editor->document()->firstBlock()), 10.0);
    // The second click takes away the indent together with the bullet, so the offset goes from 10
    // points back to 0.
    QTest::mouseClick(p->bulletsButton, Qt::LeftButton);
    QVERIFY(!Rtf::isBulleted(p->editor->document()->firstBlock()));
    QCOMPARE(Rtf::bulletOffsetPoints(p->editor->document()->firstBlock()), 0.0);
}

void EditorTest::descriptionStoredBeforeAMove()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    DBRichEdit* editor = form.Yazi1;
    editor->setFocus();
    typeText(editor, QStringLiteral("Yazıldı"));
    // Left by a navigation button: the text still reaches the province.
    QTest::mouseClick(form.provinceView()->ToolButton11, Qt::LeftButton);
    // Record numbers count from 1, so 2 shows that the move itself took place and was not held up
    // by the unsaved text.
    QCOMPARE(form.data()->Q_il->recNo(), 2);
    form.data()->Q_il->prior();
    QCOMPARE(editor->toPlainText(), QStringLiteral("Yazıldı"));
}

void EditorTest::readOnlyFile_data()
{
    QTest::addColumn<bool>("buttonFirst");   // the disabled edit button tried before typing
    QTest::newRow("typing first") << false;
    QTest::newRow("edit button first") << true;
}

void EditorTest::readOnlyFile()
{
    QFETCH(bool, buttonFirst);
    Fixture f(QStringLiteral("plaka,il_adi,aciklama\n1,Adana,Metin\n"));
    // The file is made read-only before the form opens it and stays so until the form is gone,
    // since locals are destroyed in reverse order.
    const ReadOnlyFile readOnly({f.path()});
    if (!readOnly.ok())
        QSKIP("files cannot be made read-only here");
    TForm1 form;
    form.show();
    DescriptionEditor* p = form.provinceDescription();
    idle(form);
    // Either way in counts as an attempt to edit, and both must end the same: text untouched,
    // browse state, one message.
    if (buttonFirst)
        QTest::mouseClick(p->editButton, Qt::LeftButton);
    else
        typeText(p->editor, QStringLiteral("x"));
    QCOMPARE(p->editor->toPlainText(), QStringLiteral("Metin"));
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Browse);
    QVERIFY(!p->editButton->isEnabled());
    QVERIFY(p->boldButton->isEnabled());   // follows the disabled edit button
    // The first attempt says why, once; the disabled edit button and more typing stay silent.
    QCOMPARE(boxes.size(), 1);
    // Only the beginning is compared; the reason after the colon is left open.
    QVERIFY(boxes[0].text.startsWith(QStringLiteral("The data file '%1' is open read-only: ").arg(f.path())));
    QTest::mouseClick(p->editButton, Qt::LeftButton);
    typeText(p->editor, QStringLiteral("y"));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(p->editor->toPlainText(), QStringLiteral("Metin"));
}

void EditorTest::pasteTakesTextAndPictures_data()
{
    QTest::addColumn<bool>("district");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("pasted");   // empty: nothing is pasted and the state stays
    QTest::addColumn<int>("style");        // of the first pasted character: 1 bold, 2 italic
    // Each of the four combinations of editor and state gets nine rows: two paste keys with three
    // kinds of clipboard, then HTML, RTF and plain text with one key each, 36 rows in all.
    for (bool district : {false, true}) {
        for (bool editing : {false, true}) {
            const QString name = QString::fromLatin1(district ? "district" : "province")
                                 + (editing ? ", editing" : ", browsing");
            for (const char* keys : {"Ctrl+V", "Shift+Ins"}) {
                for (const char* kind : {"empty", "cleared"})
                    QTest::addRow("%s, %s, %s", qPrintable(name), keys, kind)
                        << district << editing << kind << keys << "" << 0;
                QTest::addRow("%s, %s, image", qPrintable(name), keys)
                    << district << editing << "image" << keys << QString(QChar::ObjectReplacementCharacter) << 0;
            }
            QTest::addRow("%s, html", qPrintable(name)) << district << editing << "html"
                                                        << "Ctrl+V"
                                                        << "kalın" << 1;
            QTest::addRow("%s, rtf", qPrintable(name)) << district << editing << "rtf"
                                                       << "Shift+Ins"
                                                       << "eğik" << 2;
            QTest::addRow("%s, text", qPrintable(name)) << district << editing << "text"
                                                        << "Ctrl+V"
                                                        << "düz" << 0;
        }
    }
}

void EditorTest::pasteTakesTextAndPictures()
{
    QFETCH(bool, district);
    QFETCH(bool, editing);
    QFETCH(QString, clipboard);
    QFETCH(QString, keys);
    QFETCH(QString, pasted);
    QFETCH(int, style);
    Fixture f = ovaDescriptions();
    TForm1 form;
    form.show();
    DBRichEdit* editor = openEditor(form, district);
    RecordSet* rs = district ? form.data()->Q_ilce : form.data()->Q_il;
    if (editing) {
        // Deleting the last letter turns "Ova" into "Ov" and enters edit state. A paste that
        // reloaded the record would bring the letter back and be noticed.
        press(editor, QStringLiteral("End Backspace"));   // unsaved typing that must survive
        QCOMPARE(rs->state(), RecordSet::State::Edit);
    }
    // Taken after the deletion: "Ov" when editing, "Ova" when browsing. Whatever is pasted has to
    // follow it.
    const QString before = editor->toPlainText();
    press(editor, QStringLiteral("Ctrl+End"));
    fillClipboard(clipboard);
    press(editor, keys);
    QCOMPARE(editor->toPlainText(), before + pasted);
    // A paste with content enters edit state by itself. One without content leaves a browsed
    // record in browse state, so the user is not left with an edit that changed nothing.
    QCOMPARE(rs->state(), editing || !pasted.isEmpty() ? RecordSet::State::Edit : RecordSet::State::Browse);
    // The editor is read-only exactly while its record set is browsing.
    QCOMPARE(editor->isReadOnly(), rs->state() == RecordSet::State::Browse);
    if (!pasted.isEmpty()) {
        // The text before the paste is before.size() characters long, so that number is also the
        // position of the first pasted character.
        const QTextCharFormat first = formatAt(editor, before.size());
        QCOMPARE(first.fontWeight() >= QFont::Bold, bool(style & 1));
        QCOMPARE(first.fontItalic(), bool(style & 2));
        QCOMPARE(editor->textCursor().position(), editor->toPlainText().size());   // the caret after it
        // Stored as the description's own RTF, and read back the same.
        QTest::mouseClick(saveButton(form, district), Qt::LeftButton);
        // The record is read again from the file, so the checks after this see the stored
        // description and not what the editor still held.
        rs->refresh();
        QCOMPARE(editor->toPlainText(), before + pasted);
        QCOMPARE(formatAt(editor, before.size()).fontItalic(), bool(style & 2));
        // A picture is in the file, in the RTF, and reads back as it was copied.
        const QString stored = SqliteShell::run(
            f.path(),
            QStringLiteral("SELECT aciklama FROM %1").arg(district ? QStringLiteral("ilce") : QStringLiteral("il")));
        // The comparison works both ways: a picture must be stored as PNG inside the RTF, and the
        // other kinds must leave no picture there.
        QCOMPARE(stored.contains(QLatin1String("{\\pict\\pngblip")), clipboard == QLatin1String("image"));
        if (clipboard == QLatin1String("image")) {
            const QTextImageFormat picture = formatAt(editor, before.size()).toImageFormat();
            QVERIFY(picture.isValid());
            // The document keeps a picture as a named resource, and the text only refers to that
            // name. Decoding its bytes shows whether the picture itself came back.
            const QImage shown = QImage::fromData(
                editor->document()->resource(QTextDocument::ImageResource, QUrl(picture.name())).toByteArray());
            QCOMPARE(shown.size(), QSize(8, 6));
            QCOMPARE(shown.pixelColor(3, 3), QColor(200, 30, 40));
        }
    }
    QVERIFY(boxes.isEmpty());
}

void EditorTest::dropsAndContextMenu()
{
    Fixture f(QStringLiteral("plaka,il_adi,aciklama\n1,Adana,Ova\n"));
    TForm1 form;
    form.show();
    DBRichEdit* editor = form.Yazi1;
    editor->setFocus();
    // The space enters edit state. Qt's standard context menu offers paste only for text that can
    // be edited, so the action would not exist while browsing.
    press(editor, QStringLiteral("Ctrl+End Space"));
    // The context menu offers no paste of an empty clipboard, and its paste does nothing then.
    fillClipboard(QStringLiteral("empty"));
    // The caller owns the menu that Qt builds, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(editor->createStandardContextMenu());
    // Qt gives the action this object name, so it is found whatever language its caption is in.
    QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
    QVERIFY(paste);
    QVERIFY(!paste->isEnabled());
    editor->paste();
    QCOMPARE(editor->toPlainText(), QStringLiteral("Ova "));
    fillClipboard(QStringLiteral("text"));
    // Whether paste is enabled is settled when the menu is built, so the new clipboard needs a new
    // menu. The old menu's actions are destroyed with it, which is why `paste` is looked up again.
    menu.reset(editor->createStandardContextMenu());
    paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
    QVERIFY(paste->isEnabled());
    paste->trigger();
    QCOMPARE(editor->toPlainText(), QStringLiteral("Ova düz"));
    // Drops: a drop without content is refused, one with text or a picture lands where it is
    // dropped.
    const QPoint at = editor->cursorRect(editor->textCursor()).center();
    for (const QString& kind : {QStringLiteral("empty"), QStringLiteral("text"), QStringLiteral("image")}) {
        // The drag events only point to the data, which therefore has to live until both have been
        // handled.
        QMimeData data;
        if (kind == QLatin1String("image"))
            data.setImageData(redPicture());
        if (kind == QLatin1String("text"))
            data.setText(QStringLiteral("!"));
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // A scroll area gets its drag and drop events on the viewport, and the position is in the
        // viewport's coordinates.
        QApplication::sendEvent(editor->viewport(), &enter);
        QCOMPARE(enter.isAccepted(), kind != QLatin1String("empty"));
        // The drop is sent even after a refused drag, to show that a drop without content inserts
        // nothing.
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor->viewport(), &drop);
    }
    // All the drops go to the same point, behind "Ova düz". The "!" came first and the picture was
    // then inserted before it, so the picture stands between the two.
    QCOMPARE(editor->toPlainText(), QStringLiteral("Ova düz") + QChar::ObjectReplacementCharacter + QLatin1Char('!'));
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Edit);
}

void EditorTest::pastedPicturesComeWithTheClipboard_data()
{
    // In the HTML, FILE stands for the folder of a real picture file, harita.png, and DATA for
    // a PNG of its own as a data: URL; RTF is a paragraph with that PNG as its \pict.
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("rtf");
    QTest::addColumn<bool>("withPicture");   // the clipboard carries a picture too
    QTest::addColumn<QString>("pasted");     // @ for each picture
    // The first three pictures name the file by URL, by relative name and by full path, and all
    // are left out. The blanks on either side of them remain, hence the two spaces before "ve".
    // Only the picture carried in the HTML as data is pasted.
    QTest::newRow("files named by HTML")
        << "<html><head><link rel=\"stylesheet\" href=\"file://FILE/harita.png\"></head>"
           "<body style=\"background-image: url(file://FILE/harita.png)\">"
           "<p>Harita: <img src=\"file://FILE/harita.png\"><img src=\"harita.png\">"
           "<img src=\"FILE/harita.png\"> ve <img src=\"DATA\"></p></body></html>"
        << false << false << "Harita:  ve @";
    // The picture's own bytes on the clipboard are used in place of the address, so nothing has to
    // be fetched.
    QTest::newRow("a web page's picture with its own bytes")
        << "<img src=\"https://velora.invalid/harita.png\">" << false << true << "@";
    QTest::newRow("a web page's picture without them")
        << "<p>Harita <img src=\"https://velora.invalid/harita.png\"></p>" << false << false << "Harita ";
    // The RTF is built in the test from the PNG, so the HTML column stays empty.
    QTest::newRow("RTF with its picture") << "" << true << false << "Harita @";
}

// Pictures are pasted only with the bytes the clipboard itself carries: a picture that HTML
// names by a local file is left out, and that file is never opened, neither while pasting nor
// while the description is shown, saved or copied.
void EditorTest::pastedPicturesComeWithTheClipboard()
{
    QFETCH(QString, html);
    QFETCH(bool, rtf);
    QFETCH(bool, withPicture);
    QFETCH(QString, pasted);
    // Declared before the guards, so it is destroyed after them: the current directory is changed
    // back before this folder is removed.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("harita.png"));
    QVERIFY(redPicture().save(file));
    // Relative names would be looked up from here.
    const QString was = QDir::currentPath();
    // With the folder as the current directory the bare name "harita.png" would really find the
    // file, so leaving it out is not a matter of a wrong path.
    QDir::setCurrent(folder.path());
    const auto back = qScopeGuard([&] { QDir::setCurrent(was); });
    // Non-blocking, because the test hopes for no event: a read at the end would otherwise wait
    // for one for ever.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    const auto closeWatch = qScopeGuard([&] { ::close(watch); });
    // The watch starts after the picture was saved, so writing the file is not counted. From here
    // on each opening or reading of it is queued until the end of the test.
    QVERIFY(inotify_add_watch(watch, QFile::encodeName(file).constData(), IN_OPEN | IN_ACCESS) >= 0);

    // This picture differs from the file's in size and colour, 5 by 4 in green against 8 by 6 in
    // red, so the final check can tell which of them is shown.
    QImage own(5, 4, QImage::Format_RGB32);
    own.fill(QColor(20, 160, 60));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    own.save(&buffer, "PNG");
    auto* data = new QMimeData;
    // The HTML's placeholders are filled in two steps, the folder first, so the long base64 text
    // put in by the second step is not searched for "FILE".
    if (rtf)
        data->setData(QStringLiteral("text/rtf"),
                      "{\\rtf1\\ansi Harita {\\pict\\pngblip\\picw5\\pich4 " + png.toHex() + "}}");
    else
        data->setHtml(QString(html)
                          .replace(QLatin1String("FILE"), folder.path())
                          .replace(QLatin1String("DATA"),
                                   QLatin1String("data:image/png;base64,") + QLatin1String(png.toBase64())));
    if (withPicture)
        data->setImageData(own);
    QApplication::clipboard()->setMimeData(data);

    // The description starts empty, so the editor holds nothing but what was pasted.
    Fixture f(QStringLiteral("plaka,il_adi,aciklama\n1,Adana,\n"));
    TForm1 form;
    form.show();
    DBRichEdit* editor = form.Yazi1;
    editor->setFocus();
    press(editor, QStringLiteral("Ctrl+V"));
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Edit);
    QCOMPARE(editor->toPlainText(), QString(pasted).replace(QLatin1Char('@'), QChar::ObjectReplacementCharacter));
    // Shown, saved, copied, read back and shown again.
    editor->grab();
    QTest::mouseClick(form.provinceDescription()->saveButton, Qt::LeftButton);
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Browse);
    const QString stored = SqliteShell::run(f.path(), QStringLiteral("SELECT aciklama FROM il"));
    // Each @ in the expected text stands for one picture, so the same column gives the number of
    // pictures to find in the file and in the copy.
    const int pictures = int(pasted.count(QLatin1Char('@')));
    QCOMPARE(int(stored.count(QLatin1String("{\\pict"))), pictures);
    press(editor, QStringLiteral("Ctrl+A Ctrl+C"));
    const QString copied = QString::fromLatin1(QApplication::clipboard()->mimeData()->data(QStringLiteral("text/rtf")));
    QCOMPARE(int(copied.count(QLatin1String("{\\pict"))), pictures);
    // Reads the description back from the file, so that the second grab() shows the stored
    // pictures and not those of the paste.
    form.data()->Q_il->refresh();
    editor->grab();
    if (pictures > 0) {
        const QTextImageFormat picture =
            formatAt(editor, int(editor->toPlainText().indexOf(QChar::ObjectReplacementCharacter))).toImageFormat();
        const QImage shown = QImage::fromData(
            editor->document()->resource(QTextDocument::ImageResource, QUrl(picture.name())).toByteArray());
        QCOMPARE(shown.size(), QSize(5, 4));
        QCOMPARE(shown.pixelColor(2, 2), QColor(20, 160, 60));
    }
    char events[4096];
    // The read fails with EAGAIN only when no event is waiting. That separates an untouched file
    // from a read that failed for another reason.
    QCOMPARE(::read(watch, events, sizeof events), ssize_t(-1));   // nothing opened or read the file
    QCOMPARE(errno, EAGAIN);
    QVERIFY(boxes.isEmpty());
}

// Copied from one description and pasted into the other, text keeps its styles and its list
// numbers.
void EditorTest::copyKeepsTheFormatting()
{
    // A bold word, in which \'fd is the Turkish dotless i of code page 1254, and a paragraph
    // numbered from 10. A start other than 1 shows whether the number itself is carried over or
    // the list is merely counted anew.
    const QString rtf = QStringLiteral("\"{\\rtf1\\ansi\\ansicpg1254{\\b Kal\\'fdn}\\par{\\pntext "
                                       "10.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart10{\\pntxta .}}"
                                       "\\fi-360\\li720 Onuncu\\par}\"");
    Fixture f(QStringLiteral("plaka,il_adi,aciklama\n1,Adana,") + rtf + QStringLiteral("\n"),
              QStringLiteral("sira,plaka,ilce_adi,aciklama\n1,1,Ceyhan,Ova\n"));
    TForm1 form;
    form.show();
    // Emptied first, so the RTF found afterwards can only come from the editor's own copy.
    QApplication::clipboard()->clear();
    form.Yazi1->setFocus();
    press(form.Yazi1, QStringLiteral("Ctrl+A Ctrl+C"));
    QVERIFY(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("text/rtf")));
    QTest::mouseClick(form.sButton2, Qt::LeftButton);
    form.Yazi2->setFocus();
    // Selecting everything first makes the paste replace "Ova" and not join it.
    press(form.Yazi2, QStringLiteral("Ctrl+A Ctrl+V"));
    // The number is not part of the text. It belongs to the paragraph, from which the marker "10."
    // is worked out below.
    QCOMPARE(form.Yazi2->toPlainText(), QStringLiteral("Kalın\nOnuncu"));
    QCOMPARE(formatAt(form.Yazi2, 0).fontWeight(), int(QFont::Bold));
    const QTextBlock item = form.Yazi2->document()->lastBlock();
    const std::optional<ListMarkers::Marker> marker = ListMarkers::of(item, Qt::black);
    QVERIFY(marker);
    QCOMPARE(marker->text, QStringLiteral("10."));
}

// What Word or Outlook puts on the clipboard: capitals, a double and a wavy underline, a
// shaded paragraph and a table row with a shaded cell.
const char OfficeRtf[] =
    "{\\rtf1\\ansi\\ansicpg1254{\\colortbl;\\red255\\green230\\blue150;\\red180\\green220\\blue255;}"
    "Giri\\'fe\\par\\pard\\cbpat1 {\\caps ankara} \\uldb \\'e7ift\\ulnone  \\ulwave dalga\\ulnone\\par"
    "\\trowd\\clcbpat2\\cellx2000\\cellx4000\\pard\\intbl h\\'fccre\\cell bo\\'fe\\cell\\row\\pard son}";

void EditorTest::keepsFormattingItDoesNotMake_data()
{
    QTest::addColumn<bool>("pasted");
    QTest::newRow("stored") << false;
    QTest::newRow("pasted") << true;
}

void EditorTest::keepsFormattingItDoesNotMake()
{
    QFETCH(bool, pasted);
    const QString rtf = QString::fromLatin1(OfficeRtf);
    // The stored case puts the RTF into the file; the pasted case starts from an empty description
    // and brings the same RTF by the clipboard. From there both must give the same result.
    Fixture f(QStringLiteral("plaka,il_adi,aciklama\n1,Adana,\"") + (pasted ? QString() : rtf)
              + QStringLiteral("\"\n2,Adıyaman,\n"));
    TForm1 form;
    form.show();
    DescriptionEditor* p = form.provinceDescription();
    DBRichEdit* editor = p->editor;
    editor->setFocus();
    if (pasted) {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/rtf"), rtf.toLatin1());
        QApplication::clipboard()->setMimeData(data);
        press(editor, QStringLiteral("Ctrl+V"));
    } else {
        press(editor, QStringLiteral("Ctrl+End"));
        // The full stop makes the stored description a changed one, so saving writes it anew and
        // does not leave the original RTF in place.
        typeText(editor, QStringLiteral("."));
    }
    idle(form);
    // A table row is shown as its cells, each followed by a tab, on a line of their own. "ankara"
    // stays in small letters, because the capitals are a format and not part of the text.
    const QString text = QStringLiteral("Giriş\nankara çift dalga\nhücre\tboş\t\nson") + (pasted ? "" : ".");
    QCOMPARE(editor->toPlainText(), text);
    const int cift = int(text.indexOf(QStringLiteral("çift")));
    const int dalga = int(text.indexOf(QStringLiteral("dalga")));
    // A wavy line is an underline to the buttons; bold leaves the double and the wavy line as
    // they are.
    select(editor, dalga, dalga + 5);
    QVERIFY(p->underlineButton->isChecked());
    // This selection runs from the doubly underlined word to the end of the wavy one, so the bold
    // that follows is laid over both lines at once.
    select(editor, cift, dalga + 5);
    QVERIFY(p->underlineButton->isChecked());
    QTest::mouseClick(p->boldButton, Qt::LeftButton);
    QTest::mouseClick(p->saveButton, Qt::LeftButton);
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Browse);

    const QString stored = f.stored(QStringLiteral("SELECT aciklama FROM il WHERE plaka = 1")).toString();
    // The source RTF does not contain this control word, so finding it shows that the text was
    // written by the editor and not passed through untouched.
    QVERIFY2(stored.contains(QLatin1String("\\viewkind4")), qPrintable(stored));   // written by the editor
    for (const char* word : {"\\caps ", "\\caps0", "\\b\\uldb", "\\ulwave dalga", "\\cbpat", "\\chcbpat"})
        QVERIFY2(stored.contains(QLatin1String(word)), qPrintable(QLatin1String(word) + QLatin1Char(' ') + stored));

    form.data()->Q_il->next();
    QVERIFY(editor->toPlainText().isEmpty());
    form.data()->Q_il->prior();
    QCOMPARE(editor->toPlainText(), text);
    const int ankara = int(text.indexOf(QStringLiteral("ankara")));
    QCOMPARE(formatAt(editor, ankara).fontCapitalization(), QFont::AllUppercase);
    QCOMPARE(formatAt(editor, cift).underlineStyle(), QTextCharFormat::SingleUnderline);
    QCOMPARE(formatAt(editor, cift).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(editor, dalga).underlineStyle(), QTextCharFormat::WaveUnderline);
    QCOMPARE(formatAt(editor, dalga).fontWeight(), int(QFont::Bold));
    // The first colour of the RTF's table, (255, 230, 150), shades the whole paragraph.
    QCOMPARE(editor->document()->findBlock(ankara).blockFormat().background().color(), QColor(255, 230, 150));
    const int hucre = int(text.indexOf(QStringLiteral("hücre")));
    // The cells are shown as text parted by tabs, so a cell's shading, the second colour of the
    // table, becomes the background of its characters.
    QCOMPARE(formatAt(editor, hucre).background().color(), QColor(180, 220, 255));
    // The second cell was given no shading, and the property has to be absent: a white background
    // would already be an invented format.
    QVERIFY(!formatAt(editor, int(text.indexOf(QStringLiteral("boş")))).hasProperty(QTextFormat::BackgroundBrush));
    QVERIFY(boxes.isEmpty());
}

void EditorTest::toolBarKeepsTheFocus_data()
{
    QTest::addColumn<bool>("district");
    QTest::addColumn<QString>("button");
    for (const char* b : {"edit", "bold", "italic", "underline", "bullets", "colour", "save"})
        QTest::addRow("province, %s", b) << false << b;
    for (const char* b : {"edit", "bold", "colour", "save"})
        QTest::addRow("district, %s", b) << true << b;
}

// A click on any tool bar button leaves the focus, caret and selection in the editor, so the
// next keys still go there, and Esc still drops what was typed since the record was read.
void EditorTest::toolBarKeepsTheFocus()
{
    QFETCH(bool, district);
    QFETCH(QString, button);
    Fixture f(QStringLiteral("plaka,il_adi,aciklama\n1,Adana,Ova\n"),
              QStringLiteral("sira,plaka,ilce_adi,aciklama\n1,1,Ceyhan,Ova\n"));
    TForm1 form;
    form.show();
    form.activateWindow();   // without a window manager nothing activates it
    QVERIFY(QTest::qWaitForWindowActive(&form));
    if (district)
        QTest::mouseClick(form.sButton2, Qt::LeftButton);
    DescriptionEditor* e = district ? form.districtDescription() : form.provinceDescription();
    RecordSet* rs = district ? form.data()->Q_ilce : form.data()->Q_il;
    // "bullets" maps to a null pointer for the district; the data rows never ask for it there.
    QMap<QString, QToolButton*> buttons{{"edit", e->editButton},       {"bold", e->boldButton},
                                        {"italic", e->italicButton},   {"underline", e->underlineButton},
                                        {"bullets", e->bulletsButton}, {"colour", e->colourButton},
                                        {"save", e->saveButton}};
    e->editor->setFocus();
    // The edit button can be tried only while browsing, so nothing is typed before it. The others
    // need edit state, which the typing brings about.
    if (button != QLatin1String("edit"))
        press(e->editor, QStringLiteral("Ctrl+End Space D"));   // "Ova d"
    // A disabled button would take no click, so the passes have to enable it first.
    idle(form);
    // In the edit case the caret is still at the start of the text, so the key selects nothing and
    // an empty selection is expected below.
    press(e->editor, QStringLiteral("Shift+Left"));   // "d" selected
    colourAnswer = QColor(0, 0, 200);
    QTest::mouseClick(buttons[button], Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), e->editor);
    QCOMPARE(e->editor->textCursor().selectedText(), button == QLatin1String("edit") ? QString() : QStringLiteral("d"));
    // Right drops the selection and leaves the caret at its end, so "Ova d" becomes "Ova da". In
    // the edit case the caret goes from 0 to 1 and the letter lands inside the word: "Oava".
    press(e->editor, QStringLiteral("Right A"));
    QCOMPARE(e->editor->toPlainText(),
             button == QLatin1String("edit") ? QStringLiteral("Oava") : QStringLiteral("Ova da"));
    // This holds after the save button too: the save went back to browse state, and the letter
    // typed since has entered edit state again.
    QCOMPARE(rs->state(), RecordSet::State::Edit);
    // The field still holds what was saved last: Esc drops everything typed since.
    QTest::keyClick(e->editor, Qt::Key_Escape);
    QCOMPARE(e->editor->toPlainText(), button == QLatin1String("save") ? QStringLiteral("Ova d") : QStringLiteral("Ova"));
    QVERIFY(boxes.isEmpty());
}

void EditorTest::browsingMovesTheCaret_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");     // after the keys
    QTest::addColumn<QString>("copied");   // what Ctrl+C left on the clipboard, if pressed
    QTest::newRow("select all, then the end") << "Ctrl+A Ctrl+End X"
                                              << "Bir iki\nüç dörtx"
                                              << "";
    QTest::newRow("end of line") << "End X"
                                 << "Bir ikix\nüç dört"
                                 << "";
    QTest::newRow("down, home") << "Down End Home X"
                                << "Bir iki\nxüç dört"
                                << "";
    // Three steps to the right put the caret behind "Bir", where Delete takes the blank.
    QTest::newRow("arrows") << "Right Right Right Delete"
                            << "Biriki\nüç dört"
                            << "";
    // Ctrl+Right goes to the start of "iki", the two shifted steps select "ik", and the typed
    // letter replaces them, leaving "xi".
    QTest::newRow("shift arrows replace") << "Ctrl+Right Shift+Right Shift+Right X"
                                          << "Bir xi\nüç dört"
                                          << "";
    QTest::newRow("page down, backspace") << "PgDown Backspace"
                                          << "Bir ikiüç dört"
                                          << "";   // the caret goes to the last line
    QTest::newRow("ctrl+end, ctrl+home") << "Ctrl+End Ctrl+Home X"
                                         << "xBir iki\nüç dört"
                                         << "";
    // Only this row leaves the text alone, so it is also the one that must stay in browse state.
    QTest::newRow("copy with the keyboard") << "Ctrl+End Shift+Left Shift+Left Shift+Left Shift+Left Ctrl+C"
                                            << "Bir iki\nüç dört"
                                            << "dört";
}

// While browsing the caret moves and selects as in any read-only editor, and the first key that
// changes text acts where the user sees the caret.
void EditorTest::browsingMovesTheCaret()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, copied);
    Fixture f(QStringLiteral("plaka,il_adi,aciklama\n1,Adana,\"Bir iki\nüç dört\"\n"));
    TForm1 form;
    form.show();
    DBRichEdit* editor = form.Yazi1;
    QApplication::clipboard()->clear();
    editor->setFocus();
    // A read-only QTextEdit lets the cursor keys move and select only with this flag set.
    QVERIFY(editor->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    press(editor, keys);
    QCOMPARE(editor->toPlainText(), text);
    // A filled `copied` marks the row that only selects and copies, and copying must not enter
    // edit state.
    QCOMPARE(form.data()->Q_il->state(), copied.isEmpty() ? RecordSet::State::Edit : RecordSet::State::Browse);
    if (!copied.isEmpty())
        QCOMPARE(QApplication::clipboard()->text(), copied);
    // The changed description is what the next move stores.
    form.data()->Q_il->post();
    // A changed description is posted as RTF. After mere copying the post has nothing to write, so
    // the field still holds its plain text.
    QCOMPARE(Rtf::looksLikeRtf(form.data()->Q_ilaciklama->asString()), copied.isEmpty());
}

// Another window (a dialog, a menu, another program) takes the focus for a while: the typing
// stays the editor's own, so Esc still drops it, and a move still stores it.
void EditorTest::anotherWindowKeepsTheTyping()
{
    Fixture f(QStringLiteral("plaka,il_adi,aciklama\n1,Adana,Ova\n6,Ankara,\n"));
    TForm1 form;
    form.show();
    form.activateWindow();   // without a window manager nothing activates it
    QVERIFY(QTest::qWaitForWindowActive(&form));
    DBRichEdit* editor = form.Yazi1;
    editor->setFocus();
    press(editor, QStringLiteral("Ctrl+End Space D"));
    // The first round ends with Esc and types the same text again; the second keeps its typing,
    // which the move after the loop has to store.
    for (bool escape : {true, false}) {
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.close();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), editor);
        // Losing the focus to the other window did not write the typing into the field. If it had,
        // Esc would reload the typed text and could no longer drop it.
        QCOMPARE(form.data()->Q_ilaciklama->asString(), QStringLiteral("Ova"));
        if (escape) {
            QTest::keyClick(editor, Qt::Key_Escape);
            QCOMPARE(editor->toPlainText(), QStringLiteral("Ova"));
            press(editor, QStringLiteral("Ctrl+End Space D"));
        }
    }
    QTest::mouseClick(form.provinceView()->ToolButton11, Qt::LeftButton);
    form.data()->Q_il->prior();
    QCOMPARE(editor->toPlainText(), QStringLiteral("Ova d"));
}

// The editor of the view not shown follows every move: shown, it holds the current record's
// description, and what was typed into it before the view changed reaches its own record.
void EditorTest::otherViewFollowsTheMoves()
{
    // Each province has one district, and all four descriptions differ, so a text shown for the
    // wrong record is noticed at once.
    Fixture f(QStringLiteral("plaka,il_adi,aciklama\n1,Adana,Ova\n6,Ankara,Bozkır\n"),
              QStringLiteral("sira,plaka,ilce_adi,aciklama\n1,1,Ceyhan,Pamuk\n2,6,Çankaya,Başkent\n"));
    TForm1 form;
    form.show();
    QCOMPARE(form.Yazi1->toPlainText(), QStringLiteral("Ova"));
    QTest::mouseClick(form.provinceView()->ToolButton11, Qt::LeftButton);
    QCOMPARE(form.Yazi1->toPlainText(), QStringLiteral("Bozkır"));
    QTest::mouseClick(form.sButton2, Qt::LeftButton);
    // The district editor was hidden when the province changed, and still it holds the description
    // of Ankara's district as soon as it is shown.
    QCOMPARE(form.Yazi2->toPlainText(), QStringLiteral("Başkent"));
    form.Yazi2->setFocus();
    press(form.Yazi2, QStringLiteral("Ctrl+End"));
    typeText(form.Yazi2, QStringLiteral(" şehri"));
    QCOMPARE(form.data()->Q_ilce->state(), RecordSet::State::Edit);
    // Back to the provinces, and on to Adana: the district's typing is posted on the way.
    QTest::mouseClick(form.sButton1, Qt::LeftButton);
    QTest::mouseClick(form.provinceView()->ToolButton10, Qt::LeftButton);
    QCOMPARE(form.Yazi1->toPlainText(), QStringLiteral("Ova"));
    // Moving the province changes which district is current, so the district's open edit had to be
    // posted before the move.
    QCOMPARE(form.data()->Q_ilce->state(), RecordSet::State::Browse);
    QTest::mouseClick(form.sButton2, Qt::LeftButton);
    QCOMPARE(form.Yazi2->toPlainText(), QStringLiteral("Pamuk"));
    // Loading a record does not count as a change; otherwise the next move would rewrite a
    // description nobody touched.
    QVERIFY(!form.Yazi2->document()->isModified());
    QTest::mouseClick(form.sButton1, Qt::LeftButton);
    QTest::mouseClick(form.provinceView()->ToolButton11, Qt::LeftButton);
    QTest::mouseClick(form.sButton2, Qt::LeftButton);
    // The added word reached the district it was typed for, and the check on "Pamuk" before showed
    // that the other one did not get it.
    QCOMPARE(form.Yazi2->toPlainText(), QStringLiteral("Başkent şehri"));
    QVERIFY(boxes.isEmpty());
}

void EditorTest::districtTypingStoresTheProvinceFirst_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("stored") << false;
    QTest::newRow("refused by the file") << true;
}

// Typing into a district's description while the province's description is being changed:
// the province is stored first; if the file refuses it, that shows once and the district's
// description takes no typing.
void EditorTest::districtTypingStoresTheProvinceFirst()
{
    QFETCH(bool, refused);
    Fixture f(QStringLiteral("plaka,il_adi,aciklama\n1,Adana,Ova\n"),
              QStringLiteral("sira,plaka,ilce_adi,aciklama\n1,1,Ceyhan,Pamuk\n"));
    // The condition is met only by a text with "tepe" in it, so the file refuses just the update
    // this test causes.
    if (refused)
        f.refuseUpdates(QStringLiteral("il"), QStringLiteral("NEW.aciklama LIKE '%tepe%'"), QStringLiteral("no hills"));
    TForm1 form;
    form.show();
    form.Yazi1->setFocus();
    press(form.Yazi1, QStringLiteral("Ctrl+End"));
    typeText(form.Yazi1, QStringLiteral(" ve tepe"));
    QTest::mouseClick(form.sButton2, Qt::LeftButton);
    form.Yazi2->setFocus();
    press(form.Yazi2, QStringLiteral("Ctrl+End"));
    typeText(form.Yazi2, QStringLiteral("x"));
    DataModule* d = form.data();
    if (refused) {
        QCOMPARE(boxes.size(), 1);
        // The file's own message is shown, with a full stop added.
        QCOMPARE(boxes[0].text, QStringLiteral("no hills."));
        // The refused province stays in edit state with its text, so what was typed is not lost
        // and can still be changed or dropped.
        QCOMPARE(d->Q_il->state(), RecordSet::State::Edit);
        QCOMPARE(d->Q_ilce->state(), RecordSet::State::Browse);
        QCOMPARE(form.Yazi2->toPlainText(), QStringLiteral("Pamuk"));
        QCOMPARE(form.Yazi1->toPlainText(), QStringLiteral("Ova ve tepe"));
    } else {
        QVERIFY(boxes.isEmpty());
        QCOMPARE(d->Q_il->state(), RecordSet::State::Browse);
        // The field now holds RTF, so the typed text is looked for inside it and not compared with
        // the whole.
        QVERIFY(f.stored(QStringLiteral("SELECT aciklama FROM il WHERE plaka = 1"))
                    .toString()
                    .contains(QLatin1String("Ova ve tepe")));
        QCOMPARE(d->Q_ilce->state(), RecordSet::State::Edit);
        QCOMPARE(form.Yazi2->toPlainText(), QStringLiteral("Pamukx"));
    }
    // True in both cases, for different reasons: the typing was either refused or not yet posted.
    QCOMPARE(f.stored(QStringLiteral("SELECT aciklama FROM ilce WHERE sira = 1")).toString(), QStringLiteral("Pamuk"));
}

void EditorTest::failedWriteKeepsTheStoredDescription_data()
{
    QTest::addColumn<bool>("byMove");   // the post of a move to the next province, not the save button
    QTest::newRow("save button") << false;
    QTest::newRow("next province") << true;
}

// Memory runs out while the description is written as RTF: the error box says so, the post
// does not happen (the province stays in edit state, where it is, with the picture), and the
// file and the field keep the description they held.
void EditorTest::failedWriteKeepsTheStoredDescription()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer's allocator ends the program when memory runs out");
#endif
    QFETCH(bool, byMove);
    Fixture f = ovaDescriptions();
    TForm1 form;
    form.show();
    DescriptionEditor* p = form.provinceDescription();
    DBRichEdit* editor = p->editor;
    auto* picture = new QMimeData;
    picture->setImageData(photograph());
    QApplication::clipboard()->setMimeData(picture);
    editor->setFocus();
    // The picture goes behind "Ova". Pasting happens with the full memory, so that only the later
    // writing can run short.
    press(editor, QStringLiteral("Ctrl+End Ctrl+V"));
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Edit);
    QCoreApplication::processEvents();   // painted before memory runs out
    {
        // The headroom is 16 MiB. The picture has 2800 times 2800 pixels of three bytes, about
        // 23.5 MB as PNG, and twice that as hex digits in the RTF, so the writing cannot fit while
        // the small needs of the click still do.
        const MemoryCeiling ceiling(16 << 20);
        // Without the ceiling the post would succeed and the test would fail for a misleading
        // reason. The block ends right after the click, so the checks below have their memory
        // back.
        QVERIFY(ceiling.isSet());
        QTest::mouseClick(byMove ? form.provinceView()->ToolButton11 : p->saveButton, Qt::LeftButton);
    }
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].caption, QStringLiteral("Velora"));
    QCOMPARE(boxes[0].text, QStringLiteral("The description could not be written: there is not enough memory. The "
                                           "stored description is kept."));
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Edit);
    // The move was given up with the post; otherwise the province would be left while its
    // description was still unsaved.
    QCOMPARE(form.data()->Q_il->recNo(), 1);
    QCOMPARE(editor->toPlainText(), QStringLiteral("Ova") + QChar::ObjectReplacementCharacter);
    // The field was not changed either, so Esc or a cancel can still return to the old
    // description.
    QCOMPARE(form.data()->Q_ilaciklama->asString(), QStringLiteral("Ova"));
    QCOMPARE(f.stored(QStringLiteral("SELECT aciklama FROM il WHERE plaka = 1")).toString(), QStringLiteral("Ova"));
}

QTEST_MAIN(EditorTest)
#include "tst_editor.moc"
