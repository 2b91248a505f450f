#pragma once

// Tells a player whose desktop language the game has no texts for how to play it in English.
// Main thread only.
class LangNote {
public:
    static LangNote& sharedLangNote();

    // Shows the note unless the preferred language is English, Chinese, Japanese or Korean.
    void showNote();

private:
    LangNote() = default;
};
