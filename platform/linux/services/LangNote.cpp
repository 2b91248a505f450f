/*
 * Checks the preferred language code against four codes and, when none matches, sends a one-button
 * alert to the current presenter.
 */
#include "platform/linux/services/LangNote.h"

#include "platform/linux/services/AlertPresenter.h"
#include "platform/linux/services/UserLocale.h"

#include <string>

LangNote& LangNote::sharedLangNote()
{
    static LangNote note;
    return note;
}

void LangNote::showNote()
{
    const std::string language = PreferredLanguageCode();
    // The match is exact: a code with a region, such as "en-GB", would equal none of these and
    // bring up the note.
    if (language == "en" || language == "zh" || language == "ja" || language == "ko")
        return;
    // Nothing follows the click.
    GetAlertPresenter().Show({"Note",
                              "Sorry,Our game does not match your system language. If you want to play this game in "
                              "English,please change your system language into English and then back to your original "
                              "language.",
                              {"OK"}});
}
