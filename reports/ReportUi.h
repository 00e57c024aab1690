#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;
class PrintTarget;

// Every modal window of the reports is opened here: message boxes, the print dialog, the
// margins dialog and the preview. A test installs responders that receive each window
// instead of exec(), read it, work it and answer, without racing a timer against exec().
namespace ReportUi {

struct Box {
    QMessageBox::Icon icon = QMessageBox::Critical;
    QString caption;
    QString text;
    // The box's one button. "OK" unless the box belongs to a window of Qt's that speaks
    // Turkish (the print dialog's).
    QString button = QStringLiteral("OK");
};

using BoxResponder = std::function<void(const Box&)>;
// Gets the dialog (already laid out, not shown) and returns its result code
// (QDialog::Accepted or QDialog::Rejected).
using DialogResponder = std::function<int(QDialog&)>;

void setBoxResponder(BoxResponder responder);
void setDialogResponder(DialogResponder responder);
// nullptr restores the real printers.
void setPrintTarget(PrintTarget* target);
PrintTarget& printTarget();

void showBox(const Box& box, QWidget* parent = nullptr);
// The engine's box for a failed run: "Hata", "Aşağıdaki hata(lar) oluştu:" and the errors.
void showRunErrors(const QStringList& errors, QWidget* parent = nullptr);
// A full stop is added to a message whose last character sorts after the full stop.
QString withFullStop(const QString& message);
// Any other failure of a button's work; caption is the program's title.
void showError(const QString& message, QWidget* parent = nullptr);

int exec(QDialog& dialog);

} // namespace ReportUi
