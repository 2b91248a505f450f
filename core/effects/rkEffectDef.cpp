/*
 * Turns the XML of an effect into emitter definitions, which running emitters then point to. Load
 * opens the file and passes it to Parse, which gives each element under the root an rkEmitterDef
 * slot. The children of that element go to ReadParameter, which picks the fields to fill by the
 * name attribute and leaves the image and the two tracks to helpers. Missing attributes fall back
 * to defaults instead of failing the load.
 */
#include "core/effects/rkEffectDef.h"

#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkImageAtlas.h"
#include "core/graphics/rkSprite.h"
#include "utility/Log.h"
#include "utility/RapidXml.h"
#include "utility/Utility.h"

#include <algorithm>
#include <numbers>

namespace {

// Angles are in degrees in the file and in radians here: 90 becomes about 1.571.
constexpr float kDegrees = std::numbers::pi_v<float> / 180;

// The cast keeps the low eight bits and does not clamp, so the file must stay within 0-255; 300
// would turn into 44.
uint8_t ColorByte(const CXmlNode& node, const char* name)
{
    return static_cast<uint8_t>(node.GetInt(name, 0));
}

void ReadMinMax(const CXmlNode& node, float& min, float& max, float factor = 1)
{
    min = node.GetFloat("min", 0) * factor;
    max = node.GetFloat("max", 0) * factor;
}

void ReadColor(const CXmlNode& node, rkEmitterDef& emitter, int channel)
{
    emitter.colorMin[channel] = ColorByte(node, "min");
    emitter.colorMax[channel] = ColorByte(node, "max");
}

// Keys keep the file's order and the emitter only walks forward through them, so their times have
// to ascend. Keys beyond the eighth are dropped.
void ReadTimeTrack(const CXmlDocument& document, const CXmlNode& track, rkEmitterDef& emitter)
{
    emitter.emissionKeyCount = 0;
    for (CXmlNode key = document.FirstChild(track); !key.IsNull() && emitter.emissionKeyCount < rkEmitterDef::kMaxKeys;
         key = key.NextSibling()) {
        if (!key.IsElement())
            continue;
        rkEmissionKey& emission = emitter.emissionKeys[emitter.emissionKeyCount++];
        emission.time = key.GetFloat("time", 0);
        // Clamping turns 70000 into 65535 and -5 into 0, where a bare cast to 16 bits would wrap
        // them.
        emission.quantity = static_cast<uint16_t>(std::clamp(key.GetInt("quantity", 0), 0, 0xFFFF));
    }
}

// Keys are stored in file order, which has to be ascending life. An element with no life or a
// negative one is skipped and takes no slot.
void ReadLifeTrack(const CXmlDocument& document, const CXmlNode& track, rkEmitterDef& emitter)
{
    emitter.lifeKeyCount = 0;
    for (CXmlNode node = document.FirstChild(track); !node.IsNull() && emitter.lifeKeyCount < rkEmitterDef::kMaxKeys;
         node = node.NextSibling()) {
        if (!node.IsElement())
            continue;
        rkLifeKey key;
        key.life = node.GetFloat("life", -1);
        if (key.life < 0)
            continue;
        key.speed = node.GetFloat("speed", -100000);
        key.gravity = node.GetFloat("gravity", -100000);
        key.scale = node.GetFloat("scale", -100000);
        key.rotationSpeed = node.GetFloat("rotspeed", -100000);
        key.r = node.GetFloat("r", -1);
        key.g = node.GetFloat("g", -1);
        key.b = node.GetFloat("b", -1);
        key.a = node.GetFloat("a", -1);
        // A value still at its default counts as not given and sets no bit. A key with only scale
        // 2 and a 0 gets 0x04 | 0x20 = 0x24. One bit covers r, g and b together, and any of them
        // sets it.
        key.flags = (key.speed > -100000 ? kLifeKeySpeed : 0) | (key.gravity > -100000 ? kLifeKeyGravity : 0) |
                    (key.scale > -100000 ? kLifeKeyScale : 0) |
                    (key.rotationSpeed > -100000 ? kLifeKeyRotationSpeed : 0) |
                    (key.r >= 0 || key.g >= 0 || key.b >= 0 ? kLifeKeyColor : 0) | (key.a >= 0 ? kLifeKeyAlpha : 0);
        emitter.lifeKeys[emitter.lifeKeyCount++] = key;
    }
}

void ReadImage(const CXmlNode& node, rkEmitterDef& emitter, const rkImageAtlas* atlas)
{
    emitter.particleWidth = node.GetFloat("width", 0);
    emitter.particleHeight = node.GetFloat("height", 0);
    const char* file = node.GetString("file", "");
    const rkImageInfo* image = atlas && *file ? atlas->FindImage(file) : nullptr;
    // With no atlas, no file name or no such image, the emitter keeps its particle size but has no
    // sprite: it still simulates and draws nothing.
    if (!image) {
        emitter.sprite.reset();
        return;
    }
    emitter.spriteWidth = image->w;
    emitter.spriteHeight = image->h;
    emitter.sprite = std::make_unique<rkSprite>(image->texture, image->x, image->y, image->w, image->h, image->refX,
                                                image->refY);
    if (StrEqual(node.GetString("blend", ""), "add"))
        emitter.sprite->SetBlendMode(kBlendAdditive);
}

void ReadParameter(const CXmlDocument& document, const CXmlNode& node, rkEmitterDef& emitter,
                   const rkImageAtlas* atlas)
{
    const char* name = node.GetString("name", "");
    if (StrEqual(name, "settings")) {
        emitter.looping = !StrEqual(node.GetString("mode", ""), "once");
        const char* type = node.GetString("type", "");
        // Cleared first, so a line or an ellipse leaves the second value at 0.
        emitter.shapeSize = {0, 0};
        if (StrEqual(type, "line")) {
            emitter.shape = kShapeLine;
            emitter.shapeSize[0] = node.GetFloat("len", 0);
        } else if (StrEqual(type, "area")) {
            emitter.shape = kShapeArea;
            emitter.shapeSize = {node.GetFloat("width", 0), node.GetFloat("height", 0)};
        } else if (StrEqual(type, "ellipse")) {
            emitter.shape = kShapeEllipse;
            emitter.shapeSize[0] = node.GetFloat("r", 0);
        } else {
            emitter.shape = kShapePoint;
        }
    } else if (StrEqual(name, "image")) {
        ReadImage(node, emitter, atlas);
    } else if (StrEqual(name, "life")) {
        ReadMinMax(node, emitter.lifeMin, emitter.lifeMax);
    } else if (StrEqual(name, "angle")) {
        ReadMinMax(node, emitter.directionMin, emitter.directionMax, kDegrees);
    } else if (StrEqual(name, "rotangle")) {
        // With "regular", Spawn takes the rotation from the direction and does not read the range
        // below.
        emitter.rotationFollowsDirection = StrEqual(node.GetString("type", ""), "regular") ? 1.0f : 0.0f;
        ReadMinMax(node, emitter.rotationMin, emitter.rotationMax, kDegrees);
    } else if (StrEqual(name, "speed")) {
        ReadMinMax(node, emitter.speedMin, emitter.speedMax);
    } else if (StrEqual(name, "gravity")) {
        ReadMinMax(node, emitter.gravityMin, emitter.gravityMax);
    } else if (StrEqual(name, "scale")) {
        ReadMinMax(node, emitter.scaleMin, emitter.scaleMax);
    } else if (StrEqual(name, "rotspeed")) {
        // Not converted like the angles: Move adds it to a rotation in radians, so the file gives
        // radians per second.
        ReadMinMax(node, emitter.rotationSpeedMin, emitter.rotationSpeedMax);
    } else if (StrEqual(name, "r")) {
        ReadColor(node, emitter, 0);
    } else if (StrEqual(name, "g")) {
        ReadColor(node, emitter, 1);
    } else if (StrEqual(name, "b")) {
        ReadColor(node, emitter, 2);
    } else if (StrEqual(name, "a")) {
        ReadColor(node, emitter, 3);
    } else if (StrEqual(name, "timetrack")) {
        ReadTimeTrack(document, node, emitter);
    } else if (StrEqual(name, "lifetrack")) {
        ReadLifeTrack(document, node, emitter);
    }
}

} // namespace

// These four are defined here, where rkSprite is a complete type, because the unique_ptr needs
// that to delete the sprite.
rkEmitterDef::rkEmitterDef() = default;

rkEmitterDef::~rkEmitterDef() = default;

rkEmitterDef::rkEmitterDef(rkEmitterDef&&) noexcept = default;

rkEmitterDef& rkEmitterDef::operator=(rkEmitterDef&&) noexcept = default;

bool rkEffectDef::Load(const std::string& path, const rkImageAtlas* atlas)
{
    CXmlDocument document;
    if (!document.Load(path.c_str()))
        return false;
    return Parse(document, path, atlas);
}

// Any element under the root counts as an emitter, whatever its name; those after the fourth are
// ignored. A root without elements still returns true, and rkEffect::Init then turns the empty
// effect down.
bool rkEffectDef::Parse(const CXmlDocument& document, const std::string& name, const rkImageAtlas* atlas)
{
    const CXmlNode root = document.FirstChild("effect");
    if (root.IsNull()) {
        LogError("effect \"%s\" has no \"effect\" element", name.c_str());
        return false;
    }
    m_emitterCount = 0;
    for (CXmlNode node = document.FirstChild(root); !node.IsNull() && m_emitterCount < kMaxEmitters;
         node = node.NextSibling()) {
        if (!node.IsElement())
            continue;
        rkEmitterDef& emitter = m_emitters[m_emitterCount++];
        // Starts the slot from defaults, so a second Parse keeps no keys, sprite or settings of
        // the first.
        emitter = rkEmitterDef();
        emitter.emissionLife = node.GetFloat("life", 0);
        emitter.offsetX = node.GetFloat("offsetx", 0);
        emitter.offsetY = node.GetFloat("offsety", 0);
        for (CXmlNode parameter = document.FirstChild(node); !parameter.IsNull();
             parameter = parameter.NextSibling())
            if (parameter.IsElement())
                ReadParameter(document, parameter, emitter, atlas);
    }
    return true;
}
