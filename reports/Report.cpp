#include "Report.h"

#include "AppError.h"
#include "PreviewWindow.h"
#include "ReportLayout.h"
#include "ReportUi.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

Report::Report(std::unique_ptr<ReportTemplate> design) : m_design(std::move(design)) {}

bool Report::prepareReport()
{
    m_errors.clear();
    try {
        ReportLayout(*m_design, &m_pages).run();
    } catch (const AppError& e) {
        m_errors << e.message();
    } catch (const std::exception& e) {
        m_errors << QString::fromLocal8Bit(e.what());
    }
    if (!m_errors.isEmpty()) {
        ReportUi::showRunErrors(m_errors, m_parent);
        return false;
    }
    return true;
}

void Report::showReport()
{
    if (!prepareReport())
        return;
    PreviewWindow preview(this, m_parent);
    ReportUi::exec(preview);
}

namespace {
// The odd/even choice, offered on a tab of its own in the print dialog.
QWidget* pageSetTab()
{
    auto* tab = new QWidget;
    tab->setWindowTitle(QStringLiteral("Sayfa Seçimi"));
    auto* form = new QFormLayout(tab);
    auto* combo = new QComboBox(tab);
    combo->setObjectName(QStringLiteral("PageSet"));
    combo->addItems({QStringLiteral("Tüm sayfalar"), QStringLiteral("Tek sayfalar"), QStringLiteral("Çift sayfalar")});
    form->addRow(QStringLiteral("Yazdır:"), combo);
    return tab;
}
} // namespace

bool Report::choosePrinter(QPrinter& printer, PrintJob::PageSet* set)
{
    QPrintDialog dialog(&printer, m_parent);
    dialog.setWindowTitle(QStringLiteral("Yazdır"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintCurrentPage);
    dialog.setMinMax(1, std::max(1, int(m_pages.size())));
    QWidget* tab = pageSetTab();
    dialog.setOptionTabs({tab});
    if (ReportUi::exec(dialog) != QDialog::Accepted)
        return false;
    const int index = tab->findChild<QComboBox*>(QStringLiteral("PageSet"))->currentIndex();
    *set = index == 1 ? PrintJob::PageSet::Odd : index == 2 ? PrintJob::PageSet::Even : PrintJob::PageSet::All;
    return true;
}

void Report::print(int currentPage)
{
    try {
        QPrinter printer(QPrinter::HighResolution);
        const PageSetup& page = m_design->page;
        printer.setPageLayout(QPageLayout(QPageSize(page.paperMm, QPageSize::Millimeter), QPageLayout::Portrait,
                                          QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        // The template's margins are the only ones: nothing of the printer's own is added.
        // (After the layout, which would reset it.)
        printer.setFullPage(true);
        printer.setDocName(name());
        printer.setCopyCount(1);
        printer.setCollateCopies(true);
        printer.setPageOrder(QPrinter::FirstPageFirst);
        printer.setPrintRange(QPrinter::AllPages);

        PrintJob::PageSet set = PrintJob::PageSet::All;
        if (m_design->printDialog && !choosePrinter(printer, &set))
            return;
        PrintTarget& target = ReportUi::printTarget();
        if (printer.outputFileName().isEmpty() && !target.hasPrinter())
            throw AppError(QStringLiteral("Sistemde yüklü yazıcı yok"));
        const PrintJob job = PrintJob::fromPrinter(printer, int(m_pages.size()), currentPage, set, name());
        target.print(printer, m_pages, job);
    } catch (const AppError& e) {
        ReportUi::showBox({QMessageBox::Critical, QStringLiteral("Hata"), e.message() + QLatin1Char('.')}, m_parent);
    } catch (const std::exception& e) {
        ReportUi::showBox({QMessageBox::Critical, QStringLiteral("Hata"), QString::fromLocal8Bit(e.what())}, m_parent);
    }
}
