/*
 * Builds the program's modal dialogs on the stack, runs them with exec() and turns the outcome
 * into a plain value: a button index, a colour or a path. The message boxes go through show(),
 * which the error and delete helpers call with a filled-in Box. The palette and the three
 * responders are process-wide state kept in function-local statics. A responder that is set
 * answers instead of the dialog, before any widget is built.
 */
#include "Dialogs.h"

#include "RecordSet.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

namespace {
Dialogs::Responder& responder()
{
    // A local static is built on the first call, so the setter works however early it runs; an
    // empty function means the real box is shown.
    static Dialogs::Responder r;
    return r;
}

std::optional<QPalette>& look()
{
    static std::optional<QPalette> p;
    return p;
}

}   // namespace

void Dialogs::setLook(const QPalette& palette)
{
    look() = palette;
}

void Dialogs::dress(QWidget* dialog)
{
    // With no look set the dialog keeps the application's palette.
    if (!look() || !dialog)
        return;
    // Polished first: under a style sheet a control's polish would put its palette back.
    dialog->ensurePolished();
    dialog->setPalette(*look());
    // The search is recursive but finds only children that exist now, so callers dress a dialog
    // after its controls are made.
    for (QWidget* w : dialog->findChildren<QWidget*>())
        w->setPalette(*look());
}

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
    dress(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

static Dialogs::SaveFileResponder& saveFileResponder()
{
    static Dialogs::SaveFileResponder r;
    return r;
}

void Dialogs::setSaveFileResponder(SaveFileResponder r)
{
    saveFileResponder() = std::move(r);
}

std::optional<QString> Dialogs::chooseSaveFile(const QString& caption, const QString& filters, QWidget* parent)
{
    if (saveFileResponder())
        return saveFileResponder()(caption, filters);
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters.split(QStringLiteral(";;")));
    dress(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    QString path = dialog.selectedFiles().constFirst();
    // "Calc (*.ods)" gives "ods": the suffix of the chosen kind when the name has none.
    const QString filter = dialog.selectedNameFilter();
    const int star = filter.indexOf(QStringLiteral("*."));
    // For "Calc (*.ods)" star is 6 and the bracket is at 11, so mid(7, 4) appends ".ods", dot
    // included. A name that already has a suffix is left as typed.
    if (QFileInfo(path).suffix().isEmpty() && star >= 0)
        path += filter.mid(star + 1, filter.indexOf(QLatin1Char(')'), star) - star - 1);
    return path;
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
    m.setInformativeText(box.detail);
    QList<QAbstractButton*> buttons;
    for (int i = 0; i < box.buttons.size(); ++i) {
        // Button texts are set explicitly so Qt's translations (loaded for its standard
        // dialogs) leave them alone.
        const auto role = i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
        buttons << m.addButton(box.buttons[i], role);
    }
    if (!buttons.isEmpty()) {
        // The first button answers Enter and the last one Escape; with a single button they are
        // the same.
        m.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
        m.setEscapeButton(buttons.last());
    }
    dress(&m);
    m.exec();
    const int index = int(buttons.indexOf(m.clickedButton()));
    // No clicked button gives index -1, which becomes the last button: with OK and Cancel that is
    // 1, so confirmDelete() takes it as a no.
    return index < 0 ? int(buttons.size()) - 1 : index;
}

QString Dialogs::withFullStop(const QString& message)
{
    // Letters and digits sort after the full stop, '!' and ')' before it: "Failed" becomes
    // "Failed." and "Failed!" stays. The empty test comes first because back() needs a character.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void Dialogs::showError(const QString& message, QWidget* parent)
{
    show({QMessageBox::Critical, QStringLiteral("Velora"), withFullStop(message), {QStringLiteral("OK")}}, parent);
}

bool Dialogs::confirmDelete(QWidget* parent, const QString& alsoDeleted)
{
    return show({QMessageBox::Question,
                 QStringLiteral("Confirm"),
                 QStringLiteral("Delete record?"),
                 {QStringLiteral("OK"), QStringLiteral("Cancel")},
                 alsoDeleted},
                parent)
           == 0;
}

namespace {

// How the rows of each table are named in the delete question.
struct TableWords {
    const char* table;
    const char* attachedTo;   // "attached to this record"
    const char* noun;
    const char* too;   // the particle "too", in the noun's vowel harmony
};
constexpr TableWords tableWords[] = {
    {"il", "Bu ile bağlı", "il", "de"},
    {"ilce", "Bu ilçeye bağlı", "ilçe", "de"},
    {"ilce_bucak", "Bu bucağa bağlı", "bucak", "da"},
};

// Matches the table name without regard to case; null for a table not listed, which leaves it out
// of the question.
const TableWords* wordsFor(const RecordSet& recordSet)
{
    for (const TableWords& w : tableWords)
        if (recordSet.query().table.compare(QLatin1String(w.table), Qt::CaseInsensitive) == 0)
            return &w;
    return nullptr;
}

// "Bu ile bağlı 2 ilçe ve 3 bucak da silinecek."; empty when nothing goes with the row.
QString alsoDeleted(const RecordSet& recordSet)
{
    const TableWords* of = wordsFor(recordSet);
    QStringList parts;
    const TableWords* last = nullptr;
    // Tables with no dependent rows are skipped, so last is the noun that really ends the list and
    // its particle fits: 2 ilçe and 0 bucak give "2 ilçe de", not "da".
    for (const RecordSet::DependentRows& rows : recordSet.dependentRows()) {
        const TableWords* words = wordsFor(*rows.detail);
        if (rows.count == 0 || !words)
            continue;
        parts << QStringLiteral("%1 %2").arg(rows.count).arg(QString::fromUtf8(words->noun));
        last = words;
    }
    if (!of || !last)
        return QString();
    return QStringLiteral("%1 %2 %3 silinecek.")
        .arg(QString::fromUtf8(of->attachedTo), parts.join(QStringLiteral(" ve ")), QString::fromUtf8(last->too));
}

}   // namespace

bool Dialogs::confirmDelete(const RecordSet& recordSet, QWidget* parent)
{
    // The rows are counted before the box is built, so a failed count throws without a question
    // being asked.
    return confirmDelete(parent, alsoDeleted(recordSet));
}

void Dialogs::showApplicationError(const QString& className, const QString& message, quintptr address)
{
    const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The address is padded to at least eight upper-case hex digits: 0x4a3f shows as 00004A3F. All
    // four texts go in through one arg() call, so a "%1" inside the message is not replaced.
    const QString text = QStringLiteral("Exception %1 in module %2 at %3.\n%4")
                             .arg(className, module, QStringLiteral("%1").arg(address, 8, 16, QLatin1Char('0')).toUpper(),
                                  withFullStop(message));
    show({QMessageBox::Critical, QStringLiteral("Application Error"), text, {QStringLiteral("OK")}});
}
