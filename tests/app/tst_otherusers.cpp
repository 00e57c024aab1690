// Two copies of the program on one database (a data file, or a server as two users at two
// desks share it), as two users at one office: what one posts or deletes shows in the other's
// window at its next idle moment, where the user had it, and never under a row the user is
// editing. The other copy is a real program process (this test program started again with
// --peer, on the same database setting), driven through its own window.
#include "BoxRecorder.h"
#include "ChangeWatcher.h"
#include "Connection.h"
#include "DBControls.h"
#include "DBNavigator.h"
#include "DBRichEdit.h"
#include "DataModule.h"
#include "DescriptionEditor.h"
#include "Dialogs.h"
#include "Field.h"
#include "Fixture.h"
#include "GridCellEditor.h"
#include "GridInput.h"
#include "IdlePass.h"
#include "MaintenanceView.h"
#include "ProvinceView.h"
#include "RecordSet.h"
#include "TForm1.h"
#include "TSrDBGrid.h"
#include "Typing.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

QString columnTexts(const TSrDBGrid* grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts << cellText(grid, row, column);
    return texts.join(QLatin1Char(','));
}

bool showActive(TForm1& form)
{
    form.show();
    form.activateWindow();
    return QTest::qWaitForWindowActive(&form);
}

int rowOf(const TSrDBGrid* grid, int column, const QString& text)
{
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (cellText(grid, row, column) == text)
            return row;
    return -1;
}

// ---------------------------------------------------------------------------------------
// The other user: a window of its own in a process of its own, taking one command a line
// and answering "done" (or what went wrong) when its window has done it.

class PeerUser : public QObject {
public:
    PeerUser()
    {
        Dialogs::setResponder([](const Dialogs::Box&) { return 0; });   // "OK" to every question
        if (!showActive(m_form))
            qWarning("the other window did not become active");
        QTest::mouseClick(m_form.sButton3, Qt::LeftButton);
        QTest::mouseClick(m_form.maintenanceView()->CB2, Qt::LeftButton);
        m_form.idlePass()->run();
        m_input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(m_input, &QSocketNotifier::activated, this, &PeerUser::readInput);
        answer(QStringLiteral("ready"));
    }

private:
    void readInput()
    {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        m_pending += QByteArray(buffer, int(n));
        int end;
        while ((end = int(m_pending.indexOf('\n'))) >= 0) {
            const QString line = QString::fromUtf8(m_pending.left(end));
            m_pending.remove(0, end + 1);
            answer(perform(line.split(QLatin1Char('|'))));
        }
    }

    static void answer(const QString& text)
    {
        std::fputs(text.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

    // The row of the province grid with this plate number made current.
    bool toProvince(const QString& plate)
    {
        TSrDBGrid* grid = m_form.maintenanceView()->SrDBGrid3;
        const int row = rowOf(grid, 0, plate);
        if (row < 0)
            return false;
        clickCell(grid, row, 0);
        return true;
    }

    void click(DBNavigator* bar, DBNavigator::Button button)
    {
        m_form.idlePass()->run();
        QTest::mouseClick(bar->button(button), Qt::LeftButton);
    }

    QString perform(const QStringList& command)
    {
        MaintenanceView* k = m_form.maintenanceView();
        const QString& verb = command.value(0);
        // Another user's changes reach this window too before it acts.
        m_form.data()->watcher->check();
        m_form.idlePass()->run();
        if (verb == QLatin1String("rename") && toProvince(command.value(1))) {
            typeIntoCell(k->SrDBGrid3, k->SrDBGrid3->currentIndex().row(), 1, command.value(2));
            click(k->DBNavigator1, DBNavigator::Post);
        } else if (verb == QLatin1String("insert") && toProvince(command.value(1))) {
            click(k->DBNavigator1, DBNavigator::Insert);
            const int row = m_form.data()->Q_il->currentIndex();
            typeIntoCell(k->SrDBGrid3, row, 0, command.value(2));
            typeIntoCell(k->SrDBGrid3, row, 1, command.value(3));
            click(k->DBNavigator1, DBNavigator::Post);
        } else if (verb == QLatin1String("delete") && toProvince(command.value(1))) {
            click(k->DBNavigator1, DBNavigator::Delete);
        } else if (verb == QLatin1String("add-district") && toProvince(command.value(1))) {
            click(k->DBNavigator2, DBNavigator::Insert);
            typeIntoCell(k->SrDBGrid4, m_form.data()->Q_ilce->currentIndex(), 0, command.value(2));
            click(k->DBNavigator2, DBNavigator::Post);
        } else if (verb == QLatin1String("delete-district") && toProvince(command.value(1))) {
            const int row = rowOf(k->SrDBGrid4, 0, command.value(2));
            if (row < 0)
                return QStringLiteral("no district ") + command.value(2);
            clickCell(k->SrDBGrid4, row, 0);
            click(k->DBNavigator2, DBNavigator::Delete);
        } else {
            return QStringLiteral("cannot do: ") + command.join(QLatin1Char(' '));
        }
        for (RecordSet* rs : {m_form.data()->Q_il, m_form.data()->Q_ilce})
            if (rs->isEditing())
                return QStringLiteral("still editing ") + rs->objectName();
        return QStringLiteral("done");
    }

    TForm1 m_form;
    QSocketNotifier* m_input = nullptr;
    QByteArray m_pending;
};

int runPeer(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDir::setCurrent(QString::fromLocal8Bit(argv[2]));
    PeerUser peer;
    return app.exec();
}

// The test's handle on the other user.
class Peer {
public:
    explicit Peer(const QString& dir)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peer"), dir});
        m_ready = reply() == QLatin1String("ready");
    }
    ~Peer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    bool ready() const { return m_ready; }

    // Does it, and returns once the other window has: "done", or what went wrong.
    QString does(const QStringList& command)
    {
        m_process.write(command.join(QLatin1Char('|')).toUtf8() + '\n');
        return reply();
    }

private:
    QString reply()
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(30000))
                return QStringLiteral("no answer");
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

    QProcess m_process;
    bool m_ready = false;
};

// Forty provinces; the fortieth, "İl 30", has three districts, the first with sub-districts.
Fixture officeFixture()
{
    QString il = QStringLiteral("plaka,il_adi\n");
    for (int i = 1; i <= 40; ++i)
        il += QStringLiteral("%1,İl %2\n").arg(i * 2).arg(i, 2, 10, QLatin1Char('0'));
    return Fixture(il, QStringLiteral("sira,plaka,ilce_adi\n1,60,Merkez\n2,60,Kuzey\n3,60,Güney\n4,62,Doğu\n"),
                   QStringLiteral("sira,bucak_adi\n2,Köy\n"));
}

// The warnings and errors the program writes while it lives.
class WrittenMessages {
public:
    WrittenMessages()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&WrittenMessages::take);
    }
    ~WrittenMessages()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    const QStringList& lines() const { return m_lines; }

private:
    static void take(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            s_current->m_lines << text;
        s_current->m_previous(type, context, text);
    }

    static inline WrittenMessages* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

// The province names as stored, by plate.
QString storedNames(const Fixture& f)
{
    return f.storedColumn(QStringLiteral("SELECT il_adi FROM il ORDER BY plaka")).join(QLatin1Char(','));
}

}   // namespace

class OtherUsersTest : public QObject, protected BoxRecorder {
    Q_OBJECT
private slots:
    void init() { recordBoxes(); }
    void cleanup() { stopRecordingBoxes(); }

    void othersChangesShowWhereTheUserIs_data();
    void othersChangesShowWhereTheUserIs();
    void theEditedRowIsNotChangedUnderTheUser();
    void nothingChangesWhileTheMouseIsHeld();
    void othersChangesShowAgainAfterAServerRestart();
    void anIdleWindowKeepsItsConnection();
};

void OtherUsersTest::othersChangesShowWhereTheUserIs_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("province");   // current afterwards
    QTest::addColumn<int>("provinceRow");    // and its row in the list
    QTest::addColumn<QString>("districts");
    QTest::addColumn<QString>("district");
    QTest::addColumn<bool>("descriptionKept");   // the province description not loaded again

    QTest::newRow("a province inserted above")
        << QStringList{"insert", "2", "1", "Aksaray"} << "İl 30" << 30 << "Merkez,Kuzey,Güney"
        << "Kuzey" << true;
    QTest::newRow("the current province renamed")
        << QStringList{"rename", "60", "Yeni Ad"} << "Yeni Ad" << 29 << "Merkez,Kuzey,Güney"
        << "Kuzey" << true;
    QTest::newRow("another province renamed")
        << QStringList{"rename", "62", "Komşu"} << "İl 30" << 29 << "Merkez,Kuzey,Güney"
        << "Kuzey" << true;
    QTest::newRow("the current province deleted: the next one") << QStringList{"delete", "60"} << "İl 31" << 29 << "Doğu"
                                                                << "Doğu" << false;
    QTest::newRow("a district added") << QStringList{"add-district", "60", "Batı"} << "İl 30" << 29
                                      << "Merkez,Kuzey,Güney,Batı"
                                      << "Kuzey" << true;
    QTest::newRow("the current district deleted: the next one")
        << QStringList{"delete-district", "60", "Kuzey"} << "İl 30" << 29 << "Merkez,Güney"
        << "Güney" << true;
    QTest::newRow("another district deleted")
        << QStringList{"delete-district", "60", "Güney"} << "İl 30" << 29 << "Merkez,Kuzey"
        << "Kuzey" << true;
}

// The user found a province by typing its name and picked one of its districts; the other
// user then changes provinces or districts. Within two seconds the window shows it, with the
// same province and district current (or the neighbour of a deleted one), the current row as
// far from the top of the list as before and the search text in its box.
void OtherUsersTest::othersChangesShowWhereTheUserIs()
{
    QFETCH(QStringList, command);
    QFETCH(QString, province);
    QFETCH(int, provinceRow);
    QFETCH(QString, districts);
    QFETCH(QString, district);
    QFETCH(bool, descriptionKept);
    Fixture f = officeFixture();
    TForm1 form;
    QVERIFY(showActive(form));
    Peer peer(f.dir());
    QVERIFY(peer.ready());

    typeText(form.Edit1, QStringLiteral("İl 3"));
    QCOMPARE(form.data()->Q_ilil_adi->displayText(), QStringLiteral("İl 30"));
    clickCell(form.SrDBGrid1, 1, 0);
    QCOMPARE(form.data()->Q_ilceilce_adi->displayText(), QStringLiteral("Kuzey"));
    QTest::mouseClick(form.sButton1, Qt::LeftButton);   // back to the province's details
    // The list scrolled by the search, and three rows further by the scroll bar's arrow, so
    // the current row stands in the middle.
    TSrDBGrid* list = form.SrDBGrid2;
    const int top = list->rowAt(0);
    QVERIFY(top > 0);
    QScrollBar* bar = list->verticalScrollBar();
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4));
    QCOMPARE(list->rowAt(0), top + 3);
    const int offset = list->currentIndex().row() - list->rowAt(0);
    const QTextDocument* description = form.Yazi1->document();

    QCOMPARE(peer.does(command), QStringLiteral("done"));
    const QString stored = storedNames(f);
    runUntil([&] { return columnTexts(list, 1) == stored && columnTexts(form.SrDBGrid1, 0) == districts; });
    QCOMPARE(columnTexts(list, 1), stored);
    QCOMPARE(columnTexts(form.SrDBGrid1, 0), districts);

    QCOMPARE(form.data()->Q_ilil_adi->displayText(), province);
    QCOMPARE(form.provinceView()->DBEdit1->text(), province);
    QCOMPARE(list->currentIndex().row(), provinceRow);
    QCOMPARE(cellText(list, provinceRow, 1), province);
    QCOMPARE(list->currentIndex().row() - list->rowAt(0), offset);
    QCOMPARE(form.Edit1->text(), QStringLiteral("İl 3"));
    QCOMPARE(form.data()->Q_ilceilce_adi->displayText(), district);
    QCOMPARE(cellText(form.SrDBGrid1, form.SrDBGrid1->currentIndex().row(), 0), district);
    QCOMPARE(form.Yazi1->document() == description, descriptionKept);
    QVERIFY(boxes.isEmpty());
}

// The user is renaming a province in the maintenance grid when the other user renames it
// too. The window does not read the row again under the user; the user's post is refused as
// a row changed elsewhere, keeping the typed name; the other user's name stays in the file.
// Cancelling shows the other user's name, and the user's next post goes through.
void OtherUsersTest::theEditedRowIsNotChangedUnderTheUser()
{
    Fixture f = officeFixture();
    TForm1 form;
    QVERIFY(showActive(form));
    Peer peer(f.dir());
    QVERIFY(peer.ready());
    QTest::mouseClick(form.sButton3, Qt::LeftButton);
    MaintenanceView* k = form.maintenanceView();
    TSrDBGrid* grid = k->SrDBGrid3;
    typeIntoCell(grid, 0, 1, QStringLiteral("Benim"));
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Edit);

    QCOMPARE(peer.does({"rename", "2", "Onun"}), QStringLiteral("done"));
    QCOMPARE(peer.does({"rename", "4", "Komşu"}), QStringLiteral("done"));
    const int passes = form.idlePass()->passes();
    runUntil([&] { return form.data()->Q_il->isStale() && form.idlePass()->passes() > passes + 1; });
    QVERIFY(form.data()->Q_il->isStale());
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Edit);
    QCOMPARE(cellText(grid, 0, 1), QStringLiteral("Benim"));
    QCOMPARE(cellText(grid, 1, 1), QStringLiteral("İl 02"));   // nothing read while editing

    QTRY_VERIFY(k->DBNavigator1->button(DBNavigator::Post)->isEnabled());
    QTest::mouseClick(k->DBNavigator1->button(DBNavigator::Post), Qt::LeftButton);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Row cannot be located for updating. Some values may have been changed "
                                           "since it was last read."));
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Edit);
    QCOMPARE(form.data()->Q_ilil_adi->displayText(), QStringLiteral("Benim"));
    QCOMPARE(f.stored(QStringLiteral("SELECT il_adi FROM il WHERE plaka = 2")).toString(), QStringLiteral("Onun"));

    QTest::mouseClick(k->DBNavigator1->button(DBNavigator::Cancel), Qt::LeftButton);
    runUntil([&] { return cellText(grid, 0, 1) == QLatin1String("Onun"); });
    QCOMPARE(cellText(grid, 0, 1), QStringLiteral("Onun"));
    QCOMPARE(cellText(grid, 1, 1), QStringLiteral("Komşu"));
    QCOMPARE(form.data()->Q_il->recNo(), 1);

    typeIntoCell(grid, 0, 1, QStringLiteral("Benim"));
    QTest::mouseClick(k->DBNavigator1->button(DBNavigator::Post), Qt::LeftButton);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(f.stored(QStringLiteral("SELECT il_adi FROM il WHERE plaka = 2")).toString(), QStringLiteral("Benim"));
}

// While a mouse button is held (a click or a drag under way) the window reads nothing again;
// the change shows once the button is released.
void OtherUsersTest::nothingChangesWhileTheMouseIsHeld()
{
    Fixture f = officeFixture();
    TForm1 form;
    QVERIFY(showActive(form));
    const QPoint empty(600, 14);
    QTest::mousePress(form.sToolBar2, Qt::LeftButton, {}, empty);
    f.changeElsewhere(QStringLiteral("UPDATE il SET il_adi = 'Aksaray' WHERE plaka = 2"));
    f.changeElsewhere(QStringLiteral("DELETE FROM ilce WHERE sira = 1"));
    const int passes = form.idlePass()->passes();
    runUntil([&] { return form.data()->isStale() && form.idlePass()->passes() > passes + 1; });
    QVERIFY(form.data()->isStale());
    QCOMPARE(cellText(form.SrDBGrid2, 0, 1), QStringLiteral("İl 01"));
    QTest::mouseRelease(form.sToolBar2, Qt::LeftButton, {}, empty);
    runUntil([&] { return cellText(form.SrDBGrid2, 0, 1) == QLatin1String("Aksaray"); });
    QCOMPARE(cellText(form.SrDBGrid2, 0, 1), QStringLiteral("Aksaray"));
    QCOMPARE(columnTexts(form.SrDBGrid1, 0), QString());   // İl 01 has no districts
    QVERIFY(!form.data()->isStale());
}

// The server is stopped and started again while the user browses a province's details. The
// window says nothing, and without the user doing anything it connects again and shows what
// the other user changed meanwhile, and then what the other user changes next, where the user
// had it.
void OtherUsersTest::othersChangesShowAgainAfterAServerRestart()
{
    if (!testsOnServer())
        QSKIP("a server's restart");
    Fixture f = officeFixture();
    TForm1 form;
    QVERIFY(showActive(form));
    Peer peer(f.dir());
    QVERIFY(peer.ready());
    typeText(form.Edit1, QStringLiteral("İl 3"));
    clickCell(form.SrDBGrid1, 1, 0);
    QCOMPARE(form.data()->Q_ilceilce_adi->displayText(), QStringLiteral("Kuzey"));
    TSrDBGrid* list = form.SrDBGrid2;
    const int row = list->currentIndex().row();
    const int offset = row - list->rowAt(0);
    const int connections = form.data()->ADOConnection1->generation();

    PgServer& server = PgServer::instance();
    QVERIFY(server.stop());
    runUntil([] { return false; }, 500);   // browsing while the server is away
    QVERIFY(server.start());
    // The other user's next step connects again.
    QCOMPARE(peer.does({"rename", "60", "Yeni Ad"}), QStringLiteral("done"));
    QCOMPARE(peer.does({"add-district", "60", "Batı"}), QStringLiteral("done"));
    runUntil([&] { return cellText(list, row, 1) == QLatin1String("Yeni Ad"); }, 10000);
    QCOMPARE(cellText(list, row, 1), QStringLiteral("Yeni Ad"));
    QVERIFY(form.data()->ADOConnection1->generation() > connections);
    QCOMPARE(columnTexts(form.SrDBGrid1, 0), QStringLiteral("Merkez,Kuzey,Güney,Batı"));
    QCOMPARE(form.data()->Q_ilceilce_adi->displayText(), QStringLiteral("Kuzey"));
    QCOMPARE(list->currentIndex().row() - list->rowAt(0), offset);

    // Connected again, the window hears of changes as before.
    QCOMPARE(peer.does({"rename", "62", "Komşu"}), QStringLiteral("done"));
    runUntil([&] { return cellText(list, row + 1, 1) == QLatin1String("Komşu"); });
    QCOMPARE(cellText(list, row + 1, 1), QStringLiteral("Komşu"));
    QCOMPARE(form.data()->Q_ilil_adi->displayText(), QStringLiteral("Yeni Ad"));
    QCOMPARE(form.Edit1->text(), QStringLiteral("İl 3"));
    QVERIFY(boxes.isEmpty());
}

// A window left alone on a server keeps the one session it opened: for twenty seconds the
// server sees no new session on the database and no failed statement, and the program writes
// no warning.
void OtherUsersTest::anIdleWindowKeepsItsConnection()
{
    if (!testsOnServer())
        QSKIP("a server's sessions");
    Fixture f = officeFixture();
    TForm1 form;
    QVERIFY(showActive(form));
    QTest::mouseClick(form.sButton3, Qt::LeftButton);   // the maintenance page, every grid shown
    runUntil([] { return false; }, 500);
    const int connections = form.data()->ADOConnection1->generation();
    const QString since = QString::number(
        f.stored(QStringLiteral("SELECT extract(epoch FROM clock_timestamp())")).toDouble(), 'f', 6);
    const QString sessions = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                            "AND pid <> pg_backend_pid() AND backend_start %1 to_timestamp(%2)");
    QCOMPARE(f.stored(sessions.arg(QStringLiteral("<"), since)).toInt(), 1);   // the window's
    PgServer& server = PgServer::instance();
    const int logged = int(server.log().size());
    {
        WrittenMessages written;
        runUntil([] { return false; }, 20000);
        QCOMPARE(written.lines(), QStringList());
    }
    QCOMPARE(f.stored(sessions.arg(QStringLiteral(">"), since)).toInt(), 0);
    QCOMPARE(f.stored(sessions.arg(QStringLiteral("<"), since)).toInt(), 1);
    QCOMPARE(form.data()->ADOConnection1->generation(), connections);
    QStringList failed;
    for (const QString& line : server.log().mid(logged).split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("ERROR:")) || line.contains(QLatin1String("FATAL:")))
            failed << line;
    QCOMPARE(failed, QStringList());
    QVERIFY(boxes.isEmpty());
}

int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--peer") == 0)
        return runPeer(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    OtherUsersTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_otherusers.moc"
