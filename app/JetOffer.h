#pragma once

#include <QString>

// A data.dat in the old Access (Jet) format: the program asks whether to convert it now,
// and converts only when the user says so (the original is kept as data.mdb beside it).
namespace JetOffer {

// Asks when `path` is a Jet file and converts it on yes. Declined (or not a Jet file), the file
// is left as it is. Throws AppError when the conversion fails; the original is then untouched.
void run(const QString& path);

} // namespace JetOffer
