/*
 * Builds the data that benchmarks run on and reads the process's memory figures. A data file is
 * generated once per scale and kept for later calls; the server variant copies that file into a
 * newly created database, also once per scale. The files live in one temporary directory that
 * lasts as long as the process.
 */
#include "BenchFiles.h"

#include "DataFile.h"
#include "PgServer.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

QString resource(const char* name)
{
    QFile f(QString::fromLatin1(name));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// The sample provinces and districts; `scale` copies of them with new plate numbers,
// and about two sub-districts per district at the larger scale.
QString makeFile(const QString& dir, int scale)
{
    const QString path = QDir(dir).filePath(QStringLiteral("data-%1.dat").arg(scale));
    DataFile::create(path, Settings::databasePassword());
    DataFile::loadCsv(path, QStringLiteral("il"), resource(":/sample/il.csv"));
    DataFile::loadCsv(path, QStringLiteral("ilce"), resource(":/sample/ilce.csv"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("gen"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("BEGIN"));
        // Runs before the copying below, so the copies inherit these values. Plate 6 gets
        // population 105862 and altitude 78.
        q.exec(QStringLiteral("UPDATE il SET nufus_genel = 100000 + plaka * 977, rakim = plaka * 13, "
                              "aciklama = '{\\rtf1\\ansi ' || il_adi || ' hakkında bir açıklama.}'"));
        if (scale > 1) {
            // k counts from 1 to scale - 1, and each n shifts the plates by 81 * n: at scale 3,
            // plate 6 also yields 87 and 168. Sample plates must stay within 1 to 81 or the copies
            // would collide.
            q.exec(QStringLiteral("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < %1) "
                                  "INSERT INTO il (plaka, il_adi, bolge, nufus_genel, rakim, tel_kod, aciklama) "
                                  "SELECT plaka + 81 * n, substr(il_adi || n, 1, 15), bolge, nufus_genel, rakim, "
                                  "tel_kod, aciklama FROM il, k")
                       .arg(scale - 1));
            q.exec(QStringLiteral("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < %1) "
                                  "INSERT INTO ilce (plaka, ilce_adi) SELECT plaka + 81 * n, ilce_adi FROM "
                                  "(SELECT * FROM ilce WHERE plaka <= 81), k")
                       .arg(scale - 1));
            // Always 200000 rows, whatever the scale. It follows the district copies so that
            // max(sira) covers them; the multiplication scatters neighbouring rows: with a maximum
            // of 1000, n = 1 lands on 920 and n = 2 on 839.
            q.exec(
                QStringLiteral("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 200000) "
                               "INSERT INTO ilce_bucak (bucak_adi, ilceye_uzaklik, sira) "
                               "SELECT 'Bucak ' || n, n % 90, 1 + (n * 7919) % (SELECT max(sira) FROM ilce) FROM k"));
        } else {
            q.exec(QStringLiteral("INSERT INTO ilce_bucak (bucak_adi, ilceye_uzaklik, sira) "
                                  "SELECT 'Bucak ' || sira, 10, sira FROM ilce WHERE sira % 3 = 0"));
        }
        q.exec(QStringLiteral("COMMIT"));
        db.close();
    }
    // Comes after the inner block because Qt wants no QSqlDatabase or QSqlQuery still using a
    // connection when it is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("gen"));
    return path;
}

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

}   // namespace

const QString& fileFor(int scale)
{
    static QHash<int, QString> files;
    if (!files.contains(scale))
        files[scale] = makeFile(workDir().path(), scale);
    return files[scale];
}

QString serverFor(int scale)
{
    static QHash<int, QString> addresses;
    if (!addresses.contains(scale)) {
        const QString address = emptyServerDatabase();
        DataFile::copy(fileFor(scale), address, Settings::databasePassword());
        addresses.insert(scale, address);
    }
    return addresses.value(scale);
}

QString emptyServerDatabase()
{
    PgServer& server = PgServer::instance();
    if (!server.ok())
        qFatal("no PostgreSQL server for the benchmarks: %s", qPrintable(server.error()));
    const QString address = server.createDatabase();
    DataFile::create(address, QString());
    return address;
}

// `field` needs its colon: "VmRSS:" on a line reading 12345 kB gives 12345 * 1024 = 12641280.
// Returns 0 when the status file cannot be opened or no line matches.
double residentBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() * 1024;
    return 0;
}
