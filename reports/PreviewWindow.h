#pragma once

#include "PreparedPages.h"

#include <QDialog>
#include <QPoint>
#include <QVector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolBar;
class PageView;
class Report;

// The modal preview "Önizleme": the prepared pages, zoom modes, find, page margins, the
// drag and zoom tools, print and close. Opens maximised at 100 %; where the window manager
// leaves it its own size, that shows the page's width at 100 % if the screen has room.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(Report* report, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    Report* report() const { return m_report; }
    int currentPage() const;   // from 0: the page at the middle of the view
    double zoom() const;

    QToolBar* ToolBar;
    QAction* PrintButton;
    QAction* FindButton;
    QAction* WholePageButton;
    QAction* PageWidthButton;
    QAction* Zoom100Button;
    QAction* TwoPagesButton;
    QComboBox* ZoomCombo;
    QAction* MarginsButton;
    QAction* HandToolButton;
    QAction* ZoomToolButton;
    QPushButton* CloseButton;

    QWidget* FindBar;
    QLineEdit* FindEdit;
    QPushButton* FindNextButton;
    QLabel* FindStatus;

    QScrollArea* Scroll;
    PageView* Pages;

    // Marks the next page item whose text holds FindEdit's text and scrolls to it;
    // false when there is none.
    bool findNext();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setZoom(double zoom, bool twoPages = false);
    void zoomAt(const QPoint& viewportPoint, double factor);
    void fitWholePage();
    // One page at a time, whole and centred; a step of the vertical scroll bar turns a page.
    void showWholePage(int page);
    // Back onto the nearest whole page after a scroll that stopped between two.
    void keepWholePage();
    void viewportResized();
    QSizeF pageSize() const;
    void fitPageWidth();
    void showTwoPages();
    void editMargins();
    void print();
    void updateZoomCombo();

    Report* m_report;
    QVector<PreparedPages::Place> m_matches;
    QString m_matchedText;
    int m_matchIndex = -1;
    QPoint m_dragFrom;
    bool m_dragging = false;
    bool m_wholePage = false;   // "Tüm Sayfa" is in force: it follows the window's size
    int m_wholePageIndex = 0;   // the page it shows, from 0
    bool m_fitting = false;     // set while showWholePage lays the pages out: its scrolls are not the user's
};
