#pragma once

#include <string>

class rkSprite;

// A picture of the GUI's image catalogue, given back when it goes; null when the catalogue does
// not know the name (drawing then skips it).
class CCatalogueSprite {
public:
    CCatalogueSprite() = default;
    ~CCatalogueSprite();
    CCatalogueSprite(const CCatalogueSprite&) = delete;
    CCatalogueSprite& operator=(const CCatalogueSprite&) = delete;

    void Load(const std::string& name);
    void Release();
    rkSprite* Get() const { return m_sprite; }
    float GetWidth() const;
    float GetHeight() const;
    // With its centre at (x, y).
    void DrawCentred(float x, float y, float scale) const;
    // With its top centre at (x, y).
    void DrawTopCentred(float x, float y) const;

private:
    rkSprite* m_sprite = nullptr;
};
