#include "MapView.h"

#include "ColourContrast.h"
#include "DataModule.h"
#include "DataSource.h"
#include "DistrictCounts.h"
#include "Field.h"
#include "Guard.h"
#include "MapViewAccessible.h"
#include "RecordSet.h"
#include "TSrDBGrid.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace {

// The seven geographic regions in the legend's order, as il.bolge spells them; a region the
// data names otherwise follows them. Each has its own place on the colour wheel, so adding or
// removing a region recolours no other.
const QStringList standardRegions = {QStringLiteral("Marmara"),          QStringLiteral("Ege"),
                                     QStringLiteral("Akdeniz"),          QStringLiteral("İç Anadolu"),
                                     QStringLiteral("Karadeniz"),        QStringLiteral("Doğu Anadolu"),
                                     QStringLiteral("Güneydoğu Anadolu")};

QPainterPath parsePathData(QStringView d)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);   // SVG's nonzero rule: the lakes are counter-wound holes
    const qsizetype n = d.size();
    qsizetype i = 0;
    const auto skipSeparators = [&] {
        while (i < n && (d[i].isSpace() || d[i] == QLatin1Char(',')))
            ++i;
    };
    const auto number = [&](double* out) {
        skipSeparators();
        const qsizetype start = i;
        if (i < n && (d[i] == QLatin1Char('-') || d[i] == QLatin1Char('+')))
            ++i;
        while (i < n
               && (d[i].isDigit() || d[i] == QLatin1Char('.') || d[i] == QLatin1Char('e') || d[i] == QLatin1Char('E')
                   || ((d[i] == QLatin1Char('-') || d[i] == QLatin1Char('+'))
                       && (d[i - 1] == QLatin1Char('e') || d[i - 1] == QLatin1Char('E')))))
            ++i;
        bool ok = false;
        *out = d.sliced(start, i - start).toDouble(&ok);
        return ok;
    };
    QChar command;
    for (;;) {
        skipSeparators();
        if (i >= n)
            break;
        if (d[i].isLetter()) {
            command = d[i++];
            if (command == QLatin1Char('z') || command == QLatin1Char('Z'))
                path.closeSubpath();
            continue;
        }
        double v[6];
        if (command == QLatin1Char('M') || command == QLatin1Char('L')) {
            if (!number(&v[0]) || !number(&v[1]))
                break;
            if (command == QLatin1Char('M')) {
                path.moveTo(v[0], v[1]);
                command = QLatin1Char('L');   // further pairs after a move are lines
            } else {
                path.lineTo(v[0], v[1]);
            }
        } else if (command == QLatin1Char('C')) {
            for (double& x : v)
                if (!number(&x))
                    return path;
            path.cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]);
        } else {
            break;
        }
    }
    return path;
}

// Projects p onto the line through a and b and clamps the foot to the segment. For p (13,4), a
// (0,0) and b (10,0), t is 1.3, cut to 1, so the result is the distance to b, 5. Equal ends take t
// = 0, which avoids dividing by zero.
double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    const double t = length2 > 0 ? qBound(0.0, QPointF::dotProduct(p - a, ab) / length2, 1.0) : 0.0;
    const QPointF q = a + t * ab - p;
    return std::sqrt(QPointF::dotProduct(q, q));
}

// Distance to the nearest border of the outline, negative outside it.
double signedDistance(const QPainterPath& outline, const QList<QPolygonF>& borders, const QPointF& p)
{
    double nearest = std::numeric_limits<double>::max();
    for (const QPolygonF& polygon : borders)
        for (qsizetype k = 0; k + 1 < polygon.size(); ++k)
            nearest = std::min(nearest, distanceToSegment(p, polygon[k], polygon[k + 1]));
    return outline.contains(p) ? nearest : -nearest;
}

// The point of the outline farthest from its border (its pole of inaccessibility), found by
// splitting the box into ever smaller squares and keeping only those that may still hold a
// farther point. The box's centre lies outside many provinces (Antalya, Elazığ, Batman,
// İstanbul), and a click, a label or a screen reader wants a point well inside.
QPointF interiorPoint(const QPainterPath& outline)
{
    const QList<QPolygonF> borders = outline.toSubpathPolygons();
    const QRectF box = outline.boundingRect();
    const double size = std::min(box.width(), box.height());
    if (size <= 0)
        return box.center();
    const double precision = std::max(box.width(), box.height()) / 400;
    struct Cell {
        QPointF centre;
        double half;       // half the square's side
        double distance;   // at its centre
        double reach;      // the farthest any point of the square can be from the border
    };
    const auto cell = [&](const QPointF& c, double half) {
        const double d = signedDistance(outline, borders, c);
        return Cell{c, half, d, d + half * M_SQRT2};
    };
    const auto byReach = [](const Cell& a, const Cell& b) { return a.reach < b.reach; };
    std::priority_queue<Cell, std::vector<Cell>, decltype(byReach)> queue(byReach);
    for (double x = box.left(); x < box.right(); x += size)
        for (double y = box.top(); y < box.bottom(); y += size)
            queue.push(cell(QPointF(x + size / 2, y + size / 2), size / 2));
    Cell best = cell(box.center(), 0);
    while (!queue.empty()) {
        const Cell c = queue.top();
        queue.pop();
        if (c.distance > best.distance)
            best = c;
        if (c.reach - best.distance <= precision)
            continue;
        const double h = c.half / 2;
        for (const QPointF& d : {QPointF(-h, -h), QPointF(h, -h), QPointF(-h, h), QPointF(h, h)})
            queue.push(cell(c.centre + d, h));
    }
    return best.centre;
}

// A stable hash of a region's name (qHash is seeded per run): an unknown region keeps its
// colour from one start to the next.
quint32 nameHash(const QString& name)
{
    quint32 h = 2166136261u;
    for (const QChar c : name) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

// The region's place on the colour wheel, in degrees from the skin's own hue. The seven lie
// evenly apart; another region takes one of the places halfway between them by its name.
int hueOffset(const QString& region)
{
    const int count = int(standardRegions.size());
    const int index = int(standardRegions.indexOf(region));
    if (index >= 0)
        return index * 360 / count;
    return (int(nameHash(region) % quint32(count)) * 360 + 180) / count;
}

// A label's place: just above the province's inner point or else just below it, so the point
// itself stays in the province's fill colour for a glance (or a test) at the province.
QRectF labelBox(const QPointF& point, const QSizeF& size, bool below)
{
    return QRectF(QPointF(point.x() - size.width() / 2, below ? point.y() + 2 : point.y() - size.height() - 2), size);
}

QSizeF textSize(const QFontMetricsF& metrics, const QString& text)
{
    return {metrics.horizontalAdvance(text) + 2, metrics.height()};
}

// Dark or light text, whichever reads better on the fill.
QColor textOn(const QColor& fill)
{
    const QColor dark(0x1A, 0x1A, 0x1A), light(Qt::white);
    return contrastRatio(dark, fill) >= contrastRatio(light, fill) ? dark : light;
}

QString turkishNumber(qint64 n)
{
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(n);
}

}   // namespace

// The list is empty when the file cannot be opened; malformed XML ends the loop and keeps the
// shapes read until then. viewBox may be null, and is written only when the attribute has exactly
// four parts separated by spaces.
QVector<ProvinceShape> readProvinceShapes(const QString& fileName, QRectF* viewBox)
{
    QVector<ProvinceShape> shapes;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return shapes;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("svg") && viewBox) {
            const QStringList box = a.value(QLatin1String("viewBox")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (box.size() == 4)
                *viewBox = QRectF(box[0].toDouble(), box[1].toDouble(), box[2].toDouble(), box[3].toDouble());
        } else if (xml.name() == QLatin1String("path") && a.hasAttribute(QLatin1String("data-plaka"))) {
            shapes.append({a.value(QLatin1String("data-plaka")).toInt(), a.value(QLatin1String("data-name")).toString(),
                           parsePathData(a.value(QLatin1String("d")))});
        }
    }
    return shapes;
}

MapView::MapView(QWidget* parent, DataModule* data) : QWidget(parent), m_data(data)
{
    // Before the name is set: with a screen reader listening, that asks for the interface.
    installMapAccessibility();
    setObjectName(QStringLiteral("MapView"));
    setAccessibleName(QStringLiteral("Harita"));
    setFocusPolicy(Qt::StrongFocus);
    connect(m_data->DS_il, &DataSource::rowsReplaced, this, [this] {
        readProvinces();
        followCurrent();
        m_countsStale = true;
        update();
    });
    // A name or region typed into the current row shows at once.
    connect(m_data->DS_il, &DataSource::fieldChanged, this, [this] {
        readProvinces();
        update();
    });
    connect(m_data->DS_il, &DataSource::currentMoved, this, &MapView::followCurrent);
    if (parent) {
        m_chooser = new QComboBox(parent);
        m_chooser->setObjectName(QStringLiteral("MapColouring"));
        m_chooser->setAccessibleName(QStringLiteral("Harita renkleri"));
        m_chooser->addItems({QStringLiteral("Bölge"), QStringLiteral("Nüfus")});
        m_chooser->setFocusPolicy(Qt::StrongFocus);
        connect(m_chooser, &QComboBox::currentIndexChanged, this, [this](int index) {
            m_colouring = index == 1 ? Colouring::ByPopulation : Colouring::ByRegion;
            update();
        });
    }
    connect(m_data->DS_ilce, &DataSource::rowsReplaced, this, [this] { m_countsStale = true; });
    readProvinces();
    followCurrent();
}

const QVector<ProvinceShape>& MapView::shapes() const
{
    if (!m_shapesRead) {
        // Set before reading, so that a missing or empty map is not read again on every paint. The
        // list does not change afterwards, which keeps pointers into it valid.
        m_shapesRead = true;
        m_shapes = readProvinceShapes(QStringLiteral(":/map/provinces.svg"), &m_viewBox);
        // Without a usable view box, the union of the outlines' bounds takes its place.
        if (m_viewBox.isEmpty())
            for (const ProvinceShape& s : std::as_const(m_shapes))
                m_viewBox |= s.outline.boundingRect();
    }
    return m_shapes;
}

// The grid may be null: the tint then comes from the button colour and no province is highlighted.
void MapView::setColourSource(TSrDBGrid* grid)
{
    m_selection = grid;
    update();
}

QColor MapView::tint() const
{
    return m_selection ? m_selection->fixedColor() : palette().color(QPalette::Button);
}

void MapView::changeEvent(QEvent* event)
{
    // A new skin restyles the window; its colours are read again when painting, and its font
    // may fit other names.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::FontChange) {
        m_labelsStale = true;
        update();
    }
    QWidget::changeEvent(event);
}

void MapView::readProvinces()
{
    m_provinces.clear();
    QStringList seen;
    const RecordSet* q = m_data->Q_il;
    if (q->isActive()) {
        for (int row = 0; row < q->rowCount(); ++row) {
            const QVariant plate = q->valueAt(row, m_data->Q_ilplaka);
            if (plate.isNull())
                continue;   // a new row not yet given its plate
            Province p{row, q->valueAt(row, m_data->Q_ilil_adi).toString().trimmed(),
                       q->valueAt(row, m_data->Q_ilbolge).toString().trimmed()};
            // The province's own figure, else the total the data keeps beside it.
            for (const Field* f : {m_data->Q_ilnufus_genel, m_data->Q_iltoplam_nufus}) {
                const QVariant v = q->valueAt(row, f);
                if (!v.isNull() && p.population < 0)
                    p.population = v.toLongLong();
            }
            if (!p.region.isEmpty() && !seen.contains(p.region))
                seen.append(p.region);
            m_provinces.insert(plate.toInt(), p);
        }
    }
    m_regions.clear();
    for (const QString& r : standardRegions)
        if (seen.contains(r))
            m_regions.append(r);
    for (const QString& r : std::as_const(seen))
        if (!standardRegions.contains(r))
            m_regions.append(r);
    m_labelsStale = true;
}

void MapView::followCurrent()
{
    const RecordSet* q = m_data->Q_il;
    int plate = 0;
    if (q->isActive() && q->currentIndex() >= 0)
        plate = q->valueAt(q->currentIndex(), m_data->Q_ilplaka).toInt();
    if (plate != m_current) {
        const int before = m_current;
        m_current = plate;
        tellMapCurrentChanged(this, before, plate);
        update();
    }
}

QRectF MapView::mapArea() const
{
    return QRectF(rect()).adjusted(6, 6, -6, -6 - legendHeight());
}

// Room for two rows of text plus padding, whatever the number of regions: a font 16 px high gives
// 2 * 20 + 8 = 48. mapArea() and paintLegend() must both use it, or the map and the legend would
// overlap.
int MapView::legendHeight() const
{
    return 2 * (fontMetrics().height() + 4) + 8;
}

QTransform MapView::fitting() const
{
    const QRectF area = mapArea();
    shapes();   // reads the view box with them
    if (m_viewBox.isEmpty() || area.isEmpty())
        return {};
    const double scale = std::min(area.width() / m_viewBox.width(), area.height() / m_viewBox.height());
    const QPointF offset = area.center() - scale * m_viewBox.center();
    return QTransform(scale, 0, 0, scale, offset.x(), offset.y());
}

QTransform MapView::mapping() const
{
    // Zoomed about the area's centre, then moved by the pan.
    const QPointF c = mapArea().center();
    return fitting() * QTransform::fromTranslate(-c.x(), -c.y()) * QTransform::fromScale(m_zoom, m_zoom)
           * QTransform::fromTranslate(c.x() + m_pan.x(), c.y() + m_pan.y());
}

void MapView::zoomAt(double factor, const QPointF& fixedPoint)
{
    const double zoom = qBound(1.0, m_zoom * factor, 16.0);
    bool invertible = false;
    const QPointF under = mapping().inverted(&invertible).map(fixedPoint);
    if (!invertible || zoom == m_zoom)
        return;
    m_zoom = zoom;
    const QPointF c = mapArea().center();
    m_pan = fixedPoint - c - (fitting().map(under) - c) * m_zoom;
    keepMapInView();
    m_labelsStale = true;
    update();
}

void MapView::panBy(const QPointF& delta)
{
    m_pan += delta;
    keepMapInView();
    update();
}

// The map covers the area wherever it is larger than the area, and stays centred across and
// down where it is smaller: no pan leaves it half out of sight.
void MapView::keepMapInView()
{
    const QRectF map = mapping().mapRect(m_viewBox);
    const QRectF area = mapArea();
    const auto shift = [](double low, double high, double areaLow, double areaHigh) {
        if (high - low <= areaHigh - areaLow)
            return (areaLow + areaHigh) / 2 - (low + high) / 2;
        if (low > areaLow)
            return areaLow - low;
        if (high < areaHigh)
            return areaHigh - high;
        return 0.0;
    };
    m_pan += QPointF(shift(map.left(), map.right(), area.left(), area.right()),
                     shift(map.top(), map.bottom(), area.top(), area.bottom()));
}

// The point is cached in SVG coordinates, because the sample search is costly and its result does
// not depend on the widget's size; the mapping is applied on each call. A plate without a shape
// gives (0, 0).
QPointF MapView::centreOf(int plate) const
{
    auto it = m_centres.constFind(plate);
    if (it == m_centres.constEnd()) {
        for (const ProvinceShape& s : shapes())
            if (s.plate == plate)
                it = m_centres.insert(plate, interiorPoint(s.outline));
        if (it == m_centres.constEnd())
            return {};
    }
    return mapping().map(*it);
}

QPainterPath MapView::outlineOf(int plate) const
{
    for (const ProvinceShape& s : shapes())
        if (s.plate == plate)
            return mapping().map(s.outline);
    return {};
}

int MapView::plateAt(const QPointF& pos) const
{
    if (!mapArea().adjusted(-6, -6, 6, 6).contains(pos))
        return 0;   // under the legend
    bool invertible = false;
    const QPointF p = mapping().inverted(&invertible).map(pos);
    if (!invertible)
        return 0;
    for (const ProvinceShape& s : shapes())
        if (s.outline.controlPointRect().contains(p) && s.outline.contains(p))
            return s.plate;
    return 0;
}

QStringList MapView::regions() const
{
    return m_regions;
}

QColor MapView::regionColour(const QString& region) const
{
    if (!m_regions.contains(region))
        return missingColour();
    // Pale enough for the dark borders and the names to show, each region at its own hue
    // from the skin's.
    const QColor tint = this->tint();
    const int base = std::max(0, tint.hsvHue());
    const int saturation = 70 + tint.hsvSaturation() / 4;
    const int value = 205 + tint.value() / 10;
    // As painted: whole 8-bit channels.
    return QColor(QColor::fromHsv((base + hueOffset(region)) % 360, saturation, std::min(value, 255)).rgb());
}

// Rounded steps that grow about twofold, as the figures do from Bayburt's to İstanbul's:
// a changed figure moves only its own province to another class.
QVector<qint64> MapView::populationBreaks()
{
    return {0, 250000, 500000, 1000000, 2000000, 5000000};
}

// One hue (away from the water's blue), light to dark, each step plainly apart from the next.
QVector<QColor> MapView::populationColours()
{
    return {QColor(0xFE, 0xEB, 0xD6), QColor(0xFD, 0xCB, 0x97), QColor(0xFD, 0xA6, 0x5E),
            QColor(0xF2, 0x7B, 0x2C), QColor(0xA5, 0x3C, 0x08), QColor(0x6E, 0x25, 0x03)};
}

QStringList MapView::populationClassNames()
{
    const QVector<qint64> b = populationBreaks();
    QStringList names{QStringLiteral("%1 altı").arg(turkishNumber(b[1]))};
    for (qsizetype i = 1; i + 1 < b.size(); ++i)
        names.append(QStringLiteral("%1 – %2").arg(turkishNumber(b[i]), turkishNumber(b[i + 1])));
    names.append(QStringLiteral("%1 ve üzeri").arg(turkishNumber(b.last())));
    return names;
}

int MapView::populationClass(qint64 population)
{
    const QVector<qint64> b = populationBreaks();
    int c = 0;
    while (c + 1 < b.size() && population >= b[c + 1])
        ++c;
    return c;
}

QColor MapView::classFill(const Province& p) const
{
    if (m_colouring == Colouring::ByRegion)
        return regionColour(p.region);
    return p.population < 0 ? missingColour() : populationColours().at(populationClass(p.population));
}

QString MapView::populationTextOf(int plate) const
{
    const auto it = m_provinces.constFind(plate);
    if (it == m_provinces.constEnd() || it->population < 0)
        return {};
    return QStringLiteral("Nüfus: %1").arg(turkishNumber(it->population));
}

QColor MapView::fillOf(int plate) const
{
    const auto it = m_provinces.constFind(plate);
    if (it == m_provinces.constEnd())
        return missingColour();
    if (plate == m_current && m_selection)
        return m_selection->colorSelect();
    return classFill(*it);
}

QString MapView::accessibleNameOf(int plate) const
{
    const auto it = m_provinces.constFind(plate);
    if (it != m_provinces.constEnd() && !it->name.isEmpty())
        return QStringLiteral("%1 %2").arg(plate).arg(it->name);
    for (const ProvinceShape& s : shapes())
        if (s.plate == plate)
            return QStringLiteral("%1 %2").arg(plate).arg(s.name);
    return {};
}

QString MapView::toolTipFor(int plate)
{
    const auto it = m_provinces.constFind(plate);
    if (it == m_provinces.constEnd()) {
        for (const ProvinceShape& s : shapes())
            if (s.plate == plate)
                return QStringLiteral("%1 – veri yok").arg(s.name);
        return {};
    }
    if (m_countsStale) {
        m_districtCounts = districtCountsByPlate(*m_data->ADOConnection1);
        m_countsStale = false;
    }
    const QString population = populationTextOf(plate);
    return QStringLiteral("%1 %2\nBölge: %3\nİlçe sayısı: %4")
               .arg(plate)
               .arg(it->name, it->region.isEmpty() ? QStringLiteral("–") : it->region)
               .arg(m_districtCounts.value(plate))
           + (population.isEmpty() ? QString() : QStringLiteral("\n") + population);
}

// False when the plate has no record or the move fails, in which case guarded() has shown the
// error. The highlight is not set here: it follows currentMoved, so a refused move leaves it where
// it was.
bool MapView::choose(int plate)
{
    const auto it = m_provinces.constFind(plate);
    if (it == m_provinces.constEnd())
        return false;
    const int row = it->row;
    return guarded([this, row] { m_data->Q_il->moveToRow(row); }, this);
}

// A step through the province list: the list follows, and a zoomed map brings the province
// into sight.
void MapView::stepTo(int row)
{
    const RecordSet* q = m_data->Q_il;
    if (!q->isActive() || row < 0 || row >= q->rowCount() || row == q->currentIndex())
        return;
    if (!guarded([this, row] { m_data->Q_il->moveToRow(row); }, this))
        return;
    if (m_zoom > 1 && m_current) {
        const QPointF centre = centreOf(m_current);
        if (!mapArea().adjusted(20, 20, -20, -20).contains(centre))
            panBy(mapArea().center() - centre);
    }
}

QFont MapView::labelFont() const
{
    QFont f = font();
    f.setPointSizeF(std::max(6.5, f.pointSizeF() * 0.85));
    return f;
}

// The province's name where it fits around the point well inside it, else its plate, else
// nothing (pointing at it tells). Worked out again only when the scale or the names change:
// a pan moves the labels with the map.
void MapView::placeLabels() const
{
    const QTransform scale = QTransform::fromScale(mapping().m11(), mapping().m22());
    if (!m_labelsStale && scale == m_labelsFor)
        return;
    m_labelsStale = false;
    m_labelsFor = scale;
    m_labels.clear();
    const QFontMetricsF metrics(labelFont());
    for (const ProvinceShape& s : shapes()) {
        const QPainterPath outline = scale.map(s.outline);
        centreOf(s.plate);
        const QPointF centre = scale.map(m_centres.value(s.plate));
        const auto it = m_provinces.constFind(s.plate);
        const QString name = it != m_provinces.constEnd() && !it->name.isEmpty() ? it->name : s.name;
        [&] {
            for (const QString& text : {name, QString::number(s.plate)})
                for (bool below : {false, true})
                    if (outline.contains(labelBox(centre, textSize(metrics, text), below))) {
                        m_labels.insert(s.plate, {text, below});
                        return;
                    }
        }();
    }
}

QString MapView::labelOf(int plate) const
{
    placeLabels();
    return m_labels.value(plate).text;
}

bool MapView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int plate = plateAt(help->pos());
        if (plate)
            QToolTip::showText(help->globalPos(), toolTipFor(plate), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void MapView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressedAt = m_dragFrom = event->position().toPoint();
        m_dragging = false;
    }
    QWidget::mousePressEvent(event);
}

void MapView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_zoom <= 1)
        return QWidget::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    if (!m_dragging && (at - m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
    }
    if (m_dragging) {
        panBy(at - m_dragFrom);
        m_dragFrom = at;
    }
}

void MapView::mouseReleaseEvent(QMouseEvent* event)
{
    // A click chooses the province under the pointer; a drag only moved the map.
    if (event->button() == Qt::LeftButton) {
        if (!m_dragging)
            choose(plateAt(event->position()));
        m_dragging = false;
        unsetCursor();
    }
    QWidget::mouseReleaseEvent(event);
}

// Qt delivers an ordinary press before the double-click, so the province has normally been chosen
// already; choosing it again makes sure the details are requested only after a successful move.
void MapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && choose(plateAt(event->position())))
        emit detailsRequested();
}

void MapView::wheelEvent(QWheelEvent* event)
{
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0)
        return QWidget::wheelEvent(event);
    zoomAt(std::pow(1.25, steps), event->position());
    event->accept();
}

void MapView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const RecordSet* q = m_data->Q_il;
    const int row = q->currentIndex();
    constexpr double panStep = 40;
    if (modifiers == Qt::ControlModifier) {
        // Ctrl with an arrow looks farther that way; the plain arrows step through the provinces.
        switch (event->key()) {
        case Qt::Key_Left: return panBy({panStep, 0});
        case Qt::Key_Right: return panBy({-panStep, 0});
        case Qt::Key_Up: return panBy({0, panStep});
        case Qt::Key_Down: return panBy({0, -panStep});
        default: break;
        }
    }
    const QPointF zoomCentre = m_current && mapArea().contains(centreOf(m_current)) ? centreOf(m_current)
                                                                                    : mapArea().center();
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: return zoomAt(1.25, zoomCentre);
    case Qt::Key_Minus: return zoomAt(1 / 1.25, zoomCentre);
    case Qt::Key_0: return zoomAt(1 / m_zoom, zoomCentre);
    default: break;
    }
    if (modifiers != Qt::NoModifier)
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: return stepTo(row - 1);
    case Qt::Key_Right:
    case Qt::Key_Down: return stepTo(row + 1);
    case Qt::Key_Home: return stepTo(0);
    case Qt::Key_End: return stepTo(q->rowCount() - 1);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (isChoosable(m_current))
            emit detailsRequested();
        return;
    default: return QWidget::keyPressEvent(event);
    }
}

void MapView::focusInEvent(QFocusEvent* event)
{
    update();
    tellMapCurrentChanged(this, 0, m_current);
    QWidget::focusInEvent(event);
}

void MapView::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void MapView::resizeEvent(QResizeEvent* event)
{
    keepMapInView();
    placeChooser();
    QWidget::resizeEvent(event);
}

void MapView::moveEvent(QMoveEvent* event)
{
    placeChooser();
    QWidget::moveEvent(event);
}

// At the legend strip's right end, over the map.
void MapView::placeChooser()
{
    if (!m_chooser)
        return;
    const QSize size = m_chooser->sizeHint();
    const int strip = legendHeight() - 4;
    const QPoint at(width() - 12 - size.width(), height() - 6 - strip + (strip - size.height()) / 2);
    m_chooser->setGeometry(QRect(geometry().topLeft() + at, size));
    m_chooser->raise();
}

void MapView::showEvent(QShowEvent* event)
{
    // Districts may have been added or removed elsewhere since the map was last shown.
    m_countsStale = true;
    QWidget::showEvent(event);
}

void MapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    const QRectF area = mapArea().adjusted(-6, -6, 6, 0);
    painter.setClipRect(area);
    const QTransform t = mapping();
    // The sea and the lakes, which lie between the outlines or in their holes.
    painter.setPen(Qt::NoPen);
    painter.setBrush(waterColour());
    painter.drawRect(t.mapRect(m_viewBox) & area);
    painter.setTransform(t);
    const ProvinceShape* current = nullptr;
    // The neighbours' outlines leave slivers between them, which would show as water. Each is
    // filled a little beyond its outline, in its own colour, and the borders drawn over that.
    for (const ProvinceShape& s : shapes()) {
        const bool isCurrent = s.plate == m_current && m_selection && m_provinces.contains(s.plate);
        if (isCurrent)
            current = &s;
        // The current province's selection colour stays within its border.
        const QColor fill = isCurrent ? classFill(m_provinces.value(s.plate)) : fillOf(s.plate);
        painter.setPen(QPen(fill, 1.5));
        painter.setBrush(fill);
        painter.drawPath(s.outline);
    }
    QPen border(QColor(0x50, 0x50, 0x50), 0.7);
    border.setCosmetic(true);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    for (const ProvinceShape& s : shapes())
        if (&s != current)
            painter.drawPath(s.outline);
    // Drawn last, so its border is not covered by its neighbours'.
    if (current) {
        QPen selected(m_selection->colorSelectText(), 2);
        selected.setCosmetic(true);
        painter.setPen(selected);
        painter.setBrush(m_selection->colorSelect());
        painter.drawPath(current->outline);
        if (hasFocus())
            paintFocus(painter, current->outline);
    }
    painter.resetTransform();
    placeLabels();
    painter.setFont(labelFont());
    const QFontMetricsF metrics(labelFont());
    for (auto it = m_labels.constBegin(); it != m_labels.constEnd(); ++it) {
        const QRectF box = labelBox(t.map(m_centres.value(it.key())), textSize(metrics, it->text), it->below);
        painter.setPen(textOn(fillOf(it.key())));
        painter.drawText(box, Qt::AlignCenter, it->text);
    }
    painter.restore();
    if (hasFocus() && !current) {
        // No province to outline: the map's own frame shows where the focus is.
        QPen dotted(palette().color(QPalette::WindowText), 1, Qt::DotLine);
        painter.setPen(dotted);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
    paintLegend(painter);
}

// A dark band with light dashes along the outline: it stands out on the pale regions as on
// the selection colour of every skin.
void MapView::paintFocus(QPainter& painter, const QPainterPath& outline) const
{
    painter.setBrush(Qt::NoBrush);
    QPen dark(QColor(0x10, 0x10, 0x10), 3.5);
    dark.setCosmetic(true);
    painter.setPen(dark);
    painter.drawPath(outline);
    QPen light(Qt::white, 1.5, Qt::DashLine);
    light.setCosmetic(true);
    painter.setPen(light);
    painter.drawPath(outline);
}

void MapView::paintLegend(QPainter& painter) const
{
    QStringList names;
    QVector<QColor> colours;
    if (m_colouring == Colouring::ByPopulation) {
        names = populationClassNames() << QStringLiteral("Veri yok");
        colours = populationColours() << missingColour();
    } else {
        names = m_regions;
        for (const QString& r : m_regions)
            colours.append(regionColour(r));
    }
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height() + 4;
    const int swatch = metrics.height() - 2;
    const int perRow = std::max(1, (int(names.size()) + 1) / 2);
    const QRect box(6, height() - 6 - legendHeight() + 4, width() - 12, legendHeight() - 4);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.setBrush(QColor(255, 255, 255, 215));
    painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    const int chooser = m_chooser ? m_chooser->sizeHint().width() + 6 : 0;
    const int column = (box.width() - 8 - chooser) / perRow;
    for (int i = 0; i < names.size(); ++i) {
        const int x = box.left() + 6 + (i % perRow) * column;
        const int y = box.top() + 4 + (i / perRow) * line;
        painter.setPen(QColor(0x50, 0x50, 0x50));
        painter.setBrush(colours[i]);
        painter.drawRect(x, y + (line - swatch) / 2 - 1, swatch, swatch);
        painter.setPen(Qt::black);
        painter.drawText(QRect(x + swatch + 4, y, column - swatch - 6, line), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(names[i], Qt::ElideRight, column - swatch - 6));
    }
}
