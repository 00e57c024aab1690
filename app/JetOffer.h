#pragma once

#include <QString>

class QWidget;

// A data.dat in the old Access (Jet) format: the program asks whether to convert it now,
// and converts only when the user says so (the original is kept as data.mdb beside it).
namespace JetOffer {

enum class Outcome {
    NotJet,      // nothing to ask: the file is missing or not a Jet file
    Converted,   // converted; the new data.dat is ready to open
    Declined,    // the user said no
    Failed,      // the conversion failed; its message has been shown
};

Outcome run(const QString& path);

} // namespace JetOffer
