#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>
#include <optional>

class RecordSet;

// Every modal message box of the program, the views' and the reports' alike, is built here,
// so its caption, icon, text and buttons are in one place, and a test can read a box and
// answer it without racing exec().
namespace Dialogs {

struct Box {
    QMessageBox::Icon icon;
    QString caption;
    QString text;
    // Texts, in order. "OK" unless told; a box that belongs to a window of Qt's that speaks
    // Turkish (the print dialog's) says it in Turkish.
    QStringList buttons = {QStringLiteral("OK")};
    QString detail = {};   // a further line under the text (what an answer brings with it)
};

// The colours of every box and dialog of the program (the skin's: the window sets them with
// each skin); until set, the application's. dress() puts them on a dialog and its controls
// (set one by one: a dialog of the window lies under the window's style sheet, and under a
// style sheet Qt no longer hands a palette down to the controls).
void setLook(const QPalette& palette);
void dress(QWidget* dialog);

// Shows the box; returns the index of the button pressed (the last one when closed).
int show(const Box& box, QWidget* parent = nullptr);

// A test's stand-in for the user: receives each box and returns the button pressed.
using Responder = std::function<int(const Box&)>;
void setResponder(Responder responder);

// The error box: caption "Velora", error icon, OK; a full stop is added to a message
// whose last character sorts after the full stop.
void showError(const QString& message, QWidget* parent = nullptr);
QString withFullStop(const QString& message);

// The colour dialog, opening on `initial`; nothing when cancelled. Tests answer it with
// setColourResponder.
std::optional<QColor> chooseColour(const QColor& initial, QWidget* parent = nullptr);
using ColourResponder = std::function<std::optional<QColor>(const QColor& initial)>;
void setColourResponder(ColourResponder responder);

// The save dialog for a file of one of `filters` (Qt's "Name (*.ext);;..." form): the chosen
// path, with the chosen filter's suffix when the user typed none; nothing when cancelled.
// Tests answer it with setSaveFileResponder.
std::optional<QString> chooseSaveFile(const QString& caption, const QString& filters, QWidget* parent = nullptr);
using SaveFileResponder = std::function<std::optional<QString>(const QString& caption, const QString& filters)>;
void setSaveFileResponder(SaveFileResponder responder);

// "Delete record?" (caption "Confirm", question icon, OK and Cancel): true on OK.
// `alsoDeleted`, when given, says under the question what goes with the record.
bool confirmDelete(QWidget* parent = nullptr, const QString& alsoDeleted = QString());
// The same question for the current row of `recordSet`, saying how many districts and
// sub-districts go with it. Throws AppError when they cannot be counted.
bool confirmDelete(const RecordSet& recordSet, QWidget* parent);

// The box that ends a failed start-up.
void showApplicationError(const QString& className, const QString& message, quintptr address);

}   // namespace Dialogs
