// The description editors: data-bound behaviour, formatting, saving and reading back.
#include "Connection.h"
#include "DBRichEdit.h"
#include "DataModule.h"
#include "DescriptionEditor.h"
#include "Dialogs.h"
#include "Field.h"
#include "BoxRecorder.h"
#include "Fixture.h"
#include "IdlePass.h"
#include "ProvinceView.h"
#include "ReadOnlyFile.h"
#include "RecordSet.h"
#include "RtfCodec.h"
#include "TForm1.h"
#include "Typing.h"

#include <QClipboard>
#include <QPushButton>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>


namespace {

void select(DBRichEdit* editor, int from, int to)
{
    QTextCursor c = editor->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
}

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

} // namespace

class EditorTest : public QObject, protected BoxRecorder {
    Q_OBJECT
private slots:
    void init()
    {
        recordBoxes();
        colourAsked.clear();
        Dialogs::setColourResponder([this](const QColor& initial) -> std::optional<QColor> {
            colourAsked << initial;
            return colourAnswer;
        });
    }
    void cleanup()
    {
        stopRecordingBoxes();
        Dialogs::setColourResponder(nullptr);
    }

    void toolBars();
    void browsingIsReadOnly();
    void typingEntersEditState_data();
    void typingEntersEditState();
    void escapeReloads();
    void saveAndReadBack();
    void plainTextField();
    void styleButtons();
    void colourButton();
    void bulletsButton();
    void descriptionStoredBeforeAMove();
    void readOnlyFile();

private:
    QList<QColor> colourAsked;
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
    const int origin = p->editButton->x();
    const QList<QPair<QToolButton*, int>> lefts = {{p->boldButton, 31}, {p->italicButton, 54}, {p->underlineButton, 77},
                                                   {p->bulletsButton, 108}, {p->colourButton, 139}, {p->saveButton, 170},
                                                   {d->colourButton, 108}, {d->saveButton, 139}};
    for (const auto& [button, left] : lefts) {
        QCOMPARE(button->x() - origin, left);
        QCOMPARE(button->size(), QSize(23, 22));
    }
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
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Edit);
    QVERIFY(!p->editor->isReadOnly());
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
    QVERIFY(!p->boldButton->isEnabled());
}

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
    QApplication::clipboard()->setText(QStringLiteral("yapıştır"));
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
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Edit);
}

void EditorTest::saveAndReadBack()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    DescriptionEditor* p = form.provinceDescription();
    DBRichEdit* editor = p->editor;
    QTest::mouseClick(p->editButton, Qt::LeftButton);
    idle(form);
    typeText(editor, QStringLiteral("Kalın eğik çizgili renkli ve üstü çizili"));
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_Return);
    typeText(editor, QStringLiteral("Madde"));
    select(editor, 0, 5);
    QTest::mouseClick(p->boldButton, Qt::LeftButton);
    select(editor, 6, 10);
    QTest::mouseClick(p->italicButton, Qt::LeftButton);
    select(editor, 11, 19);
    QTest::mouseClick(p->underlineButton, Qt::LeftButton);
    select(editor, 20, 27);
    colourAnswer = QColor(200, 30, 40);
    QTest::mouseClick(p->colourButton, Qt::LeftButton);
    select(editor, 31, 42);
    QTextCharFormat strike;
    strike.setFontStrikeOut(true);   // formatting the editor did not create is kept too
    editor->textCursor().mergeCharFormat(strike);
    editor->moveCursor(QTextCursor::End);
    QTest::mouseClick(p->bulletsButton, Qt::LeftButton);
    QTest::mouseClick(p->saveButton, Qt::LeftButton);
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Browse);
    QVERIFY(Rtf::looksLikeRtf(form.data()->Q_ilaciklama->asString()));
    // Another province and back: the same text and formats.
    form.data()->Q_il->next();
    QVERIFY(editor->toPlainText().isEmpty());
    form.data()->Q_il->prior();
    QCOMPARE(editor->toPlainText(), QStringLiteral("Kalın eğik çizgili renkli ve üstü çizili\nMadde"));
    QCOMPARE(formatAt(editor, 0).fontWeight(), int(QFont::Bold));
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

void EditorTest::plainTextField()
{
    Fixture f(QStringLiteral("plaka,il_adi,aciklama\n1,Adana,Düz metin açıklama\n2,Adıyaman,\n"));
    TForm1 form;
    form.show();
    DBRichEdit* editor = form.Yazi1;
    QCOMPARE(editor->toPlainText(), QStringLiteral("Düz metin açıklama"));
    QCOMPARE(formatAt(editor, 0).font().pixelSize(), 11);
    editor->moveCursor(QTextCursor::End);
    typeText(editor, QStringLiteral("."));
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
    QCOMPARE(formatAt(editor, 2).fontWeight(), int(QFont::Normal));
    editor->moveCursor(QTextCursor::Start);   // the caret's style sets it back
    QVERIFY(!p->boldButton->isChecked());
    // Bold and underlined but not italic.
    select(editor, 0, 3);
    QTest::mouseClick(p->boldButton, Qt::LeftButton);
    QTest::mouseClick(p->underlineButton, Qt::LeftButton);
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
    for (int i = 1; i < 5; ++i) {
        QCOMPARE(formatAt(editor, i).fontWeight(), int(QFont::Bold));
        QVERIFY(formatAt(editor, i).fontItalic());
    }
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
    QCOMPARE(colourAsked.value(0), QColor(Qt::black));
    QVERIFY(!p->editor->document()->isModified());
    // A colour chosen in the district editor is where the province's dialog opens next.
    form.data()->Q_il->post();
    QTest::mouseClick(form.sButton2, Qt::LeftButton);   // the district's buttons follow it while shown
    form.data()->Q_ilce->edit();
    idle(form);
    select(d->editor, 0, 4);
    colourAnswer = QColor(10, 120, 30);
    QTest::mouseClick(d->colourButton, Qt::LeftButton);
    QCOMPARE(formatAt(d->editor, 1).foreground().color(), QColor(10, 120, 30));
    form.data()->Q_ilce->post();
    QTest::mouseClick(form.sButton1, Qt::LeftButton);
    form.data()->Q_il->edit();
    idle(form);
    select(p->editor, 0, 2);
    colourAnswer.reset();
    QTest::mouseClick(p->colourButton, Qt::LeftButton);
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
    QCOMPARE(form.data()->Q_il->recNo(), 2);
    form.data()->Q_il->prior();
    QCOMPARE(editor->toPlainText(), QStringLiteral("Yazıldı"));
}

void EditorTest::readOnlyFile()
{
    Fixture f(QStringLiteral("plaka,il_adi,aciklama\n1,Adana,Metin\n"));
    const ReadOnlyFile readOnly({f.path()});
    if (!readOnly.ok())
        QSKIP("files cannot be made read-only here");
    TForm1 form;
    form.show();
    DescriptionEditor* p = form.provinceDescription();
    idle(form);
    typeText(p->editor, QStringLiteral("x"));
    QCOMPARE(p->editor->toPlainText(), QStringLiteral("Metin"));
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Browse);
    QVERIFY(!p->editButton->isEnabled());
    QVERIFY(p->boldButton->isEnabled());   // follows the disabled edit button
    QVERIFY(boxes.isEmpty());
}

QTEST_MAIN(EditorTest)
#include "tst_editor.moc"
