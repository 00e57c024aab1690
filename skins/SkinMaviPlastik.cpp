// "Mavi Plastik": glossy blue plastic, the skin at start. It carries no texture.
#include "BuiltinSkins.h"

namespace BuiltinSkins {

Skin makeMaviPlastik()
{
    Skin s;
    s.name = QStringLiteral("Mavi Plastik");
    s.version = QStringLiteral("4.73");
    s.texture = Texture::None;

    // The second font colour, light blue 16768169 (0x00FFDCA9), is the effect labels' text.
    // Chosen: the gradient (pale blue to the global blue); white hot colour for the grids.
    const SectionLook global = look(14070917 /* 0x00D6B485 */, 0, 0, "16444120;14070917;100;0;0", 0,
                                    "0 16768169 -1 -1 -1");
    SectionLook globalHot = global;
    globalHot.colour = 0x00FFFFFF;
    s.sections << section("GLOBALINFO", global, globalHot, 0x00A0703C, 0x00F0DCC8);

    // Chosen: a flat pale blue form, the panels' own colour.
    const SectionLook form = look(15259846 /* 0x00E8D8C6 */, 0, 0, "", 0);
    s.sections << section("FORM", form, form, 0x00A0703C, 0x00F0DCC8);

    const SectionLook panel = look(15259846 /* 0x00E8D8C6 */, 0, 100,
                                   "15457477;11572070;15;0;0;11572070;14138252;84;0;0;14138252;14138252;0;0;0", 0);
    s.sections << section("PANEL", panel, panel, 0x00B08050, 0x00F8ECE0);

    const SectionLook toolbar = look(15259846 /* 0x00E8D8C6 */, 0, 100,
                                     "13872773;9926225;14;0;0;9926225;13478512;85;0;0;13478512;13478512;0;0;0", 0);
    s.sections << section("TOOLBAR", toolbar, toolbar, 0x00B08050, 0x00F8ECE0);

    // The hot look is chosen: the same gloss, brighter, and opaque.
    const SectionLook button = look(15724527 /* 0x00EFEFEF */, 30, 100,
                                    "14865090;10255947;28;0;0;10255947;16441519;70;0;0;16441519;16441519;0;0;0", 0);
    const SectionLook buttonHot = look(0x00FFF5EC, 0, 100,
                                       "16774636;14855790;28;0;0;14855790;16771012;70;0;0;16771012;16771012;0;0;0", 0);
    s.sections << section("BUTTON", button, buttonHot, 0x00A0703C, 0x00FFF0E0);

    // Chosen: flat until the pointer is over it, then the hot button gloss.
    const SectionLook speedButton = look(0x00FFFFFF, 100, 0, "", 0);
    s.sections << section("SPEEDBUTTON", speedButton, buttonHot, 0x00A0703C, 0x00FFF0E0);

    // Chosen: white boxes with black text, framed in mid blue.
    const SectionLook edit = look(0x00FFFFFF, 0, 0, "", 0, "0 -1 -1 -1 -1");
    s.sections << section("EDIT", edit, edit, 0x00C09060, 0x00F0E0D0);

    // Chosen: the chooser keeps its own box colour; its drop-down button is a small gloss.
    const SectionLook combo = look(0x00FFFFFF, 0, 100, "16774636;14865090;50;0;0;14865090;13478512;50;0;0", 0);
    const SectionLook comboHot = look(0x00FFFFFF, 0, 100, "16777215;16441519;50;0;0;16441519;14865090;50;0;0", 0);
    s.sections << section("COMBOBOX", combo, comboHot, 0x00C09060, 0x00F0E0D0);

    // Chosen: transparent boxes; the tick box goes white to pale blue, ticked in dark blue.
    const SectionLook check = look(0x00FFFFFF, 100, 100, "16777215;16441519;100;0;0", 0, "0 -1 -1 -1 -1");
    const SectionLook checkHot = look(0x00FFFFFF, 100, 100, "16777215;16774636;100;0;0", 0, "0 -1 -1 -1 -1");
    s.sections << section("CHECKBOX", check, checkHot, 0x00803C14, 0x00E0C8B0);
    return s;
}

}   // namespace BuiltinSkins
