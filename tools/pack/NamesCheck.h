#pragma once

#include "tools/pack/BundleNames.h"
#include "tools/pack/CodeNameFormats.h"
#include "tools/pack/CodeNameScan.h"

#include <string>
#include <vector>

// The names check of a built bundle: every text key and picture that the settings tables and the
// game's code name is there, and every language has every text of the default one. (The layouts'
// names are checked by the layout tool as it merges them, against the default language.)
class CNamesCheck {
public:
    CNamesCheck(const CBundleNames& bundle, const NameSources& sources) : m_bundle(bundle), m_sources(sources) {}

    // Each language's table holds every key of the default language's.
    void CheckLanguages();
    // The names of the rows that the game shows by their text key, and the generals' photos.
    void CheckSettings();
    // What the code writes: a picture is in one of the catalogues or a texture, a key is in the
    // texts, a format filled with every value the settings give it names what its use needs; a
    // format the check does not know is a problem of its own.
    void CheckCode(const std::vector<CodeName>& names);

    const std::vector<std::string>& Problems() const { return m_problems; }

private:
    void CheckFormat(const CodeName& site, const CodeNameFormat& format);
    void Problem(std::string text) { m_problems.push_back(std::move(text)); }

    const CBundleNames& m_bundle;
    NameSources m_sources;
    std::vector<std::string> m_problems;
};
