// Screenshots of every view of the window in every skin, to show that a change of the code
// leaves the window looking as it did: `view_shots OUTDIR` writes OUTDIR/<skin>-<view>.png,
// and compare_shots.sh tells two such directories apart file by file.
//
// The window is started as the tests start it: a small data file in a temporary working
// directory, the offscreen platform (unless QT_QPA_PLATFORM says otherwise), a fixed size.
// It is driven only through what the user touches, found by the controls' names: the skin
// chooser, the view buttons, the maintenance check boxes and the print buttons. Every shot is
// taken at a quiet moment (events served, idle passes run) with a caret that does not blink
// and the mouse pointer parked, so two runs on one day write the same bytes. The report
// previews print today's date: previews taken on different days differ there.
#include "Fixture.h"
#include "TForm1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Descriptions for the tests' small data (three provinces, the last without districts;
// sub-districts of the first district), to show in the description editors.
void describe(const Fixture& data)
{
    data.execute(QStringLiteral("UPDATE il SET aciklama = 'Çukurova''nın ovası' WHERE plaka = 1"));
    data.execute(QStringLiteral("UPDATE il SET aciklama = 'Bozkır' WHERE plaka = 6"));
    data.execute(QStringLiteral("UPDATE ilce SET aciklama = 'Pamuk' WHERE sira = 1"));
}

struct SkinItem {
    int index;          // in the skin chooser
    const char* slug;   // in the file names
};
const SkinItem skinItems[] = {{0, "deri-kaplama"}, {1, "mavi-plastik"}, {2, "ahsap"}};

// Serves every pending event and lets the event loop go idle a few times, so the window's
// idle passes run and what they changed is painted.
void settle()
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents();
        QTest::qWait(25);
    }
}

template <typename T>
T* control(QWidget& window, const char* name)
{
    T* w = window.findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("view_shots: the window has no control %s", name);
    return w;
}

// The pointer rests at the window's bottom-right corner, over no control, so no button shows
// its hover look.
void parkPointer(QWidget& window)
{
    QTest::mouseMove(&window, QPoint(window.width() - 2, window.height() - 2));
    settle();
}

void click(QWidget& window, QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton);
    settle();
    parkPointer(window);
}

void clickCell(QWidget& window, const char* grid, int row, int column)
{
    auto* view = control<QAbstractItemView>(window, grid);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, column)).center());
    settle();
    parkPointer(window);
}

// The user picks an item of the skin chooser's list.
void chooseSkin(QWidget& window, int index)
{
    auto* chooser = control<QComboBox>(window, "cbSkinList");
    chooser->setCurrentIndex(index);
    emit chooser->activated(index);
    settle();
}

class Shots {
public:
    explicit Shots(const QString& dir) : m_dir(dir) {}
    void save(QWidget& w, const QString& name)
    {
        const QString path = m_dir.filePath(name + QStringLiteral(".png"));
        if (!w.grab().toImage().save(path, "PNG"))
            qFatal("view_shots: cannot write %s", qPrintable(path));
        ++m_written;
    }
    int written() const { return m_written; }

private:
    QDir m_dir;
    int m_written = 0;
};

// Clicks a print button with the preview check box checked and grabs the modal preview it
// opens, which is then closed.
void shootPreview(QWidget& window, const char* button, Shots& shots, const QString& name)
{
    bool taken = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || taken)
            return;
        taken = true;
        poll.stop();
        if (!QTest::qWaitForWindowExposed(dialog))
            qFatal("view_shots: the preview did not show");
        settle();
        shots.save(*dialog, name);
        dialog->reject();
    });
    poll.start();
    click(window, control<QPushButton>(window, button));
    if (!taken)
        qFatal("view_shots: %s opened no preview", button);
}

// One window, started afresh, in one skin: every view the tool bar shows, the maintenance
// view with all three levels, and the three reports' previews.
void shootSkin(const SkinItem& skin, Shots& shots, bool withStart)
{
    Fixture data = smallFixture();
    describe(data);
    TForm1 form;
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        qFatal("view_shots: the window did not become active");
    settle();
    parkPointer(form);
    if (withStart)
        shots.save(form, QStringLiteral("start"));   // Mavi Plastik before any choice
    chooseSkin(form, skin.index);
    const QString prefix = QLatin1String(skin.slug) + QLatin1Char('-');

    const QPair<const char*, const char*> views[] = {{"sButton1", "il"},      {"sButton2", "ilce"},
                                                     {"sButton4", "genel"},   {"sButton3", "kayit"},
                                                     {"BtnYazdir", "yazdir"}, {"BtnHarita", "harita"}};
    for (const auto& [button, view] : views) {
        click(form, control<QPushButton>(form, button));
        shots.save(form, prefix + QLatin1String(view));
    }

    click(form, control<QPushButton>(form, "sButton3"));
    for (const char* box : {"CB2", "CB3"}) {
        auto* check = control<QCheckBox>(form, box);
        if (!check->isChecked())
            click(form, check);
    }
    shots.save(form, prefix + QStringLiteral("kayit-hepsi"));

    // A province and a district chosen from the lists, as the user clicks their rows.
    click(form, control<QPushButton>(form, "sButton1"));
    clickCell(form, "SrDBGrid2", 2, 1);   // Bursa, which has no districts
    shots.save(form, prefix + QStringLiteral("il-ucuncu"));
    clickCell(form, "SrDBGrid2", 0, 1);
    clickCell(form, "SrDBGrid1", 1, 0);   // Adana's second district
    shots.save(form, prefix + QStringLiteral("ilce-ikinci"));

    click(form, control<QPushButton>(form, "BtnYazdir"));
    if (!control<QCheckBox>(form, "ChkYazdir")->isChecked())
        click(form, control<QCheckBox>(form, "ChkYazdir"));
    shootPreview(form, "BtnYazdir1", shots, prefix + QStringLiteral("onizleme-il"));
    shootPreview(form, "BtnYazdir2", shots, prefix + QStringLiteral("onizleme-il-ilce"));
    shootPreview(form, "BtnYazdir3", shots, prefix + QStringLiteral("onizleme-ilce"));
    shots.save(form, prefix + QStringLiteral("yazdir-sonra"));
}

}   // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("VELORA_TEST_ENGINE");   // the data file, never a server
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        fprintf(stderr, "usage: view_shots OUTDIR\n");
        return 2;
    }
    const QString out = QDir(args.at(1)).absolutePath();
    if (!QDir().mkpath(out)) {
        fprintf(stderr, "view_shots: cannot make %s\n", qPrintable(out));
        return 1;
    }
    QLocale::setDefault(QLocale(QStringLiteral("tr_TR")));
    QApplication::setCursorFlashTime(0);   // a caret that shows steadily
    Shots shots(out);
    bool first = true;
    for (const SkinItem& skin : skinItems) {
        shootSkin(skin, shots, first);
        first = false;
    }
    printf("%d shots in %s\n", shots.written(), qPrintable(out));
    return 0;
}
