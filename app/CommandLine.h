#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// velora's arguments. Without any it is the program; --first-run is the question the menu's
// launcher asks in a new data folder; --help and --version answer on standard output.
namespace CommandLine {

enum class Request { Run, FirstRun, Help, Version, Usage };

// `args` without the program's name. Anything but one of the options is wrong usage.
Request parse(const QStringList& args);

// For --help: the usage, the settings and the exit codes.
QString helpText();
// For wrong usage, on standard error (exit code 2).
QString usageText();
QString versionText();

// The answers of --first-run, as printed for the launcher.
inline const char* const kSample = "sample";
inline const char* const kImportPrefix = "import:";
inline const char* const kQuit = "quit";

// Asks in the program's box what the data folder's new data.dat should hold, and returns
// the answer as printed: "sample", "import:FILE" or "quit". `chooseAccessFile` picks the
// Access file (empty when cancelled: the question is asked again); by default Qt's file
// dialog. The Access file is converted here into data.dat in the working folder, and
// "import:FILE" returned only when that succeeded: a failure shows its reason in the error box
// and asks again. The sample is left to the launcher, which runs velora-db.
QString askFirstRun(const std::function<QString()>& chooseAccessFile = {});

// --first-run: asks, prints the answer and gives its exit code (0, or 1 for "quit").
int runFirstRun();

}   // namespace CommandLine
