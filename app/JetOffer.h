#pragma once

#include <QString>

// A data.dat in the old Access (Jet) format: the program asks whether to convert it now,
// and converts only when the user says so (the original is kept as data.mdb beside it).
// An Access file chosen at the first run is converted with the same progress box.
namespace JetOffer {

// Asks when `path` is a Jet file and converts it on yes. Declined (or not a Jet file), the file
// is left as it is. Throws AppError when the conversion fails (the original is then untouched)
// and when `path` is an Access 2007 or later file, which cannot be converted.
void run(const QString& path);

// Converts the Access file `source` into the new data file `target`, showing the conversion's
// progress as run() does. Throws AppError as Jet::import does; nothing is then left at `target`.
void importInto(const QString& source, const QString& target);

}   // namespace JetOffer
