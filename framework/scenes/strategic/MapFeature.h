#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CKernel;

// Text alignments of the features' labels: centred both ways, and left and top.
constexpr int kTextCentred = 0x22;
constexpr int kTextLeft = 0x11;
class rkSprite;
class rkTexture;

// A thing on a strategic map: a picture, a campaign area, a stage or a city. Positions and sizes
// are map units; the feature map's world is the map times the kernel's pixel ratio v, so a feature
// draws a map point (x, y) at (v x, v y) and HitTest gets points of that world.
class IMapFeature {
public:
    struct Rect {
        float x = 0;
        float y = 0;
        float w = 0;
        float h = 0;
    };

    virtual ~IMapFeature() = default;

    // The box around the position: (x - w/2, y - h/2, w, h).
    virtual Rect GetRect() const;
    // Whether the world point hits the feature; features that take no taps say no.
    virtual bool HitTest(CKernel* kernel, float px, float py);
    // Loads the feature's pictures and texts.
    virtual void Init(CKernel* kernel) = 0;
    // Frees what Init loaded; safe to call twice.
    virtual void Release(CKernel* kernel) = 0;
    virtual void Update(CKernel* kernel, float dt);
    virtual void Render(CKernel* kernel) = 0;

    int id = 0;
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
    // Set by the feature map; orders drawing and hit testing.
    int layer = 0;
    bool selected = false;
    // Set by a screen: the feature map initialises the feature again before its next update.
    bool dirty = false;
};

// A whole texture of the bundle cut into a sprite; the texture goes with the sprite. A missing
// file is logged and leaves no sprite.
class CTextureSprite {
public:
    CTextureSprite();
    ~CTextureSprite();
    CTextureSprite(const CTextureSprite&) = delete;
    CTextureSprite& operator=(const CTextureSprite&) = delete;

    // The texture with insetX / insetY texels cut away on each side, anchored at its top-left;
    // false, logged, when it is missing (the map draws without it).
    bool Load(const std::string& fileName, float insetX, float insetY);
    void Release();
    rkSprite* Get() const { return m_sprite.get(); }
    rkTexture* GetTexture() const { return m_texture; }

private:
    rkTexture* m_texture = nullptr;
    std::unique_ptr<rkSprite> m_sprite;
};

// A picture of the bundle at a map position (the strips of the world map); takes no taps.
class CMapImageFeature : public IMapFeature {
public:
    explicit CMapImageFeature(std::string fileName);
    ~CMapImageFeature() override;

    void Init(CKernel* kernel) override;
    void Release(CKernel* kernel) override;
    void Render(CKernel* kernel) override;

    void SetInset(float x, float y)
    {
        m_insetX = x;
        m_insetY = y;
    }
    void SetScale(float x, float y)
    {
        m_scaleX = x;
        m_scaleY = y;
    }
    const std::string& GetFileName() const { return m_fileName; }
    bool IsLoaded() const { return m_picture.Get() != nullptr; }

private:
    std::string m_fileName;
    CTextureSprite m_picture;
    float m_insetX = 0;
    float m_insetY = 0;
    float m_scaleX = 1;
    float m_scaleY = 1;
};

// The kernel's pixel ratio v (1 without a kernel).
float MapPixelRatio(const CKernel* kernel);
