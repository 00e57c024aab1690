#pragma once

#include <QColor>
#include <QString>
#include <QVector>

// One stop of a vertical gradient, position 0 (top) to 1 (bottom).
struct GradientStop {
    double position = 0;
    QColor colour;
    bool operator==(const GradientStop& o) const
    {
        return qFuzzyCompare(1 + position, 1 + o.position) && colour == o.colour;
    }
};
using Gradient = QVector<GradientStop>;

// Reads a gradient as a skin stores it: groups of five values separated by semicolons
// (start colour, end colour, share of the extent in per cent, two reserved values). Each group
// takes its share of the extent after the previous one; the last colour fills what is left.
// Empty or malformed text gives an empty gradient.
Gradient parseGradient(const QString& stored);

// How a section looks in one state (normal, or hot: under the pointer).
struct SectionLook {
    quint32 colour = 0x00FFFFFF;   // 0x00BBGGRR
    int transparency = 0;          // per cent of the surface below that shows through
    int gradientPercent = 0;       // share of the gradient in the section's own fill
    QString gradientData;          // as stored, see parseGradient()
    int imagePercent = 0;          // share of the skin's texture in the section's own fill
    // The text colour, then four contour colours; -1 where none is set.
    QString fontColours = QStringLiteral("0 -1 -1 -1 -1");

    Gradient gradient() const { return parseGradient(gradientData); }
    // Colour number `index` (0 = text) of fontColours; invalid where the skin sets none.
    QColor fontColour(int index = 0) const;
};

struct SkinSection {
    QString name;   // "PANEL", "BUTTON", ...
    SectionLook normal;
    SectionLook hot;
    quint32 borderColour1 = 0x00808080;
    quint32 borderColour2 = 0x00C0C0C0;
};

enum class Texture { None, Leather, Wood };

// A built-in skin: its name, the engine version it was made for, the sections by which the
// window's controls are drawn, and the texture its sections' image shares refer to.
struct Skin {
    QString name;
    QString version;
    Texture texture = Texture::None;
    QVector<SkinSection> sections;

    bool isNull() const { return name.isEmpty(); }
    const SkinSection* section(const QString& sectionName) const;   // nullptr when missing
    // The sections every skin here defines, in the order in which they are stored.
    static const QStringList& requiredSections();

    QColor globalColour() const;      // "GLOBALINFO" colour: the grids' fixed cells
    QColor gridBackground() const;    // "GLOBALINFO" hot colour
    QColor gridText() const;          // first hot font colour of "EDIT"
    QColor labelTextColour() const;   // second font colour of "GLOBALINFO"; white where none
};
