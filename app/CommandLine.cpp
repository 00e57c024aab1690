/*
 * Sorts the program's arguments into one request, supplies the texts that answer them, and carries
 * out the first-run question. Parsing only classifies: it prints nothing and starts nothing, so
 * the caller acts on the request it gets back. The first-run part loops between the question box,
 * the file choice and the conversion until it has a final answer, then prints that answer and
 * derives the exit code from it. The functions keep no state between calls.
 */
#include "CommandLine.h"

#include "Dialogs.h"
#include "Guard.h"
#include "JetOffer.h"

#include <QDir>
#include <QFileDialog>
#include <QTextStream>

#ifndef VELORA_VERSION
// Must be a quoted literal, here as in a build setting, because versionText() pastes it between
// two other literals.
#define VELORA_VERSION "unknown"
#endif

CommandLine::Request CommandLine::parse(const QStringList& args)
{
    if (args.isEmpty())
        return Request::Run;
    // Options do not combine: "--help --version" is wrong usage although each is valid alone.
    if (args.size() > 1)
        return Request::Usage;
    // The match is exact and case-sensitive, so "--Help" falls through to Usage.
    if (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))
        return Request::Help;
    if (args[0] == QLatin1String("--version"))
        return Request::Version;
    if (args[0] == QLatin1String("--first-run"))
        return Request::FirstRun;
    return Request::Usage;
}

QString CommandLine::usageText()
{
    return QStringLiteral("usage: velora [--first-run | --help | --version]\n");
}

QString CommandLine::versionText()
{
    return QStringLiteral("velora " VELORA_VERSION "\n");
}

QString CommandLine::helpText()
{
    // The synopsis comes from usageText(), so a new option's syntax is added there and its
    // description here. The defaults below are plain text, not read from Settings, and have to be
    // changed along with it.
    return usageText()
           + QStringLiteral("\n"
                            "Velora browses, annotates and prints Turkey's provinces, districts and sub-districts.\n"
                            "It opens the data VELORA_DATABASE names, by default data.dat in the working\n"
                            "directory, and never creates a data file. The menu entry (velora-launcher) starts\n"
                            "it in $XDG_DATA_HOME/velora, normally ~/.local/share/velora; to use the data of\n"
                            "another folder, run velora from that folder.\n"
                            "\n"
                            "  --first-run   ask what a new data folder's data.dat should hold and print the\n"
                            "                answer: sample, import:FILE (FILE has been converted into\n"
                            "                data.dat) or quit\n"
                            "  --help        show this text\n"
                            "  --version     show the version\n"
                            "\n"
                            "Settings (environment variables):\n"
                            "  VELORA_DATABASE               the data: a file path or a server address\n"
                            "                                postgresql://USER@HOST[:PORT]/DBNAME[?sslmode=...],\n"
                            "                                on the server's own machine also over its socket:\n"
                            "                                postgresql:///DBNAME?host=/var/run/postgresql\n"
                            "                                (default data.dat)\n"
                            "  VELORA_DB_PASSWORD            the data file's password (default ok-tava)\n"
                            "  VELORA_LINK1                  the author's address on the title bar\n"
                            "                                (default http://www.velora.com.tr)\n"
                            "  VELORA_LINK2 ... VELORA_LINK5 the four addresses on the left strip (defaults\n"
                            "                                www.turkiye.gov.tr, www.tuik.gov.tr,\n"
                            "                                www.harita.gov.tr, www.icisleri.gov.tr)\n"
                            "\n"
                            "Exit codes: 0 the window was closed or --first-run was answered; 1 the start-up\n"
                            "failed (its box was shown) or the user quit at --first-run; 2 wrong usage.\n");
}

QString CommandLine::askFirstRun(const std::function<QString()>& chooseAccessFile)
{
    const QString folder = QDir::toNativeSeparators(QDir::currentPath());
    // The order of the buttons matters: their positions 0, 1 and 2 are the answers tested in the
    // loop.
    const Dialogs::Box box{QMessageBox::Question,
                           QStringLiteral("Velora"),
                           QStringLiteral("Veri klasöründe (%1) henüz data.dat yok.\n\n"
                                          "Örnek verilerle yeni bir veri dosyası oluşturulsun mu, yoksa eski bir "
                                          "Access dosyası mı aktarılsın?")
                               .arg(folder),
                           {QStringLiteral("Örnek Veri"), QStringLiteral("Access Dosyası..."), QStringLiteral("Çık")}};
    for (;;) {
        const int answer = Dialogs::show(box);
        if (answer == 0)
            return QLatin1String(kSample);
        // Anything but the first two buttons ends as "quit", so a further button would need its
        // own test before this one.
        if (answer != 1)
            return QLatin1String(kQuit);
        // An empty function object tests false, which selects Qt's dialog.
        const QString file = chooseAccessFile
                                 ? chooseAccessFile()
                                 : QFileDialog::getOpenFileName(
                                     nullptr, QStringLiteral("Access Dosyası Seç"), QDir::homePath(),
                                     QStringLiteral("Access dosyaları (*.mdb *.accdb *.dat);;Tüm dosyalar (*)"));
        // Cancelling the file dialog goes back to the question rather than quitting, and so does
        // a file that cannot be converted, once its reason has been shown.
        if (file.isEmpty())
            continue;
        // A relative choice is resolved against the working folder: "old.mdb" chosen in /srv/veri
        // is answered as "import:/srv/veri/old.mdb". An absolute path keeps its folder.
        const QString source = QDir::current().absoluteFilePath(file);
        // The conversion has to finish before the answer is returned, since "import:" tells the
        // reader that data.dat is already made.
        if (guarded([&] { JetOffer::importInto(source, QDir::current().absoluteFilePath(QStringLiteral("data.dat"))); }))
            return QLatin1String(kImportPrefix) + source;
    }
}

int CommandLine::runFirstRun()
{
    const QString answer = askFirstRun();
    // The temporary stream flushes when it is destroyed at the end of this statement, so the
    // answer is written out before the exit code is returned.
    QTextStream(stdout) << answer << "\n";
    // The whole answer is compared, so an import whose file is named "quit" still gives 0.
    return answer == QLatin1String(kQuit) ? 1 : 0;
}
