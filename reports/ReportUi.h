#pragma once

#include <QStringList>
#include <functional>

class QDialog;
class QWidget;
class PrintTarget;

// Every modal window of the reports is opened here: the print dialog, the margins dialog and
// the preview (their message boxes are built by Dialogs, as every box is). A test installs a
// responder that receives each window instead of exec(), reads it, works it and answers,
// without racing a timer against exec().
namespace ReportUi {

// Gets the dialog (already laid out, not shown) and returns its result code
// (QDialog::Accepted or QDialog::Rejected).
using DialogResponder = std::function<int(QDialog&)>;

void setDialogResponder(DialogResponder responder);
// nullptr restores the real printers.
void setPrintTarget(PrintTarget* target);
PrintTarget& printTarget();

// The engine's box for a failed run: "Hata", "Aşağıdaki hata(lar) oluştu:" and the errors.
void showRunErrors(const QStringList& errors, QWidget* parent = nullptr);

// Shows the dialog in the colours of every dialog (Dialogs::dress) and runs it.
int exec(QDialog& dialog);

}   // namespace ReportUi
