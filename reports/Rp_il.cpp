// Rp_il: every province on one line, with the count of provinces at the end.
#include "DataPipe.h"
#include "Templates.h"

using namespace TemplateKit;

// The template keeps the pipe's address and builds the pipe's name into its expressions as it
// stands now. The pipe must therefore be non-null here and outlive the template.
std::unique_ptr<ReportTemplate> makeRp_il(DataPipe* frxDBDataset1)
{
    auto t = std::make_unique<ReportTemplate>(QStringLiteral("Rp_il"));
    // The other two reports set this to true; this one prints without asking.
    t->printDialog = false;
    t->pipes = {frxDBDataset1};
    const QString d1 = frxDBDataset1->name();
    const FontSpec head = arial(8, true);

    // 75.5906 units are 20 mm. The column captions belong to this band, so they print with the
    // title on the first page and do not return on later ones.
    t->reportTitle = std::make_unique<Band>(Band::Kind::ReportTitle, QStringLiteral("ReportTitle1"), 75.5906);
    // The heading's width, 604.7248, is the 160 mm that the default page leaves between its side
    // margins (210 - 25 - 25), so centring in the box centres it between the margins.
    t->reportTitle
        ->add(ReportObject::text(QStringLiteral("Memo16"), {506.45702, 0, 94.48825, 18.89765}, QStringLiteral("[Date]"),
                                 arial(8, false), Qt::AlignRight))
        .add(ReportObject::text(QStringLiteral("Memo15"), {0, 15.11812, 604.7248, 18.89765},
                                QStringLiteral("T Ü M   İ L L E R"), arial(12, true), Qt::AlignHCenter))
        .add(ReportObject::rectangle(QStringLiteral("Shape1"), {3.77953, 49.13389, 603.33117, 18.89765}))
        .add(ReportObject::text(QStringLiteral("Memo2"), {3.77953, 51.13389, 60.47248, 18.89765},
                                QStringLiteral("Plaka No"), head))
        .add(ReportObject::text(QStringLiteral("Memo1"), {68.03154, 51.13389, 102.04731, 18.89765},
                                QStringLiteral("İl Adı"), head))
        .add(ReportObject::text(QStringLiteral("Memo3"), {173.85838, 51.13389, 60.47248, 18.89765},
                                QStringLiteral("Tel Kodu"), head))
        .add(ReportObject::text(QStringLiteral("Memo4"), {234.33086, 51.13389, 162.51979, 18.89765},
                                QStringLiteral("Bulunduğu Bölge"), head))
        .add(ReportObject::text(QStringLiteral("Memo13"), {389.29159, 51.02362, 45.35436, 18.89765},
                                QStringLiteral("Rakım"), head, Qt::AlignRight))
        .add(ReportObject::text(QStringLiteral("Memo5"), {434.64595, 51.13389, 83.14966, 18.89765},
                                QStringLiteral("Merkez Nüfusu"), head, Qt::AlignRight))
        .add(ReportObject::text(QStringLiteral("Memo6"), {521.57514, 51.13389, 75.5906, 18.89765},
                                QStringLiteral("Toplam Nüfus"), head, Qt::AlignRight));

    // Rows advance by the band's height of 21.67718, not by the bottom of the boxes at 22.67718.
    // The next row's boxes start at 21.67718 + 3.77953 = 25.45671, so the boxes of neighbouring
    // rows stay apart.
    auto master = std::make_unique<Band>(Band::Kind::MasterData, QStringLiteral("MasterData1"), 21.67718);
    master->pipe = frxDBDataset1;
    // With the pipe named frxDBDataset1, the first text becomes [frxDBDataset1."plaka"]. The field
    // names used here are those of Reports::provinceAliases, and the last column takes
    // toplam_nufus because nufus_genel is withheld there. The three number columns repeat the x
    // and width of their captions, so a column moved here must be moved in the title too.
    master
        ->add(ReportObject::text(QStringLiteral("Memo8"), {0, 3.77953, 60.47248, 18.89765}, field(d1, "plaka"), head,
                                 Qt::AlignHCenter))
        .add(ReportObject::text(QStringLiteral("Memo7"), {64.25201, 3.77953, 105.82684, 18.89765}, field(d1, "il_adi"),
                                head))
        .add(ReportObject::text(QStringLiteral("Memo9"), {173.85838, 3.77953, 60.47248, 18.89765}, field(d1, "tel_kod"),
                                head, Qt::AlignHCenter))
        .add(ReportObject::text(QStringLiteral("Memo10"), {234.33086, 3.77953, 158.74026, 18.89765}, field(d1, "bolge"),
                                head))
        .add(ReportObject::text(QStringLiteral("Memo14"), {389.29159, 3.77953, 45.35436, 18.89765}, field(d1, "rakim"),
                                head, Qt::AlignRight))
        .add(ReportObject::text(QStringLiteral("Memo11"), {434.64595, 3.77953, 83.14966, 18.89765},
                                field(d1, "nufus_merkez"), head, Qt::AlignRight))
        .add(ReportObject::text(QStringLiteral("Memo12"), {521.57514, 3.77953, 75.5906, 18.89765},
                                field(d1, "toplam_nufus"), head, Qt::AlignRight));

    // Hung on the master band, so it follows the rows instead of closing each page. It is 8 mm
    // high; when less room is left, it goes to the next page without a row above it.
    master->footer = std::make_unique<Band>(Band::Kind::Footer, QStringLiteral("Footer1"), 30.23624);
    // A height of 0 makes the line horizontal. The count comes from the row counter, not from a
    // field, and its box ends at 578.26809 + 26.45671 = 604.7248, the right margin of the default
    // page.
    master->footer->add(ReportObject::line(QStringLiteral("Line1"), {7.55906, 7.55906, 600.94527, 0}))
        .add(ReportObject::text(QStringLiteral("Memo17"), {491.3389, 7.55906, 90.70872, 18.89765},
                                QStringLiteral("Toplam İl Sayısı:"), arial(8, false), Qt::AlignLeft, grey))
        .add(ReportObject::text(QStringLiteral("Memo18"), {578.26809, 7.55906, 26.45671, 18.89765},
                                QStringLiteral("[Line#]"), arial(8, false), Qt::AlignLeft, grey));
    // The move leaves master null, so the pipe, the objects and the footer have to be set before
    // it.
    t->dataBands.push_back(std::move(master));
    return t;
}
