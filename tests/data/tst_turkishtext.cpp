// Turkish case folding and letter order.
#include "TurkishText.h"

#include <QtTest>

// Checks prefix matching and ordering of Turkish text through TurkishText::startsWith() and
// TurkishText::compare(). The prefix rows run through one function that asks the same question
// twice, with case ignored and with case kept. Ordering is checked by sorting a shuffled list of
// place names with compare() and matching it against the list written out in Turkish alphabetical
// order.
class TurkishTextTest : public QObject {
    Q_OBJECT
private slots:
    void prefix_data();
    void prefix();
    void order();
};

void TurkishTextTest::prefix_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("prefix");
    // The last two columns are the expected answers for the same text and prefix, with the third
    // argument of startsWith() true and then false.
    QTest::addColumn<bool>("ignoringCase");
    QTest::addColumn<bool>("exactCase");
    QTest::newRow("ist") << "İstanbul"
                         << "ist" << true << false;
    QTest::newRow("IST") << "İstanbul"
                         << "İST" << true << false;
    QTest::newRow("exact") << "İstanbul"
                           << "İst" << true << true;
    QTest::newRow("dotless lower") << "Iğdır"
                                   << "ığ" << true << false;
    QTest::newRow("dotless upper") << "Iğdır"
                                   << "IĞ" << true << false;
    QTest::newRow("I is not i") << "İzmir"
                                << "Iz" << false << false;
    QTest::newRow("i is not ı") << "Iğdır"
                                << "iğ" << false << false;
    QTest::newRow("empty prefix") << "Adana"
                                  << "" << true << true;
    // A prefix with one letter more than the text has to give false, even though the first three
    // letters agree.
    QTest::newRow("longer than text") << "Van"
                                      << "Vana" << false << false;
    QTest::newRow("percent literal") << "Adana"
                                     << "%" << false << false;
}

void TurkishTextTest::prefix()
{
    QFETCH(QString, text);
    QFETCH(QString, prefix);
    QFETCH(bool, ignoringCase);
    QFETCH(bool, exactCase);
    QCOMPARE(TurkishText::startsWith(text, prefix, true), ignoringCase);
    QCOMPARE(TurkishText::startsWith(text, prefix, false), exactCase);
}

void TurkishTextTest::order()
{
    QStringList names = {QStringLiteral("Şanlıurfa"), QStringLiteral("Sakarya"),   QStringLiteral("Çorum"),
                         QStringLiteral("Ceyhan"),    QStringLiteral("İzmir"),     QStringLiteral("Iğdır"),
                         QStringLiteral("Ordu"),      QStringLiteral("Ödemiş"),    QStringLiteral("Uşak"),
                         QStringLiteral("Ünye"),      QStringLiteral("Gaziantep"), QStringLiteral("Ğ"),
                         QStringLiteral("Zonguldak"), QStringLiteral("Adana")};
    // std::sort() needs a strict order, so equal names must give false here; "< 0" does that.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return TurkishText::compare(a, b) < 0; });
    const QStringList expected = {QStringLiteral("Adana"),     QStringLiteral("Ceyhan"),    QStringLiteral("Çorum"),
                                  QStringLiteral("Gaziantep"), QStringLiteral("Ğ"),         QStringLiteral("Iğdır"),
                                  QStringLiteral("İzmir"),     QStringLiteral("Ordu"),      QStringLiteral("Ödemiş"),
                                  QStringLiteral("Sakarya"),   QStringLiteral("Şanlıurfa"), QStringLiteral("Uşak"),
                                  QStringLiteral("Ünye"),      QStringLiteral("Zonguldak")};
    QCOMPARE(names, expected);
    QVERIFY(TurkishText::compare(QStringLiteral("Kara"), QStringLiteral("Karabük")) < 0);
    QCOMPARE(TurkishText::compare(QStringLiteral("Van"), QStringLiteral("Van")), 0);
    QVERIFY(TurkishText::compare(QStringLiteral("ADANA"), QStringLiteral("adana")) != 0);   // total order
}

QTEST_GUILESS_MAIN(TurkishTextTest)
#include "tst_turkishtext.moc"
