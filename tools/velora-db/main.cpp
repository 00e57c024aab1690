// velora-db: makes, fills and checks Velora data files.
//
//   velora-db create FILE   the three tables, their indexes and the password verifier
//   velora-db seed FILE     the sample provinces and districts
//   velora-db check FILE    opens FILE as the program does and reports what it would refuse
//   velora-db import SOURCE [TARGET] [--codepage N]
//                           brings the tables of an old Access (Jet) file over: into TARGET, or
//                           in place (SOURCE becomes data.mdb beside the new file)
//
// The password is VELORA_DB_PASSWORD, default "ok-tava"; it is never printed.

#include "AppError.h"
#include "Connection.h"
#include "DataFile.h"
#include "DataModule.h"
#include "JetFile.h"
#include "RecordSet.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

QString resourceText(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The sample data '%1' is missing from this build").arg(name));
    return QString::fromUtf8(f.readAll());
}

const char* const kUsage =
    "usage: velora-db create FILE | seed FILE | check FILE | import SOURCE [TARGET] [--codepage N]\n";

int usage()
{
    err() << kUsage << "Try 'velora-db --help' for more.\n";
    return 2;
}

int help()
{
    out() << kUsage
          << "\n"
             "Makes, fills and checks Velora's data files (SQLite 3, tables il, ilce, ilce_bucak).\n"
             "\n"
             "  create FILE   a new file with the tables, indexes and password verifier;\n"
             "                an existing file is refused\n"
             "  seed FILE     loads the sample provinces and districts\n"
             "  check FILE    opens FILE as the program does and reports what it would refuse,\n"
             "                then runs SQLite's integrity check\n"
             "  import SOURCE [TARGET] [--codepage N]\n"
             "                brings an old Access (Jet) file's tables over into TARGET (which\n"
             "                must not exist), or in place: SOURCE is kept as data.mdb beside it;\n"
             "                N is the code page of Jet 3 files that name none (default 1254)\n"
             "\n"
             "Settings (environment variables):\n"
             "  VELORA_DB_PASSWORD   the data file's password (default ok-tava); never printed\n"
             "\n"
             "Exit codes: 0 done; 1 the file was refused or the work failed (the reason is\n"
             "printed); 2 wrong usage.\n";
    out().flush();
    return 0;
}

// import SOURCE [TARGET] [--codepage N]; the code page is for Jet 3 files that do not name theirs.
int import(const QStringList& args)
{
    QStringList files;
    int codePage = 1254;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--codepage")) {
            bool ok = false;
            codePage = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
            if (!ok || codePage <= 0)
                return usage();
        } else if (args[i].startsWith(QLatin1String("--"))) {
            return usage();
        } else {
            files << args[i];
        }
    }
    if (files.isEmpty() || files.size() > 2)
        return usage();
    const QString& source = files[0];
    const QString password = Settings::databasePassword();
    const Jet::ImportResult r = files.size() == 2 ? Jet::import(source, files[1], password, codePage)
                                                  : Jet::convertInPlace(source, password, codePage);
    if (files.size() == 2)
        out() << "imported " << source << " into " << files[1] << "\n";
    else
        out() << "converted " << source << " in place; the Access file is kept as "
              << QFileInfo(source).absoluteDir().filePath(QStringLiteral("data.mdb")) << "\n";
    out() << "  il: " << r.provinces << " rows\n"
          << "  ilce: " << r.districts << " rows\n"
          << "  ilce_bucak: " << r.subDistricts << " rows\n"
          << "  in " << QString::number(r.milliseconds / 1000.0, 'f', 2) << " s\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args == QStringList{QStringLiteral("--help")} || args == QStringList{QStringLiteral("-h")})
        return help();
    if (!args.isEmpty() && args[0] == QLatin1String("import")) {
        try {
            const int code = import(args.mid(1));
            out().flush();
            return code;
        } catch (const AppError& e) {
            err() << e.message() << "\n";
            return 1;
        }
    }
    if (args.size() != 2)
        return usage();
    const QString& command = args[0];
    const QString& file = args[1];
    try {
        if (command == QLatin1String("create")) {
            DataFile::create(file, Settings::databasePassword());
            out() << "created " << file << "\n";
        } else if (command == QLatin1String("seed")) {
            const int provinces = DataFile::loadCsv(file, QStringLiteral("il"), resourceText(QStringLiteral(":/sample/il.csv")));
            const int districts = DataFile::loadCsv(file, QStringLiteral("ilce"), resourceText(QStringLiteral(":/sample/ilce.csv")));
            out() << "seeded " << file << ": " << provinces << " provinces, " << districts << " districts\n";
        } else if (command == QLatin1String("check")) {
            DataModule data;
            data.ADOConnection1->setFileName(file);
            data.open();
            data.ADOConnection1->checkIntegrity();
            const QString& readOnly = data.ADOConnection1->readOnlyReason();
            out() << file << ": ok, " << data.Q_il->recordCount() << " provinces"
                  << (readOnly.isEmpty() ? QString() : QStringLiteral(" (read-only: %1)").arg(readOnly)) << "\n";
        } else {
            return usage();
        }
    } catch (const AppError& e) {
        err() << e.message() << "\n";
        return 1;
    }
    out().flush();
    return 0;
}
