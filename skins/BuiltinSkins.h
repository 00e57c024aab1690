#pragma once

#include "Skin.h"

#include <QStringList>
#include <QVector>

namespace BuiltinSkins {

// The skins the program carries, in the order in which they are stored: "Deri Kaplama",
// "Ahşap", "Mavi Plastik".
const QVector<Skin>& builtinSkins();
QStringList builtinSkinNames();
// nullptr when no built-in skin has that name.
const Skin* findBuiltinSkin(const QString& name);

// One definition per skin, in its own file.
Skin makeDeriKaplama();
Skin makeMaviPlastik();
Skin makeAhsap();

// Shorthands for the skin definitions.
inline SectionLook look(quint32 colour, int transparency, int gradientPercent, const char* gradientData,
                        int imagePercent, const char* fontColours = "0 -1 -1 -1 -1")
{
    SectionLook l;
    l.colour = colour;
    l.transparency = transparency;
    l.gradientPercent = gradientPercent;
    l.gradientData = QString::fromLatin1(gradientData);
    l.imagePercent = imagePercent;
    l.fontColours = QString::fromLatin1(fontColours);
    return l;
}

inline SkinSection section(const char* name, const SectionLook& normal, const SectionLook& hot, quint32 borderColour1,
                           quint32 borderColour2)
{
    return {QString::fromLatin1(name), normal, hot, borderColour1, borderColour2};
}

}   // namespace BuiltinSkins
