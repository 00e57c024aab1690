#pragma once

#include "GridCellEditor.h"
#include "TSrDBGrid.h"
#include "Typing.h"

#include <QEventLoop>
#include <QTimer>
#include <QtTest>

#include <functional>

// The user at a data grid: a click on a cell, typing into one, and the program's own event loop.

inline void clickCell(TSrDBGrid* grid, int row, int column)
{
    grid->scrollTo(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
}

inline QString cellText(const TSrDBGrid* grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

// Runs the event loop as the program runs it, idle passes included (QTRY_ only processes
// events), until `done` holds or `ms` (two seconds) have passed.
inline void runUntil(const std::function<bool()>& done, int ms = 2000)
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

// Opens the cell for editing, replaces its text by typing and closes it with Return; the row
// stays in edit state.
inline void typeIntoCell(TSrDBGrid* grid, int row, int column, const QString& text)
{
    clickCell(grid, row, column);
    QTest::keyClick(grid, Qt::Key_F2);
    grid->cellEditor()->selectAll();
    typeText(grid->cellEditor(), text);
    QTest::keyClick(grid->cellEditor(), Qt::Key_Return);
}
