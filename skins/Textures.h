#pragma once

#include "Skin.h"

#include <QImage>

namespace Textures {

// The skins' textures, drawn here rather than stored: both tile seamlessly and come out the
// same on every run. Drawn once and kept.
QImage leatherTexture();   // 256 x 256 grey pebbled grain
QImage woodTexture();      // 256 x 128 brown grain running left to right
// The texture of a skin; a null image for a skin without one.
QImage textureOf(Texture texture);

}   // namespace Textures
