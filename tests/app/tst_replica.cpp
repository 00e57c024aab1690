// A window on a hot standby of the office's server: a copy of the primary made by
// pg_basebackup, streaming the primary's changes, both throwaway servers of this test.
#include "BoxRecorder.h"
#include "DBRichEdit.h"
#include "DataModule.h"
#include "DescriptionEditor.h"
#include "Field.h"
#include "Fixture.h"
#include "GridInput.h"
#include "IdlePass.h"
#include "RecordSet.h"
#include "TForm1.h"
#include "TSrDBGrid.h"
#include "Typing.h"

#include <QToolButton>
#include <QtTest>

namespace {

// The fixture's database, by its name on the server (the same on the primary and its standbys).
QString databaseOf(const Fixture& f)
{
    return f.database().section(QLatin1Char('/'), -1);
}

}   // namespace

class ReplicaTest : public QObject, protected BoxRecorder {
    Q_OBJECT
private slots:
    void init() { recordBoxes(); }
    void cleanup() { stopRecordingBoxes(); }

    void aWindowOnAStandbyOpensReadOnly_data();
    void aWindowOnAStandbyOpensReadOnly();
    void aWindowOnAStandbyShowsThePrimarysChanges();
};

void ReplicaTest::aWindowOnAStandbyOpensReadOnly_data()
{
    QTest::addColumn<bool>("buttonFirst");   // the edit button tried before typing
    QTest::newRow("typing first") << false;
    QTest::newRow("edit button first") << true;
}

// The window shows the rows; the first attempt to change one says, in one box, that the
// server is a read-only replica, and later attempts are silent.
void ReplicaTest::aWindowOnAStandbyOpensReadOnly()
{
    QFETCH(bool, buttonFirst);
    if (!testsOnServer())
        QSKIP("a server's standby");
    Fixture f(QStringLiteral("plaka,il_adi,aciklama\n1,Adana,Metin\n6,Ankara,\n"));
    const std::unique_ptr<PgServer> standby = PgServer::standbyOf(PgServer::instance());
    QVERIFY2(standby->ok(), qPrintable(standby->error()));
    const QString address = standby->address(databaseOf(f));
    qputenv("VELORA_DATABASE", address.toUtf8());   // the fixture puts the primary's back

    TForm1 form;
    form.show();
    QTRY_COMPARE(form.data()->Q_ilil_adi->displayText(), QStringLiteral("Adana"));
    DescriptionEditor* p = form.provinceDescription();
    QTRY_COMPARE(p->editor->toPlainText(), QStringLiteral("Metin"));
    // Two passes: the edit button follows the record set's state one pass later.
    form.idlePass()->run();
    form.idlePass()->run();
    if (buttonFirst)
        QTest::mouseClick(p->editButton, Qt::LeftButton);
    else
        typeText(p->editor, QStringLiteral("x"));
    QCOMPARE(p->editor->toPlainText(), QStringLiteral("Metin"));
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Browse);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("The data on the server %1 is open read-only: the server is a read-only "
                                           "replica. Nothing can be changed.")
                                .arg(address));
    QTest::mouseClick(p->editButton, Qt::LeftButton);
    typeText(p->editor, QStringLiteral("y"));
    QCOMPARE(boxes.size(), 1);
}

// A change posted on the primary reaches the standby by streaming and the standby's window by
// its replay position: the province's name and a new province show without a step.
void ReplicaTest::aWindowOnAStandbyShowsThePrimarysChanges()
{
    if (!testsOnServer())
        QSKIP("a server's standby");
    Fixture f(QStringLiteral("plaka,il_adi,aciklama\n1,Adana,Metin\n6,Ankara,\n"));
    PgServer& primary = PgServer::instance();
    const std::unique_ptr<PgServer> standby = PgServer::standbyOf(primary);
    QVERIFY2(standby->ok(), qPrintable(standby->error()));
    const QString database = databaseOf(f);
    qputenv("VELORA_DATABASE", standby->address(database).toUtf8());

    TForm1 form;
    form.show();
    QTRY_COMPARE(form.data()->Q_ilil_adi->displayText(), QStringLiteral("Adana"));
    QVERIFY(primary.exec(database, QStringLiteral("UPDATE il SET il_adi = 'Seyhan' WHERE plaka = 1")));
    QVERIFY(primary.exec(database, QStringLiteral("INSERT INTO il (plaka, il_adi) VALUES (7, 'Antalya')")));
    // The event loop waits as the program's does, so that idle passes run.
    runUntil([&] { return form.data()->Q_il->recordCount() == 3; }, 15000);
    QCOMPARE(form.data()->Q_il->recordCount(), 3);
    QCOMPARE(form.data()->Q_ilil_adi->displayText(), QStringLiteral("Seyhan"));
    TSrDBGrid* list = form.SrDBGrid2;
    QStringList names;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        names << cellText(list, row, 1);
    QCOMPARE(names, QStringList({QStringLiteral("Seyhan"), QStringLiteral("Ankara"), QStringLiteral("Antalya")}));
    QVERIFY(boxes.isEmpty());
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    ReplicaTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_replica.moc"
