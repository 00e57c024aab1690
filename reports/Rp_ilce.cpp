// Rp_ilce: the selected province's values, copied in before each run, and its districts.
#include "DataPipe.h"
#include "Templates.h"

using namespace TemplateKit;

// Only the districts come through a pipe. The province's values are plain texts in the title
// objects whose names start with M, which Reports::copyProvinceValues finds by name; renaming one
// of them here without changing Reports::provinceObjects makes that copy throw.
std::unique_ptr<ReportTemplate> makeRp_ilce(DataPipe* frxDBDataset2)
{
    auto t = std::make_unique<ReportTemplate>(QStringLiteral("Rp_ilce"));
    t->printDialog = true;
    // ReportTemplate::findPipe knows only this pipe here, so an expression naming frxDBDataset1
    // would find none.
    t->pipes = {frxDBDataset2};
    const QString d2 = frxDBDataset2->name();
    // Stands in each value box until the first copy. Setting a text replaces the whole of it, so
    // an empty value later gives a blank box and the dots do not come back.
    const QString dots = QStringLiteral("..........");
    const FontSpec title = arial(12, true);
    const FontSpec value = arial(10, true);
    const FontSpec column = arial(9, false);

    // The 60 mm are split by three lines: the heading above the one at 8 mm, the province's values
    // above the one at 37 mm, the district captions above the one at 58 mm. The last 2 mm separate
    // that line from the first district. The captions print once with the title, not on later
    // pages.
    t->reportTitle = std::make_unique<Band>(Band::Kind::ReportTitle, QStringLiteral("ReportTitle1"), 226.7718);
    // The reference stays valid through the rest of the function because the template goes on
    // owning this band.
    Band& b = *t->reportTitle;
    // The value rows step by 22.67718 units, 6 mm: 41.57483, 64.25201, 86.92919, 109.60637. In
    // both halves the value starts 1 mm after its caption's box, on the left at 7.55906 + 71.81107
    // + 3.77953 = 83.14966. The order of the calls does not matter to the copy, since it looks the
    // objects up by name.
    b.add(ReportObject::text(QStringLiteral("Memo15"), {3.77953, 3.77953, 597.16574, 18.89765},
                             QStringLiteral("İ L   D E T A Y"), title, Qt::AlignHCenter))
        .add(ReportObject::line(QStringLiteral("Line1"), {7.55906, 30.23624, 589.60668, 0}))
        .add(ReportObject::text(QStringLiteral("Memo1"), {7.55906, 41.57483, 71.81107, 18.89765},
                                QStringLiteral("İl Adı :"), pageFont))
        .add(ReportObject::text(QStringLiteral("MAd"), {83.14966, 41.57483, 166.29932, 18.89765}, dots, title))
        .add(ReportObject::text(QStringLiteral("Memo2"), {7.55906, 64.25201, 71.81107, 18.89765},
                                QStringLiteral("Plaka No :"), pageFont))
        .add(ReportObject::text(QStringLiteral("MPlaka"), {83.14966, 64.25201, 166.29932, 18.89765}, dots, value))
        .add(ReportObject::text(QStringLiteral("Memo5"), {260.78757, 64.25201, 105.82684, 18.89765},
                                QStringLiteral("Merkez Nüfusu :"), pageFont))
        .add(ReportObject::text(QStringLiteral("MNufusMerkez"), {370.39394, 64.25201, 166.29932, 18.89765}, dots, value))
        .add(ReportObject::text(QStringLiteral("Memo3"), {7.55906, 86.92919, 71.81107, 18.89765},
                                QStringLiteral("Tel. Kodu :"), pageFont))
        .add(ReportObject::text(QStringLiteral("MTel"), {83.14966, 86.92919, 166.29932, 18.89765}, dots, value))
        .add(ReportObject::text(QStringLiteral("Memo6"), {260.78757, 86.92919, 105.82684, 18.89765},
                                QStringLiteral("Genel Nüfusu :"), pageFont))
        .add(ReportObject::text(QStringLiteral("MNufusGenel"), {370.39394, 86.92919, 166.29932, 18.89765}, dots, value))
        .add(ReportObject::text(QStringLiteral("Memo4"), {7.55906, 109.60637, 71.81107, 18.89765},
                                QStringLiteral("Rakım :"), pageFont))
        .add(ReportObject::text(QStringLiteral("MRakim"), {83.14966, 109.60637, 166.29932, 18.89765}, dots, value))
        .add(ReportObject::text(QStringLiteral("Memo7"), {260.78757, 109.60637, 105.82684, 18.89765},
                                QStringLiteral("Toplam Nüfusu :"), pageFont))
        .add(ReportObject::text(QStringLiteral("MNufusToplam"), {370.39394, 109.60637, 166.29932, 18.89765}, dots, value))
        .add(ReportObject::line(QStringLiteral("Line2"), {7.55906, 139.84261, 589.60668, 0}))
        .add(ReportObject::text(QStringLiteral("Memo16"), {49.13389, 173.85838, 510.23655, 18.89765},
                                QStringLiteral("İ L Ç E L E R"), title, Qt::AlignHCenter))
        .add(ReportObject::text(QStringLiteral("Memo17"), {49.13389, 196.53556, 162.51979, 18.89765},
                                QStringLiteral("İlçe Adı"), column))
        .add(ReportObject::text(QStringLiteral("Memo18"), {215.43321, 196.53556, 117.16543, 18.89765},
                                QStringLiteral("İl Merkezine Uzaklığı"), column, Qt::AlignRight))
        .add(ReportObject::text(QStringLiteral("Memo19"), {336.37817, 196.53556, 109.60637, 18.89765},
                                QStringLiteral("İlçe Merkez Nüfusu"), column, Qt::AlignRight))
        .add(ReportObject::text(QStringLiteral("Memo20"), {449.76407, 196.53556, 109.60637, 18.89765},
                                QStringLiteral("İlçe Toplam Nüfusu"), column, Qt::AlignRight))
        .add(ReportObject::line(QStringLiteral("Line3"), {49.13389, 219.21274, 514.01608, 0}));

    // Here the districts are the master rows, with no detail band below them. Each row takes 6 mm,
    // so twenty districts need 120 mm.
    auto master = std::make_unique<Band>(Band::Kind::MasterData, QStringLiteral("MasterData1"), 22.67718);
    master->pipe = frxDBDataset2;
    // The four columns repeat the x, width and alignment of the captions at the end of the title
    // band. They run from 49.13389 to 559.37044, the same span as the box in which the districts'
    // heading is centred. A column moved in one band has to be moved in the other.
    master
        ->add(ReportObject::text(QStringLiteral("Memo21"), {49.13389, 3.77953, 162.51979, 18.89765},
                                 field(d2, "ilce_adi"), column))
        .add(ReportObject::text(QStringLiteral("Memo22"), {215.43321, 3.77953, 117.16543, 18.89765},
                                field(d2, "ile_uzaklik"), column, Qt::AlignRight))
        .add(ReportObject::text(QStringLiteral("Memo23"), {336.37817, 3.77953, 109.60637, 18.89765},
                                field(d2, "ilce_nufus_merkez"), column, Qt::AlignRight))
        .add(ReportObject::text(QStringLiteral("Memo24"), {449.76407, 3.77953, 109.60637, 18.89765},
                                field(d2, "ilce_nufus_genel"), column, Qt::AlignRight));

    // Belongs to the data band, so it comes after the districts and not at the foot of each page.
    // At 13 mm it needs more room than two rows, and goes whole to the next page when that is not
    // left.
    master->footer = std::make_unique<Band>(Band::Kind::Footer, QStringLiteral("Footer1"), 49.13389);
    // The line has the same x and width as the one under the captions, so the two enclose the
    // table. The count is the row counter after the last district: with 12 rows it reads 12.
    master->footer->add(ReportObject::line(QStringLiteral("Line4"), {49.13389, 11.33859, 514.01608, 0}))
        .add(ReportObject::text(QStringLiteral("Memo25"), {49.13389, 15.11812, 60.47248, 18.89765},
                                QStringLiteral("İlçe Sayısı :"), arial(8, false), Qt::AlignLeft, grey))
        .add(ReportObject::text(QStringLiteral("Memo26"), {113.3859, 15.11812, 60.47248, 18.89765},
                                QStringLiteral("[Line#]"), arial(8, false), Qt::AlignLeft, grey));
    // Comes last because master is null once moved; the template then owns the band and its
    // footer.
    t->dataBands.push_back(std::move(master));
    return t;
}
