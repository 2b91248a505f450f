#pragma once

#include <curl/curl.h>

#include <optional>
#include <string>

// The libcurl entry points the HTTPS transport calls. They are taken from the library when the
// first transfer needs them: the game loads libcurl, and the TLS, Kerberos and directory libraries
// it brings along, only once it talks to its server, not at start-up (a headless battle never does).
struct CurlEntryPoints {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&curl_share_init) shareInit = nullptr;
    decltype(&curl_share_setopt) shareSetopt = nullptr;
    decltype(&curl_share_cleanup) shareCleanup = nullptr;
};

// The library of that file name loaded (it stays loaded) and its entry points; nothing, with the
// reason in fault, when the library or one of its entry points is missing.
std::optional<CurlEntryPoints> LoadCurlLibrary(const char* fileName, std::string& fault);

// The game's libcurl, loaded and started (curl_global_init) once per process, by whichever thread
// asks first; null, with the reason in fault, when it cannot be.
const CurlEntryPoints* GameCurlLibrary(std::string& fault);
