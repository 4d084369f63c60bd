// The picture generator: skin, caption-button, icon and toolbar pictures, and its PNG encoder.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// The pictures the programs carry as resources: the three skin pictures, the twelve
// caption-button pictures, the program icon and the ten toolbar pictures (TOOLBAR0 to
// TOOLBAR9, 63 x 50 on a transparent ground, numbered as the toolbar's image list). Everything is computed
// with integer arithmetic and IEEE additions, multiplications, divisions and square roots only, and written
// by our own encoders, so the same source gives the same bytes on every machine.
namespace vrn::picgen {

struct Picture {
    QString fileName; // resource name plus extension, e.g. "BACKBMP1.bmp"
    QByteArray bytes;
};

// All pictures in a fixed order.
std::vector<Picture> GeneratePictures();

// Size and average colour (red, green, blue) of each skin picture.
struct SkinTarget {
    const char* name;
    int width;
    int height;
    int red, green, blue;
};
const std::vector<SkinTarget>& SkinTargets();

// An 8-bit RGBA (colour type 6) PNG of straight-alpha pixels, 4 bytes per pixel. Row y is
// filtered with filter type y % 5 and the zlib stream holds stored blocks only, so the bytes
// do not depend on the zlib version.
QByteArray EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

} // namespace vrn::picgen
