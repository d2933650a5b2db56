#pragma once
#include <string>
#include <string_view>

// What the game asks of the platform beyond the frame loop: the device's language, opening a web
// page, the frame rate. Headless runs answer without touching the desktop.
class AppServices {
  public:
    // Headless: the device language comes only from the override ("English" without one), and
    // OpenURL opens nothing (the trace still shows the address).
    static void SetHeadless(bool headless) { headless_ = headless; }
    static bool headless() { return headless_; }

    // The English name of the device's first preferred language ("Vietnamese", "English",
    // "French", ...); "English" when the device names none or one we don't know.
    static std::string DeviceLanguage();
    // Stands in for the device's answer: a language name ("Vietnamese") or a locale ("vi_VN").
    // Empty clears it.
    static void SetDeviceLanguageOverride(std::string language);

    // "vi", "vi_VN", "vi-VN" -> "Vietnamese"; unknown or empty -> "English".
    static std::string LanguageFromLocale(std::string_view locale);
    // The language a name or a locale stands for ("vietnamese", "vi", "vi_VN" -> "Vietnamese"),
    // or "" if it is neither.
    static std::string LanguageNamed(std::string_view nameOrCode);
    // The table's spelling of a language name given in any case ("vietnamese" -> "Vietnamese"),
    // or "" if it isn't one.
    static std::string CanonicalLanguageName(std::string_view name);

    // Opens a web page in the desktop's browser. Only http and https addresses are opened;
    // anything else (file:, javascript:, an app scheme) is logged and refused. Writes a "url"
    // trace line for every address it accepts. True if the address was accepted.
    static bool OpenURL(const std::string& address);
    static bool IsWebAddress(std::string_view address);

    static void SetTargetFrameRate(int fps);

  private:
    static inline bool headless_ = false;
    static inline std::string override_;
};
