/*
 * Builds the built-in skins once, on first use, and finds them by exact name.
 */
#include "BuiltinSkins.h"

namespace BuiltinSkins {

const QVector<Skin>& builtinSkins()
{
    static const QVector<Skin> all = {makeDeriKaplama(), makeAhsap(), makeMaviPlastik()};
    return all;
}

QStringList builtinSkinNames()
{
    QStringList names;
    for (const Skin& s : builtinSkins())
        names << s.name;
    return names;
}

const Skin* findBuiltinSkin(const QString& name)
{
    for (const Skin& s : builtinSkins())
        if (s.name == name)
            return &s;
    return nullptr;
}

}   // namespace BuiltinSkins
