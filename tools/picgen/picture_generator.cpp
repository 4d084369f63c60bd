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
    explicit Lcg(std::uint32_t seed)
        : state_(seed)
    {
    }
    std::uint32_t Next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return state_;
    }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 8) / 16777216.0; }
    double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }

private:
    std::uint32_t state_;
};

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

int Quantize(double v)
{
    return static_cast<int>(std::clamp(std::floor(v + 0.5), 0.0, 255.0));
}

// 4 x 4 samples per pixel; the sample offsets are exact binary fractions.
constexpr int kSamples = 4;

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
    return [=](double px, double py) { return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r; };
}

auto Box(double left, double top, double right, double bottom)
{
    return [=](double px, double py) { return px >= left && px < right && py >= top && py < bottom; };
}

// A segment of half-width hw with round ends.
auto Segment(double ax, double ay, double bx, double by, double hw)
{
    return [=](double px, double py) {
        const double vx = bx - ax, vy = by - ay;
        const double wx = px - ax, wy = py - ay;
        const double len2 = vx * vx + vy * vy;
        double t = len2 > 0 ? (wx * vx + wy * vy) / len2 : 0.0;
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
    return y <= kSqrt3 * r / 2 && kSqrt3 * x + y <= kSqrt3 * r;
}

// ---------------------------------------------------------------------------------------
// Opaque canvas for the skin pictures

class Canvas {
public:
    Canvas(int w, int h)
        : w_(w)
        , h_(h)
        , px_(static_cast<std::size_t>(w) * h)
    {
    }
    int W() const { return w_; }
    int H() const { return h_; }
    Rgb& At(int x, int y) { return px_[static_cast<std::size_t>(y) * w_ + x]; }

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
        const int x0 = std::max(0, static_cast<int>(std::floor(left)));
        const int y0 = std::max(0, static_cast<int>(std::floor(top)));
        const int x1 = std::min(w_, static_cast<int>(std::ceil(right)) + 1);
        const int y1 = std::min(h_, static_cast<int>(std::ceil(bottom)) + 1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const double cov = Coverage(x, y, inside);
                if (cov > 0)
                    Over(x, y, c, alpha * cov);
            }
    }

    void FillDisc(double cx, double cy, double r, Rgb c, double alpha)
    {
        Fill(cx - r, cy - r, cx + r, cy + r, Disc(cx, cy, r), c, alpha);
    }

    void FillSegment(double ax, double ay, double bx, double by, double hw, Rgb c, double alpha)
    {
        Fill(std::min(ax, bx) - hw, std::min(ay, by) - hw, std::max(ax, bx) + hw, std::max(ay, by) + hw,
            Segment(ax, ay, bx, by, hw), c, alpha);
    }

    // A soft round glow: alpha * (1 - d^2 / r^2)^2 inside r, at pixel centres.
    void Glow(double cx, double cy, double r, Rgb c, double alpha)
    {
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
        for (Rgb& p : px_) {
            const double n = (rng.Unit() * 2.0 - 1.0) * amplitude;
            p = {p.r + n, p.g + n, p.b + n};
        }
    }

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
    int w_, h_;
    std::vector<Rgb> px_;
};

// Moves one channel (0 blue, 1 green, 2 red) so that its sum over all pixels divided by the
// pixel count, truncated, is exactly target: first a uniform shift, then single steps of one
// on pixels in a fixed shuffled order, never past 0 or 255.
void HitChannelAverage(TBitmap& bmp, int channel, int target)
{
    std::vector<std::uint8_t>& bits = bmp.Bits();
    const std::int64_t n = std::int64_t{bmp.Width()} * bmp.Height();
    const std::int64_t aim = target * n + n / 2; // the middle of the truncation's range
    auto sum = [&] {
        std::int64_t s = 0;
        for (std::int64_t i = 0; i < n; ++i)
            s += bits[static_cast<std::size_t>(i * 3 + channel)];
        return s;
    };
    for (int round = 0; round < 16; ++round) {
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
    std::iota(order.begin(), order.end(), 0u);
    Lcg rng(0xA5E0u + static_cast<std::uint32_t>(channel));
    for (std::size_t i = order.size() - 1; i > 0; --i)
        std::swap(order[i], order[rng.Next() % (i + 1)]);
    std::int64_t rest = aim - sum();
    const int step = rest > 0 ? 1 : -1;
    for (std::size_t k = 0; k < order.size() && rest != 0; ++k) {
        auto& v = bits[std::size_t{order[k]} * 3 + static_cast<std::size_t>(channel)];
        if ((step > 0 && v == 255) || (step < 0 && v == 0))
            continue;
        v = static_cast<std::uint8_t>(v + step);
        rest -= step;
    }
    if (rest != 0)
        throw std::logic_error("picture cannot reach its average colour");
}

void HitAverage(TBitmap& bmp, const SkinTarget& target)
{
    HitChannelAverage(bmp, 0, target.blue);
    HitChannelAverage(bmp, 1, target.green);
    HitChannelAverage(bmp, 2, target.red);
}

const Rgb kWhite{255, 255, 255};

// ---------------------------------------------------------------------------------------
// Skin pictures

// Light blue, brightening towards the bottom right, white dots joined by thin lines along
// the top and the bottom.
TBitmap Skin1(const SkinTarget& target)
{
    Canvas c(target.width, target.height);
    const Rgb dark{172, 198, 229}, light{216, 230, 246};
    for (int y = 0; y < c.H(); ++y)
        for (int x = 0; x < c.W(); ++x) {
            const double t = 0.55 * x / (c.W() - 1) + 0.45 * y / (c.H() - 1);
            c.At(x, y) = Mix(dark, light, t);
        }
    c.Glow(c.W(), c.H(), 190, kWhite, 0.22);
    c.Glow(c.W() * 0.35, -20, 140, Rgb{150, 185, 225}, 0.20);

    Lcg rng(0x5EED0001u);
    auto network = [&](double yLow, double yHigh) {
        std::vector<std::array<double, 3>> dots; // x, y, radius
        for (double x = 6; x < c.W() + 10; x += rng.Range(28, 46))
            dots.push_back({x, rng.Range(yLow, yHigh), rng.Range(1.4, 2.8)});
        for (std::size_t i = 0; i + 1 < dots.size(); ++i) {
            c.FillSegment(dots[i][0], dots[i][1], dots[i + 1][0], dots[i + 1][1], 0.45, kWhite, 0.55);
            if (i + 2 < dots.size() && i % 2 == 0)
                c.FillSegment(dots[i][0], dots[i][1], dots[i + 2][0], dots[i + 2][1], 0.4, kWhite, 0.25);
        }
        for (const auto& d : dots) {
            c.FillDisc(d[0], d[1], d[2] + 2.2, kWhite, 0.22);
            c.FillDisc(d[0], d[1], d[2], kWhite, 0.95);
        }
    };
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
    Canvas c(target.width, target.height);
    const Rgb top{108, 184, 238}, bottom{166, 220, 250};
    for (int y = 0; y < c.H(); ++y)
        for (int x = 0; x < c.W(); ++x) {
            const double t = 0.8 * y / (c.H() - 1) + 0.2 * x / (c.W() - 1);
            c.At(x, y) = Mix(top, bottom, t);
        }
    c.Glow(c.W() * 0.7, c.H() * 0.5, 260, kWhite, 0.12);

    Lcg rng(0x5EED0002u);
    // Long, gently sloping light lines across the band.
    for (int i = 0; i < 7; ++i) {
        const double y0 = rng.Range(-10, c.H() + 10), y1 = rng.Range(-10, c.H() + 10);
        c.FillSegment(-5, y0, c.W() + 5, y1, 0.4, kWhite, rng.Range(0.25, 0.45));
    }
    c.FillSegment(-5, 38.5, c.W() + 5, 38.5, 0.5, kWhite, 0.18);
    c.FillSegment(-5, 86.5, c.W() + 5, 86.5, 0.5, kWhite, 0.14);

    for (int i = 0; i < 14; ++i) {
        const double cx = rng.Range(10, c.W() - 10), cy = rng.Range(8, c.H() - 8);
        const double r = rng.Range(9, 34);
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
        const double cx = rng.Range(0, 125), cy = rng.Range(0, 125);
        const double r = rng.Range(12, 44);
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

QByteArray ToQByteArray(const std::vector<std::uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// ---------------------------------------------------------------------------------------
// Straight-alpha layer for the caption buttons and the icon

class Layer {
public:
    Layer(int w, int h)
        : w_(w)
        , h_(h)
        , px_(static_cast<std::size_t>(w) * h)
    {
    }

    void Over(int x, int y, Rgb c, double a)
    {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0)
            return;
        Px& p = px_[static_cast<std::size_t>(y) * w_ + x];
        a = std::min(a, 1.0);
        const double out = a + p.a * (1.0 - a);
        const double keep = p.a * (1.0 - a);
        p.c = {
            (c.r * a + p.c.r * keep) / out, (c.g * a + p.c.g * keep) / out, (c.b * a + p.c.b * keep) / out};
        p.a = out;
    }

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
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                Over(x, y, Mix(top, bottom, h_ > 1 ? double(y) / (h_ - 1) : 0.0), 1.0);
    }

    std::vector<std::uint8_t> Rgba() const
    {
        std::vector<std::uint8_t> out;
        out.reserve(px_.size() * 4);
        for (const Px& p : px_) {
            const int a = Quantize(p.a * 255.0);
            out.push_back(static_cast<std::uint8_t>(a ? Quantize(p.c.r) : 0));
            out.push_back(static_cast<std::uint8_t>(a ? Quantize(p.c.g) : 0));
            out.push_back(static_cast<std::uint8_t>(a ? Quantize(p.c.b) : 0));
            out.push_back(static_cast<std::uint8_t>(a));
        }
        return out;
    }

private:
    struct Px {
        Rgb c{0, 0, 0};
        double a = 0;
    };
    int w_, h_;
    std::vector<Px> px_;
};

enum class Glyph { Minimise, Maximise, Restore, Close };
enum class Look { Normal, Hover, Down };

// The glyph as a point predicate, shifted by dy pixels.
std::function<bool(double, double)> GlyphShape(Glyph glyph, int width, double dy)
{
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
            return (front && !frontInside) || (back && !front);
        };
    case Glyph::Close:
        return [=](double px, double py) {
            return Segment(cx - 4, 5.5 + dy, cx + 4, 13.5 + dy, 0.8)(px, py)
                || Segment(cx + 4, 5.5 + dy, cx - 4, 13.5 + dy, 0.8)(px, py);
        };
    }
    return {};
}

QByteArray Button(Glyph glyph, Look look, int width, int height)
{
    Layer layer(width, height);
    const double dy = look == Look::Down ? 1.0 : 0.0;
    switch (look) {
    case Look::Normal:
        // Thin dark separator at the left edge, fading at its ends.
        for (int y = 2; y < height - 2; ++y)
            layer.Over(0, y, Rgb{28, 48, 78}, (y < 4 || y >= height - 4) ? 0.18 : 0.42);
        break;
    case Look::Hover:
        if (glyph == Glyph::Close)
            layer.Tile(Rgb{236, 84, 80}, Rgb{206, 44, 40});
        else
            layer.Tile(Rgb{88, 172, 246}, Rgb{48, 138, 232});
        break;
    case Look::Down:
        if (glyph == Glyph::Close)
            layer.Tile(Rgb{236, 84, 80}, Rgb{206, 44, 40});
        else
            layer.Tile(Rgb{34, 104, 184}, Rgb{22, 82, 160});
        break;
    }
    const auto shape = GlyphShape(glyph, width, dy);
    if (look == Look::Normal) {
        // A faint shadow keeps the white glyph readable on the light skins.
        const auto shadow = GlyphShape(glyph, width, dy + 1);
        layer.Fill(shadow, Rgb{20, 40, 70}, 0.28);
    }
    layer.Fill(shape, kWhite, 1.0);
    return EncodePng(width, height, layer.Rgba());
}

// The program icon: a blue rounded square with a rising bar chart and a trend line.
QByteArray Icon(int size)
{
    Layer layer(size, size);
    const double s = size / 16.0;
    const double r = 3 * s;
    const auto rounded = [=](double px, double py) {
        const double x = std::clamp(px, r, size - r), y = std::clamp(py, r, size - r);
        return (px - x) * (px - x) + (py - y) * (py - y) <= r * r;
    };
    for (int y = 0; y < size; ++y) {
        const Rgb c = Mix(Rgb{52, 128, 214}, Rgb{22, 78, 168}, double(y) / (size - 1));
        for (int x = 0; x < size; ++x) {
            const double cov = Coverage(x, y, rounded);
            if (cov > 0)
                layer.Over(x, y, c, cov);
        }
    }
    const Rgb bar{238, 246, 255};
    layer.Fill(Box(3 * s, 9 * s, 5 * s, 13 * s), bar, 0.95);
    layer.Fill(Box(7 * s, 7 * s, 9 * s, 13 * s), bar, 0.95);
    layer.Fill(Box(11 * s, 4 * s, 13 * s, 13 * s), bar, 0.95);
    const Rgb accent{255, 196, 72};
    const double hw = 0.55 * s;
    layer.Fill(Segment(2.5 * s, 8 * s, 6.5 * s, 5.5 * s, hw), accent, 1.0);
    layer.Fill(Segment(6.5 * s, 5.5 * s, 9 * s, 6.5 * s, hw), accent, 1.0);
    layer.Fill(Segment(9 * s, 6.5 * s, 13.5 * s, 2.5 * s, hw), accent, 1.0);
    return EncodePng(size, size, layer.Rgba());
}

// ---------------------------------------------------------------------------------------
// PNG writing

void Put32(QByteArray& out, std::uint32_t v)
{
    out.append(static_cast<char>(v >> 24));
    out.append(static_cast<char>((v >> 16) & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
    out.append(static_cast<char>(v & 0xFF));
}

std::uint32_t Crc32(const QByteArray& bytes, qsizetype from)
{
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
    std::uint32_t c = 0xFFFFFFFFu;
    for (qsizetype i = from; i < bytes.size(); ++i)
        c = table[(c ^ static_cast<std::uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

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
    z.append(static_cast<char>(0x78));
    z.append(static_cast<char>(0x01));
    std::size_t at = 0;
    do {
        const std::size_t len = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + len == raw.size();
        z.append(static_cast<char>(last ? 1 : 0));
        z.append(static_cast<char>(len & 0xFF));
        z.append(static_cast<char>(len >> 8));
        z.append(static_cast<char>(~len & 0xFF));
        z.append(static_cast<char>((~len >> 8) & 0xFF));
        z.append(reinterpret_cast<const char*>(raw.data() + at), static_cast<qsizetype>(len));
        at += len;
    } while (at < raw.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);
    return z;
}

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
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        throw std::invalid_argument("EncodePng: size and pixels do not agree");
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgba.data() + rowBytes * y;
        const std::uint8_t* prior = y > 0 ? row - rowBytes : nullptr;
        const int filter = y % 5;
        raw.push_back(static_cast<std::uint8_t>(filter));
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const int a = i >= 4 ? row[i - 4] : 0;
            const int b = prior ? prior[i] : 0;
            const int c = prior && i >= 4 ? prior[i - 4] : 0;
            const int predictor = filter == 1 ? a
                : filter == 2                 ? b
                : filter == 3                 ? (a + b) / 2
                : filter == 4                 ? PaethPredictor(a, b, c)
                                              : 0;
            raw.push_back(static_cast<std::uint8_t>(row[i] - predictor));
        }
    }
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    QByteArray ihdr;
    Put32(ihdr, static_cast<std::uint32_t>(width));
    Put32(ihdr, static_cast<std::uint32_t>(height));
    ihdr.append(static_cast<char>(8)); // bit depth
    ihdr.append(static_cast<char>(6)); // RGBA
    ihdr.append(3, '\0'); // deflate, adaptive filters, no interlace
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", StoredZlib(raw));
    Chunk(png, "IEND", QByteArray());
    return png;
}

const std::vector<SkinTarget>& SkinTargets()
{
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
    const TBitmap skins[] = {Skin1(targets[0]), Skin2(targets[1]), Skin3(targets[2])};
    for (std::size_t i = 0; i < targets.size(); ++i)
        out.push_back({QString::fromLatin1(targets[i].name) + QStringLiteral(".bmp"),
            ToQByteArray(skins[i].SaveToBytes())});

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
    for (const auto& b : buttons)
        out.push_back({QString::fromLatin1(b.name) + QStringLiteral(".png"),
            Button(b.glyph, b.look, b.width, b.height)});

    out.push_back({QStringLiteral("MAINICON16.png"), Icon(16)});
    out.push_back({QStringLiteral("MAINICON32.png"), Icon(32)});
    return out;
}

} // namespace vrn::picgen
