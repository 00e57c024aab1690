/*
 * Draws a clickable map of provinces from an SVG file and keeps it in step with the province
 * records. Outlines are read once, on first use, while names, regions and row numbers are rebuilt
 * from the record set when its rows or fields change; the plate number joins the two. A click is
 * mapped back into SVG coordinates, turned into a plate and then into a row move, and the
 * highlight changes when the data source reports that move. Painting, hit testing and centre
 * points share one mapping, so they agree at any widget size. District counts are queried lazily,
 * for tooltips.
 */
#include "MapView.h"

#include "DataModule.h"
#include "DataSource.h"
#include "DistrictCounts.h"
#include "Field.h"
#include "Guard.h"
#include "RecordSet.h"
#include "TSrDBGrid.h"

#include <QFile>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>

namespace {

// The seven geographic regions in the legend's order; a region the data names otherwise
// follows them.
const QStringList standardRegions = {
    QStringLiteral("Marmara"), QStringLiteral("Ege"), QStringLiteral("Akdeniz"), QStringLiteral("İç Anadolu"),
    QStringLiteral("Karadeniz"), QStringLiteral("Doğu Anadolu"), QStringLiteral("Güneydoğu Anadolu")};

// Walks the path data with one cursor, i, which both lambdas advance. It handles absolute M, L and
// C, and Z in either case; any other command ends the parse at its first number, and the outline
// read so far is returned.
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
        while (i < n && (d[i].isDigit() || d[i] == QLatin1Char('.') || d[i] == QLatin1Char('e')
                         || d[i] == QLatin1Char('E')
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
        // The letter stays in force for the coordinates after it: "M1,2 3,4" moves to 1,2 and then
        // draws a line to 3,4.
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
            // Returns at once, since a break would leave just this inner loop and draw a curve
            // from unset values.
            for (double& x : v)
                if (!number(&x))
                    return path;
            path.cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]);
        } else {
            // Nothing was consumed here, so going round again would never end.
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

// The sample point of the outline farthest from its border: the bounding box's centre lies
// outside many provinces (İstanbul, Muğla), and a click or a label wants a point well inside.
QPointF interiorPoint(const QPainterPath& outline)
{
    // Flattens the curves, so that the distance to the border can be measured edge by edge.
    const QList<QPolygonF> polygons = outline.toFillPolygons();
    const QRectF box = outline.boundingRect();
    // The box centre stays the answer when no sample falls inside the outline.
    QPointF best = box.center();
    double bestDistance = -1;
    constexpr int steps = 24;
    // Steps 1 to 23 of 24 leave out the box's own edges and give 23 x 23 = 529 samples.
    for (int ix = 1; ix < steps; ++ix) {
        for (int iy = 1; iy < steps; ++iy) {
            const QPointF p(box.left() + box.width() * ix / steps, box.top() + box.height() * iy / steps);
            if (!outline.contains(p))
                continue;
            double nearest = std::numeric_limits<double>::max();
            for (const QPolygonF& polygon : polygons)
                for (qsizetype k = 0; k + 1 < polygon.size(); ++k)
                    nearest = std::min(nearest, distanceToSegment(p, polygon[k], polygon[k + 1]));
            // The sample whose nearest border is farthest wins; on a tie the earlier one stays.
            if (nearest > bestDistance) {
                bestDistance = nearest;
                best = p;
            }
        }
    }
    return best;
}

} // namespace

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
    setObjectName(QStringLiteral("MapView"));
    setAccessibleName(QStringLiteral("Harita"));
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
    // Only marks the counts; the query waits for the next tooltip.
    connect(m_data->DS_ilce, &DataSource::rowsReplaced, this, [this] { m_countsStale = true; });
    // The signals report later changes only, so rows that are already loaded are read here.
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
    // A new skin restyles the window; its colours are read again when painting.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

// Rebuilds the plate lookup and the region list from scratch. Each entry keeps its row number,
// which choose() moves to, so this has to run again whenever rows shift.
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
            if (!p.region.isEmpty() && !seen.contains(p.region))
                seen.append(p.region);
            m_provinces.insert(plate.toInt(), p);
        }
    }
    // Standard regions come first, and only those the data uses; others follow in order of
    // appearance. Data with Ege, X, Marmara gives Marmara, Ege, X. The index in this list also
    // picks the region's hue.
    m_regions.clear();
    for (const QString& r : standardRegions)
        if (seen.contains(r))
            m_regions.append(r);
    for (const QString& r : std::as_const(seen))
        if (!standardRegions.contains(r))
            m_regions.append(r);
}

// With no current record, or one without a plate, the current plate becomes 0. An unchanged plate
// costs no repaint.
void MapView::followCurrent()
{
    const RecordSet* q = m_data->Q_il;
    int plate = 0;
    if (q->isActive() && q->currentIndex() >= 0)
        plate = q->valueAt(q->currentIndex(), m_data->Q_ilplaka).toInt();
    if (plate != m_current) {
        m_current = plate;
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

QTransform MapView::mapping() const
{
    const QRectF area = mapArea();
    shapes();   // reads the view box with them
    if (m_viewBox.isEmpty() || area.isEmpty())
        return {};
    // The smaller ratio keeps the proportions and fits both sides: a 1000 x 500 view box in a 600
    // x 400 area gets min(0.6, 0.8) = 0.6 and is drawn 600 x 300, centred with 50 px free above
    // and below.
    const double scale = std::min(area.width() / m_viewBox.width(), area.height() / m_viewBox.height());
    const QPointF offset = area.center() - scale * m_viewBox.center();
    return QTransform(scale, 0, 0, scale, offset.x(), offset.y());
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

int MapView::plateAt(const QPointF& pos) const
{
    bool invertible = false;
    const QPointF p = mapping().inverted(&invertible).map(pos);
    if (!invertible)
        return 0;
    // The bounding box is a cheap test that rules out distant shapes before the exact one runs.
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
    const int index = m_regions.indexOf(region);
    if (index < 0)
        return missingColour();
    // Hues spread evenly around the skin's own; pale enough for the dark borders to show.
    const int count = std::max<int>(standardRegions.size(), m_regions.size());
    // With a base hue of 200 and 7 regions, index 4 adds 4 * 360 / 7 = 205, and 405 % 360 gives
    // hue 45. A grey tint has hue -1, which is taken as 0.
    const QColor tint = this->tint();
    const int base = std::max(0, tint.hsvHue());
    const int saturation = 70 + tint.hsvSaturation() / 4;
    const int value = 205 + tint.value() / 10;
    // As painted: whole 8-bit channels.
    return QColor(QColor::fromHsv((base + index * 360 / count) % 360, saturation, std::min(value, 255)).rgb());
}

QColor MapView::fillOf(int plate) const
{
    const auto it = m_provinces.constFind(plate);
    if (it == m_provinces.constEnd())
        return missingColour();
    // The highlight needs both a record and a selection grid, the same conditions as in
    // paintEvent(); keep the two alike.
    if (plate == m_current && m_selection)
        return m_selection->colorSelect();
    return regionColour(it->region);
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
    // One query counts the districts of all plates, and the result is reused until a signal or
    // showEvent() marks it stale.
    if (m_countsStale) {
        m_districtCounts = districtCountsByPlate(*m_data->ADOConnection1);
        m_countsStale = false;
    }
    return QStringLiteral("%1 %2\nBölge: %3\nİlçe sayısı: %4")
        .arg(plate)
        .arg(it->name, it->region.isEmpty() ? QStringLiteral("–") : it->region)
        .arg(m_districtCounts.value(plate));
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
    if (event->button() == Qt::LeftButton)
        choose(plateAt(event->position()));
    QWidget::mousePressEvent(event);
}

// Qt delivers an ordinary press before the double-click, so the province has normally been chosen
// already; choosing it again makes sure the details are requested only after a successful move.
void MapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && choose(plateAt(event->position())))
        emit detailsRequested();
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
    painter.setTransform(mapping());
    QPen border(QColor(0x50, 0x50, 0x50), 0.7);
    // A cosmetic pen keeps its width in pixels; otherwise the 0.7 would be scaled along with the
    // map.
    border.setCosmetic(true);
    painter.setPen(border);
    const ProvinceShape* current = nullptr;
    for (const ProvinceShape& s : shapes()) {
        if (s.plate == m_current && m_selection && m_provinces.contains(s.plate)) {
            current = &s;
            continue;
        }
        painter.setBrush(fillOf(s.plate));
        painter.drawPath(s.outline);
    }
    // Drawn last, so its border is not covered by its neighbours'.
    if (current) {
        QPen selected(m_selection->colorSelectText(), 2);
        selected.setCosmetic(true);
        painter.setPen(selected);
        painter.setBrush(m_selection->colorSelect());
        painter.drawPath(current->outline);
    }
    // The legend is laid out in widget pixels, so the map's transform has to be undone first.
    painter.restore();
    paintLegend(painter);
}

void MapView::paintLegend(QPainter& painter) const
{
    // This also protects the division below: with no regions perRow would be 0.
    if (m_regions.isEmpty())
        return;
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height() + 4;
    const int swatch = metrics.height() - 2;
    // Rounded up so that two rows are enough: 7 regions give 4 and 3.
    const int perRow = (int(m_regions.size()) + 1) / 2;
    // With a legend height of 48 the box starts 50 px above the widget's bottom and is 44 high,
    // leaving 6 px below it and 4 between the map area and the box.
    const QRect box(6, height() - 6 - legendHeight() + 4, width() - 12, legendHeight() - 4);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.setBrush(QColor(255, 255, 255, 215));
    painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    const int column = (box.width() - 8) / perRow;
    for (int i = 0; i < m_regions.size(); ++i) {
        const int x = box.left() + 6 + (i % perRow) * column;
        const int y = box.top() + 4 + (i / perRow) * line;
        painter.setPen(QColor(0x50, 0x50, 0x50));
        painter.setBrush(regionColour(m_regions[i]));
        painter.drawRect(x, y + (line - swatch) / 2 - 1, swatch, swatch);
        painter.setPen(Qt::black);
        // Long names are elided to the cell, so the text ends 2 px before the next swatch.
        painter.drawText(QRect(x + swatch + 4, y, column - swatch - 6, line), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(m_regions[i], Qt::ElideRight, column - swatch - 6));
    }
}
