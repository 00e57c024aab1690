/*
 * Lays out the district details on a given panel and binds them to the data module's sources. The
 * heading follows the province source, the four value boxes the district source and the grid the
 * sub-district source, so this class copies no values itself. The sub-district count is the
 * exception: it shows dots until a caller passes a number to setSubDistrictCount(). This object
 * and its widgets are owned by the panel, directly or through a nested frame, and go with it.
 */
#include "DistrictView.h"

#include "DBControls.h"
#include "DataModule.h"
#include "DetailsLayout.h"
#include "EffectLabel.h"
#include "GridStyle.h"
#include "TSrDBGrid.h"
#include "WindowFont.h"

#include <QFrame>

namespace {
const int countWidth = 17;   // Label_bucak's width at design
}

DistrictView::DistrictView(QFrame* panel, DataModule* data) : QObject(panel)
{
    setObjectName(QStringLiteral("DistrictView"));
    sLabelFX12 = DetailsLayout::captionLabel(panel, "sLabelFX12", QStringLiteral("İLÇE DETAYLARI :"), 24, 8, 100,
                                             Qt::AlignLeft);
    DBText1 = new DBText(panel);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setFont(windowFont(16, true));
    DBText1->setGeometry(128, 8, 53, 20);
    DBText1->setDataField(data->DS_il, QStringLiteral("il_adi"));
    sBevel1 = new QFrame(panel);
    sBevel1->setObjectName(QStringLiteral("sBevel1"));
    sBevel1->setGeometry(24, 29, 297, 7);
    sBevel1->setFrameShape(QFrame::HLine);
    sBevel1->setFrameShadow(QFrame::Sunken);

    DataSource* ds = data->DS_ilce;
    // In the four captions left + width comes to 109 (58 + 51, 44 + 65, 23 + 86, 30 + 79), so they
    // end in one line before the boxes at 112. Change left and width together to keep that.
    sLabelFX5 = DetailsLayout::captionLabel(panel, "sLabelFX5", QStringLiteral("İlÇE Adı :"), 58, 104, 51);
    DBEdit8 = DetailsLayout::valueBox(panel, "DBEdit8", ds, QStringLiteral("ilce_adi"), 112, 104, 185, true, sLabelFX5);
    sLabelFX11 = DetailsLayout::captionLabel(panel, "sLabelFX11", QStringLiteral("İle Uzaklığı :"), 44, 136, 65);
    DBEdit9 = DetailsLayout::valueBox(panel, "DBEdit9", ds, QStringLiteral("ile_uzaklik"), 112, 136, 97, false,
                                      sLabelFX11);
    sLabelFX13 = DetailsLayout::captionLabel(panel, "sLabelFX13", QStringLiteral("Merkez Nüfusu :"), 23, 160, 86);
    DBEdit11 = DetailsLayout::valueBox(panel, "DBEdit11", ds, QStringLiteral("ilce_nufus_merkez"), 112, 160, 97, false,
                                       sLabelFX13);
    sLabelFX14 = DetailsLayout::captionLabel(panel, "sLabelFX14", QStringLiteral("Genel Nüfusu :"), 30, 184, 79);
    DBEdit12 = DetailsLayout::valueBox(panel, "DBEdit12", ds, QStringLiteral("ilce_nufus_genel"), 112, 184, 97, false,
                                       sLabelFX14);

    sPanel5 = new QFrame(panel);
    sPanel5->setObjectName(QStringLiteral("sPanel5"));
    // The 5 px frame lines leave 311 by 103 inside, which is why the children start at x 5, are
    // 311 wide, and the grid ends at 26 + 82 = 108.
    sPanel5->setGeometry(8, 264, 321, 113);
    sPanel5->setFrameShape(QFrame::Panel);
    sPanel5->setFrameShadow(QFrame::Raised);
    sPanel5->setLineWidth(5);
    sLabelFX15 = DetailsLayout::captionLabel(
        sPanel5, "sLabelFX15", QStringLiteral("İlçe Merkezine Bağlı Bucak Sayısı : "), 5, 5, 311, Qt::AlignLeft);
    // Lies over the caption, which spans the whole inner width; being created later, it is stacked
    // on top.
    Label_bucak = DetailsLayout::countLabel(sPanel5, "Label_bucak", QStringLiteral(".."), 177, 3, countWidth);

    SrDBGrid8 = new TSrDBGrid(sPanel5);
    SrDBGrid8->setObjectName(QStringLiteral("SrDBGrid8"));
    SrDBGrid8->setGeometry(5, 26, 311, 82);
    SrDBGrid8->setColumns({{QStringLiteral("bucak_adi"), QStringLiteral(" Bucak Adı"), 140},
                           {QStringLiteral("ilceye_uzaklik"), QStringLiteral(" İlçeye Uzaklık "), 74},
                           {QStringLiteral("ile_uzaklik"), QStringLiteral(" İle Uzaklık "), 72}});
    SrDBGrid8->setTitlesVisible(true);
    styleListGrid(SrDBGrid8, Qt::yellow);
    SrDBGrid8->setAccessibleName(QStringLiteral("Bucaklar"));
    SrDBGrid8->setDataSource(data->DS_bucak);

    sPanel10 = DetailsLayout::descriptionPanel(panel, "sPanel10");
}

void DistrictView::setSubDistrictCount(int count)
{
    // The width used at creation is also the minimum here, so a short number never makes the label
    // narrower than designed.
    DetailsLayout::setCountText(Label_bucak, QString::number(count), countWidth);
}
