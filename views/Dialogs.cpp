/*
 * Shows the program's message boxes and its colour dialog, and returns the user's answer as a
 * button index or an optional colour. The fixed boxes (error, delete confirmation, start-up
 * failure) only fill in a Box and go through show. When a responder is installed, it answers
 * instead and no dialog opens.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>

namespace {
Dialogs::Responder& responder()
{
    // Created on first use, so a responder can be set at any point, even during static
    // initialisation.
    static Dialogs::Responder r;
    return r;
}

} // namespace

static Dialogs::ColourResponder& colourResponder()
{
    static Dialogs::ColourResponder r;
    return r;
}

void Dialogs::setColourResponder(ColourResponder r)
{
    colourResponder() = std::move(r);
}

std::optional<QColor> Dialogs::chooseColour(const QColor& initial, QWidget* parent)
{
    if (colourResponder())
        return colourResponder()(initial);
    QColorDialog dialog(initial, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

void Dialogs::setResponder(Responder r)
{
    responder() = std::move(r);
}

int Dialogs::show(const Box& box, QWidget* parent)
{
    if (responder())
        return responder()(box);
    QMessageBox m(box.icon, box.caption, box.text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> buttons;
    for (int i = 0; i < box.buttons.size(); ++i) {
        // Button texts are set explicitly so Qt's translations (loaded for its standard
        // dialogs) leave them alone.
        const auto role = i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
        buttons << m.addButton(box.buttons[i], role);
    }
    if (!buttons.isEmpty()) {
        // Enter presses the first button and Esc the last; with a single button both lead to it.
        m.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
        m.setEscapeButton(buttons.last());
    }
    m.exec();
    const int index = int(buttons.indexOf(m.clickedButton()));
    // A clicked button that isn't in the list counts as the last one. With an empty button list
    // the result is -1.
    return index < 0 ? int(buttons.size()) - 1 : index;
}

QString Dialogs::withFullStop(const QString& message)
{
    // Compares character codes: letters and digits come after the full stop and get one added,
    // while a final "." , "!" or ")" leaves the message unchanged.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void Dialogs::showError(const QString& message, QWidget* parent)
{
    show({QMessageBox::Critical, QStringLiteral("Velora"), withFullStop(message), {QStringLiteral("OK")}}, parent);
}

bool Dialogs::confirmDelete(QWidget* parent)
{
    // Closing the box returns the last index, 1, so it counts as Cancel.
    return show({QMessageBox::Question, QStringLiteral("Confirm"), QStringLiteral("Delete record?"),
                 {QStringLiteral("OK"), QStringLiteral("Cancel")}},
                parent) == 0;
}

void Dialogs::showApplicationError(const QString& className, const QString& message, quintptr address)
{
    const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The address is padded to at least eight hex digits, so 0x4a1f reads 00004A1F. Passing all
    // the texts in one arg call keeps a "%1" inside a message from being replaced.
    const QString text = QStringLiteral("Exception %1 in module %2 at %3.\n%4")
                             .arg(className, module, QStringLiteral("%1").arg(address, 8, 16, QLatin1Char('0')).toUpper(),
                                  withFullStop(message));
    show({QMessageBox::Critical, QStringLiteral("Application Error"), text, {QStringLiteral("OK")}});
}
