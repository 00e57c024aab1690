// Start-up, the error boxes and closing the window.
#include "AppError.h"
#include "BoxRecorder.h"
#include "Connection.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "Field.h"
#include "FileBytes.h"
#include "Fixture.h"
#include "JetFile.h"
#include "JetSchema.h"
#include "PgServer.h"
#include "RecordSet.h"
#include "Settings.h"
#include "SqliteShell.h"
#include "Startup.h"
#include "StartupReadAhead.h"
#include "TForm1.h"
#include "TSrDBGrid.h"

#include <QApplication>
#include <QSqlQuery>
#include <QtTest>

class StartupTest : public QObject, protected BoxRecorder {
    Q_OBJECT
private slots:
    void init() { recordBoxes(); }
    void cleanup() { stopRecordingBoxes(); }

    void fullStopRule_data();
    void fullStopRule();
    void missingDataFileEndsStartup();
    void lockedDataFileEndsStartup();
    void serverFailureEndsStartup_data();
    void serverFailureEndsStartup();
    void jetFileIsOfferedForConversion_data();
    void jetFileIsOfferedForConversion();
    void accdbDataFileEndsStartup();
    void windowOpensTheData();
    void passwordIsCheckedBesideTheWindow_data();
    void passwordIsCheckedBesideTheWindow();
    void fileReplacedAfterTheEarlyCheck_data();
    void fileReplacedAfterTheEarlyCheck();
    void provincesReadBesideTheWindow();
    void schemaErrorEndsStartupAsBefore_data();
    void schemaErrorEndsStartupAsBefore();
    void closingStoresAChangedRow();
    void closingKeepsTheWindowWhenTheRowIsRefused();
};

void StartupTest::fullStopRule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Not found"
                            << "Not found.";
    QTest::newRow("digit") << "Code 5"
                           << "Code 5.";
    QTest::newRow("Turkish letter") << "Kayıt bulunamadı"
                                    << "Kayıt bulunamadı.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("exclamation") << "Renklendirmek için seçim yapılmadı!"
                                 << "Renklendirmek için seçim yapılmadı!";
    QTest::newRow("closing parenthesis") << "value (x)"
                                         << "value (x)";
    QTest::newRow("quote") << "Field 'x'"
                           << "Field 'x'";
    QTest::newRow("colon sorts after") << "Reason:"
                                       << "Reason:.";
    QTest::newRow("empty") << ""
                           << "";
}

void StartupTest::fullStopRule()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    Dialogs::showError(message);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].caption, QStringLiteral("Velora"));
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(boxes[0].text, shown);
}

void StartupTest::missingDataFileEndsStartup()
{
    QTemporaryDir empty;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(empty.path());
    const int code = Startup::runVelora(*qApp);
    QDir::setCurrent(previous);
    QCOMPARE(code, 1);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].caption, QStringLiteral("Application Error"));
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QVERIFY2(boxes[0].text.startsWith(QStringLiteral("Exception EOleException in module tst_startup at ")),
             qPrintable(boxes[0].text));
    QVERIFY(boxes[0].text.contains(
        QStringLiteral("Could not find file '%1'.").arg(QDir(empty.path()).filePath(QStringLiteral("data.dat")))));
    QCOMPARE(qApp->applicationDisplayName(), QStringLiteral("Velora"));
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TForm1*>(w));   // the window never showed
}

// Another program holds the file past the busy wait: the window does not come up read-only
// with what the file held before, start-up ends with the engine's words.
void StartupTest::lockedDataFileEndsStartup()
{
    Fixture f = smallFixture();
    SqliteShell::ExclusiveHolder holder(f.path());
    QVERIFY(holder.held());
    QCOMPARE(Startup::runVelora(*qApp), 1);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].caption, QStringLiteral("Application Error"));
    QVERIFY2(boxes[0].text.contains(QStringLiteral("database is locked")), qPrintable(boxes[0].text));
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TForm1*>(w));
}

// The database setting names a server that cannot be used: start-up ends with the reason in
// the "Application Error" box, and no password is shown.
void StartupTest::serverFailureEndsStartup_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("password");   // PGPASSWORD
    QTest::addColumn<QString>("words");
    PgServer& server = PgServer::instance();
    QVERIFY2(server.ok(), qPrintable(server.error()));
    QTest::newRow("server down") << QStringLiteral("postgresql://velora@127.0.0.1:1/velora") << QString()
                                 << QStringLiteral("Connection refused");
    QTest::newRow("no such database") << server.address(QStringLiteral("yok")) << QString()
                                      << QStringLiteral("database \"yok\" does not exist");
    QTest::newRow("wrong password") << server.address(QStringLiteral("postgres"), QLatin1String(PgServer::passwordRole))
                                    << QStringLiteral("yanlis-parola")
                                    << QStringLiteral("password authentication failed");
    QTest::newRow("password in the address")
        << QStringLiteral("postgresql://velora:yanlis-parola@127.0.0.1:%1/postgres").arg(server.port()) << QString()
        << QStringLiteral("carries a password");
    QTest::newRow("password setting's name percent-encoded")
        << QStringLiteral("postgresql://velora@127.0.0.1:%1/postgres?pass%77ord=yanlis-parola").arg(server.port())
        << QString() << QStringLiteral("?pass%77ord=***' carries a password");
    QTest::newRow("a password that breaks the address")
        << QStringLiteral("postgresql://velora:yanlis/parola@127.0.0.1:%1/postgres").arg(server.port()) << QString()
        << QStringLiteral("'postgresql://velora:***@127.0.0.1:%1/postgres' is not a valid address").arg(server.port());
}

void StartupTest::serverFailureEndsStartup()
{
    QFETCH(QString, address);
    QFETCH(QString, password);
    QFETCH(QString, words);
    qputenv("VELORA_DATABASE", address.toUtf8());
    if (!password.isEmpty())
        qputenv("PGPASSWORD", password.toUtf8());
    const int code = Startup::runVelora(*qApp);
    qunsetenv("VELORA_DATABASE");
    qunsetenv("PGPASSWORD");
    QCOMPARE(code, 1);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].caption, QStringLiteral("Application Error"));
    QVERIFY2(boxes[0].text.contains(words), qPrintable(boxes[0].text));
    QVERIFY2(!boxes[0].text.contains(QStringLiteral("parola")), qPrintable(boxes[0].text));
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TForm1*>(w));
}

void StartupTest::jetFileIsOfferedForConversion_data()
{
    QTest::addColumn<int>("answer");       // 0 Evet, 1 Hayır
    QTest::addColumn<bool>("mdbExists");   // a data.mdb already beside it
    QTest::addColumn<bool>("opens");
    QTest::newRow("yes") << 0 << false << true;
    QTest::newRow("no") << 1 << false << false;
    QTest::newRow("yes, but data.mdb is taken") << 0 << true << false;
}

// A data.dat in Access's format: the program asks before converting; yes converts it in place
// and opens it, no (or a failed conversion) ends the start-up, the file left as it was.
void StartupTest::jetFileIsOfferedForConversion()
{
    QFETCH(int, answer);
    QFETCH(bool, mdbExists);
    QFETCH(bool, opens);
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const QString path = dir.filePath(QStringLiteral("data.dat"));
    const QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1254 \\'dcsk\\'fcdar\\par}");
    JetWriter::write(path,
                     {JetSchema::il({{16, QStringLiteral("Bursa"), QStringLiteral("Marmara"), 3101833, QVariant(),
                                      QVariant(), rtf, 100, 224},
                                     {34, QStringLiteral("İstanbul"), QStringLiteral("Marmara"), QVariant(), QVariant(),
                                      QVariant(), QVariant(), 39, 212}}),
                      JetSchema::ilce({{16, QVariant(), QVariant(), QStringLiteral("Gürsu"), 12, QVariant(), 7},
                                       {16, QVariant(), QVariant(), QStringLiteral("İnegöl"), 45, rtf, 9}}),
                      JetSchema::bucak({{QStringLiteral("Kurşunlu"), 5, 50, 9}})},
                     QStringLiteral("ok-tava"));
    const QString mdb = dir.filePath(QStringLiteral("data.mdb"));
    if (mdbExists) {
        QFile taken(mdb);
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("taken");
    }
    QFile source(path);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray original = source.readAll();
    source.close();

    this->answer = answer;
    int code = -1;
    const std::unique_ptr<TForm1> form = Startup::createMainWindow(&code);
    QDir::setCurrent(previous);
    QVERIFY(!boxes.isEmpty());
    QCOMPARE(boxes[0].caption, QStringLiteral("Velora"));
    QCOMPARE(boxes[0].icon, QMessageBox::Question);
    QVERIFY(boxes[0].text.contains(QStringLiteral("data.mdb")));
    QCOMPARE(boxes[0].buttons, (QStringList{QStringLiteral("Evet"), QStringLiteral("Hayır")}));
    QCOMPARE(bool(form), opens);
    QCOMPARE(code, opens ? 0 : 1);
    if (opens) {
        QCOMPARE(boxes.size(), 1);
        DataModule* d = form->data();
        QCOMPARE(d->Q_il->recordCount(), 2);
        QCOMPARE(d->Q_ilil_adi->displayText(), QStringLiteral("Bursa"));
        QCOMPARE(d->Q_ilaciklama->asString(), rtf);
        QCOMPARE(d->Q_ilce->recordCount(), 2);
        d->Q_ilce->last();
        QCOMPARE(d->Q_ilceilce_adi->displayText(), QStringLiteral("İnegöl"));
        QCOMPARE(d->Q_bucakbucak_adi->displayText(), QStringLiteral("Kurşunlu"));   // still its district's
        QVERIFY(Jet::isJetFile(mdb));
        QFile kept(mdb);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), original);
    } else {
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[1].caption, QStringLiteral("Application Error"));
        if (answer == 1)
            QVERIFY2(boxes[1].text.contains(QStringLiteral("Unrecognized database format")), qPrintable(boxes[1].text));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QCOMPARE(source.readAll(), original);   // untouched under its own name
        QCOMPARE(QFile::exists(mdb), mdbExists);
    }
}

// A data.dat from Access 2007 or later cannot be converted: the start-up ends saying what it is
// and what to do, instead of calling it a file of an unknown format; nothing is asked or touched.
void StartupTest::accdbDataFileEndsStartup()
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const QString path = dir.filePath(QStringLiteral("data.dat"));
    JetWriter::write(path, {JetSchema::il({}), JetSchema::ilce({}), JetSchema::bucak({})});
    const QByteArray accdb = asAccdb(contents(path));
    store(path, accdb);

    const int code = Startup::runVelora(*qApp);
    QDir::setCurrent(previous);
    QCOMPARE(code, 1);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].caption, QStringLiteral("Application Error"));
    QVERIFY2(boxes[0].text.contains(QStringLiteral("The file '%1' is an Access 2007 or later (ACCDB) database, which "
                                                   "cannot be read here: open it in Access and save it as an Access "
                                                   "2000 database (.mdb).")
                                        .arg(path)),
             qPrintable(boxes[0].text));
    QCOMPARE(contents(path), accdb);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("data.mdb"))));
}

void StartupTest::windowOpensTheData()
{
    Fixture f = smallFixture();
    TForm1 form;
    QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(form.size(), QSize(862, 448));
    QCOMPARE(form.pos(), QPoint(271, 188));
    QCOMPARE(form.data()->Q_il->recordCount(), 3);
    QCOMPARE(form.data()->Q_ilce->recordCount(), 2);
    QCOMPARE(form.data()->Q_bucak->recordCount(), 2);
    QVERIFY(form.findChild<RecordSet*>(QStringLiteral("Q_ilce")));
    QVERIFY(form.findChild<Field*>(QStringLiteral("Q_bucakbucak_adi")));
}

void StartupTest::passwordIsCheckedBesideTheWindow_data()
{
    QTest::addColumn<QString>("filePassword");   // the program's is "ok-tava"
    QTest::addColumn<bool>("opens");
    QTest::newRow("right password") << "ok-tava" << true;
    QTest::newRow("wrong password") << "gizli-şifre" << false;
    QTest::newRow("a password differing in case") << "OK-TAVA" << false;
}

// The key is derived on a worker thread while the window is built; a wrong password still
// ends the start-up with the engine's message, before anything of the window shows.
void StartupTest::passwordIsCheckedBesideTheWindow()
{
    QFETCH(QString, filePassword);
    QFETCH(bool, opens);
    Fixture f(QStringLiteral("plaka,il_adi\n1,Adana\n6,Ankara\n"), QString(), QString(), filePassword);
    if (opens) {
        int code = -1;
        const std::unique_ptr<TForm1> form = Startup::createMainWindow(&code);
        QCOMPARE(code, 0);
        QVERIFY(form);
        QVERIFY(boxes.isEmpty());
        QCOMPARE(form->data()->Q_il->recordCount(), 2);
        return;
    }
    QCOMPARE(Startup::runVelora(*qApp), 1);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].caption, QStringLiteral("Application Error"));
    QVERIFY2(boxes[0].text.contains(QStringLiteral("Not a valid password.")), qPrintable(boxes[0].text));
    QVERIFY(!boxes[0].text.contains(filePassword, Qt::CaseInsensitive));
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TForm1*>(w));
}

void StartupTest::fileReplacedAfterTheEarlyCheck_data()
{
    QTest::addColumn<QString>("readAhead");   // the password of the file the early check reads
    QTest::addColumn<QString>("opened");      // the password of the file that replaces it
    QTest::addColumn<bool>("opens");
    QTest::newRow("by one of another password") << "ok-tava"
                                                << "gizli" << false;
    QTest::newRow("by one of the program's password") << "gizli"
                                                      << "ok-tava" << true;
    QTest::newRow("by one of the same password") << "ok-tava"
                                                 << "ok-tava" << true;
}

// What the early check read decides nothing: the file opened is checked for itself.
void StartupTest::fileReplacedAfterTheEarlyCheck()
{
    QFETCH(QString, readAhead);
    QFETCH(QString, opened);
    QFETCH(bool, opens);
    Fixture f(QStringLiteral("plaka,il_adi\n1,Adana\n"), QString(), QString(), readAhead);
    StartupReadAhead early(Settings::database());
    early.checkPassword();
    QVERIFY(QFile::remove(f.path()));
    DataFile::create(f.path(), opened, 500);
    f.load(QStringLiteral("il"), QStringLiteral("plaka,il_adi\n1,Adana\n6,Ankara\n"));
    try {
        TForm1 form(&early);
        QVERIFY(opens);
        QCOMPARE(form.data()->Q_il->recordCount(), 2);
    } catch (const AppError& e) {
        QVERIFY2(!opens, qPrintable(e.message()));
        QCOMPARE(e.message(), QStringLiteral("Not a valid password."));
    }
}

// The provinces are read on a worker while the window is built; the list shows them.
void StartupTest::provincesReadBesideTheWindow()
{
    Fixture f = smallFixture();
    int code = -1;
    const std::unique_ptr<TForm1> form = Startup::createMainWindow(&code);
    QCOMPARE(code, 0);
    QVERIFY(form);
    QVERIFY(form->data()->ADOConnection1->tookRowsAhead());
    const QAbstractItemModel* list = form->SrDBGrid2->model();
    QStringList shown;
    for (int row = 0; row < list->rowCount(); ++row)
        shown << list->index(row, 0).data().toString() + QLatin1Char(' ') + list->index(row, 1).data().toString();
    QCOMPARE(shown, (QStringList{QStringLiteral("1 Adana"), QStringLiteral("6 Ankara"), QStringLiteral("16 Bursa")}));
    QCOMPARE(form->data()->Q_ilce->recordCount(), 2);
    QCOMPARE(form->data()->Q_bucak->recordCount(), 2);
}

void StartupTest::schemaErrorEndsStartupAsBefore_data()
{
    QTest::addColumn<QString>("table");   // the provinces' table as the file declares it
    QTest::newRow("no plate number") << "CREATE TABLE il (il_adi VARCHAR(15), bolge VARCHAR(30))";
    QTest::newRow("a name that is a number") << "CREATE TABLE il (plaka INTEGER, il_adi INTEGER)";
}

// A file that the schema check refuses ends the start-up with the words an open without the
// provinces read ahead gives.
void StartupTest::schemaErrorEndsStartupAsBefore()
{
    QFETCH(QString, table);
    Fixture f;
    f.execute(QStringLiteral("DROP TABLE il"));
    f.execute(table);
    f.execute(QStringLiteral("INSERT INTO il (il_adi) VALUES (5)"));
    QString expected;
    try {
        DataModule d;
        d.open();
    } catch (const AppError& e) {
        expected = e.message();
    }
    QVERIFY(!expected.isEmpty());
    QCOMPARE(Startup::runVelora(*qApp), 1);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].caption, QStringLiteral("Application Error"));
    QVERIFY2(boxes[0].text.contains(expected + QLatin1Char('.')), qPrintable(boxes[0].text));
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TForm1*>(w));
}

void StartupTest::closingStoresAChangedRow()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    DataModule* d = form.data();
    d->Q_bucak->edit();
    d->Q_bucakbucak_adi->setText(QStringLiteral("Kapanırken"));
    d->Q_il->edit();   // unchanged: dropped
    QVERIFY(form.close());
    QVERIFY(boxes.isEmpty());
    QSqlQuery q(d->ADOConnection1->database());
    QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM ilce_bucak WHERE bucak_adi='Kapanırken'")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(d->Q_il->state(), RecordSet::State::Browse);
}

void StartupTest::closingKeepsTheWindowWhenTheRowIsRefused()
{
    Fixture f = smallFixture();
    TForm1 form;
    form.show();
    DataModule* d = form.data();
    QSqlQuery(d->ADOConnection1->database())
        .exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE UPDATE ON il BEGIN SELECT RAISE(ABORT, 'rule of the file'); END"));
    d->Q_il->edit();
    d->Q_ilbolge->setText(QStringLiteral("Yeni"));
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("rule of the file."));
    QCOMPARE(d->Q_il->state(), RecordSet::State::Edit);
    QCOMPARE(d->Q_ilbolge->displayText(), QStringLiteral("Yeni"));
    d->Q_il->cancel();   // the user gives the row up; now the window closes
    QVERIFY(form.close());
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
