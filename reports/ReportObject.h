#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

// Units of the report engine: 1/96 inch.
namespace ReportUnits {
constexpr double perMm = 3.77953;
inline double fromMm(double mm)
{
    return mm * perMm;
}
inline double toMm(double units)
{
    return units / perMm;
}
}

// A font as the templates give it: family, size in points, bold or regular.
struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
};

// One object of a band: a text box, a horizontal line or a rectangle outline. Its position
// is in units from the band's top-left corner.
class ReportObject {
public:
    enum class Kind { Text, Line, Rectangle };

    static ReportObject text(const QString& name, const QRectF& rect, const QString& text, const FontSpec& font,
                             Qt::Alignment alignment = Qt::AlignLeft, const QColor& colour = Qt::black);
    static ReportObject line(const QString& name, const QRectF& rect, Qt::PenStyle style = Qt::SolidLine);
    static ReportObject rectangle(const QString& name, const QRectF& rect, Qt::PenStyle style = Qt::SolidLine);

    Kind kind() const { return m_kind; }
    const QString& name() const { return m_name; }
    const QRectF& rect() const { return m_rect; }
    const QString& text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }   // replaces the whole text
    const FontSpec& font() const { return m_font; }
    const QColor& colour() const { return m_colour; }
    Qt::Alignment alignment() const { return m_alignment; }
    Qt::PenStyle penStyle() const { return m_pen; }

private:
    static ReportObject placed(Kind kind, const QString& name, const QRectF& rect, Qt::PenStyle style);

    Kind m_kind = Kind::Text;
    QString m_name;
    QRectF m_rect;
    QString m_text;
    FontSpec m_font;
    QColor m_colour = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    Qt::PenStyle m_pen = Qt::SolidLine;
};
