#pragma once

#include <QString>

// Data files for the benchmarks, made once per run in a temporary folder: the sample data
// (scale 1), or `scale` copies of its provinces and districts with 200,000 sub-districts.
const QString& fileFor(int scale);

// The same data on a throwaway PostgreSQL server on the loopback (started once per run,
// stopped at its end): the address of a database copied from fileFor(scale).
QString serverFor(int scale);
// A new database on that server, with the tables and nothing in them.
QString emptyServerDatabase();
