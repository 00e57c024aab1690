#include "PrintDialog.h"

#include "Dialogs.h"
#include "PageList.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPageRanges>
#include <QPrintEngine>
#include <QPrinter>
#include <QRadioButton>

namespace {

// Qt's key for the CUPS job options of a printer (qcups_p.h).
const auto cupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Job options that would make CUPS pick pages again after us.
void dropPageOptions(QPrinter& printer)
{
    QPrintEngine* engine = printer.printEngine();
    const QStringList options = engine->property(cupsOptionsKey).toStringList();
    QStringList kept;
    for (int i = 0; i + 1 < options.size(); i += 2) {
        if (options[i] != QLatin1String("page-ranges") && options[i] != QLatin1String("page-set"))
            kept << options[i] << options[i + 1];
    }
    if (kept.size() != options.size())
        engine->setProperty(cupsOptionsKey, kept);
}

// Why the "Pages" box's text is refused.
QString refusal(const PageList& list, const QString& text, int pageCount)
{
    if (list.fault == PageList::Fault::MissingPage) {
        if (list.missingPage < 1)
            return QStringLiteral("Sayfa %1 yok: sayfalar 1'den başlar.").arg(list.missingPage);
        return QStringLiteral("Sayfa %1 yok: rapor %2 sayfa.").arg(list.missingPage).arg(pageCount);
    }
    return QPrintDialog::tr("%1 does not follow the correct syntax. Please use ',' to separate "
                            "ranges and pages, '-' to define ranges and make sure ranges do "
                            "not intersect with each other.")
        .arg(text);
}

}   // namespace

PrintDialog::PrintDialog(QPrinter* printer, int pageCount, QWidget* parent) : QPrintDialog(printer, parent)
{
    setWindowTitle(QStringLiteral("Yazdır"));
    setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
               | QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize
               | QAbstractPrintDialog::PrintCurrentPage);
    const int last = std::max(1, pageCount);
    setMinMax(1, last);
    // The from-to boxes start on the whole report.
    printer->setFromTo(1, last);

    // The odd/even choice, on a tab of its own: Qt's page-set box asks CUPS to drop pages
    // and is off when printing to a file; ours is applied by our print path either way.
    auto* tab = new QWidget;
    tab->setWindowTitle(QStringLiteral("Sayfa Seçimi"));
    auto* form = new QFormLayout(tab);
    m_pageSet = new QComboBox(tab);
    m_pageSet->setObjectName(QStringLiteral("PageSet"));
    m_pageSet->addItems({QStringLiteral("Tüm sayfalar"), QStringLiteral("Tek sayfalar"), QStringLiteral("Çift sayfalar")});
    form->addRow(QStringLiteral("Yazdır:"), m_pageSet);
    setOptionTabs({tab});
}

PrintJob::PageSet PrintDialog::pageSet() const
{
    switch (m_pageSet->currentIndex()) {
    case 1: return PrintJob::PageSet::Odd;
    case 2: return PrintJob::PageSet::Even;
    default: return PrintJob::PageSet::All;
    }
}

void PrintDialog::setVisible(bool visible)
{
    QPrintDialog::setVisible(visible);
    // Qt shows its page-set row again whenever the dialog is shown.
    for (const char* name : {"pageSetCombo", "pageSetLabel"})
        if (auto* w = findChild<QWidget*>(QLatin1String(name)))
            w->hide();
}

void PrintDialog::accept()
{
    // Qt 6.4 refuses every text of its "Pages" box ("Invalid Pages Definition") and would
    // hand the pages to CUPS anyway; the ranges are read here and set on the printer.
    auto* pagesButton = findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"));
    auto* pagesEdit = findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"));
    auto* allButton = findChild<QRadioButton*>(QStringLiteral("printAll"));
    if (!pagesButton || !pagesEdit || !allButton || !pagesButton->isChecked()) {
        QPrintDialog::accept();
        if (result() == QDialog::Accepted)
            dropPageOptions(*printer());
        return;
    }
    const PageList list = PageList::read(pagesEdit->text(), maxPage());
    if (list.fault != PageList::Fault::None) {
        // The box belongs to Qt's dialog and speaks its Turkish, its button too.
        Dialogs::show({QMessageBox::Critical,
                       QPrintDialog::tr("Invalid Pages Definition"),
                       refusal(list, pagesEdit->text(), maxPage()),
                       {QStringLiteral("Tamam")}},
                      this);
        return;
    }
    allButton->setChecked(true);
    QPrintDialog::accept();
    pagesButton->setChecked(true);
    if (result() != QDialog::Accepted)
        return;
    dropPageOptions(*printer());
    printer()->setPrintRange(QPrinter::PageRange);
    printer()->setPageRanges(list.ranges);
}
