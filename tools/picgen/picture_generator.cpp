/*
 * Generates every resource picture deterministically: three opaque skin bitmaps, the
 * caption-button and icon PNGs, and ten toolbar PNGs. GeneratePictures returns each one as a file
 * name with its bytes. Shapes are point predicates combined by small combinators, and Canvas and
 * Layer sample them 4 x 4 per pixel to get coverage and blend a colour by it. Skins are painted on
 * the opaque RGB Canvas, converted to a TBitmap, then adjusted channel by channel until their
 * truncated averages equal the SkinTarget values. Buttons, icons and toolbar pictures use the
 * straight-alpha Layer, whose RGBA bytes go through a small PNG writer that stores deflate blocks
 * without compression.
 */
#include "picture_generator.h"

#include "platform/gfx/bitmap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numeric>
#include <stdexcept>
#include <string>

namespace vrn::picgen {

namespace {

using vrn::platform::TBitmap;

// ---------------------------------------------------------------------------------------
// Deterministic helpers

// A 32-bit linear congruential generator; std:: distributions differ between libraries.
class Lcg {
public:
    // The seed is the whole state, so equal seeds give equal sequences and therefore equal
    // pictures.
    explicit Lcg(std::uint32_t seed)
        : state_(seed)
    {
    }
    std::uint32_t Next()
    {
        // The arithmetic wraps modulo 2^32 through the unsigned type, so the sequence is the same
        // on every platform.
        state_ = state_ * 1664525u + 1013904223u;
        return state_;
    }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 8) / 16777216.0; }
    // Maps Unit's [0, 1) onto [lo, hi). Unit keeps the top 24 bits of Next and divides by 2^24, so
    // Range(28, 46), for example, never returns 46.
    double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }

private:
    std::uint32_t state_;
};

// Channels use the 0 to 255 scale as doubles. Values may leave that range while painting and are
// only clamped by Quantize.
struct Rgb {
    double r, g, b;
};

// Linear blend: t = 0 gives a and t = 1 gives b. For example, 100 and 200 mixed at t = 0.25 give
// 125 in each channel.
Rgb Mix(Rgb a, Rgb b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Rounds half up and clamps to a byte, so 127.5 becomes 128, -3 becomes 0 and 260.2 becomes 255.
int Quantize(double v)
{
    return static_cast<int>(std::clamp(std::floor(v + 0.5), 0.0, 255.0));
}

// 4 x 4 samples per pixel; the sample offsets are exact binary fractions.
constexpr int kSamples = 4;

// Counts how many of the 16 sample points of pixel (x, y) the predicate accepts. The samples sit
// at x + 0.125, 0.375, 0.625 and 0.875, and likewise in y. A shape covering the left half of a
// pixel therefore returns 8 / 16 = 0.5.
template <class Inside> double Coverage(int x, int y, const Inside& inside)
{
    int hits = 0;
    for (int j = 0; j < kSamples; ++j)
        for (int i = 0; i < kSamples; ++i)
            if (inside(x + (i + 0.5) / kSamples, y + (j + 0.5) / kSamples))
                ++hits;
    return hits / double(kSamples * kSamples);
}

// ---------------------------------------------------------------------------------------
// Shapes as point predicates

auto Disc(double cx, double cy, double r)
{
    // Closed disc: points at exactly distance r count as inside.
    return [=](double px, double py) { return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r; };
}

auto Box(double left, double top, double right, double bottom)
{
    // Half-open box: the left and top edges are inside, the right and bottom edges are not. Two
    // boxes sharing an edge therefore never both cover the same sample.
    return [=](double px, double py) { return px >= left && px < right && py >= top && py < bottom; };
}

// A segment of half-width hw with round ends.
auto Segment(double ax, double ay, double bx, double by, double hw)
{
    return [=](double px, double py) {
        const double vx = bx - ax, vy = by - ay;
        const double wx = px - ax, wy = py - ay;
        const double len2 = vx * vx + vy * vy;
        // t is the projection of p onto the segment, as a fraction of its length. A zero-length
        // segment falls back to t = 0, which makes the shape a disc of radius hw around a.
        double t = len2 > 0 ? (wx * vx + wy * vy) / len2 : 0.0;
        // Clamping t to the end points makes the ends round, because beyond an end the distance is
        // measured to that end point.
        t = std::clamp(t, 0.0, 1.0);
        const double dx = wx - t * vx, dy = wy - t * vy;
        return dx * dx + dy * dy <= hw * hw;
    };
}

// A flat-topped regular hexagon of circumradius r.
bool InHexagon(double px, double py, double cx, double cy, double r)
{
    constexpr double kSqrt3 = 1.7320508075688772;
    const double x = std::abs(px - cx), y = std::abs(py - cy);
    // Folds p into the first quadrant. The first test is the flat top and bottom at height sqrt(3)
    // r / 2. The second is the slanted side through (r, 0) and (r / 2, sqrt(3) r / 2).
    return y <= kSqrt3 * r / 2 && kSqrt3 * x + y <= kSqrt3 * r;
}

// ---------------------------------------------------------------------------------------
// Opaque canvas for the skin pictures

class Canvas {
public:
    // Pixels start black, with every channel at 0, and are stored row by row, w pixels per row.
    Canvas(int w, int h)
        : w_(w)
        , h_(h)
        , px_(static_cast<std::size_t>(w) * h)
    {
    }
    int W() const { return w_; }
    int H() const { return h_; }
    // No bounds check: callers keep x in [0, W) and y in [0, H).
    Rgb& At(int x, int y) { return px_[static_cast<std::size_t>(y) * w_ + x]; }

    // Blends c over the opaque pixel with opacity a, capped at 1. Points off the canvas and
    // opacities of zero or less are ignored, so shapes may run past the edges.
    void Over(int x, int y, Rgb c, double a)
    {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0)
            return;
        Rgb& p = At(x, y);
        p = Mix(p, c, std::min(a, 1.0));
    }

    template <class Inside>
    void Fill(double left, double top, double right, double bottom, const Inside& inside, Rgb c, double alpha)
    {
        // The scan box is the shape's bounds widened to whole pixels and clipped to the canvas.
        // The extra +1 on the right and bottom keeps the pixel that holds the far edge: right =
        // 12.3 scans x up to 13.
        const int x0 = std::max(0, static_cast<int>(std::floor(left)));
        const int y0 = std::max(0, static_cast<int>(std::floor(top)));
        const int x1 = std::min(w_, static_cast<int>(std::ceil(right)) + 1);
        const int y1 = std::min(h_, static_cast<int>(std::ceil(bottom)) + 1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const double cov = Coverage(x, y, inside);
                // Pixels with no covered sample are skipped, so Over never gets zero opacity from
                // here.
                if (cov > 0)
                    Over(x, y, c, alpha * cov);
            }
    }

    void FillDisc(double cx, double cy, double r, Rgb c, double alpha)
    {
        // The disc's bounding square serves as its scan box.
        Fill(cx - r, cy - r, cx + r, cy + r, Disc(cx, cy, r), c, alpha);
    }

    void FillSegment(double ax, double ay, double bx, double by, double hw, Rgb c, double alpha)
    {
        // The segment's bounding box, grown by the half-width on every side, also encloses the
        // round ends.
        Fill(std::min(ax, bx) - hw, std::min(ay, by) - hw, std::max(ax, bx) + hw, std::max(ay, by) + hw,
            Segment(ax, ay, bx, by, hw), c, alpha);
    }

    // A soft round glow: alpha * (1 - d^2 / r^2)^2 inside r, at pixel centres.
    void Glow(double cx, double cy, double r, Rgb c, double alpha)
    {
        // Glow centres may lie off the canvas, as Skin1's do. The loops clip to the canvas, and
        // pixels at or beyond distance r from their centre get f <= 0 and are skipped.
        for (int y = std::max(0, static_cast<int>(cy - r)); y < std::min(h_, static_cast<int>(cy + r) + 1);
             ++y)
            for (int x = std::max(0, static_cast<int>(cx - r));
                 x < std::min(w_, static_cast<int>(cx + r) + 1); ++x) {
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                const double f = 1.0 - (dx * dx + dy * dy) / (r * r);
                if (f > 0)
                    Over(x, y, c, alpha * f * f);
            }
    }

    // Luminance grain, the same offset on all three channels.
    void Grain(Lcg& rng, double amplitude)
    {
        // Draws one value per pixel from rng in row order, so the grain depends on every earlier
        // draw from the same generator.
        for (Rgb& p : px_) {
            const double n = (rng.Unit() * 2.0 - 1.0) * amplitude;
            p = {p.r + n, p.g + n, p.b + n};
        }
    }

    // Each scan line gets three bytes per pixel in blue, green, red order. HitChannelAverage's
    // channel numbers follow this order.
    TBitmap ToBitmap() const
    {
        TBitmap bmp(w_, h_);
        for (int y = 0; y < h_; ++y) {
            std::uint8_t* line = bmp.ScanLine(y);
            for (int x = 0; x < w_; ++x) {
                const Rgb& p = px_[static_cast<std::size_t>(y) * w_ + x];
                line[x * 3 + 0] = static_cast<std::uint8_t>(Quantize(p.b));
                line[x * 3 + 1] = static_cast<std::uint8_t>(Quantize(p.g));
                line[x * 3 + 2] = static_cast<std::uint8_t>(Quantize(p.r));
            }
        }
        return bmp;
    }

private:
    // The size in pixels; px_ holds w_ * h_ entries.
    int w_, h_;
    std::vector<Rgb> px_;
};

// Moves one channel (0 blue, 1 green, 2 red) so that its sum over all pixels divided by the
// pixel count, truncated, is exactly target: first a uniform shift, then single steps of one
// on pixels in a fixed shuffled order, never past 0 or 255.
void HitChannelAverage(TBitmap& bmp, int channel, int target)
{
    // Treats the bytes as n consecutive pixels of three bytes each, with the channel's byte at i *
    // 3 + channel.
    std::vector<std::uint8_t>& bits = bmp.Bits();
    // n is 64-bit, so target * n and the channel sums cannot overflow.
    const std::int64_t n = std::int64_t{bmp.Width()} * bmp.Height();
    // For example, with n = 100 and target 194, aim is 19450, and any sum from 19400 to 19499
    // truncates to 194.
    const std::int64_t aim = target * n + n / 2; // the middle of the truncation's range
    auto sum = [&] {
        std::int64_t s = 0;
        for (std::int64_t i = 0; i < n; ++i)
            s += bits[static_cast<std::size_t>(i * 3 + channel)];
        return s;
    };
    for (int round = 0; round < 16; ++round) {
        // The whole-picture shift that brings the sum nearest to aim. Clamping at 0 and 255 can
        // make one shift fall short, so it repeats for at most 16 rounds, until the gap is under
        // one per pixel. For example, a sum of 18000 with n = 100 and aim 19450 gives a shift of
        // 14.
        const std::int64_t shift = (aim - sum()) / n;
        if (shift == 0)
            break;
        for (std::int64_t i = 0; i < n; ++i) {
            auto& v = bits[static_cast<std::size_t>(i * 3 + channel)];
            v = static_cast<std::uint8_t>(std::clamp<std::int64_t>(v + shift, 0, 255));
        }
    }
    // A shuffled order spreads the single steps as fine noise rather than a lattice.
    std::vector<std::uint32_t> order(static_cast<std::size_t>(n));
    // order holds 0 to n - 1 before the shuffle. The fixed seed for each channel makes the
    // shuffle, and so the picture, reproducible.
    std::iota(order.begin(), order.end(), 0u);
    Lcg rng(0xA5E0u + static_cast<std::uint32_t>(channel));
    // Fisher-Yates shuffle: each position i swaps with a random position in [0, i].
    for (std::size_t i = order.size() - 1; i > 0; --i)
        std::swap(order[i], order[rng.Next() % (i + 1)]);
    std::int64_t rest = aim - sum();
    const int step = rest > 0 ? 1 : -1;
    // Each pixel gets at most one step, in shuffled order. Pixels already at the limit in the
    // step's direction are passed over.
    for (std::size_t k = 0; k < order.size() && rest != 0; ++k) {
        auto& v = bits[std::size_t{order[k]} * 3 + static_cast<std::size_t>(channel)];
        if ((step > 0 && v == 255) || (step < 0 && v == 0))
            continue;
        v = static_cast<std::uint8_t>(v + step);
        rest -= step;
    }
    // Reached only when every pixel has been visited and a difference remains, for example when
    // too many pixels are already pinned at the limit in the needed direction.
    if (rest != 0)
        throw std::logic_error("picture cannot reach its average colour");
}

// The channel numbers follow ToBitmap's blue, green, red byte order. Each channel is adjusted on
// its own, with its own shuffle.
void HitAverage(TBitmap& bmp, const SkinTarget& target)
{
    HitChannelAverage(bmp, 0, target.blue);
    HitChannelAverage(bmp, 1, target.green);
    HitChannelAverage(bmp, 2, target.red);
}

// The white shared by the skins' dots, lines and glows and by the button, icon and toolbar
// drawings.
const Rgb kWhite{255, 255, 255};

// ---------------------------------------------------------------------------------------
// Skin pictures

// Light blue, brightening towards the bottom right, white dots joined by thin lines along
// the top and the bottom.
TBitmap Skin1(const SkinTarget& target)
{
    // Steps: gradient background, two glows, dot networks near the top and bottom, grain, then the
    // average correction. The correction comes last so that nothing drawn afterwards shifts the
    // averages.
    Canvas c(target.width, target.height);
    const Rgb dark{172, 198, 229}, light{216, 230, 246};
    for (int y = 0; y < c.H(); ++y)
        for (int x = 0; x < c.W(); ++x) {
            // t weighs x by 0.55 and y by 0.45, so it runs from 0 at the top left to 1 at the
            // bottom right. At the top right it is 0.55.
            const double t = 0.55 * x / (c.W() - 1) + 0.45 * y / (c.H() - 1);
            c.At(x, y) = Mix(dark, light, t);
        }
    // Centred on the bottom-right corner, so only a quarter of the glow falls on the canvas.
    c.Glow(c.W(), c.H(), 190, kWhite, 0.22);
    // The centre lies above the top edge, so only the lower part of this bluish glow shows.
    c.Glow(c.W() * 0.35, -20, 140, Rgb{150, 185, 225}, 0.20);

    // One generator feeds both networks and the grain, so changing anything drawn earlier changes
    // every later random value.
    Lcg rng(0x5EED0001u);
    auto network = [&](double yLow, double yHigh) {
        std::vector<std::array<double, 3>> dots; // x, y, radius
        // Dots step right by 28 to 46 pixels and continue while x is less than 10 pixels past the
        // right edge.
        for (double x = 6; x < c.W() + 10; x += rng.Range(28, 46))
            dots.push_back({x, rng.Range(yLow, yHigh), rng.Range(1.4, 2.8)});
        // Each dot links to its next neighbour. Every even-indexed dot that has a second neighbour
        // also gets a fainter link that skips one dot.
        for (std::size_t i = 0; i + 1 < dots.size(); ++i) {
            c.FillSegment(dots[i][0], dots[i][1], dots[i + 1][0], dots[i + 1][1], 0.45, kWhite, 0.55);
            if (i + 2 < dots.size() && i % 2 == 0)
                c.FillSegment(dots[i][0], dots[i][1], dots[i + 2][0], dots[i + 2][1], 0.4, kWhite, 0.25);
        }
        // Dots are drawn after the lines so they cover the line ends: first a faint halo 2.2
        // pixels wider, then the dot itself.
        for (const auto& d : dots) {
            c.FillDisc(d[0], d[1], d[2] + 2.2, kWhite, 0.22);
            c.FillDisc(d[0], d[1], d[2], kWhite, 0.95);
        }
    };
    // The top band spans y 6 to 44; the bottom band runs from 46 to 8 pixels above the bottom
    // edge.
    network(6, 44);
    network(c.H() - 46, c.H() - 8);
    c.Grain(rng, 1.2);

    TBitmap bmp = c.ToBitmap();
    HitAverage(bmp, target);
    return bmp;
}

// A wide blue band with thin light lines and pale translucent hexagons.
TBitmap Skin2(const SkinTarget& target)
{
    // Same pipeline as Skin1: gradient, glow, lines, hexagons, grain, then the average correction.
    Canvas c(target.width, target.height);
    const Rgb top{108, 184, 238}, bottom{166, 220, 250};
    for (int y = 0; y < c.H(); ++y)
        for (int x = 0; x < c.W(); ++x) {
            // t is 80 percent vertical and 20 percent horizontal, going from the top colour at the
            // top left to the bottom colour at the bottom right.
            const double t = 0.8 * y / (c.H() - 1) + 0.2 * x / (c.W() - 1);
            c.At(x, y) = Mix(top, bottom, t);
        }
    c.Glow(c.W() * 0.7, c.H() * 0.5, 260, kWhite, 0.12);

    Lcg rng(0x5EED0002u);
    // Long, gently sloping light lines across the band.
    for (int i = 0; i < 7; ++i) {
        // Each line crosses the whole width, reaching 5 pixels past each edge, between two random
        // heights that may lie up to 10 pixels off the canvas.
        const double y0 = rng.Range(-10, c.H() + 10), y1 = rng.Range(-10, c.H() + 10);
        c.FillSegment(-5, y0, c.W() + 5, y1, 0.4, kWhite, rng.Range(0.25, 0.45));
    }
    // The two fixed lines sit at half-pixel heights. With a half-width of 0.5, the line at 38.5
    // covers 38.0 to 39.0, which is exactly pixel row 38.
    c.FillSegment(-5, 38.5, c.W() + 5, 38.5, 0.5, kWhite, 0.18);
    c.FillSegment(-5, 86.5, c.W() + 5, 86.5, 0.5, kWhite, 0.14);

    for (int i = 0; i < 14; ++i) {
        const double cx = rng.Range(10, c.W() - 10), cy = rng.Range(8, c.H() - 8);
        const double r = rng.Range(9, 34);
        // Each hexagon gets a faint fill, then an edge 1.2 pixels thick made as the difference of
        // two concentric hexagons.
        c.Fill(
            cx - r, cy - r, cx + r, cy + r,
            [=](double px, double py) { return InHexagon(px, py, cx, cy, r); }, kWhite, 0.10);
        c.Fill(
            cx - r, cy - r, cx + r, cy + r,
            [=](double px, double py) {
                return InHexagon(px, py, cx, cy, r) && !InHexagon(px, py, cx, cy, r - 1.2);
            },
            kWhite, 0.35);
    }
    c.Grain(rng, 1.0);

    TBitmap bmp = c.ToBitmap();
    HitAverage(bmp, target);
    return bmp;
}

// Pale cream-green with soft green circles in the top-left part.
TBitmap Skin3(const SkinTarget& target)
{
    // A diagonal gradient, circles and grain, then the same average correction as the other skins.
    Canvas c(target.width, target.height);
    const Rgb tl{236, 242, 218}, br{248, 249, 234};
    for (int y = 0; y < c.H(); ++y)
        for (int x = 0; x < c.W(); ++x) {
            const double t = 0.5 * x / (c.W() - 1) + 0.5 * y / (c.H() - 1);
            c.At(x, y) = Mix(tl, br, t);
        }

    Lcg rng(0x5EED0003u);
    const Rgb green{128, 188, 104};
    for (int i = 0; i < 8; ++i) {
        // Circle centres lie in [0, 125) on both axes, whatever the picture size.
        const double cx = rng.Range(0, 125), cy = rng.Range(0, 125);
        const double r = rng.Range(12, 44);
        // Each circle is a soft glow plus a ring 1.3 pixels thick at its rim.
        c.Glow(cx, cy, r, green, 0.16);
        c.Fill(
            cx - r, cy - r, cx + r, cy + r,
            [=](double px, double py) { return Disc(cx, cy, r)(px, py) && !Disc(cx, cy, r - 1.3)(px, py); },
            green, 0.22);
    }
    c.Grain(rng, 0.8);

    TBitmap bmp = c.ToBitmap();
    HitAverage(bmp, target);
    return bmp;
}

// Copies the bytes into a QByteArray of the same length.
QByteArray ToQByteArray(const std::vector<std::uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// ---------------------------------------------------------------------------------------
// Straight-alpha layer for the caption buttons and the icon

class Layer {
public:
    // Every pixel starts fully transparent.
    Layer(int w, int h)
        : w_(w)
        , h_(h)
        , px_(static_cast<std::size_t>(w) * h)
    {
    }

    // Straight-alpha "over" blend: the new alpha is a + old alpha * (1 - a), and the colour is the
    // alpha-weighted mean of the new and old colours. Onto a transparent pixel the result is c
    // with alpha a; with a = 1 the pixel is replaced.
    void Over(int x, int y, Rgb c, double a)
    {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0)
            return;
        Px& p = px_[static_cast<std::size_t>(y) * w_ + x];
        a = std::min(a, 1.0);
        // out is positive because a > 0 passed the early return, so the division below cannot be
        // by zero.
        const double out = a + p.a * (1.0 - a);
        const double keep = p.a * (1.0 - a);
        p.c = {
            (c.r * a + p.c.r * keep) / out, (c.g * a + p.c.g * keep) / out, (c.b * a + p.c.b * keep) / out};
        p.a = out;
    }

    // Scans the whole layer rather than a bounding box.
    template <class Inside> void Fill(const Inside& inside, Rgb c, double alpha)
    {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const double cov = Coverage(x, y, inside);
                if (cov > 0)
                    Over(x, y, c, alpha * cov);
            }
    }

    // A vertical gradient tile over the whole picture.
    void Tile(Rgb top, Rgb bottom)
    {
        // Each pixel is drawn fully opaque, so it replaces what lay underneath. A one-row layer
        // uses the top colour.
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                Over(x, y, Mix(top, bottom, h_ > 1 ? double(y) / (h_ - 1) : 0.0), 1.0);
    }

    std::vector<std::uint8_t> Rgba() const
    {
        std::vector<std::uint8_t> out;
        out.reserve(px_.size() * 4);
        for (const Px& p : px_) {
            // Pixels whose alpha rounds to 0 also get colour 0, so invisible pixels carry no stray
            // colour.
            const int a = Quantize(p.a * 255.0);
            out.push_back(static_cast<std::uint8_t>(a ? Quantize(p.c.r) : 0));
            out.push_back(static_cast<std::uint8_t>(a ? Quantize(p.c.g) : 0));
            out.push_back(static_cast<std::uint8_t>(a ? Quantize(p.c.b) : 0));
            out.push_back(static_cast<std::uint8_t>(a));
        }
        return out;
    }

private:
    // The colour is not premultiplied, and alpha stays in [0, 1].
    struct Px {
        Rgb c{0, 0, 0};
        double a = 0;
    };
    int w_, h_;
    std::vector<Px> px_;
};

// The glyph and the look choose the button's shape and background. Down also moves the glyph down
// one pixel.
enum class Glyph { Minimise, Maximise, Restore, Close };
enum class Look { Normal, Hover, Down };

// The glyph as a point predicate, shifted by dy pixels.
std::function<bool(double, double)> GlyphShape(Glyph glyph, int width, double dy)
{
    // The boxes below are placed relative to cx in whole-pixel steps.
    const double cx = width / 2.0; // 15 or 16.5
    switch (glyph) {
    case Glyph::Minimise:
        return Box(cx - 5, 11 + dy, cx + 5, 13 + dy);
    case Glyph::Maximise:
        return [=](double px, double py) {
            return Box(cx - 5, 5 + dy, cx + 5, 14 + dy)(px, py)
                && !Box(cx - 4, 7 + dy, cx + 4, 13 + dy)(px, py);
        };
    case Glyph::Restore:
        return [=](double px, double py) {
            const bool front = Box(cx - 5, 8 + dy, cx + 3, 15 + dy)(px, py);
            const bool frontInside = Box(cx - 4, 10 + dy, cx + 2, 14 + dy)(px, py);
            const bool back = Box(cx - 3, 5 + dy, cx + 5, 12 + dy)(px, py)
                && !Box(cx - 2, 7 + dy, cx + 4, 11 + dy)(px, py);
            // Draws the front frame's outline, and draws the back frame's outline only outside the
            // front frame's box, so the back frame appears behind it.
            return (front && !frontInside) || (back && !front);
        };
    case Glyph::Close:
        return [=](double px, double py) {
            // Two crossing strokes 1.6 pixels wide, from corner to corner of an 8 by 8 square.
            return Segment(cx - 4, 5.5 + dy, cx + 4, 13.5 + dy, 0.8)(px, py)
                || Segment(cx + 4, 5.5 + dy, cx - 4, 13.5 + dy, 0.8)(px, py);
        };
    }
    // Reached only for a value outside the four glyphs, and yields an empty function.
    return {};
}

// The glyph of a button without a tile lies on the caption itself, and every skin's caption is
// light: a dark glyph reads on all of them, and a white one on the tiles. Both keep a contrast
// of at least 3:1 (in luminance) to what they lie on.
const Rgb kCaptionGlyph{34, 50, 74};

QByteArray Button(Glyph glyph, Look look, int width, int height)
{
    Layer layer(width, height);
    const double dy = look == Look::Down ? 1.0 : 0.0;
    // Normal has no background, only a separator: with height 19 it covers y 2 to 16, at 0.18 on
    // rows 2, 3, 15 and 16 and at 0.42 between them. Hover and Down get a full opaque tile, red
    // for Close and blue otherwise.
    switch (look) {
    case Look::Normal:
        // Thin dark separator at the left edge, fading at its ends.
        for (int y = 2; y < height - 2; ++y)
            layer.Over(0, y, Rgb{28, 48, 78}, (y < 4 || y >= height - 4) ? 0.18 : 0.42);
        break;
    case Look::Hover:
        if (glyph == Glyph::Close)
            layer.Tile(Rgb{226, 72, 68}, Rgb{196, 38, 34});
        else
            layer.Tile(Rgb{52, 132, 222}, Rgb{30, 104, 200});
        break;
    case Look::Down:
        if (glyph == Glyph::Close)
            layer.Tile(Rgb{226, 72, 68}, Rgb{196, 38, 34});
        else
            layer.Tile(Rgb{24, 84, 160}, Rgb{16, 64, 132});
        break;
    }
    const auto shape = GlyphShape(glyph, width, dy);
    // On Normal, the copy one pixel lower is drawn first, so the dark glyph covers it and only its
    // lower edge shows.
    if (look == Look::Normal) {
        // A faint light edge under the glyph, as though pressed into the caption.
        layer.Fill(GlyphShape(glyph, width, dy + 1), kWhite, 0.35);
        layer.Fill(shape, kCaptionGlyph, 1.0);
    } else {
        layer.Fill(shape, kWhite, 1.0);
    }
    // The layer's RGBA bytes become a PNG of the button's size.
    return EncodePng(width, height, layer.Rgba());
}

// The program icon: a blue rounded square with a rising bar chart and a trend line.
QByteArray Icon(int size)
{
    Layer layer(size, size);
    // The design sits on a 16-unit grid scaled by s, so Icon(32) doubles every coordinate and the
    // corner radius becomes 6 pixels.
    const double s = size / 16.0;
    const double r = 3 * s;
    // Clamps p into the square shrunk by r; p is inside when it lies within r of that clamped
    // point, which rounds only the corners.
    const auto rounded = [=](double px, double py) {
        const double x = std::clamp(px, r, size - r), y = std::clamp(py, r, size - r);
        return (px - x) * (px - x) + (py - y) * (py - y) <= r * r;
    };
    // Each row takes one colour from the vertical gradient, and the square's edge pixels get
    // partial opacity from their coverage.
    for (int y = 0; y < size; ++y) {
        const Rgb c = Mix(Rgb{52, 128, 214}, Rgb{22, 78, 168}, double(y) / (size - 1));
        for (int x = 0; x < size; ++x) {
            const double cov = Coverage(x, y, rounded);
            if (cov > 0)
                layer.Over(x, y, c, cov);
        }
    }
    // Three bars, each 2 units wide, rising to the right from a common base at 13 units.
    const Rgb bar{238, 246, 255};
    layer.Fill(Box(3 * s, 9 * s, 5 * s, 13 * s), bar, 0.95);
    layer.Fill(Box(7 * s, 7 * s, 9 * s, 13 * s), bar, 0.95);
    layer.Fill(Box(11 * s, 4 * s, 13 * s, 13 * s), bar, 0.95);
    const Rgb accent{255, 196, 72};
    const double hw = 0.55 * s;
    // A three-piece trend line drawn over the bars.
    layer.Fill(Segment(2.5 * s, 8 * s, 6.5 * s, 5.5 * s, hw), accent, 1.0);
    layer.Fill(Segment(6.5 * s, 5.5 * s, 9 * s, 6.5 * s, hw), accent, 1.0);
    layer.Fill(Segment(9 * s, 6.5 * s, 13.5 * s, 2.5 * s, hw), accent, 1.0);
    return EncodePng(size, size, layer.Rgba());
}

// ---------------------------------------------------------------------------------------
// Toolbar pictures: flat icons with a dark outline and a soft drop shadow, drawn for the
// light blue panel behind the toolbar.

using Shape = std::function<bool(double, double)>;

// The size, in pixels, of every toolbar picture.
constexpr int kToolbarWidth = 63;
constexpr int kToolbarHeight = 50;

// The outline colour shared by the toolbar pictures.
const Rgb kInk{37, 64, 107};
const Rgb kPaperTop{255, 255, 255};
const Rgb kPaperBottom{224, 234, 247};
const Rgb kTextLine{146, 170, 204};

// The points of a that are not in b.
Shape Minus(Shape a, Shape b)
{
    return [=](double px, double py) { return a(px, py) && !b(px, py); };
}

// The union of the two shapes.
Shape Either(Shape a, Shape b)
{
    return [=](double px, double py) { return a(px, py) || b(px, py); };
}

// Moves the shape by (dx, dy): each point is tested where it was before the move.
Shape Shifted(Shape s, double dx, double dy)
{
    return [=](double px, double py) { return s(px - dx, py - dy); };
}

// Points outside the box are rejected first. Inside it, p is clamped into the box shrunk by radius
// and must lie within radius of that point, so only the corners round off. As with Box, the right
// and bottom edges are excluded.
Shape RoundBox(double left, double top, double right, double bottom, double radius)
{
    return [=](double px, double py) {
        if (px < left || px >= right || py < top || py >= bottom)
            return false;
        const double x = std::clamp(px, left + radius, right - radius);
        const double y = std::clamp(py, top + radius, bottom - radius);
        return (px - x) * (px - x) + (py - y) * (py - y) <= radius * radius;
    };
}

// Scaling each axis by its radius turns the ellipse into the unit disc.
Shape Ellipse(double cx, double cy, double rx, double ry)
{
    return [=](double px, double py) {
        const double x = (px - cx) / rx, y = (py - cy) / ry;
        return x * x + y * y <= 1.0;
    };
}

// The ring between the two radii; points exactly on the inner circle belong to the hole.
Shape Ring(double cx, double cy, double outer, double inner)
{
    return Minus(Disc(cx, cy, outer), Disc(cx, cy, inner));
}

using Points = std::vector<std::array<double, 2>>;

// Even-odd rule, so concave outlines such as a star work too.
Shape PolygonShape(Points pts)
{
    return [pts = std::move(pts)](double px, double py) {
        bool inside = false;
        // Casts a ray from p to the right and flips inside at each edge it crosses. j trails i, so
        // the pair (last, first) closes the polygon.
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const double xi = pts[i][0], yi = pts[i][1], xj = pts[j][0], yj = pts[j][1];
            // An edge counts only if it straddles py. This also excludes horizontal edges, so yj -
            // yi is never zero in the division.
            if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
                inside = !inside;
        }
        return inside;
    };
}

// The closed outline of a polygon, with round joins.
Shape Outline(Points pts, double hw)
{
    // Tests every edge, including the closing one; the segments' round ends form the joins.
    return [pts = std::move(pts), hw](double px, double py) {
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
            if (Segment(pts[j][0], pts[j][1], pts[i][0], pts[i][1], hw)(px, py))
                return true;
        return false;
    };
}

// The rectangle from a to b, half-width hw across the direction a to b.
Points Band(double ax, double ay, double bx, double by, double hw)
{
    // The normal to a -> b is scaled to length hw. The corners run a+n, b+n, b-n, a-n, so edges
    // 0-1 and 2-3 are the long sides.
    const double len = std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
    const double nx = -(by - ay) / len * hw, ny = (bx - ax) / len * hw;
    return {{ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}};
}

// A five-pointed star, first point straight up; sines and cosines of the multiples of 36
// degrees written out.
Points Star(double cx, double cy, double outer, double inner)
{
    // Goes clockwise from straight up in screen coordinates, where y grows downward.
    static const double unit[10][2] = {{0, -1}, {0.5877852523, -0.8090169944}, {0.9510565163, -0.3090169944},
        {0.9510565163, 0.3090169944}, {0.5877852523, 0.8090169944}, {0, 1}, {-0.5877852523, 0.8090169944},
        {-0.9510565163, 0.3090169944}, {-0.9510565163, -0.3090169944}, {-0.5877852523, -0.8090169944}};
    Points pts;
    for (int k = 0; k < 10; ++k) {
        // Even indices are the five points, and odd indices are the notches between them.
        const double r = k % 2 == 0 ? outer : inner;
        pts.push_back({cx + unit[k][0] * r, cy + unit[k][1] * r});
    }
    return pts;
}

// A toolbar-sized Layer with drawing helpers. Each picture function draws onto a fresh one and
// returns its PNG.
class IconCanvas {
public:
    IconCanvas()
        : layer_(kToolbarWidth, kToolbarHeight)
    {
    }

    void Fill(const Shape& s, Rgb c, double alpha = 1.0) { layer_.Fill(s, c, alpha); }

    // A vertical gradient from top (at y0) to bottom (at y1).
    void Gradient(const Shape& s, Rgb top, Rgb bottom, double y0, double y1)
    {
        for (int y = 0; y < kToolbarHeight; ++y) {
            // The colour is chosen per row at the pixel centre and clamped, so rows outside [y0,
            // y1] take the end colours. The opacity is the shape's coverage.
            const Rgb c = Mix(top, bottom, std::clamp((y + 0.5 - y0) / (y1 - y0), 0.0, 1.0));
            for (int x = 0; x < kToolbarWidth; ++x) {
                const double cov = Coverage(x, y, s);
                if (cov > 0)
                    layer_.Over(x, y, c, cov);
            }
        }
    }

    // A soft shadow below and right of a silhouette.
    void Shadow(const Shape& s)
    {
        // Two copies offset down and right, the nearer one darker. They are drawn before the shape
        // itself, which then covers all but the fringe.
        layer_.Fill(Shifted(s, 1.0, 1.5), Rgb{20, 40, 80}, 0.16);
        layer_.Fill(Shifted(s, 1.5, 2.5), Rgb{20, 40, 80}, 0.10);
    }

    // Encodes the whole toolbar-sized layer.
    QByteArray Png() const { return EncodePng(kToolbarWidth, kToolbarHeight, layer_.Rgba()); }

private:
    Layer layer_;
};

// A sheet with a folded top-right corner and lines of text.
void DrawDocument(IconCanvas& c, double left, double top, double right, double bottom, int lines)
{
    // The sheet is a pentagon with its top-right corner cut off 8 pixels along each side. The
    // corner triangle drawn over it forms the fold.
    const double fold = 8;
    const Points sheet
        = {{left, top}, {right - fold, top}, {right, top + fold}, {right, bottom}, {left, bottom}};
    c.Shadow(PolygonShape(sheet));
    c.Gradient(PolygonShape(sheet), kPaperTop, kPaperBottom, top, bottom);
    const Points corner = {{right - fold, top}, {right - fold, top + fold}, {right, top + fold}};
    c.Fill(PolygonShape(corner), Rgb{196, 214, 238});
    c.Fill(Outline(corner, 0.8), kInk);
    c.Fill(Outline(sheet, 0.9), kInk);
    // Lines lie 6 pixels apart, starting 11 below the top: with top 5 and five lines they sit at y
    // 16, 22, 28, 34 and 40.
    for (int i = 0; i < lines; ++i) {
        const double y = top + 11 + i * 6;
        // The first line stops before the fold, the last is about half length, and the others end
        // 5 pixels short of the right edge. With a single line, the first-line rule wins.
        const double end = i == 0 ? right - fold - 2
            : i == lines - 1      ? left + (right - left) * 0.55
                                  : right - 5;
        c.Fill(Segment(left + 5, y, end, y, 1.1), kTextLine);
    }
}

// Two bars on a common base line, with an outline.
void DrawBar(IconCanvas& c, double left, double right, double top, double base, Rgb light, Rgb dark)
{
    // The outline is the bar minus an inset box that reaches down to the base. This leaves ink on
    // the sides and top but none along the bottom edge.
    const Shape bar = RoundBox(left, top, right, base, 1.0);
    c.Gradient(bar, light, dark, top, base);
    c.Fill(Minus(bar, RoundBox(left + 1.5, top + 1.5, right - 1.5, base, 0.5)), kInk);
}

void DrawAxes(IconCanvas& c, double left, double top, double right, double base)
{
    // An L of two strokes: the vertical axis on the left and the base line.
    c.Fill(Either(Segment(left, top, left, base, 1.2), Segment(left, base, right, base, 1.2)), kInk);
}

// Picture 0: typing a statement in, a sheet with a pencil.
QByteArray ToolbarEntry()
{
    IconCanvas c;
    DrawDocument(c, 12, 5, 37, 45, 5);
    // The pencil lies from the top right down to its tip at the lower left.
    const double bx = 52, by = 13, tx = 31, ty = 41;
    // From (52, 13) to (31, 41) the pencil is sqrt(21^2 + 28^2) = 35 long, so (ux, uy) is (-0.6,
    // 0.8).
    const double len = std::sqrt((tx - bx) * (tx - bx) + (ty - by) * (ty - by));
    const double ux = (tx - bx) / len, uy = (ty - by) / len;
    const double hw = 4.2;
    // at(d) is the point d pixels along the pencil from its back end; band(from, to) is the
    // pencil's body between two such distances.
    const auto at = [&](double d) { return std::array<double, 2>{bx + ux * d, by + uy * d}; };
    const auto band
        = [&](double from, double to) { return Band(at(from)[0], at(from)[1], at(to)[0], at(to)[1], hw); };
    // The last 9 pixels form the sharpened cone: the body runs to 26 and the cone from 26 to 35.
    const double cone = len - 9;
    const Points whole = [&] {
        Points p = band(0, cone);
        // Inserting the tip between the two far corners turns the body rectangle into the pencil's
        // five-point silhouette.
        p.insert(p.begin() + 2, at(len));
        return p;
    }();
    c.Shadow(PolygonShape(whole));
    // From the back: an eraser 4.5 long, a ferrule reaching to 7.5, then the yellow body up to the
    // cone.
    c.Fill(PolygonShape(band(0, 4.5)), Rgb{240, 130, 150});
    c.Fill(PolygonShape(band(4.5, 7.5)), Rgb{190, 200, 214});
    c.Fill(PolygonShape(band(7.5, cone)), Rgb{255, 196, 60});
    // A darker stripe along the body gives it a facet.
    const double nx = -uy, ny = ux;
    // A band of half-width 2.1, centred 2.1 to one side, covers the body from its centre line to
    // its edge 4.2 away, shading one half.
    c.Fill(PolygonShape(Band(at(7.5)[0] - nx * 2.1, at(7.5)[1] - ny * 2.1, at(cone)[0] - nx * 2.1,
               at(cone)[1] - ny * 2.1, 2.1)),
        Rgb{236, 150, 30});
    const Points wood = {band(cone, cone)[0], at(len), band(cone, cone)[3]};
    c.Fill(PolygonShape(wood), Rgb{246, 214, 170});
    const double lead = len - 3.5;
    // The lead is the last 3.5 pixels. Its base half-width is hw scaled by 3.5 / 9, the cone's
    // width at that distance from the tip, so the lead matches the cone's sides.
    const Points tip = {{at(lead)[0] + nx * hw * 3.5 / 9, at(lead)[1] + ny * hw * 3.5 / 9}, at(len),
        {at(lead)[0] - nx * hw * 3.5 / 9, at(lead)[1] - ny * hw * 3.5 / 9}};
    c.Fill(PolygonShape(tip), kInk);
    c.Fill(Either(Outline(whole, 0.9),
               Either(Segment(band(4.5, 4.5)[0][0], band(4.5, 4.5)[0][1], band(4.5, 4.5)[3][0],
                          band(4.5, 4.5)[3][1], 0.6),
                   Segment(band(cone, cone)[0][0], band(cone, cone)[0][1], band(cone, cone)[3][0],
                       band(cone, cone)[3][1], 0.6))),
        kInk);
    return c.Png();
}

// Picture 1: importing statement files, a sheet with a green down arrow.
QByteArray ToolbarImport()
{
    IconCanvas c;
    DrawDocument(c, 12, 5, 37, 45, 5);
    const double cx = 41, cy = 34, r = 10.5;
    c.Shadow(Disc(cx, cy, r + 1.5));
    // A white halo 1.8 pixels wider than the disc separates the badge from the sheet beneath it.
    c.Fill(Disc(cx, cy, r + 1.8), kWhite);
    c.Gradient(Disc(cx, cy, r), Rgb{96, 200, 110}, Rgb{34, 146, 70}, cy - r, cy + r);
    // The arrow is a shaft box joined to a triangular head pointing down.
    const Shape arrow = Either(Box(cx - 2.2, cy - 7, cx + 2.2, cy + 1),
        PolygonShape({{cx - 6.5, cy}, {cx + 6.5, cy}, {cx, cy + 6.8}}));
    c.Fill(arrow, kWhite);
    // A dark ring laid over the disc's edge.
    c.Fill(Ring(cx, cy, r + 0.4, r - 1.0), Rgb{24, 110, 52});
    return c.Png();
}

// Picture 2: managing companies, two office buildings.
QByteArray ToolbarCompanies()
{
    IconCanvas c;
    const double base = 44;
    // The two buildings overlap by one pixel. The low one is drawn after the tall one, so it sits
    // in front.
    const Shape tall = RoundBox(14, 5, 32, base, 1.5), low = RoundBox(31, 17, 49, base, 1.5);
    c.Shadow(Either(tall, low));
    c.Gradient(tall, Rgb{110, 172, 240}, Rgb{44, 108, 200}, 5, base);
    // The outline works as in DrawBar: an inset box running down to the base leaves the bottom
    // edge open.
    c.Fill(Minus(tall, RoundBox(15.8, 6.8, 30.2, base, 0.5)), kInk);
    // A 5 by 2 grid of 4-pixel windows, spaced 7 across and 6.5 down.
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 2; ++col) {
            const double x = 18 + col * 7, y = 10 + row * 6.5;
            c.Fill(Box(x, y, x + 4, y + 4), Rgb{226, 240, 255});
        }
    c.Gradient(low, Rgb{110, 214, 196}, Rgb{32, 150, 138}, 17, base);
    c.Fill(Minus(low, RoundBox(32.8, 18.8, 47.2, base, 0.5)), kInk);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            const double x = 35 + col * 7, y = 22 + row * 6.5;
            c.Fill(Box(x, y, x + 4, y + 4), Rgb{226, 250, 246});
        }
    // The door, then a ground line wider than both buildings.
    c.Fill(RoundBox(37.5, 35, 42.5, base, 0.8), kInk);
    c.Fill(Segment(9, base, 54, base, 1.2), kInk);
    return c.Png();
}

// Picture 3: the guided template analysis, a magic wand with a star.
QByteArray ToolbarGuide()
{
    IconCanvas c;
    // The stick is a band 5.2 pixels wide, running from the lower left up towards the star.
    const Shape stick = PolygonShape(Band(13, 44, 34, 23, 2.6));
    const Points star = Star(40, 16, 11, 4.6);
    c.Shadow(Either(stick, PolygonShape(star)));
    c.Fill(stick, kInk);
    // The part of the stick nearest the star is painted white and given its own outline.
    c.Fill(PolygonShape(Band(29.5, 27.5, 34, 23, 2.6)), kWhite);
    c.Fill(Outline(Band(29.5, 27.5, 34, 23, 2.6), 0.7), kInk);
    // The gradient runs over the star's height, from y 5 to 26.
    c.Gradient(PolygonShape(star), Rgb{255, 224, 90}, Rgb{248, 166, 32}, 5, 26);
    c.Fill(Outline(star, 0.85), Rgb{176, 104, 16});
    // Sparkles: small four-pointed stars.
    const auto sparkle = [&](double x, double y, double r, Rgb col) {
        // Eight points alternate between the full radius on the axes and 0.28 of it on the
        // diagonals, giving four long arms.
        const Points p = {{x, y - r}, {x + r * 0.28, y - r * 0.28}, {x + r, y}, {x + r * 0.28, y + r * 0.28},
            {x, y + r}, {x - r * 0.28, y + r * 0.28}, {x - r, y}, {x - r * 0.28, y - r * 0.28}};
        c.Fill(PolygonShape(p), col);
    };
    sparkle(21, 12, 5, Rgb{60, 140, 230});
    sparkle(53, 31, 4.5, Rgb{60, 140, 230});
    sparkle(48, 40, 3, Rgb{248, 166, 32});
    c.Fill(Disc(25, 24, 1.5), Rgb{248, 166, 32});
    return c.Png();
}

// Picture 4: the indicator, rising bars with a trend line.
QByteArray ToolbarIndicator()
{
    IconCanvas c;
    const double base = 43;
    const double tops[] = {31, 25, 18, 11};
    // An empty start: a box of zero width and height accepts no point, so the loop can build the
    // union onto it.
    Shape bars = Box(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i)
        bars = Either(bars, RoundBox(16 + i * 9, tops[i], 23 + i * 9, base, 1.0));
    c.Shadow(bars);
    for (int i = 0; i < 4; ++i)
        DrawBar(c, 16 + i * 9, 23 + i * 9, tops[i], base, Rgb{120, 184, 246}, Rgb{40, 110, 206});
    DrawAxes(c, 12, 6, 53, base);
    // One point per bar, centred on it and 5 pixels above its top. Segments join the neighbours,
    // then each point gets a white dot with an orange ring.
    Points line;
    for (int i = 0; i < 4; ++i)
        line.push_back({19.5 + i * 9, tops[i] - 5});
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
        c.Fill(Segment(line[i][0], line[i][1], line[i + 1][0], line[i + 1][1], 1.3), Rgb{236, 96, 40});
    for (const auto& p : line) {
        c.Fill(Disc(p[0], p[1], 2.6), kWhite);
        c.Fill(Ring(p[0], p[1], 2.6, 1.3), Rgb{236, 96, 40});
    }
    return c.Png();
}

// Picture 5: comparing companies, two groups of two bars.
QByteArray ToolbarCompare()
{
    IconCanvas c;
    const double base = 43;
    // Two blue and two orange bars, each 7 wide, in two groups starting at x 16 and 34.
    const struct {
        double left, top;
        bool blue;
    } bars[] = {{16, 14, true}, {23, 26, false}, {34, 29, true}, {41, 9, false}};
    Shape all = Box(0, 0, 0, 0);
    for (const auto& b : bars)
        all = Either(all, RoundBox(b.left, b.top, b.left + 7, base, 1.0));
    c.Shadow(all);
    for (const auto& b : bars) {
        if (b.blue)
            DrawBar(c, b.left, b.left + 7, b.top, base, Rgb{120, 184, 246}, Rgb{40, 110, 206});
        else
            DrawBar(c, b.left, b.left + 7, b.top, base, Rgb{255, 200, 96}, Rgb{240, 128, 32});
    }
    DrawAxes(c, 12, 6, 53, base);
    return c.Png();
}

// Picture 6: the statement scan, a magnifier over small bars.
QByteArray ToolbarScan()
{
    IconCanvas c;
    // Draw order matters: lens tint, bars, glint, neck, handle, and the rim last, so it covers the
    // edges of everything inside.
    const double cx = 27, cy = 21, r = 14;
    const Shape handle = PolygonShape(Band(cx + 10.5, cy + 10.5, cx + 22, cy + 22, 3.6));
    c.Shadow(Either(Disc(cx, cy, r), handle));
    // The tint stops 2.5 inside the rim radius, leaving room for the rim.
    c.Fill(Disc(cx, cy, r - 2.5), Rgb{214, 238, 255}, 0.92);
    const double base = cy + 6;
    const double tops[] = {cy + 1, cy - 5, cy - 1};
    for (int i = 0; i < 3; ++i)
        c.Fill(Box(cx - 7 + i * 5, tops[i], cx - 4 + i * 5, base), Rgb{60, 140, 230});
    // A small slanted glint at the upper left of the lens.
    c.Fill(PolygonShape({{cx - 8.5, cy - 3}, {cx - 3, cy - 8.5}, {cx - 2, cy - 7.5}, {cx - 7.5, cy - 2}}),
        kWhite, 0.85);
    // A short grey neck between the rim and the handle.
    c.Fill(PolygonShape(Band(cx + 10, cy + 10, cx + 13.5, cy + 13.5, 2.2)), Rgb{120, 136, 160});
    c.Gradient(handle, Rgb{72, 100, 150}, Rgb{30, 50, 90}, cy + 10, cy + 26);
    c.Fill(Outline(Band(cx + 10.5, cy + 10.5, cx + 22, cy + 22, 3.6), 0.7), kInk);
    // A rim 3 pixels thick with a vertical gradient, then a thin dark ring over its outer edge.
    c.Gradient(Ring(cx, cy, r, r - 3), Rgb{90, 130, 190}, Rgb{37, 64, 107}, cy - r, cy + r);
    c.Fill(Ring(cx, cy, r + 0.3, r - 0.7), kInk);
    return c.Png();
}

// Picture 7: the skin chooser, a painter's palette.
QByteArray ToolbarSkin()
{
    IconCanvas c;
    const double cx = 31, cy = 25;
    // The notch and the hole are cut out of the palette. inner uses the ellipse shrunk by 1.7 and
    // both cut-outs grown by 1.7, so palette minus inner is a rim 1.7 wide along every edge.
    const Shape notch = Disc(44.5, 36.5, 6.5);
    const Shape hole = Disc(24, 34, 2.6);
    const Shape palette = Minus(Minus(Ellipse(cx, cy, 21, 17), notch), hole);
    const Shape inner = Minus(Ellipse(cx, cy, 19.3, 15.3), Either(Disc(44.5, 36.5, 8.2), Disc(24, 34, 4.3)));
    c.Shadow(palette);
    c.Gradient(palette, Rgb{252, 232, 192}, Rgb{228, 186, 126}, cy - 17, cy + 17);
    c.Fill(Minus(palette, inner), Rgb{140, 92, 40});
    const struct {
        double x, y;
        Rgb col;
    } dots[] = {{19, 22, {232, 64, 56}}, {26, 14.5, {252, 196, 40}}, {36, 13.5, {68, 182, 86}},
        {45, 20, {52, 126, 226}}, {36.5, 25, {156, 92, 210}}};
    // Each paint dab is a disc, a half-opaque brown ring 0.9 thick, and a small white highlight up
    // and to the left.
    for (const auto& d : dots) {
        c.Fill(Disc(d.x, d.y, 4.0), d.col);
        c.Fill(Ring(d.x, d.y, 4.0, 3.1), Rgb{90, 60, 30}, 0.55);
        c.Fill(Disc(d.x - 1.2, d.y - 1.2, 1.1), kWhite, 0.7);
    }
    return c.Png();
}

// Picture 8: the about box, an "i" in a blue disc.
QByteArray ToolbarAbout()
{
    IconCanvas c;
    // The centre x of 31.5 lies halfway across the 63-pixel width.
    const double cx = 31.5, cy = 25, r = 18;
    c.Shadow(Disc(cx, cy, r));
    c.Gradient(Disc(cx, cy, r), Rgb{96, 170, 244}, Rgb{30, 96, 196}, cy - r, cy + r);
    // A ring 1.3 wide along the edge, then the dot and the stem of the i.
    c.Fill(Ring(cx, cy, r, r - 1.3), Rgb{24, 72, 150});
    c.Fill(Disc(cx, cy - 9.5, 2.9), kWhite);
    c.Fill(RoundBox(cx - 2.6, cy - 4, cx + 2.6, cy + 11, 1.2), kWhite);
    return c.Png();
}

// Picture 9: leaving the program, a power symbol on a red disc.
QByteArray ToolbarExit()
{
    IconCanvas c;
    const double cx = 31.5, cy = 25, r = 18;
    c.Shadow(Disc(cx, cy, r));
    c.Gradient(Disc(cx, cy, r), Rgb{246, 108, 92}, Rgb{196, 40, 36}, cy - r, cy + r);
    c.Fill(Ring(cx, cy, r, r - 1.3), Rgb{150, 28, 24});
    // gy places the power glyph 1.5 pixels below the disc's centre.
    const double gy = cy + 1.5, outer = 10.5, inner = 7.6;
    // The ring opens at the top where the bar comes through: |dx| < 0.62 * -dy.
    const Shape gap = [=](double px, double py) { return py < gy && std::abs(px - cx) < 0.62 * (gy - py); };
    // mid is the ring's centre line and cap is half its thickness: 9.05 and 1.45.
    const double mid = (outer + inner) / 2, cap = (outer - inner) / 2;
    // End points of the arc: the unit direction (0.62, -1) / |(0.62, -1)|.
    const double ex = 0.62 / std::sqrt(1.3844), ey = -1.0 / std::sqrt(1.3844);
    // Discs of radius cap, placed at mid along the gap's two edge directions, round off the arc's
    // ends. The segment is the bar through the gap. 0.62^2 + 1 = 1.3844 gives the length of (0.62,
    // -1).
    const Shape glyph = Either(Minus(Ring(cx, gy, outer, inner), gap),
        Either(Either(Disc(cx + ex * mid, gy + ey * mid, cap), Disc(cx - ex * mid, gy + ey * mid, cap)),
            Segment(cx, gy - 12.5, cx, gy - 3.5, 1.6)));
    c.Fill(glyph, kWhite);
    return c.Png();
}

// ---------------------------------------------------------------------------------------
// PNG writing

void Put32(QByteArray& out, std::uint32_t v)
{
    // Big-endian, as PNG stores all its integers.
    out.append(static_cast<char>(v >> 24));
    out.append(static_cast<char>((v >> 16) & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
    out.append(static_cast<char>(v & 0xFF));
}

std::uint32_t Crc32(const QByteArray& bytes, qsizetype from)
{
    // The table for PNG's reflected CRC-32, built once on the first call.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Runs from `from` to the end of bytes, with the usual all-ones start value and final
    // inversion.
    std::uint32_t c = 0xFFFFFFFFu;
    for (qsizetype i = from; i < bytes.size(); ++i)
        c = table[(c ^ static_cast<std::uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Writes length, type, data and CRC. The CRC covers the type and data but not the length, which is
// why start is taken after the length is written.
void Chunk(QByteArray& png, const char* type, const QByteArray& data)
{
    Put32(png, static_cast<std::uint32_t>(data.size()));
    const qsizetype start = png.size();
    png.append(type, 4);
    png.append(data);
    Put32(png, Crc32(png, start));
}

// A zlib stream of stored (uncompressed) deflate blocks.
QByteArray StoredZlib(const std::vector<std::uint8_t>& raw)
{
    QByteArray z;
    // The two-byte zlib header; the deflate data follows as stored blocks.
    z.append(static_cast<char>(0x78));
    z.append(static_cast<char>(0x01));
    std::size_t at = 0;
    // A do-while, so empty input still produces one final block of length zero.
    do {
        // A stored block holds at most 65535 bytes because its length field is 16 bits. For
        // example, 70000 bytes split into 65535 and 4465.
        const std::size_t len = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + len == raw.size();
        // The block header: 1 marks the final block and 0 any other. Both leave the block type at
        // stored.
        z.append(static_cast<char>(last ? 1 : 0));
        z.append(static_cast<char>(len & 0xFF));
        z.append(static_cast<char>(len >> 8));
        // NLEN, the ones' complement of LEN, also little-endian.
        z.append(static_cast<char>(~len & 0xFF));
        z.append(static_cast<char>((~len >> 8) & 0xFF));
        z.append(reinterpret_cast<const char*>(raw.data() + at), static_cast<qsizetype>(len));
        at += len;
    } while (at < raw.size());
    // The Adler-32 of the uncompressed bytes, written big-endian as the zlib trailer.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);
    return z;
}

// Returns whichever of left a, above b and upper-left c is closest to a + b - c, preferring a and
// then b on ties. For example, a = 10, b = 20 and c = 15 give p = 15 and distances 5, 5 and 0, so
// c is chosen.
int PaethPredictor(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

} // namespace

QByteArray EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba)
{
    // The pixel vector must hold exactly width * height * 4 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        throw std::invalid_argument("EncodePng: size and pixels do not agree");
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgba.data() + rowBytes * y;
        // prior is the row above. The first row has none, so the predictors read zero for above
        // and upper-left.
        const std::uint8_t* prior = y > 0 ? row - rowBytes : nullptr;
        // Rows cycle through the five filter types 0 to 4 in turn, and each row's type byte comes
        // before its filtered bytes.
        const int filter = y % 5;
        raw.push_back(static_cast<std::uint8_t>(filter));
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // The neighbours are the same channel one pixel to the left (4 bytes back), above, and
            // above-left; any that are missing read 0.
            const int a = i >= 4 ? row[i - 4] : 0;
            const int b = prior ? prior[i] : 0;
            const int c = prior && i >= 4 ? prior[i - 4] : 0;
            // Filter 3 uses the floor of the mean, which integer division of non-negative values
            // gives.
            const int predictor = filter == 1 ? a
                : filter == 2                 ? b
                : filter == 3                 ? (a + b) / 2
                : filter == 4                 ? PaethPredictor(a, b, c)
                                              : 0;
            // The difference wraps modulo 256 through the byte cast, and a decoder adds the
            // predictor back modulo 256.
            raw.push_back(static_cast<std::uint8_t>(row[i] - predictor));
        }
    }
    // The eight-byte PNG signature.
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    QByteArray ihdr;
    Put32(ihdr, static_cast<std::uint32_t>(width));
    Put32(ihdr, static_cast<std::uint32_t>(height));
    ihdr.append(static_cast<char>(8)); // bit depth
    ihdr.append(static_cast<char>(6)); // RGBA
    ihdr.append(3, '\0'); // deflate, adaptive filters, no interlace
    Chunk(png, "IHDR", ihdr);
    // A single IDAT holds the whole image, and an empty IEND closes the file.
    Chunk(png, "IDAT", StoredZlib(raw));
    Chunk(png, "IEND", QByteArray());
    return png;
}

const std::vector<SkinTarget>& SkinTargets()
{
    // Each entry holds a resource name, a width, a height and the three channel averages the skin
    // must hit. The order matches Skin1 to Skin3 in GeneratePictures.
    static const std::vector<SkinTarget> targets = {
        {"BACKBMP1", 322, 224, 0xC2, 0xD5, 0xED},
        {"BACKBMP2", 649, 112, 0x89, 0xCA, 0xF4},
        {"BACKBMP3", 215, 237, 0xF0, 0xF4, 0xE0},
    };
    return targets;
}

std::vector<Picture> GeneratePictures()
{
    std::vector<Picture> out;
    const auto& targets = SkinTargets();
    // The skins are built in SkinTargets order and saved as BMP bytes under each target's name.
    const TBitmap skins[] = {Skin1(targets[0]), Skin2(targets[1]), Skin3(targets[2])};
    for (std::size_t i = 0; i < targets.size(); ++i)
        out.push_back({QString::fromLatin1(targets[i].name) + QStringLiteral(".bmp"),
            ToQByteArray(skins[i].SaveToBytes())});

    // One caption-button picture: its resource name, glyph, look and size in pixels.
    struct ButtonDef {
        const char* name;
        Glyph glyph;
        Look look;
        int width, height;
    };
    // In the order the window base loads them.
    const ButtonDef buttons[] = {
        {"Min_Down", Glyph::Minimise, Look::Down, 30, 19},
        {"Min_Hover", Glyph::Minimise, Look::Hover, 30, 19},
        {"Min_Normal", Glyph::Minimise, Look::Normal, 30, 19},
        {"Max_Down", Glyph::Maximise, Look::Down, 30, 22},
        {"Max_Hover", Glyph::Maximise, Look::Hover, 30, 22},
        {"Max_Normal", Glyph::Maximise, Look::Normal, 30, 22},
        {"Restore_Down", Glyph::Restore, Look::Down, 30, 19},
        {"Restore_Hover", Glyph::Restore, Look::Hover, 30, 19},
        {"Restore_Normal", Glyph::Restore, Look::Normal, 30, 19},
        // Pressed and hot close buttons look the same.
        {"Close_Down", Glyph::Close, Look::Hover, 33, 19},
        {"Close_Hover", Glyph::Close, Look::Hover, 33, 19},
        {"Close_Normal", Glyph::Close, Look::Normal, 33, 19},
    };
    // Each button's name gets ".png" appended, and the files keep the array's order.
    for (const auto& b : buttons)
        out.push_back({QString::fromLatin1(b.name) + QStringLiteral(".png"),
            Button(b.glyph, b.look, b.width, b.height)});

    // The program icon at 16 and 32 pixels.
    out.push_back({QStringLiteral("MAINICON16.png"), Icon(16)});
    out.push_back({QStringLiteral("MAINICON32.png"), Icon(32)});

    // Index = the picture's place in the toolbar's image list.
    QByteArray (*const toolbar[])() = {ToolbarEntry, ToolbarImport, ToolbarCompanies, ToolbarGuide,
        ToolbarIndicator, ToolbarCompare, ToolbarScan, ToolbarSkin, ToolbarAbout, ToolbarExit};
    // The file names TOOLBAR0.png to TOOLBAR9.png follow the array index.
    for (std::size_t i = 0; i < std::size(toolbar); ++i)
        out.push_back({QStringLiteral("TOOLBAR%1.png").arg(i), toolbar[i]()});
    return out;
}

} // namespace vrn::picgen
