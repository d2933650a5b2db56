/*
 * Turns locales, language codes and language names into one fixed set of English names, and passes
 * web addresses and the frame rate target on to SDL and Time. The language lookups all search the
 * same table, ignoring case. DeviceLanguage picks its source in order: the override, then English
 * for a headless run, then SDL's first preferred locale. OpenURL lets IsWebAddress judge an
 * address before anything is traced or opened.
 */
#include "engine/platform/AppServices.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/platform/Trace.h"
#include "engine/core/Time.h"

namespace {
struct LanguageCode {
    const char* code;  // ISO 639-1 (and the old codes some systems still report)
    const char* name;
};

// Several codes may share a name ("he" and "iw", "nb", "nn" and "no"), so the spelling must match
// in each such row: a search by name returns the first row found.
constexpr LanguageCode kLanguages[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},    {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"bn", "Bengali"},    {"ca", "Catalan"},   {"cs", "Czech"},      {"da", "Danish"},
    {"de", "German"},     {"el", "Greek"},     {"en", "English"},    {"es", "Spanish"},
    {"et", "Estonian"},   {"eu", "Basque"},    {"fa", "Persian"},    {"fi", "Finnish"},
    {"fo", "Faroese"},    {"fr", "French"},    {"he", "Hebrew"},     {"iw", "Hebrew"},
    {"hi", "Hindi"},      {"hr", "Croatian"},  {"hu", "Hungarian"},  {"id", "Indonesian"},
    {"in", "Indonesian"}, {"is", "Icelandic"}, {"it", "Italian"},    {"ja", "Japanese"},
    {"km", "Khmer"},      {"ko", "Korean"},    {"lo", "Lao"},        {"lt", "Lithuanian"},
    {"lv", "Latvian"},    {"ms", "Malay"},     {"my", "Burmese"},    {"nb", "Norwegian"},
    {"nl", "Dutch"},      {"nn", "Norwegian"}, {"no", "Norwegian"},  {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ro", "Romanian"},  {"ru", "Russian"},    {"sk", "Slovak"},
    {"sl", "Slovenian"},  {"sr", "Serbian"},   {"sv", "Swedish"},    {"sw", "Swahili"},
    {"ta", "Tamil"},      {"th", "Thai"},      {"tl", "Filipino"},   {"tr", "Turkish"},
    {"uk", "Ukrainian"},  {"ur", "Urdu"},      {"vi", "Vietnamese"}, {"zh", "Chinese"},
};

constexpr const char* kFallback = "English";

// The sizes are compared first because std::equal reads as many characters from b as a has.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values other than EOF, which a plain char
               // above 0x7f can be.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

// Without a separator the whole text is the code. "pt-BR" is cut to "pt" and gives "Portuguese";
// an unknown or empty code gives English.
std::string AppServices::LanguageFromLocale(std::string_view locale) {
    // The language part of "vi_VN.UTF-8", "pt-BR", "zh_Hant".
    std::string_view code = locale.substr(0, locale.find_first_of("_-.@"));
    for (const auto& l : kLanguages)
        if (SameText(code, l.code)) return l.name;
    return kFallback;
}

// Tries the full name, then the code: "german" and "de-AT" both give "German". Unlike
// LanguageFromLocale it returns an empty string for no match, so the caller can tell.
std::string AppServices::LanguageNamed(std::string_view nameOrCode) {
    std::string name = CanonicalLanguageName(nameOrCode);
    if (!name.empty()) return name;
    std::string_view code = nameOrCode.substr(0, nameOrCode.find_first_of("_-.@"));
    for (const auto& l : kLanguages)
        if (SameText(code, l.code)) return l.name;
    return "";
}

std::string AppServices::CanonicalLanguageName(std::string_view name) {
    for (const auto& l : kLanguages)
        if (SameText(name, l.name)) return l.name;
    return "";
}

void AppServices::SetDeviceLanguageOverride(std::string language) {
    override_ = std::move(language);
}

std::string AppServices::DeviceLanguage() {
    // The override wins even in a headless run. One that is neither a known name nor a known code
    // ends as English, not as the device's language.
    if (!override_.empty()) {
        std::string name = CanonicalLanguageName(override_);
        return name.empty() ? LanguageFromLocale(override_) : name;
    }
    // A headless run must not depend on the machine it runs on.
    if (headless_) return kFallback;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return kFallback;
    // SDL ends the list with an entry whose language is null. The name is a copy, so it outlives
    // the SDL_free below.
    std::string name = locales[0].language ? LanguageFromLocale(locales[0].language) : kFallback;
    SDL_free(locales);
    return name;
}

bool AppServices::IsWebAddress(std::string_view address) {
    std::string_view rest;
    for (std::string_view scheme : {"http://", "https://"})
        if (address.size() > scheme.size() && SameText(address.substr(0, scheme.size()), scheme))
            rest = address.substr(scheme.size());
    if (rest.empty()) return false;
    // A host must follow, and nothing that a shell or browser could read as a second argument.
    if (rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return false;
    return std::none_of(address.begin(), address.end(), [](char c) {
        // Without the cast, bytes from 0x80 up could be negative and would be refused as control
        // characters.
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

bool AppServices::OpenURL(const std::string& address) {
    if (!IsWebAddress(address)) {
        std::string shown = address;  // control characters would garble the log
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        Debug::Log("AppServices: refused to open \"" + shown + "\": not a web address");
        return false;
    }
    // Emitted before the headless check, so a headless run still records the address and reports
    // success without opening it.
    if (Trace* t = Trace::Current(); t && t->wanted())
        t->Emit("url", {{"address", address}});
    if (headless_) return true;
    if (SDL_OpenURL(address.c_str()) != 0) {
        Debug::Log("AppServices: could not open " + address + ": " + SDL_GetError());
        return false;
    }
    return true;
}

void AppServices::SetTargetFrameRate(int fps) {
    Time::SetTargetFrameRate(fps);
}
