#pragma once

#include "Reports.h"

#include <QObject>
#include <QStringList>
#include <functional>

class DataModule;
class ImageList;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

// The print options view, built into the window's Panel_yazdir: a title, the preview
// check box and one button per report. With ChkYazdir checked a button shows its report
// in the preview; otherwise it prepares the report and prints it (Rp_il at once on the
// default printer, the other two after the print dialog). Below them "Tabloya Aktar…" writes
// the three tables to a spreadsheet of the user's choosing.
class PrintOptionsView : public QObject {
    Q_OBJECT
public:
    // `provinceTexts` returns what the province view's boxes show, in this order: DBEdit1
    // (il_adi), DBEdit3 (plaka), DBEdit10 (tel_kod), DBEdit4 (rakim), DBEdit5 (nufus_merkez),
    // DBEdit6 (nufus_genel), DBEdit7 (toplam_nufus).
    // `plainText` turns a stored description into the text "Tabloya Aktar…" writes out.
    PrintOptionsView(QFrame* panel, DataModule* data, ImageList* images, std::function<QStringList()> provinceTexts,
                     std::function<QString(const QString&)> plainText = {});

    QFrame* Panel_yazdir;
    QLabel* sLabelFX18;
    QCheckBox* ChkYazdir;
    QPushButton* BtnYazdir1;
    QPushButton* BtnYazdir2;
    QPushButton* BtnYazdir3;
    QPushButton* BtnAktar;   // the three tables to a spreadsheet

    Reports& reports() { return m_reports; }

public slots:
    void BtnYazdir1Click();
    void BtnYazdir2Click();
    void BtnYazdir3Click();
    void BtnAktarClick();

private:
    void run(Report& report);

    Reports m_reports;
    std::function<QStringList()> m_provinceTexts;
    std::function<QString(const QString&)> m_plainText;
    DataModule* m_data;
};
