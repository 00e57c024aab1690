#pragma once

#include <QColor>
#include <QComboBox>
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
    QString name;   // as the map file spells it; shown when the data lacks the province
    QPainterPath outline;
};

// Reads the outlines of an SVG whose paths carry data-plaka and data-name; only the
// absolute M, L, C and Z commands the map uses are understood. `viewBox` gets the file's.
QVector<ProvinceShape> readProvinceShapes(const QString& fileName, QRectF* viewBox = nullptr);

// The provinces drawn to fit the view on water (the sea and the lakes between them), each
// filled by its region, the current province of Q_il in the province list's selection colours
// and, while the map has the focus, outlined. Names (or plates) are drawn where they fit;
// pointing at a province tells its plate, name, region and number of districts. A click makes
// it current, a double click or Enter asks for its details (detailsRequested). The arrow keys
// step through the provinces in the list's order, Home and End go to the first and the last;
// the wheel and +/- zoom, a drag or Ctrl with the arrows pans. Provinces the data lacks are
// grey and cannot be chosen. A chooser beside the legend colours the provinces by their
// population instead, in classes of a light-to-dark scale that the legend lists.
class MapView : public QWidget {
    Q_OBJECT
public:
    MapView(QWidget* parent, DataModule* data);

    // The grid whose selection colours mark the current province; the region colours are
    // drawn from its fixed colour, which each skin gives its own.
    void setColourSource(TSrDBGrid* grid);

    enum class Colouring { ByRegion, ByPopulation };
    Colouring colouring() const { return m_colouring; }
    // "Bölge" / "Nüfus": placed on the legend strip, a sibling of the map so that the map's
    // accessible children stay its provinces.
    QComboBox* colouringChooser() const { return m_chooser; }

    // The outlines, read from the resource when first needed: the map is seldom the first view.
    const QVector<ProvinceShape>& shapes() const;
    QTransform mapping() const;                // resource coordinates -> this widget, zoom and pan included
    QPointF centreOf(int plate) const;         // a point well inside the province, in this widget
    QPainterPath outlineOf(int plate) const;   // in this widget; empty for an unknown plate
    int plateAt(const QPointF& pos) const;     // 0 outside every province
    int currentPlate() const { return m_current; }
    QColor fillOf(int plate) const;   // the colour the province is filled with now
    QColor regionColour(const QString& region) const;
    QStringList regions() const;   // in the legend's order
    // The population classes, lightest first: each class holds the figures from its lower
    // bound up to the next class's.
    static QVector<qint64> populationBreaks();
    static QVector<QColor> populationColours();
    static QStringList populationClassNames();   // "1.000.000 – 2.000.000", as the legend lists them
    static int populationClass(qint64 population);
    QString populationTextOf(int plate) const;   // "Nüfus: 5.803.482", empty without a figure
    QString toolTipFor(int plate);
    QString accessibleNameOf(int plate) const;   // "PLATE NAME"
    QString labelOf(int plate) const;            // the name or plate drawn on it now, empty where none fits
    bool isChoosable(int plate) const { return m_provinces.contains(plate); }
    bool choose(int plate);   // makes it Q_il's current row; false for a province the data lacks
    double zoom() const { return m_zoom; }
    void zoomAt(double factor, const QPointF& fixedPoint);   // the point under fixedPoint stays there
    static QColor missingColour() { return QColor(0xC8, 0xC8, 0xC8); }
    static QColor waterColour() { return QColor(0x62, 0x9E, 0xD8); }

signals:
    void detailsRequested();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    struct Province {
        int row = -1;   // in Q_il
        QString name;
        QString region;
        qint64 population = -1;   // none given
    };
    void placeChooser();
    QColor classFill(const Province& p) const;
    void readProvinces();
    void followCurrent();
    void stepTo(int row);
    void panBy(const QPointF& delta);
    void keepMapInView();
    QRectF mapArea() const;
    QTransform fitting() const;   // the whole map into mapArea, before zoom and pan
    int legendHeight() const;
    QFont labelFont() const;
    void placeLabels() const;
    void paintLegend(QPainter& painter) const;
    void paintFocus(QPainter& painter, const QPainterPath& outline) const;

    DataModule* m_data;
    QColor tint() const;

    QPointer<TSrDBGrid> m_selection;
    QPointer<QComboBox> m_chooser;
    Colouring m_colouring = Colouring::ByRegion;
    mutable QVector<ProvinceShape> m_shapes;
    mutable QRectF m_viewBox;
    mutable bool m_shapesRead = false;
    QHash<int, Province> m_provinces;   // by plate, from Q_il
    QStringList m_regions;
    QHash<int, int> m_districtCounts;
    bool m_countsStale = true;
    int m_current = 0;
    mutable QHash<int, QPointF> m_centres;   // resource coordinates
    struct Label {
        QString text;
        bool below = false;   // of the province's inner point, where it did not fit above
    };
    mutable QHash<int, Label> m_labels;   // by plate, for m_labelsFor
    mutable QTransform m_labelsFor;
    mutable bool m_labelsStale = true;
    double m_zoom = 1;
    QPointF m_pan;   // widget pixels, after the zoom
    QPoint m_pressedAt;
    QPoint m_dragFrom;
    bool m_dragging = false;
};
