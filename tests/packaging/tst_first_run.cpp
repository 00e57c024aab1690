// velora --first-run: the question the launcher asks in a new data folder, answered through
// the Dialogs responder and a stand-in for the file dialog.
#include "CommandLine.h"
#include "Dialogs.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class FirstRunTest : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
};

void FirstRunTest::answers_data()
{
    QTest::addColumn<QList<int>>("buttons");      // pressed in the boxes, in order
    QTest::addColumn<QStringList>("files");       // what the file dialog returns, in order
    QTest::addColumn<QString>("expected");        // "@" is the working folder

    QTest::newRow("sample data") << QList<int>{0} << QStringList{} << "sample";
    QTest::newRow("an Access file, absolute")
        << QList<int>{1} << QStringList{"/srv/old/data.mdb"} << "import:/srv/old/data.mdb";
    QTest::newRow("an Access file, relative to the data folder")
        << QList<int>{1} << QStringList{"eski veri.mdb"} << "import:@/eski veri.mdb";
    QTest::newRow("file dialog cancelled, then sample")
        << QList<int>{1, 0} << QStringList{""} << "sample";
    QTest::newRow("file dialog cancelled, then quit")
        << QList<int>{1, 2} << QStringList{""} << "quit";
    QTest::newRow("quit") << QList<int>{2} << QStringList{} << "quit";
}

void FirstRunTest::answers()
{
    QFETCH(QList<int>, buttons);
    QFETCH(QStringList, files);
    QFETCH(QString, expected);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));

    QList<Dialogs::Box> boxes;
    Dialogs::setResponder([&](const Dialogs::Box& box) {
        boxes << box;
        return boxes.size() <= buttons.size() ? buttons[boxes.size() - 1] : 2;
    });
    int chosen = 0;
    const QString answer = CommandLine::askFirstRun([&] { return chosen < files.size() ? files[chosen++] : QString(); });
    Dialogs::setResponder({});
    QDir::setCurrent(previous);

    QCOMPARE(answer, QString(expected).replace(QLatin1Char('@'), QDir(folder.path()).canonicalPath()));
    QCOMPARE(boxes.size(), buttons.size());
    QCOMPARE(chosen, files.size());
    for (const Dialogs::Box& box : boxes) {
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.caption, QStringLiteral("Velora"));
        QCOMPARE(box.buttons, (QStringList{"Örnek Veri", "Access Dosyası...", "Çık"}));
        QVERIFY2(box.text.contains(QDir::toNativeSeparators(QDir(folder.path()).canonicalPath())), qPrintable(box.text));
    }
    // Nothing is made in the folder: that is the launcher's work, through velora-db.
    QVERIFY(QDir(folder.path()).isEmpty());
}

QTEST_MAIN(FirstRunTest)
#include "tst_first_run.moc"
