/*
 * Builds the province details on a given panel at fixed positions and ties them to the data. The
 * boxes are bound by field name to one shared data source, and the tool buttons carry the
 * record-stepping actions, so no code here handles a move to another record. The district count is
 * the exception: a plain label that starts as dots and is set from outside.
 */
#include "ProvinceView.h"

#include "DBControls.h"
#include "DataModule.h"
#include "DetailsLayout.h"
#include "EffectLabel.h"
#include "RecordActions.h"
#include "ToolButtons.h"

#include <QFrame>
#include <QToolButton>

namespace {
const int countWidth = 21;   // Label_ilce's width at design
}

// The panel is the parent of this object and of the tool bar, so Qt deletes them with it. The
// member pointers have no initial values and are all set here.
ProvinceView::ProvinceView(QFrame* panel, DataModule* data, ActionList* actions) : QObject(panel)
{
    setObjectName(QStringLiteral("ProvinceView"));
    DataSource* ds = data->DS_il;
    // In the column that starts at 120, a caption's left and width add up to 119, just short of
    // its box: 64 + 55 here. A longer caption needs both numbers changed.
    sLabelFX4 = DetailsLayout::captionLabel(panel, "sLabelFX4", QStringLiteral("PlakaNo :"), 64, 112, 55);
    DBEdit3 = DetailsLayout::valueBox(panel, "DBEdit3", ds, QStringLiteral("plaka"), 120, 112, 49, true, sLabelFX4);
    sLabelFX16 = DetailsLayout::captionLabel(panel, "sLabelFX16", QStringLiteral("Posta Kodu :"), 176, 112, 69);
    DBEdit10 = DetailsLayout::valueBox(panel, "DBEdit10", ds, QStringLiteral("tel_kod"), 248, 112, 57, true, sLabelFX16);
    sLabelFX2 = DetailsLayout::captionLabel(panel, "sLabelFX2", QStringLiteral("İl Adı :"), 82, 136, 37);
    DBEdit1 = DetailsLayout::valueBox(panel, "DBEdit1", ds, QStringLiteral("il_adi"), 120, 136, 185, true, sLabelFX2);
    sLabelFX3 = DetailsLayout::captionLabel(panel, "sLabelFX3", QStringLiteral("Bölge :"), 78, 160, 41);
    DBEdit2 = DetailsLayout::valueBox(panel, "DBEdit2", ds, QStringLiteral("bolge"), 120, 160, 185, false, sLabelFX3);
    sLabelFX10 = DetailsLayout::captionLabel(panel, "sLabelFX10", QStringLiteral("İlçe Sayısı :"), 58, 184, 61);
    Label_ilce = DetailsLayout::countLabel(panel, "Label_ilce", QStringLiteral("..."), 120, 182, countWidth);
    // The count does not come from valueBox(), which is handed its caption, so the two are linked
    // here.
    sLabelFX10->setBuddy(Label_ilce);
    sLabelFX6 = DetailsLayout::captionLabel(panel, "sLabelFX6", QStringLiteral("Rakım :"), 75, 208, 44);
    DBEdit4 = DetailsLayout::valueBox(panel, "DBEdit4", ds, QStringLiteral("rakim"), 120, 208, 121, false, sLabelFX6);
    sLabelFX7 = DetailsLayout::captionLabel(panel, "sLabelFX7", QStringLiteral("Merkez Nüfusu :"), 33, 232, 86);
    DBEdit5 = DetailsLayout::valueBox(panel, "DBEdit5", ds, QStringLiteral("nufus_merkez"), 120, 232, 121, false,
                                      sLabelFX7);
    sLabelFX8 = DetailsLayout::captionLabel(panel, "sLabelFX8", QStringLiteral("İl Genel Nüfusu :"), 32, 256, 87);
    DBEdit6 = DetailsLayout::valueBox(panel, "DBEdit6", ds, QStringLiteral("nufus_genel"), 120, 256, 121, false,
                                      sLabelFX8);
    sLabelFX9 = DetailsLayout::captionLabel(panel, "sLabelFX9", QStringLiteral("Toplam Nüfus :"), 39, 280, 80);
    DBEdit7 = DetailsLayout::valueBox(panel, "DBEdit7", ds, QStringLiteral("toplam_nufus"), 120, 280, 121, false,
                                      sLabelFX9);

    ToolBar3 = new QFrame(panel);
    ToolBar3->setObjectName(QStringLiteral("ToolBar3"));
    ToolBar3->setGeometry(121, 73, 120, 25);
    ToolBar3->setFrameShape(QFrame::Box);
    ToolBar3->setFrameShadow(QFrame::Sunken);
    // actionButton() makes a button 29 pixels wide and shifts it right by 1, so steps of 29 set
    // them edge to edge; the last covers 88 to 116 of the bar's 120.
    ToolButton9 = actionButton(ToolBar3, "ToolButton9", actions->DataSetFirst1, 0);
    ToolButton10 = actionButton(ToolBar3, "ToolButton10", actions->DataSetPrior1, 29);
    ToolButton11 = actionButton(ToolBar3, "ToolButton11", actions->DataSetNext1, 58);
    ToolButton12 = actionButton(ToolBar3, "ToolButton12", actions->DataSetLast1, 87);

    sPanel9 = DetailsLayout::descriptionPanel(panel, "sPanel9");

    // Only the description takes the focus here: the boxes are disabled, and neither the tool
    // buttons nor the panel take any (a panel that did would take the focus from the editor at
    // every click on its tool bar). The editor follows the panel in the chain.
    QWidget* order[] = {DBEdit1, DBEdit2, DBEdit3, DBEdit5, DBEdit6, sPanel9, DBEdit4, DBEdit7, DBEdit10, ToolBar3};
    // setTabOrder() links two widgets at a time, so the pairs run from front to back; ten entries
    // give nine links.
    for (int i = 0; i + 1 < int(std::size(order)); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

void ProvinceView::setDistrictCount(int count)
{
    // QString::number() adds no group separators whatever the locale.
    DetailsLayout::setCountText(Label_ilce, QString::number(count), countWidth);
}
