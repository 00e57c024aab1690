/*
 * Builds the record maintenance page on a given panel: a navigator and an editable grid for each
 * of three levels, with a row of check boxes above. Small helpers create the widgets at fixed
 * pixel positions, and the constructor wires each level's navigator and grid to the same
 * DataSource, so both work on one current row. The panel is the Qt parent of the widgets and of
 * the view itself, so it deletes them; the view's members are plain pointers.
 */
#include "MaintenanceView.h"

#include "DBNavigator.h"
#include "DataModule.h"
#include "GridStyle.h"
#include "GridTitles.h"
#include "TSrDBGrid.h"
#include "WindowFont.h"

#include <QCheckBox>
#include <QFrame>

namespace {

DBNavigator* navigator(QFrame* panel, const char* name, DataSource* source, int left, int top)
{
    auto* bar = new DBNavigator(panel);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setGeometry(left, top, 180, 25);
    bar->setDataSource(source);
    return bar;
}

TSrDBGrid* editableGrid(QFrame* panel, const char* name, DataSource* source, const QRect& geometry,
                        const QVector<TSrDBGrid::Column>& columns)
{
    auto* grid = new TSrDBGrid(panel);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setGeometry(geometry);
    styleListGrid(grid, Qt::yellow);
    grid->setColumns(columns);
    grid->setTitlesVisible(true);
    grid->setRowSelect(false);
    grid->setEditable(true);
    grid->setDataSource(source);
    return grid;
}

// The grid's columns: the shared titles, each with its width here.
QVector<TSrDBGrid::Column> titled(const QVector<GridTitle>& titles, const QVector<int>& widths)
{
    // Widths pair with titles by position. A missing width becomes 0 through value(i), and surplus
    // widths are ignored, so a change to the shared title list needs the same change here.
    QVector<TSrDBGrid::Column> columns;
    for (int i = 0; i < titles.size(); ++i)
        columns.append({titles[i].fieldName, titles[i].title, widths.value(i)});
    return columns;
}

QCheckBox* checkBox(QFrame* panel, const char* name, const QString& caption, int left, int width)
{
    auto* box = new QCheckBox(caption, panel);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(left, 16, width, 19);
    box->setFont(windowFont(11));
    return box;
}

}   // namespace

MaintenanceView::MaintenanceView(QFrame* panel, DataModule* data) : QObject(panel)
{
    setObjectName(QStringLiteral("MaintenanceView"));
    constexpr int automatic = TSrDBGrid::DefaultWidth;
    DBNavigator1 = navigator(panel, "DBNavigator1", data->DS_il, 8, 30);
    // This grid spans y 56 to 353, which includes the space of the district and sub-district
    // widgets from y 198 down. Those therefore start hidden.
    SrDBGrid3 = editableGrid(panel, "SrDBGrid3", data->DS_il, QRect(8, 56, 657, 297),
                             titled(GridTitles::provinces(), {32, 100, 50, 152, automatic, automatic, 76, 76}));
    SrDBGrid3->setAccessibleName(QStringLiteral("İller"));
    SrDBGrid4 = editableGrid(panel, "SrDBGrid4", data->DS_ilce, QRect(8, 224, 409, 129),
                             titled(GridTitles::districts(), {172, automatic, automatic, automatic}));
    SrDBGrid4->setAccessibleName(QStringLiteral("İlçeler"));
    DBNavigator2 = navigator(panel, "DBNavigator2", data->DS_ilce, 8, 198);
    DBNavigator4 = navigator(panel, "DBNavigator4", data->DS_bucak, 424, 198);
    SrDBGrid7 = editableGrid(panel, "SrDBGrid7", data->DS_bucak, QRect(424, 224, 241, 129),
                             titled(GridTitles::subDistricts(), {90, 74, 70}));
    SrDBGrid7->setAccessibleName(QStringLiteral("Bucaklar"));
    for (QWidget* hidden : std::initializer_list<QWidget*>{SrDBGrid4, DBNavigator2, DBNavigator4, SrDBGrid7})
        hidden->hide();

    CB1 = checkBox(panel, "CB1", QStringLiteral("İlleri Göster"), 336, 77);
    // Ticked and disabled, so the user cannot switch the province level off.
    CB1->setChecked(true);
    CB1->setEnabled(false);
    CB2 = checkBox(panel, "CB2", QStringLiteral("İlçeleri Göster"), 448, 89);
    CB3 = checkBox(panel, "CB3", QStringLiteral("Bucakları Göster"), 552, 103);

    // Each call links one neighbouring pair, so the nine widgets need eight calls, in array order,
    // to form one unbroken Tab chain.
    QWidget* order[] = {DBNavigator1, SrDBGrid3, SrDBGrid4, DBNavigator2, DBNavigator4, SrDBGrid7, CB1, CB2, CB3};
    for (int i = 0; i + 1 < int(std::size(order)); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}
