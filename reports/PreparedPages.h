#pragma once

#include "ReportObject.h"

#include <QSizeF>
#include <vector>

// One drawn object of a prepared page, in units from the paper's top-left corner.
struct DrawnItem {
    ReportObject::Kind kind = ReportObject::Kind::Text;
    QString objectName;
    QRectF rect;
    QString text;
    FontSpec font;
    QColor colour = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft;
    Qt::PenStyle pen = Qt::SolidLine;
};

struct PreparedPage {
    QSizeF size;   // units
    std::vector<DrawnItem> items;

    // The first item drawn from the named object (nullptr when the page has none).
    const DrawnItem* find(const QString& objectName) const
    {
        for (const DrawnItem& d : items)
            if (d.objectName == objectName)
                return &d;
        return nullptr;
    }
    int count(const QString& objectName) const
    {
        int n = 0;
        for (const DrawnItem& d : items)
            n += d.objectName == objectName;
        return n;
    }
};

// The result of preparing a report: what the preview, the printer and a PDF all draw.
using PreparedPages = std::vector<PreparedPage>;
