// antsim_genpictures OUTDIR [--corpus DIR]
// antsim_genpictures OUTDIR --largest
// antsim_genpictures OUTDIR --icons
//
// Makes every picture the program reads: the playfield ground "nbackground.jpg", its dark twin
// "nbackgroundDark.jpg" (the stones' shadows are cut from it), the stones "piedra01.bmp" to
// "piedra05.bmp" and the window's "banner.bmp". With --corpus it also writes small JPEG and BMP
// seeds of many kinds (DIR/jpeg, DIR/bmp) for the picture loader's fuzz targets.
//
// With --icons it writes instead the program's icons: the banner's ant on a dark round square, at
// the sizes desktops ask for, as OUTDIR/hicolor/NxN/apps/antsim.png.
//
// With --largest it writes instead the costliest set of pictures the program accepts, to measure
// the slowest start-up: both playfield pictures at the most dots allowed, as progressive JPEGs of
// noise at full quality and full colour resolution in 253 scans; nine stones and the banner at
// the largest side allowed.
//
// Everything is drawn from a fixed seed with our own generator and encoded with fixed settings,
// so two runs write the same bytes.
#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio> // jpeglib.h uses FILE and size_t without including their headers
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "raster/picture_loader.h" // the limits the program puts on each picture

using namespace antsim;

namespace {

constexpr int kGroundWidth = 800;
constexpr int kGroundHeight = 600;
constexpr int kGroundJpegQuality = 90;
constexpr double kDarkBrightness = 0.45;
constexpr int kStoneSide = 30;
constexpr int kStoneCount = 5;
constexpr int kBannerWidth = 197;
constexpr int kBannerHeight = 42;
constexpr double kPi = 3.14159265358979323846;

using Bytes = std::vector<unsigned char>;

// ---------------------------------------------------------------------------------------------
// Randomness: splitmix64, as a stream and as a hash of lattice points.

std::uint64_t Mix(std::uint64_t z)
{
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() { return Mix(state_++ * 0x9E3779B97F4A7C15ull); }
    /// A real in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    double Range(double low, double high) { return low + (high - low) * Unit(); }

private:
    std::uint64_t state_;
};

// A value in [0, 1) fixed for the lattice point (x, y) of layer `layer`.
double LatticeValue(std::int64_t x, std::int64_t y, std::uint64_t layer)
{
    const std::uint64_t h = Mix(Mix(static_cast<std::uint64_t>(x) ^ (layer << 40)) ^
                                static_cast<std::uint64_t>(y));
    return static_cast<double>(h >> 11) * 0x1.0p-53;
}

double Smooth(double t) { return t * t * (3 - 2 * t); }

// Smoothly interpolated value noise in [0, 1).
double ValueNoise(double x, double y, std::uint64_t layer)
{
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy);
    const double tx = Smooth(x - fx), ty = Smooth(y - fy);
    const double top = LatticeValue(ix, iy, layer) * (1 - tx) + LatticeValue(ix + 1, iy, layer) * tx;
    const double bottom =
        LatticeValue(ix, iy + 1, layer) * (1 - tx) + LatticeValue(ix + 1, iy + 1, layer) * tx;
    return top * (1 - ty) + bottom * ty;
}

// Several octaves of value noise, in [0, 1).
double Fractal(double x, double y, std::uint64_t layer, int octaves)
{
    double sum = 0, weight = 1, total = 0, scale = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * ValueNoise(x * scale, y * scale, layer + static_cast<std::uint64_t>(i));
        total += weight;
        weight *= 0.5;
        scale *= 2;
    }
    return sum / total;
}

double Mixed(double a, double b, double t) { return a + (b - a) * t; }

unsigned char ToByte(double v, int low = 0)
{
    return static_cast<unsigned char>(std::clamp(static_cast<int>(std::lround(v)), low, 255));
}

// ---------------------------------------------------------------------------------------------
// Pictures in memory: rows of red, green, blue bytes.

struct RgbPicture {
    int width = 0;
    int height = 0;
    Bytes dots; // width * height * 3

    RgbPicture(int w, int h) : width(w), height(h), dots(static_cast<std::size_t>(w) * h * 3, 0) {}
    unsigned char* At(int x, int y) { return &dots[(static_cast<std::size_t>(y) * width + x) * 3]; }
    const unsigned char* At(int x, int y) const
    {
        return &dots[(static_cast<std::size_t>(y) * width + x) * 3];
    }
};

struct Light {
    double x, y, z;
};

// Top left and a little towards the viewer; y grows downwards.
Light LightFromTopLeft()
{
    const double x = -1, y = -1, z = 1.4, length = std::sqrt(x * x + y * y + z * z);
    return {x / length, y / length, z / length};
}

// ---------------------------------------------------------------------------------------------
// The playfield ground: earth and sand in soft patches, fine grain, scattered pebbles.

struct Colour {
    double r, g, b;
};

void DrawPebble(std::vector<Colour>& ground, Random& random)
{
    const double cx = random.Range(0, kGroundWidth), cy = random.Range(0, kGroundHeight);
    const double rx = random.Range(1.2, 4.2), ry = rx * random.Range(0.6, 1.0);
    const double angle = random.Range(0, kPi);
    const double grey = random.Range(0.45, 1.0);
    const Colour base{Mixed(150, 205, grey), Mixed(130, 195, grey), Mixed(105, 180, grey)};
    const Light light = LightFromTopLeft();
    const double ca = std::cos(angle), sa = std::sin(angle);
    const int reach = static_cast<int>(rx) + 3;
    for (int y = static_cast<int>(cy) - reach; y <= static_cast<int>(cy) + reach; ++y) {
        for (int x = static_cast<int>(cx) - reach; x <= static_cast<int>(cx) + reach; ++x) {
            if (x < 0 || y < 0 || x >= kGroundWidth || y >= kGroundHeight)
                continue;
            Colour& dot = ground[static_cast<std::size_t>(y) * kGroundWidth + x];
            // The pebble's shadow falls one or two dots to the bottom right.
            const double sx = x + 0.5 - cx - 1.3, sy = y + 0.5 - cy - 1.3;
            const double su = (sx * ca + sy * sa) / rx, sv = (-sx * sa + sy * ca) / ry;
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double u = (dx * ca + dy * sa) / rx, v = (-dx * sa + dy * ca) / ry;
            const double inside = u * u + v * v;
            if (inside < 1) {
                const double nz = std::sqrt(1 - inside);
                const double nx = (u * ca - v * sa) * 0.8, ny = (u * sa + v * ca) * 0.8;
                const double lit = std::max(0.0, nx * light.x + ny * light.y + nz * light.z);
                const double shade = 0.45 + 0.7 * lit;
                dot = {base.r * shade, base.g * shade, base.b * shade};
            } else if (su * su + sv * sv < 1) {
                dot = {dot.r * 0.72, dot.g * 0.72, dot.b * 0.72};
            }
        }
    }
}

std::vector<Colour> MakeGround()
{
    const Colour darkEarth{118, 90, 60}, sand{198, 171, 126}, reddish{160, 112, 78};
    std::vector<Colour> ground(static_cast<std::size_t>(kGroundWidth) * kGroundHeight);
    for (int y = 0; y < kGroundHeight; ++y) {
        for (int x = 0; x < kGroundWidth; ++x) {
            const double patches = Smooth(std::clamp(Fractal(x / 140.0, y / 140.0, 100, 5) * 1.6 - 0.3, 0.0, 1.0));
            const double rust = std::clamp(Fractal(x / 90.0, y / 90.0, 200, 4) * 2.2 - 1.1, 0.0, 1.0);
            const double clumps = Fractal(x / 9.0, y / 9.0, 300, 3) - 0.5;
            const double grain = LatticeValue(x, y, 400) - 0.5;
            Colour c{Mixed(darkEarth.r, sand.r, patches), Mixed(darkEarth.g, sand.g, patches),
                     Mixed(darkEarth.b, sand.b, patches)};
            c = {Mixed(c.r, reddish.r, rust * 0.5), Mixed(c.g, reddish.g, rust * 0.5),
                 Mixed(c.b, reddish.b, rust * 0.5)};
            const double light = 1 + clumps * 0.22 + grain * 0.16;
            ground[static_cast<std::size_t>(y) * kGroundWidth + x] = {c.r * light, c.g * light,
                                                                      c.b * light};
        }
    }
    Random random(0xA17517u);
    for (int i = 0; i < 420; ++i)
        DrawPebble(ground, random);
    // Light sand grains catching the sun.
    for (int i = 0; i < 5000; ++i) {
        const int x = static_cast<int>(random.Next() % kGroundWidth);
        const int y = static_cast<int>(random.Next() % kGroundHeight);
        Colour& dot = ground[static_cast<std::size_t>(y) * kGroundWidth + x];
        const double lift = random.Range(1.08, 1.25);
        dot = {dot.r * lift, dot.g * lift, dot.b * lift};
    }
    return ground;
}

RgbPicture GroundPicture(const std::vector<Colour>& ground, double brightness)
{
    RgbPicture picture(kGroundWidth, kGroundHeight);
    for (int y = 0; y < kGroundHeight; ++y) {
        for (int x = 0; x < kGroundWidth; ++x) {
            const Colour& c = ground[static_cast<std::size_t>(y) * kGroundWidth + x];
            unsigned char* dot = picture.At(x, y);
            dot[0] = ToByte(c.r * brightness);
            dot[1] = ToByte(c.g * brightness);
            dot[2] = ToByte(c.b * brightness);
        }
    }
    return picture;
}

// ---------------------------------------------------------------------------------------------
// Stones: rounded, irregular, shaded from the top left, on pure black (the transparent colour).

struct StoneLook {
    Colour base;
    double speckle; // how strongly single dots vary (granite)
    double mottle;  // how strongly soft patches vary
    std::uint64_t seed;
};

const StoneLook kStoneLooks[kStoneCount] = {
    {{150, 148, 142}, 0.16, 0.10, 11}, // grey granite
    {{176, 146, 108}, 0.06, 0.14, 22}, // sandstone
    {{96, 94, 98}, 0.08, 0.08, 33},    // dark basalt
    {{168, 110, 86}, 0.07, 0.16, 44},  // reddish
    {{206, 200, 186}, 0.05, 0.12, 55}, // pale limestone
};

RgbPicture MakeStone(const StoneLook& look)
{
    Random random(look.seed);
    const double centreX = 15 + random.Range(-0.6, 0.6), centreY = 15 + random.Range(-0.6, 0.6);
    const double radius = random.Range(11.0, 12.6);
    double amplitude[4], phase[4];
    const int harmonic[4] = {2, 3, 4, 6};
    for (int i = 0; i < 4; ++i) {
        amplitude[i] = random.Range(0.02, 0.08) / (1 + i * 0.5);
        phase[i] = random.Range(0, 2 * kPi);
    }
    const Light light = LightFromTopLeft();
    RgbPicture stone(kStoneSide, kStoneSide);
    for (int y = 0; y < kStoneSide; ++y) {
        for (int x = 0; x < kStoneSide; ++x) {
            const double dx = x + 0.5 - centreX, dy = y + 0.5 - centreY;
            const double angle = std::atan2(dy, dx);
            double edge = radius;
            for (int i = 0; i < 4; ++i)
                edge *= 1 + amplitude[i] * std::cos(harmonic[i] * angle + phase[i]);
            // Every opaque dot stays inside the picture.
            edge = std::min(edge, 14.4);
            const double u = dx / edge, v = dy / edge, inside = u * u + v * v;
            if (inside >= 1)
                continue; // stays 0, 0, 0: transparent
            // A flattened dome: the normal tilts less than a sphere's.
            const double nx = u * 0.85, ny = v * 0.85, nz = std::sqrt(std::max(0.0, 1 - inside));
            const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
            const double lit =
                std::max(0.0, (nx * light.x + ny * light.y + nz * light.z) / length);
            const double halfway = std::max(0.0, (nx * light.x * 0.5 + ny * light.y * 0.5 +
                                                  nz * (light.z + 1) * 0.5) /
                                                     length);
            const double shine = std::pow(halfway, 24) * 45;
            const double texture = 1 + look.mottle * (Fractal(x / 5.0, y / 5.0, look.seed * 7, 3) - 0.5) * 2 +
                                   look.speckle * (LatticeValue(x, y, look.seed * 13) - 0.5) * 2;
            const double shade = (0.28 + 0.82 * lit) * texture;
            unsigned char* dot = stone.At(x, y);
            // At least 1 in every channel: pure black would read as transparent.
            dot[0] = ToByte(look.base.r * shade + shine, 1);
            dot[1] = ToByte(look.base.g * shade + shine, 1);
            dot[2] = ToByte(look.base.b * shade + shine, 1);
        }
    }
    return stone;
}

// ---------------------------------------------------------------------------------------------
// The banner: a green ant at the left end, a green tick at the right, on black.

const QColor kAntGreen(52, 200, 84);

// The banner's ant, in the square of kBannerHeight dots at the painter's origin.
void DrawAnt(QPainter& painter)
{
    painter.setBrush(kAntGreen);
    painter.setPen(QPen(kAntGreen, 1));
    painter.drawEllipse(QRect(4, 15, 13, 11));  // abdomen
    painter.drawEllipse(QRect(18, 17, 8, 7));   // thorax
    painter.drawEllipse(QRect(27, 16, 8, 8));   // head
    painter.setPen(QPen(kAntGreen, 2, Qt::SolidLine, Qt::RoundCap));
    // Three legs on each side, from the thorax, bent at the knee.
    const int legX[3] = {19, 22, 25}, kneeX[3] = {13, 21, 29}, footX[3] = {9, 19, 33};
    for (int i = 0; i < 3; ++i) {
        painter.drawLine(legX[i], 18, kneeX[i], 11);
        painter.drawLine(kneeX[i], 11, footX[i], 6);
        painter.drawLine(legX[i], 23, kneeX[i], 30);
        painter.drawLine(kneeX[i], 30, footX[i], 35);
    }
    // Antennae.
    painter.drawLine(33, 17, 37, 9);
    painter.drawLine(37, 9, 41, 7);
    painter.drawLine(33, 23, 37, 31);
    painter.drawLine(37, 31, 41, 33);
}

RgbPicture MakeBanner()
{
    QImage image(kBannerWidth, kBannerHeight, QImage::Format_RGB888);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        DrawAnt(painter);
        // The tick mark.
        painter.setPen(QPen(kAntGreen, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawLine(178, 22, 183, 28);
        painter.drawLine(183, 28, 192, 14);
    }
    RgbPicture banner(kBannerWidth, kBannerHeight);
    for (int y = 0; y < kBannerHeight; ++y)
        std::copy_n(image.constScanLine(y), kBannerWidth * 3, banner.At(0, y));
    return banner;
}

// ---------------------------------------------------------------------------------------------
// The program's icons: the banner's ant, smooth at every size, on a dark round square that shows on
// light and dark panels alike.

constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr double kIconCorner = 0.18; // of the side
constexpr double kIconInset = 0.06;  // of the side, between the square and the ant's box
const QRectF kAntBox(QPointF(3, 5), QPointF(42, 36)); // what DrawAnt covers, legs and all

QImage MakeIcon(int side)
{
    QImage icon(side, side, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(24, 32, 24));
    painter.drawRoundedRect(QRectF(0, 0, side, side), side * kIconCorner, side * kIconCorner);
    // The ant's drawing spans kAntBox of its square: centred on the icon.
    const double scale = side * (1 - 2 * kIconInset) / kBannerHeight;
    painter.translate(side / 2.0, side / 2.0);
    painter.scale(scale, scale);
    painter.translate(-kAntBox.center());
    DrawAnt(painter);
    return icon;
}

bool WriteIcons(const std::filesystem::path& outDir)
{
    bool ok = true;
    for (const int side : kIconSizes) {
        const std::filesystem::path folder = outDir / "hicolor" / (std::to_string(side) + "x" + std::to_string(side)) / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        ok &= !error && MakeIcon(side).save(QString::fromStdString((folder / "antsim.png").string()), "PNG");
    }
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Encoders.

struct JpegSettings {
    int quality = kGroundJpegQuality;
    bool progressive = false;
    const std::vector<jpeg_scan_info>* scans = nullptr; // progressive, in these scans
    bool arithmetic = false;
    bool fullChroma = false; // 4:4:4 instead of 4:2:0
    int restartRows = 0;
};

// `samples` holds `components` bytes per dot in `space`. libjpeg's default error handler reports
// and ends the program, which is what a build tool should do with a bad encoder setting.
Bytes EncodeJpeg(int width, int height, const Bytes& samples, int components, J_COLOR_SPACE space,
                 const JpegSettings& settings)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, settings.quality, TRUE);
    info.dct_method = JDCT_ISLOW;
    info.optimize_coding = settings.arithmetic ? FALSE : TRUE; // arithmetic coding adapts by itself
    info.arith_code = settings.arithmetic ? TRUE : FALSE;
    info.restart_in_rows = settings.restartRows;
    if (settings.fullChroma && components == 3) {
        info.comp_info[0].h_samp_factor = 1;
        info.comp_info[0].v_samp_factor = 1;
    }
    if (settings.progressive)
        jpeg_simple_progression(&info);
    if (settings.scans) {
        info.scan_info = settings.scans->data();
        info.num_scans = static_cast<int>(settings.scans->size());
    }
    jpeg_start_compress(&info, TRUE);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * components;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(&samples[info.next_scanline * rowBytes]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes result(buffer, buffer + size);
    std::free(buffer);
    return result;
}

Bytes EncodeJpeg(const RgbPicture& picture, const JpegSettings& settings = {})
{
    return EncodeJpeg(picture.width, picture.height, picture.dots, 3, JCS_RGB, settings);
}

void PutU16(Bytes& out, std::uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
void PutU32(Bytes& out, std::uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

struct BmpLayout {
    int infoBytes = 40; // 12: the old core header
    int width = 0;
    int height = 0; // negative: top row stored first
    int depth = 24;
    std::uint32_t compression = 0;
    std::uint32_t colours = 0;
    Bytes tables; // colour masks and palette, between the header and the dots
};

Bytes BmpFile(const BmpLayout& layout, const Bytes& dots)
{
    const std::uint32_t offset = 14 + static_cast<std::uint32_t>(layout.infoBytes + layout.tables.size());
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    PutU32(out, offset + static_cast<std::uint32_t>(dots.size()));
    PutU32(out, 0);
    PutU32(out, offset);
    PutU32(out, static_cast<std::uint32_t>(layout.infoBytes));
    if (layout.infoBytes == 12) {
        PutU16(out, static_cast<std::uint32_t>(layout.width));
        PutU16(out, static_cast<std::uint32_t>(layout.height));
        PutU16(out, 1);
        PutU16(out, static_cast<std::uint32_t>(layout.depth));
    } else {
        PutU32(out, static_cast<std::uint32_t>(layout.width));
        PutU32(out, static_cast<std::uint32_t>(layout.height));
        PutU16(out, 1);
        PutU16(out, static_cast<std::uint32_t>(layout.depth));
        PutU32(out, layout.compression);
        PutU32(out, static_cast<std::uint32_t>(dots.size()));
        PutU32(out, 2835); // 72 dots per inch
        PutU32(out, 2835);
        PutU32(out, layout.colours);
        PutU32(out, 0);
    }
    out.insert(out.end(), layout.tables.begin(), layout.tables.end());
    out.insert(out.end(), dots.begin(), dots.end());
    return out;
}

// Rows in file order (bottom row first unless top-down), each padded to 4 bytes.
Bytes BmpRows(const RgbPicture& picture, bool topDown, int depth)
{
    Bytes dots;
    for (int i = 0; i < picture.height; ++i) {
        const int y = topDown ? i : picture.height - 1 - i;
        const std::size_t start = dots.size();
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* rgb = picture.At(x, y);
            if (depth == 16) {
                PutU16(dots, ((rgb[0] >> 3u) << 11) | ((rgb[1] >> 2u) << 5) | (rgb[2] >> 3u));
                continue;
            }
            dots.push_back(rgb[2]);
            dots.push_back(rgb[1]);
            dots.push_back(rgb[0]);
            if (depth == 32)
                dots.push_back(0);
        }
        while ((dots.size() - start) % 4 != 0)
            dots.push_back(0);
    }
    return dots;
}

/// A 24-bit BMP with the bottom row first, the form every program reads.
Bytes EncodeBmp24(const RgbPicture& picture)
{
    BmpLayout layout;
    layout.width = picture.width;
    layout.height = picture.height;
    return BmpFile(layout, BmpRows(picture, false, 24));
}

bool WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::cerr << "antsim_genpictures: cannot write " << path.string() << "\n";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The fuzz seeds: tiny files covering the decoders' main paths.

RgbPicture Crop(const RgbPicture& source, int left, int top, int width, int height)
{
    RgbPicture part(width, height);
    for (int y = 0; y < height; ++y)
        std::copy_n(source.At(left, top + y), width * 3, part.At(0, y));
    return part;
}

// JPEG seeds: baseline, odd sizes, progressive, arithmetic, restarts, full chroma, grey and CMYK.
bool WriteJpegCorpus(const std::filesystem::path& dir, const RgbPicture& small, const RgbPicture& odd,
                     const RgbPicture& stone)
{
    bool ok = true;
    JpegSettings progressive, arithmetic, restarts, full;
    progressive.progressive = true;
    progressive.quality = 75;
    arithmetic.arithmetic = true;
    restarts.restartRows = 1;
    full.fullChroma = true;
    ok &= WriteFile(dir / "jpeg" / "baseline.jpg", EncodeJpeg(small));
    ok &= WriteFile(dir / "jpeg" / "odd-size.jpg", EncodeJpeg(odd));
    ok &= WriteFile(dir / "jpeg" / "progressive.jpg", EncodeJpeg(small, progressive));
    ok &= WriteFile(dir / "jpeg" / "arithmetic.jpg", EncodeJpeg(small, arithmetic));
    ok &= WriteFile(dir / "jpeg" / "restarts.jpg", EncodeJpeg(small, restarts));
    ok &= WriteFile(dir / "jpeg" / "full-chroma.jpg", EncodeJpeg(stone, full));
    Bytes grey, cmyk;
    for (std::size_t i = 0; i < small.dots.size(); i += 3) {
        grey.push_back(small.dots[i + 1]);
        // Adobe's inverted inks, as Photoshop writes them.
        const unsigned char k = std::max({small.dots[i], small.dots[i + 1], small.dots[i + 2]});
        cmyk.insert(cmyk.end(), {small.dots[i], small.dots[i + 1], small.dots[i + 2], k});
    }
    ok &= WriteFile(dir / "jpeg" / "grey.jpg", EncodeJpeg(16, 16, grey, 1, JCS_GRAYSCALE, {}));
    ok &= WriteFile(dir / "jpeg" / "cmyk.jpg", EncodeJpeg(16, 16, cmyk, 4, JCS_CMYK, {}));
    return ok;
}

// BMP seeds: 24-bit, top-down, the core header, bit fields, and indexed (plain, RLE, one bit).
bool WriteBmpCorpus(const std::filesystem::path& dir, const RgbPicture& odd, const RgbPicture& stone)
{
    bool ok = true;
    ok &= WriteFile(dir / "bmp" / "rgb24.bmp", EncodeBmp24(odd));
    ok &= WriteFile(dir / "bmp" / "stone.bmp", EncodeBmp24(stone));
    BmpLayout topDown;
    topDown.width = odd.width;
    topDown.height = -odd.height;
    ok &= WriteFile(dir / "bmp" / "top-down.bmp", BmpFile(topDown, BmpRows(odd, true, 24)));
    BmpLayout core;
    core.infoBytes = 12;
    core.width = odd.width;
    core.height = odd.height;
    ok &= WriteFile(dir / "bmp" / "core-header.bmp", BmpFile(core, BmpRows(odd, false, 24)));
    BmpLayout masks32;
    masks32.width = odd.width;
    masks32.height = odd.height;
    masks32.depth = 32;
    masks32.compression = 3;
    for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu})
        PutU32(masks32.tables, mask);
    ok &= WriteFile(dir / "bmp" / "bitfields32.bmp", BmpFile(masks32, BmpRows(odd, false, 32)));
    BmpLayout masks16 = masks32;
    masks16.depth = 16;
    masks16.tables.clear();
    for (std::uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu})
        PutU32(masks16.tables, mask);
    ok &= WriteFile(dir / "bmp" / "bitfields16.bmp", BmpFile(masks16, BmpRows(odd, false, 16)));

    // Indexed: a four-colour palette, stored plainly, run-length coded, and at one bit per dot.
    BmpLayout indexed;
    indexed.width = 6;
    indexed.height = 4;
    indexed.depth = 8;
    indexed.colours = 4;
    for (std::uint32_t colour : {0x000000u, 0x8A6A44u, 0xC8B08Au, 0x3C7A2Eu})
        PutU32(indexed.tables, colour);
    Bytes plain;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x)
            plain.push_back(static_cast<unsigned char>((x + y) % 4));
        plain.insert(plain.end(), {0, 0});
    }
    ok &= WriteFile(dir / "bmp" / "indexed8.bmp", BmpFile(indexed, plain));
    BmpLayout rle = indexed;
    rle.compression = 1;
    const Bytes runs = {3, 1, 0, 3, 2, 3, 1, 0, 0, 0, // a run, three dots given one by one, end of row
                        6, 2, 0, 0, 0, 2, 2, 1, 0, 1}; // a run, end of row, a jump, end of picture
    ok &= WriteFile(dir / "bmp" / "rle8.bmp", BmpFile(rle, runs));
    BmpLayout mono;
    mono.width = 9;
    mono.height = 3;
    mono.depth = 1;
    mono.colours = 2;
    for (std::uint32_t colour : {0x000000u, 0x34C854u})
        PutU32(mono.tables, colour);
    const Bytes monoDots = {0xAA, 0x80, 0, 0, 0x55, 0x00, 0, 0, 0xFF, 0x80, 0, 0};
    ok &= WriteFile(dir / "bmp" / "mono.bmp", BmpFile(mono, monoDots));
    return ok;
}

bool WriteCorpus(const std::filesystem::path& dir, const RgbPicture& ground, const RgbPicture& stone)
{
    std::error_code error;
    std::filesystem::create_directories(dir / "jpeg", error);
    std::filesystem::create_directories(dir / "bmp", error);
    const RgbPicture small = Crop(ground, 100, 100, 16, 16);
    const RgbPicture odd = Crop(ground, 300, 200, 13, 7);
    const bool jpeg = WriteJpegCorpus(dir, small, odd, stone);
    return WriteBmpCorpus(dir, odd, stone) && jpeg;
}

// ---------------------------------------------------------------------------------------------
// The costliest accepted pictures.

// A DC scan for all three components, then for each component its 63 AC coefficients in 42 bands,
// each band first without its lowest bit and then refined: 253 scans, each a pass over the
// component.
std::vector<jpeg_scan_info> ManyScans()
{
    std::vector<jpeg_scan_info> scans;
    jpeg_scan_info dc{};
    dc.comps_in_scan = 3;
    for (int c = 0; c < 3; ++c)
        dc.component_index[c] = c;
    scans.push_back(dc);
    for (int c = 0; c < 3; ++c) {
        for (int band = 0, first = 1; band < 42; ++band) {
            const int last = first + (band < 21 ? 0 : 1);
            for (int refine = 0; refine < 2; ++refine) {
                jpeg_scan_info scan{};
                scan.comps_in_scan = 1;
                scan.component_index[0] = c;
                scan.Ss = first;
                scan.Se = last;
                scan.Ah = refine;
                scan.Al = 1 - refine;
                scans.push_back(scan);
            }
            first = last + 1;
        }
    }
    return scans;
}

bool WriteLargest(const std::filesystem::path& outDir)
{
    constexpr int kGroundSide = 2048;
    static_assert(kGroundSide <= kPlayfieldPictureLimits.MaxSide &&
                  static_cast<long long>(kGroundSide) * kGroundSide == kPlayfieldPictureLimits.MaxDots);
    const std::vector<jpeg_scan_info> scans = ManyScans();
    JpegSettings costly;
    costly.quality = 100;
    costly.fullChroma = true;
    costly.scans = &scans;
    bool ok = true;
    Random random(0x1A26E57u);
    for (const char* name : {"nbackground.jpg", "nbackgroundDark.jpg"}) {
        RgbPicture noise(kGroundSide, kGroundSide);
        for (unsigned char& byte : noise.dots)
            byte = static_cast<unsigned char>(random.Next() >> 56);
        ok &= WriteFile(outDir / name, EncodeJpeg(noise, costly));
    }
    // A stone in the corner of a black field as large as a stone picture may be, at 32 bits a dot.
    constexpr int kSmallSide = kSmallPictureLimits.MaxSide;
    RgbPicture field(kSmallSide, kSmallSide);
    const RgbPicture stone = MakeStone(kStoneLooks[0]);
    for (int y = 0; y < kStoneSide; ++y)
        std::copy_n(stone.At(0, y), kStoneSide * 3, field.At(0, y));
    BmpLayout layout;
    layout.width = kSmallSide;
    layout.height = kSmallSide;
    layout.depth = 32;
    const Bytes bmp = BmpFile(layout, BmpRows(field, false, 32));
    for (int i = 1; i <= 9; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "piedra%02d.bmp", i);
        ok &= WriteFile(outDir / name, bmp);
    }
    ok &= WriteFile(outDir / "banner.bmp", bmp);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const bool largest = argc == 3 && std::string(argv[2]) == "--largest";
    const bool icons = argc == 3 && std::string(argv[2]) == "--icons";
    if (argc != 2 && !largest && !icons && !(argc == 4 && std::string(argv[2]) == "--corpus")) {
        std::cerr << "usage: antsim_genpictures OUTDIR [--corpus DIR]\n"
                     "       antsim_genpictures OUTDIR --largest\n"
                     "       antsim_genpictures OUTDIR --icons\n";
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (error) {
        std::cerr << "antsim_genpictures: cannot create " << outDir.string() << ": "
                  << error.message() << "\n";
        return 1;
    }

    if (largest)
        return WriteLargest(outDir) ? 0 : 1;
    if (icons)
        return WriteIcons(outDir) ? 0 : 1;

    const std::vector<Colour> ground = MakeGround();
    const RgbPicture bright = GroundPicture(ground, 1.0);
    bool ok = WriteFile(outDir / "nbackground.jpg", EncodeJpeg(bright));
    ok &= WriteFile(outDir / "nbackgroundDark.jpg", EncodeJpeg(GroundPicture(ground, kDarkBrightness)));
    std::vector<RgbPicture> stones;
    for (int i = 0; i < kStoneCount; ++i) {
        stones.push_back(MakeStone(kStoneLooks[i]));
        char name[32];
        std::snprintf(name, sizeof name, "piedra%02d.bmp", i + 1);
        ok &= WriteFile(outDir / name, EncodeBmp24(stones.back()));
    }
    ok &= WriteFile(outDir / "banner.bmp", EncodeBmp24(MakeBanner()));
    if (argc == 4)
        ok &= WriteCorpus(argv[3], bright, stones.front());
    return ok ? 0 : 1;
}
