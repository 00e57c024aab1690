// The count labels of the details views show a count of any size whole.
#include "BoxRecorder.h"
#include "DistrictView.h"
#include "EffectLabel.h"
#include "Fixture.h"
#include "ProvinceView.h"
#include "TForm1.h"
#include "TSrDBGrid.h"

#include <QtTest>

// Each data row builds a fixture with the wanted numbers of rows, opens the main form, paints the
// lists so that the labels get their counts, then compares text, position and size.
class CountLabelsTest : public QObject, protected BoxRecorder {
    Q_OBJECT
private slots:
    void init() { recordBoxes(); }
    void cleanup() { stopRecordingBoxes(); }
    void countsShowWhole_data();
    void countsShowWhole();
};

void CountLabelsTest::countsShowWhole_data()
{
    QTest::addColumn<int>("districts");
    QTest::addColumn<int>("subDistricts");
    // The two counts differ here, so labels fed from each other's list would be noticed; the other
    // rows use equal counts.
    QTest::newRow("one digit") << 2 << 3;
    QTest::newRow("four digits") << 1000 << 1000;
    QTest::newRow("six digits") << 100015 << 100015;
}

void CountLabelsTest::countsShowWhole()
{
    QFETCH(int, districts);
    QFETCH(int, subDistricts);
    QString ilce = QStringLiteral("sira,plaka,ilce_adi\n");
    // Both %1 take i, so i = 2 gives "2,1,İlçe 2". The fixed 1 is the plaka, which puts the
    // districts under Adana.
    for (int i = 1; i <= districts; ++i)
        ilce += QStringLiteral("%1,1,İlçe %1\n").arg(i);
    QString bucak = QStringLiteral("sira,bucak_adi\n");
    for (int i = 1; i <= subDistricts; ++i)
        bucak += QStringLiteral("1,Bucak %1\n").arg(i);
    Fixture f(QStringLiteral("plaka,il_adi\n1,Adana\n"), ilce, bucak);
    TForm1 form;
    form.show();
    // The labels are renewed while the lists are drawn, and grab draws at once without waiting for
    // the event loop.
    form.SrDBGrid2->grab();
    form.SrDBGrid1->grab();
    const struct {
        QLabel* label;
        int count;
        QPoint topLeft;
        QSize designSize;
    } labels[] = {{form.provinceView()->Label_ilce, districts, {120, 182}, {21, 24}},
                  {form.districtView()->Label_bucak, subDistricts, {177, 3}, {17, 24}}};
    for (const auto& l : labels) {
        const QString text = QString::number(l.count);
        QCOMPARE(l.label->text(), text);
        // The left edge and the height stay; the width takes the whole text.
        QCOMPARE(l.label->pos(), l.topLeft);
        QCOMPARE(l.label->height(), l.designSize.height());
        QVERIFY(l.label->width() >= l.designSize.width());
        // contentsRect leaves out frame and margins, so this measures the room the digits really
        // have.
        QVERIFY2(l.label->contentsRect().width() >= l.label->fontMetrics().horizontalAdvance(text),
                 qPrintable(QStringLiteral("%1 px for \"%2\"").arg(l.label->width()).arg(text)));
    }
}

QTEST_MAIN(CountLabelsTest)
#include "tst_countlabels.moc"
