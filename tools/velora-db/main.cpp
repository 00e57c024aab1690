// velora-db: makes, fills, checks and copies Velora's data: SQLite files or PostgreSQL
// databases (DATA is a file path or a postgresql:// address; VELORA_DATABASE when omitted).
//
//   velora-db create [DATA]  the three tables, their indexes and the password verifier (a file)
//                            or the change triggers (a server)
//   velora-db seed [DATA]    the sample provinces and districts
//   velora-db check [DATA]   opens DATA as the program does and reports what it would refuse,
//                            and warns of rows that belong to no province or district
//   velora-db copy FROM TO   every row from one database into another, empty one
//   velora-db grant ADDRESS ROLE [--read-only]
//                            gives a server's role the rights to change (or only read) the tables
//   velora-db import SOURCE [TARGET] [--codepage N]
//                           brings the tables of an old Access (Jet) file over: into TARGET, or
//                           in place (SOURCE becomes data.mdb beside the new file)
//   velora-db update DATA TABLE.csv [--apply]
//                           the figures of a CSV file compared with a table's rows; --apply
//                           writes the differences
//   velora-db export DATA OUT.xlsx|OUT.ods|OUT.csv [--table il|ilce|ilce_bucak]
//                           the three tables as a workbook, or one table as a CSV file
//
// The password is VELORA_DB_PASSWORD, default "ok-tava"; it is never printed.

#include "AppError.h"
#include "Connection.h"
#include "DataFile.h"
#include "DataModule.h"
#include "JetFile.h"
#include "OrphanRows.h"
#include "PostgresEngine.h"
#include "RecordSet.h"
#include "RtfCodec.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Buffers standard output in one stream shared by all the commands, built at the first call. Text
// stays in the buffer until a flush, a full buffer or the stream's destruction at exit, so the
// success paths flush it before they return their code.
QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

// Kept apart from out() so that refusals and usage text don't mix with a report redirected to a
// file. Nothing flushes it explicitly: the static stream writes what it still holds when it is
// destroyed after main returns.
QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

// Reads a whole text through QFile and decodes it as UTF-8. The seed command passes ":/" names,
// which Qt looks up among the resources linked into the program, so no sample file is needed on
// disk. A name that can't be opened throws, and the caller must be inside a try for AppError.
QString resourceText(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The sample data '%1' is missing from this build").arg(name));
    return QString::fromUtf8(f.readAll());
}

// Shared by usage(), which sends it to standard error, and help(), which sends it to standard
// output. It is streamed as a plain char string, so keep it ASCII; text with other letters needs
// fromUtf8 as in help().
const char* const kUsage = "usage: velora-db create [DATA] | seed [DATA] | check [DATA] | copy FROM TO\n"
                           "       velora-db grant ADDRESS ROLE [--read-only]\n"
                           "       velora-db import SOURCE [TARGET] [--codepage N]\n"
                           "       velora-db update DATA TABLE.csv [--apply]\n"
                           "       velora-db export DATA OUT.xlsx|OUT.ods|OUT.csv [--table il|ilce|ilce_bucak]\n";

// Returns 2, the exit code for wrong usage, so that a caller can write "return usage();" and pass
// the code straight up through main. It is called before a command has touched any data.
int usage()
{
    err() << kUsage << "Try 'velora-db --help' for more.\n";
    return 2;
}

// Unlike usage(), this is an answer the user asked for: it goes to standard output and returns 0.
// The exit codes and defaults described in the text are set elsewhere in the code, so a change
// there must be repeated here.
int help()
{
    // The text is UTF-8 (the institute's name); a plain char string would go out as Latin-1.
    out() << kUsage
          << QString::fromUtf8(
                 "\n"
                 "Makes, fills, checks and copies Velora's data (tables il, ilce, ilce_bucak): an SQLite 3\n"
                 "file, or a PostgreSQL database named postgresql://USER@HOST[:PORT]/DBNAME[?sslmode=...].\n"
                 "DATA is a file path or such an address; without it, VELORA_DATABASE (default data.dat).\n"
                 "\n"
                 "  create [DATA]  a new file with the tables, indexes and password verifier (an existing\n"
                 "                 file is refused), or on a server the tables, indexes and the triggers\n"
                 "                 that announce changes (a database that has the tables is refused)\n"
                 "  seed [DATA]    loads the sample provinces and districts, with the populations of\n"
                 "                 31 December 2023 (TÜİK, the Turkish Statistical Institute)\n"
                 "  check [DATA]   opens DATA as the program does and reports what it would refuse,\n"
                 "                 then runs SQLite's integrity check on a file; warns of districts of\n"
                 "                 no province and sub-districts of no district (no view shows them)\n"
                 "  copy FROM TO   copies every row from FROM into TO in one transaction (file to server,\n"
                 "                 server to file, ...); TO must hold no rows; a missing file or missing\n"
                 "                 tables are made\n"
                 "  grant ADDRESS ROLE [--read-only]\n"
                 "                 on a server: lets ROLE connect, read the three tables and change\n"
                 "                 them (their sequences too); --read-only lets it read them only and\n"
                 "                 takes any right to change them away. Run it as the tables' owner.\n"
                 "  import SOURCE [TARGET] [--codepage N]\n"
                 "                brings an old Access (Jet) file's tables over into TARGET (which\n"
                 "                must not exist), or in place: SOURCE is kept as data.mdb beside it;\n"
                 "                N is the code page of Jet 3 files that name none (default 1254);\n"
                 "                rows of no province or district come over and are warned of as check does\n"
                 "  update DATA TABLE.csv [--apply]\n"
                 "                brings a year's figures in: TABLE.csv (UTF-8, comma-separated, a header\n"
                 "                row; il.csv, ilce.csv or ilce_bucak.csv) names each row by its key\n"
                 "                columns (il: plaka; ilce: plaka, ilce_adi; ilce_bucak: plaka, ilce_adi,\n"
                 "                bucak_adi; names match ignoring Turkish case and surrounding spaces);\n"
                 "                every other column names a field, and an empty cell leaves it as it is.\n"
                 "                Prints each change (line, row, field, old -> new), the rows no key\n"
                 "                matches and how many rows stay unchanged; writes nothing without\n"
                 "                --apply, and with it writes the changes in one transaction. A value\n"
                 "                that does not fit its field, an unknown column or a key naming two\n"
                 "                rows refuses the whole file (its line and column are named). Rows are\n"
                 "                never added or removed.\n"
                 "  export DATA OUT.xlsx|OUT.ods|OUT.csv [--table il|ilce|ilce_bucak]\n"
                 "                writes the tables to a spreadsheet: a workbook (.xlsx, .ods) holds a\n"
                 "                sheet per table (\"İller\", \"İlçeler\", \"Bucaklar\") under the grids'\n"
                 "                column titles, numbers as numbers, descriptions as plain text, each\n"
                 "                district with its province's plate and name; a .csv holds one table\n"
                 "                (il unless --table names another), UTF-8 with a byte order mark.\n"
                 "\n"
                 "Settings (environment variables):\n"
                 "  VELORA_DATABASE      the data when DATA is omitted (default data.dat)\n"
                 "  VELORA_DB_PASSWORD   a data file's password (default ok-tava); never printed\n"
                 "  A server's password comes only from libpq: PGPASSWORD, ~/.pgpass or a service\n"
                 "  file; an address that carries one is refused. A Unix socket's folder may stand\n"
                 "  for the host: postgresql://USER@%2Fvar%2Frun%2Fpostgresql/DBNAME or\n"
                 "  postgresql:///DBNAME?host=/var/run/postgresql.\n"
                 "\n"
                 "Exit codes: 0 done; 1 the file was refused or the work failed (the reason is\n"
                 "printed); 2 wrong usage.\n");
    out().flush();
    return 0;
}

// Writes each entry on its own line. An empty list prints nothing, so callers pass a report on
// without testing whether it holds anything.
void printLines(const QStringList& lines)
{
    for (const QString& line : lines)
        out() << line << "\n";
}

// update DATA TABLE.csv [--apply]
int update(const QStringList& args)
{
    QStringList rest = args;
    // removeAll gives the number of entries it took out, so the flag may stand anywhere and even
    // be repeated. "data.dat --apply il.csv" leaves rest as data.dat and il.csv with apply true.
    const bool apply = rest.removeAll(QStringLiteral("--apply")) > 0;
    // The prefix tests catch a mistyped option that the count alone would let through: "data.dat
    // --aply" has two entries, and the second would otherwise be opened as the CSV file.
    if (rest.size() != 2 || rest[0].startsWith(QLatin1String("--")) || rest[1].startsWith(QLatin1String("--")))
        return usage();
    // The CSV file is opened before DataFile::update is called, so an unreadable one ends the
    // command with the system's reason and the data is not touched.
    QFile csv(rest[1]);
    if (!csv.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("%1: %2").arg(rest[1], csv.errorString()));
    // The CSV file's name goes along with its bytes because, as the help says, il.csv, ilce.csv or
    // ilce_bucak.csv is how the table is named. The call returns the report as lines whether or
    // not apply is set.
    const QStringList report = DataFile::update(rest[0], rest[1], csv.readAll(), apply);
    // DATA may be a server address, so it is printed only through withoutPassword; the call above
    // gets it unchanged.
    out() << PostgresEngine::withoutPassword(rest[0]) << ", " << QFileInfo(rest[1]).fileName() << ":\n";
    printLines(report);
    return 0;
}

// export DATA OUT [--table il|ilce|ilce_bucak]
int exportTables(const QStringList& args)
{
    QStringList rest = args;
    QString table = QStringLiteral("il");
    // Finds the first --table only. A second one stays in rest together with its value, which
    // makes the count below wrong and ends in usage().
    const int at = rest.indexOf(QStringLiteral("--table"));
    if (at >= 0) {
        // With --table as the last argument there is no value to read, and rest[at + 1] would be
        // past the end of the list.
        if (at + 1 >= rest.size())
            return usage();
        table = rest[at + 1];
        // Takes out the option and its value together. For "data.dat out.csv --table ilce", at is
        // 2, and removing two entries leaves just the data and the output file for the checks
        // below.
        rest.remove(at, 2);
        if (table != QLatin1String("il") && table != QLatin1String("ilce") && table != QLatin1String("ilce_bucak"))
            return usage();
    }
    if (rest.size() != 2 || rest[0].startsWith(QLatin1String("--")) || rest[1].startsWith(QLatin1String("--")))
        return usage();
    // Lowered so that OUT.XLSX is accepted like out.xlsx. suffix() is the part after the last dot,
    // so "figures.2023.csv" gives "csv".
    const QString suffix = QFileInfo(rest[1]).suffix().toLower();
    if (suffix != QLatin1String("xlsx") && suffix != QLatin1String("ods") && suffix != QLatin1String("csv"))
        return usage();
    // Rtf::plainText is handed over as a function, which is how descriptions come out as plain
    // text without this file converting them.
    const QVector<ExportSheet> sheets = DataFile::exportTables(rest[0], rest[1], table, Rtf::plainText);
    out() << "exported " << PostgresEngine::withoutPassword(rest[0]) << " into " << rest[1] << "\n";
    // A CSV file holds one table, so for it only the sheet matching the chosen table is reported;
    // for a workbook each returned sheet is listed with its row count.
    for (const ExportSheet& sheet : sheets)
        if (suffix != QLatin1String("csv") || sheet.table == table)
            out() << "  " << sheet.name << ": " << sheet.rows.size() << " rows\n";
    return 0;
}

// import SOURCE [TARGET] [--codepage N]; the code page is for Jet 3 files that do not name theirs.
int import(const QStringList& args)
{
    QStringList files;
    int codePage = 1254;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--codepage")) {
            // Stays false when --codepage has no value after it, since toInt is then not called,
            // so the missing value and a value that is not a number are refused by the same test.
            bool ok = false;
            // ++i moves past the value so the loop doesn't take it for a file name. "--codepage
            // 1252" gives 1252; "abc" leaves ok false; "-5" parses but fails the test for a
            // positive number. If the option is repeated, the last value counts.
            codePage = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
            if (!ok || codePage <= 0)
                return usage();
        } else if (args[i].startsWith(QLatin1String("--"))) {
            return usage();
        } else {
            files << args[i];
        }
    }
    // One file means conversion in place, two mean source and target; the same count chooses the
    // call and the message below.
    if (files.isEmpty() || files.size() > 2)
        return usage();
    const QString& source = files[0];
    const QString password = Settings::databasePassword();
    // Both calls return the same result type, so the row counts, the time and the orphan warnings
    // are printed by one piece of code. A failure throws AppError, which main catches, so no
    // success line appears.
    const Jet::ImportResult r = files.size() == 2 ? Jet::import(source, files[1], password, codePage)
                                                  : Jet::convertInPlace(source, password, codePage);
    if (files.size() == 2)
        out() << "imported " << source << " into " << files[1] << "\n";
    else
        out() << "converted " << source << " in place; the Access file is kept as "
              << QFileInfo(source).absoluteDir().filePath(QStringLiteral("data.mdb")) << "\n";
    // Dividing by 1000.0 rather than 1000 keeps the fraction: 1530 milliseconds print as 1.53 s.
    out() << "  il: " << r.provinces << " rows\n"
          << "  ilce: " << r.districts << " rows\n"
          << "  ilce_bucak: " << r.subDistricts << " rows\n"
          << "  in " << QString::number(r.milliseconds / 1000.0, 'f', 2) << " s\n";
    // Orphan rows are warnings only: they are listed after the counts and the exit code stays 0.
    printLines(OrphanRows::report(r.orphans));
    return 0;
}

}   // namespace

// Picks the command from the first argument and turns its outcome into the exit code: 0 for done,
// 1 for an AppError, whose message goes to standard error, 2 for wrong usage. Each command runs
// inside a try for AppError, so a new command that can throw needs one as well.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Compares the whole list, so help is given only when the option stands alone. In "import
    // --help" it reaches import() as an unknown option and ends in usage() with code 2.
    if (args == QStringList{QStringLiteral("--help")} || args == QStringList{QStringLiteral("-h")})
        return help();
    // These three parse their own options, so they are handled before the argument counts below,
    // which would refuse "import old.mdb new.dat --codepage 1254" as too long.
    if (!args.isEmpty()
        && (args[0] == QLatin1String("import") || args[0] == QLatin1String("update")
            || args[0] == QLatin1String("export"))) {
        try {
            // args.mid(1) drops the command's name, so each function sees only its own arguments.
            // A 2 from usage() comes back through code like any other result.
            const int code = args[0] == QLatin1String("import")   ? import(args.mid(1))
                             : args[0] == QLatin1String("update") ? update(args.mid(1))
                                                                  : exportTables(args.mid(1));
            out().flush();
            return code;
        } catch (const AppError& e) {
            err() << e.message() << "\n";
            return 1;
        }
    }
    if (args.isEmpty())
        return usage();
    const QString& command = args[0];
    if (command == QLatin1String("copy")) {
        if (args.size() != 3)
            return usage();
        try {
            // One password setting is passed for the whole copy, whichever side is a file. The
            // counts come back by position: 0 provinces, 1 districts, 2 sub-districts, and value()
            // gives 0 for an entry that isn't there.
            const DataFile::CopyResult r = DataFile::copy(args[1], args[2], Settings::databasePassword());
            out() << "copied " << PostgresEngine::withoutPassword(args[1]) << " into "
                  << PostgresEngine::withoutPassword(args[2]) << ": " << r.rows.value(0) << " provinces, "
                  << r.rows.value(1) << " districts, " << r.rows.value(2) << " sub-districts\n";
        } catch (const AppError& e) {
            err() << e.message() << "\n";
            return 1;
        }
        out().flush();
        return 0;
    }
    if (command == QLatin1String("grant")) {
        QStringList rest = args.mid(1);
        // Accepted in any position, as --apply is in update(). It must be taken out before the
        // count, which expects just the address and the role.
        const bool readOnly = rest.removeAll(QStringLiteral("--read-only")) > 0;
        if (rest.size() != 2 || rest[0].startsWith(QLatin1String("--")) || rest[1].startsWith(QLatin1String("--")))
            return usage();
        try {
            DataFile::grant(rest[0], rest[1], readOnly);
            out() << "granted " << rest[1] << (readOnly ? " reading" : " reading and changing") << " the tables of "
                  << PostgresEngine::withoutPassword(rest[0]) << "\n";
        } catch (const AppError& e) {
            err() << e.message() << "\n";
            return 1;
        }
        out().flush();
        return 0;
    }
    // From here on the commands are create, seed and check, which take at most one argument, the
    // data. An unknown command with that few arguments gets as far as the last else below.
    if (args.size() > 2)
        return usage();
    const QString file = args.size() == 2 ? args[1] : Settings::database();
    // For messages only; the calls that open or create the data must get file itself, since an
    // address may be altered here.
    const QString shown = PostgresEngine::withoutPassword(file);
    try {
        if (command == QLatin1String("create")) {
            DataFile::create(file, Settings::databasePassword());
            out() << "created " << shown << "\n";
        } else if (command == QLatin1String("seed")) {
            // Provinces are loaded before the districts that belong to them. The summary is
            // printed only after both loads return, so a failure in either gives the error and
            // code 1 without a "seeded" line.
            const int provinces = DataFile::loadCsv(file, QStringLiteral("il"),
                                                    resourceText(QStringLiteral(":/sample/il.csv")));
            const int districts = DataFile::loadCsv(file, QStringLiteral("ilce"),
                                                    resourceText(QStringLiteral(":/sample/ilce.csv")));
            out() << "seeded " << shown << ": " << provinces << " provinces, " << districts << " districts\n";
        } else if (command == QLatin1String("check")) {
            DataModule data;
            // The connection must know its database before open() uses it, and the integrity check
            // and orphan search below work on the opened connection.
            data.ADOConnection1->setDatabase(file);
            data.open();
            data.ADOConnection1->checkIntegrity();
            const QString& readOnly = data.ADOConnection1->readOnlyReason();
            // The search runs before anything is printed, so an AppError from it leaves no "ok"
            // line behind. The callback reads a table through the same connection and hands back
            // its identity.
            const QVector<OrphanRows::Found> orphans = OrphanRows::find(
                data.ADOConnection1->database(),
                [&](const QString& table) { return data.ADOConnection1->readTable(table).identity; });
            // Data that opens read-only still counts as ok: the reason is added in brackets and
            // the exit code stays 0. The province count comes from the rows that open() loaded
            // into Q_il.
            out() << shown << ": ok, " << data.Q_il->recordCount() << " provinces"
                  << (readOnly.isEmpty() ? QString() : QStringLiteral(" (read-only: %1)").arg(readOnly)) << "\n";
            printLines(OrphanRows::report(orphans));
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
