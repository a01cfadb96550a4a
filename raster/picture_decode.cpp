// The decoders behind the picture loader. JPEG goes through the libjpeg API with an error manager
// that never exits and refuses warnings (libjpeg only warns about truncated or damaged data and
// would hand back grey rows). BMP goes through Qt's reader, but only after our own look at the
// header: Qt accepts a BMP whose dots stop short and fills the rest, so completeness is checked
// here, and so is the size, before anything is allocated.
#include "raster/picture_decode.h"


#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <csetjmp> // libjpeg reports errors through a callback that must not return
#include <cstdint>
#include <cstdio> // jpeglib.h uses FILE and size_t without including their headers
#include <cstdlib>
#include <cstring>

#include <jerror.h> // the message codes, to tell "not a JPEG" from "damaged"
#include <jpeglib.h>

namespace antsim {

namespace {

// A progressive file may hold any number of scans, each a pass over the whole picture; encoders
// write about ten. The bound keeps a small file from costing minutes.
constexpr int kMaxJpegScans = 256;
// libjpeg's working memory: a progressive picture keeps 2 bytes per coefficient, for up to four
// components, over its dots padded to whole blocks (at most 32 more on either side). Beyond this
// libjpeg refuses instead of allocating.
long JpegWorkBytes(const TPictureLimits& limits)
{
    const long long paddedDots = limits.MaxDots + 64LL * limits.MaxSide + 32 * 32;
    return static_cast<long>(paddedDots * 4 * 2 + 16 * 1024 * 1024);
}

constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;

bool WithinLimits(long long width, long long height, const TPictureLimits& limits)
{
    return width >= 1 && height >= 1 && width <= limits.MaxSide && height <= limits.MaxSide &&
           width * height <= limits.MaxDots;
}

std::string TooLarge(long long width, long long height, const TPictureLimits& limits)
{
    return "picture too large (" + std::to_string(width) + " × " + std::to_string(height) +
           " dots; at most " + std::to_string(limits.MaxSide) + " on a side and " +
           std::to_string(limits.MaxDots) + " dots)";
}

// "0x42 0x4d", the way libjpeg names a file's first bytes.
std::string FirstBytes(const unsigned char* data, std::size_t size)
{
    std::string text;
    for (std::size_t i = 0; i < size && i < 2; ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%s0x%02x", i == 0 ? "" : " ", data[i]);
        text += hex;
    }
    return text;
}

void ClearTopBytes(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] &= kRgbMask;
    }
}

// ---------------------------------------------------------------------------------------------
// JPEG

enum class JpegOutcome { Decoded, Failed, TooLarge, UnknownColours, NoMemory };

// libjpeg hands back a pointer to `manager`; the rest rides along behind it.
struct TJpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int code;
    bool tooManyScans;
};

// Everything the decoding touches lives here, outside the function that calls setjmp, so nothing
// that function holds is left indeterminate by the jump back.
struct TJpegJob {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    TPictureLimits limits;
    jpeg_decompress_struct info{};
    TJpegFailure failure{};
    jpeg_progress_mgr progress{};
    QImage image;
    long long width = 0;
    long long height = 0;
    int components = 0;
};

void JpegFail(j_common_ptr info)
{
    auto* failure = reinterpret_cast<TJpegFailure*>(info->err);
    failure->code = info->err->msg_code;
    (*info->err->format_message)(info, failure->message);
    std::longjmp(failure->jump, 1);
}

// Level -1 is a warning: truncated data ("Premature end of JPEG file") or damaged data ("Corrupt
// JPEG data"). libjpeg would go on and fill in grey; such a file is refused instead.
void JpegMessage(j_common_ptr info, int level)
{
    if (level < 0)
        JpegFail(info);
}

void JpegOutputNothing(j_common_ptr) {}

void JpegCheckProgress(j_common_ptr info)
{
    if (!info->is_decompressor)
        return;
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans) {
        auto* failure = reinterpret_cast<TJpegFailure*>(info->err);
        failure->tooManyScans = true;
        std::longjmp(failure->jump, 1);
    }
}

// Adobe's CMYK files (the only common ones) store the inks inverted: 255 is no ink.
void ConvertCmykRows(QImage& image, bool inverted)
{
    for (int y = 0; y < image.height(); ++y) {
        unsigned char* dot = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, dot += 4) {
            unsigned c = dot[0], m = dot[1], ye = dot[2], k = dot[3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                ye = 255 - ye;
                k = 255 - k;
            }
            const std::uint32_t r = (c * k + 127) / 255, g = (m * k + 127) / 255,
                                b = (ye * k + 127) / 255;
            const std::uint32_t value = (r << 16) | (g << 8) | b;
            std::memcpy(dot, &value, sizeof value);
        }
    }
}

// Runs libjpeg over the job's bytes. No object with a destructor lives in this frame.
JpegOutcome RunJpegDecode(TJpegJob& job)
{
    jpeg_decompress_struct& info = job.info;
    info.err = jpeg_std_error(&job.failure.manager);
    job.failure.manager.error_exit = JpegFail;
    job.failure.manager.emit_message = JpegMessage;
    job.failure.manager.output_message = JpegOutputNothing;
    if (setjmp(job.failure.jump)) {
        jpeg_destroy_decompress(&info);
        return JpegOutcome::Failed;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = JpegWorkBytes(job.limits);
    job.progress.progress_monitor = JpegCheckProgress;
    info.progress = &job.progress;
    jpeg_mem_src(&info, job.data, static_cast<unsigned long>(job.size));
    jpeg_read_header(&info, TRUE);

    job.width = info.image_width;
    job.height = info.image_height;
    job.components = info.num_components;
    if (!WithinLimits(job.width, job.height, job.limits)) {
        jpeg_destroy_decompress(&info);
        return JpegOutcome::TooLarge;
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    if (cmyk) {
        info.out_color_space = JCS_CMYK;
    } else if (info.jpeg_color_space == JCS_GRAYSCALE || info.jpeg_color_space == JCS_YCbCr ||
               info.jpeg_color_space == JCS_RGB) {
        // Blue, green, red, filler: the byte order of a Format_RGB32 dot in memory.
        info.out_color_space = JCS_EXT_BGRX;
    } else {
        jpeg_destroy_decompress(&info);
        return JpegOutcome::UnknownColours;
    }
    info.dct_method = JDCT_ISLOW; // exact and the same on every machine
    jpeg_start_decompress(&info);
    if (info.output_width != info.image_width || info.output_height != info.image_height ||
        info.output_components != 4) {
        jpeg_destroy_decompress(&info);
        return JpegOutcome::UnknownColours;
    }

    job.image = QImage(static_cast<int>(job.width), static_cast<int>(job.height),
                       QImage::Format_RGB32);
    if (job.image.isNull()) {
        jpeg_destroy_decompress(&info);
        return JpegOutcome::NoMemory;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = job.image.scanLine(static_cast<int>(info.output_scanline));
        // A memory source never suspends; a call that makes no progress would loop for ever.
        if (jpeg_read_scanlines(&info, &row, 1) != 1) {
            jpeg_destroy_decompress(&info);
            return JpegOutcome::Failed;
        }
    }
    jpeg_finish_decompress(&info);
    const bool invertedCmyk = cmyk && info.saw_Adobe_marker;
    jpeg_destroy_decompress(&info);

    if (cmyk)
        ConvertCmykRows(job.image, invertedCmyk);
    else
        ClearTopBytes(job.image); // JCS_EXT_BGRX writes 0xFF as the filler
    return JpegOutcome::Decoded;
}

std::string JpegFailureReason(const TJpegJob& job)
{
    const std::string message = job.failure.message;
    if (job.failure.tooManyScans)
        return "the file is corrupt (more than " + std::to_string(kMaxJpegScans) + " scans)";
    switch (job.failure.code) {
    case JERR_NO_SOI:
        return "not a JPEG file (" + message + ")";
    case JERR_INPUT_EMPTY:
        return "the file is empty";
    case JERR_IMAGE_TOO_BIG:
        return "picture too large (" + message + ")";
    case JERR_BAD_PRECISION:
    case JERR_SOF_UNSUPPORTED:
    case JERR_ARITH_NOTIMPL:
    case JERR_NOTIMPL:
    case JERR_CONVERSION_NOTIMPL:
    case JERR_NOT_COMPILED:
        return "unsupported kind of JPEG (" + message + ")";
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE:
        return "decoding needs more memory than allowed (" + message + ")";
    default:
        return "the file is truncated or corrupt (" + message + ")";
    }
}

TStatus LoadJpeg(const unsigned char* data, std::size_t size, const std::string& displayName,
                const TPictureLimits& limits, QImage& out)
{
    TJpegJob job;
    job.data = data;
    job.size = size;
    job.limits = limits;
    switch (RunJpegDecode(job)) {
    case JpegOutcome::Decoded:
        out = std::move(job.image);
        return TStatus::Ok();
    case JpegOutcome::TooLarge:
        return PictureLoadError(displayName, TooLarge(job.width, job.height, job.limits));
    case JpegOutcome::UnknownColours:
        return PictureLoadError(displayName, "unsupported kind of JPEG (" +
                                                 std::to_string(job.components) +
                                                 " colour components of unknown meaning)");
    case JpegOutcome::NoMemory:
        return PictureLoadError(displayName, "not enough memory for the picture");
    case JpegOutcome::Failed:
        break;
    }
    return PictureLoadError(displayName, JpegFailureReason(job));
}

// ---------------------------------------------------------------------------------------------
// BMP

constexpr std::size_t kBmpFileHeaderBytes = 14;
constexpr std::uint32_t kBmpCoreHeaderBytes = 12; // the oldest header: 16-bit sizes
constexpr std::uint32_t kBmpInfoHeaderBytes = 40;
enum BmpCompression : std::uint32_t {
    kBmpRgb = 0,
    kBmpRle8 = 1,
    kBmpRle4 = 2,
    kBmpBitFields = 3,
    kBmpAlphaBitFields = 6,
};

std::uint32_t ReadU16(const unsigned char* p) { return p[0] | (p[1] << 8); }
std::uint32_t ReadU32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

const std::string kBmpHeaderTruncated = "the file is truncated (in the header)";

// Qt's image readers refuse to allocate a picture beyond a limit of their own (128 MB unless the
// program sets another); the reader would then only say that it cannot read the data. Qt's BMP
// reader may hold up to 32 bits per dot whatever the file's depth.
std::string QtAllocationProblem(long long width, long long height)
{
    const long long limitMegabytes = QImageReader::allocationLimit();
    const long long bytes = width * height * 4;
    if (limitMegabytes <= 0 || bytes <= limitMegabytes * 1024 * 1024)
        return {};
    return "picture too large for Qt's image reader (" + std::to_string(width) + " × " +
           std::to_string(height) + " dots need " + std::to_string((bytes + (1 << 20) - 1) >> 20) +
           " MB; it allows at most " + std::to_string(limitMegabytes) + " MB)";
}

// Whether the run-length coded dots starting at `offset` reach the end of the picture before the
// bytes run out. Only the codes are followed; the dots themselves are Qt's business.
bool RleComplete(const unsigned char* data, std::size_t size, std::size_t offset, long long rows,
                 bool fourBits)
{
    std::size_t at = offset;
    long long row = 0;
    while (at + 2 <= size) {
        const unsigned count = data[at], code = data[at + 1];
        at += 2;
        if (count > 0)
            continue; // a run of one value
        if (code == 0) {
            if (++row >= rows)
                return true; // end of the last row
        } else if (code == 1) {
            return true; // end of picture
        } else if (code == 2) {
            if (at + 2 > size)
                return false;
            row += data[at + 1];
            at += 2;
            if (row >= rows)
                return true;
        } else {
            // `code` dots given one by one, padded to an even number of bytes
            std::size_t bytes = fourBits ? (code + 1) / 2 : code;
            at += bytes + (bytes & 1);
        }
    }
    return false;
}

// Returns an empty string when the header is sound, the dots fit in the picture limits, and the
// file holds all the dots the header promises; otherwise the reason for refusing it.
std::string BmpLayoutProblem(const unsigned char* data, std::size_t size, const TPictureLimits& limits)
{
    if (size < 2 || data[0] != 'B' || data[1] != 'M')
        return "not a BMP file (it starts with " + FirstBytes(data, size) + ")";
    if (size < kBmpFileHeaderBytes + 4)
        return kBmpHeaderTruncated;
    const std::uint32_t dataOffset = ReadU32(data + 10);
    const std::uint32_t infoBytes = ReadU32(data + 14);
    if (infoBytes != kBmpCoreHeaderBytes && infoBytes < kBmpInfoHeaderBytes)
        return "unsupported BMP header (" + std::to_string(infoBytes) + " bytes)";
    if (size < kBmpFileHeaderBytes + infoBytes)
        return kBmpHeaderTruncated;

    long long width = 0, height = 0;
    std::uint32_t depth = 0, compression = kBmpRgb, colours = 0, colourBytes = 3;
    if (infoBytes == kBmpCoreHeaderBytes) {
        width = ReadU16(data + 18);
        height = ReadU16(data + 20);
        depth = ReadU16(data + 24);
    } else {
        width = static_cast<std::int32_t>(ReadU32(data + 18));
        height = static_cast<std::int32_t>(ReadU32(data + 22));
        depth = ReadU16(data + 28);
        compression = ReadU32(data + 30);
        colours = ReadU32(data + 46);
        colourBytes = 4;
    }
    const long long rows = height < 0 ? -height : height; // negative: stored top row first
    if (width <= 0 || rows == 0)
        return "the file is corrupt (the header gives " + std::to_string(width) + " × " +
               std::to_string(height) + " dots)";
    if (!WithinLimits(width, rows, limits))
        return TooLarge(width, rows, limits);
    if (std::string problem = QtAllocationProblem(width, rows); !problem.empty())
        return problem;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return "the file is corrupt (" + std::to_string(depth) + " bits per dot)";

    // Where the dots may start at the earliest: after the headers, the colour masks and the palette.
    unsigned long long headersEnd = kBmpFileHeaderBytes + infoBytes;
    if (infoBytes == kBmpInfoHeaderBytes && compression == kBmpBitFields)
        headersEnd += 12;
    if (infoBytes == kBmpInfoHeaderBytes && compression == kBmpAlphaBitFields)
        headersEnd += 16;
    if (depth <= 8)
        headersEnd += static_cast<unsigned long long>(colours ? colours : 1u << depth) * colourBytes;
    if (dataOffset < headersEnd || dataOffset > size)
        return "the file is truncated or corrupt (the dots should start at byte " +
               std::to_string(dataOffset) + " of " + std::to_string(size) + ")";

    switch (compression) {
    case kBmpRgb:
    case kBmpBitFields:
    case kBmpAlphaBitFields: {
        const unsigned long long rowBytes = (static_cast<unsigned long long>(width) * depth + 31) / 32 * 4;
        const unsigned long long needed = dataOffset + rowBytes * static_cast<unsigned long long>(rows);
        if (needed > size)
            return "the file is truncated (the dots need " + std::to_string(needed) +
                   " bytes, the file has " + std::to_string(size) + ")";
        return {};
    }
    case kBmpRle8:
    case kBmpRle4:
        if (!RleComplete(data, size, dataOffset, rows, compression == kBmpRle4))
            return "the file is truncated (the run-length coded dots end early)";
        return {};
    default:
        return "unsupported kind of BMP (compression " + std::to_string(compression) + ")";
    }
}

TStatus LoadBmp(const unsigned char* data, std::size_t size, const std::string& displayName,
               const TPictureLimits& limits, QImage& out)
{
    if (std::string problem = BmpLayoutProblem(data, size, limits); !problem.empty())
        return PictureLoadError(displayName, problem);

    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                               static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    // Qt gives a picture stored top row first a negative height here, but reads it upright.
    const QSize stored = reader.size();
    const long long width = stored.width(), height = std::abs(static_cast<long long>(stored.height()));
    if (width <= 0 || height == 0)
        return PictureLoadError(displayName, "the file is corrupt (the BMP header cannot be read)");
    if (!WithinLimits(width, height, limits))
        return PictureLoadError(displayName, TooLarge(width, height, limits));
    QImage image;
    if (!reader.read(&image))
        return PictureLoadError(displayName, "the file is truncated or corrupt (" +
                                                 reader.errorString().toStdString() + ")");
    image = image.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return PictureLoadError(displayName, "not enough memory for the picture");
    ClearTopBytes(image);
    out = std::move(image);
    return TStatus::Ok();
}

} // namespace

TStatus PictureLoadError(const std::string& displayName, const std::string& reason)
{
    return TStatus::Error("Cannot load picture \"" + displayName + "\": " + reason);
}

TStatus LoadPictureFromMemory(const unsigned char* data, std::size_t size, PictureKind kind,
                             const std::string& displayName, const TPictureLimits& limits, QImage& out)
{
    if (size == 0)
        return PictureLoadError(displayName, "the file is empty");
    switch (kind) {
    case PictureKind::Jpeg:
        return LoadJpeg(data, size, displayName, limits, out);
    case PictureKind::Bmp:
        return LoadBmp(data, size, displayName, limits, out);
    }
    return PictureLoadError(displayName, "unsupported picture format");
}

} // namespace antsim
