// The window on a server that stops answering: the server's processes are stopped
// (SIGSTOP), as a network cut without a reset looks to the program, and go on again (SIGCONT).
#include "BoxRecorder.h"
#include "Connection.h"
#include "DataModule.h"
#include "Field.h"
#include "Fixture.h"
#include "GridInput.h"
#include "MaintenanceView.h"
#include "PostgresEngine.h"
#include "RecordSet.h"
#include "ServerWaitNotice.h"
#include "TForm1.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

namespace {

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// The test's server answers again at the end of a test, also one that failed.
struct ServerPaused {
    ServerPaused() { ok = PgServer::instance().pause(); }
    ~ServerPaused() { PgServer::instance().resume(); }
    bool ok = false;
};

}   // namespace

class SilentServerTest : public QObject, protected BoxRecorder {
    Q_OBJECT
private slots:
    void init() { recordBoxes(); }
    void cleanup() { stopRecordingBoxes(); }

    void aStepOnASilentServerEndsWithAMessageAndKeepsTheTypedValue_data();
    void aStepOnASilentServerEndsWithAMessageAndKeepsTheTypedValue();
};

void SilentServerTest::aStepOnASilentServerEndsWithAMessageAndKeepsTheTypedValue_data()
{
    QTest::addColumn<int>("browseMs");   // between the server's silence and the click
    QTest::newRow("the server silent for a while") << 1000;
    // The connection was heard from a moment ago: the statement itself meets the silence.
    QTest::newRow("the server silent just now") << 0;
}

// The user renames a province in the maintenance grid and clicks another province, which
// posts the row, while the server does not answer. The step ends after the reply's limit with
// one box saying the server does not answer; while it waits for a server silent for a while,
// the window's timers run and it repaints. The row stays in edit state with the typed name, on the same province. The
// next click, the server still silent, is told the same at once. When the server answers
// again, the window connects by itself, and the next click posts the typed name.
void SilentServerTest::aStepOnASilentServerEndsWithAMessageAndKeepsTheTypedValue()
{
    QFETCH(int, browseMs);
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
        runUntil([] { return false; }, browseMs);   // browsing while the server is silent
        // A clock on the window's thread that asks for a repaint at each tick.
        int ticks = 0;
        int noticeTicks = 0;   // ticks that found the window saying it waits, with a busy pointer
        PaintCounter painted(grid->viewport());
        QTimer clock;
        connect(&clock, &QTimer::timeout, grid, [&] {
            ++ticks;
            const QCursor* pointer = QApplication::overrideCursor();
            noticeTicks += form.serverWaitNotice()->isVisible() && pointer && pointer->shape() == Qt::BusyCursor;
            grid->viewport()->update();
        });
        clock.start(100);
        QElapsedTimer waited;
        waited.start();
        clickCell(grid, 2, 1);   // Bursa
        clock.stop();
        qInfo("the first step on the silent server ended after %lld ms, with %d ticks and %d paints on the way",
              waited.elapsed(), ticks, painted.paints);
        QVERIFY(waited.elapsed() < 15000);
        if (browseMs > 0) {
            QVERIFY(ticks > 0);
            QVERIFY(painted.paints > 0);
            QVERIFY(noticeTicks > 0);
            QVERIFY(form.serverWaitNotice()->text().contains(f.database()));
        }
        QVERIFY(!form.serverWaitNotice()->isVisible());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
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
