#pragma once

#include "core/graphics/rkImageAtlas.h"
#include "framework/kernel/IEntity.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class rkElement;
class rkElementRes;
class rkLibrary;
class rkSprite;
class rkText;
class rkTexture;

// The battle pictures the map, its layers and the screens share (kernel entity "Resource"):
// the status and fire animations, the frame, line and blank textures, and, around each battle,
// the battle atlas with its flags, portraits, city, building and unit pictures. Everything is
// made once and cached by name, so drawing a map creates nothing per frame. The draw helpers
// draw armies, cities, flags and markers the same way for every caller.
class CCommonRes : public IEntity {
public:
    // The playing element instances every map shares.
    enum Instance : int { CHOOSE_YELLOW, CHOOSE_RED, FIRE, SMOKE, LIGHT, INSTANCE_COUNT };
    // The status animations, advanced at their own speeds: the move range as it is revealed and
    // once it stands, the attack mark, and the card target marks.
    enum Status : int { MOVE_REVEAL, MOVE_FIXED, ATTACK_MARK, CARD_TARGET_GREEN, CARD_TARGET_RED, STATUS_COUNT };
    // Side colours of hit-point rings and bars, without alpha (red in the lowest byte).
    static uint32_t SideColor(int side);

    CCommonRes();
    ~CCommonRes() override;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void Update(CKernel* kernel, float dt) override;

    // The libraries, instances and textures of Init without a kernel; false when one is missing
    // (what did load stays usable).
    [[nodiscard]] bool Load();
    // The army kinds' soldier libraries and the strike library, shared through the element
    // resource cache and held until ReleaseAll; null when it does not load.
    [[nodiscard]] rkElementRes* LoadUnitLibrary(const std::string& name, const char* sharedAtlas);
    rkElementRes* GetUnitLibrary(const std::string& name) const;
    // The animations and the pulse, by dt seconds.
    void Advance(float dt);
    void ReleaseAll();

    // The battle atlas; the terrain's at double resolution only on a double-resolution screen
    // without lowResolution (low memory). False when the battle pictures do not load.
    [[nodiscard]] bool LoadBattleRes(bool lowResolution);
    void UnloadBattleRes();

    // "<name>.xml" and "<name>.bin" (or their "_hd" forms, tried first at content scale 2), kept
    // under the name; null when they do not load.
    rkLibrary* GetLibrary(const std::string& name);
    // A playing instance of the element, made once per library and element and advanced at the
    // speed; null when the library or the element is missing. A soldier library loaded by Load is
    // found by its name too.
    rkElement* GetAnimation(const std::string& element, const std::string& library, float speed);
    rkElement* GetInstance(Instance which) const { return m_instances[which].get(); }
    rkElement* GetStatusAnimation(Status which) const { return m_status[which]; }

    const rkImageInfo* GetAtlasImage(const std::string& name) const;
    // A sprite of the battle atlas image, made once; null when the atlas has no such image. A
    // name seen before is found without allocating.
    rkSprite* GetSprite(std::string_view name);
    // The name in the font "font_city", made once per name.
    rkText* GetCityNameText(const std::string& name);
    rkTexture* GetBlankTexture() const { return m_blank; }
    rkTexture* GetLineTexture() const { return m_line; }
    // "tex_frame.png" without its bottom strip, and the 20-point strip.
    rkSprite* GetFrameSprite() const { return m_frameTop.get(); }
    rkSprite* GetFrameStripSprite() const { return m_frameStrip.get(); }
    // Swings between 0.5 and 1.0.
    float GetPulse() const { return m_pulse; }

    // The army's ring: the board, the hit points as a sweep in the side's colour, the flag and the
    // level or shield mark. Hit points above the maximum draw a full ring.
    void DrawHpRing(int countryId, int side, float depth, int hp, int maxHp, int level, float x, float y, float alpha,
                    bool blink, bool shield);
    // The army board with the unit icon of (kind 1..3, index 1..6) over it; an army fading out
    // passes its alpha.
    void DrawUnitIcon(int kind, int index, float x, float y, float depth, float alpha = 1);
    // The general's portrait in its board; nothing for an unknown photo.
    void DrawNamedImage(const std::string& photo, float x, float y, float alpha, float scale);
    void DrawCountryFlag(int countryId, float x, float y, float depth);
    // Colour index 0..4.
    void DrawTargetMarker(int colorIndex, float x, float y, float scale);
    void DrawCityBoard(int side, int hp, int maxHp, int level, bool bigCity, bool princess, bool card, float x,
                       float y);
    void DrawAreaIcon(int index, float x, float y);
    void DrawLevelMark(int level, bool bigCity, float x, float y);
    void DrawFire(float x, float y, float alpha);
    void DrawSmoke(float x, float y, float alpha);
    // 1..4 the fortification marks (fence, trench, coastal, bunker), 5 the target arrow, 6 and 7
    // the blue and red arrows, 8 an arrow's shadow; upright on the ground point (x, y).
    void DrawArrow(int index, float x, float y);
    // The card target mark: 0 green (friends), 1 red (enemies); nothing below 0.
    void DrawStatusAnim(int index, float x, float y);
    // With the highlight a second, additive pass pulses over the sprite.
    void DrawFrameImage(rkSprite& sprite, bool highlight, float x, float y, float depth, float alpha);
    // Types 11, 12 and 13 draw the material, industry or knowledge board; every type its glint.
    void DrawStatusIcon(int type, float x, float y, float scale);

private:
    struct Library {
        std::unique_ptr<rkImageAtlas> atlas;
        std::unique_ptr<rkLibrary> library;
    };
    struct Animation {
        std::unique_ptr<rkElement> element;
        float speed = 1;
    };
    [[nodiscard]] rkTexture* LoadTextureKept(const std::string& name);
    void DrawSprite(std::string_view name, float x, float y, float depth, float alpha);
    // The picture of the prefix and the level, or of the highest level below it there is.
    rkSprite* GetLevelSprite(const char* prefix, int level);
    // "f_07.png" for country 7.
    static std::string FlagName(int countryId);

    std::map<std::string, rkElementRes*> m_unitLibraries;
    std::map<std::string, Library> m_libraries;
    std::array<std::unique_ptr<rkElement>, INSTANCE_COUNT> m_instances;
    std::map<std::string, Animation> m_animations;
    rkImageAtlas m_battleAtlas;
    // Names the atlas lacks are kept too (null), so a frame never looks them up again.
    std::map<std::string, std::unique_ptr<rkSprite>, std::less<>> m_sprites;
    // Unit icons by kind and index, and the target marker, found once.
    std::array<std::array<rkSprite*, 7>, 6> m_unitIcons{};
    rkElement* m_targetMarker = nullptr;
    std::array<rkElement*, STATUS_COUNT> m_status{};
    // The material, industry and knowledge boards.
    std::array<rkSprite*, 3> m_resourceBoards{};
    std::map<std::string, std::unique_ptr<rkText>> m_cityNames;
    rkTexture* m_frame = nullptr;
    rkTexture* m_line = nullptr;
    rkTexture* m_blank = nullptr;
    std::unique_ptr<rkSprite> m_frameTop;
    std::unique_ptr<rkSprite> m_frameStrip;
    float m_pulse = 0.8f;
    float m_pulseSpeed = -0.8f;
};
