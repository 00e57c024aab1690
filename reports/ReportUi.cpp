#include "ReportUi.h"

#include "PrintJob.h"

#include <QDialog>

namespace {
struct Hooks {
    ReportUi::BoxResponder box;
    ReportUi::DialogResponder dialog;
    PrintTarget* target = nullptr;
};

Hooks& hooks()
{
    static Hooks h;
    return h;
}

} // namespace

void ReportUi::setBoxResponder(BoxResponder responder)
{
    hooks().box = std::move(responder);
}

void ReportUi::setDialogResponder(DialogResponder responder)
{
    hooks().dialog = std::move(responder);
}

void ReportUi::setPrintTarget(PrintTarget* target)
{
    hooks().target = target;
}

PrintTarget& ReportUi::printTarget()
{
    static PrintTarget real;
    return hooks().target ? *hooks().target : real;
}

void ReportUi::showBox(const Box& box, QWidget* parent)
{
    if (hooks().box) {
        hooks().box(box);
        return;
    }
    QMessageBox m(box.icon, box.caption, box.text, QMessageBox::NoButton, parent);
    // The button text is set so a translation of the print dialog leaves it alone.
    m.addButton(box.button, QMessageBox::AcceptRole);
    m.exec();
}

void ReportUi::showRunErrors(const QStringList& errors, QWidget* parent)
{
    showBox({QMessageBox::Critical, QStringLiteral("Hata"),
             QStringLiteral("Aşağıdaki hata(lar) oluştu:\n") + errors.join(QLatin1Char('\n'))},
            parent);
}

QString ReportUi::withFullStop(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ReportUi::showError(const QString& message, QWidget* parent)
{
    showBox({QMessageBox::Critical, QStringLiteral("Velora"), withFullStop(message)}, parent);
}

int ReportUi::exec(QDialog& dialog)
{
    if (hooks().dialog)
        return hooks().dialog(dialog);
    return dialog.exec();
}
