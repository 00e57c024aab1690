#include "TForm1.h"

#include "CloseGlyph.h"
#include "ColourScheme.h"
#include "Connection.h"
#include "ControlPalette.h"
#include "DBControls.h"
#include "DBNavigator.h"
#include "DBRichEdit.h"
#include "DataModule.h"
#include "DataSource.h"
#include "DescriptionEditor.h"
#include "Dialogs.h"
#include "DistrictView.h"
#include "EffectLabel.h"
#include "GridStyle.h"
#include "Guard.h"
#include "IdlePass.h"
#include "ImageList.h"
#include "MaintenanceView.h"
#include "MapView.h"
#include "OneLineText.h"
#include "PrintOptionsView.h"
#include "ProvinceView.h"
#include "ReadOnlyNotice.h"
#include "RecordActions.h"
#include "RecordSet.h"
#include "RtfCodec.h"
#include "ServerWaitNotice.h"
#include "Settings.h"
#include "SkinManager.h"
#include "Sound.h"
#include "TColor.h"
#include "TSrDBGrid.h"
#include "TitleBar.h"
#include "WebLabel.h"
#include "WindowFont.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace {
// Return and keypad Enter press the focused view button, as Space does.
class ReturnPresses : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        button->click();
        return true;
    }
};
}   // namespace

namespace {

const quint32 gradientActiveCaption = 0x00EAD1B9;   // the system's gradient-active-caption colour
const quint32 editBackground = 15722459;            // 0x00EFE7DB
const quint32 lime = 0x0000FF00;

template <typename W>
W* place(W* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QFrame* panel(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* frame = place(new QFrame(parent), name, left, top, width, height);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    return frame;
}

void setBackground(QWidget* w, const QColor& color, QPalette::ColorRole role = QPalette::Window)
{
    QPalette p = w->palette();
    p.setColor(role, color);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

}   // namespace

QString TForm1::generalInformation()
{
    return QStringList{
        QStringLiteral("*    Türkiye Cumhuriyeti sınırları içersinde  81 İl  ,  850 İlçe (58 B.Şehire bağlı ilçe , "
                       "792 İlçe Merkezi )  ve  688 Bucak "),
        QStringLiteral("      ( 377 adedi Köy statüsündedir )  bulunmaktadır."),
        QString(),
        QString(),
        QString(),
        QStringLiteral("*    16  Büyükşehir Belediyesi,  65 İl Belediyesi,  850 İlçe Belediyesi  3030 sayılı Kanun'a "
                       "bağlı olarak kurulan  31 Alt "),
        QStringLiteral("      Kademe Belediyesi , 1939  Kasaba Belediyesi ve  327  Bucak Belediyesi olmak üzere "
                       "3228 Belediye mevcuttur")}
        .join(QLatin1Char('\n'));
}

TForm1::TForm1(StartupReadAhead* readAhead, QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    // The controls take their colours from the skins, never from the desktop: under a dark
    // desktop theme the window, its boxes and pop-ups read as under any other.
    useControlPalette();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Velora"));
    setFont(windowFont(11));
    setFixedSize(862, 448);
    move(271, 188);

    m_data = new DataModule(this);
    try {
        // The skin's style sheet is on the window before its controls are made, so each control
        // is styled once, as it is made, rather than re-styled when the skin comes afterwards.
        // Until apply() below, a control made under the sheet has the application's font, not
        // its parent's: a font made while building starts from windowFont(), not from font().
        m_windowBrush = palette().color(QPalette::Button);
        m_skinManager = new SkinManager(this);
        ImageList1 = new ImageList(this);
        ActionList1 = new ActionList(m_data->DS_il, m_data->DS_ilce, ImageList1, this);
        buildTitleBar();
        buildLeftStrip();
        buildContentArea();
        connectHandlers();
        watchReadOnlyButtons();
        watchServerWaits();

        // The skin of the start, "Mavi Plastik", with its scheme's colours on the boxes and
        // grids; the window's own brush keeps the button-face colour until a skin is chosen.
        m_skinManager->apply();
        applyScheme(*schemeFor(m_scheme), schemeBoxes(), schemeGrids());
        Dialogs::setLook(dialogPalette(m_skinManager->skin(), *schemeFor(m_scheme)));

        m_data->open(readAhead);
        FormCreate();
    } catch (...) {
        tearDown();
        throw;
    }
}

TForm1::~TForm1()
{
    tearDown();
}

// While the window is still whole: the idle pass stops, the record sets close (telling their
// controls, whose handlers are the window's), and the controls go. Left to the base class,
// the record sets would close after this class is gone and call its handlers all the same.
void TForm1::tearDown()
{
    delete m_idle;
    m_idle = nullptr;
    m_data->close();
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void TForm1::buildTitleBar()
{
    sPanel1 = place(new TitleBar(this), "sPanel1", 0, 0, 862, 33);
    sPanel1->setFrameShape(QFrame::StyledPanel);
    sPanel1->setAutoFillBackground(true);

    sLabelFX1 = place(new EffectLabel(QStringLiteral("Velora 1.0"), sPanel1), "sLabelFX1", 6, 4, 0, 28);
    sLabelFX1->setFont(windowFont(16, true));
    sLabelFX1->resize(sLabelFX1->sizeHint().width(), 28);

    Panel1 = place(new QFrame(sPanel1), "Panel1", 268, 5, 296, 23);
    Panel1->setFont(windowFont(13, true));
    setBackground(Panel1, tcolor(gradientActiveCaption));
    Shape1 = place(new QFrame(Panel1), "Shape1", 1, 1, 294, 21);
    setBackground(Shape1, tcolor(gradientActiveCaption));
    Label53 = place(new QLabel(QStringLiteral("Program ve bilgi platformu."), Panel1), "Label53", 48, 4, 187, 16);
    Label53->setFont(windowFont(13, true));
    QPalette white = Label53->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Label53->setPalette(white);
    Label53->setGraphicsEffect(new SoftShadow(Label53));   // white on pale blue needs the halo
    Panel1->hide();

    const QStringList addresses = Settings::webAddresses();
    sWebLabel1 = place(new WebLabel(addresses.value(0), sPanel1), "sWebLabel1", 568, 11, 135, 18);
    sWebLabel1->setAlignment(Qt::AlignRight | Qt::AlignTop);

    cbSkinList = place(new QComboBox(sPanel1), "cbSkinList", 712, 8, 94, 21);
    cbSkinList->addItems({QStringLiteral("Deri Kaplama"), QStringLiteral("Mavi Plastik"), QStringLiteral("Ahşap")});
    cbSkinList->setCurrentIndex(1);
    // Items 13 px high: the plain item delegate honours each item's size hint.
    cbSkinList->setItemDelegate(new QStyledItemDelegate(cbSkinList));
    for (int i = 0; i < cbSkinList->count(); ++i)
        cbSkinList->setItemData(i, QSize(0, 13), Qt::SizeHintRole);
    cbSkinList->setCursor(Qt::PointingHandCursor);
    cbSkinList->setFocusPolicy(Qt::ClickFocus);   // the Tab key passes it by
    cbSkinList->setAccessibleName(QStringLiteral("Görünüm"));

    sSpeedButton1 = place(new QToolButton(sPanel1), "sSpeedButton1", 824, 4, 29, 28);
    sSpeedButton1->setAutoRaise(true);
    sSpeedButton1->setIcon(closeGlyph());
    sSpeedButton1->setIconSize(QSize(26, 26));
    sSpeedButton1->setCursor(Qt::PointingHandCursor);
    sSpeedButton1->setFocusPolicy(Qt::NoFocus);
    sSpeedButton1->setAccessibleName(QStringLiteral("Kapat"));
}

void TForm1::buildLeftStrip()
{
    sPanel2 = panel(this, "sPanel2", 0, 33, 185, 415);
    const QStringList addresses = Settings::webAddresses();
    // Each address sits centred on x = 88 of the strip, one 16 px line below the previous.
    WebLabel** labels[] = {&sWebLabel2, &sWebLabel3, &sWebLabel4, &sWebLabel5};
    const char* names[] = {"sWebLabel2", "sWebLabel3", "sWebLabel4", "sWebLabel5"};
    for (int i = 0; i < 4; ++i) {
        auto* label = new WebLabel(addresses.value(i + 1), sPanel2);
        label->setObjectName(QString::fromLatin1(names[i]));
        const int width = label->sizeHint().width();
        label->setGeometry(88 - width / 2, 163 + 16 * i, width, 13);
        *labels[i] = label;
    }
    buildListPanel();
}

void TForm1::buildListPanel()
{
    // The list panel covers the strip's link labels while it is visible.
    Panel_sol = panel(sPanel2, "Panel_sol", 1, 1, 183, 413);
    Panel_sol->setFrameShape(QFrame::Panel);
    Panel_sol->setFrameShadow(QFrame::Raised);
    Panel_sol->setLineWidth(5);

    sPanel8 = panel(Panel_sol, "sPanel8", 6, 6, 171, 27);
    sPanel8->setFrameShape(QFrame::Box);
    Edit1 = place(new QLineEdit(sPanel8), "Edit1", 4, 3, 117, 17);
    Edit1->setValidator(new OneLineText(Edit1));
    setBackground(Edit1, tcolor(editBackground), QPalette::Base);
    sLabelFX17 = place(new EffectLabel(QStringLiteral("Ara"), sPanel8), "sLabelFX17", 128, 1, 24, 21);
    sLabelFX17->setBuddy(Edit1);

    SrDBGrid2 = place(new TSrDBGrid(Panel_sol), "SrDBGrid2", 6, 33, 171, 240);
    SrDBGrid2->setColumns({{QStringLiteral("plaka"), QString(), 25}, {QStringLiteral("il_adi"), QString(), 123}});
    SrDBGrid2->setTitlesVisible(false);
    SrDBGrid2->setAccessibleName(QStringLiteral("İller"));
    styleListGrid(SrDBGrid2, tcolor(lime));
    SrDBGrid2->setDataSource(m_data->DS_il);

    SrDBGrid1 = place(new TSrDBGrid(Panel_sol), "SrDBGrid1", 6, 273, 171, 134);
    SrDBGrid1->setColumns({{QStringLiteral("ilce_adi"), QStringLiteral(" İLÇE ADI"), 149}});
    SrDBGrid1->setTitlesVisible(true);
    SrDBGrid1->setAccessibleName(QStringLiteral("İlçeler"));
    styleListGrid(SrDBGrid1, tcolor(lime));
    SrDBGrid1->setDataSource(m_data->DS_ilce);

    setTabOrder(Edit1, SrDBGrid2);
    setTabOrder(SrDBGrid2, SrDBGrid1);
}

void TForm1::buildContentArea()
{
    sPanel3 = panel(this, "sPanel3", 185, 33, 677, 415);

    // The general information lies on the area's own surface, beneath the views.
    Label10 = place(new EffectLabel(generalInformation(), sPanel3), "Label10", 48, 104, 551, 99);
    Label10->setFont(windowFont(11));
    Label10->setWordWrap(false);
    Label10->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Sized to its seven lines, so none is cut whatever the font's width.
    Label10->resize(Label10->sizeHint());

    sToolBar2 = panel(sPanel3, "sToolBar2", 1, 1, 675, 29);
    auto* returnPresses = new ReturnPresses(this);
    auto button = [this, returnPresses](const char* name, const QString& caption, int left) {
        auto* b = place(new QPushButton(caption, sToolBar2), name, left, 2, 75, 22);
        b->setAutoDefault(false);
        b->installEventFilter(returnPresses);
        return b;
    };
    sButton1 = button("sButton1", QStringLiteral("İl Detayları"), 5);
    sButton2 = button("sButton2", QStringLiteral("İlçe Detayları"), 80);
    sButton4 = button("sButton4", QStringLiteral("Genel Bilgiler"), 155);
    sButton3 = button("sButton3", QStringLiteral("Kayıt Düzeni"), 230);
    BtnYazdir = button("BtnYazdir", QStringLiteral("Yazdır"), 305);
    setTabOrder(sButton1, sButton2);
    setTabOrder(sButton2, sButton3);
    setTabOrder(sButton3, sButton4);
    setTabOrder(sButton4, BtnYazdir);

    Panel_il = panel(sPanel3, "Panel_il", 1, 30, 675, 384);
    Panel_ilce = panel(sPanel3, "Panel_ilce", 1, 30, 675, 384);
    Panel_kayit = panel(sPanel3, "Panel_kayit", 1, 30, 675, 384);
    Panel_yazdir = panel(sPanel3, "Panel_yazdir", 1, 30, 675, 384);
    Panel_il->setAccessibleName(QStringLiteral("İl Detayları"));
    Panel_ilce->setAccessibleName(QStringLiteral("İlçe Detayları"));
    Panel_kayit->setAccessibleName(QStringLiteral("Kayıt Düzeni"));
    Panel_yazdir->setAccessibleName(QStringLiteral("Yazdır"));
    m_provinceView = new ProvinceView(Panel_il, m_data, ActionList1);
    ColorDialog1 = new ColourChooser(this);
    buildDescriptions();
    buildMapView();
    // The other views are built when first shown, whatever shows their panel.
    for (QFrame* later : {Panel_ilce, Panel_kayit, Panel_yazdir, Panel_harita})
        later->installEventFilter(this);
}

void TForm1::buildMapView()
{
    BtnHarita = place(new QPushButton(QIcon(QStringLiteral(":/map/map.svg")), QStringLiteral("Harita"), sToolBar2),
                      "BtnHarita", 380, 2, 75, 22);
    BtnHarita->setAutoDefault(false);
    BtnHarita->installEventFilter(new ReturnPresses(BtnHarita));
    setTabOrder(BtnYazdir, BtnHarita);
    Panel_harita = panel(sPanel3, "Panel_harita", 1, 30, 675, 384);
    Panel_harita->setAccessibleName(QStringLiteral("Harita"));
    Panel_harita->hide();
    connect(BtnHarita, &QPushButton::clicked, this, [this] { guarded([this] { BtnHaritaClick(); }, this); });
}

void TForm1::buildMap()
{
    m_mapView = new MapView(Panel_harita, m_data);
    m_mapView->setGeometry(Panel_harita->contentsRect());
    m_mapView->setColourSource(SrDBGrid2);
    setTabOrder(BtnHarita, m_mapView);   // the map takes the focus after the view buttons
    setTabOrder(m_mapView, m_mapView->colouringChooser());
    connect(m_mapView, &MapView::detailsRequested, this, [this] { guarded([this] { sButton1Click(); }, this); });
    finishView(Panel_harita, {}, {});
}

void TForm1::buildDescriptions()
{
    const DescriptionEditor::Names province{
        "ToolBar1",    "Yazi1",
        "BtnDuzen",    "BtnKalin",
        "BtnItalic",   "BtnCizgi",
        "BtnMadde",    "BtnRenk",
        "ToolButton4", {"ToolButton2", "ToolButton6", "ToolButton13", "ToolButton1"}};
    m_provinceDescription = new DescriptionEditor(m_provinceView->sPanel9, province, m_data->DS_il,
                                                  ActionList1->DataSetEdit1, ActionList1->DataSetPost1, ImageList1,
                                                  ColorDialog1);
    Yazi1 = m_provinceDescription->editor;
    // Tab reaches the province description where its panel stands in the view's order.
    setTabOrder(m_provinceView->sPanel9, Yazi1);
}

void TForm1::buildDistrictView()
{
    m_districtView = new DistrictView(Panel_ilce, m_data);
    const DescriptionEditor::Names district{
        "ToolBar2",  "Yazi2", "BtnDuzen2", "BtnKalin2",   "BtnItalic2",
        "BtnCizgi2", nullptr, "BtnRenk2",  "ToolButton7", {"ToolButton3", "ToolButton8", "ToolButton5", nullptr}};
    m_districtDescription = new DescriptionEditor(m_districtView->sPanel10, district, m_data->DS_ilce,
                                                  ActionList1->DataSetEdit2, ActionList1->DataSetPost2, ImageList1,
                                                  ColorDialog1);
    Yazi2 = m_districtDescription->editor;
    connectDistrictDescription();
    m_readOnlyNotice->watch(m_districtDescription->editButton, m_data->Q_ilce);
    // The count as the district list last wrote it, ".." until it first drew.
    if (m_subDistrictCount >= 0)
        m_districtView->setSubDistrictCount(m_subDistrictCount);
    finishView(Panel_ilce, {Yazi2}, {m_districtView->SrDBGrid8});
    if (m_idle->passes() > 0) {
        formattingIdle();
        subDistrictListIdle();
    }
}

void TForm1::buildMaintenanceView()
{
    m_maintenanceView = new MaintenanceView(Panel_kayit, m_data);
    const MaintenanceView* k = m_maintenanceView;
    m_readOnlyNotice->watch(k->DBNavigator1->button(DBNavigator::Insert), m_data->Q_il);
    m_readOnlyNotice->watch(k->DBNavigator2->button(DBNavigator::Insert), m_data->Q_ilce);
    m_readOnlyNotice->watch(k->DBNavigator4->button(DBNavigator::Insert), m_data->Q_bucak);
    finishView(Panel_kayit, {}, {k->SrDBGrid3, k->SrDBGrid4, k->SrDBGrid7});
    if (m_idle->passes() > 0)
        maintenanceIdle();
}

void TForm1::buildPrintView()
{
    // The selected province's report prints what the province view's boxes show.
    m_printView = new PrintOptionsView(
        Panel_yazdir, m_data, ImageList1,
        [this] {
            const ProvinceView* v = m_provinceView;
            return QStringList{v->DBEdit1->text(), v->DBEdit3->text(), v->DBEdit10->text(), v->DBEdit4->text(),
                               v->DBEdit5->text(), v->DBEdit6->text(), v->DBEdit7->text()};
        },
        Rtf::plainText);
    finishView(Panel_yazdir, {}, {});
}

// What the window's making gives the views made with it, given to one made later: the skin
// in force (its fonts, opaque panels and colours; the sheet styles the controls as they are
// made) and the colour scheme last chosen. The callers then give it the states the idle
// passes so far would have given it, all before it first paints.
void TForm1::finishView(QFrame* panel, const QList<QWidget*>& boxes, const QList<QObject*>& grids)
{
    m_skinManager->apply();
    applyScheme(*schemeFor(m_scheme), boxes, grids);
    // Made into a panel already shown, the controls show only when told.
    if (panel->isVisible())
        for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide))
                child->show();
}

void TForm1::buildViewOf(QObject* panel)
{
    if (panel == Panel_ilce)
        districtView();
    else if (panel == Panel_kayit)
        maintenanceView();
    else if (panel == Panel_yazdir)
        printView();
    else if (panel == Panel_harita)
        mapView();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The window's own showing shows every panel for a moment, before FormShow hides them.
    if (event->type() == QEvent::Show && m_shown)
        guarded([&] { buildViewOf(watched); }, this);
    return QWidget::eventFilter(watched, event);
}

DistrictView* TForm1::districtView()
{
    if (!m_districtView)
        buildDistrictView();
    return m_districtView;
}

DescriptionEditor* TForm1::districtDescription()
{
    districtView();
    return m_districtDescription;
}

MaintenanceView* TForm1::maintenanceView()
{
    if (!m_maintenanceView)
        buildMaintenanceView();
    return m_maintenanceView;
}

PrintOptionsView* TForm1::printView()
{
    if (!m_printView)
        buildPrintView();
    return m_printView;
}

MapView* TForm1::mapView()
{
    if (!m_mapView)
        buildMap();
    return m_mapView;
}

// Made before the data opens: the first reads may already wait for the server.
void TForm1::watchServerWaits()
{
    m_serverWaitNotice = new ServerWaitNotice(this);
    connect(m_data->ADOConnection1, &Connection::serverWait, m_serverWaitNotice, &ServerWaitNotice::setWaiting);
}

void TForm1::watchReadOnlyButtons()
{
    // The views built later have their buttons watched as they are built.
    m_readOnlyNotice = new ReadOnlyNotice(this);
    m_readOnlyNotice->watch(m_provinceDescription->editButton, m_data->Q_il);
}

std::function<void()> TForm1::guard(void (TForm1::*handler)())
{
    return [this, handler] { guarded([&] { (this->*handler)(); }, this); };
}

void TForm1::connectHandlers()
{
    connect(sSpeedButton1, &QToolButton::clicked, this, guard(&TForm1::sSpeedButton1Click));
    sPanel1->setOnMouseDown([this](Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& at) {
        guarded([&] { sPanel1MouseDown(button, shift, at.x(), at.y()); }, this);
    });
    connect(sWebLabel1, &WebLabel::mouseEntered, this, guard(&TForm1::sWebLabel1MouseEnter));
    connect(sWebLabel1, &WebLabel::mouseLeft, this, guard(&TForm1::sWebLabel1MouseLeave));
    connect(Edit1, &QLineEdit::textChanged, this, guard(&TForm1::Edit1Change));
    connect(sButton1, &QPushButton::clicked, this, guard(&TForm1::sButton1Click));
    connect(sButton2, &QPushButton::clicked, this, guard(&TForm1::sButton2Click));
    connect(sButton3, &QPushButton::clicked, this, guard(&TForm1::sButton3Click));
    connect(sButton4, &QPushButton::clicked, this, guard(&TForm1::sButton4Click));
    connect(BtnYazdir, &QPushButton::clicked, this, guard(&TForm1::BtnYazdirClick));
    connect(SrDBGrid2, &TSrDBGrid::cellClick, this, guard(&TForm1::SrDBGrid2CellClick));
    connect(SrDBGrid1, &TSrDBGrid::cellClick, this, guard(&TForm1::SrDBGrid1CellClick));
    SrDBGrid2->setOnDrawColumnCell([this](auto&&...) { SrDBGrid2DrawColumnCell(); });
    // A province move while the province list is shown repaints the list's rows it changed,
    // and the list writes the district count as it draws them. Written as soon as the new
    // province's districts are read, the count paints with the rest of the move rather than
    // in a round of its own after the list's.
    connect(m_data->DS_ilce, &DataSource::rowsReplaced, this, [this] {
        const int province = m_data->Q_il->currentIndex();
        if (province == m_countedProvince || !SrDBGrid2->isVisible())
            return;
        m_countedProvince = province;
        SrDBGrid2DrawColumnCell();
    });
    SrDBGrid1->setOnDrawColumnCell([this](auto&&...) { SrDBGrid1DrawColumnCell(); });
    // The same for the sub-district count, which the district list writes as it draws the
    // rows a move of the current district or province changed.
    connect(m_data->DS_bucak, &DataSource::rowsReplaced, this, [this] {
        const QPair<int, int> district{m_data->Q_il->currentIndex(), m_data->Q_ilce->currentIndex()};
        if (district == m_countedDistrict || !SrDBGrid1->isVisible())
            return;
        m_countedDistrict = district;
        SrDBGrid1DrawColumnCell();
    });
    connect(m_provinceDescription->boldButton, &QToolButton::clicked, this, guard(&TForm1::BtnKalinClick));
    connect(m_provinceDescription->italicButton, &QToolButton::clicked, this, guard(&TForm1::BtnItalicClick));
    connect(m_provinceDescription->underlineButton, &QToolButton::clicked, this, guard(&TForm1::BtnCizgiClick));
    connect(m_provinceDescription->colourButton, &QToolButton::clicked, this, guard(&TForm1::BtnRenkClick));
    connect(m_provinceDescription->bulletsButton, &QToolButton::clicked, this, guard(&TForm1::BtnMaddeClick));
    // `activated`, not a change of index: choosing the skin in force again re-applies its colours.
    connect(cbSkinList, &QComboBox::activated, this, guard(&TForm1::cbSkinListClick));
    // Every change of selection or caret sets the style buttons' down states.
    connect(Yazi1, &QTextEdit::cursorPositionChanged, this, guard(&TForm1::Yazi1SelectionChange));
    connect(Yazi1, &QTextEdit::selectionChanged, this, guard(&TForm1::Yazi1SelectionChange));
    for (DataSetAction* action : ActionList1->actions())
        connect(action, &QAction::triggered, this, [this, action] { guarded([action] { action->execute(); }, this); });
}

void TForm1::connectDistrictDescription()
{
    connect(m_districtDescription->boldButton, &QToolButton::clicked, this, guard(&TForm1::BtnKalin2Click));
    connect(m_districtDescription->italicButton, &QToolButton::clicked, this, guard(&TForm1::BtnItalic2Click));
    connect(m_districtDescription->underlineButton, &QToolButton::clicked, this, guard(&TForm1::BtnCizgi2Click));
    connect(m_districtDescription->colourButton, &QToolButton::clicked, this, guard(&TForm1::BtnRenk2Click));
    connect(Yazi2, &QTextEdit::cursorPositionChanged, this, guard(&TForm1::Yazi2SelectionChange));
    connect(Yazi2, &QTextEdit::selectionChanged, this, guard(&TForm1::Yazi2SelectionChange));
}

void TForm1::FormCreate()
{
    m_idle = new IdlePass(
        this, [this] { AppIdle(); }, ActionList1, this);
    // Rows that other programs changed show at the next quiet idle moment.
    m_idle->setCatchUp([this] { m_data->catchUp(); });
    m_idle->start();
    m_author = new Sound(QUrl(QStringLiteral("qrc:/sounds/author.wav")), this);
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        guarded([this] { FormShow(); }, this);
    }
}

void TForm1::FormShow()
{
    Panel_ilce->hide();
    Panel_kayit->hide();
    Panel_yazdir->hide();
}

void TForm1::sSpeedButton1Click()
{
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // A changed row still pending is stored as any move would store it; if the database
    // refuses it, the window stays open so the user can correct or cancel the row.
    const bool stored = guarded([this] { m_data->Q_il->endEdits(); }, this);
    if (stored)
        event->accept();
    else
        event->ignore();
}

void TForm1::sPanel1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int, int)
{
    sPanel1->moveWindow(button);
}

void TForm1::playAuthor()
{
    if (m_author)
        m_author->play();
}

void TForm1::sWebLabel1MouseEnter()
{
    Panel1->show();
    playAuthor();
}

void TForm1::sWebLabel1MouseLeave()
{
    Panel1->hide();
    playAuthor();
}

void TForm1::Edit1Change()
{
    const QString text = Edit1->text();
    if (text.isEmpty())
        return;
    // A pending province edit that cannot be stored is reported by the record set, and then
    // nothing is searched.
    const bool found = m_data->Q_il->locate(QStringLiteral("il_adi"), text,
                                            RecordSet::PartialKey | RecordSet::CaseInsensitive);
    if (!found)
        Dialogs::show({QMessageBox::Information,
                       QStringLiteral("Information"),
                       QStringLiteral("Kayıt bulunamadı."),
                       {QStringLiteral("OK")}});
}

void TForm1::showView(View view)
{
    // Built before its panel shows, a view shows with it as one made with the window does.
    if (view == View::District)
        districtView();
    if (view == View::Maintenance)
        maintenanceView();
    if (view == View::Print)
        printView();
    if (view == View::Map)
        mapView();
    Panel_il->setVisible(view == View::Province);
    Panel_ilce->setVisible(view == View::District);
    Panel_kayit->setVisible(view == View::Maintenance);
    Panel_yazdir->setVisible(view == View::Print);
    Panel_harita->setVisible(view == View::Map);
}

void TForm1::showFromMenu(View view)
{
    showView(view);
    Panel_sol->setVisible(view != View::Maintenance);
}

void TForm1::sButton1Click()
{
    showFromMenu(View::Province);
}

void TForm1::sButton2Click()
{
    showFromMenu(View::District);
}

void TForm1::sButton4Click()
{
    showFromMenu(View::GeneralInformation);
    Label10->show();
}

void TForm1::sButton3Click()
{
    showFromMenu(View::Maintenance);
}

void TForm1::BtnYazdirClick()
{
    showFromMenu(View::Print);
}

void TForm1::BtnHaritaClick()
{
    showFromMenu(View::Map);
}

void TForm1::SrDBGrid2CellClick()
{
    showView(View::Province);
    Edit1->clear();
}

void TForm1::SrDBGrid1CellClick()
{
    showView(View::District);
}

void TForm1::SrDBGrid2DrawColumnCell()
{
    m_provinceView->setDistrictCount(m_data->Q_ilce->recordCount());
}

void TForm1::SrDBGrid1DrawColumnCell()
{
    m_subDistrictCount = m_data->Q_bucak->recordCount();
    if (m_districtView)
        m_districtView->setSubDistrictCount(m_subDistrictCount);
}

namespace {
// Writes a control's state only when it differs, so an idle pass that changes nothing
// causes no event and no repaint.
void setShown(QWidget* w, bool shown)
{
    if (w->isHidden() == shown)
        w->setVisible(shown);
}

void setEnabledTo(QWidget* w, bool enabled)
{
    if (w->isEnabled() != enabled)
        w->setEnabled(enabled);
}

void setChecked(QCheckBox* box, bool checked)
{
    if (box->isChecked() != checked)
        box->setChecked(checked);
}

void setHeight(QWidget* w, int height)
{
    if (w->height() != height)
        w->resize(w->width(), height);
}
}   // namespace

// The rules of the views not yet built wait for them: each view runs its own when built.
void TForm1::AppIdle()
{
    formattingIdle();
    if (m_maintenanceView)
        maintenanceIdle();
    if (m_districtView)
        subDistrictListIdle();
}

void TForm1::formattingIdle()
{
    // The formatting buttons work while the description is being edited, that is while its
    // edit button is disabled.
    DescriptionEditor* province = m_provinceDescription;
    const bool provinceFormatting = !province->editButton->isEnabled();
    for (QWidget* w :
         std::initializer_list<QWidget*>{province->boldButton, province->italicButton, province->underlineButton,
                                         province->colourButton, province->bulletsButton})
        setEnabledTo(w, provinceFormatting);
    if (!m_districtDescription)
        return;
    DescriptionEditor* district = m_districtDescription;
    const bool districtFormatting = !district->editButton->isEnabled();
    for (QWidget* w : std::initializer_list<QWidget*>{district->boldButton, district->italicButton,
                                                      district->underlineButton, district->colourButton})
        setEnabledTo(w, districtFormatting);
}

void TForm1::maintenanceIdle()
{
    MaintenanceView* k = m_maintenanceView;
    // The district level of the maintenance view follows CB2; the sub-district level CB3,
    // which only CB2's level offers.
    if (k->CB2->isChecked()) {
        setShown(k->CB3, true);
        setHeight(k->SrDBGrid3, 129);
        setShown(k->DBNavigator2, true);
        setShown(k->SrDBGrid4, true);
    } else {
        setChecked(k->CB3, false);
        setShown(k->CB3, false);
        setHeight(k->SrDBGrid3, 297);
        for (QWidget* w : std::initializer_list<QWidget*>{k->DBNavigator2, k->DBNavigator4, k->SrDBGrid4, k->SrDBGrid7})
            setShown(w, false);
    }
    setShown(k->DBNavigator4, k->CB3->isChecked());
    setShown(k->SrDBGrid7, k->CB3->isChecked());
}

void TForm1::subDistrictListIdle()
{
    // The sub-district list shows while the district has sub-districts.
    setShown(m_districtView->SrDBGrid8, m_districtView->Label_bucak->text() != QLatin1String("0"));
}

void TForm1::BtnKalinClick()
{
    m_provinceDescription->toggleStyle(DescriptionEditor::Bold, m_provinceDescription->boldButton);
}
void TForm1::BtnItalicClick()
{
    m_provinceDescription->toggleStyle(DescriptionEditor::Italic, m_provinceDescription->italicButton);
}
void TForm1::BtnCizgiClick()
{
    m_provinceDescription->toggleStyle(DescriptionEditor::Underline, m_provinceDescription->underlineButton);
}
void TForm1::BtnKalin2Click()
{
    m_districtDescription->toggleStyle(DescriptionEditor::Bold, m_districtDescription->boldButton);
}
void TForm1::BtnItalic2Click()
{
    m_districtDescription->toggleStyle(DescriptionEditor::Italic, m_districtDescription->italicButton);
}
void TForm1::BtnCizgi2Click()
{
    m_districtDescription->toggleStyle(DescriptionEditor::Underline, m_districtDescription->underlineButton);
}
void TForm1::BtnRenkClick()
{
    m_provinceDescription->colour();
}
void TForm1::BtnRenk2Click()
{
    m_districtDescription->colour();
}
void TForm1::BtnMaddeClick()
{
    m_provinceDescription->bullets();
}
void TForm1::Yazi1SelectionChange()
{
    m_provinceDescription->selectionChanged();
}
void TForm1::Yazi2SelectionChange()
{
    m_districtDescription->selectionChanged();
}

// The boxes and grids of the views built so far; a view built later takes the scheme then.
QList<QWidget*> TForm1::schemeBoxes() const
{
    return {Yazi1, Yazi2, cbSkinList, Edit1};
}

QList<QObject*> TForm1::schemeGrids() const
{
    QList<QObject*> grids{SrDBGrid1, SrDBGrid2};
    if (m_districtView)
        grids << m_districtView->SrDBGrid8;
    if (const MaintenanceView* k = m_maintenanceView)
        grids << k->SrDBGrid3 << k->SrDBGrid4 << k->SrDBGrid7;
    return grids;
}

void TForm1::cbSkinListClick()
{
    // The skin is found by the item's text and loaded only when another; the colour scheme
    // by the item's index, applied every time.
    m_skinManager->setSkinName(cbSkinList->currentText());
    const std::optional<ColourScheme> scheme = schemeFor(cbSkinList->currentIndex());
    if (!scheme)
        return;
    m_scheme = cbSkinList->currentIndex();
    if (m_windowBrush != scheme->windowBrush) {
        m_windowBrush = scheme->windowBrush;
        update();
    }
    applyScheme(*scheme, schemeBoxes(), schemeGrids());
    // The boxes and dialogs opened from now on wear the skin too.
    Dialogs::setLook(dialogPalette(m_skinManager->skin(), *scheme));
}

void TForm1::paintEvent(QPaintEvent*)
{
    // The window's own brush: a palette's Window role would reach every child control.
    QPainter(this).fillRect(rect(), m_windowBrush);
}
