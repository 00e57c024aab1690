// Rp_il_ilce: each province that has districts, framed by dotted lines, with its districts
// under a heading; page number and page count at the foot of every page.
#include "DataPipe.h"
#include "Templates.h"

using namespace TemplateKit;

// Bands are built from the inside out: the detail band gets its objects and header, moves into the
// master band, and that moves into the template. Both pipes are kept by address and have to
// outlive the result.
std::unique_ptr<ReportTemplate> makeRp_il_ilce(DataPipe* frxDBDataset1, DataPipe* frxDBDataset2)
{
    auto t = std::make_unique<ReportTemplate>(QStringLiteral("Rp_il_ilce"));
    t->printDialog = true;
    // The expressions name both pipes, so both are listed. ReportTemplate::findPipe takes the
    // first match and ignores case, so the two names must differ in more than case.
    t->pipes = {frxDBDataset1, frxDBDataset2};
    const QString d1 = frxDBDataset1->name();
    const QString d2 = frxDBDataset2->name();
    const FontSpec bold = arial(8, true);
    const FontSpec regular = arial(8, false);

    // As the title prints once, the province captions in it do not return after a page break. The
    // band is 20 mm high, and the captions end at 51.13389 + 18.89765 = 70.03154, inside its
    // 75.5906.
    t->reportTitle = std::make_unique<Band>(Band::Kind::ReportTitle, QStringLiteral("ReportTitle1"), 75.5906);
    // Each caption has the same x, width and alignment as its value in the master band: "Plaka No"
    // and the plaka field both use 3.77953 and 49.13389. Change the two bands together, or the
    // columns drift apart.
    t->reportTitle
        ->add(ReportObject::text(QStringLiteral("Memo9"), {506.45702, 0, 94.48825, 18.89765}, QStringLiteral("[Date]"),
                                 regular, Qt::AlignRight))
        .add(ReportObject::text(QStringLiteral("Memo8"), {0, 15.11812, 604.7248, 18.89765},
                                QStringLiteral("T Ü M   İ L L E R ve İLÇELER"), arial(12, true), Qt::AlignHCenter))
        .add(ReportObject::rectangle(QStringLiteral("Shape1"), {3.77953, 49.13389, 603.33117, 18.89765}))
        .add(ReportObject::text(QStringLiteral("Memo2"), {3.77953, 51.13389, 49.13389, 18.89765},
                                QStringLiteral("Plaka No"), bold, Qt::AlignHCenter))
        .add(ReportObject::text(QStringLiteral("Memo1"), {56.69295, 51.13389, 102.04731, 18.89765},
                                QStringLiteral("İl Adı"), bold))
        .add(ReportObject::text(QStringLiteral("Memo3"), {162.51979, 51.13389, 60.47248, 18.89765},
                                QStringLiteral("Tel Kodu"), bold, Qt::AlignHCenter))
        .add(ReportObject::text(QStringLiteral("Memo4"), {230.55133, 51.13389, 166.29932, 18.89765},
                                QStringLiteral("Bulunduğu Bölge"), bold))
        .add(ReportObject::text(QStringLiteral("Memo7"), {389.29159, 51.02362, 45.35436, 18.89765},
                                QStringLiteral("Rakım"), bold, Qt::AlignRight))
        .add(ReportObject::text(QStringLiteral("Memo5"), {434.64595, 51.13389, 83.14966, 18.89765},
                                QStringLiteral("Merkez Nüfusu"), bold, Qt::AlignRight))
        .add(ReportObject::text(QStringLiteral("Memo6"), {521.57514, 51.13389, 75.5906, 18.89765},
                                QStringLiteral("Toplam Nüfus"), bold, Qt::AlignRight));

    // The band is 10 mm high. Its upper line lies 3 mm down (11.33859), which leaves a gap to the
    // previous province's districts, and the space below the lower line separates the province
    // from the district heading.
    auto master = std::make_unique<Band>(Band::Kind::MasterData, QStringLiteral("MasterData1"), 37.7953);
    master->pipe = frxDBDataset1;
    master->printIfDetailEmpty = false;   // provinces without districts are left out
    // The upper line ends at 3.77953 + 600.94527 = 604.7248, the full text width of the default
    // page.
    master->add(ReportObject::line(QStringLiteral("Line2"), {3.77953, 11.33859, 600.94527, 0}, Qt::DotLine))
        .add(ReportObject::text(QStringLiteral("Memo11"), {3.77953, 11.8898, 49.13389, 18.89765}, field(d1, "plaka"),
                                bold, Qt::AlignHCenter))
        .add(ReportObject::text(QStringLiteral("Memo10"), {56.69295, 11.8898, 102.04731, 18.89765}, field(d1, "il_adi"),
                                bold))
        .add(ReportObject::text(QStringLiteral("Memo12"), {162.51979, 11.8898, 60.47248, 18.89765},
                                field(d1, "tel_kod"), bold, Qt::AlignHCenter))
        .add(ReportObject::text(QStringLiteral("Memo13"), {230.55133, 11.8898, 166.29932, 18.89765}, field(d1, "bolge"),
                                bold))
        .add(ReportObject::text(QStringLiteral("Memo16"), {389.29159, 11.77953, 45.35436, 18.89765}, field(d1, "rakim"),
                                bold, Qt::AlignRight))
        .add(ReportObject::text(QStringLiteral("Memo14"), {434.64595, 11.8898, 83.14966, 18.89765},
                                field(d1, "nufus_merkez"), bold, Qt::AlignRight))
        .add(ReportObject::text(QStringLiteral("Memo15"), {521.57514, 11.8898, 75.5906, 18.89765},
                                field(d1, "toplam_nufus"), bold, Qt::AlignRight))
        .add(ReportObject::line(QStringLiteral("Line1"), {3.77953, 26.89765, 600.16574, 0}, Qt::DotLine));

    // Nothing in this band ties a district to its province: the template only nests the bands, and
    // which rows the pipe yields for each province is settled by the data behind it. The boxes end
    // exactly at the band's bottom (1.77953 + 16.89765 = 18.67718), so ten districts take 186.7718
    // units, a little over 49 mm.
    auto detail = std::make_unique<Band>(Band::Kind::DetailData, QStringLiteral("DetailData1"), 18.67718);
    detail->pipe = frxDBDataset2;
    // The second pipe is made without an alias list, so these are the query's own field names. The
    // two population columns repeat the x and width of the province's, which puts district figures
    // straight below the province's figures.
    detail
        ->add(ReportObject::text(QStringLiteral("Memo17"), {226.7718, 1.77953, 139.84261, 16.89765},
                                 field(d2, "ilce_adi"), regular))
        .add(ReportObject::text(QStringLiteral("Memo18"), {370.39394, 1.77953, 60.47248, 16.89765},
                                field(d2, "ile_uzaklik"), regular, Qt::AlignRight))
        .add(ReportObject::text(QStringLiteral("Memo19"), {434.64595, 1.77953, 83.14966, 16.89765},
                                field(d2, "ilce_nufus_merkez"), regular, Qt::AlignRight))
        .add(ReportObject::text(QStringLiteral("Memo20"), {521.57514, 1.77953, 75.5906, 16.89765},
                                field(d2, "ilce_nufus_genel"), regular, Qt::AlignRight));

    // Printed once per province, before its first district; not repeated after a page break.
    detail->header = std::make_unique<Band>(Band::Kind::Header, QStringLiteral("Header1"), 22.67718);
    // The dotted frame runs from 222.99227 to 604.7248, the right margin of the default page, and
    // starts 1 mm left of the first caption. The first two captions share x and width with the
    // detail columns; the two population captions sit 1 mm further right than their figures. The
    // band is 6 mm high, which leaves 1 mm between the frame and the first district.
    detail->header
        ->add(ReportObject::rectangle(QStringLiteral("Shape2"), {222.99227, 0, 381.73253, 18.89765}, Qt::DotLine))
        .add(ReportObject::text(QStringLiteral("Memo21"), {226.7718, 2, 139.84261, 18.89765},
                                QStringLiteral("İlçe Adı"), bold))
        .add(ReportObject::text(QStringLiteral("Memo22"), {370.39394, 2, 60.47248, 18.89765},
                                QStringLiteral("İle Uzaklığı"), bold, Qt::AlignRight))
        .add(ReportObject::text(QStringLiteral("Memo23"), {438.42548, 2, 83.14966, 18.89765},
                                QStringLiteral("Merkez Nüfusu"), bold, Qt::AlignRight))
        .add(ReportObject::text(QStringLiteral("Memo24"), {525.35467, 2, 75.5906, 18.89765},
                                QStringLiteral("Toplam Nüfus"), bold, Qt::AlignRight));
    // The header has to be in place by now, because detail is null after the move. From here on
    // the district bands are reached only through the master band, which is also how findObject
    // gets to their objects.
    master->detail = std::move(detail);
    t->dataBands.push_back(std::move(master));

    // The footer is 11 mm high and its texts end at the very bottom (22.67718 + 18.89765 =
    // 41.57483), so the upper 6 mm stay blank between the last row and the page number. Bands may
    // only reach down to the footer, so a higher one leaves less room for rows on every page.
    t->pageFooter = std::make_unique<Band>(Band::Kind::PageFooter, QStringLiteral("PageFooter1"), 41.57483);
    // The total has to be known while the first page is being laid; a ReportLayout made without
    // pages can count them beforehand. The page number is right-aligned before the slash and the
    // total left-aligned after it, so in "12/105" added digits grow away from the slash instead of
    // into it.
    t->pageFooter
        ->add(ReportObject::text(QStringLiteral("Memo28"), {499.3389, 22.67718, 45.35436, 18.89765},
                                 QStringLiteral("Sayfa:"), bold, Qt::AlignRight, grey))
        .add(ReportObject::text(QStringLiteral("Memo25"), {540.91373, 22.67718, 26.45671, 18.89765},
                                QStringLiteral("[Page]"), bold, Qt::AlignRight, grey))
        .add(ReportObject::text(QStringLiteral("Memo27"), {565.14997, 22.67718, 11.33859, 18.89765},
                                QStringLiteral("/"), bold, Qt::AlignHCenter, grey))
        .add(ReportObject::text(QStringLiteral("Memo26"), {574.48856, 22.67718, 31.48825, 18.89765},
                                QStringLiteral("[TotalPages#]"), bold, Qt::AlignLeft, grey));
    return t;
}
