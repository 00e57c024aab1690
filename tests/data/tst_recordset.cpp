// The linked record sets: moves and end flags, counts, changes, detail re-reads, writes;
// on a data file or on the test server (VELORA_TEST_ENGINE).
#include "AppError.h"
#include "Connection.h"
#include "DataModule.h"
#include "DataSource.h"
#include "Failure.h"
#include "Field.h"
#include "Fixture.h"
#include "ReadOnlyFile.h"
#include "RecordSet.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

// The text expected when a changed row is posted but the stored row has since been changed or
// deleted. Deletes are refused with a text of their own, "for deleting", so those tests spell it
// out instead of using this constant.
const QString rowChanged = QStringLiteral(
    "Row cannot be located for updating. Some values may have been changed since it was last read.");

}   // namespace

// Qt Test runs the private slots in the order declared, and runs a slot once per row of the
// matching _data slot where there is one. Each test starts from a Fixture of its own, so no test
// depends on what another stored. The Fixture is declared before the DataModule because locals are
// destroyed in reverse order: the module goes first, while the data it was opened on is still
// there.
class RecordSetTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and before each data row. The default locale applies to the whole
    // process and decides how numbers are grouped, so it must be set before a test compares
    // display text such as "2.300.000".
    void init() { QLocale::setDefault(QLocale(QStringLiteral("tr_TR"))); }

    void opensMasterFirst();
    void endFlags_data();
    void endFlags();
    void oneRowSet();
    void emptyTables();
    void provinceWithoutDistricts();
    void locate_data();
    void locate();
    void locateAlwaysRereadsDetails();
    void locateFindsChangedRows();
    void detailRereadNotifiesOnce();
    void editRereadsDetails();
    void linkFieldChangeRereadsDetails();
    void editPostCancel();
    void insertAppendAndRecordNumbers();
    void deleting();
    void newRowsBelongToTheirMaster();
    void endingAnEditBeforeMoves();
    void failedPostStopsTheMove();
    void pendingTextReachesTheField();
    void refusedPendingTextStopsTheMove();
    void detailEditsEndBeforeTheMasterMoves();
    void failedDetailPostKeepsTheMaster();
    void refreshKeepsTheCurrentRow();
    void twoConnections();
    void masterStoredBeforeItsDetailRow();
    void detailRowNeedsAStoredMaster_data();
    void detailRowNeedsAStoredMaster();
    void deletingTakesTheDetails();
    void masterGoneElsewhere_data();
    void masterGoneElsewhere();
    void newPlateTakesTheDistricts_data();
    void newPlateTakesTheDistricts();
    void readOnlyFile_data();
    void readOnlyFile();
};

// Follows the links down from a fresh open: province 1 (Adana) selects its two districts, the
// first of them, Ceyhan with sira 1, selects its two sub-districts. Each level can only be read
// once the level above has a current row.
void RecordSetTest::opensMasterFirst()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    QCOMPARE(d.Q_il->recordCount(), 3);
    QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("Adana"));
    // The stored parameters (1 and 409) are replaced by the current master rows.
    QCOMPARE(d.Q_ilce->parameter(QStringLiteral("plaka")).toInt(), 1);
    QCOMPARE(d.Q_ilce->recordCount(), 2);
    QCOMPARE(d.Q_ilceilce_adi->displayText(), QStringLiteral("Ceyhan"));
    QCOMPARE(d.Q_bucak->parameter(QStringLiteral("sira")).toInt(), 1);
    QCOMPARE(d.Q_bucak->recordCount(), 2);
    QCOMPARE(d.Q_bucakbucak_adi->displayText(), QStringLiteral("Yumurtalık"));
    QCOMPARE(d.Q_bucakilceye_uzaklik->displayText(), QStringLiteral("20 KM"));
    // Opening leaves the set at its beginning but not at its end, although no move was made. The
    // endFlags rows start from this state.
    QVERIFY(d.Q_il->bof());
    QVERIFY(!d.Q_il->eof());
    // The number comes from the database, so the field refuses text even while its row is being
    // edited; editPostCancel checks that refusal.
    QCOMPARE(d.Q_ilcesira->isReadOnly(), true);
    QVERIFY(!d.Q_ilce->findField(QStringLiteral("plaka")));   // used only as the condition
}

void RecordSetTest::endFlags_data()
{
    // Operations on the three provinces, then: record number, at-beginning, at-end, rows moved.
    QTest::addColumn<QStringList>("operations");
    // Record numbers count from 1. The values streamed into each row must follow the order of
    // these columns, and endFlags fetches them by the same names.
    QTest::addColumn<int>("recNo");
    QTest::addColumn<bool>("bof");
    QTest::addColumn<bool>("eof");
    QTest::newRow("opened") << QStringList{} << 1 << true << false;
    QTest::newRow("next") << QStringList{"next"} << 2 << false << false;
    // Stepping onto the first row does not set the flag. It takes one more prior that finds no row
    // to go to, as the next data row shows: 1 to 2, back to 1, then a step that fails and sets
    // bof.
    QTest::newRow("prior onto first") << QStringList{"next", "prior"} << 1 << false << false;
    QTest::newRow("prior before first") << QStringList{"next", "prior", "prior"} << 1 << true << false;
    QTest::newRow("next onto last") << QStringList{"next", "next"} << 3 << false << false;
    QTest::newRow("next past last") << QStringList{"next", "next", "next"} << 3 << false << true;
    // A jump with last or first sets its flag at once, unlike a step that lands on the same row. A
    // loop that runs until eof would therefore end straight after last.
    QTest::newRow("last") << QStringList{"last"} << 3 << false << true;
    QTest::newRow("last then prior") << QStringList{"last", "prior"} << 2 << false << false;
    QTest::newRow("first") << QStringList{"last", "first"} << 1 << true << false;
    // From row 1 a move by 2 lands exactly on row 3, so no step failed and eof stays false. A move
    // by 5 lands on the same row, but its third step finds nothing and sets eof.
    QTest::newRow("moveBy 2") << QStringList{"moveBy 2"} << 3 << false << false;
    QTest::newRow("moveBy 5 stops at end") << QStringList{"moveBy 5"} << 3 << false << true;
    QTest::newRow("moveBy -5 stops at start") << QStringList{"last", "moveBy -5"} << 1 << true << false;
    QTest::newRow("moveBy 0") << QStringList{"next", "moveBy 0"} << 2 << false << false;
}

void RecordSetTest::endFlags()
{
    QFETCH(QStringList, operations);
    QFETCH(int, recNo);
    QFETCH(bool, bof);
    QFETCH(bool, eof);
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    // The operations run in order on one record set, so the flags checked are those left by the
    // last one. In "moveBy -5" the part after the space is taken as the distance, which gives -5.
    for (const QString& op : operations) {
        if (op == QLatin1String("next"))
            d.Q_il->next();
        else if (op == QLatin1String("prior"))
            d.Q_il->prior();
        else if (op == QLatin1String("first"))
            d.Q_il->first();
        else if (op == QLatin1String("last"))
            d.Q_il->last();
        else if (op.startsWith(QLatin1String("moveBy")))
            d.Q_il->moveBy(op.section(QLatin1Char(' '), 1).toInt());
    }
    QCOMPARE(d.Q_il->recNo(), recNo);
    QCOMPARE(d.Q_il->bof(), bof);
    QCOMPARE(d.Q_il->eof(), eof);
}

void RecordSetTest::oneRowSet()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    QVERIFY(d.Q_il->locate(QStringLiteral("il_adi"), QStringLiteral("Ankara"), RecordSet::PartialKey));
    // A one-row set opens at its beginning but not at its end.
    QCOMPARE(d.Q_ilce->recordCount(), 1);
    QVERIFY(d.Q_ilce->bof());
    QVERIFY(!d.Q_ilce->eof());
    // moveBy returns the rows really moved, not the distance asked for. Here that is 0, yet the
    // attempt still sets eof.
    QCOMPARE(d.Q_ilce->moveBy(3), 0);
    QVERIFY(d.Q_ilce->eof());
    // The province is Ankara, row 2 of 3. Five forward gets only to row 3 and returns 1; five back
    // gets to row 1 and returns -2, keeping the sign of the direction; one more back returns 0.
    QCOMPARE(d.Q_il->moveBy(5), 1);
    QCOMPARE(d.Q_il->moveBy(-5), -2);
    QCOMPARE(d.Q_il->moveBy(-1), 0);
}

void RecordSetTest::emptyTables()
{
    // Without CSV text the tables stay empty. The record sets must open all the same, each at its
    // beginning and its end at once, with -1 as record number because there is no current row.
    Fixture f;
    DataModule d;
    d.open();
    for (RecordSet* rs : {d.Q_il, d.Q_ilce, d.Q_bucak}) {
        QVERIFY(rs->isActive());
        QCOMPARE(rs->recordCount(), 0);
        QCOMPARE(rs->recNo(), -1);
        QVERIFY(rs->bof());
        QVERIFY(rs->eof());
    }
    // Deleting from an empty set is an error carrying the name of the set, while moving in it is
    // merely a move of 0 rows.
    QCOMPARE(failure([&] { d.Q_il->remove(); }),
             QStringLiteral("Q_il: Cannot perform this operation on an empty dataset"));
    QCOMPARE(d.Q_il->moveBy(1), 0);
    // Edit on an empty set starts a new row; post stores it.
    d.Q_il->edit();
    // The state must be Insert rather than Edit, since there is no stored row that an update could
    // find.
    QCOMPARE(d.Q_il->state(), RecordSet::State::Insert);
    d.Q_ilplaka->setText(QStringLiteral("34"));
    d.Q_ilil_adi->setText(QStringLiteral("İstanbul"));
    d.Q_il->post();
    QCOMPARE(d.Q_il->recordCount(), 1);
    QCOMPARE(f.stored(QStringLiteral("SELECT il_adi FROM il WHERE plaka=34")).toString(), QStringLiteral("İstanbul"));
}

void RecordSetTest::provinceWithoutDistricts()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    d.Q_il->last();   // Bursa
    QVERIFY(d.Q_ilce->isEmpty());
    QVERIFY(d.Q_bucak->isEmpty());
    // Opening had set this parameter to 1 for Ceyhan. With no current district it must become
    // null; a number left over would keep showing the sub-districts of a district that is no
    // longer listed.
    QVERIFY(d.Q_bucak->parameter(QStringLiteral("sira")).isNull());
}

// The names searched are İstanbul, Kars, Karaman, Iğdır and Karabük, in the order of their plates.
// An empty "found" means the search must fail.
void RecordSetTest::locate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("found");   // empty: not found
    // The options column is declared as int, so the flags are held as int before being streamed
    // into the rows.
    const int prefix = RecordSet::PartialKey;
    const int folded = RecordSet::PartialKey | RecordSet::CaseInsensitive;
    // "Kar" fits Kars (36), Karaman (70) and Karabük (78). The expected hit is the last of them by
    // plate, so a search that stops at the first fitting row of the set would fail here.
    QTest::newRow("prefix") << "Kar" << prefix << "Karabük";   // alphabetically first, not lowest plate
    QTest::newRow("longer prefix") << "Karam" << prefix << "Karaman";
    QTest::newRow("whole name") << "Kars" << prefix << "Kars";
    QTest::newRow("case kept") << "kar" << prefix << "";
    QTest::newRow("Turkish case folded") << "ist" << folded << "İstanbul";
    QTest::newRow("dotless folded") << "IĞ" << folded << "Iğdır";
    QTest::newRow("dotted i is not dotless") << "ığ" << prefix << "";
    // Taken as a pattern, "K%" would find any of the K names and "Kar_" would find Kars. Both must
    // fail, because the typed text is compared as plain characters; the quote below must not upset
    // the search either.
    QTest::newRow("wildcard literal") << "K%" << prefix << "";
    QTest::newRow("underscore literal") << "Kar_" << prefix << "";
    QTest::newRow("quote literal") << "K'" << prefix << "";
    // With no options the whole value has to be equal, and no province is called just "Kar".
    QTest::newRow("exact key") << "Kar" << 0 << "";
}

void RecordSetTest::locate()
{
    QFETCH(QString, text);
    QFETCH(int, options);
    QFETCH(QString, found);
    Fixture f(QStringLiteral("plaka,il_adi\n34,İstanbul\n36,Kars\n70,Karaman\n76,Iğdır\n78,Karabük\n"));
    DataModule d;
    d.open();
    // Steps from İstanbul to Kars first, so that a failed search can be told from one that jumps
    // to the first row: after a miss Kars must still be current.
    d.Q_il->next();
    const bool result = d.Q_il->locate(QStringLiteral("il_adi"), text, options);
    QCOMPARE(result, !found.isEmpty());
    QCOMPARE(d.Q_ilil_adi->displayText(), found.isEmpty() ? QStringLiteral("Kars") : found);
}

// The search keeps the names it compares from one search to the next: a name posted, a row
// added or deleted, and a re-read are found as they now are.
void RecordSetTest::locateFindsChangedRows()
{
    // Each step below changes the names in a different way and then searches again. A kept name
    // that was not renewed would show either as a hit on a name that is gone or as a miss on one
    // that is there.
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    const int options = RecordSet::PartialKey | RecordSet::CaseInsensitive;
    QVERIFY(d.Q_il->locate(QStringLiteral("il_adi"), QStringLiteral("bur"), options));
    d.Q_il->edit();
    d.Q_ilil_adi->setText(QStringLiteral("Iğdır"));
    d.Q_il->post();
    // Bursa has just become Iğdır, so its old name must no longer be found and its new one must,
    // without a refresh in between.
    QVERIFY(!d.Q_il->locate(QStringLiteral("il_adi"), QStringLiteral("bur"), options));
    QVERIFY(d.Q_il->locate(QStringLiteral("il_adi"), QStringLiteral("ığ"), options));
    d.Q_il->append();
    d.Q_ilplaka->setText(QStringLiteral("34"));
    d.Q_ilil_adi->setText(QStringLiteral("İstanbul"));
    d.Q_il->post();
    QVERIFY(d.Q_il->locate(QStringLiteral("il_adi"), QStringLiteral("ist"), options));
    // The search just before made İstanbul the current row, so this removes that row and no other.
    d.Q_il->remove();
    QVERIFY(!d.Q_il->locate(QStringLiteral("il_adi"), QStringLiteral("ist"), options));
    // This change goes past the record set, which holds its own copy of the rows. Only the refresh
    // brings the new name in, and the plate 6 at the end shows that it is Ankara's row that was
    // found.
    f.execute(QStringLiteral("UPDATE il SET il_adi = 'Şanlıurfa' WHERE plaka = 6"));
    d.Q_il->refresh();
    QVERIFY(d.Q_il->locate(QStringLiteral("il_adi"), QStringLiteral("şan"), options));
    QCOMPARE(d.Q_ilplaka->value().toInt(), 6);
}

// "Ada" finds Adana, which is already the current province. The districts are read again even so,
// which moves the current district from Kozan back to Ceyhan; a search that fails leaves both
// levels alone.
void RecordSetTest::locateAlwaysRereadsDetails()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    d.Q_ilce->next();   // Kozan
    QSignalSpy rereads(d.DS_ilce, &DataSource::rowsReplaced);
    QVERIFY(d.Q_il->locate(QStringLiteral("il_adi"), QStringLiteral("Ada"), RecordSet::PartialKey));
    QCOMPARE(rereads.count(), 1);
    QCOMPARE(d.Q_ilceilce_adi->displayText(), QStringLiteral("Ceyhan"));
    // No match: nothing moves, nothing is re-read.
    QVERIFY(!d.Q_il->locate(QStringLiteral("il_adi"), QStringLiteral("Zz"), RecordSet::PartialKey));
    QCOMPARE(rereads.count(), 1);
    QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("Adana"));
}

void RecordSetTest::detailRereadNotifiesOnce()
{
    // The spies are made after open, so they count only what the moves below cause.
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    QSignalSpy districts(d.DS_ilce, &DataSource::rowsReplaced);
    QSignalSpy districtMoves(d.DS_ilce, &DataSource::currentMoved);
    QSignalSpy subDistricts(d.DS_bucak, &DataSource::rowsReplaced);
    QSignalSpy provinceMoves(d.DS_il, &DataSource::currentMoved);
    d.Q_il->next();   // Ankara: one district, no sub-districts
    QCOMPARE(provinceMoves.count(), 1);
    // One step of the province gives one re-read at each level below it. The districts report
    // rowsReplaced but not currentMoved, so a listener has to take the new current district from
    // rowsReplaced as well.
    QCOMPARE(districts.count(), 1);
    QCOMPARE(districtMoves.count(), 0);
    QCOMPARE(subDistricts.count(), 1);
    QCOMPARE(d.Q_ilceilce_adi->displayText(), QStringLiteral("Çankaya"));
    QCOMPARE(d.Q_bucak->recordCount(), 0);
    // A step that cannot be made re-reads nothing.
    d.Q_il->last();
    districts.clear();
    // The province is already on its last row. The step changes only the end flag, so the details
    // keep their rows and nobody is notified.
    d.Q_il->next();
    QCOMPARE(districts.count(), 0);
    // Moving a district re-reads its sub-districts.
    d.Q_il->first();
    subDistricts.clear();
    // Goes from Ceyhan to Kozan, whose first sub-district is Feke. The change starts at the middle
    // level and must still reach the one below.
    d.Q_ilce->next();
    QCOMPARE(subDistricts.count(), 1);
    QCOMPARE(d.Q_bucakbucak_adi->displayText(), QStringLiteral("Feke"));
}

void RecordSetTest::editRereadsDetails()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    d.Q_ilce->next();
    QCOMPARE(d.Q_ilceilce_adi->displayText(), QStringLiteral("Kozan"));
    // Starting an edit of the province reads its districts again, so the place in them is lost.
    // Code that needs a certain district during the edit must go to it after this call.
    d.Q_il->edit();
    QCOMPARE(d.Q_il->state(), RecordSet::State::Edit);
    QCOMPARE(d.Q_ilceilce_adi->displayText(), QStringLiteral("Ceyhan"));   // back to the first district
    d.Q_il->edit();                                                        // already editing: nothing
    QCOMPARE(d.Q_il->state(), RecordSet::State::Edit);
}

void RecordSetTest::linkFieldChangeRereadsDetails()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    d.Q_il->edit();
    // The districts follow the typed plate before anything is posted: with 6 in the field,
    // Ankara's district shows. Cancel puts 1 back and has to bring Adana's two districts back with
    // it.
    d.Q_ilplaka->setText(QStringLiteral("6"));
    QCOMPARE(d.Q_ilceilce_adi->displayText(), QStringLiteral("Çankaya"));
    d.Q_il->cancel();
    QCOMPARE(d.Q_ilplaka->displayText(), QStringLiteral("1"));
    QCOMPARE(d.Q_ilce->recordCount(), 2);
}

void RecordSetTest::editPostCancel()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    QSignalSpy states(d.DS_il, &DataSource::stateChanged);
    QSignalSpy fields(d.DS_il, &DataSource::fieldChanged);
    d.Q_il->edit();
    d.Q_ilbolge->setText(QStringLiteral("Çukurova"));
    QCOMPARE(fields.count(), 1);
    // The signal carries the changed field as its argument, which the spy keeps as a QVariant;
    // this takes the first argument of the first signal.
    QCOMPARE(fields.first().first().value<Field*>(), d.Q_ilbolge);
    QVERIFY(d.Q_il->isModified());
    d.Q_il->cancel();
    QCOMPARE(d.Q_ilbolge->displayText(), QStringLiteral("Akdeniz"));
    QCOMPARE(d.Q_il->state(), RecordSet::State::Browse);

    d.Q_il->edit();
    d.Q_ilnufus_genel->setText(QStringLiteral("2300000"));
    d.Q_il->post();
    QCOMPARE(d.Q_il->state(), RecordSet::State::Browse);
    // The number is typed as plain digits and shown in groups, with the dots of the locale set in
    // init. The stored value, checked next, has no grouping.
    QCOMPARE(d.Q_ilnufus_genel->displayText(), QStringLiteral("2.300.000"));
    QCOMPARE(f.stored(QStringLiteral("SELECT nufus_genel FROM il WHERE plaka=1")).toInt(), 2300000);
    QCOMPARE(states.count(), 4);   // edit, cancel, edit, post
    // Post while browsing does nothing; setting a field while browsing is refused.
    d.Q_il->post();
    QCOMPARE(failure([&] { d.Q_ilbolge->setText(QStringLiteral("x")); }),
             QStringLiteral("Q_il: Dataset not in edit or insert mode"));
    // The district is put into Edit first. Otherwise the refusal would be the one for browsing,
    // and the read-only field would not be tested at all.
    d.Q_ilce->edit();
    QCOMPARE(failure([&] { d.Q_ilcesira->setText(QStringLiteral("9")); }),
             QStringLiteral("Q_ilce: Field 'sira' cannot be modified"));
}

void RecordSetTest::insertAppendAndRecordNumbers()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    d.Q_il->next();     // Ankara, row 2
    d.Q_il->insert();   // before the current row
    QCOMPARE(d.Q_il->state(), RecordSet::State::Insert);
    // The new row takes index 1 and pushes Ankara down. Until it is posted it has no record number
    // and is not counted by recordCount, which stays 3.
    QCOMPARE(d.Q_il->currentIndex(), 1);
    QCOMPARE(d.Q_il->recNo(), -1);
    QCOMPARE(d.Q_il->recordCount(), 3);
    QVERIFY(d.Q_ilce->isEmpty());   // a new province has no districts yet
    // Cancel has to undo three things: remove the blank row, make Ankara current again and read
    // its district back in place of the empty list.
    d.Q_il->cancel();
    QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("Ankara"));
    QCOMPARE(d.Q_il->recNo(), 2);
    QCOMPARE(d.Q_ilce->recordCount(), 1);

    d.Q_il->append();
    // The existing rows have indexes 0 to 2, so the appended one stands at 3, behind them.
    QCOMPARE(d.Q_il->currentIndex(), 3);
    d.Q_ilplaka->setText(QStringLiteral("35"));
    d.Q_ilil_adi->setText(QStringLiteral("İzmir"));
    d.Q_il->post();
    QCOMPARE(d.Q_il->recordCount(), 4);
    QCOMPARE(d.Q_il->recNo(), 4);   // stays where it was put until a refresh
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM il")).toInt(), 4);
    d.Q_il->refresh();
    QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("İzmir"));
    QCOMPARE(d.Q_il->recNo(), 4);   // ordered by plate number: 1, 6, 16, 35
}

void RecordSetTest::deleting()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    // Delete on a row being inserted cancels it.
    d.Q_ilce->append();
    d.Q_ilceilce_adi->setText(QStringLiteral("Yeni"));
    // Nothing of this row is stored yet, so remove must not touch the table: the set returns to
    // its two rows and the table still has its three.
    d.Q_ilce->remove();
    QCOMPARE(d.Q_ilce->state(), RecordSet::State::Browse);
    QCOMPARE(d.Q_ilce->recordCount(), 2);
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM ilce")).toInt(), 3);

    d.Q_ilce->last();
    // Kozan is the last row, so no row follows to take its place and the one before it, Ceyhan,
    // becomes current.
    d.Q_ilce->remove();   // Kozan
    QCOMPARE(d.Q_ilce->recordCount(), 1);
    QCOMPARE(d.Q_ilceilce_adi->displayText(), QStringLiteral("Ceyhan"));
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM ilce WHERE ilce_adi='Kozan'")).toInt(), 0);
    QCOMPARE(d.Q_bucak->recordCount(), 2);   // the current district's sub-districts again
    // Removing the only row left must leave the set in the same state as one opened empty, with
    // both flags set, and must empty the level below.
    d.Q_ilce->remove();
    QVERIFY(d.Q_ilce->isEmpty());
    QVERIFY(d.Q_ilce->bof() && d.Q_ilce->eof());
    QVERIFY(d.Q_bucak->isEmpty());
}

void RecordSetTest::newRowsBelongToTheirMaster()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    // A new sub-district carries the current district's number at once.
    d.Q_ilce->next();   // Kozan, sira 2
    d.Q_bucak->append();
    QCOMPARE(d.Q_bucaksira->value().toInt(), 2);
    // Filling in the link number does not count as a change by the user. If it did, an untouched
    // new row would be stored by the next move instead of being dropped.
    QVERIFY(!d.Q_bucak->isModified());
    d.Q_bucakbucak_adi->setText(QStringLiteral("Gökçeli"));
    d.Q_bucak->post();
    QCOMPARE(f.stored(QStringLiteral("SELECT sira FROM ilce_bucak WHERE bucak_adi='Gökçeli'")).toInt(), 2);

    // A new district takes the current province's plate number, so it stays among the
    // province's districts after the next re-read; it gets its number from the database.
    d.Q_il->last();     // Bursa, no districts
    d.Q_ilce->edit();   // on an empty set: a new row
    QCOMPARE(d.Q_ilce->state(), RecordSet::State::Insert);
    d.Q_ilceilce_adi->setText(QStringLiteral("Nilüfer"));
    d.Q_ilce->post();
    // The number is in the field right after the post, without a refresh. A sub-district added
    // under this row needs it, as the end of this test shows.
    const int sira = d.Q_ilcesira->value().toInt();
    QVERIFY(sira > 3);
    QCOMPARE(f.stored(QStringLiteral("SELECT plaka FROM ilce WHERE ilce_adi='Nilüfer'")).toInt(), 16);
    // Leaving Bursa and coming back forces the districts to be read by plate again. Had the new
    // row been stored without plate 16, it would be missing now.
    d.Q_il->first();
    d.Q_il->last();
    QCOMPARE(d.Q_ilce->recordCount(), 1);
    QCOMPARE(d.Q_ilceilce_adi->displayText(), QStringLiteral("Nilüfer"));
    // and its sub-districts find it by that number.
    d.Q_bucak->append();
    QCOMPARE(d.Q_bucaksira->value().toInt(), sira);
}

void RecordSetTest::endingAnEditBeforeMoves()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    const QList<std::function<void()>> moves = {
        [&] { d.Q_il->next(); },
        [&] { d.Q_il->prior(); },
        [&] { d.Q_il->last(); },
        [&] { d.Q_il->first(); },
        [&] { d.Q_il->moveBy(1); },
        [&] { d.Q_il->refresh(); },
        [&] { d.Q_il->locate(QStringLiteral("il_adi"), QStringLiteral("B"), RecordSet::PartialKey); }};
    // The edited provinces are Adana, Ankara, Adana, Bursa, Adana, Ankara and Ankara, as each move
    // leaves them for the next round. Every round types a different text, so a value stored by an
    // earlier round cannot pass for this one.
    for (int i = 0; i < moves.size(); ++i) {
        d.Q_il->edit();
        const QString value = QStringLiteral("Bölge %1").arg(i);
        d.Q_ilbolge->setText(value);
        // Noted before the move, because afterwards the current row is in most rounds another
        // province.
        const QString plate = d.Q_ilplaka->displayText();
        moves[i]();
        QCOMPARE(d.Q_il->state(), RecordSet::State::Browse);
        QCOMPARE(f.stored(QStringLiteral("SELECT bolge FROM il WHERE plaka=%1").arg(plate)).toString(), value);
    }
    // An unchanged edit is dropped.
    d.Q_il->first();
    d.Q_il->edit();
    d.Q_il->next();
    QCOMPARE(d.Q_il->state(), RecordSet::State::Browse);
    QCOMPARE(d.Q_il->recNo(), 2);
    // An unchanged new row is dropped by a move; a changed one is stored.
    d.Q_ilce->append();
    d.Q_il->first();
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM ilce")).toInt(), 3);
    // Moving to a held row below a dropped new row lands on the row that was meant.
    d.Q_il->insert();   // before Adana: Adana and Ankara move down one
    // rowCount includes the row being inserted, unlike recordCount.
    QCOMPARE(d.Q_il->rowCount(), 4);
    // The rows are new, Adana, Ankara and Bursa at indexes 0 to 3. The move first drops the
    // untouched new row, which brings Ankara down to index 1; using 2 unchanged would land on
    // Bursa.
    d.Q_il->moveToRow(2);   // Ankara, as shown while the new row was there
    QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("Ankara"));
    QCOMPARE(d.Q_il->rowCount(), 3);
}

void RecordSetTest::failedPostStopsTheMove()
{
    Fixture f = smallFixture();
    // Makes the database itself refuse an update of il that sets this name, so the post fails in
    // the middle of the move, after the record set has accepted the text.
    f.refuseUpdates(QStringLiteral("il"), QStringLiteral("NEW.il_adi = 'X'"), QStringLiteral("il_adi X refused"));
    DataModule d;
    d.open();
    d.Q_il->edit();
    d.Q_ilil_adi->setText(QStringLiteral("X"));
    // The move posts first and goes on only if that succeeds. After the refusal the row, the Edit
    // state and the typed text are all as before, so the user can correct the text and move again.
    QCOMPARE(failure([&] { d.Q_il->next(); }), QStringLiteral("il_adi X refused"));
    QCOMPARE(d.Q_il->state(), RecordSet::State::Edit);
    QCOMPARE(d.Q_il->recNo(), 1);
    QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("X"));
    QCOMPARE(failure([&] { d.Q_il->post(); }), QStringLiteral("il_adi X refused"));
    QCOMPARE(d.Q_il->state(), RecordSet::State::Edit);
    d.Q_ilil_adi->setText(QStringLiteral("Adana2"));
    d.Q_il->next();
    QCOMPARE(d.Q_il->recNo(), 2);
    QCOMPARE(f.stored(QStringLiteral("SELECT il_adi FROM il WHERE plaka=1")).toString(), QStringLiteral("Adana2"));
}

void RecordSetTest::pendingTextReachesTheField()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    // A bound control holding typed text writes it when asked; an untouched one writes nothing.
    QString typed;
    QObject::connect(d.DS_il, &DataSource::updateData, [&] {
        // The text is cleared once written, so a second request finds nothing to write. An empty
        // text stands for a control nobody typed into.
        if (!typed.isEmpty())
            d.DS_il->applyText(d.Q_ilbolge, typed);
        typed.clear();
    });
    QVERIFY(d.DS_il->edit());
    // The field itself has not been changed yet. The move must ask for pending text before it
    // looks whether the row was modified; the other way round it would take the row as unchanged
    // and drop the typed text.
    typed = QStringLiteral("Yazılan");
    d.Q_il->next();
    QCOMPARE(f.stored(QStringLiteral("SELECT bolge FROM il WHERE plaka=1")).toString(), QStringLiteral("Yazılan"));
    QCOMPARE(d.Q_il->recNo(), 2);
    // The same on an explicit post.
    d.Q_il->edit();
    typed = QStringLiteral("Başka");
    d.Q_il->post();
    QCOMPARE(f.stored(QStringLiteral("SELECT bolge FROM il WHERE plaka=6")).toString(), QStringLiteral("Başka"));
}

void RecordSetTest::refusedPendingTextStopsTheMove()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    // Here the handler offers text that the integer field refuses because of its dots. The refusal
    // has to reach the caller of next and stop the move, with the province still in Edit on row 1.
    QObject::connect(d.DS_il, &DataSource::updateData,
                     [&] { d.DS_il->applyText(d.Q_ilnufus_genel, QStringLiteral("2.237.940")); });
    d.Q_il->edit();
    QCOMPARE(failure([&] { d.Q_il->next(); }),
             QStringLiteral("'2.237.940' is not a valid integer value for field 'nufus_genel'"));
    QCOMPARE(d.Q_il->recNo(), 1);
    QCOMPARE(d.Q_il->state(), RecordSet::State::Edit);
}

void RecordSetTest::detailEditsEndBeforeTheMasterMoves()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    // Two levels hold unsaved changes when the province moves. Both must be in the database by
    // then, because the move replaces the rows of both levels and the typed values would be lost
    // with them.
    d.Q_bucak->edit();
    d.Q_bucakbucak_adi->setText(QStringLiteral("Bucak değişti"));
    d.Q_ilce->edit();
    d.Q_ilceile_uzaklik->setText(QStringLiteral("44"));
    d.Q_il->next();
    QCOMPARE(f.stored(QStringLiteral("SELECT ile_uzaklik FROM ilce WHERE sira=1")).toInt(), 44);
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM ilce_bucak WHERE bucak_adi='Bucak değişti'")).toInt(), 1);
    QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("Ankara"));
}

void RecordSetTest::failedDetailPostKeepsTheMaster()
{
    Fixture f = smallFixture();
    f.refuseUpdates(QStringLiteral("ilce"), QStringLiteral("NEW.ile_uzaklik < 0"), QStringLiteral("negative distance"));
    DataModule d;
    d.open();
    d.Q_ilce->next();
    d.Q_ilce->edit();
    d.Q_ilceile_uzaklik->setText(QStringLiteral("-1"));
    // Each of these operations would read the districts again, so each must first post the
    // district being edited. That post is refused, and the operation must then not happen at all.
    const QList<std::function<void()>> masterOperations = {
        [&] { d.Q_il->next(); }, [&] { d.Q_il->edit(); }, [&] { d.Q_il->refresh(); }, [&] { d.Q_il->insert(); },
        [&] { d.Q_il->locate(QStringLiteral("il_adi"), QStringLiteral("Bursa"), RecordSet::PartialKey); }};
    // The same refusal can be repeated for each operation only because each one leaves everything
    // in place: the province on row 1 in Browse, and the district Kozan in Edit with its -1.
    for (const auto& operation : masterOperations) {
        QCOMPARE(failure(operation), QStringLiteral("negative distance"));
        QCOMPARE(d.Q_il->recNo(), 1);
        QCOMPARE(d.Q_il->state(), RecordSet::State::Browse);
        QCOMPARE(d.Q_ilce->state(), RecordSet::State::Edit);
        QCOMPARE(d.Q_ilceile_uzaklik->displayText(), QStringLiteral("-1 KM"));
        QCOMPARE(d.Q_ilceilce_adi->displayText(), QStringLiteral("Kozan"));
    }
    // Once the refused change is given up, nothing holds the province back and it moves normally.
    d.Q_ilce->cancel();
    d.Q_il->next();
    QCOMPARE(d.Q_il->recNo(), 2);
}

void RecordSetTest::refreshKeepsTheCurrentRow()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    d.Q_il->next();
    f.execute(QStringLiteral("UPDATE il SET il_adi='Angora' WHERE plaka=6"));
    f.execute(QStringLiteral("INSERT INTO il (plaka, il_adi) VALUES (2, 'Adıyaman')"));
    QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("Ankara"));   // a copy until re-read
    d.Q_il->refresh();
    QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("Angora"));
    // Plate 2 now comes between 1 and 6, so Ankara goes from row 2 to row 3. Its name has changed
    // as well, so neither the old position nor the old name would have led back to it.
    QCOMPARE(d.Q_il->recNo(), 3);
    QCOMPARE(d.Q_il->recordCount(), 4);
}

void RecordSetTest::twoConnections()
{
    Fixture f = smallFixture();
    DataModule first;
    first.open();
    DataModule second;
    second.open();
    // The second changes a row the first is looking at; the first's change is refused and kept.
    second.Q_il->edit();
    second.Q_ilil_adi->setText(QStringLiteral("Seyhan"));
    second.Q_il->post();
    first.Q_il->edit();
    first.Q_ilil_adi->setText(QStringLiteral("Adana İli"));
    // The first module read the name as Adana, but Seyhan is stored now. Posting over it would
    // silently undo the other user's change, so the post is refused and the typed text stays for
    // the user to decide.
    QCOMPARE(failure([&] { first.Q_il->post(); }), rowChanged);
    QCOMPARE(first.Q_il->state(), RecordSet::State::Edit);
    QCOMPARE(first.Q_ilil_adi->displayText(), QStringLiteral("Adana İli"));
    QCOMPARE(f.stored(QStringLiteral("SELECT il_adi FROM il WHERE plaka=1")).toString(), QStringLiteral("Seyhan"));
    // Changing another column of the same row does not clash.
    first.Q_il->cancel();
    first.Q_il->edit();
    first.Q_iltel_kod->setText(QStringLiteral("323"));
    first.Q_il->post();
    // Both columns in one comparison: the new code is stored, and the name is still the other
    // module's Seyhan, so the post did not write back the older name.
    QCOMPARE(f.stored(QStringLiteral("SELECT il_adi || tel_kod FROM il WHERE plaka=1")).toString(),
             QStringLiteral("Seyhan323"));
    // A row the other deleted can be neither changed nor deleted.
    second.Q_ilce->remove();   // Ceyhan
    first.Q_ilce->edit();
    first.Q_ilceilce_adi->setText(QStringLiteral("Ceyhan2"));
    // A deleted row gives the same message as a changed one.
    QCOMPARE(failure([&] { first.Q_ilce->post(); }), rowChanged);
    first.Q_ilce->cancel();
    QVERIFY(failure([&] { first.Q_ilce->remove(); }).startsWith(QStringLiteral("Row cannot be located for deleting")));
    // The refused delete leaves the row in this module's copy. Only the refresh shows that one
    // district is left.
    QCOMPARE(first.Q_ilce->recordCount(), 2);
    first.Q_ilce->refresh();
    QCOMPARE(first.Q_ilce->recordCount(), 1);
}

void RecordSetTest::readOnlyFile_data()
{
    QTest::addColumn<bool>("wholeFolder");
    QTest::newRow("file") << false;
    // No journal files can be made next to it either, as on a read-only medium.
    QTest::newRow("folder, as a read-only medium") << true;
}

void RecordSetTest::readOnlyFile()
{
    QFETCH(bool, wholeFolder);
    Fixture f = smallFixture();
    // The protection is on files, which a database on a server does not have here.
    if (f.onServer())
        QSKIP("a data file's own case: a server grants rights by role");
    // The files are protected after the fixture has written them and before the module opens, so
    // the connection meets them as read-only from the start.
    const ReadOnlyFile readOnly(wholeFolder ? QStringList{f.path(), f.dir()} : QStringList{f.path()});
    if (!readOnly.ok())
        QSKIP("files cannot be made read-only here");
    DataModule d;
    d.open();
    // Opening does not fail on such a file: reading and moving work, and only changes are refused.
    QVERIFY(d.ADOConnection1->isReadOnly());
    QCOMPARE(d.Q_il->recordCount(), 3);
    QCOMPARE(d.Q_ilce->recordCount(), 2);
    d.Q_il->next();
    QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("Ankara"));
    for (RecordSet* rs : {d.Q_il, d.Q_ilce, d.Q_bucak})
        QVERIFY(!rs->canModify());
    QCOMPARE(failure([&] { d.Q_il->edit(); }), QStringLiteral("Q_il: Cannot modify a read-only dataset"));
    QCOMPARE(failure([&] { d.Q_ilce->insert(); }), QStringLiteral("Q_ilce: Cannot modify a read-only dataset"));
    QCOMPARE(failure([&] { d.Q_ilce->remove(); }), QStringLiteral("Q_ilce: Cannot modify a read-only dataset"));
    // Typing changes nothing; the first attempt is told why, once.
    QVERIFY(failure([&] {
                // The reason follows the path in the message, so only its beginning is compared.
                // Later attempts just return false, also through DS_ilce, so the explanation is
                // given once and not once for each record set.
                d.DS_il->edit();
            }).startsWith(QStringLiteral("The data file '%1' is open read-only: ").arg(f.path())));
    QVERIFY(!d.DS_il->edit());
    QVERIFY(!d.DS_ilce->edit());
    QCOMPARE(d.Q_il->state(), RecordSet::State::Browse);
}

// A row begun or changed in a detail while its master row is being inserted or changed: the
// master row is stored first, and the detail keeps its current row.
void RecordSetTest::masterStoredBeforeItsDetailRow()
{
    // Both links are tested: a district needs the plate of its stored province, and a sub-district
    // needs the number its district gets only on being stored.
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    // A new province, then a district begun under it.
    d.Q_il->append();
    d.Q_ilplaka->setText(QStringLiteral("91"));
    d.Q_ilil_adi->setText(QStringLiteral("Yeniil"));
    // Beginning the district posts the province 91 typed above. The district's own Insert state
    // must survive that post.
    d.Q_ilce->append();
    QCOMPARE(d.Q_il->state(), RecordSet::State::Browse);
    QCOMPARE(f.stored(QStringLiteral("SELECT il_adi FROM il WHERE plaka=91")).toString(), QStringLiteral("Yeniil"));
    QCOMPARE(d.Q_ilce->state(), RecordSet::State::Insert);
    d.Q_ilceilce_adi->setText(QStringLiteral("Yeniilce"));
    // A sub-district begun under the new district gets the number the district was stored with.
    d.Q_bucak->append();
    QCOMPARE(d.Q_ilce->state(), RecordSet::State::Browse);
    const QVariant sira = f.stored(QStringLiteral("SELECT sira FROM ilce WHERE ilce_adi='Yeniilce' AND plaka=91"));
    QCOMPARE(d.Q_bucaksira->value(), sira);
    d.Q_bucakbucak_adi->setText(QStringLiteral("Yenibucak"));
    d.Q_bucak->post();
    QCOMPARE(f.stored(QStringLiteral("SELECT sira FROM ilce_bucak WHERE bucak_adi='Yenibucak'")), sira);

    // A changed province is stored when one of its districts is changed; the district that
    // was current stays current, and nothing is read again.
    d.Q_il->first();
    d.Q_ilce->next();   // Kozan
    d.Q_il->edit();
    // The edit just above took the districts back to Ceyhan, so this goes to Kozan again. Moving
    // among the districts changes nothing in them, so it does not end the province's edit.
    d.Q_ilce->next();
    d.Q_ilbolge->setText(QStringLiteral("Çukurova"));
    // Made after the moves above, so it counts only what beginning the district edit does. A
    // re-read at that point would make Ceyhan current and the edit would start on the wrong
    // district.
    QSignalSpy rereads(d.DS_ilce, &DataSource::rowsReplaced);
    d.Q_ilce->edit();
    QCOMPARE(d.Q_il->state(), RecordSet::State::Browse);
    QCOMPARE(f.stored(QStringLiteral("SELECT bolge FROM il WHERE plaka=1")).toString(), QStringLiteral("Çukurova"));
    QCOMPARE(d.Q_ilce->state(), RecordSet::State::Edit);
    QCOMPARE(d.Q_ilceilce_adi->displayText(), QStringLiteral("Kozan"));
    QCOMPARE(rereads.count(), 0);
    d.Q_ilce->cancel();
    // An unchanged edit of the province is dropped the same way.
    d.Q_il->edit();
    d.Q_ilce->next();
    d.Q_ilce->edit();
    QCOMPARE(d.Q_il->state(), RecordSet::State::Browse);
    QCOMPARE(d.Q_ilceilce_adi->displayText(), QStringLiteral("Kozan"));
}

void RecordSetTest::detailRowNeedsAStoredMaster_data()
{
    QTest::addColumn<QString>("provinces");   // CSV of il
    QTest::addColumn<QString>("plate");       // typed into a new province; "-": none begun
    QTest::addColumn<bool>("posted");         // the new province posted before the district
    QTest::addColumn<QString>("message");     // how the district is refused; "plaka": the file's own words
    // Plate 6 is Ankara's already, so storing the new province fails in the database. The wording
    // is the database's own, and the test looks only for the column name in it.
    QTest::newRow("another province's plate") << "plaka,il_adi\n1,Adana\n6,Ankara\n"
                                              << "6" << false << "plaka";
    QTest::newRow("a new province nobody typed into")
        << "plaka,il_adi\n1,Adana\n"
        << "" << false << "Q_ilce: Cannot add a record: the current record of Q_il has no value in 'plaka'";
    QTest::newRow("a province stored without a plate")
        << "plaka,il_adi\n1,Adana\n"
        << "" << true << "Q_ilce: Cannot add a record: the current record of Q_il has no value in 'plaka'";
    QTest::newRow("no province") << ""
                                 << "-" << false << "Q_ilce: Cannot add a record without a current record of Q_il";
}

// A district is not begun where it would belong to no stored province; the district record
// set stays as it was and the province keeps its state.
void RecordSetTest::detailRowNeedsAStoredMaster()
{
    QFETCH(QString, provinces);
    QFETCH(QString, plate);
    QFETCH(bool, posted);
    QFETCH(QString, message);
    Fixture f(provinces);
    DataModule d;
    d.open();
    if (plate != QLatin1String("-")) {
        d.Q_il->append();
        // With an empty plate the field is not touched at all, so the new province stays
        // unmodified; that is the "nobody typed into" case.
        if (!plate.isEmpty())
            d.Q_ilplaka->setText(plate);
        if (posted) {
            d.Q_ilil_adi->setText(QStringLiteral("Plakasız"));
            d.Q_il->post();
        }
    }
    // Insert where the new province is still unposted, Browse where it was posted or none was
    // begun. The refused district must not change it.
    const RecordSet::State provinceState = d.Q_il->state();
    const int districts = d.Q_ilce->rowCount();
    // edit is tried with the other two because on an empty set it begins a new row as well.
    // rowCount is compared since it would also show a row that was begun and left behind.
    for (const auto& begin : QList<std::function<void()>>{[&] { d.Q_ilce->insert(); }, [&] { d.Q_ilce->append(); },
                                                          [&] { d.Q_ilce->edit(); }}) {
        const QString refusal = failure(begin);
        if (message == QLatin1String("plaka"))
            QVERIFY2(refusal.contains(QLatin1String("plaka")), qPrintable(refusal));
        else
            QCOMPARE(refusal, message);
        QCOMPARE(d.Q_ilce->state(), RecordSet::State::Browse);
        QCOMPARE(d.Q_ilce->rowCount(), districts);
        QCOMPARE(d.Q_il->state(), provinceState);
    }
    // recordCount leaves out a province still being inserted, so it must equal the rows really
    // stored. With plate 6 that is 2 on both sides: the refused province got into neither.
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM il")).toInt(), d.Q_il->recordCount());
}

void RecordSetTest::deletingTakesTheDetails()
{
    Fixture f = smallFixture();
    DataModule d;
    DataModule other;
    d.open();
    other.open();
    // Gives the rows that would go with the current province, one entry for each detail set. The 3
    // sub-districts are Ceyhan's two and Kozan's one, so the count covers all the districts and
    // not just the current one, whose two rows Q_bucak holds.
    auto counts = [&] {
        QStringList text;
        for (const RecordSet::DependentRows& rows : d.Q_il->dependentRows())
            text << QStringLiteral("%1 %2").arg(rows.detail->objectName()).arg(rows.count);
        return text.join(QStringLiteral(", "));
    };
    QCOMPARE(counts(), QStringLiteral("Q_ilce 2, Q_bucak 3"));
    // Another program changed the province: the delete is refused, and nothing of it is done.
    other.Q_il->edit();
    other.Q_iltel_kod->setText(QStringLiteral("323"));
    other.Q_il->post();
    // Only tel_kod was changed elsewhere, and that is enough to refuse the delete. A post is less
    // strict: in twoConnections a change to another column did not get in its way.
    QCOMPARE(failure([&] { d.Q_il->remove(); }),
             QStringLiteral(
                 "Row cannot be located for deleting. Some values may have been changed since it was last read."));
    // All three districts and sub-districts are still stored. Had the details been deleted without
    // the province, the refusal would have left it stripped of them.
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM ilce")).toInt(), 3);
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM ilce_bucak")).toInt(), 3);
    // Brings in the other module's tel_kod, after which the same delete finds the row as it was
    // read and goes through with its districts and sub-districts.
    d.Q_il->refresh();
    d.Q_il->remove();
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM il")).toInt(), 2);
    QCOMPARE(f.storedColumn(QStringLiteral("SELECT ilce_adi FROM ilce")), QStringList{QStringLiteral("Çankaya")});
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM ilce_bucak")).toInt(), 0);
    // The row after the deleted one becomes current and its details are read, so the dependent
    // counts are now Ankara's.
    QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("Ankara"));
    QCOMPARE(d.Q_ilceilce_adi->displayText(), QStringLiteral("Çankaya"));
    QCOMPARE(counts(), QStringLiteral("Q_ilce 1, Q_bucak 0"));
}

void RecordSetTest::masterGoneElsewhere_data()
{
    QTest::addColumn<QString>("change");   // what another program does while a row is being added
    QTest::newRow("province deleted") << "province deleted";
    QTest::newRow("province's plate changed") << "plate changed";
    QTest::newRow("district deleted") << "district deleted";
}

// Another program deletes the province (or district) a new row is being added under, or gives
// it another plate: the new row is refused rather than stored under nothing, and kept.
void RecordSetTest::masterGoneElsewhere()
{
    QFETCH(QString, change);
    Fixture f = smallFixture();
    DataModule d;
    DataModule other;
    d.open();
    other.open();
    const bool subDistrict = change == QLatin1String("district deleted");
    RecordSet* adding = subDistrict ? d.Q_bucak : d.Q_ilce;
    // The order matters: the row is begun while its master still exists, and only then does the
    // other module take the master away. The check therefore has to be made at the post, not just
    // when the row is begun.
    adding->append();
    (subDistrict ? d.Q_bucakbucak_adi : d.Q_ilceilce_adi)->setText(QStringLiteral("Yeni"));
    if (change == QLatin1String("plate changed")) {
        other.Q_il->edit();
        other.Q_ilplaka->setText(QStringLiteral("2"));
        other.Q_il->post();
    } else {
        (subDistrict ? other.Q_ilce : other.Q_il)->remove();
    }
    const QString master = subDistrict ? QStringLiteral("Q_ilce") : QStringLiteral("Q_il");
    const QString link = subDistrict ? QStringLiteral("sira") : QStringLiteral("plaka");
    // With a district being added the text names Q_il and 'plaka'; with a sub-district it names
    // Q_ilce and 'sira'. The message is built from the same choice as the record set.
    QCOMPARE(failure([&] { adding->post(); }),
             QStringLiteral("%1: Cannot add a record: the record of %2 it belongs to is no longer there "
                            "(another program deleted it or changed its '%3')")
                 .arg(adding->objectName(), master, link));
    QCOMPARE(adding->state(), RecordSet::State::Insert);
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM ilce WHERE ilce_adi = 'Yeni'")).toInt(), 0);
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM ilce_bucak WHERE bucak_adi = 'Yeni'")).toInt(), 0);
    // Looks over all districts, not just the new one: none may carry a plate that no province has,
    // also where the plate changed from 1 to 2.
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM ilce WHERE plaka NOT IN (SELECT plaka FROM il)")).toInt(), 0);
    adding->cancel();
}

void RecordSetTest::newPlateTakesTheDistricts_data()
{
    QTest::addColumn<QString>("plate");
    QTest::addColumn<QString>("message");          // empty: stored; "plaka": the file's own words
    QTest::addColumn<QString>("districtPlates");   // of Ceyhan, Kozan and Çankaya, as stored then
    // Ceyhan and Kozan go from 1 to 2 with Adana; Çankaya belongs to Ankara and keeps 6. In the
    // refused cases below, all three must still have their old plates.
    QTest::newRow("a new plate") << "2"
                                 << ""
                                 << "2,2,6";
    QTest::newRow("another province's plate") << "6"
                                              << "plaka"
                                              << "1,1,6";
    QTest::newRow("emptied") << ""
                             << "Q_il: Field 'plaka' cannot be emptied while 2 records of Q_ilce belong to it"
                             << "1,1,6";
    // The districts cannot follow: the province's new plate is not kept either.
    QTest::newRow("districts refused") << "3"
                                       << "no districts under 3"
                                       << "1,1,6";
}

// A province's districts follow its new plate number, in the same transaction.
void RecordSetTest::newPlateTakesTheDistricts()
{
    QFETCH(QString, plate);
    QFETCH(QString, message);
    QFETCH(QString, districtPlates);
    Fixture f = smallFixture();
    // Set up for all the rows but met only by plate 3. The province's own update is accepted there
    // and it is the districts' update that fails, so the province's has to be taken back.
    f.refuseUpdates(QStringLiteral("ilce"), QStringLiteral("NEW.plaka = 3"), QStringLiteral("no districts under 3"));
    DataModule d;
    d.open();
    d.Q_il->edit();
    d.Q_ilplaka->setText(plate);
    // failure gives the text of the refusal, and an empty text when the post succeeds, which is
    // why an empty message in the data stands for success. While the new plate is being typed
    // Q_ilce already shows the districts of that plate, so the ones to be changed are those stored
    // under the old one.
    const QString refusal = failure([&] { d.Q_il->post(); });
    if (message == QLatin1String("plaka"))
        QVERIFY2(refusal.contains(QLatin1String("plaka")), qPrintable(refusal));
    else
        QCOMPARE(refusal, message);
    QCOMPARE(f.storedColumn(QStringLiteral("SELECT plaka FROM ilce ORDER BY sira")).join(QLatin1Char(',')),
             districtPlates);
    // Sub-districts are linked by sira, which a new plate does not change, so the three must be
    // there whether the post succeeded or not.
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM ilce_bucak WHERE sira IN (1, 2)")).toInt(), 3);
    if (!message.isEmpty()) {
        // The refused post leaves the edit open with the old plate stored, so a usable plate can
        // be typed and posted at once. Plate 4 is free and not refused, and both districts follow
        // it.
        QCOMPARE(d.Q_il->state(), RecordSet::State::Edit);
        QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM il WHERE plaka = 1")).toInt(), 1);
        // Mended, the post goes through with the districts.
        d.Q_ilplaka->setText(QStringLiteral("4"));
        d.Q_il->post();
        QCOMPARE(f.storedColumn(QStringLiteral("SELECT plaka FROM ilce ORDER BY sira")).join(QLatin1Char(',')),
                 QStringLiteral("4,4,6"));
    }
    // Reached with the post accepted, at once or after mending. The districts must be listed under
    // the new plate, with the first of them current.
    QCOMPARE(d.Q_il->state(), RecordSet::State::Browse);
    QCOMPARE(d.Q_ilce->recordCount(), 2);
    QCOMPARE(d.Q_ilceilce_adi->displayText(), QStringLiteral("Ceyhan"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file below has to be
// included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(RecordSetTest)
#include "tst_recordset.moc"
