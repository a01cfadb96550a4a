// The picture loader: the generated pictures load as the program needs them (RGB32, top bytes 0,
// stones on exact black), other kinds of JPEG load with their colours, and every kind of bad file
// is refused with a message naming the file and the reason, leaving the output alone.
#include "raster/picture_loader.h"

#include "tests/test_support.h"

#include <QImageWriter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h> // mkfifo

using namespace antsim;

namespace {

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stored value of a dot, top byte included (QImage::pixel would report 0xFF there).
std::uint32_t Dot(const QImage& image, int x, int y)
{
    return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y))[x];
}

bool AllTopBytesZero(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Dot(image, x, y) >> 24 != 0)
                return false;
    return true;
}

QImage LoadGenerated(const std::string& name)
{
    QImage image;
    const TStatus status = LoadPicture((GeneratedDataDir() / name).string(), kPlayfieldPictureLimits, image);
    EXPECT_TRUE(status.IsOk()) << status.Message();
    return image;
}

// Where the 16-bit height and width of a JPEG's frame header lie, found by walking the segments.
std::size_t JpegFrameSizeOffset(const std::string& jpeg)
{
    std::size_t at = 2; // after the start-of-image marker
    while (at + 4 <= jpeg.size()) {
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        if (marker >= 0xC0 && marker <= 0xC2)
            return at + 5; // marker, length, precision
        at += 2 + (static_cast<unsigned char>(jpeg[at + 2]) << 8 |
                   static_cast<unsigned char>(jpeg[at + 3]));
    }
    ADD_FAILURE() << "no frame header";
    return 0;
}

std::string WithHugeJpegSize(std::string jpeg)
{
    const std::size_t at = JpegFrameSizeOffset(jpeg);
    for (std::size_t i : {at, at + 2}) { // height, then width: 60000 each, big-endian
        jpeg[i] = static_cast<char>(0xEA);
        jpeg[i + 1] = static_cast<char>(0x60);
    }
    return jpeg;
}

std::string WithHugeBmpSize(std::string bmp)
{
    for (std::size_t at : {18u, 22u}) { // width, then height: 60000 each, little-endian
        bmp[at] = static_cast<char>(0x60);
        bmp[at + 1] = static_cast<char>(0xEA);
        bmp[at + 2] = 0;
        bmp[at + 3] = 0;
    }
    return bmp;
}

// The same 24-bit BMP stored top row first, as a negative height says.
std::string TopDownCopy(const std::string& bmp)
{
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at]) |
                                          static_cast<unsigned char>(bmp[at + 1]) << 8 |
                                          static_cast<unsigned char>(bmp[at + 2]) << 16 |
                                          static_cast<unsigned char>(bmp[at + 3]) << 24);
    };
    const std::uint32_t offset = u32(10), width = u32(18), height = u32(22);
    const std::size_t stride = (width * 3 + 3) / 4 * 4;
    std::string copy = bmp.substr(0, offset);
    for (std::uint32_t row = height; row-- > 0;)
        copy += bmp.substr(offset + row * stride, stride);
    const std::uint32_t negative = ~height + 1;
    for (int i = 0; i < 4; ++i)
        copy[22 + i] = static_cast<char>(negative >> (8 * i));
    return copy;
}

std::string NoiseBytes(std::size_t count)
{
    std::string bytes;
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes.push_back(static_cast<char>(state >> 24));
    }
    return bytes;
}

// The same JPEG claiming another size in its frame header (the data no longer fits it).
std::string WithJpegSize(std::string jpeg, int width, int height)
{
    const std::size_t at = JpegFrameSizeOffset(jpeg);
    jpeg[at] = static_cast<char>(height >> 8);
    jpeg[at + 1] = static_cast<char>(height);
    jpeg[at + 2] = static_cast<char>(width >> 8);
    jpeg[at + 3] = static_cast<char>(width);
    return jpeg;
}

// The file and information headers of an uncompressed BMP, with a grey palette when indexed, and
// no dots: enough for the loader to judge the size.
std::string BmpHeaderOnly(std::uint32_t width, std::uint32_t height, std::uint32_t depth)
{
    const std::uint32_t palette = depth <= 8 ? 4u << depth : 0;
    const std::uint32_t offset = 14 + 40 + palette;
    const std::uint32_t rowBytes = (width * depth + 31) / 32 * 4;
    std::string bytes = "BM";
    const auto put = [&](std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<char>(value >> (8 * i)));
    };
    put(offset + rowBytes * height, 4);
    put(0, 4);
    put(offset, 4);
    put(40, 4);
    put(width, 4);
    put(height, 4);
    put(1, 2);
    put(depth, 2);
    for (std::uint32_t value : {0u, rowBytes * height, 2835u, 2835u, 0u, 0u})
        put(value, 4);
    for (std::uint32_t i = 0; i < palette / 4; ++i)
        put(i * 0x010101u, 4);
    return bytes;
}

// An 8 × 8 CMYK JPEG as Photoshop writes them (Adobe marker, inverted inks) of the colour
// red 200, green 120, blue 40.
const unsigned char kCmykJpeg[] = {
    0xff, 0xd8, 0xff, 0xee, 0x00, 0x0e, 0x41, 0x64, 0x6f, 0x62, 0x65, 0x00, 0x64, 0x00, 0x00, 0x00,
    0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xff, 0xc0, 0x00, 0x14, 0x08, 0x00, 0x08, 0x00, 0x08,
    0x04, 0x43, 0x11, 0x00, 0x4d, 0x11, 0x00, 0x59, 0x11, 0x00, 0x4b, 0x11, 0x00, 0xff, 0xc4, 0x00,
    0x15, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x0a, 0x07, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xda, 0x00, 0x0e, 0x04, 0x43,
    0x00, 0x4d, 0x00, 0x59, 0x00, 0x4b, 0x00, 0x00, 0x3f, 0x00, 0x48, 0x09, 0xf8, 0x9f, 0x9f, 0xc3,
    0xff, 0xd9,
};

} // namespace

// ---------------------------------------------------------------------------------------------
// The generated pictures

TEST(GeneratedPictures, LoadWithTheirSizesAndTopBytesZero)
{
    const struct {
        const char* name;
        int width, height;
    } cases[] = {
        {"nbackground.jpg", 800, 600}, {"nbackgroundDark.jpg", 800, 600},
        {"piedra01.bmp", 30, 30},      {"piedra02.bmp", 30, 30},
        {"piedra03.bmp", 30, 30},      {"piedra04.bmp", 30, 30},
        {"piedra05.bmp", 30, 30},      {"banner.bmp", 197, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = LoadGenerated(c.name);
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
        EXPECT_TRUE(AllTopBytesZero(image));
    }
}

// The stone masks take exactly 0 as transparent: the surroundings must be exactly 0, and no dot
// inside a stone may come out as 0, or the stone would show a hole.
TEST(GeneratedPictures, StonesAreSolidOnExactBlack)
{
    for (const char* name :
         {"piedra01.bmp", "piedra02.bmp", "piedra03.bmp", "piedra04.bmp", "piedra05.bmp"}) {
        SCOPED_TRACE(name);
        const QImage stone = LoadGenerated(name);
        ASSERT_EQ(stone.size(), QSize(30, 30));
        EXPECT_EQ(Dot(stone, 0, 0), 0u);
        EXPECT_EQ(Dot(stone, 29, 29), 0u);
        EXPECT_NE(Dot(stone, 15, 15), 0u);
        int opaque = 0;
        for (int y = 0; y < 30; ++y) {
            int first = 30, last = -1;
            for (int x = 0; x < 30; ++x) {
                if (Dot(stone, x, y) != 0) {
                    first = std::min(first, x);
                    last = x;
                    ++opaque;
                }
            }
            for (int x = first; x <= last; ++x)
                EXPECT_NE(Dot(stone, x, y), 0u) << "hole at " << x << ", " << y;
        }
        EXPECT_GT(opaque, 300) << "too small for a stone 30 dots across";
        EXPECT_LT(opaque, 800) << "too square for a stone";
    }
}

TEST(GeneratedPictures, DarkPlayfieldIsADarkerTwin)
{
    const QImage bright = LoadGenerated("nbackground.jpg");
    const QImage dark = LoadGenerated("nbackgroundDark.jpg");
    ASSERT_EQ(dark.size(), bright.size());
    double brightSum = 0, darkSum = 0;
    for (int y = 0; y < bright.height(); ++y) {
        for (int x = 0; x < bright.width(); ++x) {
            brightSum += qGreen(Dot(bright, x, y));
            darkSum += qGreen(Dot(dark, x, y));
        }
    }
    EXPECT_GT(darkSum / brightSum, 0.3);
    EXPECT_LT(darkSum / brightSum, 0.6);
}

// The banner is drawn with its black dots left out: only the two green marks may be non-black.
TEST(GeneratedPictures, BannerShowsTwoGreenMarksOnBlack)
{
    const QImage banner = LoadGenerated("banner.bmp");
    ASSERT_EQ(banner.size(), QSize(197, 42));
    EXPECT_EQ(Dot(banner, 0, 41), 0u) << "the bottom-left dot gives the transparent colour";
    int left = 0, middle = 0, right = 0;
    for (int y = 0; y < banner.height(); ++y) {
        for (int x = 0; x < banner.width(); ++x) {
            const std::uint32_t dot = Dot(banner, x, y);
            if (dot == 0)
                continue;
            EXPECT_GT(qGreen(dot), qRed(dot));
            EXPECT_GT(qGreen(dot), qBlue(dot));
            (x < 50 ? left : x > 160 ? right : middle) += 1;
        }
    }
    EXPECT_GT(left, 100);
    EXPECT_GT(right, 20);
    EXPECT_EQ(middle, 0);
}

// ---------------------------------------------------------------------------------------------
// Other kinds of picture

TEST(PictureLoader, ExtensionIsMatchedWithoutRegardToCase)
{
    const TTempDir dir;
    dir.CopyGenerated("nbackground.jpg", "GROUND.JPG");
    dir.CopyGenerated("nbackground.jpg", "ground.Jpeg");
    dir.CopyGenerated("piedra01.bmp", "STONE.BMP");
    for (const char* name : {"GROUND.JPG", "ground.Jpeg", "STONE.BMP"}) {
        QImage image;
        const TStatus status = LoadPicture((dir.path() / name).string(), kPlayfieldPictureLimits, image);
        EXPECT_TRUE(status.IsOk()) << status.Message();
    }
}

TEST(PictureLoader, TopDownBmpLoadsUpright)
{
    const TTempDir dir;
    dir.Write("top-down.bmp", TopDownCopy(ReadBytes(GeneratedDataDir() / "banner.bmp")));
    QImage topDown;
    const TStatus status = LoadPicture((dir.path() / "top-down.bmp").string(), kPlayfieldPictureLimits, topDown);
    ASSERT_TRUE(status.IsOk()) << status.Message();
    EXPECT_EQ(topDown, LoadGenerated("banner.bmp"));
}

// Grey, progressive and CMYK JPEGs all come out as RGB32 with their colours and top bytes 0.
TEST(PictureLoader, JpegVariantsKeepTheirColours)
{
    const TTempDir dir;
    QImage grey(16, 16, QImage::Format_Grayscale8);
    grey.fill(QColor(150, 150, 150));
    ASSERT_TRUE(QImageWriter((dir.path() / "grey.jpg").c_str(), "jpg").write(grey));
    QImage colour(16, 16, QImage::Format_RGB32);
    colour.fill(QColor(200, 120, 40));
    QImageWriter progressive((dir.path() / "progressive.jpg").c_str(), "jpg");
    progressive.setProgressiveScanWrite(true);
    ASSERT_TRUE(progressive.write(colour));
    dir.Write("cmyk.jpg", std::string(std::begin(kCmykJpeg), std::end(kCmykJpeg)));

    const struct {
        const char* name;
        int red, green, blue;
    } cases[] = {
        {"grey.jpg", 150, 150, 150},
        {"progressive.jpg", 200, 120, 40},
        {"cmyk.jpg", 200, 120, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image;
        const TStatus status = LoadPicture((dir.path() / c.name).string(), kPlayfieldPictureLimits, image);
        ASSERT_TRUE(status.IsOk()) << status.Message();
        ASSERT_EQ(image.format(), QImage::Format_RGB32);
        EXPECT_TRUE(AllTopBytesZero(image));
        const std::uint32_t dot = Dot(image, 4, 4);
        EXPECT_NEAR(qRed(dot), c.red, 4);
        EXPECT_NEAR(qGreen(dot), c.green, 4);
        EXPECT_NEAR(qBlue(dot), c.blue, 4);
    }
}

// ---------------------------------------------------------------------------------------------
// Bad files

TEST(PictureLoader, BadFilesAreRefusedByNameAndReasonLeavingTheOutputAlone)
{
    const TTempDir dir;
    const std::string jpeg = ReadBytes(GeneratedDataDir() / "nbackground.jpg");
    const std::string bmp = ReadBytes(GeneratedDataDir() / "piedra01.bmp");
    ASSERT_GT(jpeg.size(), 1000u);
    ASSERT_GT(bmp.size(), 1000u);
    std::filesystem::create_directory(dir.path() / "folder.jpg");
    std::filesystem::create_directory(dir.path() / "folder.bmp");
    // A named pipe with no writer: reading it would wait for ever.
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.jpg").c_str(), 0600), 0);

    const struct {
        const char* name;
        std::string bytes; // the file's content, written only when `write`
        bool write;
        const char* reason;
    } cases[] = {
        {"missing.jpg", "", false, "file not found"},
        {"missing.bmp", "", false, "file not found"},
        {"folder.jpg", "", false, "folder"},
        {"folder.bmp", "", false, "folder"},
        {"pipe.jpg", "", false, "not a plain file"},
        {"empty.jpg", "", true, "the file is empty"},
        {"empty.bmp", "", true, "the file is empty"},
        {"short-header.jpg", jpeg.substr(0, 40), true, "truncated or corrupt (Premature end"},
        {"short-header.bmp", bmp.substr(0, 30), true, "truncated (in the header)"},
        {"short-data.jpg", jpeg.substr(0, jpeg.size() / 2), true,
         "truncated or corrupt (Premature end of JPEG file)"},
        {"short-data.bmp", bmp.substr(0, bmp.size() / 2), true, "truncated"},
        {"noise.jpg", NoiseBytes(3000), true, "not a JPEG file"},
        {"noise.bmp", NoiseBytes(3000), true, "not a BMP file"},
        {"bitmap.jpg", bmp, true, "not a JPEG file (Not a JPEG file: starts with 0x42 0x4d)"},
        {"photo.bmp", jpeg, true, "not a BMP file (it starts with 0xff 0xd8)"},
        {"huge.jpg", WithHugeJpegSize(jpeg), true, "picture too large (60000 × 60000 dots"},
        {"huge.bmp", WithHugeBmpSize(bmp), true, "picture too large (60000 × 60000 dots"},
        {"photo.png", jpeg, true, "unsupported picture format"},
        {"photo", jpeg, true, "unsupported picture format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.write)
            dir.Write(c.name, c.bytes);
        const std::string fileName = (dir.path() / c.name).string();
        QImage out(2, 2, QImage::Format_RGB32);
        for (int y = 0; y < 2; ++y) // raw writes: fill() would set the top byte
            std::fill_n(reinterpret_cast<std::uint32_t*>(out.scanLine(y)), 2, 0x00123456u);
        const qint64 before = out.cacheKey();

        const TStatus status = LoadPicture(fileName, kPlayfieldPictureLimits, out);

        EXPECT_FALSE(status.IsOk());
        EXPECT_EQ(status.Message().rfind("Cannot load picture \"" + fileName + "\": ", 0), 0u)
            << status.Message();
        EXPECT_NE(status.Message().find(c.reason), std::string::npos) << status.Message();
        EXPECT_EQ(out.cacheKey(), before);
        EXPECT_EQ(Dot(out, 1, 1), 0x00123456u);
    }
}

// ---------------------------------------------------------------------------------------------
// Limits by role

// The playfield pictures may be up to 8192 dots on a side and 4 Mi dots, the stones and the banner
// up to 1024 on a side: a picture just inside loads, one just outside is refused by the header
// alone, with the limit in the message.
TEST(PictureLimits, JustInsideLoadsAndJustOutsideIsRefusedNamingTheLimit)
{
    const TTempDir dir;
    const auto write = [&](const char* name, const QImage& picture) {
        EXPECT_TRUE(QImageWriter((dir.path() / name).c_str(), name[std::strlen(name) - 1] == 'g' ? "jpg" : "bmp")
                        .write(picture));
    };
    const auto plain = [](int width, int height) {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(QColor(120, 90, 60));
        return picture;
    };
    write("long.jpg", plain(8192, 8));
    write("most.jpg", plain(8192, 512));
    write("wide.bmp", plain(1024, 8));
    dir.Write("longer.jpg", WithJpegSize(ReadBytes(dir.path() / "long.jpg"), 8193, 8));
    dir.Write("more.jpg", WithJpegSize(ReadBytes(dir.path() / "most.jpg"), 8192, 513));
    dir.Write("wider.bmp", BmpHeaderOnly(1025, 8, 24));
    dir.Write("big-stone.bmp", BmpHeaderOnly(8192, 4097, 8));

    const struct {
        const char* name;
        TPictureLimits limits;
        const char* refusal; // empty: the picture loads
    } cases[] = {
        {"long.jpg", kPlayfieldPictureLimits, ""},
        {"most.jpg", kPlayfieldPictureLimits, ""},
        {"wide.bmp", kSmallPictureLimits, ""},
        {"longer.jpg", kPlayfieldPictureLimits, "picture too large (8193 × 8 dots; at most 8192 on a side"},
        {"more.jpg", kPlayfieldPictureLimits, "picture too large (8192 × 513 dots; at most 8192 on a side and 4194304 dots)"},
        {"wider.bmp", kSmallPictureLimits, "picture too large (1025 × 8 dots; at most 1024 on a side"},
        {"big-stone.bmp", kSmallPictureLimits, "picture too large (8192 × 4097 dots; at most 1024 on a side"},
        {"wide.bmp", {1023, 1023 * 1023}, "picture too large (1024 × 8 dots; at most 1023 on a side"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image;
        const TStatus status = LoadPicture((dir.path() / c.name).string(), c.limits, image);
        if (*c.refusal == 0) {
            EXPECT_TRUE(status.IsOk()) << status.Message();
            continue;
        }
        EXPECT_FALSE(status.IsOk());
        EXPECT_NE(status.Message().find(c.refusal), std::string::npos) << status.Message();
    }
}

// Within limits wider than Qt's own allocation limit (128 MB), a BMP beyond it is refused for that
// reason, not called truncated or corrupt.
TEST(PictureLimits, QtsAllocationLimitIsNamedAsTheReason)
{
    const TTempDir dir;
    dir.Write("big.bmp", BmpHeaderOnly(8192, 4097, 8));
    QImage image;
    const TStatus status = LoadPicture((dir.path() / "big.bmp").string(), {16384, 64LL * 1024 * 1024}, image);
    EXPECT_FALSE(status.IsOk());
    EXPECT_NE(status.Message().find("picture too large for Qt's image reader (8192 × 4097 dots need 129 MB; it "
                                    "allows at most 128 MB)"),
              std::string::npos)
        << status.Message();
}
