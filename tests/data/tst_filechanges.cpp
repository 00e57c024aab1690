// The data file under real conditions: replaced or deleted while open, changed by another
// program, held by another program, left with WAL changes in a read-only folder, on a full disk.
#include "AppError.h"
#include "Connection.h"
#include "DataFile.h"
#include "DataModule.h"
#include "Failure.h"
#include "Field.h"
#include "Fixture.h"
#include "ReadOnlyFile.h"
#include "RecordSet.h"
#include "SqliteShell.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <functional>

namespace {

QString provinceNames(const QString& path)
{
    return SqliteShell::run(
        path, QStringLiteral("SELECT group_concat(il_adi, ',') FROM (SELECT il_adi FROM il ORDER BY plaka)"));
}

}   // namespace

class FileChangesTest : public QObject {
    Q_OBJECT
private slots:
    void replacedOrDeleted_data();
    void replacedOrDeleted();
    void otherProgramsColumnsShowAfterAPost();
    void lockedFileIsNotOpened();
    void walChangesInAReadOnlyFolder_data();
    void walChangesInAReadOnlyFolder();
    void fullDisk();
};

void FileChangesTest::replacedOrDeleted_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    QTest::newRow("another file moved over it") << "moved"
                                                << "has been replaced by another file";
    QTest::newRow("deleted") << "deleted"
                             << "has been deleted or moved";
    QTest::newRow("deleted, then a copy put in its place") << "copied"
                                                           << "has been replaced by another file";
    QTest::newRow("moved away") << "moved away"
                                << "has been deleted or moved";
}

// Whatever the program then tries, it writes into no file, says so, and keeps what was typed.
void FileChangesTest::replacedOrDeleted()
{
    QFETCH(QString, how);
    QFETCH(QString, message);
    Fixture f = smallFixture();
    const QString other = QDir(f.dir()).filePath(QStringLiteral("other.dat"));
    DataFile::create(other, QStringLiteral("ok-tava"), 500);
    DataFile::loadCsv(other, QStringLiteral("il"), QStringLiteral("plaka,il_adi\n1,Yedek\n"));
    const QString away = QDir(f.dir()).filePath(QStringLiteral("away.dat"));

    DataModule d;
    d.open();
    d.Q_il->edit();
    d.Q_ilil_adi->setText(QStringLiteral("Seyhan"));
    if (how == QLatin1String("moved"))
        QCOMPARE(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(f.path()).constData()), 0);
    else if (how == QLatin1String("moved away"))
        QVERIFY(QFile::rename(f.path(), away));
    else
        QVERIFY(QFile::remove(f.path()));
    if (how == QLatin1String("copied"))
        QVERIFY(QFile::copy(other, f.path()));

    QVERIFY2(failure([&] { d.Q_il->post(); }).contains(message), qPrintable(failure([&] { d.Q_il->post(); })));
    QCOMPARE(d.Q_il->state(), RecordSet::State::Edit);
    QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("Seyhan"));
    // Every other way to write or to read again is refused the same way. (Dropping the change
    // reads the districts again, which is refused too.)
    QVERIFY(failure([&] { d.Q_il->cancel(); }).contains(message));
    QCOMPARE(d.Q_il->state(), RecordSet::State::Browse);
    QVERIFY(failure([&] { d.Q_il->remove(); }).contains(message));
    QVERIFY(failure([&] { d.Q_il->refresh(); }).contains(message));
    failure([&] { d.Q_ilce->insert(); });   // its sub-districts cannot be read
    QCOMPARE(d.Q_ilce->state(), RecordSet::State::Insert);
    d.Q_ilceilce_adi->setText(QStringLiteral("Yeni"));
    QVERIFY(failure([&] { d.Q_ilce->post(); }).contains(message));
    QCOMPARE(d.Q_ilce->state(), RecordSet::State::Insert);
    failure([&] { d.Q_ilce->cancel(); });
    // Another province: its districts cannot be read, and the old ones are not shown as its own.
    QVERIFY(failure([&] { d.Q_il->next(); }).contains(message));
    QCOMPARE(d.Q_ilce->recordCount(), 0);
    QCOMPARE(d.Q_bucak->recordCount(), 0);
    d.close();

    // The file now at the path is sound and holds its own rows only; nothing else was left.
    if (how == QLatin1String("moved") || how == QLatin1String("copied")) {
        QCOMPARE(SqliteShell::run(f.path(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QCOMPARE(provinceNames(f.path()), QStringLiteral("Yedek"));
    }
    if (how == QLatin1String("moved away"))
        QCOMPARE(provinceNames(away), QStringLiteral("Adana,Ankara,Bursa"));
    const QStringList left = QDir(f.dir()).entryList(QDir::Files);
    for (const QString& name : left)
        QVERIFY2(!name.contains(QLatin1String("-journal")) && !name.contains(QLatin1String("-wal")), qPrintable(name));
}

// Another program changed another column of the row meanwhile: both changes are kept, and the
// row shows both at once.
void FileChangesTest::otherProgramsColumnsShowAfterAPost()
{
    Fixture f = smallFixture();
    DataModule d;
    d.open();
    d.Q_il->edit();
    d.Q_ilil_adi->setText(QStringLiteral("Seyhan"));
    SqliteShell::run(f.path(), QStringLiteral("UPDATE il SET tel_kod = 999 WHERE plaka = 1"));
    d.Q_il->post();
    QCOMPARE(d.Q_iltel_kod->value().toInt(), 999);
    QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("Seyhan"));
    QCOMPARE(SqliteShell::run(f.path(), QStringLiteral("SELECT il_adi || tel_kod FROM il WHERE plaka = 1")),
             QStringLiteral("Seyhan999"));
}

// Held exclusively by another program past the busy wait: the file is not opened at all (not
// read-only with what it held before).
void FileChangesTest::lockedFileIsNotOpened()
{
    Fixture f = smallFixture();
    {
        SqliteShell::ExclusiveHolder holder(f.path());
        QVERIFY(holder.held());
        DataModule d;
        QCOMPARE(failure([&] { d.open(); }), QStringLiteral("database is locked"));
        QVERIFY(!d.ADOConnection1->isOpen());
    }
    DataModule d;
    d.open();
    QVERIFY(!d.ADOConnection1->isReadOnly());
    QCOMPARE(d.Q_il->recordCount(), 3);
}

void FileChangesTest::walChangesInAReadOnlyFolder_data()
{
    QTest::addColumn<bool>("committedInWal");
    QTest::newRow("committed rows in the WAL file") << true;
    QTest::newRow("nothing in the WAL file") << false;
}

// A file kept with a WAL journal, its changes still in its -wal file, no -shm, in a folder
// that takes no files: never shown older than it is.
void FileChangesTest::walChangesInAReadOnlyFolder()
{
    QFETCH(bool, committedInWal);
    Fixture f = smallFixture();
    SqliteShell::run(f.path(), QStringLiteral("PRAGMA journal_mode=WAL"));
    if (committedInWal) {
        // A program that ended without closing the file leaves its changes in the WAL file.
        QProcess shell;
        QVERIFY(SqliteShell::runAndWait(shell, f.path(),
                                        "PRAGMA wal_autocheckpoint=0;\nUPDATE il SET il_adi='Yeni' WHERE plaka=1;"));
        shell.kill();
        shell.waitForFinished();
        QVERIFY(QFileInfo(f.path() + QStringLiteral("-wal")).size() > 0);
    }
    QFile::remove(f.path() + QStringLiteral("-shm"));
    const ReadOnlyFile readOnly({f.dir()});
    if (!readOnly.ok())
        QSKIP("folders cannot be made read-only here");
    DataModule d;
    const QString refused = failure([&] { d.open(); });
    if (committedInWal) {
        QVERIFY2(refused.contains(QStringLiteral("has changes in 'data.dat-wal'")), qPrintable(refused));
        QVERIFY(!d.ADOConnection1->isOpen());
    } else {
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        QVERIFY(d.ADOConnection1->isReadOnly());
        QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("Adana"));
    }
}

// A full disk refuses the change with the engine's words and keeps it typed; once there is room
// again the same post goes through, and the next start opens the file writable.
void FileChangesTest::fullDisk()
{
    QTemporaryDir mountPoint;
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                    QStringLiteral("size=1m"), QStringLiteral("tmpfs"), mountPoint.path()})
        != 0)
        QSKIP("no small file system can be mounted here");
    const QString path = QDir(mountPoint.path()).filePath(QStringLiteral("data.dat"));
    const QString filler = QDir(mountPoint.path()).filePath(QStringLiteral("filler"));
    {
        DataFile::create(path, QStringLiteral("ok-tava"), 500);
        DataFile::loadCsv(path, QStringLiteral("il"), QStringLiteral("plaka,il_adi\n1,Adana\n6,Ankara\n"));
        QFile fill(filler);
        QVERIFY(fill.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (fill.write(block) == block.size() && fill.flush()) {
        }
    }
    {
        DataModule d;
        d.ADOConnection1->setDatabase(path);
        d.open();
        QVERIFY(!d.ADOConnection1->isReadOnly());
        d.Q_il->edit();
        d.Q_ilil_adi->setText(QStringLiteral("Seyhan"));
        const QString full = failure([&] { d.Q_il->post(); });
        QVERIFY2(!full.isEmpty(), "a post on a full disk must fail");
        QCOMPARE(d.Q_il->state(), RecordSet::State::Edit);
        QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("Seyhan"));
        QVERIFY(QFile::remove(filler));
        d.Q_il->post();
        QCOMPARE(d.Q_il->state(), RecordSet::State::Browse);
    }
    {
        DataModule d;
        d.ADOConnection1->setDatabase(path);
        d.open();
        QVERIFY(!d.ADOConnection1->isReadOnly());
        QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("Seyhan"));
    }
    QCOMPARE(SqliteShell::run(path, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    QProcess::execute(QStringLiteral("umount"), {mountPoint.path()});
}

QTEST_GUILESS_MAIN(FileChangesTest)
#include "tst_filechanges.moc"
