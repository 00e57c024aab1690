#include "Startup.h"

#include "AppError.h"
#include "Dialogs.h"
#include "Engine.h"
#include "JetOffer.h"
#include "Settings.h"
#include "StartupReadAhead.h"
#include "TForm1.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>

#include <fontconfig/fontconfig.h>

#include <future>

namespace {

std::shared_future<void>& fontconfigRead()
{
    static std::shared_future<void> read;
    return read;
}

}   // namespace

namespace Startup {

void startReadingFonts()
{
    // Fontconfig may be set up from any thread; Qt's font database then finds it done.
    fontconfigRead() = std::async(std::launch::async, [] { FcInit(); }).share();
}

std::unique_ptr<TForm1> createMainWindow(int* exitCode)
{
    *exitCode = 0;
    try {
        // The program opens its data file (data.dat in the working directory unless the database
        // setting names another file or a server); one in Access's format is offered for
        // conversion first. Declined, it ends the start-up as a file of any other format does.
        const QString database = Settings::database();
        if (!Engine::isServerAddress(database))
            JetOffer::run(QDir::current().absoluteFilePath(database));
        // The password check and the reading of the provinces run beside the building of the
        // window, which opens the data last.
        StartupReadAhead readAhead(database);
        readAhead.start();
        return std::make_unique<TForm1>(&readAhead);
    } catch (const AppError& e) {
        Dialogs::showApplicationError(e.className(), e.message(), e.address());
    } catch (const std::exception& e) {
        Dialogs::showApplicationError(QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()), 0);
    }
    *exitCode = 1;
    return nullptr;
}

int runVelora(QApplication& app)
{
    app.setApplicationName(QStringLiteral("Velora"));
    // No display name of its own: Qt would add it to every native window title under X11
    // ("Confirm — Velora"); the application name serves as the display name.
    // Fontconfig takes some milliseconds to list the system's fonts: a worker lists them while
    // the window is being built, so its first text finds them ready (Qt's font database may be
    // used from any thread). The window waits for the worker before it shows.
    std::future<void> fonts = std::async(std::launch::async, [read = fontconfigRead()] {
        if (read.valid())
            read.wait();
        QFontDatabase::families();
    });
    int exitCode = 0;
    const std::unique_ptr<TForm1> form = createMainWindow(&exitCode);
    fonts.wait();
    if (!form)
        return exitCode;
    form->show();
    return app.exec();
}

}   // namespace Startup
