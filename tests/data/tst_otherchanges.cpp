// Rows that another program changes while this one runs: noticed on the file (or announced
// by the server), brought into the record sets while they browse, each keeping its current
// row; left alone while edited.
#include "ChangeWatcher.h"
#include "Connection.h"
#include "DataModule.h"
#include "DataSource.h"
#include "Failure.h"
#include "Field.h"
#include "Fixture.h"
#include "RecordSet.h"
#include "SqliteShell.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Joins one column of the held rows in row order, so a single comparison checks order, count and
// text together: "Ceyhan,Kozan". It reads through valueAt() and so does not move the current row.
// An empty set gives the same empty string as one row with an empty value.
QString values(RecordSet* rs, const QString& column)
{
    QStringList names;
    // The field is looked up once; valueAt() then takes it for every row.
    const Field* f = rs->fieldByName(column);
    for (int row = 0; row < rs->rowCount(); ++row)
        names << rs->valueAt(row, f).toString();
    return names.join(QLatin1Char(','));
}

// Reads the current row as a control shows it, typed but unposted text included. An empty set has
// no current row, so it answers with a null string, which compares equal to the empty text in the
// data tables.
QString current(RecordSet* rs, const QString& column)
{
    return rs->isEmpty() ? QString() : rs->fieldByName(column)->displayText();
}

// Makes the row whose `column` reads `text` current.
void moveTo(RecordSet* rs, const QString& column, const QString& text)
{
    // Options 0 ask for neither a partial nor a case-insensitive match, so "Kozan" does not stop
    // at "Kozan Merkez".
    QVERIFY(rs->locate(column, text, 0));
}

// Counts what the three data sources tell their controls from the moment it is built. Build it
// after the opening and positioning steps, or their signals are counted as well.
struct Spies {
    explicit Spies(DataModule& d)
    {
        // The order is fixed: source by source, three signals each, nine spies in all. Indexes 0
        // to 2 belong to DS_il, 3 to 5 to DS_ilce, 6 to 8 to DS_bucak; namedTableOnly() relies on
        // index 0 being the rowsReplaced of DS_il. The inner braced list deduces one type, so the
        // signals must share a signature.
        for (DataSource* s : {d.DS_il, d.DS_ilce, d.DS_bucak})
            for (auto signal : {&DataSource::rowsReplaced, &DataSource::currentMoved, &DataSource::stateChanged})
                spies.emplace_back(new QSignalSpy(s, signal));
    }
    // Adds up the signals of all nine spies; 0 means that no source announced anything.
    int count() const
    {
        int n = 0;
        for (const auto& s : spies)
            n += int(s->count());
        return n;
    }
    // A QSignalSpy is a QObject and cannot be copied or moved, so the vector holds pointers and
    // owns the spies through them.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
};

// Whether the record sets learnt of another program's change: on a file at the watcher's next
// look, on a server once its announcements have arrived (those of one commit come together).
bool noticed(DataModule& d)
{
    // On a file the answer is about this one look: a second call without a new commit gives false
    // even while the sets are still stale. On a server the answer is the stale state itself, which
    // stays true until the sets have caught up.
    if (!testsOnServer())
        return d.watcher->check();
    // Waits by running the event loop, for at most two seconds, and returns as soon as one set is
    // stale. The processEvents() after it delivers announcements already queued behind the first,
    // so that a commit touching two tables is not judged by half of it.
    const bool stale = QTest::qWaitFor([&] { return d.isStale(); }, 2000);
    QCoreApplication::processEvents();
    return stale;
}

}   // namespace

// Each test opens a DataModule on a small fixture, commits something through a second program with
// changeElsewhere(), lets the watcher learn of it, calls catchUp() and compares the rows held and
// the current row. Noticing and catching up are separate steps: the first marks record sets stale,
// the second reads. The expected texts rest on the fixture's rows: Adana (plate 1) with Ceyhan and
// Kozan (sira 1 and 2), Ankara (6) with Çankaya (3), and Bursa (16) without districts.
class OtherChangesTest : public QObject {
    Q_OBJECT
private slots:
    void noticedOnTheTimer();
    void ownPostsAreNotNoticed();
    void aWriterHoldingTheFileIsWaitedForByNothing();
    void caughtUp_data();
    void caughtUp();
    void unchangedRowsTellNoControl();
    void editedRowIsLeftAlone();
    void editedDistrictHoldsBackItsProvince();
    void namedRows_data();
    void namedRows();
    void namedTableOnly();
};

// Another program's commit shows as stale record sets within two seconds, without anything
// but the running event loop.
void OtherChangesTest::noticedOnTheTimer()
{
    // The fixture is declared before the module and therefore destroyed after it, so the data
    // outlives the connection. The other tests keep the same order.
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    QCOMPARE(d.watcher->isPolling(), !f.onServer());   // a server announces changes itself
    QVERIFY(!d.isStale());
    f.changeElsewhere(QStringLiteral("UPDATE il SET il_adi = 'Seyhan' WHERE plaka = 1"));
    // The macro runs the event loop between its tries. Nothing here calls check(), so a stale
    // state can come only from the polling timer or from the server's announcement.
    QTRY_VERIFY_WITH_TIMEOUT(d.isStale(), 2000);
    // Noticing has only marked the sets. The new name is read here, and the mark goes with it.
    d.catchUp();
    QCOMPARE(current(d.Q_il, QStringLiteral("il_adi")), QStringLiteral("Seyhan"));
    QVERIFY(!d.isStale());
    d.close();
    // Closing must stop the timer, or it would go on looking at a file that is no longer open.
    QVERIFY(!d.watcher->isPolling());
}

void OtherChangesTest::ownPostsAreNotNoticed()
{
    // Covers both ways this program writes: an edited row that is posted and a row that is
    // removed.
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    d.Q_il->edit();
    d.Q_ilil_adi->setText(QStringLiteral("Seyhan"));
    d.Q_il->post();
    d.Q_ilce->remove();
    // A missing announcement cannot be waited for. Another program therefore changes il after the
    // own writes, and its arrival proves that theirs have been dealt with. Q_il is stale through
    // that later change; Q_ilce, where the own removal happened, must not be.
    if (f.onServer()) {
        // The server's announcements come in order: the own ones would be here before.
        f.changeElsewhere(QStringLiteral("UPDATE il SET tel_kod = 1 WHERE plaka = 6"));
        QVERIFY(noticed(d));
        QVERIFY(d.Q_il->isStale());
        QVERIFY(!d.Q_ilce->isStale());
        QVERIFY(!d.Q_bucak->isStale());
        return;
    }
    // On a file the look can be made at once: the two own commits changed the file, yet the
    // watcher must not report them.
    QVERIFY(!d.watcher->check());
    QVERIFY(!d.isStale());
    f.changeElsewhere(QStringLiteral("UPDATE il SET tel_kod = 1 WHERE plaka = 6"));
    QVERIFY(noticed(d));
    // The look before took note of the commit, so the same commit is not reported again, although
    // catchUp() has not been called.
    QVERIFY(!d.watcher->check());   // once per change
}

// While another program holds the file in a write, a look finds nothing and leaves the
// connection's busy wait as it was; the change is seen once it is committed.
void OtherChangesTest::aWriterHoldingTheFileIsWaitedForByNothing()
{
    // A server has no file for another process to lock, so there is nothing to try there.
    if (testsOnServer())
        QSKIP("a data file's locks");
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    auto busyTimeout = [&] {
        QSqlQuery q(d.ADOConnection1->database());
        return q.exec(QStringLiteral("PRAGMA busy_timeout")) && q.next() ? q.value(0).toInt() : -1;
    };
    const int waited = busyTimeout();
    QCOMPARE(waited, Connection::busyTimeoutMs);
    {
        // The holder keeps the file locked until the end of this block, so both checks below run
        // against a locked file.
        SqliteShell::ExclusiveHolder holder(f.path());
        QVERIFY(holder.held());
        // A locked file counts as "nothing noticed", not as an error and not as a change.
        QVERIFY(!d.watcher->check());
        // The wait belongs to the whole connection. If the look left a shorter one behind, later
        // posts would give up sooner on a busy file.
        QCOMPARE(busyTimeout(), waited);
    }
    QVERIFY(!d.watcher->check());   // rolled back: nothing changed
    f.changeElsewhere(QStringLiteral("UPDATE il SET il_adi = 'Seyhan' WHERE plaka = 1"));
    // The looks that found nothing must not have used up the change: the first commit after them
    // is still reported.
    QVERIFY(noticed(d));
    d.catchUp();
    QCOMPARE(current(d.Q_il, QStringLiteral("il_adi")), QStringLiteral("Seyhan"));
}

// Every row gives the position before the change, the SQL of the other program and the state
// expected after it. An empty district means that no district is looked up; an empty expectation
// stands for an empty record set.
void OtherChangesTest::caughtUp_data()
{
    QTest::addColumn<QString>("province");   // current before the change
    QTest::addColumn<QString>("district");
    QTest::addColumn<QString>("sql");         // what the other program does
    QTest::addColumn<QString>("provinces");   // then: all names, the current one, ...
    QTest::addColumn<QString>("currentProvince");
    QTest::addColumn<QString>("districts");
    QTest::addColumn<QString>("currentDistrict");
    QTest::addColumn<QString>("subDistricts");

    // Plate 0 sorts before plate 1, so Adana moves from the first place to the second. Keeping the
    // position instead of the row would make Aksaray current.
    QTest::newRow("province inserted before the current one") << "Adana"
                                                              << "Kozan"
                                                              << "INSERT INTO il (plaka, il_adi) VALUES (0, 'Aksaray')"
                                                              << "Aksaray,Adana,Ankara,Bursa"
                                                              << "Adana"
                                                              << "Ceyhan,Kozan"
                                                              << "Kozan"
                                                              << "Feke";
    // The list is ordered by plate, not by name: Seyhan stays in front of Ankara.
    QTest::newRow("current province renamed") << "Adana"
                                              << "Kozan"
                                              << "UPDATE il SET il_adi = 'Seyhan' WHERE plaka = 1"
                                              << "Seyhan,Ankara,Bursa"
                                              << "Seyhan"
                                              << "Ceyhan,Kozan"
                                              << "Kozan"
                                              << "Feke";
    // The place of the lost row is taken by the one after it, and the detail sets follow: Çankaya
    // is Ankara's district, and it has no sub-districts.
    QTest::newRow("current province deleted: the next one") << "Adana"
                                                            << "Kozan"
                                                            << "DELETE FROM il WHERE plaka = 1"
                                                            << "Ankara,Bursa"
                                                            << "Ankara"
                                                            << "Çankaya"
                                                            << "Çankaya"
                                                            << "";
    // Bursa was third of three, so no row follows it and the new last one, Ankara, becomes
    // current. Bursa has no districts, hence the empty district before the change.
    QTest::newRow("last province deleted while current: the one before") << "Bursa"
                                                                         << ""
                                                                         << "DELETE FROM il WHERE plaka = 16"
                                                                         << "Adana,Ankara"
                                                                         << "Ankara"
                                                                         << "Çankaya"
                                                                         << "Çankaya"
                                                                         << "";
    // The nearest following row is gone too, so the search for a successor has to go on to Bursa.
    // Its lack of districts empties both detail sets.
    QTest::newRow("current province and its next one deleted") << "Adana"
                                                               << "Kozan"
                                                               << "DELETE FROM il WHERE plaka IN (1, 6)"
                                                               << "Bursa"
                                                               << "Bursa"
                                                               << ""
                                                               << ""
                                                               << "";
    // The row is recognised by its identity, not by its plate, so Adana stays current while it
    // moves to the end. Its districts still carry plate 1 and match no province with plate 99, so
    // both detail sets become empty.
    QTest::newRow("current province's plate changed: it moves, its districts stay behind")
        << "Adana"
        << "Kozan"
        << "UPDATE il SET plaka = 99 WHERE plaka = 1"
        << "Ankara,Bursa,Adana"
        << "Adana"
        << ""
        << ""
        << "";
    // The changed row is not the current one: its new name must show while position and details
    // stay as they were.
    QTest::newRow("another province changed") << "Adana"
                                              << "Kozan"
                                              << "UPDATE il SET il_adi = 'Başkent' WHERE plaka = 6"
                                              << "Adana,Başkent,Bursa"
                                              << "Adana"
                                              << "Ceyhan,Kozan"
                                              << "Kozan"
                                              << "Feke";
    // With no row left there is no current one either; caughtUp() also expects a recNo() of -1 for
    // the three sets here.
    QTest::newRow("all provinces deleted") << "Ankara"
                                           << "Çankaya"
                                           << "DELETE FROM il"
                                           << ""
                                           << ""
                                           << ""
                                           << ""
                                           << "";
    // The new district comes last, after Kozan, although by name it would stand between the two:
    // districts are not listed alphabetically.
    QTest::newRow("district added to the current province")
        << "Adana"
        << "Kozan"
        << "INSERT INTO ilce (plaka, ilce_adi) VALUES (1, 'İmamoğlu')"
        << "Adana,Ankara,Bursa"
        << "Adana"
        << "Ceyhan,Kozan,İmamoğlu"
        << "Kozan"
        << "Feke";
    QTest::newRow("current district renamed") << "Adana"
                                              << "Kozan"
                                              << "UPDATE ilce SET ilce_adi = 'Kozan Merkez' WHERE sira = 2"
                                              << "Adana,Ankara,Bursa"
                                              << "Adana"
                                              << "Ceyhan,Kozan Merkez"
                                              << "Kozan Merkez"
                                              << "Feke";
    // Kozan was the last district of Adana, so Ceyhan becomes current, and the sub-districts must
    // change from Kozan's to Ceyhan's.
    QTest::newRow("current district deleted: the one before, with its sub-districts")
        << "Adana"
        << "Kozan"
        << "DELETE FROM ilce WHERE sira = 2"
        << "Adana,Ankara,Bursa"
        << "Adana"
        << "Ceyhan"
        << "Ceyhan"
        << "Yumurtalık,Sarımazı";
    // Seen from Adana this equals a deletion: the row still exists but no longer belongs to the
    // list. The province stays current and does not follow the district to Ankara.
    QTest::newRow("current district moved to another province") << "Adana"
                                                                << "Kozan"
                                                                << "UPDATE ilce SET plaka = 6 WHERE sira = 2"
                                                                << "Adana,Ankara,Bursa"
                                                                << "Adana"
                                                                << "Ceyhan"
                                                                << "Ceyhan"
                                                                << "Yumurtalık,Sarımazı";
    // Çankaya is not among the rows held, so the change is noticed yet nothing shown may differ.
    QTest::newRow("district of another province deleted") << "Adana"
                                                          << "Kozan"
                                                          << "DELETE FROM ilce WHERE sira = 3"
                                                          << "Adana,Ankara,Bursa"
                                                          << "Adana"
                                                          << "Ceyhan,Kozan"
                                                          << "Kozan"
                                                          << "Feke";
    QTest::newRow("sub-district added to the current district")
        << "Adana"
        << "Kozan"
        << "INSERT INTO ilce_bucak (sira, bucak_adi) VALUES (2, 'Yeni')"
        << "Adana,Ankara,Bursa"
        << "Adana"
        << "Ceyhan,Kozan"
        << "Kozan"
        << "Feke,Yeni";
    // Two tables change in one commit, so one catchUp() has to bring both up to date: the province
    // keeps its place under a new name while its first district gives way to Kozan.
    QTest::newRow("province and district changed in one transaction")
        << "Adana"
        << "Ceyhan"
        << "BEGIN; UPDATE il SET il_adi = 'Seyhan' WHERE plaka = 1; "
           "DELETE FROM ilce WHERE sira = 1; COMMIT;"
        << "Seyhan,Ankara,Bursa"
        << "Seyhan"
        << "Kozan"
        << "Kozan"
        << "Feke";
}

// Runs one row of the table through the whole path: position, change from outside, notice, catch
// up, compare. All three sets are checked each time, since a change in a master set can replace
// the rows of those below it.
void OtherChangesTest::caughtUp()
{
    QFETCH(QString, province);
    QFETCH(QString, district);
    QFETCH(QString, sql);
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    // The province has to come first: Q_ilce holds the districts of the current province only, so
    // the district could not be found otherwise.
    moveTo(d.Q_il, QStringLiteral("il_adi"), province);
    if (!district.isEmpty())
        moveTo(d.Q_ilce, QStringLiteral("ilce_adi"), district);
    f.changeElsewhere(sql);
    QVERIFY(noticed(d));
    QVERIFY(d.isStale());
    d.catchUp();
    QVERIFY(!d.isStale());
    QTEST(values(d.Q_il, QStringLiteral("il_adi")), "provinces");
    QTEST(current(d.Q_il, QStringLiteral("il_adi")), "currentProvince");
    QTEST(values(d.Q_ilce, QStringLiteral("ilce_adi")), "districts");
    QTEST(current(d.Q_ilce, QStringLiteral("ilce_adi")), "currentDistrict");
    QTEST(values(d.Q_bucak, QStringLiteral("bucak_adi")), "subDistricts");
    for (RecordSet* rs : {d.Q_il, d.Q_ilce, d.Q_bucak}) {
        // Catching up must not leave a set in an edit or insert state.
        QCOMPARE(rs->state(), RecordSet::State::Browse);
        // recNo() counts from 1 and currentIndex() from 0, so Adana at index 1 behind Aksaray is
        // record 2. An empty set reports -1.
        QCOMPARE(rs->recNo(), rs->isEmpty() ? -1 : rs->currentIndex() + 1);
    }
    // What is shown is what a fresh start shows, apart from the current rows.
    DataModule fresh;
    fresh.open();
    // The province lists alone are compared. The fresh module may stand on another province, and
    // its districts would then rightly differ.
    QCOMPARE(values(d.Q_il, QStringLiteral("il_adi")), values(fresh.Q_il, QStringLiteral("il_adi")));
}

// A change that leaves every value as it was (or touches rows not held) tells no control.
void OtherChangesTest::unchangedRowsTellNoControl()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    // Kozan is not the first district, so a silent return to the first row would show in the last
    // comparison.
    moveTo(d.Q_ilce, QStringLiteral("ilce_adi"), QStringLiteral("Kozan"));
    Spies spies(d);
    // The update writes back the values already there, and the new district belongs to Bursa while
    // Adana's are held. The insert makes this a commit with a real change in it, so there is
    // something to notice.
    f.changeElsewhere(QStringLiteral("UPDATE il SET tel_kod = tel_kod; "
                                     "INSERT INTO ilce (plaka, ilce_adi) VALUES (16, 'Osmangazi')"));
    QVERIFY(noticed(d));
    d.catchUp();
    QVERIFY(!d.isStale());
    // Being stale is not enough to signal anything: the rows read again are equal to those held,
    // so the controls need not repaint or lose their place.
    QCOMPARE(spies.count(), 0);
    QCOMPARE(current(d.Q_ilce, QStringLiteral("ilce_adi")), QStringLiteral("Kozan"));
}

// The row being edited is not read again under the user; its post is refused as a row
// changed elsewhere, keeping what was typed; once the edit is dropped the other change shows.
void OtherChangesTest::editedRowIsLeftAlone()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    d.Q_il->edit();
    d.Q_ilil_adi->setText(QStringLiteral("Seyhan"));
    // Changes the field being typed in and one the user has not touched, so the checks below can
    // tell whether the whole row was left alone.
    f.changeElsewhere(QStringLiteral("UPDATE il SET il_adi = 'Adana Merkez', tel_kod = 1 WHERE plaka = 1"));
    QVERIFY(noticed(d));
    d.catchUp();
    // The set stays stale on purpose: the change is put off, not forgotten, and a later catchUp()
    // can still bring it in.
    QVERIFY(d.Q_il->isStale());
    QCOMPARE(d.Q_il->state(), RecordSet::State::Edit);
    QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("Seyhan"));
    // The untouched field keeps its old value too. A row half old and half new would hide from the
    // post that it was changed elsewhere.
    QCOMPARE(d.Q_iltel_kod->displayText(), QStringLiteral("322"));

    // The row as it was read (Adana, 322) no longer matches the stored one (Adana Merkez, 1), so
    // the update finds no row to change.
    QCOMPARE(failure([&] { d.Q_il->post(); }),
             QStringLiteral(
                 "Row cannot be located for updating. Some values may have been changed since it was last read."));
    QCOMPARE(d.Q_il->state(), RecordSet::State::Edit);
    QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("Seyhan"));
    // The refused post must not have written over the other program's value.
    QCOMPARE(f.stored(QStringLiteral("SELECT il_adi FROM il WHERE plaka = 1")).toString(),
             QStringLiteral("Adana Merkez"));

    // Cancelling alone reads nothing from the file; it ends the edit, and the catchUp() after it
    // can then replace the row.
    d.Q_il->cancel();
    d.catchUp();
    QVERIFY(!d.isStale());
    QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("Adana Merkez"));
    QCOMPARE(d.Q_iltel_kod->displayText(), QStringLiteral("1"));
    // Now read, the row takes the user's change.
    d.Q_il->edit();
    d.Q_ilil_adi->setText(QStringLiteral("Seyhan"));
    d.Q_il->post();
    // Both changes survive in one text: the name typed by the user and the code 1 set by the other
    // program.
    QCOMPARE(f.stored(QStringLiteral("SELECT il_adi || tel_kod FROM il WHERE plaka = 1")).toString(),
             QStringLiteral("Seyhan1"));
}

// A district being edited keeps its province list as it is (reading it again could move the
// province and end the edit); the sub-districts below may still follow the file.
void OtherChangesTest::editedDistrictHoldsBackItsProvince()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    d.Q_ilce->edit();
    d.Q_ilceilce_adi->setText(QStringLiteral("Ceyhan Merkez"));
    // The first statement removes the province that the edited district belongs to; the second
    // adds a sub-district to that very district. The first has to wait, the second need not.
    f.changeElsewhere(QStringLiteral("DELETE FROM il WHERE plaka = 1; "
                                     "INSERT INTO ilce_bucak (sira, bucak_adi) VALUES (1, 'Yeni')"));
    QVERIFY(noticed(d));
    d.catchUp();
    // Adana is still listed although the file no longer has it. Dropping it now would move the
    // province and take the edited district's rows away.
    QCOMPARE(values(d.Q_il, QStringLiteral("il_adi")), QStringLiteral("Adana,Ankara,Bursa"));
    QCOMPARE(d.Q_ilce->state(), RecordSet::State::Edit);
    QCOMPARE(d.Q_ilceilce_adi->displayText(), QStringLiteral("Ceyhan Merkez"));
    QCOMPARE(values(d.Q_bucak, QStringLiteral("bucak_adi")), QStringLiteral("Yumurtalık,Sarımazı,Yeni"));

    // The district's own row was not changed elsewhere, so the post goes through; the edit that
    // held back the province list is over.
    d.Q_ilce->post();
    d.catchUp();
    // The sets were still marked from before, so no new look at the file is needed. Adana goes,
    // Ankara follows as current, and its district Çankaya is shown.
    QCOMPARE(values(d.Q_il, QStringLiteral("il_adi")), QStringLiteral("Ankara,Bursa"));
    QCOMPARE(current(d.Q_ilce, QStringLiteral("ilce_adi")), QStringLiteral("Çankaya"));
    // The district is no longer shown under a province but still stands in the table, so the
    // posted name is read from the file directly.
    QCOMPARE(f.stored(QStringLiteral("SELECT ilce_adi FROM ilce WHERE sira = 1")).toString(),
             QStringLiteral("Ceyhan Merkez"));
}

// A payload names a table, or a table and a row key with a colon between. Several rows put stale
// values in the expected lists deliberately: a row that was not named must still show its old
// name, which proves it was not read.
void OtherChangesTest::namedRows_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("payload");   // as an engine names what changed
    QTest::addColumn<QString>("districts");
    QTest::addColumn<QString>("currentDistrict");

    // Ceyhan and Kozan are both renamed; only the row named is read again.
    const QString both = QStringLiteral("UPDATE ilce SET ilce_adi = ilce_adi || '2' WHERE sira IN (1, 2)");
    QTest::newRow("one row named") << both << "ilce:2"
                                   << "Ceyhan,Kozan2"
                                   << "Ceyhan";
    // The semicolon belongs to this table, not to the payload: namedRows() splits there and hands
    // over each part by itself.
    QTest::newRow("two rows named") << both << "ilce:1;ilce:2"
                                    << "Ceyhan2,Kozan2"
                                    << "Ceyhan2";
    // Without a key there is no telling which rows changed, so the whole table counts as changed.
    QTest::newRow("the table named") << both << "ilce"
                                     << "Ceyhan2,Kozan2"
                                     << "Ceyhan2";
    // Reading a named row may find nothing: the row is dropped, and Kozan takes its place as
    // current.
    QTest::newRow("a row deleted") << "DELETE FROM ilce WHERE sira = 1"
                                   << "ilce:1"
                                   << "Kozan"
                                   << "Kozan";
    // The named row was not held before. It now belongs to Adana and has to be added at its place
    // by sira, 3 after 1 and 2.
    QTest::newRow("a row new to the province") << "UPDATE ilce SET plaka = 1 WHERE sira = 3"
                                               << "ilce:3"
                                               << "Ceyhan,Kozan,Çankaya"
                                               << "Ceyhan";
    // The named row still exists but under plate 6, so it has to leave Adana's list just as a
    // deleted one would.
    QTest::newRow("a row that left the province") << "UPDATE ilce SET plaka = 6 WHERE sira = 2"
                                                  << "ilce:2"
                                                  << "Ceyhan"
                                                  << "Ceyhan";
    QTest::newRow("a row of another province") << "UPDATE ilce SET ilce_adi = 'Merkez' WHERE sira = 3"
                                               << "ilce:3"
                                               << "Ceyhan,Kozan"
                                               << "Ceyhan";
    // The district rows did change in the file, but nobody named them, so the old names stay.
    QTest::newRow("another table named") << both << "il:1"
                                         << "Ceyhan,Kozan"
                                         << "Ceyhan";
}

// Changes named by table and key (as a server's notifications name them) read only those rows.
void OtherChangesTest::namedRows()
{
    QFETCH(QString, sql);
    QFETCH(QString, payload);
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    f.changeElsewhere(sql);
    // The watcher is told directly, without a look at the file, so what gets read depends on the
    // payload alone.
    for (const QString& one : payload.split(QLatin1Char(';')))
        d.watcher->notifyPayload(one);
    d.catchUp();
    QTEST(values(d.Q_ilce, QStringLiteral("ilce_adi")), "districts");
    QTEST(current(d.Q_ilce, QStringLiteral("ilce_adi")), "currentDistrict");
    QVERIFY(!d.isStale());
}

// A change named for the districts leaves the provinces unread.
void OtherChangesTest::namedTableOnly()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    // Both tables change, but just one is named below. The unnamed change makes visible whether
    // the provinces were read.
    f.changeElsewhere(QStringLiteral("UPDATE il SET il_adi = 'Seyhan' WHERE plaka = 1; "
                                     "UPDATE ilce SET ilce_adi = 'Merkez' WHERE sira = 1"));
    Spies spies(d);
    // Row 0 is Ceyhan, sira 1, the district renamed above.
    d.watcher->notify(QStringLiteral("ilce"), d.Q_ilce->rowKey(0));
    QVERIFY(!d.Q_il->isStale());
    QVERIFY(d.Q_ilce->isStale());
    d.catchUp();
    // The file already says Seyhan; the old name shows that catching up with the districts did not
    // read the provinces.
    QCOMPARE(current(d.Q_il, QStringLiteral("il_adi")), QStringLiteral("Adana"));
    QCOMPARE(current(d.Q_ilce, QStringLiteral("ilce_adi")), QStringLiteral("Merkez"));
    QCOMPARE(int(spies.spies[0]->count()), 0);   // DS_il's rows were not replaced
}

// Runs on a QCoreApplication without a GUI; that is enough for the event loop that timers and
// announcements need.
QTEST_GUILESS_MAIN(OtherChangesTest)
#include "tst_otherchanges.moc"
