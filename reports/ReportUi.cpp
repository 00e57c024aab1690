/*
 * Keeps one process-wide pair of hooks that decides whether dialogs and printing go to a
 * substitute or to the real thing; with neither set, the real ones run.
 */
#include "ReportUi.h"

#include "Dialogs.h"
#include "PrintJob.h"

#include <QDialog>

namespace {
struct Hooks {
    ReportUi::DialogResponder dialog;
    PrintTarget* target = nullptr;
};

Hooks& hooks()
{
    static Hooks h;
    return h;
}

}   // namespace

void ReportUi::setDialogResponder(DialogResponder responder)
{
    hooks().dialog = std::move(responder);
}

void ReportUi::setPrintTarget(PrintTarget* target)
{
    // Only the pointer is kept, so the target must outlive its use here.
    hooks().target = target;
}

PrintTarget& ReportUi::printTarget()
{
    static PrintTarget real;
    return hooks().target ? *hooks().target : real;
}

void ReportUi::showRunErrors(const QStringList& errors, QWidget* parent)
{
    Dialogs::show({QMessageBox::Critical, QStringLiteral("Hata"),
                   QStringLiteral("Aşağıdaki hata(lar) oluştu:\n") + errors.join(QLatin1Char('\n'))},
                  parent);
}

int ReportUi::exec(QDialog& dialog)
{
    Dialogs::dress(&dialog);
    // Dressing comes first, so a responder gets the dialog dressed too.
    if (hooks().dialog)
        return hooks().dialog(dialog);
    return dialog.exec();
}
