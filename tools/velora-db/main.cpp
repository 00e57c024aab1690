// velora-db: makes, fills and checks Velora data files.
//
//   velora-db create FILE   the three tables, their indexes and the password verifier
//   velora-db seed FILE     the sample provinces and districts
//   velora-db check FILE    opens FILE as the program does and reports what it would refuse
//
// The password is VELORA_DB_PASSWORD, default "ok-tava"; it is never printed.

#include "AppError.h"
#include "Connection.h"
#include "DataFile.h"
#include "DataModule.h"
#include "RecordSet.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QFile>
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

int usage()
{
    err() << "usage: velora-db create FILE | seed FILE | check FILE\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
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
