#include "PrintOptionsView.h"

#include "Connection.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "EffectLabel.h"
#include "Guard.h"
#include "ImageList.h"
#include "TableExport.h"
#include "WindowFont.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {
QPushButton* printButton(QFrame* panel, const QString& name, const QString& text, int top, ImageList* images)
{
    auto* b = new QPushButton(text, panel);
    b->setObjectName(name);
    b->setGeometry(219, top, 225, 25);
    if (images) {
        b->setIcon(QIcon(images->pixmap(11)));
        b->setIconSize(QSize(ImageList::size, ImageList::size));
    }
    return b;
}
}   // namespace

PrintOptionsView::PrintOptionsView(QFrame* panel, DataModule* data, ImageList* images,
                                   std::function<QStringList()> provinceTexts,
                                   std::function<QString(const QString&)> plainText)
    : QObject(panel), Panel_yazdir(panel), m_reports(data), m_provinceTexts(std::move(provinceTexts)),
      m_plainText(std::move(plainText)), m_data(data)
{
    setObjectName(QStringLiteral("PrintOptionsView"));

    // An effect label like the other captions: the skin gives its text colour.
    sLabelFX18 = new EffectLabel(QStringLiteral("Yazdırma Seçenekleri"), panel);
    sLabelFX18->setObjectName(QStringLiteral("sLabelFX18"));
    sLabelFX18->setGeometry(240, 32, 183, 28);
    QFont f = windowFont(16, true);
    f.setFamilies({QStringLiteral("MS Sans Serif"), f.family()});
    sLabelFX18->setFont(f);

    BtnYazdir1 = printButton(panel, QStringLiteral("BtnYazdir1"), QStringLiteral("İl Detaylarını Yazdır"), 112, images);
    BtnYazdir2 = printButton(panel, QStringLiteral("BtnYazdir2"), QStringLiteral("İl - İlçe Detaylarını Yazdır"), 144,
                             images);
    BtnYazdir3 = printButton(panel, QStringLiteral("BtnYazdir3"), QStringLiteral("Seçili İl - İlçe Detaylarını Yazdır"),
                             176, images);
    // A button of the same look as the print buttons, on the next row of their column; no
    // printer glyph, since it prints nothing.
    BtnAktar = printButton(panel, QStringLiteral("BtnAktar"), QStringLiteral("Tabloya Aktar…"), 208, nullptr);
    // Made after the buttons: it comes after the print buttons in the tab order.
    ChkYazdir = new QCheckBox(QStringLiteral("Önizleme Penceresi Görünsün"), panel);
    ChkYazdir->setObjectName(QStringLiteral("ChkYazdir"));
    ChkYazdir->setGeometry(246, 80, 167, 19);
    ChkYazdir->setChecked(true);
    QWidget::setTabOrder(BtnYazdir1, BtnYazdir2);
    QWidget::setTabOrder(BtnYazdir2, BtnYazdir3);
    QWidget::setTabOrder(BtnYazdir3, ChkYazdir);
    // The export comes after the print buttons and the check box that belongs to them.
    QWidget::setTabOrder(ChkYazdir, BtnAktar);

    connect(BtnYazdir1, &QPushButton::clicked, this, &PrintOptionsView::BtnYazdir1Click);
    connect(BtnYazdir2, &QPushButton::clicked, this, &PrintOptionsView::BtnYazdir2Click);
    connect(BtnYazdir3, &QPushButton::clicked, this, &PrintOptionsView::BtnYazdir3Click);
    connect(BtnAktar, &QPushButton::clicked, this, &PrintOptionsView::BtnAktarClick);
}

void PrintOptionsView::run(Report& report)
{
    // Looked up now: the panel may have been placed into the window after this view was built.
    report.setParentWidget(Panel_yazdir->window());
    // showReport prepares the report itself. The other branch has to prepare it first, because
    // print only sends the pages the report already holds.
    if (ChkYazdir->isChecked()) {
        report.showReport();
    } else {
        report.prepareReport();
        // Printed whatever the preparation gave: a failure has been shown already.
        report.print();
    }
}

void PrintOptionsView::BtnYazdir1Click()
{
    guarded([this] { run(m_reports.Rp_il); }, Panel_yazdir);
}

void PrintOptionsView::BtnYazdir2Click()
{
    guarded([this] { run(m_reports.Rp_il_ilce); }, Panel_yazdir);
}

void PrintOptionsView::BtnYazdir3Click()
{
    guarded(
        [this] {
            m_reports.copyProvinceValues(m_provinceTexts ? m_provinceTexts() : QStringList());
            run(m_reports.Rp_ilce);
        },
        Panel_yazdir);
}

void PrintOptionsView::BtnAktarClick()
{
    guarded(
        [this] {
            const std::optional<QString> path = Dialogs::chooseSaveFile(
                QStringLiteral("Tabloya Aktar"),
                QStringLiteral("Excel (*.xlsx);;LibreOffice Calc (*.ods);;CSV, iller (*.csv)"), Panel_yazdir->window());
            if (!path)
                return;
            const auto plain = m_plainText ? m_plainText : [](const QString& text) { return text; };
            TableExport::save(*path, TableExport::read(m_data->ADOConnection1->database(), plain));
        },
        Panel_yazdir);
}
