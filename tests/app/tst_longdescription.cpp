// Long descriptions: read in the background while the window goes on, and never mixed up
// with another record's, lost under typing or written back half read.
#include "BoxRecorder.h"
#include "DBRichEdit.h"
#include "DataModule.h"
#include "DescriptionEditor.h"
#include "DescriptionLoader.h"
#include "Field.h"
#include "Fixture.h"
#include "IdlePass.h"
#include "RecordSet.h"
#include "RtfCodec.h"
#include "TForm1.h"

#include <QClipboard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Long enough that reading it takes many rounds of the event loop, short enough for a quick
// test: paragraphs with bold runs, ending in `last`.
QString longRtf(const QString& last, int paragraphs = 12000)
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1254\\deff0{\\fonttbl{\\f0\\fnil\\fcharset162 MS Sans Serif;}}"
                                 "\\pard\\f0\\fs16 ");
    for (int i = 0; i < paragraphs; ++i)
        rtf += QStringLiteral(
                   "Paragraf %1: \\b Seyhan\\b0  ovas\\'fd ve \\'c7ukurova'n\\'fdn bereketli topraklar\\'fd.\\par\n")
                   .arg(i);
    rtf += last + QStringLiteral("}");
    return rtf;
}

QString plainTextOf(const QString& description)
{
    QTextDocument doc;
    Rtf::read(description, &doc, QFont());
    return doc.toPlainText();
}

// Writes descriptions into the data file on a connection of its own, before the window opens.
void setDescriptions(const Fixture& f, const QList<QPair<int, QString>>& byPlate)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(f.path());
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const auto& [plate, text] : byPlate) {
            q.prepare(QStringLiteral("UPDATE il SET aciklama = ? WHERE plaka = ?"));
            q.addBindValue(text);
            q.addBindValue(plate);
            QVERIFY(q.exec());
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

QString storedDescription(const Fixture& f, int plate)
{
    QString text;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(f.path());
        db.open();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT aciklama FROM il WHERE plaka = ?"));
        q.addBindValue(plate);
        if (q.exec() && q.next())
            text = q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return text;
}

// Until the editor's worker has ended, and what it delivered was shown or dropped.
void waitForReads(DBRichEdit* editor)
{
    const DescriptionLoader* loader = editor->findChild<DescriptionLoader*>();
    QTRY_VERIFY_WITH_TIMEOUT(!loader->isReading() && !editor->isLoading(), 120000);
}

// One paragraph of about `bytes` bytes of RTF: sentences with bold runs, no paragraph mark
// until the end.
QString oneParagraphRtf(int bytes, const QString& last)
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1254\\deff0{\\fonttbl{\\f0\\fnil\\fcharset162 MS Sans Serif;}}"
                                 "\\pard\\sa120\\f0\\fs16 ");
    rtf.reserve(bytes + 64);
    for (int i = 0; rtf.size() < bytes; ++i)
        rtf += QStringLiteral("C\\'fcmle %1: \\b Seyhan\\b0  ovas\\'fd ve \\'c7ukurova'n\\'fdn topraklar\\'fd. ").arg(i);
    return rtf + last + QStringLiteral("\\par}");
}

// The paragraphs of a stored description, each as its text.
QStringList paragraphsOf(const QString& description)
{
    return plainTextOf(description).split(QLatin1Char('\n'));
}

Fixture twoProvinces()
{
    return Fixture(QStringLiteral("plaka,il_adi,aciklama\n1,Adana,\n6,Ankara,Bozkır\n"));
}

}   // namespace

class LongDescriptionTest : public QObject, protected BoxRecorder {
    Q_OBJECT
private slots:
    void init() { recordBoxes(); }
    void cleanup() { stopRecordingBoxes(); }

    void loadsWhileTheWindowGoesOn();
    void movingOnMidLoad_data();
    void movingOnMidLoad();
    void typingWhileLoading_data();
    void typingWhileLoading();
    void postWhileLoading();
    void closingMidLoad();
    void oneLongParagraphLoadsInSteps();
    void editingOneLongParagraph();
};

void LongDescriptionTest::loadsWhileTheWindowGoesOn()
{
    Fixture f = twoProvinces();
    const QString adana = longRtf(QStringLiteral("SON"));
    setDescriptions(f, {{1, adana}});
    QStringList order;
    TForm1 form;
    DBRichEdit* editor = form.Yazi1;
    connect(editor, &DBRichEdit::loaded, this, [&] { order << QStringLiteral("loaded"); });
    QTimer::singleShot(0, this, [&] { order << QStringLiteral("timer"); });
    form.show();
    // Nothing of it yet, and nothing to type into.
    QVERIFY(editor->isLoading());
    QVERIFY(editor->toPlainText().isEmpty());
    QVERIFY(editor->isReadOnly());
    waitForReads(editor);
    QCOMPARE(order, QStringList({QStringLiteral("timer"), QStringLiteral("loaded")}));
    QCOMPARE(editor->toPlainText(), plainTextOf(adana));
    QVERIFY(editor->toPlainText().endsWith(QStringLiteral("SON")));
    QVERIFY(!editor->document()->isModified());
    // Away and back: the short one at once, the long one again in whole.
    form.data()->Q_il->next();
    QCOMPARE(editor->toPlainText(), QStringLiteral("Bozkır"));
    form.data()->Q_il->prior();
    QVERIFY(editor->toPlainText().isEmpty());
    waitForReads(editor);
    QCOMPARE(editor->toPlainText(), plainTextOf(adana));
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Browse);
    QCOMPARE(storedDescription(f, 1), adana);
}

void LongDescriptionTest::movingOnMidLoad_data()
{
    QTest::addColumn<bool>("otherLong");
    QTest::newRow("to a short description") << false;
    QTest::newRow("to another long one") << true;
}

void LongDescriptionTest::movingOnMidLoad()
{
    QFETCH(bool, otherLong);
    Fixture f = twoProvinces();
    const QString adana = longRtf(QStringLiteral("ADANA"));
    const QString ankara = otherLong ? longRtf(QStringLiteral("ANKARA"), 3000) : QStringLiteral("Bozkır");
    setDescriptions(f, {{1, adana}, {6, ankara}});
    TForm1 form;
    form.show();
    DBRichEdit* editor = form.Yazi1;
    int shown = 0;
    connect(editor, &DBRichEdit::loaded, this, [&] { ++shown; });
    QVERIFY(editor->isLoading());
    form.data()->Q_il->next();
    QCOMPARE(editor->isLoading(), otherLong);
    waitForReads(editor);
    // Adana's text, read to the end meanwhile, never showed.
    QCOMPARE(editor->toPlainText(), plainTextOf(ankara));
    QCOMPARE(shown, otherLong ? 1 : 0);
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Browse);
    form.data()->Q_il->first();   // ends nothing: no province was changed
    QCOMPARE(storedDescription(f, 1), adana);
    QCOMPARE(storedDescription(f, 6), ankara);
}

void LongDescriptionTest::typingWhileLoading_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("typed");
    QTest::newRow("letter") << int(Qt::Key_X) << int(Qt::NoModifier) << "x";
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << "\n";
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << "yapıştır";
}

// A key that changes text waits for the description, then acts on it whole.
void LongDescriptionTest::typingWhileLoading()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, typed);
    Fixture f = twoProvinces();
    const QString adana = longRtf(QStringLiteral("SON"));
    setDescriptions(f, {{1, adana}});
    QApplication::clipboard()->setText(QStringLiteral("yapıştır"));
    TForm1 form;
    form.show();
    DBRichEdit* editor = form.Yazi1;
    QVERIFY(editor->isLoading());
    QTest::keyClick(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(!editor->isLoading());
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Edit);
    const QString expected = typed + plainTextOf(adana);
    QCOMPARE(editor->toPlainText(), expected);
    QTest::mouseClick(form.provinceDescription()->saveButton, Qt::LeftButton);
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Browse);
    QCOMPARE(plainTextOf(storedDescription(f, 1)), expected);
    waitForReads(editor);
    QCOMPARE(editor->toPlainText(), expected);
}

// Edit state while the description is read: the editor stays read-only, and a save stores
// the description as it was, never the empty stand-in.
void LongDescriptionTest::postWhileLoading()
{
    Fixture f = twoProvinces();
    const QString adana = longRtf(QStringLiteral("SON"));
    setDescriptions(f, {{1, adana}});
    TForm1 form;
    form.show();
    DescriptionEditor* p = form.provinceDescription();
    QVERIFY(p->editor->isLoading());
    QTest::mouseClick(p->editButton, Qt::LeftButton);
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Edit);
    QVERIFY(p->editor->isReadOnly());
    // The bullets button formats whatever the editor holds, here the stand-in.
    form.idlePass()->run();
    form.idlePass()->run();
    QTest::mouseClick(p->bulletsButton, Qt::LeftButton);
    QTest::mouseClick(p->saveButton, Qt::LeftButton);
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Browse);
    QCOMPARE(storedDescription(f, 1), adana);
    // Again, left by a move instead of the save button.
    QTest::mouseClick(p->editButton, Qt::LeftButton);
    form.data()->Q_il->next();
    QCOMPARE(storedDescription(f, 1), adana);
    form.data()->Q_il->prior();
    waitForReads(p->editor);
    QCOMPARE(p->editor->toPlainText(), plainTextOf(adana));
    QVERIFY(p->editor->isReadOnly());
}

void LongDescriptionTest::closingMidLoad()
{
    Fixture f = twoProvinces();
    setDescriptions(f, {{1, longRtf(QStringLiteral("A"))}, {6, longRtf(QStringLiteral("B"))}});
    {
        TForm1 form;
        form.show();
        form.data()->Q_il->next();   // one read running, one waiting
        QVERIFY(form.Yazi1->isLoading());
    }
    // Nothing of the window is left to deliver to.
    QCoreApplication::processEvents();
    QVERIFY(storedDescription(f, 6).endsWith(QStringLiteral("B}")));
}

// A description of 10 MB in one paragraph: the window goes on serving events while it is read
// and while it is laid out, and browsing it (the caret, a selection, a copy) writes nothing.
void LongDescriptionTest::oneLongParagraphLoadsInSteps()
{
    Fixture f = twoProvinces();
    const QString adana = oneParagraphRtf(10 * 1024 * 1024, QStringLiteral("SON"));
    setDescriptions(f, {{1, adana}});
    TForm1 form;
    DBRichEdit* editor = form.Yazi1;
    QStringList order;
    bool laidOutWhenServed = true;
    connect(editor, &DBRichEdit::loaded, this, [&] {
        order << QStringLiteral("loaded");
        // The first event served once it is in: the document is not laid out to its end yet.
        QTimer::singleShot(0, this, [&] {
            order << QStringLiteral("served");
            const QTextLayout* last = editor->document()->lastBlock().layout();
            laidOutWhenServed = last && last->lineCount() > 0;
        });
    });
    QTimer::singleShot(0, this, [&] { order << QStringLiteral("timer"); });
    form.show();
    QVERIFY(editor->isLoading());
    waitForReads(editor);
    QTRY_COMPARE(order, QStringList({QStringLiteral("timer"), QStringLiteral("loaded"), QStringLiteral("served")}));
    QVERIFY(!laidOutWhenServed);
    QTRY_VERIFY_WITH_TIMEOUT(editor->document()->lastBlock().layout()->lineCount() > 0, 120000);
    QVERIFY(editor->toPlainText().endsWith(QStringLiteral("SON")));
    // Browsing: the caret to the end, a selection and a copy.
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(editor, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(QApplication::clipboard()->text().endsWith(QStringLiteral("SON")));
    form.data()->Q_il->next();
    QCOMPARE(editor->toPlainText(), QStringLiteral("Bozkır"));
    form.data()->Q_il->prior();
    waitForReads(editor);
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Browse);
    QCOMPARE(storedDescription(f, 1), adana);
}

// A long paragraph edited where its pieces meet, saved: the stored description holds it as
// one paragraph (two where Enter was typed), with every change in place.
void LongDescriptionTest::editingOneLongParagraph()
{
    Fixture f = twoProvinces();
    const QString adana = oneParagraphRtf(40 * 1024, QStringLiteral("SON"));
    setDescriptions(f, {{1, adana}});
    TForm1 form;
    form.show();
    DBRichEdit* editor = form.Yazi1;
    waitForReads(editor);
    QString expected = paragraphsOf(adana).value(0);
    QTextDocument* doc = editor->document();
    QVERIFY(doc->blockCount() >= 4);   // shown in pieces
    // Where the second and third pieces start in the document; the text has no break there, so
    // a position in the n-th piece is n - 1 characters further on than in the text.
    auto pieceStart = [&](int piece) { return doc->findBlockByNumber(piece).position(); };
    auto putCaret = [&](int position) {
        QTextCursor c = editor->textCursor();
        c.setPosition(position);
        editor->setTextCursor(c);
    };
    editor->setFocus();
    // Backspace at the start of the second piece takes the character before it.
    const int second = pieceStart(1);
    putCaret(second);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Edit);
    expected.remove(second - 2, 1);
    // Delete at the end of the second piece takes the character after it.
    const int third = pieceStart(2);
    putCaret(third - 1);
    QTest::keyClick(editor, Qt::Key_Delete);
    expected.remove(third - 2, 1);
    // The arrows cross a join in one step: typed after one Right from the end of a piece, the
    // letter follows the piece's first character.
    putCaret(third - 1);
    QTest::keyClick(editor, Qt::Key_Right);
    QTest::keyClick(editor, Qt::Key_Z);
    expected.insert(third - 1, QLatin1Char('z'));
    // A selection across the join is copied as the text it covers, without a break.
    QTextCursor across = editor->textCursor();
    across.setPosition(third - 6);
    across.setPosition(third + 6, QTextCursor::KeepAnchor);
    editor->setTextCursor(across);
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), expected.mid(third - 7, 11));
    // Enter in the middle of the third piece: a paragraph ends there.
    const int middle = third + 100;
    putCaret(middle);
    QTest::keyClick(editor, Qt::Key_Return);
    const QString tail = expected.mid(middle - 2);
    expected.truncate(middle - 2);
    QTest::mouseClick(form.provinceDescription()->saveButton, Qt::LeftButton);
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Browse);
    const QString stored = storedDescription(f, 1);
    QCOMPARE(paragraphsOf(stored), QStringList({expected, tail}));
    QVERIFY(stored.contains(QStringLiteral("\\sa120")));
    // Read back, in pieces again, it holds the same paragraphs.
    form.data()->Q_il->next();
    form.data()->Q_il->prior();
    QVERIFY(editor->document()->blockCount() > 2);
    QCOMPARE(paragraphsOf(Rtf::write(editor->document())), QStringList({expected, tail}));
    QCOMPARE(storedDescription(f, 1), stored);
    QVERIFY(boxes.isEmpty());
}

QTEST_MAIN(LongDescriptionTest)
#include "tst_longdescription.moc"
