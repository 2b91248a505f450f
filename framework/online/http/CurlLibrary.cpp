/*
 * Loads libcurl at run time and hands out its functions as a table of pointers. GameCurlLibrary
 * runs StartGameLibrary once, which fills the table through LoadCurlLibrary and then starts the
 * library; LoadCurlLibrary alone leaves curl_global_init to its caller. The outcome, good or bad,
 * is kept for the rest of the process.
 */
#include "framework/online/http/CurlLibrary.h"

#include <dlfcn.h>

namespace {

constexpr const char* kGameCurlLibrary = "libcurl.so.4";

// The pointer type comes from the field passed in, so a name paired with the wrong field would be
// cast without complaint.
template <typename Function> bool Take(void* library, const char* name, Function& function, std::string& fault)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        fault = std::string("the HTTPS library has no ") + name;
    return function != nullptr;
}

struct GameLibrary {
    std::optional<CurlEntryPoints> entry;
    std::string fault;
};

GameLibrary StartGameLibrary()
{
    GameLibrary game;
    game.entry = LoadCurlLibrary(kGameCurlLibrary, game.fault);
    // A library that loaded but did not start is dropped from the result, so callers get no entry
    // points to it.
    if (game.entry && game.entry->globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        game.entry.reset();
        game.fault = "the HTTPS library could not be started";
    }
    return game;
}

} // namespace

std::optional<CurlEntryPoints> LoadCurlLibrary(const char* fileName, std::string& fault)
{
    // RTLD_NOW makes unresolved functions fail here rather than in the middle of a transfer;
    // RTLD_LOCAL keeps these symbols from serving libraries loaded later.
    void* library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        fault = std::string("the HTTPS library ") + fileName + " could not be loaded" +
                (why ? std::string(": ") + why : "");
        return std::nullopt;
    }
    CurlEntryPoints entry;
    // The chain stops at the first missing function, so fault names that one.
    const bool complete = Take(library, "curl_global_init", entry.globalInit, fault) &&
                          Take(library, "curl_easy_init", entry.easyInit, fault) &&
                          Take(library, "curl_easy_setopt", entry.easySetopt, fault) &&
                          Take(library, "curl_easy_perform", entry.easyPerform, fault) &&
                          Take(library, "curl_easy_getinfo", entry.easyGetinfo, fault) &&
                          Take(library, "curl_easy_strerror", entry.easyStrerror, fault) &&
                          Take(library, "curl_easy_cleanup", entry.easyCleanup, fault) &&
                          Take(library, "curl_slist_append", entry.slistAppend, fault) &&
                          Take(library, "curl_slist_free_all", entry.slistFreeAll, fault) &&
                          Take(library, "curl_share_init", entry.shareInit, fault) &&
                          Take(library, "curl_share_setopt", entry.shareSetopt, fault) &&
                          Take(library, "curl_share_cleanup", entry.shareCleanup, fault);
    if (!complete)
        return std::nullopt;
    return entry;
}

const CurlEntryPoints* GameCurlLibrary(std::string& fault)
{
    // Started once, whichever thread comes first; the others wait for it.
    static const GameLibrary game = StartGameLibrary();
    // A failure is not retried: later calls get the same text again. After a good start the text
    // is empty, which clears whatever the caller had in fault.
    fault = game.fault;
    return game.entry ? &*game.entry : nullptr;
}
