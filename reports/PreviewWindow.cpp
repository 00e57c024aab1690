/*
 * Shows a prepared report in a modal window with a tool bar, a find bar and a scrolled PageView.
 * Zoom changes go through setZoom(), which also ends the whole-page mode; showWholePage() calls it
 * first and then turns the mode on. In that mode a row is as high as the view, and keepWholePage()
 * moves the scroll bar back to a row's start after scrolling. m_fitting holds back the scroll and
 * resize handlers while showWholePage() is at work, and m_dragging puts off the snapping during a
 * drag. Mouse, Enter and resize events of the child widgets arrive through eventFilter().
 */
#include "PreviewWindow.h"

#include "MarginsDialog.h"
#include "PageView.h"
#include "Report.h"
#include "ReportUi.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The vertical scroll bar's step outside "Tüm Sayfa" (the scroll area's own).
constexpr int lineStep = 20;

enum class Glyph { Print, Find, WholePage, PageWidth, Zoom100, TwoPages, Margins, Hand, ZoomTool };

// Small tool bar pictures, drawn rather than shipped.
QIcon glyph(Glyph g)
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    auto page = [&](const QRectF& r) {
        p.setBrush(Qt::white);
        p.drawRect(r);
    };
    switch (g) {
    case Glyph::Print:
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(2.5, 8.5, 15, 7));
        page(QRectF(5.5, 2.5, 9, 6));
        page(QRectF(5.5, 13.5, 9, 5));
        break;
    case Glyph::Find:
    // Both pictures share the lens; only the zoom tool gets the plus sign, drawn with the thin pen
    // again.
    case Glyph::ZoomTool:
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(2.5, 2.5, 10, 10));
        p.setPen(QPen(QColor(40, 40, 40), 2.5));
        p.drawLine(QPointF(11, 11), QPointF(17.5, 17.5));
        if (g == Glyph::ZoomTool) {
            p.setPen(QPen(QColor(40, 40, 40), 1.2));
            p.drawLine(QPointF(5, 7.5), QPointF(10, 7.5));
            p.drawLine(QPointF(7.5, 5), QPointF(7.5, 10));
        }
        break;
    case Glyph::WholePage: page(QRectF(5.5, 2.5, 9, 15)); break;
    case Glyph::PageWidth:
        page(QRectF(3.5, 2.5, 13, 15));
        p.drawLine(QPointF(5, 10), QPointF(15, 10));
        p.drawLine(QPointF(5, 10), QPointF(7, 8));
        p.drawLine(QPointF(15, 10), QPointF(13, 8));
        break;
    case Glyph::Zoom100: {
        QFont f = p.font();
        f.setPixelSize(9);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, QStringLiteral("1:1"));
        break;
    }
    case Glyph::TwoPages:
        page(QRectF(1.5, 3.5, 8, 13));
        page(QRectF(10.5, 3.5, 8, 13));
        break;
    case Glyph::Margins:
        page(QRectF(3.5, 2.5, 13, 15));
        p.setPen(QPen(QColor(40, 90, 200), 1, Qt::DotLine));
        p.drawRect(QRectF(6, 5, 8, 10));
        break;
    case Glyph::Hand:
        p.setBrush(QColor(250, 220, 180));
        p.drawRoundedRect(QRectF(5.5, 8.5, 10, 9), 2, 2);
        // Four fingers, 2.5 apart, the outer two starting 2 lower: the first at (5.5, 5.5), the
        // second at (8, 3.5).
        for (int i = 0; i < 4; ++i)
            p.drawRoundedRect(QRectF(5.5 + i * 2.5, 3.5 + (i == 0 || i == 3 ? 2 : 0), 2.5, 7), 1, 1);
        break;
    }
    return QIcon(pm);
}

QAction* addTool(QToolBar* bar, Glyph g, const QString& hint, const QString& name)
{
    QAction* a = bar->addAction(glyph(g), QString());
    a->setObjectName(name);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    a->setIconText(hint);
    return a;
}

// A push button that is never the default button: Enter in the find box (or anywhere) must
// not close the preview.
QPushButton* plainButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

}   // namespace

// The report is not copied, so it must outlive the window. Widgets come first, then the
// connections, and the window size last, because it is worked out from the size hints of the
// finished tool bar and scroll bar.
PreviewWindow::PreviewWindow(Report* report, QWidget* parent) : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Önizleme"));
    setModal(true);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    PrintButton = addTool(ToolBar, Glyph::Print, QStringLiteral("Yazdır"), QStringLiteral("PrintButton"));
    FindButton = addTool(ToolBar, Glyph::Find, QStringLiteral("Bul"), QStringLiteral("FindButton"));
    ToolBar->addSeparator();
    WholePageButton = addTool(ToolBar, Glyph::WholePage, QStringLiteral("Tüm Sayfa"), QStringLiteral("WholePageButton"));
    PageWidthButton = addTool(ToolBar, Glyph::PageWidth, QStringLiteral("Sayfa Genişliği"),
                              QStringLiteral("PageWidthButton"));
    Zoom100Button = addTool(ToolBar, Glyph::Zoom100, QStringLiteral("%100"), QStringLiteral("Zoom100Button"));
    TwoPagesButton = addTool(ToolBar, Glyph::TwoPages, QStringLiteral("İki Sayfa"), QStringLiteral("TwoPagesButton"));
    ZoomCombo = new QComboBox(ToolBar);
    ZoomCombo->setObjectName(QStringLiteral("ZoomCombo"));
    ZoomCombo->setToolTip(QStringLiteral("Yakınlaştır"));
    ZoomCombo->setEditable(true);
    // In "%%1" the first percent sign stays and %1 is replaced, so 25 gives "%25".
    for (int percent : {25, 50, 75, 100, 150, 200, 300, 400})
        ZoomCombo->addItem(QStringLiteral("%%1").arg(percent), percent);
    ToolBar->addWidget(ZoomCombo)->setObjectName(QStringLiteral("ZoomComboAction"));
    ToolBar->addSeparator();
    MarginsButton = addTool(ToolBar, Glyph::Margins, QStringLiteral("Kenar Boşlukları"), QStringLiteral("MarginsButton"));
    ToolBar->addSeparator();
    HandToolButton = addTool(ToolBar, Glyph::Hand, QStringLiteral("Taşıma Aracı"), QStringLiteral("HandToolButton"));
    ZoomToolButton = addTool(ToolBar, Glyph::ZoomTool, QStringLiteral("Yakınlaştırma Aracı"),
                             QStringLiteral("ZoomToolButton"));
    // A QActionGroup is exclusive by default: checking one tool unchecks the other. So the toggled
    // signal of the hand tool alone is enough to set the cursor for both.
    auto* tools = new QActionGroup(this);
    for (QAction* a : {HandToolButton, ZoomToolButton}) {
        a->setCheckable(true);
        tools->addAction(a);
    }
    HandToolButton->setChecked(true);
    ToolBar->addSeparator();
    CloseButton = plainButton(QStringLiteral("Kapat"), QStringLiteral("CloseButton"), ToolBar);
    ToolBar->addWidget(CloseButton);

    FindBar = new QWidget(this);
    FindBar->setObjectName(QStringLiteral("FindBar"));
    auto* findLayout = new QHBoxLayout(FindBar);
    findLayout->setContentsMargins(6, 2, 6, 2);
    findLayout->addWidget(new QLabel(QStringLiteral("Aranan metin:"), FindBar));
    FindEdit = new QLineEdit(FindBar);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    findLayout->addWidget(FindEdit, 1);
    FindNextButton = plainButton(QStringLiteral("Sonrakini Bul"), QStringLiteral("FindNextButton"), FindBar);
    findLayout->addWidget(FindNextButton);
    FindStatus = new QLabel(FindBar);
    FindStatus->setObjectName(QStringLiteral("FindStatus"));
    findLayout->addWidget(FindStatus);
    FindBar->hide();

    Scroll = new QScrollArea(this);
    Scroll->setObjectName(QStringLiteral("Scroll"));
    Scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Scroll->setBackgroundRole(QPalette::Dark);
    Pages = new PageView;
    Pages->setPages(&m_report->pages());
    // The scroll area takes ownership of the view here, which is why it was made without a parent.
    // It must not resize the view either: PageView sets its own size in relayout().
    Scroll->setWidget(Pages);
    Scroll->setWidgetResizable(false);
    Pages->installEventFilter(this);
    Pages->setCursor(Qt::OpenHandCursor);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(FindBar);
    layout->addWidget(Scroll, 1);

    connect(PrintButton, &QAction::triggered, this, &PreviewWindow::print);
    connect(FindButton, &QAction::triggered, this, [this] {
        // A hidden bar is shown, a visible one without the focus in its box stays and gets the
        // focus, and one being typed in is hidden.
        FindBar->setVisible(!FindBar->isVisible() || !FindEdit->hasFocus());
        if (FindBar->isVisible())
            FindEdit->setFocus();
    });
    // Enter is taken in the box itself (eventFilter): the line edit would pass it on to the
    // dialog, whose default button closes it.
    FindEdit->installEventFilter(this);
    connect(FindNextButton, &QPushButton::clicked, this, &PreviewWindow::findNext);
    connect(WholePageButton, &QAction::triggered, this, &PreviewWindow::fitWholePage);
    connect(PageWidthButton, &QAction::triggered, this, &PreviewWindow::fitPageWidth);
    connect(Zoom100Button, &QAction::triggered, this, [this] { setZoom(1.0); });
    connect(TwoPagesButton, &QAction::triggered, this, &PreviewWindow::showTwoPages);
    // Only the digits count, so "%150" and "150 %" both give 1.5. With no digits, zero or a number
    // too large for int, for which toInt() returns 0, the box goes back to the zoom in force.
    connect(ZoomCombo, &QComboBox::textActivated, this, [this](const QString& text) {
        QString digits;
        for (QChar c : text)
            if (c.isDigit())
                digits += c;
        if (!digits.isEmpty() && digits.toInt() > 0)
            setZoom(digits.toInt() / 100.0);
        else
            updateZoomCombo();
    });
    connect(MarginsButton, &QAction::triggered, this, &PreviewWindow::editMargins);
    connect(HandToolButton, &QAction::toggled, this,
            [this](bool on) { Pages->setCursor(on ? Qt::OpenHandCursor : Qt::CrossCursor); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    // The viewport's resize events, not the window's, tell when the room for pages changes; scroll
    // bars coming and going change it too.
    Scroll->viewport()->installEventFilter(this);
    QScrollBar* vertical = Scroll->verticalScrollBar();
    // Snaps to a page after the wheel, the keys or a click on the bar. While the slider or the
    // page is being dragged the snap waits for the release, or the view would jump back under the
    // hand.
    connect(vertical, &QScrollBar::valueChanged, this, [this] {
        if (m_wholePage && !m_fitting && !m_dragging && !Scroll->verticalScrollBar()->isSliderDown())
            keepWholePage();
    });
    connect(vertical, &QScrollBar::sliderReleased, this, [this] {
        if (m_wholePage)
            keepWholePage();
    });

    // The size it has where it is not maximised: the page's width at 100 % with the tool
    // bar, the frame and the vertical scroll bar, within what the screen offers, centred.
    const QRect screenArea = screen()->availableGeometry();
    const QSizeF page = pageSize();
    const int frame = 2 * Scroll->frameWidth();
    // A page of 793.7 units, for example, asks for 794 + 20 = 814 pixels across, plus the scroll
    // bar and the frame.
    const QSize wanted(int(std::ceil(page.width())) + 2 * PageView::gap + vertical->sizeHint().width() + frame,
                       ToolBar->sizeHint().height() + int(std::ceil(page.height())) + 2 * PageView::gap + frame);
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, wanted.boundedTo(screenArea.size()), screenArea));
    setWindowState(windowState() | Qt::WindowMaximized);
    setZoom(1.0);
    // The keys turn the pages, not the zoom box, which would take them as the first control.
    Scroll->setFocus();
}

double PreviewWindow::zoom() const
{
    return Pages->zoom();
}

// Picks the page with the largest visible area. On a tie the lower index wins, and with no page in
// view, or no pages, the result is 0.
int PreviewWindow::currentPage() const
{
    // Scroll bar values serve as the view's own coordinates, the same that pageRect() uses.
    const QRect visible(Scroll->horizontalScrollBar()->value(), Scroll->verticalScrollBar()->value(),
                        Scroll->viewport()->width(), Scroll->viewport()->height());
    const int n = int(m_report->pages().size());
    int best = 0;
    int bestArea = -1;
    for (int i = 0; i < n; ++i) {
        const QRect r = Pages->pageRect(i).intersected(visible);
        const int area = r.isEmpty() ? 0 : r.width() * r.height();
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

// The zoom asked for may be changed: PageView keeps it between 0.1 and 8.0. The box is therefore
// filled from the view afterwards, and 50 typed as "5000" shows as "%800".
void PreviewWindow::setZoom(double zoom, bool twoPages)
{
    // Must be read before the flag is cleared below. A call from showWholePage() does not count as
    // leaving, since that method sets the scroll position itself.
    const bool leavingWholePage = m_wholePage && !m_fitting;
    m_wholePage = false;
    // Back to rows one under the other before the new zoom is laid out; a row height left over
    // would spread the pages by the old view height.
    Pages->setRowHeight(0);
    Scroll->verticalScrollBar()->setSingleStep(lineStep);
    Pages->setViewArea(Scroll->viewport()->size());
    Pages->setTwoPages(twoPages);
    Pages->setZoom(zoom);
    updateZoomCombo();
    // The page that was shown whole stays in view, from its top.
    if (leavingWholePage)
        Scroll->verticalScrollBar()->setValue(Pages->pageRect(m_wholePageIndex).top() - PageView::gap);
}

// Changes the editor's text only. textActivated is sent for a user's choice, so this does not lead
// back into setZoom().
void PreviewWindow::updateZoomCombo()
{
    ZoomCombo->setEditText(QStringLiteral("%%1").arg(std::lround(Pages->zoom() * 100)));
}

QSizeF PreviewWindow::pageSize() const
{
    // The same size as PageView takes when it has no pages, so the fitted zoom suits what is laid
    // out.
    return m_report->pages().empty() ? QSizeF(793.7, 1122.5) : m_report->pages().pageSize();
}

void PreviewWindow::fitWholePage()
{
    showWholePage(currentPage());
}

// Fits one page into the view and gives it a row of exactly the view's height. The page index may
// be out of range; it is clamped to the pages there are.
void PreviewWindow::showWholePage(int page)
{
    // At least 1, so that the clamp below has a valid range for an empty report.
    const int count = std::max(1, int(m_report->pages().size()));
    // The viewport as whole pages leave it: no horizontal scroll bar, and a vertical one
    // only when there is more than one page.
    QSize area = Scroll->maximumViewportSize();
    if (count > 1)
        area.rwidth() -= Scroll->verticalScrollBar()->sizeHint().width();
    const QSizeF size = pageSize();
    // From here to the end, changes of the scroll value and of the viewport's size are this
    // method's own doing. Without the flag they would snap to a row or start the fitting again
    // from inside itself.
    m_fitting = true;
    // The tighter direction decides. For an area of 1000 by 700 and a page of 793.7 by 1122.5
    // these are 980 / 793.7 = 1.23 and 680 / 1122.5 = 0.61, so 0.61 is taken.
    setZoom(std::min((area.width() - 2.0 * PageView::gap) / size.width(),
                     (area.height() - 2.0 * PageView::gap) / size.height()));
    // Set after setZoom(), which clears it.
    m_wholePage = true;
    m_wholePageIndex = std::clamp(page, 0, count - 1);
    Pages->setViewArea(area);
    // Follows setZoom() for the same reason: that call sets the row height to 0 and the scroll
    // step to lineStep.
    Pages->setRowHeight(area.height());
    QScrollBar* vertical = Scroll->verticalScrollBar();
    vertical->setSingleStep(area.height());
    // Rows are as high as the area, so page index 2 at a height of 700 starts at 1400. The row
    // height must be in force first, or the bar's range could cut the value off.
    vertical->setValue(m_wholePageIndex * area.height());
    Scroll->horizontalScrollBar()->setValue(0);
    m_fitting = false;
}

// Rounds the scroll position to the nearest row. With rows of 700, a value of 1000 is 1.43 rows
// and goes back to 700, while 1100 is 1.57 and goes on to 1400.
void PreviewWindow::keepWholePage()
{
    QScrollBar* vertical = Scroll->verticalScrollBar();
    // At least 1, against a division by zero when no row height is set.
    const int row = std::max(1, Pages->rowHeight());
    m_wholePageIndex = std::clamp(int(std::lround(double(vertical->value()) / row)), 0,
                                  std::max(0, int(m_report->pages().size()) - 1));
    // setValue() brings valueChanged and may lead back here; the second time the value already
    // fits and the calls end.
    if (vertical->value() != m_wholePageIndex * row)
        vertical->setValue(m_wholePageIndex * row);
}

// In whole-page mode the page is fitted anew and stays the current one. Otherwise the zoom is kept
// and the pages are only centred in the new area.
void PreviewWindow::viewportResized()
{
    if (m_fitting)
        return;
    if (m_wholePage)
        showWholePage(m_wholePageIndex);
    else
        Pages->setViewArea(Scroll->viewport()->size());
}

void PreviewWindow::fitPageWidth()
{
    const QSizeF page = pageSize();
    // A viewport of 1000 leaves 1000 - 20 - 20 = 960 pixels for the page, which is a zoom of 1.21
    // at a width of 793.7.
    setZoom((Scroll->viewport()->width() - 2.0 * PageView::gap - 20) / page.width());
}

void PreviewWindow::showTwoPages()
{
    const QSizeF page = pageSize();
    const QSize v = Scroll->viewport()->size();
    // Three gaps across: left, between the pages and right. For 1000 by 700 the width allows 970 /
    // 1587.4 = 0.611 and the height 680 / 1122.5 = 0.606, so the height decides.
    setZoom(std::min((v.width() - 3.0 * PageView::gap) / (2 * page.width()),
                     (v.height() - 2.0 * PageView::gap) / page.height()),
            true);
}

void PreviewWindow::zoomAt(const QPoint& viewportPoint, double factor)
{
    // Keep the report point under the pointer where it was.
    QScrollBar* h = Scroll->horizontalScrollBar();
    QScrollBar* v = Scroll->verticalScrollBar();
    // Read before setZoom(), which resizes the view and can move the scroll bar.
    const QPointF before(h->value() + viewportPoint.x(), v->value() + viewportPoint.y());
    const double old = Pages->zoom();
    setZoom(old * factor, Pages->twoPages());
    // Taken from the zoom reached, not from the factor: at the upper limit of 8.0 zooming in gives
    // a ratio of 1 and the view stays put. With a scroll value of 200, the pointer at 100 and a
    // ratio of 1.5, the new value is 300 * 1.5 - 100 = 350.
    const double ratio = Pages->zoom() / old;
    h->setValue(int(std::lround(before.x() * ratio - viewportPoint.x())));
    v->setValue(int(std::lround(before.y() * ratio - viewportPoint.y())));
}

// Goes to the next match and returns whether there is one. The pages are searched only when the
// text differs from the last one searched; repeated calls walk through the kept matches.
bool PreviewWindow::findNext()
{
    const QString needle = FindEdit->text();
    if (needle.isEmpty())
        return false;
    if (needle != m_matchedText) {
        m_matches.clear();
        m_matchIndex = -1;
        m_matchedText = needle;
        m_matches = m_report->pages().find(needle);
    }
    if (m_matches.isEmpty()) {
        FindStatus->setText(QStringLiteral("Bulunamadı"));
        Pages->setHighlight(-1, -1);
        return false;
    }
    // Starts at 0 from -1 and wraps round: with 3 matches, index 2 is followed by 0.
    m_matchIndex = (m_matchIndex + 1) % int(m_matches.size());
    const PreparedPages::Place& m = m_matches[m_matchIndex];
    FindStatus->setText(QStringLiteral("%1 / %2").arg(m_matchIndex + 1).arg(m_matches.size()));
    Pages->setHighlight(m.page, m.item);
    // The whole page is in view in this mode, so turning to it is enough; there is no need to
    // scroll to the item.
    if (m_wholePage) {
        showWholePage(m.page);
        return true;
    }
    // A match's item index holds for the drawn page too, because operator[] gives the items in
    // their stored order.
    const QRectF r = m_report->pages()[size_t(m.page)].items[size_t(m.item)].rect;
    const QPointF centre = Pages->toWidget(m.page, r.center());
    // Margins of a third of the viewport bring the match towards the middle rather than just
    // inside the edge.
    Scroll->ensureVisible(int(centre.x()), int(centre.y()), Scroll->viewport()->width() / 3,
                          Scroll->viewport()->height() / 3);
    return true;
}

void PreviewWindow::editMargins()
{
    MarginsDialog dialog(m_report->design().page.marginsMm, this);
    if (ReportUi::exec(dialog) != QDialog::Accepted)
        return;
    m_report->design().page.marginsMm = dialog.margins();
    // The report is laid anew on the changed page, as a new run.
    m_report->prepareReport();
    // The matches point into the former pages. An empty matched text differs from whatever
    // findNext() accepts, so its next call searches again.
    m_matchedText.clear();
    // Also drops the highlight and lays the view out for the new pages.
    Pages->setPages(&m_report->pages());
    // The new run may have fewer pages; showWholePage() clamps the old index.
    if (m_wholePage)
        showWholePage(m_wholePageIndex);
}

// The zoom box's editor loses the focus while the window goes, and the box then reports its
// text as chosen: nothing of this window may answer that any more.
PreviewWindow::~PreviewWindow()
{
    ZoomCombo->disconnect(this);
}

void PreviewWindow::print()
{
    // Page indexes count from 0, while print() is given the number counted from 1.
    m_report->print(currentPage() + 1);
}

// Serves three watched widgets: the find box for Enter, the viewport for its resizing and the page
// view for the mouse. Returning true ends the event here; a resize is only noted and goes on to
// its widget.
bool PreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FindEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            findNext();
            return true;
        }
    }
    if (watched == Scroll->viewport() && event->type() == QEvent::Resize)
        viewportResized();
    if (watched != Pages)
        return QDialog::eventFilter(watched, event);
    auto* mouse = dynamic_cast<QMouseEvent*>(event);   // the mouse cases only
    switch (mouse ? event->type() : QEvent::None) {
    case QEvent::MouseButtonPress:
        if (ZoomToolButton->isChecked()) {
            // The event's position is in the view's coordinates, but zoomAt() adds the scroll
            // values itself and so needs a point in the viewport.
            const QPoint at = Pages->mapTo(Scroll->viewport(), mouse->position().toPoint());
            // The right button uses the inverse factor, so a click with it undoes one step of
            // zooming in, as long as no zoom limit was met.
            zoomAt(at, mouse->button() == Qt::RightButton ? 1 / 1.5 : 1.5);
            return true;
        }
        if (mouse->button() == Qt::LeftButton) {
            m_dragging = true;
            // Global positions, because the view moves under the pointer as it scrolls and its
            // local coordinates would shift along with it.
            m_dragFrom = mouse->globalPosition().toPoint();
            Pages->setCursor(Qt::ClosedHandCursor);
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (m_dragging) {
            const QPoint now = mouse->globalPosition().toPoint();
            const QPoint delta = now - m_dragFrom;
            m_dragFrom = now;
            // The scroll value runs against the hand: dragging 30 pixels to the right lowers it by
            // 30, and the page follows the pointer.
            Scroll->horizontalScrollBar()->setValue(Scroll->horizontalScrollBar()->value() - delta.x());
            Scroll->verticalScrollBar()->setValue(Scroll->verticalScrollBar()->value() - delta.y());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            Pages->setCursor(Qt::OpenHandCursor);
            // The snap that was held back during the drag is made up for here.
            if (m_wholePage)
                keepWholePage();
            return true;
        }
        break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}
