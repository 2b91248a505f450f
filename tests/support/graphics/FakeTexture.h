#pragma once

#include "core/graphics/rkTexture.h"

#include <string>
#include <vector>

// A texture without GL: it keeps its size and format only.
class FakeTexture : public rkTexture {
public:
    FakeTexture() = default;
    // A new texture of the size in design units, with one reference for the caller.
    static FakeTexture* Make(int width, int height, const std::string& name = {});

    bool InitWithData(const void* pixels, size_t byteCount, int format, int width, int height, float scale) override;

    // Textures freed so far, by name, in order.
    static std::vector<std::string>& Freed();

protected:
    ~FakeTexture() override;
};
