// The README's steps for setting an office up, run as written on a freshly made server of the
// test's own: the roles, the database, its tables and rights, the pg_hba.conf line and a user's
// ~/.pgpass. Then the writing role posts, and the read-only role browses in the window and is
// told once, at its first change, that it may only read.
#include "BoxRecorder.h"
#include "Connection.h"
#include "DBRichEdit.h"
#include "DataModule.h"
#include "DescriptionEditor.h"
#include "Field.h"
#include "IdlePass.h"
#include "PgServer.h"
#include "RecordSet.h"
#include "TForm1.h"
#include "Typing.h"
#include "VeloraDb.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// The lines of the README between <!-- office-setup:NAME --> and its closing marker, without
// the code fence.
QStringList readmeBlock(const QString& name)
{
    QFile f(QStringLiteral(README_FILE));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    const QString begin = QStringLiteral("<!-- office-setup:%1 -->").arg(name);
    const QString end = QStringLiteral("<!-- /office-setup:%1 -->").arg(name);
    const int from = text.indexOf(begin);
    const int to = text.indexOf(end);
    if (from < 0 || to < from)
        return {};
    QStringList lines;
    const QStringList all = text.mid(from + begin.size(), to - from - begin.size()).split(QLatin1Char('\n'));
    for (const QString& line : all)
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1String("```")))
            lines << line;
    return lines;
}

// Runs one shell command line of the README; `input` is what the user types at its prompts.
Run shell(const QString& line, const QProcessEnvironment& env, const QByteArray& input)
{
    QProcess p;
    p.setProcessEnvironment(env);
    // Without a controlling terminal, so that password prompts read the typed input.
    p.start(QStringLiteral("setsid"), {QStringLiteral("-w"), QStringLiteral("sh"), QStringLiteral("-c"), line});
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

const QString aysePassword = QStringLiteral("Ayse-Parola-1");
const QString misafirPassword = QStringLiteral("Misafir-Parola-2");

}   // namespace

class OfficeSetupTest : public QObject, protected BoxRecorder {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { recordBoxes(); }
    void cleanup() { stopRecordingBoxes(); }
    void stepsAsWritten();
    void writerPosts();
    void readerBrowsesAndIsToldOnce_data();
    void readerBrowsesAndIsToldOnce();

private:
    // The office's address for `role`, pointing at the test's server instead of "sunucu".
    QString officeAddress(const QString& role) const
    {
        return QStringLiteral("postgresql://%1@127.0.0.1:%2/velora").arg(role).arg(m_server->port());
    }
    // ~/.pgpass as the README writes it, for `role` with `password`, at this server.
    void writePgpass(const QString& role, const QString& password);

    PgServer* m_server = nullptr;
    QTemporaryDir m_home;
};

void OfficeSetupTest::initTestCase()
{
    m_server = &PgServer::instance();
    QVERIFY2(m_server->ok(), qPrintable(m_server->error()));
    QVERIFY(m_home.isValid());
}

// The server's steps, from a cluster that has only its superuser, then pg_hba.conf as the only
// way in from the network.
void OfficeSetupTest::stepsAsWritten()
{
    // "sudo -u postgres" stands for the server's superuser over the Unix socket: here the test
    // server's superuser, whom its socket lets in as peer authentication lets postgres in.
    const QString bin = m_home.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    QFile sudo(bin + QStringLiteral("/sudo"));
    QVERIFY(sudo.open(QIODevice::WriteOnly));
    sudo.write("#!/bin/sh\n[ \"$1\" = -u ] && shift 2\nexec \"$@\"\n");
    sudo.close();
    sudo.setPermissions(sudo.permissions() | QFile::ExeOwner);
    QVERIFY(QFile::link(QStringLiteral(VELORA_DB), bin + QStringLiteral("/velora-db")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + m_server->programFolder() + QLatin1Char(':')
                                           + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("PGUSER"), QLatin1String(PgServer::superuser));
    env.insert(QStringLiteral("PGPORT"), QString::number(m_server->port()));
    // The server's programs find its socket in the test's folder, not in /var/run/postgresql.
    env.insert(QStringLiteral("PGHOST"), m_server->socketFolder());

    const QStringList steps = readmeBlock(QStringLiteral("server"));
    QCOMPARE(steps.size(), 6);
    for (QString step : steps) {
        QVERIFY2(step.startsWith(QLatin1String("sudo -u postgres ")), qPrintable(step));
        step.replace(QLatin1String("/var/run/postgresql"), m_server->socketFolder());
        QByteArray typed;
        if (step.contains(QLatin1String("createuser --pwprompt"))) {
            const QString& password = step.contains(QLatin1String("ayse")) ? aysePassword : misafirPassword;
            typed = (password + QLatin1Char('\n') + password + QLatin1Char('\n')).toUtf8();
        }
        const Run r = shell(step, env, typed);
        QVERIFY2(r.code == 0, qPrintable(step + QStringLiteral(": ") + r.out + r.err));
    }

    // pg_hba.conf of a fresh Debian server lets in only the server's own machine; the office
    // network's line is the README's, with the test's 127.0.0.1 for the office network.
    const QStringList hba = readmeBlock(QStringLiteral("hba"));
    QCOMPARE(hba.size(), 1);
    QString line = hba.first();
    QVERIFY(line.contains(QLatin1String("192.168.1.0/24")));
    line.replace(QLatin1String("192.168.1.0/24"), QLatin1String("127.0.0.1/32"));
    QFile conf(m_server->dataFolder() + QStringLiteral("/pg_hba.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    conf.write(QStringLiteral("local all all trust\n%1\n").arg(line).toUtf8());
    conf.close();
    QVERIFY(m_server->reload());
}

void OfficeSetupTest::writePgpass(const QString& role, const QString& password)
{
    const QStringList lines = readmeBlock(QStringLiteral("pgpass"));
    QCOMPARE(lines.size(), 1);
    QString line = lines.first();
    QCOMPARE(line, QStringLiteral("sunucu:5432:velora:ayse:AYSENIN-PAROLASI"));
    line.replace(QLatin1String("sunucu:5432"), QStringLiteral("127.0.0.1:%1").arg(m_server->port()))
        .replace(QLatin1String(":ayse:"), QStringLiteral(":%1:").arg(role))
        .replace(QLatin1String("AYSENIN-PAROLASI"), password);
    QFile pgpass(m_home.filePath(QStringLiteral(".pgpass")));
    QVERIFY(pgpass.open(QIODevice::WriteOnly | QIODevice::Truncate));
    pgpass.write((line + QLatin1Char('\n')).toUtf8());
    pgpass.close();
    QVERIFY(pgpass.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    qputenv("PGPASSFILE", pgpass.fileName().toUtf8());
}

void OfficeSetupTest::writerPosts()
{
    writePgpass(QStringLiteral("ayse"), aysePassword);
    const Run seeded = velora_db({QStringLiteral("seed"), officeAddress(QStringLiteral("ayse"))});
    QVERIFY2(seeded.code == 0, qPrintable(seeded.err));
    QVERIFY2(seeded.out.contains(QLatin1String("81 provinces")), qPrintable(seeded.out));

    // A change posted from the program, and a district inserted (its identity's sequence).
    DataModule d;
    d.ADOConnection1->setDatabase(officeAddress(QStringLiteral("ayse")));
    d.open();
    QVERIFY(!d.ADOConnection1->isReadOnly());
    d.Q_il->edit();
    d.Q_il->fieldByName(QStringLiteral("il_adi"))->setText(QStringLiteral("Adana Yeni"));
    d.Q_il->post();
    d.Q_ilce->insert();
    d.Q_ilce->fieldByName(QStringLiteral("ilce_adi"))->setText(QStringLiteral("Yeni İlçe"));
    d.Q_ilce->post();
    QVERIFY(!d.Q_ilce->fieldByName(QStringLiteral("sira"))->value().isNull());

    // The superuser's way in is the socket only: over the network a role without a pg_hba
    // line is not let in at all.
    const Run outsider = velora_db({QStringLiteral("check"), officeAddress(QLatin1String(PgServer::superuser))});
    QCOMPARE(outsider.code, 1);
    QVERIFY2(outsider.err.contains(QLatin1String("no pg_hba.conf entry")), qPrintable(outsider.err));
}

void OfficeSetupTest::readerBrowsesAndIsToldOnce_data()
{
    QTest::addColumn<bool>("buttonFirst");   // the disabled edit button tried before typing
    QTest::newRow("typing first") << false;
    QTest::newRow("edit button first") << true;
}

void OfficeSetupTest::readerBrowsesAndIsToldOnce()
{
    QFETCH(bool, buttonFirst);
    writePgpass(QStringLiteral("misafir"), misafirPassword);
    const QString address = officeAddress(QStringLiteral("misafir"));
    const Run checked = velora_db({QStringLiteral("check"), address});
    QCOMPARE(checked.code, 0);
    QVERIFY2(
        checked.out.contains(QLatin1String("81 provinces (read-only: the role 'misafir' may only read the table il")),
        qPrintable(checked.out));

    qputenv("VELORA_DATABASE", address.toUtf8());
    TForm1 form;
    form.show();
    form.idlePass()->run();
    form.idlePass()->run();
    QCOMPARE(form.data()->Q_il->recordCount(), 81);
    QCOMPARE(form.data()->Q_il->fieldByName(QStringLiteral("il_adi"))->asString(), QStringLiteral("Adana Yeni"));
    QVERIFY(form.data()->Q_ilce->recordCount() > 0);
    DescriptionEditor* p = form.provinceDescription();
    const QString before = p->editor->toPlainText();
    if (buttonFirst)
        QTest::mouseClick(p->editButton, Qt::LeftButton);
    else
        typeText(p->editor, QStringLiteral("x"));
    QCOMPARE(p->editor->toPlainText(), before);
    QCOMPARE(form.data()->Q_il->state(), RecordSet::State::Browse);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(
        boxes[0].text,
        QStringLiteral("The data on the server %1 is open read-only: the role 'misafir' may only read the table il "
                       "(it has no INSERT, UPDATE and DELETE rights on it). Nothing can be changed.")
            .arg(address));
    // Said once: the edit button and more typing stay silent, and nothing reaches the server.
    QTest::mouseClick(p->editButton, Qt::LeftButton);
    typeText(p->editor, QStringLiteral("y"));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(p->editor->toPlainText(), before);
    qunsetenv("VELORA_DATABASE");
}

QTEST_MAIN(OfficeSetupTest)
#include "tst_office_setup.moc"
