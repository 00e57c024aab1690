// The window on a server that stops answering: the server's processes are stopped
// (SIGSTOP), as a network cut without a reset looks to the program, and go on again (SIGCONT).
#include "BoxRecorder.h"
#include "Connection.h"
#include "GridCellEditor.h"
#include "MaintenanceView.h"
#include "DataModule.h"
#include "Field.h"
#include "Fixture.h"
#include "PostgresEngine.h"
#include "RecordSet.h"
#include "TForm1.h"
#include "TSrDBGrid.h"
#include "Typing.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

void clickCell(TSrDBGrid* grid, int row, int column)
{
    grid->scrollTo(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
}

QString cellText(const TSrDBGrid* grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

// Opens the cell for editing, replaces its text by typing and closes it with Return; the row
// stays in edit state.
void typeIntoCell(TSrDBGrid* grid, int row, int column, const QString& text)
{
    clickCell(grid, row, column);
    QTest::keyClick(grid, Qt::Key_F2);
    grid->cellEditor()->selectAll();
    typeText(grid->cellEditor(), text);
    QTest::keyClick(grid->cellEditor(), Qt::Key_Return);
}

// Runs the event loop as the program runs it, idle passes included, until `done` holds or
// `ms` have passed.
void runUntil(const std::function<bool()>& done, int ms)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
}

// The test's server answers again at the end of a test, also one that failed.
struct ServerPaused {
    ServerPaused() { ok = PgServer::instance().pause(); }
    ~ServerPaused() { PgServer::instance().resume(); }
    bool ok = false;
};

} // namespace

class SilentServerTest : public QObject, protected BoxRecorder {
    Q_OBJECT
private slots:
    void init() { recordBoxes(); }
    void cleanup() { stopRecordingBoxes(); }

    void aStepOnASilentServerEndsWithAMessageAndKeepsTheTypedValue();
};

// The user renames a province in the maintenance grid and clicks another province, which
// posts the row, while the server does not answer. The step ends after the reply's limit with one box saying the server does
// not answer; the row stays in edit state with the typed name, on the same province. The
// next click, the server still silent, is told the same at once. When the server answers
// again, the window connects by itself, and the next click posts the typed name.
void SilentServerTest::aStepOnASilentServerEndsWithAMessageAndKeepsTheTypedValue()
{
    if (!testsOnServer())
        QSKIP("a server's silence");
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.sButton3, Qt::LeftButton);
    TSrDBGrid* grid = form.maintenanceView()->SrDBGrid3;
    RecordSet* provinces = form.data()->Q_il;
    typeIntoCell(grid, 0, 1, QStringLiteral("Çukurova"));
    QCOMPARE(provinces->state(), RecordSet::State::Edit);
    const int connections = form.data()->ADOConnection1->generation();
    const QString silence = QStringLiteral("The database server %1 does not answer (no reply in 5 s). The next step "
                                           "connects again once it answers.")
                                .arg(f.database());
    {
        ServerPaused paused;
        QVERIFY(paused.ok);
        QElapsedTimer waited;
        waited.start();
        clickCell(grid, 2, 1);   // Bursa
        qInfo("the first step on the silent server ended after %lld ms", waited.elapsed());
        QVERIFY(waited.elapsed() < 15000);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, silence);
        QCOMPARE(provinces->state(), RecordSet::State::Edit);
        QCOMPARE(provinces->recNo(), 1);
        QCOMPARE(form.data()->Q_ilil_adi->displayText(), QStringLiteral("Çukurova"));
        QCOMPARE(cellText(grid, 0, 1), QStringLiteral("Çukurova"));

        waited.restart();
        clickCell(grid, 2, 1);
        qInfo("the next step on the silent server ended after %lld ms", waited.elapsed());
        QVERIFY(waited.elapsed() < PostgresEngine::replyLimitMs);   // it did not wait again
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[1].text, silence);
        QCOMPARE(cellText(grid, 0, 1), QStringLiteral("Çukurova"));
    }
    runUntil([&] { return form.data()->ADOConnection1->generation() > connections; }, 15000);
    QVERIFY(form.data()->ADOConnection1->generation() > connections);
    QCOMPARE(cellText(grid, 0, 1), QStringLiteral("Çukurova"));
    clickCell(grid, 2, 1);
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(form.data()->Q_ilil_adi->displayText(), QStringLiteral("Bursa"));
    QCOMPARE(provinces->state(), RecordSet::State::Browse);
    QCOMPARE(f.stored(QStringLiteral("SELECT il_adi FROM il WHERE plaka = 1")).toString(), QStringLiteral("Çukurova"));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    SilentServerTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_silentserver.moc"
