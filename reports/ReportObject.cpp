/*
 * Makes the three kinds of report object through one shared helper that sets kind, name, box and
 * pen; text boxes then add wording, font, alignment and colour, while lines and rectangles keep
 * the member defaults for those.
 */
#include "ReportObject.h"

ReportObject ReportObject::placed(Kind kind, const QString& name, const QRectF& rect, Qt::PenStyle style)
{
    ReportObject o;
    o.m_kind = kind;
    o.m_name = name;
    o.m_rect = rect;
    o.m_pen = style;
    return o;
}

ReportObject ReportObject::text(const QString& name, const QRectF& rect, const QString& text, const FontSpec& font,
                                Qt::Alignment alignment, const QColor& colour)
{
    // The pen passed equals the member's default; it only fills the shared parameter.
    ReportObject o = placed(Kind::Text, name, rect, Qt::SolidLine);
    o.m_text = text;
    o.m_font = font;
    o.m_alignment = alignment;
    o.m_colour = colour;
    return o;
}

ReportObject ReportObject::line(const QString& name, const QRectF& rect, Qt::PenStyle style)
{
    return placed(Kind::Line, name, rect, style);
}

ReportObject ReportObject::rectangle(const QString& name, const QRectF& rect, Qt::PenStyle style)
{
    return placed(Kind::Rectangle, name, rect, style);
}
