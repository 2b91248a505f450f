/*
 * Loads, caches and draws the pictures and animations that the map's views share. Load brings in
 * the element libraries, running instances and fixed textures; LoadBattleRes fills the battle
 * atlas, from which GetSprite cuts sprites by name. One sprite or element serves all its uses, so
 * copies of an animation show the same frame, and a caller cannot count on the depth or colour
 * left by an earlier draw. Advance moves the clocks, apart from drawing. ReleaseAll drops the
 * users before the libraries and textures they were made from.
 */
#include "framework/mapview/CommonRes.h"

#include "core/graphics/ContentScale.h"
#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkSprite.h"
#include "core/text/rkText.h"
#include "core/graphics/rkTexture.h"
#include "core/effects/rkEffectLibrary.h"
#include "core/effects/rkEffectManager.h"
#include "element/rkElement.h"
#include "element/rkElementRes.h"
#include "element/rkElementResManager.h"
#include "element/rkLibrary.h"
#include "utility/Log.h"
#include "utility/rkFileUtils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;
// Height of the strip cut from the bottom of the frame picture as a sprite of its own.
constexpr float kFrameStrip = 20;
// The pulse swings between these two values and serves as the alpha of blinking rings.
constexpr float kPulseLow = 0.5f;
constexpr float kPulseHigh = 1.0f;
constexpr int kTopLevel = 6;
constexpr float kRingRadius = 11;
// Tints of the target marker by colour index (alpha in the top byte, red in the lowest).
constexpr uint32_t kTargetColors[] = {0xb40000ffu, 0xb40000ffu, 0xb42bd13bu, 0xb4ffffffu, 0xb4ffff00u};
// Building icons by index: 0..5, then the defences from 10.
constexpr const char* kAreaIcons[] = {"icon_makecard.png", "icon_stable.png", "icon_armory.png",
                                      "icon_port.png",     "icon_wonder.png", "icon_temple.png"};
constexpr const char* kDefenceIcons[] = {"icon_fence.png", "icon_trench.png", "icon_coastal.png", "icon_bunker.png"};
// The arrows after the defence icons, from DrawArrow's index 5.
constexpr const char* kArrows[] = {"target_arrow.png", "arrow_blue.png", "arrow_red.png", "arrow_shadow.png"};
constexpr const char* kResourceBoards[] = {"board_res_mat.png", "board_res_ind.png", "board_res_knw.png"};
// Types 11, 12 and 13 map to the three boards above.
constexpr int kFirstResourceType = 11;
// Fixed pictures of the battle atlas, made when a battle's pictures load so that no frame makes
// one.
constexpr const char* kBattleSprites[] = {
    "shield.png",        "flag_board.png", "hpbar_board.png",  "army_hp.png",       "army_board.png",
    "general_board.png", "city_hp.png",    "cityhp_board.png", "cityhp_board2.png", "icon_princess.png"};
// The soldier libraries of every army kind, the strike flashes and the auras share one atlas, so that the
// soldiers of all armies draw as one run; the fire has its own.
constexpr const char* kSharedAtlasUnits[] = {"unit_artillery", "unit_cavalry", "unit_infantry", "unit_defense",
                                             "unit_navy",      "anim_strike",  "anim_aura"};
constexpr const char* kCommonAtlas = "anim_common";

// Atlases of the battle pictures: name, and whether it is drawn at double resolution.
struct AtlasFile {
    const char* name = nullptr;
    float scale = 0;
};

std::string LevelName(const char* prefix, int level)
{
    return prefix + std::to_string(level) + ".png";
}

uint32_t WithAlpha(uint32_t rgb, float alpha)
{
    // The clamp keeps the alpha within one byte: 0.5 gives 127, and 1.3 gives 255 instead of
    // spilling over. A top byte already in the colour is masked off.
    const auto a = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    return (a << 24) | (rgb & 0xFFFFFFu);
}

} // namespace

uint32_t CCommonRes::SideColor(int side)
{
    // Takes the values of GetBoardSide: 0 no owner, 1 the player's side, others another side. Red
    // is in the lowest byte, so 0x0f0fe7 is a red; the alpha is added later by WithAlpha.
    switch (side) {
    case 0:
        return 0xcfc8aau;
    case 1:
        return 0x3aff00u;
    default:
        return 0x0f0fe7u;
    }
}

CCommonRes::CCommonRes() = default;

CCommonRes::~CCommonRes()
{
    // Exit may have released everything already; the lists are then empty and the pointers null,
    // so nothing is freed twice.
    ReleaseAll();
}

bool CCommonRes::Init(CKernel*)
{
    return Load();
}

bool CCommonRes::Exit(CKernel*)
{
    ReleaseAll();
    return true;
}

void CCommonRes::Update(CKernel*, float dt)
{
    Advance(dt);
}

bool CCommonRes::Load()
{
    // A failure is noted and loading goes on, so one missing library costs only its own pictures.
    bool complete = true;
    // The call stands left of the &&, so the remaining libraries still load after one has failed.
    for (const char* name : kSharedAtlasUnits)
        complete = LoadUnitLibrary(name, kCommonAtlas) && complete;
    rkElementRes* fire = LoadUnitLibrary("anim_fire", nullptr);
    complete = fire && GetLibrary("anim_status") && complete;
    const std::pair<Instance, std::pair<const char*, rkLibrary*>> instances[] = {
        {CHOOSE_YELLOW, {"choose_yellow", GetLibrary("anim_status")}},
        {CHOOSE_RED, {"choose_red", GetLibrary("anim_status")}},
        {FIRE, {"fire", fire ? fire->GetLibrary() : nullptr}},
        {SMOKE, {"smoke", fire ? fire->GetLibrary() : nullptr}},
        {LIGHT, {"light", fire ? fire->GetLibrary() : nullptr}}};
    for (const auto& [which, source] : instances) {
        const auto& [name, library] = source;
        // The item is looked up before an instance is made, so a missing one leaves its slot as it
        // was; the drawing methods skip a null slot.
        if (!library || !library->FindItem(name)) {
            complete = false;
            continue;
        }
        m_instances[which] = std::make_unique<rkElement>();
        m_instances[which]->Init(name, library);
        m_instances[which]->Play();
    }
    // The position in this list is the status index, so the names must stay in the order of the
    // enum.
    const char* statusNames[STATUS_COUNT] = {"anim_move_zoomin", "anim_move", "anim_attack", "card_target_green",
                                             "card_target_red"};
    for (int which = 0; which < STATUS_COUNT; ++which) {
        m_status[static_cast<size_t>(which)] = GetAnimation(statusNames[which], "anim_status", 1);
        complete = m_status[static_cast<size_t>(which)] && complete;
    }
    // Runs at 0.8 of normal speed. Its absence does not make Load report failure.
    m_targetMarker = GetAnimation("target_white", "anim_status", 0.8f);

    // Loading again keeps the textures held.
    for (const auto& [texture, name] : {std::pair{&m_frame, "tex_frame.png"}, std::pair{&m_line, "image_line.png"},
                                        std::pair{&m_blank, "blank.png"}}) {
        if (!*texture)
            *texture = LoadTextureKept(name);
    }
    // Splits the frame picture into its upper part and the bottom strip: a height of 100 gives 80
    // and 20. Both sprites draw from m_frame, so they are made once while it is held.
    if (m_frame && !m_frameTop) {
        const float w = static_cast<float>(m_frame->GetContentWidth());
        const float h = static_cast<float>(m_frame->GetContentHeight());
        m_frameTop = std::make_unique<rkSprite>(m_frame, 0, 0, w, h - kFrameStrip, 0, 0);
        m_frameStrip = std::make_unique<rkSprite>(m_frame, 0, h - kFrameStrip, w, kFrameStrip, 0, 0);
    }
    const bool effects = rkEffectLibrary::GetInstance().LoadImages("eff.xml");
    if (!effects)
        LogError("the effects' pictures \"eff.xml\" are missing");
    return complete && effects && m_frame && m_line && m_blank;
}

rkElementRes* CCommonRes::LoadUnitLibrary(const std::string& name, const char* sharedAtlas)
{
    // A library already listed is not requested again, which keeps one request for the one release
    // per name in ReleaseAll.
    if (rkElementRes* loaded = GetUnitLibrary(name))
        return loaded;
    rkElementRes* resource = rkElementResManager::GetInstance().GetElementRes(name, sharedAtlas);
    if (!resource) {
        LogError("element library \"%s\" is missing", name.c_str());
        return nullptr;
    }
    // Entered only after the null test, so ReleaseAll has no null resources to give back.
    m_unitLibraries[name] = resource;
    return resource;
}

rkElementRes* CCommonRes::GetUnitLibrary(const std::string& name) const
{
    const auto found = m_unitLibraries.find(name);
    return found == m_unitLibraries.end() ? nullptr : found->second;
}

rkTexture* CCommonRes::LoadTextureKept(const std::string& name)
{
    // The caller keeps the texture in a member, and ReleaseAll gives it back.
    rkTexture* texture = rkGraphics::GetInstance().LoadTexture(name);
    if (!texture)
        LogError("battle picture \"%s\" is missing", name.c_str());
    return texture;
}

void CCommonRes::Advance(float dt)
{
    // Shared elements advance here once per call, however many times they are drawn.
    for (const std::unique_ptr<rkElement>& instance : m_instances) {
        if (instance)
            instance->Update(dt);
    }
    for (auto& [name, animation] : m_animations)
        animation.element->Update(dt * animation.speed);
    m_pulse += m_pulseSpeed * dt;
    // At either end the value is set to the limit and the direction turns: 0.98 at speed 1 after
    // 0.05 seconds becomes 1.03, is cut to 1, and falls from there. Without the cut, a long frame
    // could leave it outside the range, where the direction would flip on every call.
    if (m_pulse < kPulseLow || m_pulse >= kPulseHigh) {
        m_pulse = std::clamp(m_pulse, kPulseLow, kPulseHigh);
        m_pulseSpeed = -m_pulseSpeed;
    }
}

void CCommonRes::ReleaseAll()
{
    // Running effects go first, then their definitions, then their pictures.
    rkEffectManager::GetInstance().Clear();
    rkEffectLibrary::GetInstance().Clear();
    rkEffectLibrary::GetInstance().UnloadImages();
    UnloadBattleRes();
    for (std::unique_ptr<rkElement>& instance : m_instances)
        instance.reset();
    m_animations.clear();
    // This pointer and the status list point into m_animations, which has just been emptied.
    m_targetMarker = nullptr;
    m_status.fill(nullptr);
    m_libraries.clear();
    m_cityNames.clear();
    // The two frame sprites draw from m_frame, so they go before the textures are released.
    m_frameTop.reset();
    m_frameStrip.reset();
    // Walks the addresses of the members, so each ends up null and a later Load fetches it again.
    for (rkTexture** texture : {&m_frame, &m_line, &m_blank}) {
        if (*texture)
            rkGraphics::GetInstance().ReleaseTexture(*texture);
        *texture = nullptr;
    }
    // The instances made from them are gone.
    for (auto& [name, resource] : m_unitLibraries)
        rkElementResManager::GetInstance().ReleaseElementRes(resource);
    m_unitLibraries.clear();
}

rkLibrary* CCommonRes::GetLibrary(const std::string& name)
{
    const auto found = m_libraries.find(name);
    if (found != m_libraries.end())
        return found->second.library.get();
    const std::string plain = name;
    const std::string high = name + "_hd";
    // A double-resolution screen tries the "_hd" files first and others the plain ones; either
    // falls back to the other when the atlas is missing or does not load.
    const std::string order[] = {contentScale == 2 ? high : plain, contentScale == 2 ? plain : high};
    for (const std::string& base : order) {
        auto atlas = std::make_unique<rkImageAtlas>();
        if (GetResourceFullPath((base + ".xml").c_str()).empty() || !atlas->Load(base + ".xml", 1))
            continue;
        auto library = std::make_unique<rkLibrary>();
        if (!library->Load(base + ".bin", atlas.get()))
            return nullptr;
        // The pointer is taken before the move and stays good, since the object itself does not
        // move. The atlas is stored beside the library, which was loaded against it.
        rkLibrary* loaded = library.get();
        m_libraries[name] = {std::move(atlas), std::move(library)};
        return loaded;
    }
    // A failure is not remembered, so the next request searches and logs again.
    LogError("element library \"%s\" is missing", name.c_str());
    return nullptr;
}

rkElement* CCommonRes::GetAnimation(const std::string& element, const std::string& library, float speed)
{
    // The speed is not part of the key, as in "anim_status/target_white": the first request for an
    // element sets its speed, and later requests share it.
    const std::string key = library + "/" + element;
    const auto found = m_animations.find(key);
    if (found != m_animations.end())
        return found->second.element.get();
    // The soldier libraries live in the element resource cache, the others here.
    const rkElementRes* unit = GetUnitLibrary(library);
    rkLibrary* loaded = unit ? unit->GetLibrary() : GetLibrary(library);
    // Tested before the map entry is made, because Advance updates the elements in the map without
    // a null test.
    if (!loaded || !loaded->FindItem(element))
        return nullptr;
    Animation& animation = m_animations[key];
    animation.element = std::make_unique<rkElement>();
    animation.element->Init(element, loaded);
    animation.element->Play();
    animation.speed = speed;
    return animation.element.get();
}

bool CCommonRes::LoadBattleRes(bool lowResolution)
{
    // Starts from an empty atlas and empty caches. This also drops names that were looked up too
    // early and remembered as missing.
    UnloadBattleRes();
    // The terrain decorations and the buildings may have atlases of their own; the battle
    // pictures must be there. The terrain's double resolution is for a double-resolution screen
    // with the memory to spare.
    const bool sharpTerrain = contentScale == 2 && !lowResolution;
    const AtlasFile extras[] = {{sharpTerrain ? "terrain_hd.xml" : "terrain.xml", sharpTerrain ? 2.0f : 1.0f},
                                {"buildings_hd.xml", 2}};
    // A missing file is passed over silently; one that is there but does not load is logged. The
    // files add to one atlas, so a picture is found by name whichever file it came from.
    for (const AtlasFile& atlas : extras) {
        if (!GetResourceFullPath(atlas.name).empty() && !m_battleAtlas.Load(atlas.name, atlas.scale))
            LogError("battle pictures \"%s\" do not load; the map draws without them", atlas.name);
    }
    if (!m_battleAtlas.Load("battleres_hd.xml", 2))
        return false;
    // Called for its effect: the sprite is left in the cache.
    for (const char* name : kBattleSprites)
        GetSprite(name);
    for (size_t board = 0; board < m_resourceBoards.size(); ++board)
        m_resourceBoards[board] = GetSprite(kResourceBoards[board]);
    // Kinds and indices start at 1, so slot 0 stays null. Kind 2 with index 3 is
    // "unit_icon_23.png".
    for (size_t kind = 1; kind < m_unitIcons.size(); ++kind) {
        for (size_t index = 1; index < m_unitIcons[kind].size(); ++index)
            m_unitIcons[kind][index] = GetSprite("unit_icon_" + std::to_string(kind) + std::to_string(index) + ".png");
    }
    return true;
}

void CCommonRes::UnloadBattleRes()
{
    // Sprites go before the atlas whose textures they draw from. The icon and board lists point to
    // these sprites and are cleared with them; sprite pointers kept elsewhere end here too.
    m_sprites.clear();
    for (auto& icons : m_unitIcons)
        icons.fill(nullptr);
    m_resourceBoards.fill(nullptr);
    m_battleAtlas.Clear();
}

const rkImageInfo* CCommonRes::GetAtlasImage(const std::string& name) const
{
    return m_battleAtlas.FindImage(name);
}

rkSprite* CCommonRes::GetSprite(std::string_view name)
{
    const auto found = m_sprites.find(name);
    if (found != m_sprites.end())
        return found->second.get();
    // The entry is made even when the atlas has no such image, so null is remembered and the atlas
    // is asked once per name.
    std::unique_ptr<rkSprite>& sprite = m_sprites[std::string(name)];
    if (const rkImageInfo* image = GetAtlasImage(std::string(name)))
        sprite = std::make_unique<rkSprite>(image->texture, image->x, image->y, image->w, image->h, image->refX,
                                            image->refY);
    return sprite.get();
}

rkText* CCommonRes::GetCityNameText(const std::string& name)
{
    // A label is built at its first request and lives until ReleaseAll; reloading the battle
    // pictures does not touch it.
    std::unique_ptr<rkText>& text = m_cityNames[name];
    if (!text) {
        text = std::make_unique<rkText>();
        text->SetFont("font_city");
        text->SetText(name.c_str());
    }
    return text.get();
}

void CCommonRes::DrawSprite(std::string_view name, float x, float y, float depth, float alpha)
{
    rkSprite* sprite = GetSprite(name);
    if (!sprite)
        return;
    sprite->SetDepth(depth);
    sprite->SetAlpha(-1, alpha);
    sprite->Draw(x, y);
}

void CCommonRes::DrawHpRing(int countryId, int side, float depth, int hp, int maxHp, int level, float x, float y,
                            float alpha, bool blink, bool shield)
{
    // The pulse replaces the alpha passed in. All blinking rings read the same pulse, so they
    // blink together.
    if (blink)
        alpha = m_pulse;
    DrawSprite("hpbar_board.png", x, y, depth, alpha);
    if (rkSprite* ring = GetSprite("army_hp.png")) {
        // More hit points than the maximum still draw one full circle.
        const float sweep = maxHp < 1 ? 2 * kPi : std::clamp(hp, 0, maxHp) * 2 * kPi / static_cast<float>(maxHp);
        ring->SetDepth(depth);
        ring->SetVertexColor(WithAlpha(SideColor(side), alpha), -1);
        // The arc always ends at 3/2 pi and its start moves: 5 of 20 hit points sweep pi/2, from
        // pi to 3/2 pi. A maximum below 1 draws a full circle.
        ring->DrawSector(x, y, 3 * kPi / 2 - sweep, sweep, kRingRadius, 1);
    }
    DrawSprite(FlagName(countryId), x - 10, y - 10, depth, alpha);
    // The shield and the level mark share one place, and the shield wins.
    if (shield) {
        DrawSprite("shield.png", x + 13, y - 3, depth, 1);
    } else if (level >= 2) {
        // The pictures are numbered one below the level: level 2 shows "level_1.png", and 6 or
        // more starts at "level_5.png". Level 1 has no mark.
        if (rkSprite* mark = GetLevelSprite("level_", std::min(level, kTopLevel) - 1)) {
            mark->SetDepth(depth);
            mark->Draw(x + 13, y - 3);
        }
    }
}

rkSprite* CCommonRes::GetLevelSprite(const char* prefix, int level)
{
    // A level beyond the pictures there are shows the highest one.
    for (int n = std::min(level, kTopLevel); n >= 1; --n) {
        // Level 9 starts at picture 6 and steps down until one exists. A level below 1 finds none.
        if (rkSprite* sprite = GetSprite(LevelName(prefix, n)))
            return sprite;
    }
    return nullptr;
}

std::string CCommonRes::FlagName(int countryId)
{
    const std::string digits = std::to_string(countryId);
    // Pads to two digits: 7 gives "f_07.png" and 123 gives "f_123.png". The size test keeps the
    // unsigned subtraction from wrapping for longer numbers.
    return "f_" + std::string(digits.size() < 2 ? 2 - digits.size() : 0, '0') + digits + ".png";
}

void CCommonRes::DrawUnitIcon(int kind, int index, float x, float y, float depth, float alpha)
{
    DrawSprite("army_board.png", x, y, depth, alpha);
    // Both indices are checked before the table is read. An unknown unit still shows its empty
    // board, which is already drawn.
    const bool known = kind > 0 && index > 0 && kind < static_cast<int>(m_unitIcons.size()) &&
                       index < static_cast<int>(m_unitIcons[0].size());
    rkSprite* icon = known ? m_unitIcons[static_cast<size_t>(kind)][static_cast<size_t>(index)] : nullptr;
    if (!icon)
        return;
    icon->SetDepth(depth);
    icon->SetAlpha(-1, alpha);
    // A tablet draws the icon at half size; the board below it keeps its size.
    const float scale = rkGraphics::GetInstance().IsTablet() ? 0.5f : 1.0f;
    icon->DrawTransformed(x, y - 17, 0, scale, scale);
}

void CCommonRes::DrawNamedImage(const std::string& photo, float x, float y, float alpha, float scale)
{
    if (photo.empty())
        return;
    rkSprite* portrait = GetSprite(photo + ".png");
    if (!portrait)
        return;
    // The board comes first so that the portrait lies over it. A missing board is skipped, whereas
    // a missing portrait has already ended the call.
    for (rkSprite* sprite : {GetSprite("general_board.png"), portrait}) {
        if (!sprite)
            continue;
        sprite->SetVertexColor(WithAlpha(0xFFFFFF, alpha), -1);
        sprite->DrawTransformed(x, y, 0, scale, scale);
    }
}

void CCommonRes::DrawCountryFlag(int countryId, float x, float y, float depth)
{
    // Callers give a point 10 units right of and below where the flag's sprite is placed.
    DrawSprite(FlagName(countryId), x - 10, y - 10, depth, 1);
}

void CCommonRes::DrawTargetMarker(int colorIndex, float x, float y, float scale)
{
    rkElement* marker = m_targetMarker;
    if (!marker || colorIndex < 0 || colorIndex >= static_cast<int>(std::size(kTargetColors)))
        return;
    // The place along y goes into the depth and the transform's own y stays 0, as the upright view
    // needs. A scale of 0.9 gives 0.45 across and 0.315 upward, so the marker looks flattened.
    marker->DrawWithColor({0.5f * scale, 0, 0, 0.35f * scale, x, 0}, kTargetColors[colorIndex], -y);
}

void CCommonRes::DrawCityBoard(int side, int hp, int maxHp, int level, bool bigCity, bool princess, bool card, float x,
                               float y)
{
    DrawSprite(bigCity ? "cityhp_board2.png" : "cityhp_board.png", x + 14, y - 4, 0, 1);
    rkSprite* bar = GetSprite("city_hp.png");
    // Without hit points, or without a maximum to divide by, only the board shows.
    if (bar && hp > 0 && maxHp > 0) {
        // A bar never runs past its picture, whatever the hit points say.
        const float share = std::min(1.0f, static_cast<float>(hp) / static_cast<float>(maxHp));
        // Not null here: the sprite exists only if the atlas had an image of this name.
        const rkImageInfo* image = GetAtlasImage("city_hp.png");
        // Cut anew from the full width on each call, because the shared sprite still has the width
        // of the last city drawn. With 30 of 120 hit points a quarter of the picture shows.
        bar->SetSourceRect(image->x, image->y, image->w * share, image->h);
        bar->SetVertexColor(WithAlpha(SideColor(side), 1), -1);
        bar->Draw(x + 16, y - 2.5f);
    }
    DrawLevelMark(level, bigCity, x + 14, y - 6);
    // Two icons stand at x + 26 and x + 38; a single one takes the middle, x + 32.
    if (princess && card) {
        DrawSprite("icon_princess.png", x + 26, y - 10, 0, 1);
        DrawSprite("icon_makecard.png", x + 38, y - 10, 0, 1);
    } else if (princess || card) {
        DrawSprite(princess ? "icon_princess.png" : "icon_makecard.png", x + 32, y - 10, 0, 1);
    }
}

void CCommonRes::DrawAreaIcon(int index, float x, float y)
{
    // Index 3 is the port and 12 the coastal defence. The gap from 6 to 9 and anything outside the
    // lists draw nothing.
    if (index >= 0 && index < static_cast<int>(std::size(kAreaIcons)))
        DrawSprite(kAreaIcons[index], x, y, 0, 1);
    else if (index >= 10 && index < 10 + static_cast<int>(std::size(kDefenceIcons)))
        DrawSprite(kDefenceIcons[index - 10], x, y, 0, 1);
}

void CCommonRes::DrawLevelMark(int level, bool bigCity, float x, float y)
{
    if (rkSprite* mark = GetLevelSprite(bigCity ? "mcity_lv" : "city_lv", level)) {
        mark->SetDepth(0);
        mark->Draw(x, y);
    }
}

void CCommonRes::DrawFire(float x, float y, float alpha)
{
    // The depth is 6 less than that of smoke at the same point: for y 100, -106 against -100.
    if (rkElement* fire = m_instances[FIRE].get())
        fire->DrawWithColor({0.5f, 0, 0, 0.5f, x, 0}, WithAlpha(0xFFFFFF, alpha), -6 - y);
}

void CCommonRes::DrawSmoke(float x, float y, float alpha)
{
    if (rkElement* smoke = m_instances[SMOKE].get())
        smoke->DrawWithColor({0.5f, 0, 0, 0.5f, x, 0}, WithAlpha(0xFFFFFF, alpha), -y);
}

void CCommonRes::DrawArrow(int index, float x, float y)
{
    // Indices count from 1: 1..4 are the defences and 5..8 the arrows, so 6 gives arrow 1, the
    // blue one. Other values draw nothing.
    const int icon = index - 1;
    const int arrow = index - 1 - static_cast<int>(std::size(kDefenceIcons));
    if (icon >= 0 && icon < static_cast<int>(std::size(kDefenceIcons)))
        DrawSprite(kDefenceIcons[icon], x, 0, -y, 1);
    else if (arrow >= 0 && arrow < static_cast<int>(std::size(kArrows)))
        DrawSprite(kArrows[arrow], x, 0, -y, 1);
}

void CCommonRes::DrawStatusAnim(int index, float x, float y)
{
    if (index < 0 || index > 1)
        return;
    // Index 0 is the green mark and 1 the red one. A mark that did not load is skipped.
    if (rkElement* mark = m_status[index == 0 ? CARD_TARGET_GREEN : CARD_TARGET_RED])
        mark->Draw({0.5f, 0, 0, 0.35f, x, 0}, -y);
}

void CCommonRes::DrawFrameImage(rkSprite& sprite, bool highlight, float x, float y, float depth, float alpha)
{
    sprite.SetDepth(depth);
    sprite.SetBlendMode(kBlendAlpha);
    sprite.SetAlpha(-1, alpha);
    sprite.Draw(x, y);
    if (!highlight)
        return;
    // The highlight is a second pass that adds light, with an alpha swinging from 0 to 0.5 as the
    // pulse runs from 0.5 to 1. Normal blending is restored afterwards because the sprite belongs
    // to the caller.
    sprite.SetBlendMode(kBlendAdditive);
    sprite.SetAlpha(-1, m_pulse - kPulseLow);
    sprite.Draw(x, y);
    sprite.SetBlendMode(kBlendAlpha);
}

void CCommonRes::DrawStatusIcon(int type, float x, float y, float scale)
{
    // Types outside 11..13 have no board, but the glint below is drawn for them as well.
    const int board = type - kFirstResourceType;
    if (board >= 0 && board < static_cast<int>(m_resourceBoards.size()) &&
        m_resourceBoards[static_cast<size_t>(board)]) {
        rkSprite* sprite = m_resourceBoards[static_cast<size_t>(board)];
        sprite->SetDepth(0);
        // The sprite is shared, so its alpha is set back to full before it is drawn.
        sprite->SetAlpha(-1, 1);
        sprite->DrawTransformed(x, y, 0, scale, scale);
    }
    if (rkElement* glint = m_instances[LIGHT].get())
        glint->Draw({0.5f, 0, 0, 0.5f, x - 6.5f, y - 8.5f}, 0);
}
