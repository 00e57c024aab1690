#pragma once

#include <QColor>
#include <QHash>
#include <QPainterPath>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <QWidget>

class DataModule;
class TSrDBGrid;

// One province outline of the map resource, in the resource's own coordinates.
struct ProvinceShape {
    int plate = 0;
    QString name;            // as the map file spells it; shown when the data lacks the province
    QPainterPath outline;
};

// Reads the outlines of an SVG whose paths carry data-plaka and data-name; only the
// absolute M, L, C and Z commands the map uses are understood. `viewBox` gets the file's.
QVector<ProvinceShape> readProvinceShapes(const QString& fileName, QRectF* viewBox = nullptr);

// The provinces drawn to fit the view, each filled by its region, the current province of
// Q_il in the province list's selection colours. Pointing at a province tells its plate,
// name, region and number of districts; a click makes it current, a double click asks for
// its details (detailsRequested). Provinces the data lacks are grey and cannot be chosen.
class MapView : public QWidget {
    Q_OBJECT
public:
    MapView(QWidget* parent, DataModule* data);

    // The grid whose selection colours mark the current province; the region colours are
    // drawn from its fixed colour, which each skin gives its own.
    void setColourSource(TSrDBGrid* grid);

    // The outlines, read from the resource when first needed: the map is seldom the first view.
    const QVector<ProvinceShape>& shapes() const;
    QTransform mapping() const;            // resource coordinates -> this widget
    QPointF centreOf(int plate) const;     // a point well inside the province, in this widget
    int plateAt(const QPointF& pos) const; // 0 outside every province
    QColor fillOf(int plate) const;        // the colour the province is filled with now
    QColor regionColour(const QString& region) const;
    QStringList regions() const;           // in the legend's order
    QString toolTipFor(int plate);
    static QColor missingColour() { return QColor(0xC8, 0xC8, 0xC8); }

signals:
    void detailsRequested();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Province {
        int row = -1;         // in Q_il
        QString name;
        QString region;
    };
    void readProvinces();
    void followCurrent();
    bool choose(int plate);
    QRectF mapArea() const;
    int legendHeight() const;
    void paintLegend(QPainter& painter) const;

    DataModule* m_data;
    QColor tint() const;

    QPointer<TSrDBGrid> m_selection;
    mutable QVector<ProvinceShape> m_shapes;
    mutable QRectF m_viewBox;
    mutable bool m_shapesRead = false;
    QHash<int, Province> m_provinces;       // by plate, from Q_il
    QStringList m_regions;
    QHash<int, int> m_districtCounts;
    bool m_countsStale = true;
    int m_current = 0;
    mutable QHash<int, QPointF> m_centres;  // resource coordinates
};
