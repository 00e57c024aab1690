#pragma once

#include <memory>

class QApplication;
class TForm1;

namespace Startup {

// Starts fontconfig reading its configuration and font caches on a thread of its own, to be
// called before the application object is made: it is then done, or nearly, by the time the
// window's first text needs the system's fonts, instead of starting only then.
void startReadingFonts();

// Builds the main window: offers to convert a data.dat in Access's format first, then opens
// the data. On failure the box has been shown, `exitCode` is 1 and nothing is returned.
std::unique_ptr<TForm1> createMainWindow(int* exitCode);

// Builds the main window and runs the message loop. A failure while the window is built
// shows the "Application Error" box and gives exit code 1; the window never shows.
int runVelora(QApplication& app);

}   // namespace Startup
