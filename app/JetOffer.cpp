#include "JetOffer.h"

#include "Dialogs.h"
#include "JetFile.h"
#include "Settings.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressDialog>

namespace JetOffer {

namespace {

const QString question = QStringLiteral(
    "Çalışma klasöründeki data.dat eski Access (Jet) biçiminde bir veri dosyası.\n\n"
    "Velora'nın biçimine şimdi dönüştürülsün mü? Asıl dosya aynı klasörde data.mdb adıyla "
    "saklanır; hiçbir şey silinmez.");

// Shown only when the conversion takes a while; it keeps the window system answered.
class ConversionProgress {
public:
    // The range is thousandths of the work, whatever the file's size.
    ConversionProgress() : m_dialog(QStringLiteral("Veri dosyası dönüştürülüyor..."), QString(), 0, 1000)
    {
        m_dialog.setWindowTitle(QStringLiteral("Velora"));
        m_dialog.setCancelButton(nullptr);   // a half-done conversion leaves nothing behind anyway
        m_dialog.setMinimumDuration(500);
        m_dialog.setWindowModality(Qt::ApplicationModal);
    }
    bool step(qint64 done, qint64 total)
    {
        // Multiplied before dividing, in 64 bits: 300 of 1200 gives 250. A total of zero shows 0
        // instead of dividing by it.
        m_dialog.setValue(total > 0 ? int(done * 1000 / total) : 0);
        QApplication::processEvents();
        return true;
    }

private:
    QProgressDialog m_dialog;
};

}   // namespace

void run(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return;
    // Otherwise taken for a data file in an unknown format, with a message that says nothing
    // of what to do.
    Jet::refuseAccdbFile(path);
    if (!Jet::isJetFile(path))
        return;
    const int answer = Dialogs::show(
        {QMessageBox::Question, QStringLiteral("Velora"), question, {QStringLiteral("Evet"), QStringLiteral("Hayır")}});
    if (answer != 0)
        return;
    ConversionProgress progress;
    Jet::convertInPlace(path, Settings::databasePassword(), 1254,
                        [&progress](qint64 done, qint64 total) { return progress.step(done, total); });
}

void importInto(const QString& source, const QString& target)
{
    ConversionProgress progress;
    Jet::import(source, target, Settings::databasePassword(), 1254,
                [&progress](qint64 done, qint64 total) { return progress.step(done, total); });
}

}   // namespace JetOffer
