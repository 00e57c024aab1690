// The data grid: its rows and current row, clicks, keys, the wheel, and the painted colours.
#include "AppError.h"
#include "BoxRecorder.h"
#include "DataModule.h"
#include "DataSource.h"
#include "Dialogs.h"
#include "Field.h"
#include "Fixture.h"
#include "RecordSet.h"
#include "TColor.h"
#include "TSrDBGrid.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The number's lowest byte is red: tcolor(0x0000FF00) is pure green, and creationValues pins
// tcolor(255) to QColor(255, 0, 0). Pixel checks compare these values exactly, so a shade one step
// off fails.
const QColor white = tcolor(16777215);
const QColor black = tcolor(0);
const QColor lime = tcolor(0x0000FF00);
// This is 0x00F9EAE3 in decimal, the value creationValues expects of a new grid's
// colorAlternative(). Window never sets that colour, so each test that looks for lavender relies
// on the default.
const QColor lavender = tcolor(16378595);
const QColor titleBlue = tcolor(14070917);

// Both the rows and the titles get this font, and cutTextShowsAnEllipsis draws its reference
// images with it. Change it here only, or those images no longer match what the grid paints.
QFont cellFont()
{
    // Unsmoothed glyphs, so text pixels carry exactly the text colour.
    QFont f;
    f.setPixelSize(11);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// A top-level window holding one grid set up as the province list, and an edit box that
// can take the focus from it.
struct Window {
    // Declared first because the constructor hands &top to the grid and the edit box as their
    // parent. The raw pointers below own nothing: top deletes both children when it is destroyed.
    QWidget top;
    TSrDBGrid* grid;
    QLineEdit* edit;

    // `hidden`: the grid is built hidden and stays hidden in its shown window.
    Window(DataSource* source, const QVector<TSrDBGrid::Column>& columns, bool titles, bool hidden = false)
        : grid(new TSrDBGrid(&top)), edit(new QLineEdit(&top))
    {
        // The edit box starts at y 250, below the grid's 240 pixels, so it never covers a cell.
        // The province columns need 25 + 123 = 148 of the grid's 171 pixels.
        top.resize(200, 300);
        if (hidden)
            grid->hide();
        // Geometry, columns, colours and fonts are all set before the data source and before the
        // window shows, so the first paint already has its final look.
        grid->setGeometry(0, 0, 171, 240);
        edit->setGeometry(0, 250, 100, 20);
        grid->setColumns(columns);
        grid->setTitlesVisible(titles);
        grid->setColor(white);
        grid->setFixedColor(titleBlue);
        grid->setColorSelect(black);
        grid->setColorSelectText(lime);
        grid->setCellFont(cellFont());
        grid->setTitleFont(cellFont());
        grid->setDataSource(source);
        top.show();
        // qFatal ends the whole run. A QVERIFY here would only return from the constructor, and
        // the test would go on to read pixels of a window that never appeared.
        if (!QTest::qWaitForWindowExposed(&top))
            qFatal("window not exposed");
        // Layout and scroll work that Qt has queued must run before a test reads cell rectangles
        // or counts signals and paints.
        QApplication::processEvents();
    }

    // The index is made afresh on each call, so it stays right after a model reset. An index kept
    // in a variable across a reset would be invalid.
    QModelIndex index(int row, int column) const { return grid->model()->index(row, column); }
    QRect cell(int row, int column) const { return grid->visualRect(index(row, column)); }
    // The picture holds the viewport only, without title row or frame, so rectangles from cell()
    // can be used on it directly as long as one logical pixel is one device pixel.
    QImage shot() const { return grid->viewport()->grab().toImage(); }

    // A background pixel of a cell: its right end, away from left-aligned text.
    static QString background(const QImage& image, const QRect& cell)
    {
        // Right-aligned numbers do not reach this pixel either: textPosition checks that their ink
        // ends at least 3 px before the cell's right edge, and this is 2 px before it.
        return image.pixelColor(cell.right() - 2, cell.center().y()).name();
    }
    // Counts the pixels of exactly this colour. That works for text only because cellFont() turns
    // smoothing off; blended glyph edges would match neither the text colour nor the background.
    static int pixelsOf(const QImage& image, const QRect& cell, const QColor& colour)
    {
        int n = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                n += image.pixelColor(x, y).rgb() == colour.rgb();
        return n;
    }

    // Qt gives keyboard focus only within the active window, hence the wait before setFocus(). A
    // failing QVERIFY returns from this helper alone: the failure is recorded, but the calling
    // test carries on.
    void focusGrid()
    {
        top.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&top));
        grid->setFocus();
        QVERIFY(grid->hasFocus());
    }

    // Turns the wheel over the rows; returns whether the grid kept the event.
    bool turnWheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* over = nullptr)
    {
        if (!over)
            over = grid->viewport();
        const QPointF pos = over->rect().center();
        // Only the angle delta is filled in; the pixel delta stays null, as with a plain notched
        // wheel. 120 units make one notch, and a negative delta turns toward the user.
        QWheelEvent event(pos, over->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        // sendEvent delivers at once, so the record set has already moved, or not, when the
        // accepted flag is read. Qt offers an ignored wheel event to the parent widgets as well.
        QApplication::sendEvent(over, &event);
        return event.isAccepted();
    }
};

// Returned by pointer because Window holds a QWidget, which can be neither copied nor moved. Tests
// declare the DataModule before the window, so the window is destroyed first, while its data
// source still exists.
std::unique_ptr<Window> provinceList(DataModule& d)
{
    return std::make_unique<Window>(d.DS_il,
                                    QVector<TSrDBGrid::Column>{{QStringLiteral("plaka"), QString(), 25},
                                                               {QStringLiteral("il_adi"), QString(), 123}},
                                    false);
}

// Shows the districts of whichever province is current in Q_il, so moving Q_il replaces all rows
// of this grid. Unlike the province list it has a title row.
std::unique_ptr<Window> districtList(DataModule& d)
{
    return std::make_unique<Window>(
        d.DS_ilce, QVector<TSrDBGrid::Column>{{QStringLiteral("ilce_adi"), QStringLiteral(" İLÇE ADI"), 149}}, true);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison adds 1 for a paint event and 0 for any other. Returning false lets the
        // event through, so the widget still paints itself while it is being counted.
        count += event->type() == QEvent::Paint;
        return false;
    }
};

}   // namespace

// Each test builds its own fixture, data module and windows, drives them through real events or
// through the record set, and then compares three views of the state: record set, grid and pixels.
// Message boxes come from BoxRecorder, which notes each one in boxes and replies with answer.
class GridTest : public QObject, protected BoxRecorder {
    Q_OBJECT
private slots:
    void init()
    {
        // Display texts are compared literally, so the default locale is fixed here instead of
        // being taken from the machine that runs the test.
        QLocale::setDefault(QLocale(QStringLiteral("tr_TR")));
        // The number of the button a box is answered with: in ctrlDeleteAsksFirst 0 is OK and 1 is
        // Cancel. QtTest uses one object for all tests, so without this reset the 1 of a Cancel
        // row would carry over into the next test.
        answer = 0;
        boxesTakeFocus = true;   // as real boxes do: a box must not end an open cell a second time
        recordBoxes();
    }
    void cleanup() { stopRecordingBoxes(); }

    void creationValues();
    void rowsAreTheRecordSetsRows();
    void oneResetPerReread();
    void fieldChangeRepaintsTheRow();
    void recordSetMovesTheGrid();
    void clickMakesTheRowCurrent();
    void clickWhileInserting();
    void refusedMoveKeepsTheRow();
    // QtTest pairs a slot with the slot of the same name plus _data and runs it once for each row,
    // with init() and cleanup() around every run. Renaming one of the two means renaming the
    // other.
    void keysMoveTheRecordSet_data();
    void keysMoveTheRecordSet();
    void tabStaysInTheList_data();
    void tabStaysInTheList();
    void ctrlDeleteAsksFirst_data();
    void ctrlDeleteAsksFirst();
    void wheel_data();
    void wheel();
    void unhandledWheelDoesNotScrollTheGrid();
    void wheelOverTheTitleRow();
    void wheelHandlers();
    void rowColours();
    void selectionKeepsItsColoursWithoutFocus();
    void drawHandlerBackground();
    void insertingPaintsBaseColour();
    void textPosition();
    void cutTextShowsAnEllipsis_data();
    void cutTextShowsAnEllipsis();
    void titleRowAndColumnWidths();
    void titleRowIsOneLineOfItsFont();
    void aGridBuiltHiddenShowsAsOneShownAtOnce_data();
    void aGridBuiltHiddenShowsAsOneShownAtOnce();
    void sameColourDoesNotRepaint_data();
    void sameColourDoesNotRepaint();
};

// Checks a grid with no columns, no data source and no window, so the values seen are the
// constructor's own.
void GridTest::creationValues()
{
    TSrDBGrid grid;
    QCOMPARE(grid.colorAlternative(), tcolor(0x00F9EAE3));
    QCOMPARE(grid.colorSelect(), white);
    QCOMPARE(grid.colorSelectText(), tcolor(255));
    // Together with the line above this fixes the byte order: 255 fills the lowest byte and gives
    // pure red. By the same rule 0x00F9EAE3 is red 227, green 234, blue 249.
    QCOMPARE(grid.colorSelectText(), QColor(255, 0, 0));
    QCOMPARE(grid.color(), tcolor(16244694));
    QCOMPARE(grid.moveByRows(), 1);
    // isVisibleTo asks whether the header would show if the grid did. Plain isVisible() would be
    // false for any child of a grid that was never shown and so would prove nothing.
    QVERIFY(!grid.verticalHeader()->isVisibleTo(&grid));
    QCOMPARE(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    // The published values can be read and written by name (the skins do).
    grid.setProperty("ColorAlternative", QColor(Qt::green));
    QCOMPARE(grid.colorAlternative(), QColor(Qt::green));
    grid.setProperty("MoveByRows", 4);
    QCOMPARE(grid.moveByRows(), 4);
}

void GridTest::rowsAreTheRecordSetsRows()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    auto w = provinceList(d);
    QAbstractItemModel* m = w->grid->model();
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(m->columnCount(), 2);
    QCOMPARE(m->data(w->index(0, 0)).toString(), QStringLiteral("1"));
    QCOMPARE(m->data(w->index(1, 1)).toString(), QStringLiteral("Ankara"));
    QCOMPARE(m->data(w->index(2, 0)).toString(), QStringLiteral("16"));

    // Display texts, display formats included.
    auto districts = std::make_unique<Window>(
        d.DS_ilce,
        QVector<TSrDBGrid::Column>{{QStringLiteral("ilce_adi"), QStringLiteral("Ad"), 80},
                                   {QStringLiteral("ile_uzaklik"), QStringLiteral("Uzaklık"), 60}},
        true);
    // The model hands out the field's display text, unit included, and not the bare number 43. The
    // painted cells and assistive technology start from this same text.
    QCOMPARE(districts->grid->model()->data(districts->index(0, 1)).toString(), QStringLiteral("43 KM"));
    QCOMPARE(districts->grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Uzaklık"));

    // Cells reach assistive technology.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(w->grid);
    QVERIFY(table && table->tableInterface());
    // The counts leave out the titles, and cellAt takes the same row and column numbers as the
    // model: (1, 1) is Ankara in both.
    QCOMPARE(table->tableInterface()->rowCount(), 3);
    QCOMPARE(table->tableInterface()->cellAt(1, 1)->text(QAccessible::Name), QStringLiteral("Ankara"));

    // A province without districts: a title row and no rows; nothing is current.
    d.Q_il->last();
    // Q_il stands on Bursa, the last province, before this grid is built, so the grid meets an
    // empty record set at creation and not through a later move.
    auto empty = districtList(d);
    QCOMPARE(empty->grid->model()->rowCount(), 0);
    QVERIFY(!empty->grid->currentIndex().isValid());
    QVERIFY(empty->grid->horizontalHeader()->isVisible());
    // There is no cell to ask for, so a plain area of the viewport stands in. For 100 by 40 pixels
    // background() samples x = 97, y = 19, below the title row, which is not part of the picture.
    QCOMPARE(Window::background(empty->shot(), QRect(0, 0, 100, 40)), white.name());
}

// One step of the province record set rereads the districts once, and the grid must answer with a
// single model reset. The counter is never cleared, so it reads 1 after Ankara and 2 after Bursa.
// A second reset per step would make every view rebuild its rows twice.
void GridTest::oneResetPerReread()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    auto w = districtList(d);
    QSignalSpy resets(w->grid->model(), &QAbstractItemModel::modelReset);
    d.Q_il->next();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(w->grid->model()->rowCount(), 1);
    QCOMPARE(w->grid->model()->data(w->index(0, 0)).toString(), QStringLiteral("Çankaya"));
    QCOMPARE(w->grid->currentIndex().row(), 0);
    d.Q_il->next();
    QCOMPARE(resets.count(), 2);
    QCOMPARE(w->grid->model()->rowCount(), 0);
}

void GridTest::fieldChangeRepaintsTheRow()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    // The move comes before the grid is built, so the grid must pick up row 1 from the record set
    // when the data source is attached. The last check of this test sees that it is still there
    // after the edit was cancelled.
    d.Q_il->next();
    auto w = provinceList(d);
    QSignalSpy changes(w->grid->model(), &QAbstractItemModel::dataChanged);
    d.Q_il->edit();
    d.Q_ilil_adi->setText(QStringLiteral("Ankaram"));
    // A typed change reports one dataChanged that begins at the changed cell, column 1 of row 1,
    // and not a reset, which would throw away the view's current index. Only the change itself is
    // counted; the cancel below is checked by its text alone.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().at(0).toModelIndex(), w->index(1, 1));
    QCOMPARE(w->grid->model()->data(w->index(1, 1)).toString(), QStringLiteral("Ankaram"));
    d.Q_il->cancel();
    QCOMPARE(w->grid->model()->data(w->index(1, 1)).toString(), QStringLiteral("Ankara"));
    QCOMPARE(w->grid->currentIndex().row(), 1);
}

// The direction from record set to grid: every move must be followed by the current index, the
// selection and the scroll position. Forty rows do not fit into 240 pixels, so reaching row 39
// needs scrolling.
void GridTest::recordSetMovesTheGrid()
{
    Fixture f = numberedProvinces(40);
    DataModule d;
    d.open();
    auto w = provinceList(d);
    QCOMPARE(w->grid->currentIndex().row(), 0);
    d.Q_il->moveBy(2);
    QCOMPARE(w->grid->currentIndex().row(), 2);
    // Compares the whole list, so a row left selected from before the move, here row 0, would fail
    // as well.
    QCOMPARE(w->grid->selectionModel()->selectedRows(), QModelIndexList{w->index(2, 0)});
    d.Q_il->last();
    QCOMPARE(w->grid->currentIndex().row(), 39);
    // contains() asks for the full rectangle, so a last row cut off by the viewport's lower edge
    // does not pass.
    QVERIFY(w->grid->viewport()->rect().contains(w->cell(39, 1)));
    QVERIFY(w->grid->verticalScrollBar()->value() > 0);
    d.Q_il->first();
    QCOMPARE(w->grid->currentIndex().row(), 0);
    QVERIFY(w->grid->viewport()->rect().contains(w->cell(0, 1)));
}

void GridTest::clickMakesTheRowCurrent()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    auto w = provinceList(d);
    QList<int> clicks;
    QList<int> currentAtClick;
    // The handler notes where the record set stands at the moment of the signal. A click must move
    // the record set first and report afterwards, so that a handler reading fields gets the
    // clicked record: currentAtClick has to be 1 and not 0.
    connect(w->grid, &TSrDBGrid::cellClick, w->grid, [&](int column) {
        clicks << column;
        currentAtClick << d.Q_il->currentIndex();
    });

    QTest::mouseClick(w->grid->viewport(), Qt::LeftButton, {}, w->cell(1, 1).center());
    QCOMPARE(d.Q_il->currentIndex(), 1);
    QCOMPARE(w->grid->currentIndex().row(), 1);
    QCOMPARE(d.Q_ilceilce_adi->displayText(), QStringLiteral("Çankaya"));   // the details followed
    QCOMPARE(clicks, QList<int>{1});
    QCOMPARE(currentAtClick, QList<int>{1});

    QTest::mouseClick(w->grid->viewport(), Qt::LeftButton, {}, w->cell(2, 0).center());
    QCOMPARE(d.Q_il->currentIndex(), 2);
    QCOMPARE(clicks, (QList<int>{1, 0}));

    // Below the last row there is no cell; the right button makes no cell click.
    QTest::mouseClick(w->grid->viewport(), Qt::LeftButton, {}, QPoint(20, 200));
    QTest::mouseClick(w->grid->viewport(), Qt::RightButton, {}, w->cell(0, 1).center());
    // The list is the same as before, so neither click reported a cell. The left click at y = 200
    // lands below the three rows.
    QCOMPARE(clicks, (QList<int>{1, 0}));
    QVERIFY(boxes.isEmpty());
}

// The row clicked shifts while the click is handled. After insert() the rows are new, Adana,
// Ankara, Bursa, and the click goes to row 2, Ankara. Leaving the untouched new row removes it, so
// Ankara is then row 1. Applying the old number 2 after the removal would land on Bursa.
void GridTest::clickWhileInserting()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    auto w = provinceList(d);
    d.Q_il->insert();
    QCOMPARE(w->grid->model()->rowCount(), 4);
    // The unchanged new row is dropped; the row clicked is the row that becomes current.
    QTest::mouseClick(w->grid->viewport(), Qt::LeftButton, {}, w->cell(2, 1).center());
    QCOMPARE(d.Q_il->state(), RecordSet::State::Browse);
    QCOMPARE(w->grid->model()->rowCount(), 3);
    QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("Ankara"));
    QCOMPARE(w->grid->currentIndex().row(), 1);
    QVERIFY(boxes.isEmpty());
}

void GridTest::refusedMoveKeepsTheRow()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    auto w = provinceList(d);
    // A control holding text the field refuses: ending the edit fails, so the row stays.
    d.Q_il->edit();
    d.Q_ilil_adi->setText(QStringLiteral("Adanam"));
    // updateData stands for a control delivering its pending text when the edit has to end. The
    // text x1 goes to an integer field, so ending the edit raises an error each time a move is
    // tried. The name changed above makes the row a really modified one.
    connect(d.DS_il, &DataSource::updateData, d.DS_il, [&] { d.DS_il->applyText(d.Q_ilplaka, QStringLiteral("x1")); });

    QTest::mouseClick(w->grid->viewport(), Qt::LeftButton, {}, w->cell(2, 1).center());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].caption, QStringLiteral("Velora"));
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QVERIFY(boxes[0].text.contains(QStringLiteral("'x1' is not a valid integer value")));
    QCOMPARE(d.Q_il->currentIndex(), 0);
    QCOMPARE(d.Q_il->state(), RecordSet::State::Edit);
    // An item view moves its own current index and selection on a press. After a refused move the
    // grid has to bring both back to the record set's row, or it would highlight Bursa while Adana
    // is still being edited.
    QCOMPARE(w->grid->currentIndex().row(), 0);
    QCOMPARE(w->grid->selectionModel()->selectedRows(), QModelIndexList{w->index(0, 0)});

    boxes.clear();
    // The same refusal through the keyboard. The edit is still open, so the control delivers its
    // text again and exactly one new box appears.
    QTest::keyClick(w->grid, Qt::Key_Down);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(d.Q_il->currentIndex(), 0);
    QCOMPARE(w->grid->currentIndex().row(), 0);
}

void GridTest::keysMoveTheRecordSet_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("row");
    QTest::newRow("down") << 0 << int(Qt::Key_Down) << 0 << 1;
    QTest::newRow("up") << 5 << int(Qt::Key_Up) << 0 << 4;
    QTest::newRow("up at the first row") << 0 << int(Qt::Key_Up) << 0 << 0;
    QTest::newRow("down at the last row") << 39 << int(Qt::Key_Down) << 0 << 39;
    QTest::newRow("ctrl+end") << 3 << int(Qt::Key_End) << int(Qt::ControlModifier) << 39;
    QTest::newRow("ctrl+home") << 30 << int(Qt::Key_Home) << int(Qt::ControlModifier) << 0;
    // An item view normally jumps to a row that starts with the typed letter. In this grid a
    // letter must leave both the record set and the current row alone.
    QTest::newRow("typing does not search") << 0 << int(Qt::Key_B) << 0 << 0;
}

void GridTest::keysMoveTheRecordSet()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, row);
    Fixture f = numberedProvinces(40);
    DataModule d;
    d.open();
    auto w = provinceList(d);
    // The move is made after the grid exists, so the grid has already followed to the start row
    // when the key arrives, and the key acts from there.
    d.Q_il->moveToRow(start);
    QTest::keyClick(w->grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(d.Q_il->currentIndex(), row);
    QCOMPARE(w->grid->currentIndex().row(), row);
    QVERIFY(w->grid->viewport()->rect().contains(w->cell(row, 1)));
}

// The rows walk the cells of three provinces in reading order. With two columns, Tab on (0, 1)
// wraps to (1, 0) and Shift+Tab on (1, 0) wraps back to (0, 1). At (2, 1) and (0, 0) there is
// nowhere to go, and the cell stays current. With one column each Tab is a row step.
void GridTest::tabStaysInTheList_data()
{
    QTest::addColumn<bool>("twoColumns");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("startColumn");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("next column") << true << 0 << 0 << false << 0 << 1;
    QTest::newRow("past the last column") << true << 0 << 1 << false << 1 << 0;
    QTest::newRow("last cell stays") << true << 2 << 1 << false << 2 << 1;
    QTest::newRow("previous column") << true << 1 << 1 << true << 1 << 0;
    QTest::newRow("before the first column") << true << 1 << 0 << true << 0 << 1;
    QTest::newRow("first cell stays") << true << 0 << 0 << true << 0 << 0;
    QTest::newRow("one column: next row") << false << 0 << 0 << false << 1 << 0;
    QTest::newRow("one column: previous row") << false << 2 << 0 << true << 1 << 0;
    QTest::newRow("one column: last row stays") << false << 2 << 0 << false << 2 << 0;
    QTest::newRow("one column: first row stays") << false << 0 << 0 << true << 0 << 0;
}

void GridTest::tabStaysInTheList()
{
    QFETCH(bool, twoColumns);
    QFETCH(int, startRow);
    QFETCH(int, startColumn);
    QFETCH(bool, backwards);
    QFETCH(int, row);
    QFETCH(int, column);
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    QVector<TSrDBGrid::Column> columns{{QStringLiteral("il_adi"), QString(), 123}};
    if (twoColumns)
        columns.prepend({QStringLiteral("plaka"), QString(), 25});
    Window w(d.DS_il, columns, false);
    // The focus has to be in the grid for the last check to mean anything: Qt uses Tab to leave a
    // widget that does not keep the key, and the edit box in the same window is there to receive
    // it.
    w.focusGrid();
    // This time the view is moved and the record set must follow, as the next line checks. Both
    // then agree on the start cell before Tab is pressed.
    w.grid->setCurrentIndex(w.index(startRow, startColumn));
    QCOMPARE(d.Q_il->currentIndex(), startRow);

    QTest::keyClick(w.grid, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(w.grid->currentIndex(), w.index(row, column));
    QCOMPARE(d.Q_il->currentIndex(), row);
    QVERIFY(w.grid->hasFocus());
}

void GridTest::ctrlDeleteAsksFirst_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("first");
    // Adana is current. With OK it goes, leaving 2 rows with Ankara first; with Cancel all 3 rows
    // stay and Adana remains first.
    QTest::newRow("OK deletes") << 0 << 2 << "Ankara";
    QTest::newRow("Cancel keeps") << 1 << 3 << "Adana";
}

void GridTest::ctrlDeleteAsksFirst()
{
    QFETCH(int, button);
    QFETCH(int, rows);
    QFETCH(QString, first);
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    auto w = provinceList(d);
    // Must be set before the key is sent, because the box opens and is answered inside keyClick.
    answer = button;
    QTest::keyClick(w->grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Question);
    QCOMPARE(boxes[0].caption, QStringLiteral("Confirm"));
    QCOMPARE(boxes[0].text, QStringLiteral("Delete record?"));
    QCOMPARE(boxes[0].buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
    QCOMPARE(d.Q_il->recordCount(), rows);
    QCOMPARE(w->grid->model()->rowCount(), rows);
    QCOMPARE(w->grid->model()->data(w->index(0, 1)).toString(), first);
    QCOMPARE(w->grid->currentIndex().row(), 0);

    // Delete alone deletes nothing; an empty list asks nothing.
    boxes.clear();
    QTest::keyClick(w->grid, Qt::Key_Delete);
    QVERIFY(boxes.isEmpty());
    d.Q_il->last();
    auto districts = districtList(d);   // Bursa has none
    QTest::keyClick(districts->grid, Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY(boxes.isEmpty());
}

void GridTest::wheel_data()
{
    // Each turn of the wheel, in units of 1/8 degree (120 a notch, negative toward the user),
    // the row current after it and whether the grid kept the event.
    QTest::addColumn<int>("moveByRows");
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("turns");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<bool>>("kept");
    // Whether the record set has run past its last row once all turns are done. Standing on the
    // last row is not enough: "negative reverses" ends on row 2 of 0 to 2 with eof false, since it
    // stepped onto that row and not beyond it.
    QTest::addColumn<bool>("eof");
    QTest::newRow("down") << 1 << 0 << QList<int>{-120} << QList<int>{1} << QList<bool>{true} << false;
    QTest::newRow("up") << 1 << 2 << QList<int>{120} << QList<int>{1} << QList<bool>{true} << false;
    QTest::newRow("two notches at once") << 1 << 0 << QList<int>{-240} << QList<int>{2} << QList<bool>{true} << false;
    // Turns of less than a notch are saved up. The first -60 moves nothing and is not kept; the
    // second brings the sum to -120, one notch, and moves one row.
    QTest::newRow("half notches add up") << 1 << 0 << QList<int>{-60, -60} << QList<int>{0, 1}
                                         << QList<bool>{false, true} << false;
    // With a step of zero rows no notch can move anything, so the grid keeps neither event and
    // leaves both to its surroundings.
    QTest::newRow("MoveByRows 0") << 0 << 1 << QList<int>{-120, 120} << QList<int>{1, 1} << QList<bool>{false, false}
                                  << false;
    // A step of -1 swaps the directions: from row 1 a notch toward the user goes to 0, and two
    // notches away go to 1 and then 2.
    QTest::newRow("negative reverses") << -1 << 1 << QList<int>{-120, 120, 120} << QList<int>{0, 1, 2}
                                       << QList<bool>{true, true, true} << false;
    // A step of three from row 0 stops at row 2, the last. The row did change, so the event is
    // kept, although the record set also ran past its end.
    QTest::newRow("3 with two rows left") << 3 << 0 << QList<int>{-120} << QList<int>{2} << QList<bool>{true} << true;
    QTest::newRow("at the end") << 1 << 2 << QList<int>{-120} << QList<int>{2} << QList<bool>{false} << true;
    // The first turn cannot leave row 2, so it is not kept, but it does set eof. The turn back
    // moves two rows to row 0 and clears eof again.
    QTest::newRow("back from the end") << 2 << 2 << QList<int>{-120, 120} << QList<int>{2, 0}
                                       << QList<bool>{false, true} << false;
    QTest::newRow("before the first row") << 1 << 0 << QList<int>{120} << QList<int>{0} << QList<bool>{false} << false;
}

void GridTest::wheel()
{
    QFETCH(int, moveByRows);
    QFETCH(int, start);
    QFETCH(QList<int>, turns);
    QFETCH(QList<int>, rows);
    QFETCH(QList<bool>, kept);
    QFETCH(bool, eof);
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    auto w = provinceList(d);
    w->grid->setMoveByRows(moveByRows);
    d.Q_il->moveToRow(start);
    // Also true for rows that start on the last record: moveToRow alone does not set eof. An eof
    // found at the end therefore comes from the wheel.
    QVERIFY(!d.Q_il->eof());
    for (int i = 0; i < turns.size(); ++i) {
        QCOMPARE(w->turnWheel(turns[i]), kept[i]);
        QCOMPARE(d.Q_il->currentIndex(), rows[i]);
        QCOMPARE(w->grid->currentIndex().row(), rows[i]);
    }
    QCOMPARE(d.Q_il->eof(), eof);
    QVERIFY(boxes.isEmpty());
}

void GridTest::unhandledWheelDoesNotScrollTheGrid()
{
    Fixture f = numberedProvinces(40);
    DataModule d;
    d.open();
    auto w = provinceList(d);
    QScrollBar* bar = w->grid->verticalScrollBar();
    // Without this the checks that the bar stays at 0 would pass on a list too short to scroll.
    QVERIFY(bar->maximum() > 0);
    // A table view scrolls by itself on a wheel event it is given. With no rows to step, the grid
    // must neither move the record set nor fall back on that scrolling, even for the three notches
    // of -360.
    w->grid->setMoveByRows(0);
    QVERIFY(!w->turnWheel(-120));
    QVERIFY(!w->turnWheel(-360));
    QCOMPARE(bar->value(), 0);
    QCOMPARE(d.Q_il->currentIndex(), 0);

    // Over the scroll bar the wheel works as over the rows.
    QVERIFY(!w->turnWheel(-120, Qt::NoModifier, bar));
    QCOMPARE(bar->value(), 0);

    // A handled notch scrolls only as far as the current row needs.
    w->grid->setMoveByRows(1);
    QVERIFY(w->turnWheel(-120));
    // Row 1 is already in view, so making it current needs no scrolling. The bar would move only
    // once the current row left the visible area.
    QCOMPARE(bar->value(), 0);
    QCOMPARE(d.Q_il->currentIndex(), 1);
    QVERIFY(w->turnWheel(-120, Qt::NoModifier, bar));
    QCOMPARE(d.Q_il->currentIndex(), 2);
    QCOMPARE(bar->value(), 0);

    // An event the rows passed on travels through the grid to its parent without a second step.
    w->turnWheel(-120, Qt::NoModifier, w->grid);
    QCOMPARE(d.Q_il->currentIndex(), 2);
}

// The title row is a child widget with a viewport of its own, which receives the wheel event
// first. The notch must still step the district rows, so the first province needs at least two
// districts here.
void GridTest::wheelOverTheTitleRow()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    auto w = districtList(d);
    QVERIFY(w->turnWheel(-120, Qt::NoModifier, w->grid->horizontalHeader()->viewport()));
    QCOMPARE(d.Q_ilce->currentIndex(), 1);
    QCOMPARE(w->grid->currentIndex().row(), 1);
}

void GridTest::wheelHandlers()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    auto w = provinceList(d);
    d.Q_il->moveToRow(1);
    QList<QString> calls;
    // Captured by reference: changing it later alters what the installed handler answers without
    // installing a new one.
    bool take = true;
    // The handler runs before the grid moves. It finds handled false and gets the position in
    // screen coordinates. A QCOMPARE or QVERIFY that fails inside it returns from the lambda only,
    // but the test is still marked as failed.
    w->grid->setOnMouseWheelDown([&](TSrDBGrid* sender, Qt::KeyboardModifiers shift, const QPoint& pos, bool& handled) {
        QCOMPARE(sender, w->grid);
        QVERIFY(!handled);
        QCOMPARE(pos, w->grid->viewport()->mapToGlobal(w->grid->viewport()->rect().center()));
        calls << (shift & Qt::ShiftModifier ? QStringLiteral("down+shift") : QStringLiteral("down"));
        handled = take;
    });
    // This handler never touches handled, so the flag stays false and the grid makes its own step
    // after the call, from row 2 back to row 1.
    w->grid->setOnMouseWheelUp([&](TSrDBGrid*, Qt::KeyboardModifiers, const QPoint&, bool&) { calls << "up"; });

    // The handler takes the notch: the record set stays.
    QVERIFY(w->turnWheel(-120, Qt::ShiftModifier));
    QCOMPARE(calls, QList<QString>{"down+shift"});
    QCOMPARE(d.Q_il->currentIndex(), 1);

    // The handler leaves it: the grid moves the record set.
    take = false;
    QVERIFY(w->turnWheel(-120));
    QCOMPARE(d.Q_il->currentIndex(), 2);
    QVERIFY(w->turnWheel(120));
    QCOMPARE(calls, (QList<QString>{"down+shift", "down", "up"}));
    QCOMPARE(d.Q_il->currentIndex(), 1);

    // A failing handler reaches the error box; the rest of the turn is dropped.
    w->grid->setOnMouseWheelUp([&](TSrDBGrid*, Qt::KeyboardModifiers, const QPoint&, bool&) {
        calls << "up";
        throw AppError(QStringLiteral("No wheel today"));
    });
    calls.clear();
    // 240 units are two notches, so the handler would be called twice. It throws in the first
    // call: calls holds a single "up", the row stays 1, and the event still counts as kept.
    QVERIFY(w->turnWheel(240));
    QCOMPARE(calls, QList<QString>{"up"});
    QCOMPARE(boxes.size(), 1);
    // The full stop is not part of the text thrown; it is added on the way to the box.
    QCOMPARE(boxes[0].text, QStringLiteral("No wheel today."));
    QCOMPARE(d.Q_il->currentIndex(), 1);
}

// Colours follow the record number, which starts at 1, and not the row index: rows 1 and 3 are
// records 2 and 4 and get lavender. The current row's black wins over either colour, in every
// column.
void GridTest::rowColours()
{
    Fixture f = numberedProvinces(5);
    DataModule d;
    d.open();
    auto w = provinceList(d);
    d.Q_il->moveToRow(2);
    const QImage image = w->shot();
    // Record numbers 1, 2, 4, 5 alternate; 3 is current.
    QCOMPARE(Window::background(image, w->cell(0, 1)), white.name());
    QCOMPARE(Window::background(image, w->cell(1, 1)), lavender.name());
    QCOMPARE(Window::background(image, w->cell(2, 1)), black.name());
    QCOMPARE(Window::background(image, w->cell(2, 0)), black.name());
    QCOMPARE(Window::background(image, w->cell(3, 1)), lavender.name());
    QCOMPARE(Window::background(image, w->cell(4, 0)), white.name());
    // Counts are used because the exact glyph shapes depend on the font installed. The number
    // column holds a single digit, so it is asked for fewer pixels than the name.
    QVERIFY(Window::pixelsOf(image, w->cell(2, 1), lime) > 10);
    QVERIFY(Window::pixelsOf(image, w->cell(2, 0), lime) > 5);
    QVERIFY(Window::pixelsOf(image, w->cell(1, 1), QColor(Qt::black)) > 10);   // text of other rows
    QCOMPARE(Window::pixelsOf(image, w->cell(1, 1), lime), 0);
    // Below the last row: the grid's own colour.
    QCOMPARE(image.pixelColor(60, 220).name(), white.name());
}

void GridTest::selectionKeepsItsColoursWithoutFocus()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    auto w = provinceList(d);
    d.Q_il->next();
    w->focusGrid();
    const QImage focused = w->shot();
    w->edit->setFocus();
    QVERIFY(!w->grid->hasFocus());
    const QImage unfocused = w->shot();
    // Both pictures must pass the same checks. Item views usually paint a selection from another
    // palette group once the focus is gone, which would show here as a different background or
    // text colour in row 1.
    for (const QImage& image : {focused, unfocused}) {
        QCOMPARE(Window::background(image, w->cell(1, 1)), black.name());
        QVERIFY(Window::pixelsOf(image, w->cell(1, 1), lime) > 10);
        QCOMPARE(Window::background(image, w->cell(0, 1)), white.name());
        // Row 2 is record 3, an odd number, so it has the plain colour whether or not the grid has
        // the focus.
        QCOMPARE(Window::background(image, w->cell(2, 1)), white.name());
    }
}

// Shows the order in which a cell gets its colour. The grid offers its base colour to the handler,
// then puts its own colours over the answer where the row is selected or has an even record
// number. With row 2 current, only row 0 of the four keeps the yellow.
void GridTest::drawHandlerBackground()
{
    Fixture f = numberedProvinces(4);
    DataModule d;
    d.open();
    auto w = provinceList(d);
    d.Q_il->moveToRow(2);
    struct Call {
        QRect rect;
        int column;
        QString field;
        int state;
        QColor background;
    };
    QList<Call> calls;
    w->grid->setOnDrawColumnCell([&](TSrDBGrid* sender, const QRect& rect, int dataCol, const TSrDBGrid::Column& column,
                                     int state, TSrDBGrid::CellCanvas& canvas) {
        QCOMPARE(sender, w->grid);
        // The background is noted before the next line changes it. The canvas is passed by
        // reference, so afterwards it would read yellow for every cell.
        calls << Call{rect, dataCol, column.fieldName, state, canvas.background};
        canvas.background = Qt::yellow;
    });
    const QImage image = w->shot();
    // Only odd record numbers of rows not selected keep the handler's colour.
    QCOMPARE(Window::background(image, w->cell(0, 1)), QColor(Qt::yellow).name());
    QCOMPARE(Window::background(image, w->cell(1, 1)), lavender.name());
    QCOMPARE(Window::background(image, w->cell(2, 1)), black.name());
    QCOMPARE(Window::background(image, w->cell(3, 1)), lavender.name());

    // Finds the first call made for a cell by its rectangle, so the handler must be given exactly
    // the rectangle visualRect() reports. With no match it returns a zeroed Call, whose column 0
    // and empty field name fail the checks below.
    auto callFor = [&](int row, int column) {
        for (const Call& c : calls)
            if (c.rect == w->cell(row, column))
                return c;
        return Call{};
    };
    QCOMPARE(callFor(0, 1).column, 1);
    QCOMPARE(callFor(0, 1).field, QStringLiteral("il_adi"));
    QCOMPARE(callFor(0, 0).field, QStringLiteral("plaka"));
    QCOMPARE(callFor(0, 1).state & TSrDBGrid::Selected, 0);
    QCOMPARE(callFor(2, 0).state & TSrDBGrid::Selected, int(TSrDBGrid::Selected));
    QCOMPARE(callFor(2, 1).state & TSrDBGrid::Selected, int(TSrDBGrid::Selected));
    QCOMPARE(callFor(2, 1).state & TSrDBGrid::Fixed, 0);
    // The handler sees the colour the cell was first painted in, not the alternative one.
    QCOMPARE(callFor(1, 1).background, white);

    // A colour of the handler's that lets light through shows the cell's base look beneath.
    const QColor seeThrough(255, 255, 0, 128);
    w->grid->setOnDrawColumnCell(
        [&](TSrDBGrid*, const QRect&, int, const TSrDBGrid::Column&, int, TSrDBGrid::CellCanvas& canvas) {
            canvas.background = seeThrough;
            canvas.text = Qt::transparent;   // what text shows is the base look's
        });
    QImage expected(1, 1, QImage::Format_RGB32);
    expected.fill(white);
    // The expected colour is blended by QPainter itself, so its rounding matches the grid's.
    // Yellow at alpha 128 over white leaves red and green at 255 and brings blue down to about
    // half. The painter is a temporary and ends with this statement, before the image is read.
    QPainter(&expected).fillRect(0, 0, 1, 1, seeThrough);
    const QImage seen = w->shot();
    const QRect cell = w->cell(0, 1);
    QCOMPARE(Window::background(seen, cell), expected.pixelColor(0, 0).name());
    // More than ten pixels must differ from the blended background. The handler's text is
    // transparent, so they can only come from the text drawn beneath.
    QVERIFY(Window::pixelsOf(seen, cell, expected.pixelColor(0, 0)) < cell.width() * cell.height() - 10);
    // Opaque colours of the grid's own cover the base whole.
    QCOMPARE(Window::background(seen, w->cell(1, 1)), lavender.name());
    QCOMPARE(Window::background(seen, w->cell(2, 1)), black.name());
}

// While a new row is open the alternating colour is switched off: rows 1 to 3 are all white,
// though row 1 was lavender before. The new row sits at index 0 and has the selection's colours.
// Cancelling removes it and brings lavender back.
void GridTest::insertingPaintsBaseColour()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    auto w = provinceList(d);
    QCOMPARE(Window::background(w->shot(), w->cell(1, 1)), lavender.name());
    d.Q_il->insert();
    QCOMPARE(w->grid->model()->rowCount(), 4);
    QCOMPARE(w->grid->currentIndex().row(), 0);
    const QImage image = w->shot();
    QCOMPARE(Window::background(image, w->cell(0, 1)), black.name());
    for (int row = 1; row < 4; ++row)
        QCOMPARE(Window::background(image, w->cell(row, 1)), white.name());
    d.Q_il->cancel();
    QCOMPARE(w->grid->model()->rowCount(), 3);
    QCOMPARE(Window::background(w->shot(), w->cell(1, 1)), lavender.name());
}

void GridTest::textPosition()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    auto w = provinceList(d);
    const QImage image = w->shot();
    // Finds text by its exact black, so it must not be used on the current row, whose background
    // is black and whose text is lime. Row 0 is current here and the cells measured are in row 2.
    auto inkBounds = [&](const QRect& cell) {
        QRect ink;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (image.pixelColor(x, y).rgb() == QColor(Qt::black).rgb())
                    ink |= QRect(x, y, 1, 1);
        return ink;
    };
    // Row 3 (Bursa, plate 16): text left-aligned 2 px in, the number right-aligned 3 px in.
    const QRect name = w->cell(2, 1);
    const QRect nameInk = inkBounds(name);
    QVERIFY(!nameInk.isEmpty());
    // The text starts 2 px in, and one more pixel is allowed for the blank space a glyph may have
    // on its left side. The gap of 3 to 5 px for the number makes the same kind of allowance.
    QVERIFY2(nameInk.left() - name.left() >= 2 && nameInk.left() - name.left() <= 3,
             qPrintable(QString::number(nameInk.left() - name.left())));
    QVERIFY(nameInk.top() - name.top() >= 2);
    const QRect plate = w->cell(2, 0);
    const QRect plateInk = inkBounds(plate);
    QVERIFY(!plateInk.isEmpty());
    const int gap = plate.right() - plateInk.right();
    QVERIFY2(gap >= 3 && gap <= 5, qPrintable(QString::number(gap)));

    // A centred column puts the text in the middle.
    w->grid->setColumns({{QStringLiteral("plaka"), QString(), 25, Qt::AlignHCenter},
                         {QStringLiteral("il_adi"), QString(), 123, Qt::AlignRight}});
    const QImage centred = w->grid->viewport()->grab().toImage();
    QRect ink;
    // Asked for after setColumns, so it belongs to the new layout, as does the picture taken
    // above.
    const QRect cell = w->cell(2, 0);
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (centred.pixelColor(x, y).rgb() == QColor(Qt::black).rgb())
                ink |= QRect(x, y, 1, 1);
    // The free space on both sides may differ by 2 px, which covers an odd remainder and the blank
    // edges of the glyphs.
    QVERIFY(std::abs((ink.left() - cell.left()) - (cell.right() - ink.right())) <= 2);
}

void GridTest::cutTextShowsAnEllipsis_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("shown");   // the display text, in full
    QTest::addColumn<bool>("fits");
    // A column of this width leaves its size to the grid, while 50 and 100 are fixed pixel widths.
    const int automatic = TSrDBGrid::DefaultWidth;
    // The ends of the 32-bit integer range give the longest numbers such a field can hold. All
    // rows of data use list rows 1 and 2, because row 0 is current and painted in the selection's
    // colours, which the reference image does not imitate.
    QTest::newRow("Tel. Kodu -2147483648") << "tel_kod" << 50 << 1 << "-2147483648" << false;
    QTest::newRow("Rakım 2147483647 M") << "rakim" << automatic << 1 << "2147483647 M" << false;
    QTest::newRow("a long name") << "il_adi" << 100 << 1 << "Kahramanmaraş Afşin Elbistan" << false;
    QTest::newRow("Tel. Kodu 322") << "tel_kod" << 50 << 2 << "322" << true;
    QTest::newRow("Rakım 938 M") << "rakim" << automatic << 2 << "938 M" << true;
    QTest::newRow("a name that fits") << "il_adi" << 100 << 2 << "Ankara" << true;
}

// A value too wide for its cell shows its start and an ellipsis, never a cut that reads as
// another value; a value that fits draws whole, where it always did.
void GridTest::cutTextShowsAnEllipsis()
{
    QFETCH(QString, field);
    QFETCH(int, width);
    QFETCH(int, row);
    QFETCH(QString, shown);
    QFETCH(bool, fits);
    Fixture f(QStringLiteral("plaka,il_adi,tel_kod,rakim\n"
                             "1,Adana,322,23\n"
                             "2,Kahramanmaraş Afşin Elbistan,-2147483648,2147483647\n"
                             "6,Ankara,322,938\n"));
    DataModule d;
    d.open();
    Window w(d.DS_il, {{QStringLiteral("plaka"), QString(), 25}, {field, QString(), width}}, false);
    // The model keeps the full text even when the cell cannot show it. Shortening is a matter of
    // painting only.
    QCOMPARE(w.grid->model()->index(row, 1).data().toString(), shown);
    const QRect cell = w.cell(row, 1);
    // Both images need the same size and pixel format, since QImage compares them as a whole. The
    // reference is therefore made in RGB32 at the cell's size.
    const QImage drawn = w.shot().copy(cell).convertToFormat(QImage::Format_RGB32);
    const bool right = w.grid->fieldOfColumn(1)->isInteger();
    // The cell as it would look holding `text`: placed as the grid places text, cut at its edges.
    const auto look = [&](const QString& text) {
        QImage image(cell.size(), QImage::Format_RGB32);
        // The background is taken from the cell's top right corner, so the reference is right for
        // a lavender row as well as for a white one.
        image.fill(drawn.pixelColor(cell.width() - 1, 0));
        QPainter p(&image);
        p.setFont(cellFont());
        p.setPen(w.grid->palette().color(QPalette::Text));
        const QFontMetrics fm(cellFont(), &image);
        // Integers end 3 px before the right edge: in a 50 px cell a text 20 px wide starts at 50
        // - 3 - 20 = 27. Other text starts at 2. A number wider than the cell gets a negative x
        // and would lose its first digits, which is the look the cell must not have.
        const int x = right ? cell.width() - 3 - fm.horizontalAdvance(text) : 2;
        p.drawText(QPoint(x, 2 + fm.ascent()), text);
        return image;
    };
    if (fits) {
        QCOMPARE(drawn, look(shown));
        return;
    }
    QVERIFY(drawn != look(shown));
    // Tries prefixes from the longest down: for "-2147483648", 11 characters, the first try is 10
    // characters and an ellipsis. The first match ends the loop. kept stays -1 if nothing matches
    // and is 0 for a lone ellipsis, and both fail below.
    int kept = -1;
    for (int n = shown.size() - 1; n >= 0 && kept < 0; --n)
        if (drawn == look(shown.left(n) + QChar(0x2026)))
            kept = n;
    QVERIFY2(kept > 0, "the cell shows no start of its value followed by an ellipsis");
}

void GridTest::titleRowAndColumnWidths()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    auto provinces = provinceList(d);
    QCOMPARE(provinces->cell(0, 0).width(), 25);
    QCOMPARE(provinces->cell(0, 1).width(), 123);
    QVERIFY(!provinces->grid->horizontalHeader()->isVisible());
    QCOMPARE(provinces->cell(0, 0).top(), 0);

    auto districts = districtList(d);
    QHeaderView* header = districts->grid->horizontalHeader();
    QVERIFY(header->isVisible());
    QCOMPARE(districts->cell(0, 0).width(), 149);
    QCOMPARE(districts->grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral(" İLÇE ADI"));
    const QImage title = header->viewport()->grab().toImage();
    // x = 140 lies inside the 149 px section but to the right of its title, so it shows the plain
    // fixed colour.
    QCOMPARE(title.pixelColor(140, header->height() / 2).name(), titleBlue.name());
    QVERIFY(Window::pixelsOf(title, QRect(0, 0, 100, header->height()), QColor(Qt::black)) > 10);

    // The title row's divider resizes the column.
    const QPoint divider(header->sectionViewportPosition(0) + header->sectionSize(0) - 1, header->height() / 2);
    // The divider is caught at the section's last pixel, 0 + 149 - 1 = 148. Dragging it 40 px to
    // the left leaves 149 - 40 = 109. The header resizes on the move event, so press, move and
    // release are all needed.
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, divider);
    QTest::mouseMove(header->viewport(), divider - QPoint(40, 0));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, divider - QPoint(40, 0));
    QCOMPARE(districts->cell(0, 0).width(), 109);

    districts->grid->setFixedColor(Qt::red);
    // Sampled at x = 80 this time, because the section is only 109 px wide now and no longer
    // reaches 140.
    QCOMPARE(header->viewport()->grab().toImage().pixelColor(80, header->height() / 2).name(), QColor(Qt::red).name());
}

// The title row is one line of the title font high, whatever its titles, through every change
// of font; its size hint still measures the titles' width as any header's does.
void GridTest::titleRowIsOneLineOfItsFont()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    auto w = districtList(d);
    QHeaderView* header = w->grid->horizontalHeader();
    // The rule for the height: the font's line height and 4 pixels more. It is worked out from the
    // font in use, so the test does not depend on the font's real size.
    const auto lineOf = [](const QFont& font) { return QFontMetrics(font).height() + 4; };
    QCOMPARE(header->height(), lineOf(cellFont()));
    QCOMPARE(w->cell(0, 0).top(), 0);
    // The rows must start directly below the title row. cell() cannot show this, as its
    // coordinates begin at the viewport's own top, so the viewport's place within the grid is
    // checked too.
    QCOMPARE(w->grid->viewport()->geometry().top(), w->grid->frameWidth() + lineOf(cellFont()));

    QFont big = cellFont();
    big.setPixelSize(19);
    w->grid->setTitleFont(big);
    // The header and the viewport may be laid out again only when queued events run, so their
    // heights are read after that.
    QApplication::processEvents();
    QCOMPARE(header->height(), lineOf(big));
    QCOMPARE(header->sizeHint().height(), lineOf(big));
    QCOMPARE(w->grid->viewport()->geometry().top(), w->grid->frameWidth() + lineOf(big));

    // More columns, then other rows: the height stays, the width hint is Qt's own.
    w->grid->setColumns({{QStringLiteral("ilce_adi"), QStringLiteral(" İLÇE ADI"), 60},
                         {QStringLiteral("ile_uzaklik"), QStringLiteral("Uzaklığı çok uzun bir başlık"), 60}});
    d.Q_il->next();
    QApplication::processEvents();
    QCOMPARE(header->height(), lineOf(big));
    // An ordinary header on the same model and font serves as the yardstick. Only the widths are
    // compared, since the grid's header sets its own height.
    QHeaderView plain(Qt::Horizontal);
    plain.setModel(w->grid->model());
    plain.setFont(header->font());
    QCOMPARE(header->sizeHint().width(), plain.sizeHint().width());
    QVERIFY(header->sizeHint().width() > QFontMetrics(big).horizontalAdvance(QStringLiteral("Uzaklığı")));
}

// A grid built and filled while hidden, its record set moving meanwhile, then shown (the
// views the window shows on demand), looks and lays out as one that was shown all along.
void GridTest::aGridBuiltHiddenShowsAsOneShownAtOnce_data()
{
    QTest::addColumn<bool>("titles");
    QTest::addColumn<QList<int>>("rows");   // the record set's moves while the grid is hidden
    QTest::newRow("titles") << true << QList<int>{};
    QTest::newRow("titles, moved down") << true << QList<int>{2, 30};
    // The way matters, not just the goal. A view scrolls no further than it must, so row 28
    // reached from row 35 can leave the scroll bar elsewhere than row 28 reached from above. The
    // hidden grid has to end up at the same value.
    QTest::newRow("titles, down and back") << true << QList<int>{35, 28};
    QTest::newRow("no titles, moved down") << false << QList<int>{39};
}

void GridTest::aGridBuiltHiddenShowsAsOneShownAtOnce()
{
    QFETCH(bool, titles);
    QFETCH(QList<int>, rows);
    Fixture f = numberedProvinces(40);
    DataModule d;
    d.open();
    const QVector<TSrDBGrid::Column> columns{
        {QStringLiteral("plaka"), QStringLiteral("Plaka"), 25},
        {QStringLiteral("il_adi"), QStringLiteral("İl Adı"), TSrDBGrid::DefaultWidth}};
    // Both windows hang on one data source, so each move below reaches both grids and the only
    // difference left is that one of them is hidden.
    Window shown(d.DS_il, columns, titles);
    Window hidden(d.DS_il, columns, titles, true);
    for (int row : rows) {
        d.Q_il->moveToRow(row);
        // Lets the visible grid finish each move on its own. Without it, moves could be merged and
        // the scroll position would not reflect every stop on the way.
        QApplication::processEvents();
    }
    hidden.grid->show();
    QApplication::processEvents();
    QVERIFY(hidden.grid->isVisible());
    QCOMPARE(hidden.grid->horizontalHeader()->isVisible(), titles);
    QCOMPARE(hidden.grid->horizontalHeader()->geometry(), shown.grid->horizontalHeader()->geometry());
    QCOMPARE(hidden.grid->viewport()->geometry(), shown.grid->viewport()->geometry());
    for (int c = 0; c < 2; ++c)
        QCOMPARE(hidden.grid->columnWidth(c), shown.grid->columnWidth(c));
    QCOMPARE(hidden.grid->verticalScrollBar()->maximum(), shown.grid->verticalScrollBar()->maximum());
    QCOMPARE(hidden.grid->verticalScrollBar()->value(), shown.grid->verticalScrollBar()->value());
    QCOMPARE(hidden.grid->currentIndex().row(), shown.grid->currentIndex().row());
    // The strictest check comes last: frame, titles, rows and scroll bars pixel by pixel. The
    // checks before it name the part that differs when something is off.
    QCOMPARE(hidden.grid->grab().toImage(), shown.grid->grab().toImage());
}

void GridTest::sameColourDoesNotRepaint_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<int>("row");   // a row showing the colour as background, or -1
    // Each row is one where the colour can be seen as background in the small list: row 1 is
    // record 2 and alternates, row 0 is current, and row 2 is record 3 with the plain colour. The
    // selection's text colour is no background, hence -1.
    QTest::newRow("ColorAlternative") << QByteArray("ColorAlternative") << 1;
    QTest::newRow("ColorSelect") << QByteArray("ColorSelect") << 0;
    QTest::newRow("ColorSelectText") << QByteArray("ColorSelectText") << -1;
    QTest::newRow("Color") << QByteArray("Color") << 2;
}

void GridTest::sameColourDoesNotRepaint()
{
    QFETCH(QByteArray, property);
    QFETCH(int, row);
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    auto w = provinceList(d);
    PaintCounter paints;
    // The filter sits on the viewport because a scroll area paints its contents there and not on
    // the grid widget itself.
    w->grid->viewport()->installEventFilter(&paints);
    // Runs the event loop until a whole pass brings no paint, at most ten times. The test for i ==
    // 0 forces the first pass, since the count starts at 0.
    for (int i = 0; i < 10 && (i == 0 || paints.count > 0); ++i) {   // let the first paint settle
        paints.count = 0;
        QCoreApplication::processEvents();
    }
    paints.count = 0;

    const QColor current = w->grid->property(property.constData()).value<QColor>();
    // setProperty returns true only for a property the class declares, so a misspelt name fails
    // here instead of quietly creating a dynamic property that never repaints.
    QVERIFY(w->grid->setProperty(property.constData(), QColor(current)));
    QCoreApplication::processEvents();
    QCOMPARE(paints.count, 0);

    const QColor other(12, 34, 56);
    w->grid->setProperty(property.constData(), other);
    // The repaint is queued, not immediate, so this keeps processing events until a paint arrives
    // or the time limit passes. It also shows that the zero above was not due to a filter that
    // sees nothing.
    QTRY_VERIFY(paints.count > 0);
    if (row >= 0)
        QCOMPARE(Window::background(w->shot(), w->cell(row, 1)), other.name());
    else
        QVERIFY(Window::pixelsOf(w->shot(), w->cell(0, 1), other) > 10);

    // MoveByRows is a plain value.
    paints.count = 0;
    // The value only affects later wheel turns and nothing on screen, so even a new value must not
    // cause a paint.
    w->grid->setMoveByRows(5);
    QCoreApplication::processEvents();
    QCOMPARE(paints.count, 0);
}

// Supplies main() with the QApplication that widgets need. The include after it is required
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(GridTest)
#include "tst_srdbgrid.moc"
