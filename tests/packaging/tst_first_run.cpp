// velora --first-run: the question the launcher asks in a new data folder, answered through
// the Dialogs responder and a stand-in for the file dialog; an Access file chosen there is
// converted into data.dat, or refused in the error box and the question asked again.
#include "BoxRecorder.h"
#include "CommandLine.h"
#include "Dialogs.h"
#include "FileBytes.h"
#include "JetSchema.h"
#include "JetWriter.h"
#include "SqliteShell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QStringList questionButtons = {QStringLiteral("Örnek Veri"), QStringLiteral("Access Dosyası..."),
                                     QStringLiteral("Çık")};

// An Access file with the program's tables, under the program's password.
void writeGoodFile(const QString& path)
{
    JetWriter::write(path,
                     {JetSchema::il({{16, QStringLiteral("Bursa"), QStringLiteral("Marmara"), QVariant(), QVariant(),
                                      QVariant(), QVariant(), 100, 224}}),
                      JetSchema::ilce({{16, QVariant(), QVariant(), QStringLiteral("İnegöl"), 45, QVariant(), 9}}),
                      JetSchema::bucak({})},
                     QStringLiteral("ok-tava"));
}

// The data folder of one case, made current while it lives.
class DataFolder {
public:
    DataFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~DataFolder() { QDir::setCurrent(m_previous); }
    QString path() const { return QDir(m_dir.path()).canonicalPath(); }
    QString file(const QString& name) const { return path() + QLatin1Char('/') + name; }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

}   // namespace

class FirstRunTest : public QObject, protected BoxRecorder {
    Q_OBJECT
private slots:
    void init()
    {
        recordBoxes();
        answers.clear();
        answer = 2;   // past the test's answers, the user quits
    }
    void cleanup() { stopRecordingBoxes(); }

    void printedAnswer_data();
    void printedAnswer();
    void refusedFileAsksAgain_data();
    void refusedFileAsksAgain();
};

void FirstRunTest::printedAnswer_data()
{
    QTest::addColumn<QList<int>>("buttons");   // pressed in the boxes, in order
    QTest::addColumn<QStringList>("files");    // what the file dialog returns, in order
    QTest::addColumn<QString>("expected");     // "@" is the working folder

    QTest::newRow("sample data") << QList<int>{0} << QStringList{} << "sample";
    QTest::newRow("an Access file, absolute")
        << QList<int>{1} << QStringList{"@/eski/veri.mdb"} << "import:@/eski/veri.mdb";
    QTest::newRow("an Access file, relative to the data folder")
        << QList<int>{1} << QStringList{"eski/veri.mdb"} << "import:@/eski/veri.mdb";
    QTest::newRow("file dialog cancelled, then sample") << QList<int>{1, 0} << QStringList{""} << "sample";
    QTest::newRow("file dialog cancelled, then quit") << QList<int>{1, 2} << QStringList{""} << "quit";
    QTest::newRow("quit") << QList<int>{2} << QStringList{} << "quit";
}

void FirstRunTest::printedAnswer()
{
    QFETCH(QList<int>, buttons);
    QFETCH(QStringList, files);
    QFETCH(QString, expected);

    DataFolder folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("eski")));
    writeGoodFile(folder.file(QStringLiteral("eski/veri.mdb")));
    answers = buttons;
    int chosen = 0;
    const QString answer = CommandLine::askFirstRun([&] {
        return chosen < files.size() ? QString(files[chosen++]).replace(QLatin1Char('@'), folder.path()) : QString();
    });

    QCOMPARE(answer, QString(expected).replace(QLatin1Char('@'), folder.path()));
    QCOMPARE(boxes.size(), buttons.size());
    QCOMPARE(chosen, files.size());
    for (const Dialogs::Box& box : boxes) {
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.caption, QStringLiteral("Velora"));
        QCOMPARE(box.buttons, questionButtons);
        QVERIFY2(box.text.contains(QDir::toNativeSeparators(folder.path())), qPrintable(box.text));
    }
    // The Access file is converted here; the sample is the launcher's work, through velora-db.
    const QString data = folder.file(QStringLiteral("data.dat"));
    QCOMPARE(QFile::exists(data), answer.startsWith(QLatin1String("import:")));
    if (QFile::exists(data)) {
        QCOMPARE(SqliteShell::run(data, QStringLiteral("SELECT plaka, il_adi FROM il")), QStringLiteral("16|Bursa"));
        QCOMPARE(SqliteShell::run(data, QStringLiteral("SELECT ilce_adi, sira FROM ilce")), QStringLiteral("İnegöl|9"));
    }
}

void FirstRunTest::refusedFileAsksAgain_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");   // in the error box
    QTest::newRow("without the program's tables") << "other tables"
                                                  << "Q_il: Table 'il' not found.";
    QTest::newRow("another password") << "password"
                                      << "Not a valid password.";
    QTest::newRow("damaged") << "cut"
                             << "is damaged or truncated: it ends before its catalog.";
    QTest::newRow("Access 2007 or later")
        << "accdb"
        << "is an Access 2007 or later (ACCDB) database, which cannot be read here: open it in Access and "
           "save it as an Access 2000 database (.mdb).";
    QTest::newRow("not an Access file") << "text"
                                        << "Unrecognized database format";
    QTest::newRow("missing") << "missing"
                             << "Could not find file";
}

// Each refused file shows its reason in the program's error box and brings the question back;
// nothing is left in the folder, and a good file then converts.
void FirstRunTest::refusedFileAsksAgain()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    DataFolder folder;
    const QString bad = folder.file(QStringLiteral("eski.mdb"));
    const QString good = folder.file(QStringLiteral("iyi.mdb"));
    writeGoodFile(good);
    if (kind == QLatin1String("other tables")) {
        JetWriter::write(bad, {{QStringLiteral("Ayarlar"),
                                {{QStringLiteral("anahtar"), JetWriter::Column::Text, 20}},
                                {{QStringLiteral("x")}}}});
    } else if (kind == QLatin1String("password")) {
        JetWriter::write(bad, {JetSchema::il({}), JetSchema::ilce({}), JetSchema::bucak({})}, QStringLiteral("gizli"));
    } else if (kind == QLatin1String("cut")) {
        store(bad, contents(good).left(2 * 4096));
    } else if (kind == QLatin1String("accdb")) {
        store(bad, asAccdb(contents(good)));
    } else if (kind == QLatin1String("text")) {
        store(bad, "plaka,il_adi\n16,Bursa\n");
    }
    const QByteArray before = contents(bad);

    answers = {1, 0, 1};   // Access file, OK in the error box, Access file again
    QStringList chosen = {bad, good};
    const QString answer = CommandLine::askFirstRun([&] { return chosen.takeFirst(); });

    QCOMPARE(answer, QStringLiteral("import:") + good);
    QCOMPARE(boxes.size(), 3);
    QCOMPARE(boxes[1].icon, QMessageBox::Critical);
    QCOMPARE(boxes[1].caption, QStringLiteral("Velora"));
    QCOMPARE(boxes[1].buttons, QStringList{QStringLiteral("OK")});
    QVERIFY2(boxes[1].text.contains(reason), qPrintable(boxes[1].text));
    for (int i : {0, 2}) {
        QCOMPARE(boxes[i].icon, QMessageBox::Question);
        QCOMPARE(boxes[i].buttons, questionButtons);
    }
    QCOMPARE(contents(bad), before);
    QCOMPARE(SqliteShell::run(folder.file(QStringLiteral("data.dat")), QStringLiteral("SELECT il_adi FROM il")),
             QStringLiteral("Bursa"));
    QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QStringList expected = {QStringLiteral("data.dat"), QStringLiteral("iyi.mdb")};
    if (kind != QLatin1String("missing"))
        expected.insert(1, QStringLiteral("eski.mdb"));
    QCOMPARE(left, expected);
}

QTEST_MAIN(FirstRunTest)
#include "tst_first_run.moc"
