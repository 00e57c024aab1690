#pragma once

#include <QWidget>
#include <functional>

class ActionList;
class ColourChooser;
class DBRichEdit;
class DescriptionEditor;
class DataModule;
class DistrictView;
class IdlePass;
class ImageList;
class MaintenanceView;
class MapView;
class PrintOptionsView;
class ProvinceView;
class Sound;
class StartupReadAhead;
class EffectLabel;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ReadOnlyNotice;
class ServerWaitNotice;
class TitleBar;
class TSrDBGrid;
class WebLabel;
class SkinManager;

// The program's one window. It owns every component: the title bar, the left strip with
// the lists and the search box, the content area with the view tool bar and the views, and
// the data module with the connection, the record sets and their data sources.
// Building it opens the data file.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Throws AppError when the data cannot open; the open takes what `readAhead` read ahead.
    explicit TForm1(StartupReadAhead* readAhead = nullptr, QWidget* parent = nullptr);
    ~TForm1() override;

    DataModule* data() const { return m_data; }
    ProvinceView* provinceView() const { return m_provinceView; }
    // The views hidden at the start are built when first needed: when their panel is first
    // shown, or when asked for here.
    DistrictView* districtView();
    MaintenanceView* maintenanceView();
    PrintOptionsView* printView();
    MapView* mapView();
    SkinManager* skinManager() const { return m_skinManager; }   // the skin manager sknMngr
    QColor windowBrush() const { return m_windowBrush; }
    IdlePass* idlePass() const { return m_idle; }
    ActionList* ActionList1;
    ImageList* ImageList1;
    ColourChooser* ColorDialog1;
    DescriptionEditor* provinceDescription() const { return m_provinceDescription; }
    ServerWaitNotice* serverWaitNotice() const { return m_serverWaitNotice; }
    DescriptionEditor* districtDescription();   // built with the district view
    DBRichEdit* Yazi1;
    DBRichEdit* Yazi2 = nullptr;   // until the district view is built

    // Title bar
    TitleBar* sPanel1;
    EffectLabel* sLabelFX1;
    QFrame* Panel1;
    QFrame* Shape1;
    QLabel* Label53;
    WebLabel* sWebLabel1;
    QComboBox* cbSkinList;
    QToolButton* sSpeedButton1;
    // Left strip
    QFrame* sPanel2;
    QFrame* Panel_sol;
    WebLabel* sWebLabel2;
    WebLabel* sWebLabel3;
    WebLabel* sWebLabel4;
    WebLabel* sWebLabel5;
    QFrame* sPanel8;
    QLineEdit* Edit1;
    EffectLabel* sLabelFX17;
    TSrDBGrid* SrDBGrid2;
    TSrDBGrid* SrDBGrid1;
    // Content area
    QFrame* sPanel3;
    QFrame* sToolBar2;
    QPushButton* sButton1;
    QPushButton* sButton2;
    QPushButton* sButton4;
    QPushButton* sButton3;
    QPushButton* BtnYazdir;
    QPushButton* BtnHarita;
    QFrame* Panel_il;
    QFrame* Panel_ilce;
    QFrame* Panel_kayit;
    QFrame* Panel_yazdir;
    QFrame* Panel_harita;
    EffectLabel* Label10;

    static QString generalInformation();   // Label10's seven lines

    // Handlers
    void FormCreate();
    void FormShow();
    void sSpeedButton1Click();
    void sPanel1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void sWebLabel1MouseEnter();
    void sWebLabel1MouseLeave();
    void Edit1Change();
    void sButton1Click();
    void sButton2Click();
    void sButton3Click();
    void sButton4Click();
    void BtnYazdirClick();
    void BtnHaritaClick();
    void SrDBGrid2CellClick();
    void SrDBGrid1CellClick();
    void SrDBGrid2DrawColumnCell();
    void SrDBGrid1DrawColumnCell();
    void AppIdle();
    void BtnKalinClick();
    void BtnItalicClick();
    void BtnCizgiClick();
    void BtnKalin2Click();
    void BtnItalic2Click();
    void BtnCizgi2Click();
    void BtnRenkClick();
    void BtnRenk2Click();
    void BtnMaddeClick();
    void Yazi1SelectionChange();
    void Yazi2SelectionChange();
    void cbSkinListClick();

    Sound* authorSound() const { return m_author; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildTitleBar();
    void buildLeftStrip();
    void buildListPanel();
    void buildContentArea();
    void buildMapView();
    void buildDescriptions();
    void buildDistrictView();
    void buildMaintenanceView();
    void buildPrintView();
    void buildMap();
    void finishView(QFrame* panel, const QList<QWidget*>& boxes, const QList<QObject*>& grids);
    void buildViewOf(QObject* panel);
    QList<QWidget*> schemeBoxes() const;
    QList<QObject*> schemeGrids() const;
    std::function<void()> guard(void (TForm1::*handler)());
    void connectHandlers();
    void connectDistrictDescription();
    void watchReadOnlyButtons();
    void watchServerWaits();
    void formattingIdle();
    void maintenanceIdle();
    void subDistrictListIdle();
    void tearDown();
    // The content area shows one view at a time; the general information is what shows
    // under none of the view panels.
    enum class View { Province, District, GeneralInformation, Maintenance, Print, Map };
    void showView(View view);
    void showFromMenu(View view);   // with the province list beside every view but the maintenance
    void playAuthor();

    DataModule* m_data;
    ProvinceView* m_provinceView = nullptr;
    DistrictView* m_districtView = nullptr;
    MaintenanceView* m_maintenanceView = nullptr;
    PrintOptionsView* m_printView = nullptr;
    MapView* m_mapView = nullptr;
    SkinManager* m_skinManager = nullptr;
    QColor m_windowBrush;
    DescriptionEditor* m_provinceDescription = nullptr;
    DescriptionEditor* m_districtDescription = nullptr;
    IdlePass* m_idle = nullptr;
    ReadOnlyNotice* m_readOnlyNotice = nullptr;
    ServerWaitNotice* m_serverWaitNotice = nullptr;
    int m_scheme = 1;              // the skin chooser's item whose colour scheme is in force
    int m_subDistrictCount = -1;   // as last written for the district view; -1: not yet
    Sound* m_author = nullptr;
    bool m_shown = false;
    int m_countedProvince = -1;                  // the province whose districts the count was last written for early
    QPair<int, int> m_countedDistrict{-1, -1};   // the same for the sub-district count: province, district
};
