// The record maintenance view: navigator bars, editable grids, the levels' idle rules.
#include "BoxRecorder.h"
#include "Connection.h"
#include "DBControls.h"
#include "DBNavigator.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "DistrictView.h"
#include "EffectLabel.h"
#include "Field.h"
#include "Fixture.h"
#include "GridCellEditor.h"
#include "IdlePass.h"
#include "MaintenanceView.h"
#include "ProvinceView.h"
#include "ReadOnlyFile.h"
#include "RecordActions.h"
#include "RecordSet.h"
#include "SqliteShell.h"
#include "TForm1.h"
#include "TSrDBGrid.h"
#include "Typing.h"

#include <functional>
#include <map>

#include <QAccessible>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

namespace {

// Gives the first column of the first row. When the query fails or finds no row the result stays
// an invalid QVariant, which reads as 0 through toInt() and as an empty string through toString().
QVariant stored(TForm1& form, const QString& sql)
{
    // A second connection of its own, so what is read is what the file holds.
    QVariant v;
    {
        // The inner block matters: the database handle and the query must both be destroyed before
        // removeDatabase() below, or Qt warns that the connection is still in use. The name
        // "reader" is taken again by the next call, so the connection has to be gone by then.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        db.setDatabaseName(form.data()->ADOConnection1->path());
        db.open();
        QSqlQuery q(db);
        if (q.exec(sql) && q.next())
            v = q.value(0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    return v;
}

// The mouse events of an item view arrive at its viewport, and visualRect() is in viewport
// coordinates, so both fit together here. The centre of the cell must be in view for the click to
// land on it; columnsScrollWhole() works out its own point for a column that is partly hidden.
void clickCell(TSrDBGrid* grid, int row, int column)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
}

// The maintenance view of an active window, with its district (levels 2) and sub-district
// (levels 3) grids shown as the user shows them.
void showMaintenance(TForm1& form, int levels)
{
    // The window must be active before a test goes on, because press() and type() send their keys
    // to QApplication::focusWidget(), which is null while no window of the application is active.
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.sButton3, Qt::LeftButton);
    MaintenanceView* k = form.maintenanceView();
    // The levels build on each other: CB3 can be clicked only once the district level shows, so 3
    // passes through both blocks and 1 through neither. A click on a check box does not show its
    // level by itself; the idle pass does, and it is run here directly rather than waited for.
    if (levels >= 2) {
        QTest::mouseClick(k->CB2, Qt::LeftButton);
        form.idlePass()->run();
    }
    if (levels >= 3) {
        QTest::mouseClick(k->CB3, Qt::LeftButton);
        form.idlePass()->run();
    }
}

// Test rows are written before a form exists, so they name a grid by its object name and each test
// looks the widget up in its own form. A name that is none of the three gives null.
TSrDBGrid* gridNamed(TForm1& form, const QString& name)
{
    MaintenanceView* k = form.maintenanceView();
    for (TSrDBGrid* grid : {k->SrDBGrid3, k->SrDBGrid4, k->SrDBGrid7})
        if (grid->objectName() == name)
            return grid;
    return nullptr;
}

// The numbers of bars and grids do not run in step: SrDBGrid7 goes with DBNavigator4. That bar is
// also the answer for a grid that is neither SrDBGrid3 nor SrDBGrid4.
DBNavigator* navigatorOf(TForm1& form, const TSrDBGrid* grid)
{
    MaintenanceView* k = form.maintenanceView();
    return grid == k->SrDBGrid3 ? k->DBNavigator1 : grid == k->SrDBGrid4 ? k->DBNavigator2 : k->DBNavigator4;
}

// Keys as a keyboard gives them: to whatever holds the focus at that moment.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The focus is asked for at each key, not kept, since the key before may have opened a cell,
    // closed it or moved to another grid.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key, modifiers);
}

// Typing on a closed cell opens its editor, so the focus can change in the middle of a text. With
// "12a" the grid has the focus for the 1, and the characters after it go to whatever holds the
// focus by then. Looking it up for each character follows that move as a keyboard would.
void type(const QString& text)
{
    for (QChar c : text) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        typeText(focus, QString(c));
    }
}

// Plays the user's steps: "<Tab>", "<BackTab>" (Shift+Tab), "<F2>", "<Insert>", or text typed.
void play(const QStringList& steps)
{
    // A step that is none of the four markers is typed letter by letter, so a new key needs a
    // branch of its own here before a test row can name it.
    for (const QString& step : steps) {
        if (step == QLatin1String("<Tab>"))
            press(Qt::Key_Tab);
        else if (step == QLatin1String("<BackTab>"))
            press(Qt::Key_Tab, Qt::ShiftModifier);
        else if (step == QLatin1String("<F2>"))
            press(Qt::Key_F2);
        else if (step == QLatin1String("<Insert>"))
            press(Qt::Key_Insert);
        else
            type(step);
    }
}

// The current row's values in the grid's columns, written as SQLite's quote() writes them.
QString rowValues(const TSrDBGrid* grid)
{
    // Integers are written bare and other values in single quotes, so a row reads
    // 81,'Düzce',380,NULL. The texts used by the tests hold no apostrophe, which quote() would
    // double. Values come from the fields, not from the cells' display text, so no thousands
    // separators appear.
    QStringList values;
    for (int c = 0; c < grid->columns().size(); ++c) {
        const QVariant v = grid->fieldOfColumn(c)->value();
        values << (v.isNull()                            ? QStringLiteral("NULL")
                   : grid->fieldOfColumn(c)->isInteger() ? v.toString()
                                                         : QLatin1Char('\'') + v.toString() + QLatin1Char('\''));
    }
    return values.join(QLatin1Char(','));
}

// The same for a row of the file: the columns of `table` quoted and joined.
QString storedValues(TForm1& form, const TSrDBGrid* grid, const QString& table, const QString& where)
{
    // For columns a and b this selects quote(a)||','||quote(b). Without quote() a single NULL
    // would make the whole joined string NULL; with it a NULL becomes the word NULL, as in
    // rowValues(). The condition must pick out one row, since stored() reads just the first.
    QStringList quoted;
    for (const TSrDBGrid::Column& c : grid->columns())
        quoted << QStringLiteral("quote(%1)").arg(c.fieldName);
    return stored(form,
                  QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(quoted.join(QStringLiteral("||','||")), table, where))
        .toString();
}

// The navigator's post button pressed while the cell in `column` of the first row is open:
// the row is stored as `values`, and the cell stays current, closed, with the focus.
void postWithTheButton(TForm1& form, TSrDBGrid* grid, int column, const QString& table, const QString& where,
                       const QString& values)
{
    // The caller must have left a cell of row 0 open, and `where` must find the row as it is after
    // the post. The same expected string is held against the fields in memory and against the
    // file, so a value that shows but was not written, or the reverse, fails.
    QVERIFY(grid->cellEditor()->isOpen());
    QTest::mouseClick(navigatorOf(form, grid)->button(DBNavigator::Post), Qt::LeftButton);
    QCOMPARE(grid->recordSet()->state(), RecordSet::State::Browse);
    QCOMPARE(grid->currentIndex(), grid->model()->index(0, column));
    QVERIFY(!grid->cellEditor()->isOpen());
    QCOMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(rowValues(grid), values);
    QCOMPARE(storedValues(form, grid, table, where), values);
}

// Rows of the file that no view shows again: districts whose plate names no province, and
// sub-districts whose number names no district, read by the sqlite3 shell.
QString orphansIn(const Fixture& f)
{
    // The result is two counts with a space between, so "0 0" means no orphans. NULL needs care on
    // both sides: a NULL key is neither IN nor NOT IN a list, hence the IS NULL tests, and a NULL
    // inside the list keeps NOT IN from ever being true, hence the IS NOT NULL filters.
    return SqliteShell::run(f.path(),
                            QStringLiteral("SELECT (SELECT count(*) FROM ilce WHERE plaka IS NULL OR plaka NOT IN "
                                           "(SELECT plaka FROM il WHERE plaka IS NOT NULL)) || ' ' || "
                                           "(SELECT count(*) FROM ilce_bucak WHERE sira IS NULL OR sira NOT IN "
                                           "(SELECT sira FROM ilce WHERE sira IS NOT NULL))"));
}

// A click on a grid's empty space: the grid takes the focus, no cell is chosen.
void clickGrid(TSrDBGrid* grid)
{
    // The point lies five pixels in from the bottom right corner of the viewport. It is empty
    // space as long as the rows end above it, which holds for the few rows of the small fixture.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->viewport()->rect().bottomRight() - QPoint(5, 5));
}

void clickButton(DBNavigator* bar, DBNavigator::Button button)
{
    QTest::mouseClick(bar->button(button), Qt::LeftButton);
}

}   // namespace

// BoxRecorder supplies `boxes`, the message boxes met so far in a test, and `answer`, the place of
// the button that replies to them: with OK and Cancel, 0 is OK and 1 is Cancel. A slot ending in
// _data fills the table for the slot of the same name, which QtTest then runs once for each row,
// with init() before and cleanup() after.
class MaintenanceTest : public QObject, protected BoxRecorder {
    Q_OBJECT
private slots:
    // Numbers are expected with dots between the thousands, such as 2.237.940, which is what the
    // Turkish locale gives. It is set before a test builds its form, so the outcome does not hang
    // on the machine's own locale.
    void init()
    {
        QLocale::setDefault(QLocale(QStringLiteral("tr_TR")));
        boxesTakeFocus = true;   // as real boxes do: a box must not end an open cell a second time
        recordBoxes();
    }
    // QtTest calls this after a failed test too, so the recording does not outlast it.
    // refusedViewSwitchLeavesTheButtonUp() has already stopped the recording itself, so there this
    // is a second stop.
    void cleanup() { stopRecordingBoxes(); }

    void layout();
    void levels_data();
    void levels();
    void navigatorStates_data();
    void navigatorStates();
    void editingACellStoresIt();
    void thousandsSeparatorsAreRefused();
    void appendEscapeInsert();
    void deletingAsksFirst();
    void newRowsBelongToTheirMaster();
    void refusedRowKeepsItsState();
    void changesShowEverywhere();
    void wheelStoresAnOpenCell();
    void readOnlyFileTakesNoTyping_data();
    void readOnlyFileTakesNoTyping();
    void newRowTypedFieldByField_data();
    void newRowTypedFieldByField();
    void refusedTextKeepsTheCell_data();
    void refusedTextKeepsTheCell();
    void postButtonKeepsTheCell_data();
    void postButtonKeepsTheCell();
    void tabPastTheLastCellAppends_data();
    void tabPastTheLastCellAppends();
    void refusedViewSwitchLeavesTheButtonUp_data();
    void refusedViewSwitchLeavesTheButtonUp();
    void shorterGridKeepsTheCurrentRow();
    void columnsScrollWhole_data();
    void columnsScrollWhole();
    void detailRowsNeedAStoredMaster_data();
    void detailRowsNeedAStoredMaster();
    void refusedMasterBeginsNoDetail_data();
    void refusedMasterBeginsNoDetail();
    void deletingTakesTheDetails_data();
    void deletingTakesTheDetails();
    void newPlateTakesTheDistricts_data();
    void newPlateTakesTheDistricts();
};

void MaintenanceTest::layout()
{
    Fixture f = smallFixture();
    TForm1 form;
    MaintenanceView* k = form.maintenanceView();
    QCOMPARE(k->DBNavigator1->geometry(), QRect(8, 30, 180, 25));
    // With the province level alone the grid reaches down to 56 + 297 = 353, the same bottom line
    // as the two lower grids (224 + 129). It therefore covers their place, and has to shrink
    // before they can show.
    QCOMPARE(k->SrDBGrid3->geometry(), QRect(8, 56, 657, 297));
    QCOMPARE(k->SrDBGrid4->geometry(), QRect(8, 224, 409, 129));
    QCOMPARE(k->DBNavigator4->geometry(), QRect(424, 198, 180, 25));
    QCOMPARE(k->SrDBGrid7->geometry(), QRect(424, 224, 241, 129));
    QCOMPARE(k->CB3->geometry(), QRect(552, 16, 103, 19));
    QVERIFY(k->CB1->isChecked() && !k->CB1->isEnabled());
    QVERIFY(!k->CB2->isChecked() && !k->CB3->isChecked());
    // Only the province level shows until the first idle pass.
    QVERIFY(k->SrDBGrid4->isHidden() && k->DBNavigator2->isHidden() && k->SrDBGrid7->isHidden());
    // isHidden() asks for the widget's own state. The form has not been shown yet, so isVisible()
    // would be false for CB3 as well and could not tell it from the hidden grids.
    QVERIFY(!k->CB3->isHidden());
    QCOMPARE(k->SrDBGrid3->columns()[3].title, QStringLiteral("Bulunduğu Bölge"));
    QCOMPARE(k->SrDBGrid7->columns()[0].title, QStringLiteral(" Bucak Adı"));
    QCOMPARE(k->SrDBGrid3->columnWidth(0), 32 + 1);
    // A default width fits ten digits of the cell font, or the title if that is wider.
    const QFontMetrics cell(k->SrDBGrid3->font());
    const QFontMetrics title(k->SrDBGrid3->horizontalHeader()->font());
    // Digits and title each get 4 pixels, the wider one wins, and the column is one pixel wider
    // still. With digits 7 pixels wide and a title of 40, that is max(74, 44) + 1 = 75. The title
    // is measured in the header's font, which need not be the cells' font.
    const int rakim = qMax(10 * cell.horizontalAdvance(QLatin1Char('0')) + 4,
                           title.horizontalAdvance(QStringLiteral("Rakım")) + 4);
    QCOMPARE(k->SrDBGrid3->columnWidth(4), rakim + 1);
    // The same rule with a much longer title, so that where the fonts make it wider than ten
    // digits the title decides the width.
    const int merkez = qMax(10 * cell.horizontalAdvance(QLatin1Char('0')) + 4,
                            title.horizontalAdvance(QStringLiteral("Merkez Nüfusu")) + 4);
    QCOMPARE(k->SrDBGrid3->columnWidth(5), merkez + 1);
    // No tooltips on the bars.
    for (int b = 0; b < DBNavigator::ButtonCount; ++b)
        QVERIFY(k->DBNavigator1->button(DBNavigator::Button(b))->toolTip().isEmpty());
    // CB1 cannot be unchecked.
    form.show();
    QTest::mouseClick(form.sButton3, Qt::LeftButton);
    QTest::mouseClick(k->CB1, Qt::LeftButton);
    QVERIFY(k->CB1->isChecked());
}

// The columns hold first what the user does (cb2, cb3Before) and then what must come of it. The
// first row is the telling one: CB3 was checked, then CB2 is switched off, and CB3 must end
// unchecked and hidden, with the province grid back at its full height of 297.
void MaintenanceTest::levels_data()
{
    QTest::addColumn<bool>("cb2");
    QTest::addColumn<bool>("cb3Before");
    QTest::addColumn<bool>("cb3After");
    QTest::addColumn<bool>("cb3Shown");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("districts");
    QTest::addColumn<bool>("subDistricts");
    QTest::newRow("CB2 off, CB3 on") << false << true << false << false << 297 << false << false;
    QTest::newRow("CB2 off, CB3 off") << false << false << false << false << 297 << false << false;
    QTest::newRow("CB2 on, CB3 off") << true << false << false << true << 129 << true << false;
    QTest::newRow("CB2 on, CB3 on") << true << true << true << true << 129 << true << true;
}

void MaintenanceTest::levels()
{
    QFETCH(bool, cb2);
    QFETCH(bool, cb3Before);
    QFETCH(bool, cb3After);
    QFETCH(bool, cb3Shown);
    QFETCH(int, height);
    QFETCH(bool, districts);
    QFETCH(bool, subDistricts);
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QTest::mouseClick(form.sButton3, Qt::LeftButton);
    MaintenanceView* k = form.maintenanceView();
    // The user's clicks: CB3 can be reached only while CB2's level shows.
    QTest::mouseClick(k->CB2, Qt::LeftButton);
    // This pass brings CB3 into view, so the click below can reach it. CB2 is always clicked on
    // first, even for the rows that end with it off.
    form.idlePass()->run();
    if (cb3Before)
        QTest::mouseClick(k->CB3, Qt::LeftButton);
    // A second click takes CB2 off again. The levels react in the pass that follows, so nothing
    // may be compared before it.
    if (!cb2)
        QTest::mouseClick(k->CB2, Qt::LeftButton);
    form.idlePass()->run();
    QCOMPARE(k->CB3->isChecked(), cb3After);
    QCOMPARE(k->CB3->isVisible(), cb3Shown);
    QCOMPARE(k->SrDBGrid3->height(), height);
    // The grid's top stays at 56 and only its height changes: 56 + 297 = 353 and 56 + 129 = 185.
    // The shorter one ends above the lower bars, which begin at 198.
    QCOMPARE(k->SrDBGrid3->y() + k->SrDBGrid3->height(), height == 297 ? 353 : 185);
    QCOMPARE(k->DBNavigator2->isVisible(), districts);
    QCOMPARE(k->SrDBGrid4->isVisible(), districts);
    QCOMPARE(k->DBNavigator4->isVisible(), subDistricts);
    QCOMPARE(k->SrDBGrid7->isVisible(), subDistricts);
}

// The states depend on how a row was reached, not just on where it is. A freshly opened set has
// first and prior off, but after "next prior" the same first row has them on. Editing adds post
// and cancel and leaves the others as they were on opening.
void MaintenanceTest::navigatorStates_data()
{
    // Which of first, prior, next, last, insert, delete, post, cancel, refresh are enabled.
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("enabled");
    QTest::newRow("empty") << "empty"
                           << "insert refresh";
    QTest::newRow("at beginning") << "opened"
                                  << "next last insert delete refresh";
    QTest::newRow("at end") << "last"
                            << "first prior insert delete refresh";
    QTest::newRow("between") << "next"
                             << "first prior next last insert delete refresh";
    QTest::newRow("stepped onto first") << "next prior"
                                        << "first prior next last insert delete refresh";
    QTest::newRow("editing") << "edit"
                             << "next last insert delete post cancel refresh";
}

void MaintenanceTest::navigatorStates()
{
    QFETCH(QString, situation);
    QFETCH(QString, enabled);
    // The default fixture stands for a file without provinces; the other situations start from the
    // three provinces of the small one.
    Fixture f = situation == QLatin1String("empty") ? Fixture() : smallFixture();
    TForm1 form;
    form.show();
    QTest::mouseClick(form.sButton3, Qt::LeftButton);
    DBNavigator* bar = form.maintenanceView()->DBNavigator1;
    // A situation is a list of steps split at spaces. Words that match no branch, such as "empty"
    // and "opened", do nothing and leave the view as it came up.
    for (const QString& step : situation.split(QLatin1Char(' '))) {
        if (step == QLatin1String("next"))
            QTest::mouseClick(bar->button(DBNavigator::Next), Qt::LeftButton);
        if (step == QLatin1String("prior"))
            QTest::mouseClick(bar->button(DBNavigator::Prior), Qt::LeftButton);
        if (step == QLatin1String("last"))
            QTest::mouseClick(bar->button(DBNavigator::Last), Qt::LeftButton);
        // One typed character is enough to put the row into the edit state. The cell is left open,
        // so the buttons are checked while an edit is under way.
        if (step == QLatin1String("edit")) {
            form.maintenanceView()->SrDBGrid3->setFocus();
            typeText(form.maintenanceView()->SrDBGrid3, QStringLiteral("7"));
        }
    }
    // The names must stand in the order of DBNavigator::Button, because the loop below casts the
    // position to a button. Both directions are checked: a button missing from the expected list
    // has to be disabled.
    const QStringList names = {"first", "prior", "next", "last", "insert", "delete", "post", "cancel", "refresh"};
    const QStringList expected = enabled.split(QLatin1Char(' '));
    for (int b = 0; b < names.size(); ++b)
        QVERIFY2(bar->button(DBNavigator::Button(b))->isEnabled() == expected.contains(names[b]), qPrintable(names[b]));
}

void MaintenanceTest::editingACellStoresIt()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QTest::mouseClick(form.sButton3, Qt::LeftButton);
    TSrDBGrid* grid = form.maintenanceView()->SrDBGrid3;
    clickCell(grid, 0, 3);   // Adana's region
    typeText(grid, QStringLiteral("Çukurova"));
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Edit);
    QVERIFY(grid->cellEditor()->isOpen());
    QCOMPARE(grid->cellEditor()->text(), QStringLiteral("Çukurova"));
    // The key goes to the open editor, not to the grid. It closes the cell, posts the row and
    // moves on, which the next lines follow step by step. recNo() counts from 1, so the second row
    // is 2, while currentIndex() counts from 0.
    QTest::keyClick(grid->cellEditor(), Qt::Key_Down);   // moving to another row stores the row
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Browse);
    QCOMPARE(form.data()->Q_il->recNo(), 2);
    QCOMPARE(stored(form, QStringLiteral("SELECT bolge FROM il WHERE plaka=1")).toString(), QStringLiteral("Çukurova"));
    // Text columns take at most their size.
    clickCell(grid, 1, 1);
    typeText(grid, QStringLiteral("Ankara Ankara Ankara Ankara"));
    // The typed text has 27 characters and the column takes 15, so the editor itself stops the
    // rest; nothing is cut later at the post.
    QCOMPARE(grid->cellEditor()->text().size(), 15);
}

void MaintenanceTest::thousandsSeparatorsAreRefused()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QTest::mouseClick(form.sButton3, Qt::LeftButton);
    TSrDBGrid* grid = form.maintenanceView()->SrDBGrid3;
    clickCell(grid, 0, 6);   // nufus_genel 2.237.940
    QTest::keyClick(grid, Qt::Key_F2);
    QCOMPARE(grid->cellEditor()->text(), QStringLiteral("2.237.940"));   // the edit text is formatted
    // Opened and left untouched: nothing is written, nothing refused.
    QTest::keyClick(grid->cellEditor(), Qt::Key_Tab);
    // The untouched text "2.237.940" has the very form that is refused when typed. Leaving the
    // cell must therefore not read the text back unless the user changed it, or merely looking
    // into a number would raise a box.
    QVERIFY(boxes.isEmpty());
    clickCell(grid, 0, 6);
    typeText(grid, QStringLiteral("1.234.567"));
    QTest::keyClick(grid->cellEditor(), Qt::Key_Return);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("'1.234.567' is not a valid integer value for field 'nufus_genel'"));
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Edit);
    QVERIFY(grid->cellEditor()->isOpen());
    QCOMPARE(grid->cellEditor()->text(), QStringLiteral("1.234.567"));
    // The refused text stays in the editor and does not reach the field, which still has its
    // former number.
    QCOMPARE(form.data()->Q_ilnufus_genel->value().toInt(), 2237940);
    // The digits alone are taken.
    grid->cellEditor()->selectAll();
    // Everything is selected just before, so these digits replace the refused text instead of
    // being added to it.
    typeText(grid->cellEditor(), QStringLiteral("1234567"));
    QTest::keyClick(grid->cellEditor(), Qt::Key_Return);
    QCOMPARE(form.data()->Q_ilnufus_genel->displayText(), QStringLiteral("1.234.567"));
    // Return hands the text to the field and closes the cell, but the row is still being edited.
    // The post is what writes it, so the file can be read only after this.
    form.data()->Q_il->post();
    QCOMPARE(stored(form, QStringLiteral("SELECT nufus_genel FROM il WHERE plaka=1")).toInt(), 1234567);
}

void MaintenanceTest::appendEscapeInsert()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QTest::mouseClick(form.sButton3, Qt::LeftButton);
    TSrDBGrid* grid = form.maintenanceView()->SrDBGrid3;
    RecordSet* il = form.data()->Q_il;
    clickCell(grid, 2, 1);   // Bursa, the last row
    // Down on the last row has no row to go to and begins a new one at the end: index 3 after the
    // three stored rows. The count of 4 below includes that unstored row.
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(il->state(), RecordSet::State::Insert);
    QCOMPARE(il->currentIndex(), 3);
    QTest::keyClick(grid, Qt::Key_Down);   // an untouched new row appends no other
    QCOMPARE(il->rowCount(), 4);
    // Esc once undoes the cell's typing, twice the row.
    clickCell(grid, 0, 1);   // leaving the untouched new row drops it
    QCOMPARE(il->rowCount(), 3);
    typeText(grid, QStringLiteral("Seyhan"));
    // Esc works in two stages while a cell is open. The first closes the cell and drops its text,
    // leaving the row in the edit state; the second, sent to the grid, takes the row back to
    // browsing.
    QTest::keyClick(grid->cellEditor(), Qt::Key_Escape);
    QVERIFY(!grid->cellEditor()->isOpen());
    QCOMPARE(form.data()->Q_ilil_adi->displayText(), QStringLiteral("Adana"));
    QCOMPARE(il->state(), RecordSet::State::Edit);
    QTest::keyClick(grid, Qt::Key_Escape);
    QCOMPARE(il->state(), RecordSet::State::Browse);
    // The field changed and the cell closed: Esc drops the row's change.
    typeText(grid, QStringLiteral("Seyhan"));
    // Here the text has passed from the cell to the field, so one Esc has to undo the field as
    // well. The file is read afterwards to show that the change was not posted on the way.
    QTest::keyClick(grid->cellEditor(), Qt::Key_Return);
    QCOMPARE(form.data()->Q_ilil_adi->displayText(), QStringLiteral("Seyhan"));
    QTest::keyClick(grid, Qt::Key_Escape);
    QCOMPARE(form.data()->Q_ilil_adi->displayText(), QStringLiteral("Adana"));
    QCOMPARE(stored(form, QStringLiteral("SELECT il_adi FROM il WHERE plaka=1")).toString(), QStringLiteral("Adana"));
    // Insert begins a row before the current one; leaving the grid drops it untouched.
    form.activateWindow();
    // Dropping the untouched row depends on the grid losing the focus. Qt delivers focus events in
    // an active window only, so setFocus() in an inactive one would not tell the grid anything.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    QCOMPARE(il->state(), RecordSet::State::Insert);
    // Insert puts the new row in front of the current one, here at index 0, whereas Down on the
    // last row puts it at the end.
    QCOMPARE(il->currentIndex(), 0);
    form.maintenanceView()->CB2->setFocus();
    QCOMPARE(il->state(), RecordSet::State::Browse);
    QCOMPARE(il->rowCount(), 3);
}

void MaintenanceTest::deletingAsksFirst()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QTest::mouseClick(form.sButton3, Qt::LeftButton);
    DBNavigator* bar = form.maintenanceView()->DBNavigator1;
    // The reply must be set before the click, since the box is asked and answered while the click
    // is being handled. 1 is Cancel, so the three records stay.
    answer = 1;
    QTest::mouseClick(bar->button(DBNavigator::Delete), Qt::LeftButton);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].caption, QStringLiteral("Confirm"));
    QCOMPARE(boxes[0].icon, QMessageBox::Question);
    QCOMPARE(boxes[0].buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
    QCOMPARE(form.data()->Q_il->recordCount(), 3);
    answer = 0;
    QTest::mouseClick(bar->button(DBNavigator::Delete), Qt::LeftButton);
    QCOMPARE(form.data()->Q_il->recordCount(), 2);
    QCOMPARE(stored(form, QStringLiteral("SELECT count(*) FROM il")).toInt(), 2);
    // Ctrl+Delete in the grid asks the same.
    TSrDBGrid* grid = form.maintenanceView()->SrDBGrid3;
    grid->setFocus();
    answer = 1;
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    // The recorder adds up over the test: one box for the cancelled delete, one for the confirmed
    // one, and this third for the keys. The count of records stays 2 because the last was
    // cancelled again.
    QCOMPARE(boxes.size(), 3);
    QCOMPARE(form.data()->Q_il->recordCount(), 2);
}

void MaintenanceTest::newRowsBelongToTheirMaster()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QTest::mouseClick(form.sButton3, Qt::LeftButton);
    MaintenanceView* k = form.maintenanceView();
    QTest::mouseClick(k->CB2, Qt::LeftButton);
    form.idlePass()->run();
    QTest::mouseClick(k->CB3, Qt::LeftButton);
    form.idlePass()->run();
    clickCell(k->SrDBGrid3, 2, 1);   // Bursa
    // Bursa has no districts, so typing into the empty grid has to begin a row by itself. The row
    // takes Bursa's plate, 16, from its master, though nobody types it.
    QCOMPARE(k->SrDBGrid4->model()->rowCount(), 0);
    k->SrDBGrid4->setFocus();
    typeText(k->SrDBGrid4, QStringLiteral("Osmangazi"));
    QTest::keyClick(k->SrDBGrid4->cellEditor(), Qt::Key_Return);
    QTest::mouseClick(k->DBNavigator2->button(DBNavigator::Post), Qt::LeftButton);
    QCOMPARE(stored(form, QStringLiteral("SELECT plaka FROM ilce WHERE ilce_adi='Osmangazi'")).toInt(), 16);
    k->SrDBGrid7->setFocus();
    typeText(k->SrDBGrid7, QStringLiteral("Yeni Bucak"));
    QTest::keyClick(k->SrDBGrid7->cellEditor(), Qt::Key_Return);
    QTest::mouseClick(k->DBNavigator4->button(DBNavigator::Post), Qt::LeftButton);
    // The district's number is not typed anywhere and the test does not know it, so the expected
    // value is read from the district's own row.
    QCOMPARE(stored(form, QStringLiteral("SELECT sira FROM ilce_bucak WHERE bucak_adi='Yeni Bucak'")),
             stored(form, QStringLiteral("SELECT sira FROM ilce WHERE ilce_adi='Osmangazi'")));
    // Another province and back: the new district is still Bursa's.
    clickCell(k->SrDBGrid3, 0, 1);
    QCOMPARE(k->SrDBGrid4->model()->rowCount(), 2);
    clickCell(k->SrDBGrid3, 2, 1);
    QCOMPARE(k->SrDBGrid4->model()->rowCount(), 1);
    QCOMPARE(k->SrDBGrid7->model()->rowCount(), 1);
}

void MaintenanceTest::refusedRowKeepsItsState()
{
    Fixture f = smallFixture();
    TForm1 form;
    // The trigger stands in for a rule that only the file knows. It fires for an empty string and
    // not for NULL, since NULL = '' is not true; an emptied text cell therefore has to arrive as
    // ''. The box shows the trigger's message with a full stop added.
    QSqlQuery(form.data()->ADOConnection1->database())
        .exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON il WHEN NEW.il_adi = '' "
                             "BEGIN SELECT RAISE(ABORT, 'a province needs a name'); END"));
    form.show();
    QTest::mouseClick(form.sButton3, Qt::LeftButton);
    TSrDBGrid* grid = form.maintenanceView()->SrDBGrid3;
    clickCell(grid, 0, 1);
    QTest::keyClick(grid, Qt::Key_F2);
    grid->cellEditor()->selectAll();
    QTest::keyClick(grid->cellEditor(), Qt::Key_Delete);
    // An emptied cell counts as changed, unlike one opened and left alone, so its empty text is
    // carried into the row.
    QVERIFY(grid->cellEditor()->isModified());
    QTest::keyClick(grid->cellEditor(), Qt::Key_Down);   // the move posts, the file refuses
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("a province needs a name."));
    // After a refused post the row stays current and in the edit state, so the user can mend it or
    // cancel it. The move to the next row does not take place either, hence recNo() 1.
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Edit);
    QCOMPARE(form.data()->Q_il->recNo(), 1);
    QCOMPARE(stored(form, QStringLiteral("SELECT il_adi FROM il WHERE plaka=1")).toString(), QStringLiteral("Adana"));
    answer = 1;
    QTest::mouseClick(form.maintenanceView()->DBNavigator1->button(DBNavigator::Cancel), Qt::LeftButton);
    QCOMPARE(form.data()->Q_ilil_adi->displayText(), QStringLiteral("Adana"));
}

void MaintenanceTest::changesShowEverywhere()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QTest::mouseClick(form.sButton3, Qt::LeftButton);
    MaintenanceView* k = form.maintenanceView();
    clickCell(k->SrDBGrid3, 0, 3);
    typeText(k->SrDBGrid3, QStringLiteral("Güney"));
    QTest::keyClick(k->SrDBGrid3->cellEditor(), Qt::Key_Return);
    // The province view reads the same field, so it follows as soon as the cell hands over its
    // text, before the row is posted.
    QCOMPARE(form.provinceView()->DBEdit2->text(), QStringLiteral("Güney"));
    // A district added here shows in the count the next time the lists paint.
    QTest::mouseClick(k->CB2, Qt::LeftButton);
    form.idlePass()->run();
    QTest::mouseClick(k->DBNavigator1->button(DBNavigator::Post), Qt::LeftButton);
    k->SrDBGrid4->setFocus();
    QTest::mouseClick(k->DBNavigator2->button(DBNavigator::Insert), Qt::LeftButton);
    typeText(k->SrDBGrid4, QStringLiteral("Yüreğir"));
    QTest::mouseClick(k->DBNavigator2->button(DBNavigator::Post), Qt::LeftButton);
    QTest::mouseClick(form.sButton1, Qt::LeftButton);
    // grab() paints the list at once, inside the test. The count is renewed by that painting, so
    // without this line the label could still hold the old number. Adana has two districts in the
    // fixture and Yüreğir makes three.
    form.SrDBGrid2->grab();
    QCOMPARE(form.provinceView()->Label_ilce->text(), QStringLiteral("3"));
}

void MaintenanceTest::wheelStoresAnOpenCell()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    QTest::mouseClick(form.sButton3, Qt::LeftButton);
    TSrDBGrid* grid = form.maintenanceView()->SrDBGrid3;
    clickCell(grid, 0, 2);
    typeText(grid, QStringLiteral("999"));
    // An angle of -120 is one notch of an ordinary wheel turned towards the user. In this grid a
    // notch moves the current row by one, like Down, so an open cell must be taken and its row
    // stored first.
    QWheelEvent wheel(QPointF(20, 20), grid->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &wheel);
    QCOMPARE(form.data()->Q_il->recNo(), 2);
    QCOMPARE(stored(form, QStringLiteral("SELECT tel_kod FROM il WHERE plaka=1")).toInt(), 999);
    QVERIFY(!grid->cellEditor()->isOpen());
}

void MaintenanceTest::readOnlyFileTakesNoTyping_data()
{
    QTest::addColumn<QString>("first");   // what the user tries first
    QTest::newRow("typing") << "typing";
    QTest::newRow("Insert key") << "key";
    QTest::newRow("insert button") << "button";
}

// A read-only file takes no changes; the first attempt, whichever it is, says why, once.
void MaintenanceTest::readOnlyFileTakesNoTyping()
{
    QFETCH(QString, first);
    Fixture f = smallFixture();
    // The file is made read-only before the form is built, so the form opens it that way. The
    // object is kept for the length of the test.
    const ReadOnlyFile readOnly({f.path()});
    if (!readOnly.ok())
        QSKIP("files cannot be made read-only here");
    TForm1 form;
    form.show();
    QTest::mouseClick(form.sButton3, Qt::LeftButton);
    MaintenanceView* k = form.maintenanceView();
    clickCell(k->SrDBGrid3, 0, 1);
    // The attempts are kept by name so that any of them can come first. The one named by the row
    // must raise the box; then all three run again and must add none, which shows that the message
    // belongs to the file and not to each way of trying.
    const std::map<QString, std::function<void()>> attempts{
        {"typing", [&] { typeText(k->SrDBGrid3, QStringLiteral("x")); }},
        {"key", [&] { QTest::keyClick(k->SrDBGrid3, Qt::Key_Insert); }},
        {"button", [&] { QTest::mouseClick(k->DBNavigator1->button(DBNavigator::Insert), Qt::LeftButton); }}};
    attempts.at(first)();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].text.startsWith(QStringLiteral("The data file '%1' is open read-only: ").arg(f.path())));
    for (const auto& [name, attempt] : attempts)
        attempt();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Browse);
    QVERIFY(!k->SrDBGrid3->cellEditor()->isOpen());
    // Refresh goes off together with the buttons that change rows, while stepping through the rows
    // stays possible. The form's own edit action has to agree after an idle pass.
    for (auto b : {DBNavigator::Insert, DBNavigator::Delete, DBNavigator::Post, DBNavigator::Refresh})
        QVERIFY(!k->DBNavigator1->button(b)->isEnabled());
    QVERIFY(k->DBNavigator1->button(DBNavigator::Next)->isEnabled());
    form.idlePass()->run();
    QVERIFY(!form.ActionList1->DataSetEdit1->computeEnabled());
}

void MaintenanceTest::newRowTypedFieldByField_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("values");
    // Each new row is begun with Insert on the first row; the steps include cells tabbed
    // through untouched, closed and opened (F2), a value corrected after Shift+Tab, and keys
    // an open cell does not use (F2, Insert), which leave its typing alone.
    QTest::newRow("province") << "SrDBGrid3" << QStringList{"81",        "<Tab>", "Düzce", "<Tab>", "380",   "<Tab>",
                                                            "<Tab>",     "160",   "<Tab>", "12345", "<Tab>", "67890",
                                                            "<BackTab>", "12346", "<Tab>", "<F2>",  "<Tab>", "80235"}
                              << 7 << "il"
                              << "plaka=81"
                              << "81,'Düzce',380,NULL,160,12346,67890,80235";
    // Followed through: the name is typed and F2 changes nothing in the open cell; 10 and 400000
    // go into columns 1 and 2; Shift+Tab returns to column 1, where 12 replaces 10; Tab reaches
    // column 2, F2 opens it and Tab leaves it as it was; 500000 goes into column 3. The row ends
    // as 'Yüreğir',12,400000,500000.
    QTest::newRow("district") << "SrDBGrid4" << QStringList{"Yüreğir",   "<F2>", "<Tab>", "10",   "<Tab>", "400000",
                                                            "<BackTab>", "12",   "<Tab>", "<F2>", "<Tab>", "500000"}
                              << 3 << "ilce"
                              << "ilce_adi='Yüreğir'"
                              << "'Yüreğir',12,400000,500000";
    // Insert is pressed while the name is still open, where it must not begin another row. The
    // last value, 6, replaces the 5 in column 1, so the test ends there with the 48 already in
    // column 2.
    QTest::newRow("sub-district") << "SrDBGrid7"
                                  << QStringList{"Yeni", "<Insert>", "<Tab>", "5", "<Tab>", "48", "<BackTab>", "6"} << 1
                                  << "ilce_bucak"
                                  << "bucak_adi='Yeni'"
                                  << "'Yeni',6,48";
    // The name, by which the stored row is found, is typed last. That works because the row goes
    // to the file only at the post, so the order of its cells does not matter.
    QTest::newRow("sub-district, backwards")
        << "SrDBGrid7" << QStringList{"<Tab>", "<Tab>", "48", "<BackTab>", "6", "<BackTab>", "Yeni"} << 0 << "ilce_bucak"
        << "bucak_adi='Yeni'"
        << "'Yeni',6,48";
}

void MaintenanceTest::newRowTypedFieldByField()
{
    QFETCH(QString, grid);
    QFETCH(QStringList, steps);
    QFETCH(int, column);
    QFETCH(QString, table);
    QFETCH(QString, where);
    QFETCH(QString, values);
    Fixture f = smallFixture();
    TForm1 form;
    showMaintenance(form, 3);
    TSrDBGrid* g = gridNamed(form, grid);
    RecordSet* rs = g->recordSet();
    // Insert begins its row in front of the current one, so starting from the first row puts the
    // new one at row 0, where postWithTheButton() expects it.
    clickCell(g, 0, 0);
    press(Qt::Key_Insert);
    QCOMPARE(rs->state(), RecordSet::State::Insert);
    play(steps);
    // The steps end with a value typed but not confirmed. The cell is still open here, as
    // postWithTheButton() requires, and its text must be taken by the button.
    QCOMPARE(g->currentIndex(), g->model()->index(0, column));
    postWithTheButton(form, g, column, table, where, values);
    QVERIFY(boxes.isEmpty());
}

void MaintenanceTest::refusedTextKeepsTheCell_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("key");   // 0: a click on the next cell of the row
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("step");       // where the key takes the cell once the text is taken
    QTest::addColumn<bool>("correct");   // corrected, or undone with Esc
    // Each is an integer column, so "12a" is refused, and each has a neighbour on both sides, so
    // Tab, Shift+Tab and the click on the next cell have somewhere to go.
    const struct {
        const char* grid;
        int column;
        const char* table;
        const char* where;
    } cells[] = {{"SrDBGrid3", 4, "il", "plaka=1"},
                 {"SrDBGrid4", 1, "ilce", "sira=1"},
                 {"SrDBGrid7", 1, "ilce_bucak", "bucak_adi='Yumurtalık'"}};
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int step;
    } keys[] = {{"Enter", Qt::Key_Return, Qt::NoModifier, 0},
                {"Tab", Qt::Key_Tab, Qt::NoModifier, 1},
                {"Shift+Tab", Qt::Key_Tab, Qt::ShiftModifier, -1},
                {"click", Qt::Key(0), Qt::NoModifier, 1}};
    // Three cells, four ways to leave and two ways to finish give 24 rows.
    for (const auto& cell : cells)
        for (const auto& k : keys)
            for (bool correct : {true, false})
                QTest::addRow("%s, %s, %s", cell.grid, k.name, correct ? "corrected" : "Esc")
                    << cell.grid << cell.column << cell.table << cell.where << int(k.key) << int(k.modifiers) << k.step
                    << correct;
}

void MaintenanceTest::refusedTextKeepsTheCell()
{
    QFETCH(QString, grid);
    QFETCH(int, column);
    QFETCH(QString, table);
    QFETCH(QString, where);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, step);
    QFETCH(bool, correct);
    Fixture f = smallFixture();
    TForm1 form;
    showMaintenance(form, 3);
    TSrDBGrid* g = gridNamed(form, grid);
    RecordSet* rs = g->recordSet();
    Field* field = g->fieldOfColumn(column);
    const QString name = g->columns()[column].fieldName;
    const QVariant old = field->value();
    const QString oldStored = storedValues(form, g, table, where);
    // The same way of leaving is used twice: first with the refused text, where it must not get
    // away, then with the mended one, where it must move by `step`. A key of 0 means the mouse.
    const auto leave = [&] {
        if (key)
            press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        else
            clickCell(g, 0, column + 1);
    };
    clickCell(g, 0, column);
    type(QStringLiteral("12a"));
    leave();
    // One box; the cell stays current with the refused text, for the user to mend.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("'12a' is not a valid integer value for field '%1'").arg(name));
    QCOMPARE(g->currentIndex(), g->model()->index(0, column));
    QVERIFY(g->cellEditor()->isOpen());
    QCOMPARE(g->cellEditor()->column(), column);
    QCOMPARE(g->cellEditor()->text(), QStringLiteral("12a"));
    QCOMPARE(QApplication::focusWidget(), g->cellEditor());
    // Refusing the text changes neither the field nor the row's state: the row entered the edit
    // state with the typing and stays in it.
    QCOMPARE(field->value(), old);
    QCOMPARE(rs->state(), RecordSet::State::Edit);

    if (correct) {
        // Ctrl+A selects the refused text, so 77 replaces it. The count of boxes staying at 1
        // shows that the second attempt was accepted.
        press(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("77"));
        leave();
        QCOMPARE(boxes.size(), 1);
        // Enter has a step of 0 and stays on the cell, Tab and the click go one to the right, and
        // Shift+Tab goes one to the left.
        QCOMPARE(g->currentIndex(), g->model()->index(0, column + step));
        QCOMPARE(field->value().toInt(), 77);
        QTest::mouseClick(navigatorOf(form, g)->button(DBNavigator::Post), Qt::LeftButton);
        QCOMPARE(rs->state(), RecordSet::State::Browse);
        QCOMPARE(stored(form, QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(name, table, where)).toInt(), 77);
    } else {
        // Esc closes the cell and forgets the refused text, yet the row stays in the edit state.
        // Down then leaves the row as any move does, and as no value was changed the stored row
        // must be the same as at the start.
        press(Qt::Key_Escape);
        QVERIFY(!g->cellEditor()->isOpen());
        QCOMPARE(g->currentIndex(), g->model()->index(0, column));
        QCOMPARE(field->value(), old);
        QCOMPARE(rs->state(), RecordSet::State::Edit);
        // Nothing refused is left behind: the next row is reached without a box.
        press(Qt::Key_Down);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(rs->currentIndex(), 1);
        QCOMPARE(rs->state(), RecordSet::State::Browse);
        QCOMPARE(storedValues(form, g, table, where), oldStored);
    }
}

void MaintenanceTest::postButtonKeepsTheCell_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");   // empty: the cell opened with F2 and left as it was
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("values");
    QTest::newRow("province, typed") << "SrDBGrid3" << 2 << "999"
                                     << "il"
                                     << "plaka=1"
                                     << "1,'Adana',999,'Akdeniz',23,NULL,2237940,NULL";
    // The cell shows 2.237.940 when opened, a text the field would refuse if it were typed. The
    // post must leave it alone and store the row with 2237940 as before.
    QTest::newRow("province, opened") << "SrDBGrid3" << 6 << ""
                                      << "il"
                                      << "plaka=1"
                                      << "1,'Adana',322,'Akdeniz',23,NULL,2237940,NULL";
    // The row is found by sira because the typed text changes its name; a condition on the old
    // name would find nothing after the post.
    QTest::newRow("district, typed") << "SrDBGrid4" << 0 << "Seyhan"
                                     << "ilce"
                                     << "sira=1"
                                     << "'Seyhan',43,NULL,NULL";
    QTest::newRow("sub-district, typed") << "SrDBGrid7" << 1 << "25"
                                         << "ilce_bucak"
                                         << "bucak_adi='Yumurtalık'"
                                         << "'Yumurtalık',25,NULL";
}

void MaintenanceTest::postButtonKeepsTheCell()
{
    QFETCH(QString, grid);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, table);
    QFETCH(QString, where);
    QFETCH(QString, values);
    Fixture f = smallFixture();
    TForm1 form;
    showMaintenance(form, 3);
    TSrDBGrid* g = gridNamed(form, grid);
    clickCell(g, 0, column);
    if (text.isEmpty())
        press(Qt::Key_F2);
    else
        type(text);
    postWithTheButton(form, g, column, table, where, values);
    QVERIFY(boxes.isEmpty());
}

void MaintenanceTest::tabPastTheLastCellAppends_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("last");        // typed into the last cell of the last row
    QTest::addColumn<QStringList>("steps");   // a new row typed field by field, each ended with Tab
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("values");   // the new row as the file holds it
    // There are as many steps as the grid has columns: 8, 4 and 3. The Tab after the last value
    // therefore goes past the last cell. The sqlite3 shell puts a bar between the columns, hence
    // the form of these values.
    QTest::newRow("province") << "SrDBGrid3"
                              << "il"
                              << "5000"
                              << QStringList{"81", "Düzce", "380", "Karadeniz", "160", "12346", "67890", "80235"}
                              << "plaka=81"
                              << "81|Düzce|380|Karadeniz|160|12346|67890|80235";
    QTest::newRow("district") << "SrDBGrid4"
                              << "ilce"
                              << "9000" << QStringList{"Yüreğir", "10", "400000", "500000"} << "ilce_adi='Yüreğir'"
                              << "Yüreğir|10|400000|500000";
    QTest::newRow("sub-district") << "SrDBGrid7"
                                  << "ilce_bucak"
                                  << "66" << QStringList{"Yeni", "6", "48"} << "bucak_adi='Yeni'"
                                  << "Yeni|6|48";
}

// Tab on the last cell of the last row stores the row and goes on to a new row at the first
// column, as Tab on the last cell of another row goes on to the next row.
void MaintenanceTest::tabPastTheLastCellAppends()
{
    QFETCH(QString, grid);
    QFETCH(QString, table);
    QFETCH(QString, last);
    QFETCH(QStringList, steps);
    QFETCH(QString, where);
    QFETCH(QString, values);
    Fixture f = smallFixture();
    TForm1 form;
    showMaintenance(form, 3);
    TSrDBGrid* g = gridNamed(form, grid);
    RecordSet* rs = g->recordSet();
    // Keys, field names and the last row are taken from the grid, so one test body serves the
    // three tables. For the provinces lastRow is 2: the first new row comes at index 3 and the one
    // after it at index 4.
    const int columns = g->columns().size();
    const int lastRow = rs->rowCount() - 1;
    const QString key = g->columns()[0].fieldName;
    const QString lastField = g->columns()[columns - 1].fieldName;
    const QString lastKey = g->model()->index(lastRow, 0).data().toString();
    // Read through the sqlite3 shell, apart from the form's own connection, so a row is found only
    // once it is really in the file.
    const auto file = [&](const QString& sql) { return SqliteShell::run(f.path(), sql); };

    clickCell(g, lastRow, columns - 1);
    type(last);
    press(Qt::Key_Tab);
    // The value typed into the last cell leads back to the key of the row it was typed into, so
    // this proves both that the row was stored and that it was the right one.
    QCOMPARE(file(QStringLiteral("SELECT %1 FROM %2 WHERE %3=%4").arg(key, table, lastField, last)), lastKey);
    QCOMPARE(rs->state(), RecordSet::State::Insert);
    QCOMPARE(rs->rowCount(), lastRow + 2);
    QCOMPARE(g->currentIndex(), g->model()->index(lastRow + 1, 0));
    QCOMPARE(QApplication::focusWidget(), g);

    // The new row typed field by field: its last Tab stores it and begins the next one.
    for (const QString& value : steps) {
        type(value);
        press(Qt::Key_Tab);
    }
    QStringList names;
    for (const TSrDBGrid::Column& c : g->columns())
        names << c.fieldName;
    QCOMPARE(file(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(names.join(QLatin1Char(',')), table, where)), values);
    QCOMPARE(rs->state(), RecordSet::State::Insert);
    // The row begun by the last Tab is in the insert state but holds nothing typed. That is what
    // later allows it to be dropped, and what stops a further row from following it.
    QVERIFY(!rs->isModified());
    QCOMPARE(rs->rowCount(), lastRow + 3);
    QCOMPARE(g->currentIndex(), g->model()->index(lastRow + 2, 0));
    QVERIFY(!g->cellEditor()->isOpen());

    // Through the new row untouched: no other row begins after it.
    for (int c = 0; c < columns; ++c)
        press(Qt::Key_Tab);
    // From column 0, all but the last of these Tabs walk to the last column; the last one has
    // nowhere to go and stays. Otherwise holding Tab down would fill the grid with empty rows.
    QCOMPARE(rs->rowCount(), lastRow + 3);
    QCOMPARE(g->currentIndex(), g->model()->index(lastRow + 2, columns - 1));
    QCOMPARE(rs->state(), RecordSet::State::Insert);
    QVERIFY(boxes.isEmpty());

    // A row the file refuses stays where it is, in its state, and is refused once.
    QSqlQuery(form.data()->ADOConnection1->database())
        .exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'no change'); END")
                  .arg(table));
    clickCell(g, lastRow + 1, 0);   // leaving the untouched new row drops it
    QCOMPARE(rs->rowCount(), lastRow + 2);
    // This is the row stored a moment ago, at index 3 for the provinces. The trigger acts on
    // updates, so the earlier inserts were not touched by it, but changing this row is refused.
    clickCell(g, lastRow + 1, columns - 1);
    type(QStringLiteral("7"));
    press(Qt::Key_Tab);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("no change."));
    QCOMPARE(rs->state(), RecordSet::State::Edit);
    QCOMPARE(rs->rowCount(), lastRow + 2);
    QCOMPARE(g->currentIndex(), g->model()->index(lastRow + 1, columns - 1));
    QCOMPARE(file(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=7").arg(table, lastField)), QStringLiteral("0"));
}

void MaintenanceTest::refusedViewSwitchLeavesTheButtonUp_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("column");
    QTest::newRow("İl Detayları, province cell") << "sButton1"
                                                 << "SrDBGrid3" << 4;
    QTest::newRow("İlçe Detayları, district cell") << "sButton2"
                                                   << "SrDBGrid4" << 1;
    QTest::newRow("Genel Bilgiler, sub-district cell") << "sButton4"
                                                       << "SrDBGrid7" << 1;
    QTest::newRow("Yazdır, province cell") << "BtnYazdir"
                                           << "SrDBGrid3" << 2;
}

// A view button pressed while a cell holds text its field refuses: the refusal is shown once,
// the old view and the cell with its text stay, and the button comes up again, drawn and
// reported as not pressed. The box is a real one; the user lets go of the mouse button while
// it is up (the box takes that release) and then clicks its OK.
void MaintenanceTest::refusedViewSwitchLeavesTheButtonUp()
{
    QFETCH(QString, button);
    QFETCH(QString, grid);
    QFETCH(int, column);
    // The recorder would answer in place of the box. This test needs the real one, because what it
    // does with the mouse and the focus is the point here.
    stopRecordingBoxes();
    Fixture f = smallFixture();
    TForm1 form;
    showMaintenance(form, 3);
    auto* b = form.findChild<QPushButton*>(button);
    QVERIFY(b);
    TSrDBGrid* g = gridNamed(form, grid);
    // The button's looks up and down, the mouse elsewhere (as it is when the box has been
    // answered).
    QTest::mouseMove(form.Label10);
    const QImage up = b->grab().toImage();
    b->setDown(true);
    // Makes sure the two looks differ in the style in use. If they were alike, comparing the
    // pictures after the refusal would prove nothing.
    QVERIFY(b->grab().toImage() != up);
    b->setDown(false);
    clickCell(g, 0, column);
    type(QStringLiteral("12a"));

    QStringList shown;
    QTimer user;
    // The box runs an event loop of its own while the press below is still being handled, so the
    // test cannot go on by itself until it is answered. This timer fires inside that loop, every
    // 20 ms, and does nothing until a message box is up.
    connect(&user, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        shown << box->text();
        // The release is aimed at the button but comes while the box is modal, so the button does
        // not see it. It would stay down on its own, which is the state this test is about.
        QTest::mouseRelease(b, Qt::LeftButton);
        QTest::mouseClick(box->buttons().value(0), Qt::LeftButton);
    });
    user.start(20);
    // Returns only after the timer has answered the box. Everything below therefore looks at the
    // form as it is once the refusal is over.
    QTest::mousePress(b, Qt::LeftButton);
    user.stop();

    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0],
             QStringLiteral("'12a' is not a valid integer value for field '%1'").arg(g->columns()[column].fieldName));
    QVERIFY(!b->isDown());
    // Screen readers are given the state through this interface, so it is checked apart from
    // isDown() and from the picture.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(b);
    QVERIFY(accessible);
    QVERIFY(!accessible->state().pressed);
    QVERIFY(!accessible->state().checked);
    QCOMPARE(b->grab().toImage(), up);
    QVERIFY(form.Panel_kayit->isVisible());
    for (QWidget* other : {static_cast<QWidget*>(form.Panel_il), static_cast<QWidget*>(form.Panel_ilce),
                           static_cast<QWidget*>(form.Panel_yazdir)})
        QVERIFY(!other->isVisible());
    QVERIFY(!form.Panel_sol->isVisible());
    QTest::mouseRelease(b, Qt::LeftButton);   // a release that reaches the button after all changes nothing
    QVERIFY(form.Panel_kayit->isVisible());
    QVERIFY(g->cellEditor()->isOpen());
    QCOMPARE(g->cellEditor()->text(), QStringLiteral("12a"));
    // The form's own focus widget is asked first, because the window need not be active just after
    // the box has closed. Once it is active again, the same cell must hold the application's
    // focus.
    QCOMPARE(form.focusWidget(), g->cellEditor());
    form.activateWindow();   // as the window system does once the box is gone
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), g->cellEditor());

    // Mended, the cell lets the next click switch the view.
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("77"));
    // A plain click, press and release, now goes through: the cell takes 77, nothing is refused
    // and the maintenance panel gives way to the view asked for.
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(!form.Panel_kayit->isVisible());
    QCOMPARE(g->fieldOfColumn(column)->value().toInt(), 77);
}

void MaintenanceTest::shorterGridKeepsTheCurrentRow()
{
    // 81 rows are far more than the grid can show at once, so the current row can be brought to
    // the bottom edge by scrolling.
    Fixture f = numberedProvinces(81);
    TForm1 form;
    showMaintenance(form, 1);
    TSrDBGrid* grid = form.maintenanceView()->SrDBGrid3;
    clickCell(grid, 0, 1);
    for (int i = 0; i < 60; ++i)   // down to row 60, which the grid scrolls to its bottom line
        press(Qt::Key_Down);
    QCOMPARE(form.data()->Q_il->currentIndex(), 60);
    QVERIFY(grid->viewport()->rect().contains(grid->visualRect(grid->currentIndex())));
    // Showing the districts cuts the grid from 297 to 129 pixels from below, just where the
    // current row is drawn. The current row must stay 60, and the grid has to scroll for it to
    // remain in view.
    QTest::mouseClick(form.maintenanceView()->CB2, Qt::LeftButton);
    form.idlePass()->run();
    QCOMPARE(grid->height(), 129);
    QCOMPARE(form.data()->Q_il->currentIndex(), 60);
    QCOMPARE(grid->currentIndex().row(), 60);
    QVERIFY(grid->viewport()->rect().contains(grid->visualRect(grid->currentIndex())));
}

void MaintenanceTest::columnsScrollWhole_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("tabbed to") << "tab";
    QTest::newRow("clicked and typed into") << "click";
}

void MaintenanceTest::columnsScrollWhole()
{
    QFETCH(QString, how);
    Fixture f = smallFixture();
    TForm1 form;
    showMaintenance(form, 3);
    TSrDBGrid* grid = form.maintenanceView()->SrDBGrid7;
    const QRect area = grid->viewport()->rect();
    // The test means something only while the third column sticks out on the right. This fails
    // with a clear message if a font or style makes all three fit.
    QVERIFY2(grid->columnViewportPosition(2) + grid->columnWidth(2) > area.width(), "the last column does not fit");
    clickCell(grid, 0, 0);
    if (how == QLatin1String("tab")) {
        play({"<Tab>", "<Tab>"});
    } else {
        // The column is partly in view, so the middle of the whole cell could lie outside the
        // grid. Cutting the rectangle down to the viewport gives a point that can be clicked.
        const QRect last = grid->visualRect(grid->model()->index(0, 2)).intersected(area);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, last.center());
        type(QStringLiteral("9"));
        // The editor leaves one pixel free at the right and at the bottom of the cell. It must
        // also have moved along when the grid scrolled, so its place is compared with the cell's
        // present one.
        QCOMPARE(grid->cellEditor()->geometry(), grid->visualRect(grid->currentIndex()).adjusted(0, 0, -1, -1));
    }
    QCOMPARE(grid->currentIndex(), grid->model()->index(0, 2));
    QVERIFY(area.contains(grid->visualRect(grid->currentIndex())));
    // No column is cut at the left edge: the first one shown starts there.
    for (int c = 0; c < 3; ++c) {
        const int left = grid->columnViewportPosition(c);
        // A column may begin in view or be scrolled away entirely. One at -30 with a width of 60
        // is neither, since -30 is below 0 and its right edge is at 30, so it would be cut and
        // fail.
        QVERIFY2(left >= 0 || left + grid->columnWidth(c) <= 0,
                 qPrintable(QStringLiteral("column %1 at %2").arg(c).arg(left)));
    }
    QCOMPARE(grid->horizontalHeader()->offset(), grid->horizontalHeader()->sectionPosition(grid->columnAt(0)));
    // Going back must undo the scrolling completely, with column 0 at the left edge again.
    play({"<BackTab>", "<BackTab>"});
    QCOMPARE(grid->currentIndex(), grid->model()->index(0, 0));
    QCOMPARE(grid->columnViewportPosition(0), 0);
}

void MaintenanceTest::detailRowsNeedAStoredMaster_data()
{
    QTest::addColumn<QString>("begun");   // the new row begun under a master still being inserted
    // "navigator" ends with a button, "close" by closing the window, and the word "open" added to
    // it means the last cell is still being typed into when the window closes.
    QTest::addColumn<QString>("end");     // how the user ends
    QTest::newRow("sub-district, district stored with the navigator") << "sub-district"
                                                                      << "navigator";
    QTest::newRow("sub-district, window closed") << "sub-district"
                                                 << "close";
    QTest::newRow("sub-district left open, window closed") << "sub-district"
                                                           << "close open";
    QTest::newRow("district, province cancelled with the navigator") << "district"
                                                                     << "navigator";
    QTest::newRow("district left open, window closed") << "district"
                                                       << "close open";
}

// A row begun under a master that is still being inserted: the master is stored first, so the
// row is stored under it and shows under it; nothing is left in the file that no view shows.
void MaintenanceTest::detailRowsNeedAStoredMaster()
{
    QFETCH(QString, begun);
    QFETCH(QString, end);
    Fixture f = smallFixture();
    TForm1 form;
    showMaintenance(form, 3);
    MaintenanceView* k = form.maintenanceView();
    DataModule* d = form.data();
    const bool subDistrict = begun == QLatin1String("sub-district");
    if (subDistrict) {
        clickCell(k->SrDBGrid4, 0, 0);   // Ceyhan
        clickButton(k->DBNavigator2, DBNavigator::Insert);
        type(QStringLiteral("YetimIlce"));
        // The focus moves to the lower grid while the new district is still being inserted. Insert
        // then has to store the district before it can begin the sub-district, as the sub-district
        // needs its number.
        clickGrid(k->SrDBGrid7);
        press(Qt::Key_Insert);
        play({"YetimBucak", "<Tab>", "4"});
    } else {
        clickCell(k->SrDBGrid3, 0, 0);   // a Plaka cell
        clickButton(k->DBNavigator1, DBNavigator::Insert);
        play({"91", "<Tab>", "Yeniil91"});
        clickGrid(k->SrDBGrid4);
        press(Qt::Key_Insert);
        type(QStringLiteral("Ilce91"));
    }
    // The rows ending in "open" skip this, so there the closing window itself has to take the open
    // cell and store the row.
    if (!end.endsWith(QLatin1String("open"))) {
        press(Qt::Key_Down);     // stores the row and begins another,
        press(Qt::Key_Escape);   // which is dropped
    }
    // The province is already in the file by now, stored when the district was begun. Cancel
    // therefore has nothing left to undo, and both rows must still be there below.
    if (end == QLatin1String("navigator"))
        clickButton(subDistrict ? k->DBNavigator2 : k->DBNavigator1,
                    subDistrict ? DBNavigator::Post : DBNavigator::Cancel);
    else
        QVERIFY(form.close());

    // The join yields a row only if the detail carries its master's key, so a row stored without
    // one gives an empty answer. Plate 1 shows that the new district belongs to Adana.
    if (subDistrict)
        QCOMPARE(
            SqliteShell::run(
                f.path(),
                QStringLiteral(
                    "SELECT "
                    "quote(b.bucak_adi)||','||quote(b.ilceye_uzaklik)||','||quote(i.ilce_adi)||','||quote(i.plaka) "
                    "FROM ilce_bucak b JOIN ilce i ON i.sira = b.sira WHERE b.bucak_adi = 'YetimBucak'")),
            QStringLiteral("'YetimBucak',4,'YetimIlce',1"));
    else
        QCOMPARE(
            SqliteShell::run(f.path(),
                             QStringLiteral("SELECT quote(i.ilce_adi)||','||quote(p.il_adi)||','||quote(p.plaka) "
                                            "FROM ilce i JOIN il p ON p.plaka = i.plaka WHERE i.ilce_adi = 'Ilce91'")),
            QStringLiteral("'Ilce91','Yeniil91',91"));
    QCOMPARE(orphansIn(f), QStringLiteral("0 0"));
    QVERIFY(boxes.isEmpty());
    // The checks that follow read the grids and record sets of a window still in use, so the rows
    // that closed it end here.
    if (end != QLatin1String("navigator"))
        return;
    // The new row shows under its master, which stays current.
    for (RecordSet* rs : {d->Q_il, d->Q_ilce, d->Q_bucak})
        QCOMPARE(rs->state(), RecordSet::State::Browse);
    if (subDistrict) {
        QCOMPARE(d->Q_ilceilce_adi->displayText(), QStringLiteral("YetimIlce"));
        QCOMPARE(k->SrDBGrid7->model()->rowCount(), 1);
        QCOMPARE(d->Q_bucakbucak_adi->displayText(), QStringLiteral("YetimBucak"));
    } else {
        QCOMPARE(d->Q_ilil_adi->displayText(), QStringLiteral("Yeniil91"));
        QCOMPARE(k->SrDBGrid4->model()->rowCount(), 1);
        QCOMPARE(d->Q_ilceilce_adi->displayText(), QStringLiteral("Ilce91"));
    }
}

void MaintenanceTest::refusedMasterBeginsNoDetail_data()
{
    QTest::addColumn<QString>("plate");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("how");   // how the district is begun
    QTest::addColumn<QString>("message");
    // The lower grid follows the plate as typed, before it is stored. Plate 6 belongs to a
    // province of the fixture with one district, so that district shows under the unfinished row;
    // plate 91 has none.
    QTest::addColumn<int>("shown");   // districts the new plate shows meanwhile (another province's)
    const QString duplicate = QStringLiteral("UNIQUE constraint failed: il.plaka.");
    QTest::newRow("plate of another province, Insert") << "6"
                                                       << "Yinelenen"
                                                       << "key" << duplicate << 1;
    QTest::newRow("plate of another province, typing") << "6"
                                                       << "Yinelenen"
                                                       << "typing" << duplicate << 1;
    QTest::newRow("plate of another province, navigator") << "6"
                                                          << "Yinelenen"
                                                          << "button" << duplicate << 1;
    // The name is left out, so it stays NULL and the trigger set up in the test refuses the row,
    // although the plate itself is free.
    QTest::newRow("refused by the file, Insert") << "91"
                                                 << ""
                                                 << "key"
                                                 << "a province needs a name." << 0;
}

// The new province cannot be stored: the district is not begun, and the refusal shows once.
void MaintenanceTest::refusedMasterBeginsNoDetail()
{
    QFETCH(QString, plate);
    QFETCH(QString, name);
    QFETCH(QString, how);
    QFETCH(QString, message);
    QFETCH(int, shown);
    Fixture f = smallFixture();
    // Set up before the form opens the file. It tests for NULL because a cell of a new row that
    // was never typed into has no value at all, unlike an emptied one.
    f.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON il WHEN NEW.il_adi IS NULL "
                             "BEGIN SELECT RAISE(ABORT, 'a province needs a name'); END"));
    TForm1 form;
    showMaintenance(form, 3);
    MaintenanceView* k = form.maintenanceView();
    DataModule* d = form.data();
    clickCell(k->SrDBGrid3, 0, 0);
    clickButton(k->DBNavigator1, DBNavigator::Insert);
    type(plate);
    if (!name.isEmpty())
        play({"<Tab>", name});
    clickGrid(k->SrDBGrid4);
    if (how == QLatin1String("key"))
        press(Qt::Key_Insert);
    else if (how == QLatin1String("typing"))
        type(QStringLiteral("I"));
    else
        clickButton(k->DBNavigator2, DBNavigator::Insert);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, message);
    QCOMPARE(d->Q_ilce->state(), RecordSet::State::Browse);
    QCOMPARE(k->SrDBGrid4->model()->rowCount(), shown);
    QVERIFY(!k->SrDBGrid4->cellEditor()->isOpen());
    // The refused province keeps its insert state and what was typed, so nothing needs typing
    // again except the part to be mended. The file still has the three provinces and three
    // districts it began with.
    QCOMPARE(d->Q_il->state(), RecordSet::State::Insert);
    QCOMPARE(d->Q_ilplaka->displayText(), plate);
    QCOMPARE(SqliteShell::run(f.path(),
                              QStringLiteral("SELECT (SELECT count(*) FROM il)||' '||(SELECT count(*) FROM ilce)")),
             QStringLiteral("3 3"));
    // Mended, the same step stores the province and begins the district under it.
    clickCell(k->SrDBGrid3, 0, 0);
    play({"92", "<Tab>", "Yeni92"});
    clickGrid(k->SrDBGrid4);
    press(Qt::Key_Insert);
    // The count is still the one from the first attempt, so the mended province was stored without
    // another box.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(d->Q_il->state(), RecordSet::State::Browse);
    QCOMPARE(d->Q_ilce->state(), RecordSet::State::Insert);
    QCOMPARE(SqliteShell::run(f.path(), QStringLiteral("SELECT il_adi FROM il WHERE plaka = 92")),
             QStringLiteral("Yeni92"));
}

void MaintenanceTest::deletingTakesTheDetails_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("how");   // the navigator's button, or Ctrl+Delete
    QTest::addColumn<int>("answer");    // 0: OK, 1: Cancel
    QTest::addColumn<QString>("alsoDeleted");
    QTest::addColumn<QString>("left");   // rows left in il, ilce and ilce_bucak
    QTest::addColumn<int>("shown");      // rows the grid shows then
    // The fixture has three provinces, three districts and three sub-districts. Adana has two of
    // the districts and all the sub-districts, so deleting it leaves "2 1 0".
    QTest::newRow("Adana, OK") << "SrDBGrid3" << 0 << "button" << 0 << "Bu ile bağlı 2 ilçe ve 3 bucak da silinecek."
                               << "2 1 0" << 2;
    QTest::newRow("Adana, Cancel") << "SrDBGrid3" << 0 << "keys" << 1 << "Bu ile bağlı 2 ilçe ve 3 bucak da silinecek."
                                   << "3 3 3" << 3;
    // A count of zero is not mentioned: Ankara's message names its one district and no
    // sub-districts, and Bursa, which has neither, gets no extra text.
    QTest::newRow("Ankara, districts only") << "SrDBGrid3" << 1 << "keys" << 0 << "Bu ile bağlı 1 ilçe de silinecek."
                                            << "2 2 3" << 2;
    QTest::newRow("Bursa, nothing else") << "SrDBGrid3" << 2 << "button" << 0 << ""
                                         << "2 3 3" << 2;
    QTest::newRow("Ceyhan, OK") << "SrDBGrid4" << 0 << "button" << 0 << "Bu ilçeye bağlı 2 bucak da silinecek."
                                << "3 2 1" << 1;
    QTest::newRow("Kozan, OK") << "SrDBGrid4" << 1 << "keys" << 0 << "Bu ilçeye bağlı 1 bucak da silinecek."
                               << "3 2 2" << 1;
    QTest::newRow("Kozan, Cancel") << "SrDBGrid4" << 1 << "button" << 1 << "Bu ilçeye bağlı 1 bucak da silinecek."
                                   << "3 3 3" << 2;
}

// Deleting a province or a district says what goes with it, and takes it along.
void MaintenanceTest::deletingTakesTheDetails()
{
    QFETCH(QString, grid);
    QFETCH(int, row);
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(QString, alsoDeleted);
    QFETCH(QString, left);
    QFETCH(int, shown);
    Fixture f = smallFixture();
    TForm1 form;
    showMaintenance(form, 3);
    TSrDBGrid* g = gridNamed(form, grid);
    clickCell(g, row, 0);
    // The column fetched above has the same name as the recorder's member and hides it, so `this`
    // is needed to set the reply.
    this->answer = answer;
    if (how == QLatin1String("keys"))
        press(Qt::Key_Delete, Qt::ControlModifier);
    else
        clickButton(navigatorOf(form, g), DBNavigator::Delete);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].caption, QStringLiteral("Confirm"));
    QCOMPARE(boxes[0].text, QStringLiteral("Delete record?"));
    QCOMPARE(boxes[0].detail, alsoDeleted);
    QCOMPARE(boxes[0].buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
    QCOMPARE(
        SqliteShell::run(f.path(), QStringLiteral("SELECT (SELECT count(*) FROM il)||' '||(SELECT count(*) FROM ilce)"
                                                  "||' '||(SELECT count(*) FROM ilce_bucak)")),
        left);
    // Holds after Cancel as well as after OK: a delete that stopped halfway would leave details
    // without their master, or a lower count in one of the tables.
    QCOMPARE(orphansIn(f), QStringLiteral("0 0"));
    QCOMPARE(g->model()->rowCount(), shown);
}

void MaintenanceTest::newPlateTakesTheDistricts_data()
{
    QTest::addColumn<QString>("plate");       // typed over Adana's 1; empty: the cell emptied
    QTest::addColumn<QString>("message");     // empty: stored
    QTest::addColumn<QString>("districts");   // the districts stored under each plate
    QTest::newRow("a new plate") << "2"
                                 << ""
                                 << "2:Ceyhan,Kozan 6:Çankaya";
    // Plate 6 is taken, so the file refuses the change of the province. The districts must then
    // still be under 1; had they moved on their own, Adana's would now be mixed with those of
    // plate 6.
    QTest::newRow("another province's plate") << "6"
                                              << "UNIQUE constraint failed: il.plaka."
                                              << "1:Ceyhan,Kozan 6:Çankaya";
    // Without a plate the two districts would belong to no province, so emptying it is refused,
    // with their number in the message.
    QTest::newRow("plate emptied") << ""
                                   << "Q_il: Field 'plaka' cannot be emptied while 2 records of Q_ilce belong to it."
                                   << "1:Ceyhan,Kozan 6:Çankaya";
}

// A province's districts go with its plate number, in the same transaction.
void MaintenanceTest::newPlateTakesTheDistricts()
{
    QFETCH(QString, plate);
    QFETCH(QString, message);
    QFETCH(QString, districts);
    Fixture f = smallFixture();
    TForm1 form;
    showMaintenance(form, 3);
    MaintenanceView* k = form.maintenanceView();
    DataModule* d = form.data();
    clickCell(k->SrDBGrid3, 0, 0);
    // Typing replaces a cell's text but cannot leave it empty. The cell is therefore opened, its
    // text selected and deleted.
    if (plate.isEmpty()) {
        press(Qt::Key_F2);
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_Delete);
    } else {
        type(plate);
    }
    // Moving down posts the province. If that is refused the row stays at index 0 in the edit
    // state; if it is stored the second row becomes current.
    press(Qt::Key_Down);
    // The inner query joins the names under each plate and the outer one joins the plates, giving
    // a single line such as "2:Ceyhan,Kozan 6:Çankaya" that shows at once where every district
    // went.
    QCOMPARE(SqliteShell::run(f.path(), QStringLiteral("SELECT group_concat(plaka||':'||names, ' ') FROM "
                                                       "(SELECT plaka, group_concat(ilce_adi) AS names FROM ilce "
                                                       "GROUP BY plaka ORDER BY plaka)")),
             districts);
    QCOMPARE(orphansIn(f), QStringLiteral("0 0"));
    if (!message.isEmpty()) {
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, message);
        QCOMPARE(d->Q_il->state(), RecordSet::State::Edit);
        QCOMPARE(d->Q_il->currentIndex(), 0);
        return;
    }
    QVERIFY(boxes.isEmpty());
    QCOMPARE(d->Q_il->currentIndex(), 1);
    // Returning to the first row loads its details afresh by the new plate. Sub-districts hang on
    // the district's number, which did not change, so Ceyhan still shows its two.
    clickCell(k->SrDBGrid3, 0, 1);
    QCOMPARE(d->Q_ilplaka->displayText(), plate);
    QCOMPARE(k->SrDBGrid4->model()->rowCount(), 2);
    QCOMPARE(d->Q_ilceilce_adi->displayText(), QStringLiteral("Ceyhan"));
    QCOMPARE(k->SrDBGrid7->model()->rowCount(), 2);
}

// Supplies main() with a QApplication and runs the slots. The include after it brings in what moc
// generates for the class, which is needed here because the Q_OBJECT class is declared in a source
// file and not in a header.
QTEST_MAIN(MaintenanceTest)
#include "tst_maintenance.moc"
