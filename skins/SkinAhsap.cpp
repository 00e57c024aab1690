// "Ahşap": browns on wood. Panels and the tool bar mix a tan-to-brown gradient with the wood
// grain; buttons are bare wood.
#include "BuiltinSkins.h"

namespace BuiltinSkins {

Skin makeAhsap()
{
    Skin s;
    s.name = QStringLiteral("Ahşap");
    s.version = QStringLiteral("4.5");
    s.texture = Texture::Wood;

    // The second font colour, cream 12249087 (0x00BAE7FF), is the effect labels' text.
    // Chosen: the gradient (light tan to the global brown); white hot colour for the grids.
    const SectionLook global = look(5735325 /* 0x0057839D */, 0, 0, "9817827;5735325;100;0;0", 0, "0 12249087 -1 -1 -1");
    SectionLook globalHot = global;
    globalHot.colour = 0x00FFFFFF;
    s.sections << section("GLOBALINFO", global, globalHot, 0x00143C64, 0x0095CEE3);

    // Chosen: the form is the wood on dark brown.
    const SectionLook form = look(1917539 /* 0x001D4263 */, 0, 0, "", 100);
    s.sections << section("FORM", form, form, 0x00143C64, 0x0095CEE3);

    const SectionLook panel = look(0x00FFFFFF, 0, 50, "9817827;1917539;99;0;0;1917539;1917539;0;0;0", 50);
    s.sections << section("PANEL", panel, panel, 0x00143C64, 0x0095CEE3);

    const SectionLook toolbar = look(0x00FFFFFF, 0, 30, "9817827;1917539;99;0;0;1917539;1917539;0;0;0", 70);
    s.sections << section("TOOLBAR", toolbar, toolbar, 0x00143C64, 0x0095CEE3);

    // Chosen: cream text (0x00DDF3FF) on the bare wood; the hot look lightens the wood with
    // a warmer brown and whitens the text.
    const SectionLook button = look(1329788 /* 0x00144A7C */, 0, 0, "", 100, "14545919 -1 -1 -1 -1");
    const SectionLook buttonHot = look(0x003C7AB4, 0, 0, "", 70, "16777215 -1 -1 -1 -1");
    s.sections << section("BUTTON", button, buttonHot, 0x000A2440, 0x0095CEE3);

    // Chosen: flat until the pointer is over it, then the hot wood.
    const SectionLook speedButton = look(0x00FFFFFF, 100, 0, "", 0, "14545919 -1 -1 -1 -1");
    s.sections << section("SPEEDBUTTON", speedButton, buttonHot, 0x000A2440, 0x0095CEE3);

    // Chosen: white boxes with black text, framed in brown.
    const SectionLook edit = look(0x00FFFFFF, 0, 0, "", 0, "0 -1 -1 -1 -1");
    s.sections << section("EDIT", edit, edit, 0x00285A8C, 0x0095CEE3);

    // Chosen: the chooser keeps its own box colour; its drop-down button is tan to brown.
    const SectionLook combo = look(0x00FFFFFF, 0, 100, "9817827;5735325;100;0;0", 0);
    const SectionLook comboHot = look(0x00FFFFFF, 0, 100, "12249087;9817827;100;0;0", 0);
    s.sections << section("COMBOBOX", combo, comboHot, 0x00143C64, 0x0095CEE3);

    // Chosen: transparent boxes with dark brown text; the tick box is cream to tan, ticked
    // in dark brown.
    const SectionLook check = look(0x00FFFFFF, 100, 100, "12249087;9817827;100;0;0", 0, "1319722 -1 -1 -1 -1");
    const SectionLook checkHot = look(0x00FFFFFF, 100, 100, "16777215;12249087;100;0;0", 0, "1319722 -1 -1 -1 -1");
    s.sections << section("CHECKBOX", check, checkHot, 0x00143C64, 0x0095CEE3);
    return s;
}

}   // namespace BuiltinSkins
