#pragma once

#include <QString>

// Data files for the benchmarks, made once per run in a temporary folder: the sample data
// (scale 1), or `scale` copies of its provinces and districts with 200,000 sub-districts.
const QString& fileFor(int scale);
