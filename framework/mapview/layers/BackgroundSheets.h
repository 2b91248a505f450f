#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

class rkTexture;

// The background's page pictures packed side by side into a few large textures when a map is
// loaded, so that a frame binds a texture per sheet instead of one per page (a zoomed-out view
// shows tens of pages). The pages are read from the bundle as they are and copied texel for texel,
// so the map looks the same; a page that cannot share a sheet (not a square RGBA picture, or of
// another size or resolution than the sheet's) keeps a texture of its own.
class CBackgroundSheets {
public:
    // Pixels on a side of a sheet: every OpenGL ES 2 device takes it, and it holds 64 plain pages.
    static constexpr int kSheetSide = 2048;

    // Where a page is drawn from: its texture and the page's top-left corner in it, in points.
    struct Page {
        rkTexture* texture = nullptr;
        float x = 0;
        float y = 0;
        // The texture's place among those made, to draw the tiles of one texture together.
        int drawOrder = 0;
    };

    CBackgroundSheets() = default;
    ~CBackgroundSheets();
    CBackgroundSheets(const CBackgroundSheets&) = delete;
    CBackgroundSheets& operator=(const CBackgroundSheets&) = delete;

    // Loads the pages (numbers in ascending order) through the names the function gives them and
    // packs them; a page that cannot be read is logged and left out.
    void Load(const std::vector<int>& pages, const std::function<std::string(int)>& pageName);
    // Null for a page that was not loaded.
    const Page* Find(int page) const;
    // The textures made, sheets and pages of their own alike.
    int GetTextureCount() const { return static_cast<int>(m_textures.size()); }
    void Release();

private:
    // Pages that cannot share a sheet are loaded as textures of their own.
    void AddOwnTexture(int page, const std::string& name);

    std::map<int, Page> m_pages;
    std::vector<rkTexture*> m_textures;
};
