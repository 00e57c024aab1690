#pragma once

#include "AppError.h"
#include "LibraryCalls.h"

// mdbtools.h includes glib inside its extern "C" block, where glib's C++ parts do not
// compile; included first, glib's own guards keep it out of there.
#include <glib.h>
#include <mdbtools.h>

// Included by ReaderChild.cpp only, the one source built with libmdb's headers.
namespace Jet::detail {

// libmdb's calls, looked up when an Access file is first opened (see LibraryCalls): most
// starts never read one. Looked up before the reader's child process is forked, which uses them.
struct LibMdb {
    decltype(&::mdb_bind_column_by_name) bind_column_by_name = nullptr;
    decltype(&::mdb_rewind_table) rewind_table = nullptr;
    decltype(&::mdb_fetch_row) fetch_row = nullptr;
    decltype(&::mdb_read_table) read_table = nullptr;
    decltype(&::mdb_read_pg) read_pg = nullptr;
    decltype(&::mdb_read_columns) read_columns = nullptr;
    decltype(&::mdb_open) open = nullptr;
    decltype(&::mdb_iconv_close) iconv_close = nullptr;
    decltype(&::mdb_find_row) find_row = nullptr;
    decltype(&::mdb_find_pg_row) find_pg_row = nullptr;
    decltype(&::mdb_crack_row) crack_row = nullptr;
    decltype(&::mdb_close) close = nullptr;
    bool complete = false;
};

inline const LibMdb& libmdb()
{
    static const LibMdb library = [] {
        LibMdb l;
        LibraryCalls mdb(QStringLiteral("mdb"), 3);
        mdb.take(l.bind_column_by_name, "mdb_bind_column_by_name");
        mdb.take(l.rewind_table, "mdb_rewind_table");
        mdb.take(l.fetch_row, "mdb_fetch_row");
        mdb.take(l.read_table, "mdb_read_table");
        mdb.take(l.read_pg, "mdb_read_pg");
        mdb.take(l.read_columns, "mdb_read_columns");
        mdb.take(l.open, "mdb_open");
        mdb.take(l.iconv_close, "mdb_iconv_close");
        mdb.take(l.find_row, "mdb_find_row");
        mdb.take(l.find_pg_row, "mdb_find_pg_row");
        mdb.take(l.crack_row, "mdb_crack_row");
        mdb.take(l.close, "mdb_close");
        l.complete = mdb.complete();
        return l;
    }();
    if (!library.complete)
        throw AppError::engine(QStringLiteral("Access files cannot be read here: libmdb (mdbtools) is not installed."));
    return library;
}

}   // namespace Jet::detail
