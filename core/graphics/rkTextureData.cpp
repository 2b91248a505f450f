/*
 * Turns image files into pixel buffers that a texture can be made from. Load resolves a name to a
 * path, reads the whole file and hands it to Decode, which picks a decoder from the leading bytes,
 * not from the extension. Each decoder builds its pixels in a buffer of its own and passes them to
 * SetImage as its last step, so a failed decode leaves the earlier pixels, format and size in
 * place. PVR data also goes through ConvertForDevice, which decides between copying it as it
 * stands and unpacking it in software.
 */
#include "core/graphics/rkTextureData.h"

#include "core/graphics/ContentScale.h"
#include "core/graphics/rkPixelFormat.h"
#include "core/support/etc1.h"
#include "core/support/pvr.h"
#include "utility/ByteOrder.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/rkFile.h"
#include "utility/rkFileUtils.h"

#include <png.h>
#include <webp/decode.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>

namespace {

constexpr size_t kPvr2HeaderSize = 52;
constexpr size_t kPvr3HeaderSize = 52;
// Compared with the first four bytes read little-endian, so such a file begins with the bytes 50
// 56 52 03.
constexpr uint32_t kPvr3Version = 0x03525650;
// No GL device takes a larger side; the bound also keeps sizes read from files within int range.
constexpr uint32_t kMaxSide = 65536;
const char* const kFallbackExtensions[] = {"webp", "png", "pvr"};

uint64_t ReadLittle64(const uint8_t* bytes)
{
    return ReadLittle32(bytes) | (static_cast<uint64_t>(ReadLittle32(bytes + 4)) << 32);
}

bool IsPvrtc(int format)
{
    // Relies on the enum keeping the PVRTC formats together, with 4RGB first and 2RGBA last.
    return format >= kPixelFormatPVRTC4RGB && format <= kPixelFormatPVRTC2RGBA;
}

bool IsPvrtcTwoBit(int format)
{
    return format == kPixelFormatPVRTC2RGB || format == kPixelFormatPVRTC2RGBA;
}

bool AreSidesValid(uint32_t width, uint32_t height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

std::unique_ptr<uint8_t[]> Allocate(size_t size)
{
    // Returns null instead of throwing when memory runs out, so callers must test the result. The
    // bytes are uninitialised.
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size]);
}

int MapPvr2PixelType(uint32_t type)
{
    switch (type) {
    case 0x10: return kPixelFormatRGBA4444;
    case 0x11: return kPixelFormatRGB5A1;
    case 0x12: return kPixelFormatRGBA8888;
    case 0x13: return kPixelFormatRGB565;
    case 0x15: return kPixelFormatRGB888;
    case 0x16: return kPixelFormatL8;
    case 0x17: return kPixelFormatLA88;
    case 0x18: return kPixelFormatPVRTC2RGBA;
    case 0x19: return kPixelFormatPVRTC4RGBA;
    case 0x1A: return kPixelFormatBGRA8888;
    case 0x1B: return kPixelFormatA8;
    default: return kPixelFormatNone;
    }
}

// Channel-order pixel formats of version 3 headers: up to four channel letters in the low bytes,
// their bit counts in the high bytes.
constexpr uint64_t ChannelFormat(const char* letters, const uint8_t* bits)
{
    // "rgb" with {5, 6, 5, 0} gives 0x0005060500626772: 'r' (0x72) is the lowest byte, and its 5
    // bits are the lowest byte of the high word. The loop stops at the end of the letters, so an
    // unused fourth count adds nothing.
    uint64_t value = 0;
    for (int i = 0; i < 4 && letters[i]; ++i)
        value |= (static_cast<uint64_t>(static_cast<uint8_t>(letters[i])) << (8 * i)) |
                 (static_cast<uint64_t>(bits[i]) << (32 + 8 * i));
    return value;
}

constexpr uint8_t kBits8888[] = {8, 8, 8, 8};
constexpr uint8_t kBits4444[] = {4, 4, 4, 4};
constexpr uint8_t kBits5551[] = {5, 5, 5, 1};
constexpr uint8_t kBits565[] = {5, 6, 5, 0};
constexpr uint8_t kBits888[] = {8, 8, 8, 0};
constexpr uint8_t kBits8[] = {8, 0, 0, 0};
constexpr uint8_t kBits88[] = {8, 8, 0, 0};

int MapPvr3PixelFormat(uint64_t format)
{
    // Compressed families are small codes with nothing in the high word.
    switch (format) {
    case 0: return kPixelFormatPVRTC2RGB;
    case 1: return kPixelFormatPVRTC2RGBA;
    case 2: return kPixelFormatPVRTC4RGB;
    case 3: return kPixelFormatPVRTC4RGBA;
    case 6: return kPixelFormatETC1;
    default: break;
    }
    // bgra 8888 is not among them: the device cannot be relied on to take it.
    const struct {
        uint64_t code = 0;
        int format = 0;
    } channelFormats[] = {
        {ChannelFormat("rgba", kBits8888), kPixelFormatRGBA8888}, {ChannelFormat("rgba", kBits4444), kPixelFormatRGBA4444},
        {ChannelFormat("rgba", kBits5551), kPixelFormatRGB5A1},   {ChannelFormat("rgb", kBits565), kPixelFormatRGB565},
        {ChannelFormat("rgb", kBits888), kPixelFormatRGB888},     {ChannelFormat("a", kBits8), kPixelFormatA8},
        {ChannelFormat("l", kBits8), kPixelFormatL8},             {ChannelFormat("la", kBits88), kPixelFormatLA88},
    };
    // Letters and bit counts must both match exactly: "rgba" in another order, or with a mix of
    // bit counts not listed, ends as kPixelFormatNone.
    for (const auto& entry : channelFormats)
        if (entry.code == format)
            return entry.format;
    return kPixelFormatNone;
}

// libpng reads through this; a request beyond the end is a libpng error.
struct PngSource {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    size_t offset = 0;
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t length)
{
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // The offset never passes the size, so the subtraction cannot wrap, whereas offset + length
    // could. png_error does not return, so the copy below runs only for requests that fit.
    if (length > source->size - source->offset)
        png_error(png, "pngReaderCallback failed");
    std::memcpy(out, source->bytes + source->offset, length);
    source->offset += length;
}

void ReportPngError(png_structp png, png_const_charp message)
{
    LogError("PNG decoding failed: %s", message);
    // libpng requires its error handler not to return. The jump lands at the setjmp in ReadPng,
    // which then reports failure.
    png_longjmp(png, 1);
}

void ReportPngWarning(png_structp, png_const_charp message)
{
    LogWarning("PNG: %s", message);
}

struct PngImage {
    std::unique_ptr<uint8_t[]> pixels;
    std::unique_ptr<png_bytep[]> rows;
    size_t byteCount = 0;
    int width = 0;
    int height = 0;
    int format = kPixelFormatNone;
};

// Everything libpng may unwind from stays in this frame's callees; the results live in *image,
// whose storage the caller owns, so nothing is lost or left half-built by the jump.
bool ReadPng(png_structp png, png_infop info, PngImage* image)
{
    // Yields 0 on the first pass and 1 when ReportPngError jumps back here. The branch reads no
    // local variables, as those changed after setjmp may be indeterminate by then.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const int colourType = png_get_color_type(png, info);
    // These requests must come before png_read_update_info, which makes them take effect. Together
    // they leave 8-bit channels and no palette: a 2-bit palette image with a tRNS chunk comes out
    // as RGBA8888, and a 16-bit grey one as L8.
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    else if (bitDepth < 8)
        png_set_packing(png);
    // From here on libpng's colour type and row size describe the converted rows, not the ones
    // stored in the file, so both are read again below.
    png_read_update_info(png, info);

    switch (png_get_color_type(png, info)) {
    case PNG_COLOR_TYPE_GRAY: image->format = kPixelFormatL8; break;
    case PNG_COLOR_TYPE_RGB: image->format = kPixelFormatRGB888; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: image->format = kPixelFormatLA88; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: image->format = kPixelFormatRGBA8888; break;
    default: LogError("PNG decoding failed: unexpected colour type"); return false;
    }
    if (!AreSidesValid(width, height)) {
        LogError("PNG decoding failed: size %ux%u", static_cast<unsigned>(width), static_cast<unsigned>(height));
        return false;
    }
    // With 8-bit channels a row holds width times the channel count and no padding: 300 bytes for
    // 100 RGB pixels.
    const size_t rowBytes = png_get_rowbytes(png, info);
    image->byteCount = rowBytes * height;
    image->pixels = Allocate(image->byteCount);
    image->rows.reset(new (std::nothrow) png_bytep[height]);
    if (!image->pixels || !image->rows) {
        LogError("PNG decoding failed: out of memory for %ux%u", static_cast<unsigned>(width),
                 static_cast<unsigned>(height));
        return false;
    }
    // png_read_image wants one pointer per row. Pointing them all into a single buffer gives the
    // contiguous, top-to-bottom layout that the texture upload takes.
    for (png_uint_32 y = 0; y < height; ++y)
        image->rows[y] = image->pixels.get() + y * rowBytes;
    png_read_image(png, image->rows.get());
    // Reads on to the end of the PNG stream, so a file cut off after its pixels still fails
    // through the error jump.
    png_read_end(png, nullptr);
    image->width = static_cast<int>(width);
    image->height = static_cast<int>(height);
    return true;
}

} // namespace

rkTextureData::rkTextureData(const rkGraphicsCaps& caps) : m_caps(caps) {}

bool rkTextureData::Load(const std::string& name)
{
    m_scale = 1.0f;
    const std::string path = ResolvePath(name, &m_scale);
    if (path.empty()) {
        LogError("texture \"%s\": no such file", name.c_str());
        return false;
    }
    rkFile file;
    if (!file.Open(path.c_str(), "rb")) {
        LogError("texture \"%s\": cannot open %s", name.c_str(), path.c_str());
        return false;
    }
    // The decoders are given the true size; the extra byte is neither filled nor counted.
    const size_t size = static_cast<size_t>(file.GetSize());
    std::unique_ptr<uint8_t[]> bytes = Allocate(size + 1);
    if (!bytes || !file.Read(bytes.get(), size)) {
        LogError("texture \"%s\": cannot read %s", name.c_str(), path.c_str());
        return false;
    }
    // The file buffer is freed when Load returns, so a decoder must copy or convert whatever it
    // keeps.
    if (!Decode(bytes.get(), size)) {
        LogError("texture \"%s\": cannot decode %s", name.c_str(), path.c_str());
        return false;
    }
    return true;
}

std::string rkTextureData::ResolvePath(const std::string& name, float* scale) const
{
    std::string directory;
    std::string base;
    std::string extension;
    // The names built below add the dot themselves but no separator, so the extension must come
    // without its dot and the directory with its trailing slash.
    SplitPath(name, directory, base, extension);

    if (extension != "xxx") {
        const std::string path = FindFile(name, scale);
        if (!path.empty())
            return path;
    }
    // "button.xxx" tries button.webp, button.png and button.pvr; "button.png" has already been
    // tried as given, so only button.webp and button.pvr remain.
    for (const char* candidate : kFallbackExtensions) {
        if (extension == candidate)
            continue;
        const std::string path = FindFile(directory + base + "." + candidate, scale);
        if (!path.empty())
            return path;
    }
    return {};
}

// Sets the scale on every call, found or not. After several tries from ResolvePath it therefore
// belongs to the last one, which is the file found, or is 1 when there was none.
std::string rkTextureData::FindFile(const std::string& name, float* scale) const
{
    *scale = 1.0f;
    rkFileUtils* files = rkFileUtils::GetInstance();
    if (contentScale == 2.0f) {
        std::string path = files->GetFullPath2x(name);
        if (!path.empty()) {
            *scale = 2.0f;
            return path;
        }
    }
    return files->GetFullPath(name);
}

bool rkTextureData::Decode(const uint8_t* bytes, size_t size)
{
    // Recorded before decoding, so GetFileKind reports the detected kind even when the decoder
    // then fails.
    m_fileKind = DetectFormat(bytes, size);
    switch (m_fileKind) {
    case kTextureFilePNG: return DecodePNG(bytes, size);
    case kTextureFileWebP: return DecodeWebP(bytes, size);
    case kTextureFilePVR: return DecodePVR(bytes, size);
    case kTextureFilePKM: return DecodePKM(bytes, size);
    case kTextureFileDDS: {
        // Kept as the file's bytes; no texture can be made from them.
        std::unique_ptr<uint8_t[]> copy = Allocate(size);
        if (!copy)
            return false;
        std::memcpy(copy.get(), bytes, size);
        SetImage(std::move(copy), size, kPixelFormatDDS, 0, 0);
        return true;
    }
    default: LogError("unknown image file kind"); return false;
    }
}

// Each test checks the size before it touches the bytes, so short or empty input falls through to
// kTextureFileUnknown.
int rkTextureData::DetectFormat(const uint8_t* bytes, size_t size)
{
    static const uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size > 8 && std::memcmp(bytes, pngSignature, 8) == 0)
        return kTextureFilePNG;
    if (size > 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WEBP", 4) == 0)
        return kTextureFileWebP;
    // Requires a whole 52-byte header. Version 2 carries its mark at byte 44, version 3 in its
    // first four bytes.
    if (size > 51 && (std::memcmp(bytes + 44, "PVR!", 4) == 0 || ReadLittle32(bytes) == kPvr3Version))
        return kTextureFilePVR;
    if (size >= kPkmHeaderSize && IsValidPkmHeader(bytes))
        return kTextureFilePKM;
    if (size >= 3 && std::memcmp(bytes, "DDS", 3) == 0)
        return kTextureFileDDS;
    return kTextureFileUnknown;
}

bool rkTextureData::DecodePNG(const uint8_t* bytes, size_t size)
{
    // Checked again because this method is public and can be called without DetectFormat.
    if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ReportPngError, ReportPngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // libpng keeps only a pointer to this, so it must live until ReadPng has returned.
    PngSource source{bytes, size, 0};
    png_set_read_fn(png, &source, ReadPngBytes);
    PngImage image;
    const bool decoded = ReadPng(png, info, &image);
    // Reached on success and failure alike, because an error jump ends inside ReadPng and comes
    // back as an ordinary false.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded)
        return false;
    SetImage(std::move(image.pixels), image.byteCount, image.format, image.width, image.height);
    return true;
}

bool rkTextureData::DecodeWebP(const uint8_t* bytes, size_t size)
{
    // The header is read first because the buffer's size depends on it: 100 x 50 without alpha
    // takes a stride of 300 and 15000 bytes, with alpha 400 and 20000.
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes, size, &features) != VP8_STATUS_OK || features.width <= 0 || features.height <= 0) {
        LogError("WebP decoding failed: unreadable header");
        return false;
    }
    const int bytesPerPixel = features.has_alpha ? 4 : 3;
    const int stride = bytesPerPixel * features.width;
    const size_t byteCount = static_cast<size_t>(stride) * features.height;
    std::unique_ptr<uint8_t[]> pixels = Allocate(byteCount);
    if (!pixels)
        return false;
    const uint8_t* decoded = features.has_alpha
                                 ? WebPDecodeRGBAInto(bytes, size, pixels.get(), byteCount, stride)
                                 : WebPDecodeRGBInto(bytes, size, pixels.get(), byteCount, stride);
    if (!decoded) {
        LogError("WebP decoding failed");
        return false;
    }
    SetImage(std::move(pixels), byteCount, features.has_alpha ? kPixelFormatRGBA8888 : kPixelFormatRGB888,
             features.width, features.height);
    return true;
}

bool rkTextureData::DecodePVR(const uint8_t* bytes, size_t size)
{
    // Each reader looks for its own mark first and returns false without logging when it is
    // missing, so a version 3 file passes quietly through the first call.
    return DecodePVRv2(bytes, size) || DecodePVRv3(bytes, size);
}

bool rkTextureData::DecodePVRv2(const uint8_t* bytes, size_t size)
{
    if (size < kPvr2HeaderSize || std::memcmp(bytes + 44, "PVR!", 4) != 0)
        return false;
    // Only the low byte selects the format; the bits above it are ignored, so 0x8010 still means
    // RGBA4444.
    const uint32_t pixelType = ReadLittle32(bytes + 16) & 0xFF;
    const int mapped = MapPvr2PixelType(pixelType);
    if (mapped == kPixelFormatNone) {
        LogError("PVR: unsupported pixel type 0x%x", pixelType);
        return false;
    }
    // mapped is what the file holds, format what the device will receive. They differ only when
    // compressed data has to be unpacked in software, which the last step tests.
    const int format = ConvertForDevice(mapped);
    if (GetPixelFormatBits(format) == 0)
        return false;
    // The header stores the height before the width.
    const uint32_t width = ReadLittle32(bytes + 8);
    const uint32_t height = ReadLittle32(bytes + 4);
    const uint32_t dataLength = ReadLittle32(bytes + 20);
    // The size test at the top keeps this subtraction from wrapping, and the data length is held
    // to what follows the header.
    if (!AreSidesValid(width, height) || dataLength > size - kPvr2HeaderSize) {
        LogError("PVR: header (%ux%u, %u data bytes) does not fit a file of %zu bytes", width, height, dataLength,
                 size);
        return false;
    }
    // ConvertForDevice has no substitute for BGRA8888, so a device without it must be ruled out
    // here.
    if (mapped == kPixelFormatBGRA8888 && !m_caps.bgra8888) {
        LogError("PVR: the device takes no BGRA8888 textures");
        return false;
    }
    const uint8_t* data = bytes + kPvr2HeaderSize;
    if (format != mapped)
        return DecodeCompressedLevel(data, dataLength, mapped, width, height);
    return CopyFirstLevel(data, dataLength, format, width, height);
}

bool rkTextureData::DecodePVRv3(const uint8_t* bytes, size_t size)
{
    if (size < kPvr3HeaderSize || ReadLittle32(bytes) != kPvr3Version)
        return false;
    const uint64_t pixelFormat = ReadLittle64(bytes + 8);
    const int mapped = MapPvr3PixelFormat(pixelFormat);
    if (mapped == kPixelFormatNone) {
        LogError("PVR: unsupported pixel format 0x%llx", static_cast<unsigned long long>(pixelFormat));
        return false;
    }
    const int format = ConvertForDevice(mapped);
    if (GetPixelFormatBits(format) == 0)
        return false;
    const uint32_t width = ReadLittle32(bytes + 28);
    const uint32_t height = ReadLittle32(bytes + 24);
    const uint32_t metadataSize = ReadLittle32(bytes + 48);
    // Bounding the metadata size here keeps the pointer and the subtraction below within the file.
    // With 1000 bytes and 48 of metadata, the data starts at byte 100 and 900 bytes are available.
    if (!AreSidesValid(width, height) || metadataSize > size - kPvr3HeaderSize) {
        LogError("PVR: header (%ux%u, %u metadata bytes) does not fit a file of %zu bytes", width, height,
                 metadataSize, size);
        return false;
    }
    const uint8_t* data = bytes + kPvr3HeaderSize + metadataSize;
    const size_t available = size - kPvr3HeaderSize - metadataSize;
    if (format != mapped)
        return DecodeCompressedLevel(data, available, mapped, width, height);
    return CopyFirstLevel(data, available, format, width, height);
}

bool rkTextureData::DecodePKM(const uint8_t* bytes, size_t size)
{
    if (size < kPkmHeaderSize || !IsValidPkmHeader(bytes))
        return false;
    const int width = GetPkmWidth(bytes);
    const int height = GetPkmHeight(bytes);
    if (width == 0 || height == 0) {
        LogError("PKM: empty image");
        return false;
    }
    if (m_caps.etc1)
        return false;
    return DecodeCompressedLevel(bytes + kPkmHeaderSize, size - kPkmHeaderSize, kPixelFormatETC1, width, height);
}

// Returning a format other than the argument is what sends the PVR readers to
// DecodeCompressedLevel. Uncompressed formats come back unchanged, whatever the device supports.
int rkTextureData::ConvertForDevice(int format) const
{
    if (IsPvrtc(format) && !m_caps.pvrtc)
        return kPixelFormatRGBA8888;
    if (format == kPixelFormatETC1 && !m_caps.etc1)
        return kPixelFormatRGB888;
    return format;
}

// Frees the previous buffer, so pointers obtained earlier from GetPixels become invalid.
void rkTextureData::SetImage(std::unique_ptr<uint8_t[]> pixels, size_t byteCount, int format, int width, int height)
{
    m_pixels = std::move(pixels);
    m_byteCount = static_cast<uint32_t>(byteCount);
    m_pixelFormat = format;
    m_width = width;
    m_height = height;
}

bool rkTextureData::DecodeCompressedLevel(const uint8_t* data, size_t available, int sourceFormat, int width,
                                          int height)
{
    const bool pvrtc = IsPvrtc(sourceFormat);
    if (pvrtc && !IsPvrtcSizeValid(width, height)) {
        LogError("PVRTC data of %dx%d: both sides must be powers of two", width, height);
        return false;
    }
    const bool twoBit = IsPvrtcTwoBit(sourceFormat);
    // Neither software decoder is told how much data there is, so the comparison below is what
    // keeps them from reading past the end of the file.
    const size_t needed = pvrtc ? PvrtcDataSize(width, height, twoBit) : Etc1DataSize(width, height);
    if (needed > available) {
        LogError("%s data of %dx%d needs %zu bytes, the file has %zu", pvrtc ? "PVRTC" : "ETC1", width, height, needed,
                 available);
        return false;
    }
    const int bytesPerPixel = pvrtc ? 4 : 3;
    // The cast comes first so that the product is computed in size_t. A 256 x 256 image takes
    // 262144 bytes from PVRTC and 196608 from ETC1.
    const size_t byteCount = static_cast<size_t>(width) * height * bytesPerPixel;
    std::unique_ptr<uint8_t[]> pixels = Allocate(byteCount);
    if (!pixels)
        return false;
    // The ETC1 decoder reports failure with a nonzero result; the PVRTC one is called without a
    // result to check. The ETC1 call writes 3 bytes per pixel in rows of width * 3, matching the
    // buffer above.
    if (pvrtc)
        DecompressPVRTC(data, width, height, pixels.get(), twoBit);
    else if (DecodeEtc1Image(data, pixels.get(), width, height, 3, width * 3) != 0)
        return false;
    SetImage(std::move(pixels), byteCount, pvrtc ? kPixelFormatRGBA8888 : kPixelFormatRGB888, width, height);
    return true;
}

bool rkTextureData::CopyFirstLevel(const uint8_t* data, size_t available, int format, int width, int height)
{
    size_t byteCount = 0;
    if (IsPvrtc(format)) {
        byteCount = PvrtcDataSize(width, height, IsPvrtcTwoBit(format));
    } else {
        // Multiplies before dividing, so that formats of less than a byte per pixel are not
        // rounded to 0. For 10 x 10 RGB565, 100 pixels at 16 bits make 200 bytes.
        byteCount = static_cast<size_t>(width) * height * GetPixelFormatBits(format) / 8;
    }
    // More data than needed is fine: whatever follows the first level, such as smaller mipmaps, is
    // left uncopied.
    if (byteCount > available) {
        LogError("image data of %dx%d needs %zu bytes, the file has %zu", width, height, byteCount, available);
        return false;
    }
    std::unique_ptr<uint8_t[]> pixels = Allocate(byteCount);
    if (!pixels)
        return false;
    std::memcpy(pixels.get(), data, byteCount);
    SetImage(std::move(pixels), byteCount, format, width, height);
    return true;
}
