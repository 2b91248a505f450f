#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// Where the game looks a picture up: the GUI's catalogue (image/ui.xml), the battle map's atlas
// (battleres_hd.xml) or a whole texture file under the bundle ("image/generalphoto/general_1.png").
enum class PictureSource { Gui, BattleMap, Texture };

// The texts and pictures a built bundle offers: the keys of each language's string table
// (stringtable_<language>.ini), the names of the picture catalogues and the texture files.
class CBundleNames {
public:
    // The language whose table every other must match key for key.
    static constexpr const char* kDefaultLanguage = "en";

    // False, with what is missing said, when the bundle lacks the default language's table or a
    // picture catalogue.
    [[nodiscard]] bool Load(const std::filesystem::path& bundle, std::string& error);

    bool HasText(const std::string& key) const { return DefaultTexts().count(key) != 0; }
    bool HasPicture(PictureSource source, const std::string& name) const;
    // Every language and its keys, the default one among them.
    const std::map<std::string, std::set<std::string>>& Languages() const { return m_languages; }
    const std::set<std::string>& DefaultTexts() const;

    // For tests: a bundle described in memory.
    void AddText(const std::string& language, const std::string& key) { m_languages[language].insert(key); }
    void AddPicture(PictureSource source, const std::string& name) { m_pictures[source].insert(name); }

private:
    std::map<std::string, std::set<std::string>> m_languages;
    std::map<PictureSource, std::set<std::string>> m_pictures;
};

// The image names an atlas description lists (<Image name="..."/>).
std::vector<std::string> ReadAtlasNames(const std::string& xml);
