// "Deri Kaplama": greys over a leather-grained form. Its panels, tool bar and buttons are
// half transparent, so the leather of the form shows through their gradients.
#include "BuiltinSkins.h"

namespace BuiltinSkins {

Skin makeDeriKaplama()
{
    Skin s;
    s.name = QStringLiteral("Deri Kaplama");
    s.version = QStringLiteral("4.5");
    s.texture = Texture::Leather;

    // Chosen: the hot colour white is the grids' background; no second font colour, so the
    // effect labels are white. The gradient (light grey to the global grey) is ours.
    const SectionLook global = look(9935003 /* 0x0097989B */, 0, 0, "14671839;9935003;100;0;0", 0, "0 -1 -1 -1 -1");
    SectionLook globalHot = global;
    globalHot.colour = 0x00FFFFFF;
    s.sections << section("GLOBALINFO", global, globalHot, 0x00606060, 0x00B0B0B0);

    // Chosen: the form is the leather itself on a mid grey (the grey the panel gradient ends in).
    const SectionLook form = look(8421504 /* 0x00808080 */, 0, 0, "", 100);
    s.sections << section("FORM", form, form, 0x00606060, 0x00B0B0B0);

    const SectionLook panel = look(0x00FFFFFF, 50, 100, "14671839;8421504;99;0;0;8421504;8421504;0;0;0", 0);
    s.sections << section("PANEL", panel, panel, 0x00707070, 0x00C8C8C8);

    const SectionLook toolbar = look(
        0x00FFFFFF, 50, 100,
        "11974068;9474192;44;0;0;9474192;7566195;6;0;0;7566195;11776432;48;0;0;11776432;11776432;0;0;0", 0);
    s.sections << section("TOOLBAR", toolbar, toolbar, 0x00707070, 0x00C8C8C8);

    // The hot look is chosen: lighter greys, less of the leather.
    const SectionLook button = look(
        15724527 /* 0x00EFEFEF */, 50, 100,
        "16777215;10790052;38;0;0;10790052;7895160;9;0;0;7895160;13948116;63;0;0;13948116;13948116;0;0;0", 0);
    const SectionLook buttonHot = look(
        0x00FFFFFF, 25, 100,
        "16777215;13948116;40;0;0;13948116;11776947;10;0;0;11776947;15132390;50;0;0;15132390;15132390;0;0;0", 0);
    s.sections << section("BUTTON", button, buttonHot, 0x00505050, 0x00D0D0D0);

    // Chosen: a flat button shows its parent until the pointer is over it.
    const SectionLook speedButton = look(0x00FFFFFF, 100, 0, "", 0);
    s.sections << section("SPEEDBUTTON", speedButton, buttonHot, 0x00505050, 0x00D0D0D0);

    // Chosen: white boxes with black text.
    const SectionLook edit = look(0x00FFFFFF, 0, 0, "", 0, "0 -1 -1 -1 -1");
    s.sections << section("EDIT", edit, edit, 0x00808080, 0x00C0C0C0);

    // Chosen: the chooser keeps its own box colour; its drop-down button takes the button greys.
    const SectionLook combo = look(0x00FFFFFF, 0, 100, "16777215;13948116;50;0;0;13948116;10790052;50;0;0", 0);
    const SectionLook comboHot = look(0x00FFFFFF, 0, 100, "16777215;15132390;50;0;0;15132390;13948116;50;0;0", 0);
    s.sections << section("COMBOBOX", combo, comboHot, 7566195 /* 0x00737373 */, 0x00C0C0C0);

    // Chosen: the box shows its panel; its tick box goes white to light grey, ticked in dark grey.
    const SectionLook check = look(0x00FFFFFF, 100, 100, "16777215;13948116;100;0;0", 0, "0 -1 -1 -1 -1");
    const SectionLook checkHot = look(0x00FFFFFF, 100, 100, "16777215;15132390;100;0;0", 0, "0 -1 -1 -1 -1");
    s.sections << section("CHECKBOX", check, checkHot, 4210752 /* 0x00404040 */, 0x00A0A0A0);
    return s;
}

}   // namespace BuiltinSkins
