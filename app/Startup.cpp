#include "Startup.h"

#include "AppError.h"
#include "Dialogs.h"
#include "TForm1.h"

#include <QApplication>
#include <memory>

int runVelora(QApplication& app)
{
    app.setApplicationName(QStringLiteral("Velora"));
    // No display name of its own: Qt would add it to every native window title under X11
    // ("Confirm — Velora"); the application name serves as the display name.
    std::unique_ptr<TForm1> form;
    try {
        form = std::make_unique<TForm1>();
    } catch (const AppError& e) {
        Dialogs::showApplicationError(e.className(), e.message(), e.address());
        return 1;
    } catch (const std::exception& e) {
        Dialogs::showApplicationError(QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()), 0);
        return 1;
    }
    form->show();
    return app.exec();
}
