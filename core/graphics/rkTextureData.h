#pragma once

#include "core/graphics/rkGraphicsCaps.h"
#include "utility/rkRef.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Kinds of image file, as detected from their first bytes.
enum rkTextureFileKind : int {
    kTextureFilePNG = 0,
    kTextureFileWebP = 2,
    kTextureFilePVR = 3,
    kTextureFilePKM = 4,
    kTextureFileDDS = 5,
    kTextureFileUnknown = 7,
};

// An image file decoded into pixels of one of the engine's pixel formats (rkPixelFormat.h), rows
// top to bottom without padding, or compressed blocks the device takes as they are. Compressed
// data the device cannot take is converted in software, so the decoder needs the device's
// capabilities.
class rkTextureData : public rkRef {
public:
    explicit rkTextureData(const rkGraphicsCaps& caps = {});

    // Finds the file (see ResolvePath), reads and decodes it. Failures are logged.
    [[nodiscard]] bool Load(const std::string& name);

    // The file a texture name stands for. A name with the extension "xxx" is the WebP, PNG or PVR
    // file of its base name, in that order; any other name is itself, or when missing the first of
    // those of its base name. Empty when none exists. scale receives 2 for an "@2x" file.
    std::string ResolvePath(const std::string& name, float* scale) const;
    // At content scale 2 the "@2x" variant when it exists (scale 2), else the name itself.
    std::string FindFile(const std::string& name, float* scale) const;

    [[nodiscard]] bool Decode(const uint8_t* bytes, size_t size);
    static int DetectFormat(const uint8_t* bytes, size_t size);
    [[nodiscard]] bool DecodePNG(const uint8_t* bytes, size_t size);
    [[nodiscard]] bool DecodeWebP(const uint8_t* bytes, size_t size);
    [[nodiscard]] bool DecodePVR(const uint8_t* bytes, size_t size);
    [[nodiscard]] bool DecodePVRv2(const uint8_t* bytes, size_t size);
    [[nodiscard]] bool DecodePVRv3(const uint8_t* bytes, size_t size);
    [[nodiscard]] bool DecodePKM(const uint8_t* bytes, size_t size);

    // The format the device takes for data in this one: compressed families it lacks become
    // RGBA8888 (PVRTC) or RGB888 (ETC1).
    int ConvertForDevice(int format) const;

    const uint8_t* GetPixels() const { return m_pixels.get(); }
    uint32_t GetByteCount() const { return m_byteCount; }
    int GetPixelFormat() const { return m_pixelFormat; }
    int GetFileKind() const { return m_fileKind; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    float GetScale() const { return m_scale; }

protected:
    ~rkTextureData() override = default;

private:
    // Takes over a decoded buffer and its description.
    void SetImage(std::unique_ptr<uint8_t[]> pixels, size_t byteCount, int format, int width, int height);
    // Decodes PVRTC or ETC1 blocks into RGBA8888 or RGB888 pixels.
    [[nodiscard]] bool DecodeCompressedLevel(const uint8_t* data, size_t available, int sourceFormat, int width, int height);
    // Copies the first level of data the device takes as it is.
    [[nodiscard]] bool CopyFirstLevel(const uint8_t* data, size_t available, int format, int width, int height);

    rkGraphicsCaps m_caps;
    std::unique_ptr<uint8_t[]> m_pixels;
    uint32_t m_byteCount = 0;
    int m_pixelFormat = 0;
    int m_fileKind = kTextureFileUnknown;
    int m_width = 0;
    int m_height = 0;
    float m_scale = 1.0f;
};
