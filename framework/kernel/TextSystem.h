#pragma once

#include "framework/kernel/IEntity.h"
#include "utility/CheckedFormat.h"
#include "utility/StringTable.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>

// The kernel system "TextSystem": picks the language, loads its string table, has the fonts of
// that language loaded and answers text lookups by key. The language is the saved string property
// "Language"; when it is empty the bundle's "locstrings.xml" names the default.
class CTextSystem : public IEntity {
public:
    // The language used whenever the settings or the bundle name one the bundle has no string
    // table for.
    static constexpr const char* kFallbackLanguage = "en";
    static constexpr const char* kFontResourceFile = "font_resource.xml";

    // The font manager lives with the renderer, which the kernel does not link: the shell connects
    // these to it. Without them the texts have no fonts.
    struct FontHooks {
        // The full path of "font_resource.xml", the language, whether the screen layout is a
        // tablet one and whether the content scale is above 1.
        std::function<void(const std::string& path, const std::string& language, bool tablet, bool retina)> initialize;
        std::function<void(const std::string& language)> setLanguage;
        std::function<void()> unloadAll;
    };

    explicit CTextSystem(FontHooks fonts = {});

    // Also starts the fonts of the language.
    bool Init(CKernel* kernel) override;
    // Also unloads every font.
    bool Exit(CKernel* kernel) override;

    const char* GetLanguage() const;
    // Stores the language in the settings (to be saved) and reloads the texts at once. Fonts made
    // before keep their language.
    void SetLanguage(const char* code);
    void ReloadStringTable();
    const std::string& GetStringTablePath() const { return m_stringTablePath; }
    const CStringTable& GetStringTable() const { return m_stringTable; }

    // The key's text; the key itself when the table lacks it; the empty text for an empty key.
    const char* GetString(const char* key) const { return m_stringTable.GetString(key); }
    // The key's text used as a printf format with the arguments, cut to 31 characters more than
    // the text itself. A text that does not fit the arguments comes back unformatted (see
    // CheckedFormat.h). Valid until the next call.
    template <typename... Args> const char* FormatString(const char* key, const Args&... args)
    {
        m_formatBuffer.reset();
        const char* format = GetString(key);
        const size_t size = std::strlen(format) + 32;
        m_formatBuffer = std::make_unique<char[]>(size);
        FormatChecked(m_formatBuffer.get(), size, format, args...);
        return m_formatBuffer.get();
    }

private:
    // The code when the bundle has its language (see IsBundleLanguage); the fallback otherwise.
    std::string PickLanguage(const std::string& code) const;
    void StoreLanguage(const std::string& code);
    void StartFonts(CKernel* kernel, const std::string& language);

    FontHooks m_fonts;
    CStringTable m_stringTable;
    std::string m_stringTablePath;
    std::unique_ptr<char[]> m_formatBuffer;
};
