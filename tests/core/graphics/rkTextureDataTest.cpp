/*
 * Feeds small image files to rkTextureData and checks what comes out: kind, pixel format, size and
 * pixel bytes on success, or the logged reason on refusal. The first two tests decode buffers
 * built in memory through Decoded and touch no files. The fixture tests write into a temporary
 * folder and look names up there, so they depend on two pieces of global state, the rkFileUtils
 * instance and contentScale. The fixture sets the first before each test and resets both
 * afterwards.
 */
#include "core/graphics/rkTextureData.h"

#include "core/graphics/ContentScale.h"
#include "core/graphics/rkPixelFormat.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/core/TextureFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/image/ImageFiles.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Takes ints so that values above 127 can be listed without a narrowing error. Zero bytes are
// kept, since the string grows byte by byte and no terminator is looked for.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int value : values)
        out.push_back(static_cast<char>(value));
    return out;
}

std::string Repeat(const std::string& unit, size_t times)
{
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += unit;
    return out;
}

// A PVRTC block whose every texel is opaque white (colour A, modulation 0).
const std::string kWhitePvrtcBlock = Bytes({0, 0, 0, 0, 0xFE, 0xFF, 0, 0});
// An ETC1 block of solid (19, 2, 2): individual mode, red 1 in 4 bits, modifier +2.
const std::string kReddishEtc1Block = Bytes({0x11, 0, 0, 0, 0, 0, 0, 0});

// Gives an empty reference when Decode fails, so callers test the result before they use it. The
// default caps stand for a device without PVRTC or BGRA support.
rkRefPtr<rkTextureData> Decoded(const std::string& file, const rkGraphicsCaps& caps = {})
{
    auto data = rkRefPtr<rkTextureData>::Adopt(new rkTextureData(caps));
    if (!data->Decode(reinterpret_cast<const uint8_t*>(file.data()), file.size()))
        return {};
    return data;
}

// The explicit length keeps zero bytes and makes a comparison also fail on a wrong byte count.
std::string PixelsOf(const rkTextureData& data)
{
    return std::string(reinterpret_cast<const char*>(data.GetPixels()), data.GetByteCount());
}

// Some expected bytes follow from widening or narrowing: 4-bit grey 5 becomes 5 * 17 = 85, and
// 16-bit 0x1234 keeps its high byte 0x12. The palette row gives alpha for two of its three
// colours, so the third comes out opaque. A 6 x 5 PKM takes 2 x 2 blocks of 8 bytes but yields
// just the 30 texels inside the image.
TEST(rkTextureData, DecodesEachFileKindIntoItsPixelFormat)
{
    rkGraphicsCaps pvrtcDevice;
    pvrtcDevice.pvrtc = true;
    rkGraphicsCaps bgraDevice;
    bgraDevice.bgra8888 = true;
    struct Case {
        const char* name = nullptr;
        std::string file;
        // The same PVRTC file appears with and without support: kept as its 32 block bytes with
        // it, unpacked to 8 * 8 * 4 = 256 bytes without.
        rkGraphicsCaps caps;
        int kind = 0;
        int format = 0;
        int width = 0;
        int height = 0;
        std::string pixels;
    } cases[] = {
        {"PNG RGBA", EncodePng({2, 1, 6, 8, {255, 0, 0, 255, 0, 0, 255, 128}}), {}, kTextureFilePNG,
         kPixelFormatRGBA8888, 2, 1, Bytes({255, 0, 0, 255, 0, 0, 255, 128})},
        {"PNG palette with transparency, 2 bits per index",
         EncodePng({2, 2, 3, 2, {0, 1, 2, 0}, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {255, 0}}), {}, kTextureFilePNG,
         kPixelFormatRGBA8888, 2, 2, Bytes({255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 255, 255, 0, 0, 255})},
        {"PNG 16-bit grey", EncodePng({2, 1, 0, 16, {0x1234, 0xFF00}}), {}, kTextureFilePNG, kPixelFormatL8, 2, 1,
         Bytes({0x12, 0xFF})},
        {"PNG 4-bit grey", EncodePng({3, 1, 0, 4, {0, 15, 5}}), {}, kTextureFilePNG, kPixelFormatL8, 3, 1,
         Bytes({0, 255, 85})},
        {"PNG grey with alpha", EncodePng({1, 1, 4, 8, {100, 200}}), {}, kTextureFilePNG, kPixelFormatLA88, 1, 1,
         Bytes({100, 200})},
        {"PNG RGB", EncodePng({1, 1, 2, 8, {1, 2, 3}}), {}, kTextureFilePNG, kPixelFormatRGB888, 1, 1,
         Bytes({1, 2, 3})},
        {"WebP with alpha", EncodeWebP(2, 1, {10, 20, 30, 40, 50, 60, 70, 255}, true), {}, kTextureFileWebP,
         kPixelFormatRGBA8888, 2, 1, Bytes({10, 20, 30, 40, 50, 60, 70, 255})},
        {"WebP opaque", EncodeWebP(2, 1, {10, 20, 30, 40, 50, 60}, false), {}, kTextureFileWebP, kPixelFormatRGB888, 2,
         1, Bytes({10, 20, 30, 40, 50, 60})},
        {"PVR v2 RGBA8888", PvrV2File(0x12, 2, 1, Bytes({1, 2, 3, 4, 5, 6, 7, 8})), {}, kTextureFilePVR,
         kPixelFormatRGBA8888, 2, 1, Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
        {"PVR v2 RGB565, the first level only", PvrV2File(0x13, 1, 2, Bytes({1, 2, 3, 4, 9, 9})), {},
         kTextureFilePVR, kPixelFormatRGB565, 1, 2, Bytes({1, 2, 3, 4})},
        {"PVR v2 PVRTC 4 bpp on a device without PVRTC", PvrV2File(0x19, 8, 8, Repeat(kWhitePvrtcBlock, 4)), {},
         kTextureFilePVR, kPixelFormatRGBA8888, 8, 8, std::string(8 * 8 * 4, '\xFF')},
        {"PVR v2 PVRTC 4 bpp on a device with PVRTC", PvrV2File(0x19, 8, 8, Repeat(kWhitePvrtcBlock, 4)),
         pvrtcDevice, kTextureFilePVR, kPixelFormatPVRTC4RGBA, 8, 8, Repeat(kWhitePvrtcBlock, 4)},
        {"PVR v2 BGRA on a device with BGRA", PvrV2File(0x1A, 1, 1, Bytes({1, 2, 3, 4})), bgraDevice,
         kTextureFilePVR, kPixelFormatBGRA8888, 1, 1, Bytes({1, 2, 3, 4})},
        {"PVR v3 rgb 565", PvrV3File(PvrV3ChannelFormat("rgb", {5, 6, 5}), 1, 1, Bytes({7, 8})), {}, kTextureFilePVR,
         kPixelFormatRGB565, 1, 1, Bytes({7, 8})},
        {"PVR v3 la 88 after metadata", PvrV3File(PvrV3ChannelFormat("la", {8, 8}), 1, 1, Bytes({7, 8}), "meta"),
         {}, kTextureFilePVR, kPixelFormatLA88, 1, 1, Bytes({7, 8})},
        {"PVR v3 PVRTC 2 bpp", PvrV3File(1, 16, 8, Repeat(kWhitePvrtcBlock, 4)), {}, kTextureFilePVR,
         kPixelFormatRGBA8888, 16, 8, std::string(16 * 8 * 4, '\xFF')},
        {"PVR v3 ETC1", PvrV3File(6, 4, 4, kReddishEtc1Block), {}, kTextureFilePVR, kPixelFormatRGB888, 4, 4,
         Repeat(Bytes({19, 2, 2}), 16)},
        {"PKM", PkmFile(6, 5, Repeat(kReddishEtc1Block, 4)), {}, kTextureFilePKM, kPixelFormatRGB888, 6, 5,
         Repeat(Bytes({19, 2, 2}), 30)},
        {"DDS kept as the file's bytes", "DDS |abcdef", {}, kTextureFileDDS, kPixelFormatDDS, 0, 0, "DDS |abcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = Decoded(c.file, c.caps);
        // Stops the test at the first file that fails to decode, because the checks below
        // dereference data.
        ASSERT_TRUE(data);
        EXPECT_EQ(data->GetFileKind(), c.kind);
        EXPECT_EQ(data->GetPixelFormat(), c.format);
        EXPECT_EQ(data->GetWidth(), c.width);
        EXPECT_EQ(data->GetHeight(), c.height);
        EXPECT_EQ(PixelsOf(*data), c.pixels);
    }
}

// The byte counts in the messages can be worked out from the sizes: 4 x 4 RGBA needs 4 * 4 * 4 =
// 64, 16 x 16 at 4 bpp needs 16 blocks of 8 = 128, and 8 x 8 ETC1 needs 4 blocks of 8 = 32. The
// metadata row is cut to 54 bytes, which leaves 2 of the 4 metadata bytes after the 52-byte
// header.
TEST(rkTextureData, RefusesFilesWhoseHeadersDoNotFitTheirData)
{
    // Held in a variable because its row needs the size to cut 20 bytes off the end. That is more
    // than the 12-byte closing chunk, so the cut reaches into what precedes it.
    const std::string png = EncodePng({4, 4, 6, 8, std::vector<int>(64, 7)});
    std::string corruptWebP = EncodeWebP(4, 4, std::vector<uint8_t>(64, 9), true);
    // The first half still starts with the WebP signature, so the file is recognised and fails
    // later, in the decoder.
    corruptWebP.resize(corruptWebP.size() / 2);
    struct Case {
        const char* name = nullptr;
        std::string file;
        // Ties a row to the check it is meant for; a bare refusal could come from a different one.
        const char* reported = nullptr;
    } cases[] = {
        {"PVR v3 bgra 8888", PvrV3File(PvrV3ChannelFormat("bgra", {8, 8, 8, 8}), 1, 1, Bytes({1, 2, 3, 4})),
         "unsupported pixel format"},
        {"PVR v2 BGRA on a device without BGRA", PvrV2File(0x1A, 1, 1, Bytes({1, 2, 3, 4})), "no BGRA8888"},
        {"PVR v2 unknown pixel type", PvrV2File(0x14, 1, 1, Bytes({1, 2, 3, 4})), "unsupported pixel type"},
        {"PVR v2 data length beyond the file", PvrV2File(0x12, 1, 1, Bytes({1, 2, 3, 4}), 400), "does not fit"},
        {"PVR v2 zero width", PvrV2File(0x12, 0, 1, Bytes({1, 2, 3, 4})), "does not fit"},
        {"PVR v2 pixels beyond the data", PvrV2File(0x12, 4, 4, Bytes({1, 2, 3, 4})), "needs 64 bytes"},
        {"PVR v2 PVRTC not a power of two", PvrV2File(0x19, 12, 8, Repeat(kWhitePvrtcBlock, 6)), "powers of two"},
        {"PVR v2 PVRTC short of blocks", PvrV2File(0x19, 16, 16, Repeat(kWhitePvrtcBlock, 4)), "needs 128 bytes"},
        {"PVR v3 metadata beyond the file", PvrV3File(6, 4, 4, "", "meta").substr(0, 54), "does not fit"},
        {"PVR v3 huge sides", PvrV3File(6, 0x80000000u, 4, kReddishEtc1Block), "does not fit"},
        {"PVR v3 PVRTC short of blocks", PvrV3File(3, 32, 32, Repeat(kWhitePvrtcBlock, 4)), "needs 512 bytes"},
        {"PVR v3 ETC1 short of blocks", PvrV3File(6, 8, 8, kReddishEtc1Block), "needs 32 bytes"},
        {"PKM short of blocks", PkmFile(8, 8, kReddishEtc1Block), "needs 32 bytes"},
        {"PKM of width 0", PkmFile(0, 4, kReddishEtc1Block), "empty image"},
        {"PNG cut short", png.substr(0, png.size() - 20), "pngReaderCallback failed"},
        {"WebP cut short", corruptWebP, "WebP decoding failed"},
        {"unknown bytes", "not an image at all", "unknown image file kind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created inside the loop and before the decode, so that a message from an earlier row
        // does not count; several rows expect the same text.
        LogCapture log;
        EXPECT_FALSE(Decoded(c.file));
        EXPECT_TRUE(log.Reported(c.reported));
    }
}

// Both game folders point at the one directory. The instance is replaced for the whole process, so
// the directory has to outlive the lookups made through it.
void InstallBundle(const TempDirectory& bundle)
{
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{bundle.Path(), bundle.Path()}));
}

// The file found for a name, relative to the bundle, and the scale it was found at.
std::pair<std::string, float> Resolve(const TempDirectory& bundle, const std::string& name)
{
    float scale = 0;
    std::string path = rkRefPtr<rkTextureData>::Adopt(new rkTextureData)->ResolvePath(name, &scale);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test. A
    // path outside the bundle, or the empty one for a missing file, is returned unchanged.
    if (path.rfind(bundle.Path() + "/", 0) == 0)
        path = path.substr(bundle.Path().size() + 1);
    return {path, scale};
}

class rkTextureDataFiles : public ::testing::Test {
protected:
    void SetUp() override { InstallBundle(m_bundle); }
    void TearDown() override
    {
        // Tests raise this global to 2, and a leftover value would make later tests pick @2x
        // files.
        contentScale = 1.0f;
        rkFileUtils::SetInstance(nullptr);
    }

    // Each file holds its own name as text, which is enough for lookups but is no valid image.
    void Make(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            m_bundle.Write(name, name);
    }

    // The qualifier is needed because this member hides the free function of the same name.
    std::pair<std::string, float> Resolve(const std::string& name) { return ::Resolve(m_bundle, name); }

    TempDirectory m_bundle;
};

// The extension xxx acts as a wildcard that tries webp, png, then pvr. Any other name is tried as
// written first, and falls back to that order when absent: a.png wins over a.webp if it exists,
// otherwise a.webp is found. A real file called a.xxx is not returned.
TEST_F(rkTextureDataFiles, ResolvesWildcardAndMissingNamesByExtensionOrder)
{
    struct Case {
        std::vector<const char*> files;
        const char* name = nullptr;
        const char* found = nullptr;
    } cases[] = {
        {{"a.webp", "a.png", "a.pvr"}, "a.xxx", "a.webp"},
        {{"a.png", "a.pvr"}, "a.xxx", "a.png"},
        {{"a.pvr"}, "a.xxx", "a.pvr"},
        {{"a.webp", "a.png"}, "a.png", "a.png"},
        {{"a.webp", "a.pvr"}, "a.png", "a.webp"},
        {{"ui/b.pvr"}, "ui/b.png", "ui/b.pvr"},
        {{"a.xxx"}, "a.xxx", ""},
        {{}, "a.png", ""},
    };
    for (const Case& c : cases) {
        // A new folder per row keeps files of earlier rows out of the search; it takes the place
        // of the fixture's bundle.
        TempDirectory bundle;
        InstallBundle(bundle);
        for (const char* file : c.files)
            bundle.Write(file, file);
        EXPECT_EQ(::Resolve(bundle, c.name).first, c.found) << c.name;
    }
}

// The returned scale belongs to the file found, not to the device: d.png has no @2x variant and
// stays at 1 even when contentScale is 2.
TEST_F(rkTextureDataFiles, ContentScaleTwoPrefersTheDoubleSizeVariant)
{
    Make({"c.png", "c@2x.png", "d.png"});
    EXPECT_EQ(Resolve("c.png"), (std::pair<std::string, float>("c.png", 1.0f)));
    contentScale = 2.0f;
    EXPECT_EQ(Resolve("c.png"), (std::pair<std::string, float>("c@2x.png", 2.0f)));
    EXPECT_EQ(Resolve("c.xxx"), (std::pair<std::string, float>("c@2x.png", 2.0f)));
    EXPECT_EQ(Resolve("d.png"), (std::pair<std::string, float>("d.png", 1.0f)));
}

TEST_F(rkTextureDataFiles, LoadReadsTheFileAndStartsEachLoadAtScaleOne)
{
    m_bundle.Write("c@2x.png", EncodePng({4, 2, 0, 8, std::vector<int>(8, 50)}));
    m_bundle.Write("d.png", EncodePng({2, 2, 0, 8, std::vector<int>(4, 60)}));
    contentScale = 2.0f;
    // One object serves both loads, so a scale of 2 left from the first would show up in the
    // second.
    auto data = rkRefPtr<rkTextureData>::Adopt(new rkTextureData);
    ASSERT_TRUE(data->Load("c.png"));
    EXPECT_EQ(data->GetScale(), 2.0f);
    // The width counts the file's own pixels and is not divided by the scale.
    EXPECT_EQ(data->GetWidth(), 4);
    ASSERT_TRUE(data->Load("d.png"));
    EXPECT_EQ(data->GetScale(), 1.0f);
    // The grey value 60 is 0x3C, one byte for each of the 2 x 2 pixels.
    EXPECT_EQ(PixelsOf(*data), std::string(4, '\x3C'));
}

TEST_F(rkTextureDataFiles, LoadReportsMissingAndUndecodableFiles)
{
    // The content is the text of the name, so the file is found but decoding fails, which
    // separates the two messages.
    Make({"broken.png"});
    auto data = rkRefPtr<rkTextureData>::Adopt(new rkTextureData);
    LogCapture log;
    EXPECT_FALSE(data->Load("missing.png"));
    EXPECT_TRUE(log.Reported("texture \"missing.png\": no such file"));
    EXPECT_FALSE(data->Load("broken.png"));
    EXPECT_TRUE(log.Reported("texture \"broken.png\": cannot decode"));
}

} // namespace
