// Display texts, edit texts and setting values from text.
#include "AppError.h"
#include "DataModule.h"
#include "Field.h"
#include "Fixture.h"
#include "RecordSet.h"

#include <QtTest>

// Checks how integers turn into display text and how typed text turns into a stored value or an
// error. Qt Test runs a slot once per row of the table built by its `_data` partner. The
// formatting table calls the static formatter directly, while the other tests go through the
// fields of a data module backed by a fixture. The default locale is process-wide state, so the
// tests that compare formatted numbers set it first. Edits follow the order open, edit, setText,
// post.
class FieldsTest : public QObject {
    Q_OBJECT
private slots:
    void formats_data();
    void formats();
    void displayAndEditText();
    void setText_data();
    void setText();
    void declaredSizes();
};

void FieldsTest::formats_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("format");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("tr grouped") << "tr_TR"
                                << "###,##0" << qint64(1234567) << "1.234.567";
    // Same value and format as the row before; only the locale differs, so the comma in the format
    // asks for grouping while the locale picks the character.
    QTest::newRow("en grouped") << "en_US"
                                << "###,##0" << qint64(1234567) << "1,234,567";
    QTest::newRow("zero") << "tr_TR"
                          << "###,##0" << qint64(0) << "0";
    QTest::newRow("negative grouped") << "tr_TR"
                                      << "###,##0" << qint64(-1234) << "-1.234";
    // 999 is the largest value that needs no separator.
    QTest::newRow("small") << "tr_TR"
                           << "###,##0" << qint64(999) << "999";
    QTest::newRow("metres") << "tr_TR"
                            << "##0 M" << qint64(1050) << "1050 M";
    QTest::newRow("metres zero") << "tr_TR"
                                 << "##0 M" << qint64(0) << "0 M";
    QTest::newRow("metres negative") << "tr_TR"
                                     << "##0 M" << qint64(-5) << "-5 M";
    QTest::newRow("km") << "tr_TR"
                        << "##0 KM" << qint64(7) << "7 KM";
    // en_US groups with commas, yet 1200 stays 1200 because this format has no comma.
    QTest::newRow("km not grouped") << "en_US"
                                    << "##0 KM" << qint64(1200) << "1200 KM";
}

void FieldsTest::formats()
{
    QFETCH(QString, locale);
    QFETCH(QString, format);
    QFETCH(qint64, value);
    QFETCH(QString, text);
    // formatInteger takes no locale argument, so the default must be in place before the call.
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(Field::formatInteger(value, format), text);
}

void FieldsTest::displayAndEditText()
{
    QLocale::setDefault(QLocale(QStringLiteral("tr_TR")));
    // Nothing stands between the two commas after 1234567, which makes nufus_merkez null. The
    // header leaves out bolge, whose text is expected to be empty too.
    Fixture f(QStringLiteral("plaka,il_adi,nufus_genel,nufus_merkez,rakim,tel_kod\n"
                             "1,Adana,1234567,,-5,322\n"));
    DataModule d;
    d.open();
    QCOMPARE(d.Q_ilnufus_genel->displayText(), QStringLiteral("1.234.567"));
    QCOMPARE(d.Q_ilnufus_genel->editText(), QStringLiteral("1.234.567"));
    QCOMPARE(d.Q_ilnufus_merkez->displayText(), QString());   // null is empty, not 0
    QVERIFY(d.Q_ilnufus_merkez->isNull());
    QCOMPARE(d.Q_ilrakim->displayText(), QStringLiteral("-5 M"));
    QCOMPARE(d.Q_ilrakim->editText(), QStringLiteral("-5 M"));
    QCOMPARE(d.Q_iltel_kod->displayText(), QStringLiteral("322"));
    QCOMPARE(d.Q_ilil_adi->displayText(), QStringLiteral("Adana"));
    QCOMPARE(d.Q_ilbolge->displayText(), QString());
}

void FieldsTest::setText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // Read only for accepted rows; a refused row is checked against the value the field held
    // before.
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("digits") << "1234567" << true << QVariant(qint64(1234567));
    QTest::newRow("plus sign") << "+12" << true << QVariant(qint64(12));
    QTest::newRow("minus sign") << "-12" << true << QVariant(qint64(-12));
    QTest::newRow("empty is null") << "" << true << QVariant();
    // Output grouped for tr_TR looks like this, but it is not taken back as input.
    QTest::newRow("group separators") << "1.234.567" << false << QVariant();
    QTest::newRow("unit kept") << "1050 M" << false << QVariant();
    QTest::newRow("leading space") << " 12" << false << QVariant();
    QTest::newRow("trailing space") << "12 " << false << QVariant();
    QTest::newRow("sign only") << "-" << false << QVariant();
    QTest::newRow("letters") << "abc" << false << QVariant();
    // 2147483648 is one more than the largest signed 32-bit value, 2147483647; the next row is the
    // lowest value that still fits.
    QTest::newRow("beyond 32 bits") << "2147483648" << false << QVariant();
    QTest::newRow("lowest 32 bits") << "-2147483648" << true << QVariant(qint64(-2147483648LL));
    // These are digits in Unicode, but not the ASCII 0 to 9.
    QTest::newRow("arabic digits") << QString::fromUtf8("١٢") << false << QVariant();
}

void FieldsTest::setText()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QVariant, stored);
    // Starting from 99 lets the refused rows tell an untouched value from null or 0.
    Fixture f(QStringLiteral("plaka,il_adi,nufus_genel\n1,Adana,99\n"));
    DataModule d;
    d.open();
    d.Q_il->edit();
    if (accepted) {
        d.Q_ilnufus_genel->setText(text);
        // A null QVariant converts to 0, so comparing numbers alone could not tell null from a
        // stored zero.
        if (stored.isNull())
            QVERIFY(d.Q_ilnufus_genel->isNull());
        else
            QCOMPARE(d.Q_ilnufus_genel->value().toLongLong(), stored.toLongLong());
        d.Q_il->post();
        // Checked again after the post, so that an empty text is still null once the row is
        // written.
        QCOMPARE(d.Q_ilnufus_genel->isNull(), stored.isNull());
    } else {
        try {
            d.Q_ilnufus_genel->setText(text);
            QFAIL("the text was taken");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid integer value for field 'nufus_genel'").arg(text));
        }
        QCOMPARE(d.Q_ilnufus_genel->value().toLongLong(), qint64(99));   // value unchanged
        QCOMPARE(d.Q_il->state(), RecordSet::State::Edit);               // still editing
    }
}

void FieldsTest::declaredSizes()
{
    Fixture f;
    DataModule d;
    // Sizes are read before open(), so they cannot depend on loaded rows.
    QCOMPARE(d.Q_ilil_adi->size(), 15);
    QCOMPARE(d.Q_ilbolge->size(), 30);
    QCOMPARE(d.Q_ilceilce_adi->size(), 25);
    QCOMPARE(d.Q_bucakbucak_adi->size(), 25);
    // Text columns store what they are given, unchanged.
    d.open();
    d.Q_il->edit();
    // Exactly 15 characters, the declared size, with outer spaces, a non-ASCII letter, SQL quotes
    // and LIKE wildcards that must all survive.
    d.Q_ilil_adi->setText(QStringLiteral("  İzmir 'x' %_ "));
    d.Q_il->post();
    QCOMPARE(d.Q_ilil_adi->value().toString(), QStringLiteral("  İzmir 'x' %_ "));
}

QTEST_GUILESS_MAIN(FieldsTest)
#include "tst_fields.moc"
