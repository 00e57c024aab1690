#pragma once

class QApplication;

// Builds the main window and runs the message loop. A failure while the window is built
// shows the "Application Error" box and gives exit code 1; the window never shows.
int runVelora(QApplication& app);
