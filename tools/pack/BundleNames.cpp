/*
 * Gathers the names a built bundle offers into sets, so that later lookups by text key or picture
 * name need no file access. Load reads the string tables first, then the two atlas descriptions,
 * then walks the folder tree for textures, and stops at the first fault with a message. Names read
 * before that fault stay in the sets, so they are complete only after Load returned true.
 * HasPicture and DefaultTexts answer from the same sets that AddText and AddPicture fill.
 */
#include "tools/pack/BundleNames.h"

#include "utility/IniReader.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace {

std::optional<std::string> ReadText(const std::filesystem::path& path)
{
    std::ifstream input(path, std::ios::binary);
    if (!input)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

// The keys as the game's string table holds them: a repeated section adds nothing of its own.
std::optional<std::set<std::string>> ReadTableKeys(const std::filesystem::path& path)
{
    CIniReader reader;
    if (!reader.Load(path.string()))
        return std::nullopt;
    std::set<std::string> keys;
    for (int i = 0; i < reader.GetSectionCount(); ++i) {
        for (const CIniReader::Entry& entry : reader.FindSection(reader.GetSectionName(i)))
            keys.insert(entry.key);
    }
    return keys;
}

} // namespace

std::vector<std::string> ReadAtlasNames(const std::string& xml)
{
    static const std::string kOpen = "<Image name=\"";
    std::vector<std::string> names;
    for (size_t at = xml.find(kOpen); at != std::string::npos; at = xml.find(kOpen, at)) {
        // Stepping past the opening text makes the next search start inside this name, so the loop
        // moves forward. A name without a closing quote ends the scan and keeps those found before
        // it.
        at += kOpen.size();
        const size_t end = xml.find('"', at);
        if (end == std::string::npos)
            break;
        names.push_back(xml.substr(at, end - at));
    }
    return names;
}

bool CBundleNames::Load(const std::filesystem::path& bundle, std::string& error)
{
    static const std::string kPrefix = "stringtable_";
    std::error_code listError;
    for (const auto& entry : std::filesystem::directory_iterator(bundle, listError)) {
        const std::string file = entry.path().filename().string();
        // rfind from position 0 can match only at the start, so this is a prefix test that does
        // not search the rest of the name.
        if (file.rfind(kPrefix, 0) != 0 || entry.path().extension() != ".ini")
            continue;
        std::optional<std::set<std::string>> keys = ReadTableKeys(entry.path());
        if (!keys) {
            error = entry.path().string() + " cannot be read";
            return false;
        }
        // The language is what follows the prefix in the stem: stringtable_en.ini has the stem
        // stringtable_en, and dropping the 12 characters of the prefix leaves en.
        m_languages[entry.path().stem().string().substr(kPrefix.size())] = std::move(*keys);
    }
    if (!m_languages.count(kDefaultLanguage)) {
        error = (bundle / (kPrefix + kDefaultLanguage + ".ini")).string() + " is missing";
        return false;
    }
    for (const auto& [source, file] : {std::pair{PictureSource::Gui, "image/ui.xml"},
                                      std::pair{PictureSource::BattleMap, "battleres_hd.xml"}}) {
        const std::optional<std::string> xml = ReadText(bundle / file);
        if (!xml) {
            error = (bundle / file).string() + " is missing: build the pictures first";
            return false;
        }
        for (const std::string& name : ReadAtlasNames(*xml))
            m_pictures[source].insert(name);
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(bundle, listError)) {
        // Textures are kept relative to the bundle and with forward slashes on each platform, the
        // form in which the code writes names such as image/conquest_3.png.
        if (entry.is_regular_file() && entry.path().extension() == ".png")
            m_pictures[PictureSource::Texture].insert(entry.path().lexically_relative(bundle).generic_string());
    }
    return true;
}

bool CBundleNames::HasPicture(PictureSource source, const std::string& name) const
{
    const auto pictures = m_pictures.find(source);
    return pictures != m_pictures.end() && pictures->second.count(name) != 0;
}

const std::set<std::string>& CBundleNames::DefaultTexts() const
{
    // The result is a reference, so an absent default language needs an empty set that outlives
    // the call.
    static const std::set<std::string> kNone;
    const auto texts = m_languages.find(kDefaultLanguage);
    return texts == m_languages.end() ? kNone : texts->second;
}
