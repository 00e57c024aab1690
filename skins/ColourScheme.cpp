#include "ColourScheme.h"

#include "SkinColour.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QPalette>
#include <QWidget>

std::optional<ColourScheme> schemeFor(int index)
{
    // Window brush, boxes, alternate grid rows, as stored (0x00BBGGRR).
    static const quint32 table[3][3] = {
        {14408667 /* 0x00DBDBDB */, 15592943 /* 0x00EDEDEF */, 14474460 /* 0x00DCDCDC */},
        {16444120 /* 0x00FAEAD8 */, 15722459 /* 0x00EFE7DB */, 16378595 /* 0x00F9EAE3 */},
        {7186381 /* 0x006DA7CD */, 13426410 /* 0x00CCDEEA */, 11060696 /* 0x00A8C5D8 */},
    };
    if (index < 0 || index > 2)
        return std::nullopt;
    return ColourScheme{skinColour(table[index][0]), skinColour(table[index][1]), skinColour(table[index][2])};
}

void applyScheme(const ColourScheme& scheme, const QList<QWidget*>& boxes, const QList<QObject*>& grids)
{
    for (QWidget* box : boxes) {
        if (!box)
            continue;
        // Under a style sheet a box polished after this would lose the colour again.
        box->ensurePolished();
        QPalette p = box->palette();
        p.setColor(QPalette::Base, scheme.boxColour);
        if (qobject_cast<QComboBox*>(box))
            p.setColor(QPalette::Button, scheme.boxColour);
        box->setPalette(p);
        // A box framed by the window's style sheet draws the sheet's background, not its
        // palette's: it gets the scheme's colour as a rule of its own.
        if (qobject_cast<QComboBox*>(box))
            box->setStyleSheet(QStringLiteral("#%1 { background-color: %2; }")
                                   .arg(box->objectName(), scheme.boxColour.name(QColor::HexRgb)));
        // Under a style sheet the scrolled area no longer follows its box's palette.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(box)) {
            QPalette vp = area->viewport()->palette();
            vp.setColor(QPalette::Base, scheme.boxColour);
            area->viewport()->setPalette(vp);
        }
    }
    for (QObject* grid : grids)
        if (grid)
            grid->setProperty("ColorAlternative", scheme.gridAlternate);
}
