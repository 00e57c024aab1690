#include "CommandLine.h"
#include "ControlPalette.h"
#include "Startup.h"
#include "Translations.h"

#include <QApplication>
#include <QTextStream>

namespace {

QStringList rawArguments(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// Qt takes its own options (-platform, -style, ...) out of the arguments.
bool mayBeQtOption(const QStringList& args)
{
    // "-style" counts, "--help" does not.
    for (const QString& a : args)
        if (a.startsWith(QLatin1Char('-')) && !a.startsWith(QLatin1String("--")))
            return true;
    return false;
}

int wrongUsage()
{
    QTextStream(stderr) << CommandLine::usageText() << "Try 'velora --help' for more.\n";
    return 2;
}

}   // namespace

int main(int argc, char** argv)
{
    // --help, --version and wrong usage answer without a display.
    const QStringList raw = rawArguments(argc, argv);
    const CommandLine::Request early = CommandLine::parse(raw);
    if (early == CommandLine::Request::Help) {
        QTextStream(stdout) << CommandLine::helpText();
        return 0;
    }
    if (early == CommandLine::Request::Version) {
        QTextStream(stdout) << CommandLine::versionText();
        return 0;
    }
    if (early == CommandLine::Request::Usage && !mayBeQtOption(raw))
        return wrongUsage();

    Startup::startReadingFonts();
    QApplication app(argc, argv);
    installTranslations(app);
    // The program's boxes (the first-run question, the start-up's error box) are light under
    // a dark desktop theme too, as the window is.
    useControlPalette();
    switch (CommandLine::parse(app.arguments().mid(1))) {
    case CommandLine::Request::Run: return Startup::runVelora(app);
    case CommandLine::Request::FirstRun:
        app.setApplicationName(QStringLiteral("Velora"));
        return CommandLine::runFirstRun();
    default: return wrongUsage();
    }
}
