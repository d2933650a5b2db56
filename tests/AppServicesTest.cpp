/*
 * Checks how AppServices settles on a language and which addresses it agrees to open. The language
 * tests go from the plain locale mapping to DeviceLanguage, fed first by a TestRun override and
 * then by the LANGUAGE variable. The address tests run headless and judge OpenURL by its return
 * value and by the "url" and "log" trace lines the fixture collects.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/loop/Engine.h"
#include "engine/platform/AppServices.h"

namespace {

TEST(AppServicesTest, DeviceLocalesMapToLanguageNames) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // Letter case, region and the kind of separator must not matter: "VI-vn" and "vi_VN" agree.
    // "vie" must not be cut down to "vi", so it gets the default.
    const Case cases[] = {
        {"vi", "Vietnamese"},
        {"vi_VN", "Vietnamese"},
        {"VI-vn", "Vietnamese"},
        {"en", "English"},
        {"en_GB", "English"},
        {"fr_CA", "French"},
        {"pt-BR", "Portuguese"},
        {"zh_Hant", "Chinese"},
        {"ja", "Japanese"},
        {"nb", "Norwegian"},
        {"iw", "Hebrew"},
        {"de.UTF-8", "German"},
        // Unknown, empty or malformed: the game's default.
        {"xx", "English"},
        {"", "English"},
        {"v", "English"},
        {"vie", "English"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppServices::LanguageFromLocale(c.locale), c.language) << c.locale;
}

TEST(AppServicesTest, OverrideTakesANameOrALocale) {
    TestRun run;
    run.SetHeadless(true);
    EXPECT_EQ(AppServices::DeviceLanguage(), "English");  // headless never asks the machine
    for (const char* given : {"Vietnamese", "vietnamese", "vi_VN", "vi"}) {
        run.SetDeviceLanguage(given);
        EXPECT_EQ(AppServices::DeviceLanguage(), "Vietnamese") << given;
    }
    run.SetDeviceLanguage("Klingon");
    EXPECT_EQ(AppServices::DeviceLanguage(), "English");
}

TEST(AppServicesTest, DeviceLanguageComesFromTheSystemLocale) {
    // SDL reads the desktop's language list from the environment on Linux.
    const char* old = std::getenv("LANGUAGE");
    // Copied at once, because the setenv calls below may invalidate the pointer getenv returned.
    std::string saved = old ? old : "";
    // The first entry of the list wins, so en_US is not used here.
    setenv("LANGUAGE", "vi_VN:en_US", 1);
    EXPECT_EQ(AppServices::DeviceLanguage(), "Vietnamese");
    setenv("LANGUAGE", "fr_FR", 1);
    EXPECT_EQ(AppServices::DeviceLanguage(), "French");
    if (old)
        setenv("LANGUAGE", saved.c_str(), 1);
    else
        unsetenv("LANGUAGE");
}

class AppServicesUrlTest : public testing::Test {
  protected:
    static TestRun::Options Headless() {
        TestRun::Options o;
        o.headless = true;
        return o;
    }
    void SetUp() override {
        engine.trace().AddListener([this](const std::string& kind, const nlohmann::json& line) {
            if (kind == "url") urls.push_back(line["address"]);
            if (kind == "log") logs.push_back(line["text"]);
        });
    }
    // Must stay ahead of engine, which is initialised from it.
    TestRun run{Headless()};
    Engine& engine = run.engine();
    std::vector<std::string> urls, logs;
};

TEST_F(AppServicesUrlTest, HeadlessWebAddressIsOnlyTraced) {
    EXPECT_TRUE(AppServices::OpenURL("https://example.org/farelane"));
    EXPECT_TRUE(AppServices::OpenURL("HTTP://example.org"));
    // The addresses are traced as given, with the upper-case scheme unchanged.
    EXPECT_EQ(urls,
              (std::vector<std::string>{"https://example.org/farelane", "HTTP://example.org"}));
    EXPECT_TRUE(logs.empty());
}

TEST_F(AppServicesUrlTest, AnythingButAWebAddressIsRefused) {
    for (const char* address :
         {"file:///etc/passwd", "javascript:alert(1)", "market://details?id=x", "https://",
          "http:///etc", "https://example.org/a b", "https://example.org/\n--x", "/usr/bin/xterm",
          "", "ftp://example.org"}) {
        EXPECT_FALSE(AppServices::OpenURL(address)) << address;
    }
    EXPECT_TRUE(urls.empty());
    // One log line for each of the ten refusals, so none is dropped silently.
    EXPECT_EQ(logs.size(), 10u);
}

}  // namespace
