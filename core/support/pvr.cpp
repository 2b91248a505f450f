#include "core/support/pvr.h"

#include "utility/Assert.h"
#include "utility/ByteOrder.h"

#include <algorithm>
#include <vector>

#define POWER_OF_2(x) (((x) != 0) && (((x) & ((x) - 1)) == 0))

namespace {

constexpr int kBlockBytes = 8;
constexpr int kBlockHeight = 4;
// Modulation weights out of 8: the plain table and the punch-through table (value 2 is the
// transparent texel there).
constexpr int kWeights[4] = {0, 3, 5, 8};
constexpr int kPunchWeights[4] = {0, 4, 4, 8};

// How the unstored texels of a 2 bpp interpolated block take their weight from their neighbours.
enum class Fill { None, Both, Horizontal, Vertical };

int BlockWidth(bool twoBitMode)
{
    return twoBitMode ? 8 : 4;
}

int BlocksAcross(int width, bool twoBitMode)
{
    return std::max(2, width / BlockWidth(twoBitMode));
}

int BlocksDown(int height)
{
    return std::max(2, height / kBlockHeight);
}

int Expand4To5(uint32_t value)
{
    return static_cast<int>((value << 1) | (value >> 3));
}

int Expand3To5(uint32_t value)
{
    return static_cast<int>((value << 2) | (value >> 1));
}

// A block's two end colours with red, green and blue in 5 bits and alpha in 4 bits.
struct BlockColours {
    int a[4]{};
    int b[4]{};
};

// Colour A has 15 bits: opaque RGB 5:5:4, or translucent ARGB 3:4:4:3.
void UnpackColourA(uint32_t bits, int* out)
{
    if (bits & 0x8000) {
        out[0] = (bits >> 10) & 0x1F;
        out[1] = (bits >> 5) & 0x1F;
        out[2] = Expand4To5((bits >> 1) & 0xF);
        out[3] = 0xF;
    } else {
        out[0] = Expand4To5((bits >> 8) & 0xF);
        out[1] = Expand4To5((bits >> 4) & 0xF);
        out[2] = Expand3To5((bits >> 1) & 0x7);
        out[3] = ((bits >> 12) & 0x7) << 1;
    }
}

// Colour B has 16 bits: opaque RGB 5:5:5, or translucent ARGB 3:4:4:4.
void UnpackColourB(uint32_t bits, int* out)
{
    if (bits & 0x8000) {
        out[0] = (bits >> 10) & 0x1F;
        out[1] = (bits >> 5) & 0x1F;
        out[2] = bits & 0x1F;
        out[3] = 0xF;
    } else {
        out[0] = Expand4To5((bits >> 8) & 0xF);
        out[1] = Expand4To5((bits >> 4) & 0xF);
        out[2] = Expand4To5(bits & 0xF);
        out[3] = ((bits >> 12) & 0x7) << 1;
    }
}

int Wrap(int value, int size)
{
    return ((value % size) + size) % size;
}

class PvrtcImage {
public:
    PvrtcImage(const uint8_t* data, int width, int height, bool twoBitMode)
        : m_twoBit(twoBitMode), m_blockWidth(BlockWidth(twoBitMode)), m_blocksX(BlocksAcross(width, twoBitMode)),
          m_blocksY(BlocksDown(height)), m_gridWidth(m_blocksX * m_blockWidth), m_gridHeight(m_blocksY * kBlockHeight),
          m_colours(m_blocksX * m_blocksY), m_weight(m_gridWidth * m_gridHeight, 0),
          m_punch(m_gridWidth * m_gridHeight, 0), m_fill(m_blocksX * m_blocksY, Fill::None)
    {
        for (int by = 0; by < m_blocksY; ++by) {
            for (int bx = 0; bx < m_blocksX; ++bx) {
                const uint8_t* block = data + kBlockBytes * TwiddleUV(m_blocksY, m_blocksX, by, bx);
                UnpackBlock(bx, by, ReadLittle32(block), ReadLittle32(block + 4));
            }
        }
        if (m_twoBit)
            FillInterpolatedTexels();
    }

    void Write(int width, int height, uint8_t* output) const
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                WriteTexel(x, y, output + 4 * (static_cast<size_t>(y) * width + x));
    }

private:
    void UnpackBlock(int bx, int by, uint32_t modulation, uint32_t colour)
    {
        BlockColours& colours = m_colours[by * m_blocksX + bx];
        UnpackColourA(colour & 0xFFFF, colours.a);
        UnpackColourB(colour >> 16, colours.b);
        const bool modeFlag = colour & 1;
        const int left = bx * m_blockWidth;
        const int top = by * kBlockHeight;

        if (!m_twoBit) {
            for (int i = 0; i < 16; ++i) {
                const uint32_t value = (modulation >> (2 * i)) & 3;
                const size_t texel = Texel(left + i % 4, top + i / 4);
                m_weight[texel] = static_cast<uint8_t>(modeFlag ? kPunchWeights[value] : kWeights[value]);
                m_punch[texel] = modeFlag && value == 2;
            }
            return;
        }
        if (!modeFlag) {
            // One bit per texel: colour A or colour B.
            for (int i = 0; i < 32; ++i)
                m_weight[Texel(left + i % 8, top + i / 8)] = ((modulation >> i) & 1) ? 8 : 0;
            return;
        }
        // Two bits for each texel of a checkerboard. The lowest bit of the first stored texel picks
        // how the others are filled; when it is set, the lowest bit of the stored texel at (4, 2)
        // (bit 20) picks vertical over horizontal. Both borrowed bits take their texel's high bit.
        Fill fill = Fill::Both;
        if (modulation & 1) {
            fill = (modulation & (1u << 20)) ? Fill::Vertical : Fill::Horizontal;
            modulation = (modulation & ~(1u << 20)) | ((modulation >> 1) & (1u << 20));
        }
        modulation = (modulation & ~1u) | ((modulation >> 1) & 1u);
        m_fill[by * m_blocksX + bx] = fill;
        int bit = 0;
        for (int y = 0; y < kBlockHeight; ++y) {
            for (int x = y & 1; x < 8; x += 2) {
                m_weight[Texel(left + x, top + y)] = static_cast<uint8_t>(kWeights[(modulation >> bit) & 3]);
                bit += 2;
            }
        }
        RK_ASSERT(bit == 32);
    }

    // The unstored texels of interpolated blocks average their stored neighbours, across block
    // edges and wrapping around the image.
    void FillInterpolatedTexels()
    {
        for (int y = 0; y < m_gridHeight; ++y) {
            for (int x = 0; x < m_gridWidth; ++x) {
                const Fill fill = m_fill[(y / kBlockHeight) * m_blocksX + x / m_blockWidth];
                if (fill == Fill::None || ((x ^ y) & 1) == 0)
                    continue;
                const int left = m_weight[Texel(Wrap(x - 1, m_gridWidth), y)];
                const int right = m_weight[Texel(Wrap(x + 1, m_gridWidth), y)];
                const int up = m_weight[Texel(x, Wrap(y - 1, m_gridHeight))];
                const int down = m_weight[Texel(x, Wrap(y + 1, m_gridHeight))];
                int weight = 0;
                if (fill == Fill::Both)
                    weight = (left + right + up + down + 2) / 4;
                else if (fill == Fill::Horizontal)
                    weight = (left + right + 1) / 2;
                else
                    weight = (up + down + 1) / 2;
                m_weight[Texel(x, y)] = static_cast<uint8_t>(weight);
            }
        }
    }

    // Each end colour is stored once per block and upscaled bilinearly between the centres of the
    // four blocks around the texel, then widened to 8 bits by repeating its top bits.
    void Upscale(int x, int y, bool second, int* out) const
    {
        const int halfWidth = m_blockWidth / 2;
        const int halfHeight = kBlockHeight / 2;
        const int bx0 = (x - halfWidth + m_gridWidth) / m_blockWidth - m_blocksX;
        const int by0 = (y - halfHeight + m_gridHeight) / kBlockHeight - m_blocksY;
        const int u = x - (bx0 * m_blockWidth + halfWidth);
        const int v = y - (by0 * kBlockHeight + halfHeight);
        const int* p = Colour(bx0, by0, second);
        const int* q = Colour(bx0 + 1, by0, second);
        const int* r = Colour(bx0, by0 + 1, second);
        const int* s = Colour(bx0 + 1, by0 + 1, second);
        for (int k = 0; k < 4; ++k) {
            const int top = p[k] * (m_blockWidth - u) + q[k] * u;
            const int bottom = r[k] * (m_blockWidth - u) + s[k] * u;
            out[k] = top * (kBlockHeight - v) + bottom * v;
        }
        // The sums carry 4 (4 bpp) or 5 (2 bpp) extra bits: bring colours to 5.3 and alpha to 4.4
        // fixed point, then repeat the top bits into the low ones.
        const int colourShift = m_twoBit ? 2 : 1;
        const int alphaShift = m_twoBit ? 1 : 0;
        for (int k = 0; k < 3; ++k) {
            out[k] >>= colourShift;
            out[k] += out[k] >> 5;
        }
        out[3] >>= alphaShift;
        out[3] += out[3] >> 4;
        for (int k = 0; k < 4; ++k)
            RK_ASSERT(out[k] < 256);
    }

    void WriteTexel(int x, int y, uint8_t* out) const
    {
        int a[4];
        int b[4];
        Upscale(x, y, false, a);
        Upscale(x, y, true, b);
        const size_t texel = Texel(x, y);
        const int weight = m_weight[texel];
        for (int k = 0; k < 4; ++k)
            out[k] = static_cast<uint8_t>((a[k] * (8 - weight) + b[k] * weight) / 8);
        if (m_punch[texel])
            out[3] = 0;
    }

    const int* Colour(int bx, int by, bool second) const
    {
        const BlockColours& colours = m_colours[Wrap(by, m_blocksY) * m_blocksX + Wrap(bx, m_blocksX)];
        return second ? colours.b : colours.a;
    }

    size_t Texel(int x, int y) const { return static_cast<size_t>(y) * m_gridWidth + x; }

    bool m_twoBit = false;
    int m_blockWidth = 0;
    int m_blocksX = 0;
    int m_blocksY = 0;
    int m_gridWidth = 0;
    int m_gridHeight = 0;
    std::vector<BlockColours> m_colours;
    std::vector<uint8_t> m_weight;
    std::vector<uint8_t> m_punch;
    std::vector<Fill> m_fill;
};

} // namespace

size_t PvrtcDataSize(int width, int height, bool twoBitMode)
{
    return static_cast<size_t>(BlocksAcross(width, twoBitMode)) * BlocksDown(height) * kBlockBytes;
}

bool IsPvrtcSizeValid(int width, int height)
{
    return width > 0 && height > 0 && POWER_OF_2(width) && POWER_OF_2(height);
}

size_t DecompressPVRTC(const uint8_t* compressed, int width, int height, uint8_t* output, bool twoBitMode)
{
    RK_ASSERT(IsPvrtcSizeValid(width, height));
    PvrtcImage(compressed, width, height, twoBitMode).Write(width, height, output);
    return PvrtcDataSize(width, height, twoBitMode);
}

uint32_t TwiddleUV(uint32_t YSize, uint32_t XSize, uint32_t YPos, uint32_t XPos)
{
    RK_ASSERT(YPos < YSize);
    RK_ASSERT(XPos < XSize);
    RK_ASSERT(POWER_OF_2(YSize));
    RK_ASSERT(POWER_OF_2(XSize));
    const uint32_t smaller = std::min(XSize, YSize);
    uint32_t twiddled = 0;
    int shift = 0;
    for (uint32_t bit = 1; bit < smaller; bit <<= 1, ++shift) {
        if (YPos & bit)
            twiddled |= 1u << (2 * shift);
        if (XPos & bit)
            twiddled |= 1u << (2 * shift + 1);
    }
    const uint32_t rest = (XSize > YSize ? XPos : YPos) >> shift;
    return twiddled | (rest << (2 * shift));
}
