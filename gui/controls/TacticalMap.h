#pragma once

#include "gui/elements/Element.h"

#include <memory>
#include <string>
#include <vector>

class rkElement;
class rkElementRes;
class rkSprite;
class rkText;
class rkTexture;

// Where a tactical map's pieces sit, in layout units about the element's centre; given by the
// screen that shows the map (from the battle's data).
struct CTacticalMapDef {
    std::string texture;  // the background picture file
    float centreX = 0;    // the background's point drawn at the element's centre
    float centreY = 0;
    float scaleX = 1;
    float scaleY = 1;
    std::string age;      // the era caption
    float ageX = 0;
    float ageY = 0;
};

// An overview of a battle's map: a background texture, the map's element "<map id>" of the
// "tacticalmap" library, text labels and an era caption, all about the element's centre and
// scaled with the UI. The definition and map id are set before its first update, which builds it;
// a missing library, element or picture is logged and leaves that part out.
class CTacticalMap : public CElement {
public:
    CTacticalMap();
    ~CTacticalMap() override;

    void Init(const CXmlNode& node) override;
    void Draw() override;
    void OnUpdate(float dt) override;
    void UpdateTransform(float parentX, float parentY, bool force) override;

    void SetDefinition(const CTacticalMapDef& definition, int mapId);
    // Shown as given: a name is not read for markup.
    void AddLabel(const std::string& text, float x, float y);
    bool IsBuilt() const { return m_built; }
    bool HasMapElement() const { return m_instance != nullptr; }
    bool HasBackground() const { return m_background != nullptr; }

private:
    struct Label {
        std::unique_ptr<rkText> text;
        float x = 0;
        float y = 0;
    };

    void Build();
    void ReleaseParts();

    CTacticalMapDef m_definition;
    int m_mapId = 0;
    bool m_built = false;
    rkTexture* m_texture = nullptr;
    rkSprite* m_background = nullptr;
    rkElementRes* m_library = nullptr;
    std::unique_ptr<rkElement> m_instance;
    std::unique_ptr<rkText> m_ageText;
    std::vector<Label> m_labels;
    float m_centreX = 0;
    float m_centreY = 0;
};
