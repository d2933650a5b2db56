/*
 * Checks how terms become text: table loading, the current language, and the UI and world texts
 * bound to terms. Most tests put two small in-memory tables into a ContentDb, load them through
 * the TestRun and then switch language on the Localization that belongs to the engine's scene. A
 * switch is expected to reach bound texts and listeners before the call returns, so most tests
 * read the result without running a frame. Log lines are collected from the engine's trace, which
 * lets the tests count complaints as well as texts. Other cases cover rejected tables, the shipped
 * content and two runs in one process.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/content/ContentDb.h"
#include "engine/languages/Localization.h"
#include "engine/languages/LocalizedText.h"
#include "engine/loop/Engine.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

// Both tables hold the same two terms, because a term found in only one of them makes the load
// fail.
const char* const kEnglish =
    R"({"version":1,"language":"English","terms":{"PLAY":"PLAY","LEVEL":"LEVEL"}})";
const char* const kVietnamese =
    R"({"version":1,"language":"Vietnamese","terms":{"PLAY":"CHƠI","LEVEL":"MÀN"}})";

class LocalizationTest : public testing::Test {
  protected:
    // Listens from before any table is loaded, so complaints during loading are counted too.
    void SetUp() override {
        engine.trace().AddListener([this](const std::string& kind, const nlohmann::json& line) {
            if (kind == "log") logs.push_back(line["text"]);
        });
    }

    // Separate from SetUp because some tests need a Localization that has no tables yet.
    void LoadTables() {
        db.AddFile("texts/English.json", kEnglish);
        db.AddFile("texts/Vietnamese.json", kVietnamese);
        run.LoadLanguages(db);
    }
    // A UI text bound to a term, as code would build one.
    Text* Bound(const char* name, const char* term) {
        // The Text is in place before the term is set, so the caption can be read as soon as this
        // returns.
        GameObject* o = engine.scene().CreateObject(name);
        o->AddComponent<RectTransform>();
        Text* text = o->AddComponent<Text>();
        o->AddComponent<LocalizedText>()->SetTerm(term);
        return text;
    }

    ContentDb db;

    // engine is a reference into run, so run must be declared first. db is declared before both
    // and therefore outlives them on teardown.
    TestRun run;
    Engine& engine = run.engine();
    std::vector<std::string> logs;
};

TEST_F(LocalizationTest, TermsFollowTheCurrentLanguage) {
    LoadTables();
    EXPECT_EQ(Localization::Of(engine.scene()).CurrentLanguage(), "English");
    EXPECT_EQ(Localization::Of(engine.scene()).GetTerm("PLAY"), "PLAY");
    Localization::Of(engine.scene()).SetCurrentLanguage("Vietnamese");
    EXPECT_EQ(Localization::Of(engine.scene()).GetTerm("PLAY"), "CHƠI");
    // A language without a table is refused: the texts stay readable.
    Localization::Of(engine.scene()).SetCurrentLanguage("French");
    EXPECT_EQ(Localization::Of(engine.scene()).CurrentLanguage(), "Vietnamese");
    // The refused language leaves exactly one log line; the accepted switch before it leaves none.
    EXPECT_EQ(logs.size(), 1u);
}

TEST_F(LocalizationTest, BoundTextsFollowALanguageChangeAtOnce) {
    LoadTables();
    Text* play = Bound("PlayLabel", "PLAY");
    Text* level = Bound("LevelLabel", "LEVEL");
    EXPECT_EQ(play->text(), "PLAY");
    Localization::Of(engine.scene()).SetCurrentLanguage("Vietnamese");
    // No frame in between: the change is seen where it happens.
    EXPECT_EQ(play->text(), "CHƠI");
    EXPECT_EQ(level->text(), "MÀN");
}

TEST_F(LocalizationTest, AHiddenTextCatchesUpAndADestroyedOneIsLetGo) {
    LoadTables();
    Text* hidden = Bound("Hidden", "PLAY");
    Text* gone = Bound("Gone", "LEVEL");
    hidden->gameObject()->SetActive(false);
    Destroy(gone->gameObject());
    // Lets the destroy request be carried out before the language changes.
    engine.Frame(1.0 / 60);
    Localization::Of(engine.scene())
        .SetCurrentLanguage("Vietnamese");  // must not reach the destroyed text
    // An inactive text keeps its old caption through the switch and takes the new one when it is
    // activated.
    EXPECT_EQ(hidden->text(), "PLAY");
    hidden->gameObject()->SetActive(true);
    EXPECT_EQ(hidden->text(), "CHƠI");
}

// GARAGE is in neither table. Two labels in two languages ask for it, yet a single log line is
// expected, so the complaint is made once per term, not per text or per language.
TEST_F(LocalizationTest, AnUnknownTermShowsItsNameAndIsLoggedOnce) {
    LoadTables();
    Text* a = Bound("GarageLabel", "GARAGE");
    Text* b = Bound("GarageTitle", "GARAGE");
    Localization::Of(engine.scene()).SetCurrentLanguage("Vietnamese");
    EXPECT_EQ(a->text(), "GARAGE");
    EXPECT_EQ(b->text(), "GARAGE");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("GARAGE"), std::string::npos);
}

TEST_F(LocalizationTest, AWorldTextFollowsTheLanguageToo) {
    LoadTables();
    GameObject* o = engine.scene().CreateObject("StartText");
    TextMesh* mesh = o->AddComponent<TextMesh>();
    o->AddComponent<LocalizedText>()->SetTerm("PLAY");
    EXPECT_EQ(mesh->text(), "PLAY");
    Localization::Of(engine.scene()).SetCurrentLanguage("Vietnamese");
    EXPECT_EQ(mesh->text(), "CHƠI");
}

TEST_F(LocalizationTest, ACaptionThatGameCodeReplacedStaysUntilATermIsBoundAgain) {
    LoadTables();
    Text* caption = Bound("nextCityText", "LEVEL");
    std::vector<std::string> traced;
    // Collects the value of each "text" trace line, to tell the game's own writes from those made
    // for a term.
    engine.trace().AddListener([&](const std::string& kind, const nlohmann::json& line) {
        if (kind == "text") traced.push_back(line["value"]);
    });
    // Writing the text directly ends its tie to LEVEL, so the switch below must not overwrite it.
    caption->SetText("NEXT CITY WILL COMMING SOON");
    Localization::Of(engine.scene()).SetCurrentLanguage("Vietnamese");
    EXPECT_EQ(caption->text(), "NEXT CITY WILL COMMING SOON");
    // Binding a term takes the caption back: it shows the current language at once and follows the
    // next switch as well.
    caption->GetComponent<LocalizedText>()->SetTerm("PLAY");
    EXPECT_EQ(caption->text(), "CHƠI");
    Localization::Of(engine.scene()).SetCurrentLanguage("English");
    EXPECT_EQ(caption->text(), "PLAY");
    // Only the game's own write is a "text" line; a term's text is content, not play.
    EXPECT_EQ(traced, (std::vector<std::string>{"NEXT CITY WILL COMMING SOON"}));
}

TEST_F(LocalizationTest, ListenersHearEveryChangeAndMayRemoveThemselves) {
    std::vector<std::string> heard;
    // Declared ahead of the listener, which captures it by reference: the id is known only once
    // AddListener has returned, and the listener needs it when it is called.
    Localization::ListenerId second = 0;
    Localization::Of(engine.scene()).AddListener([&] {
        heard.push_back("a:" + Localization::Of(engine.scene()).CurrentLanguage());
    });
    second = Localization::Of(engine.scene()).AddListener([&] {
        heard.push_back("b:" + Localization::Of(engine.scene()).CurrentLanguage());
        Localization::Of(engine.scene()).RemoveListener(second);
    });
    // The second listener removes itself while the listeners are being called; the first must
    // still hear later changes. Hence a and b for the first switch, nothing for the repeat and
    // only a for the last.
    Localization::Of(engine.scene()).SetCurrentLanguage("Vietnamese");
    Localization::Of(engine.scene()).SetCurrentLanguage("Vietnamese");  // no change, no news
    Localization::Of(engine.scene()).SetCurrentLanguage("English");
    EXPECT_EQ(heard, (std::vector<std::string>{"a:Vietnamese", "b:Vietnamese", "a:English"}));
}

// Each case breaks one rule and names the file and the JSON pointer the error must carry; a
// missing file has an empty pointer. The wrong-language and unknown-key tables also have no terms,
// so these cases expect their own error to be reported ahead of the mismatch in terms.
TEST_F(LocalizationTest, BadTablesStopTheLoadNamingFileAndPointer) {
    struct Case {
        const char* what;
        const char* english;     // null: the file is missing
        const char* vietnamese;  // null: the file is missing
        const char* file;
        const char* pointer;
    };
    const Case cases[] = {
        {"missing table", kEnglish, nullptr, "texts/Vietnamese.json", ""},
        {"wrong language", R"({"version":1,"language":"Vietnamese","terms":{}})", kVietnamese,
         "texts/English.json", "/language"},
        {"no version", R"({"language":"English","terms":{"PLAY":"PLAY","LEVEL":"LEVEL"}})",
         kVietnamese, "texts/English.json", "/version"},
        {"text not a string",
         R"({"version":1,"language":"English","terms":{"PLAY":1,"LEVEL":"LEVEL"}})", kVietnamese,
         "texts/English.json", "/terms/PLAY"},
        {"term missing in one language", kEnglish,
         R"({"version":1,"language":"Vietnamese","terms":{"PLAY":"CHƠI"}})",
         "texts/Vietnamese.json", "/terms/LEVEL"},
        {"unknown key", R"({"version":1,"language":"English","terms":{},"term":{}})", kVietnamese,
         "texts/English.json", "/term"},
    };
    for (const Case& c : cases) {
        // A new db for each case, hiding the fixture's, so no table carries over from the case
        // before.
        ContentDb db;
        if (c.english) db.AddFile("texts/English.json", c.english);
        if (c.vietnamese) db.AddFile("texts/Vietnamese.json", c.vietnamese);
        try {
            Localization::Of(engine.scene()).Load(db);
            // Reached only when Load did not throw; without it, a bad table that was accepted
            // would go unnoticed here.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), c.file) << c.what;
            EXPECT_EQ(e.pointer(), c.pointer) << c.what;
        }
        // All cases share one Localization, so this also shows that no failed load leaves it
        // counted as loaded for the next case.
        EXPECT_FALSE(Localization::Of(engine.scene()).loaded()) << c.what;
    }
}

TEST_F(LocalizationTest, TheShippedTablesLoadAndAgree) {
    ContentDb db;
    db.Load(FARELANE_SOURCE_CONTENT);
    Localization::Of(engine.scene()).Load(db);
    Localization::Of(engine.scene()).SetCurrentLanguage("Vietnamese");
    EXPECT_EQ(Localization::Of(engine.scene()).GetTerm("TAP_TO_START"), "CHẠM ĐỂ BẮT ĐẦU");
    // Nothing logged means the language was accepted and the term was found.
    EXPECT_TRUE(logs.empty());
}

}  // namespace

namespace {

// The tables, the language and the listeners are the run's: a second run in the same process
// starts in English with no tables, and the first run's listeners hear nothing of it.
TEST(LocalizationRuns, ASecondRunStartsInEnglishWithoutTables) {
    // Shared by both runs on purpose. Each run adds one for the load and one for the switch, 4 in
    // all; if the first run's listener also heard the second run, the count would be 6.
    int heard = 0;
    for (int n = 0; n < 2; ++n) {
        // Created inside the loop, so the first run is gone before the second starts.
        TestRun run;
        ContentDb db;
        db.AddFile("texts/English.json", kEnglish);
        db.AddFile("texts/Vietnamese.json", kVietnamese);
        Localization& languages = Localization::Of(run.engine().scene());
        EXPECT_FALSE(languages.loaded()) << "run " << n;
        EXPECT_EQ(languages.CurrentLanguage(), "English") << "run " << n;
        EXPECT_EQ(languages.TermIn("Vietnamese", "PLAY", "none"), "none") << "run " << n;
        // Added before the load, so that the load itself is counted.
        languages.AddListener([&] { ++heard; });
        run.LoadLanguages(db);
        languages.SetCurrentLanguage("Vietnamese");
    }
    EXPECT_EQ(heard, 4) << "a load and a change in each run, each heard by its own listener";
}

// A message box picks its language itself (before any scene has set one): a term in any
// language, the caller's own words while the tables lack it.
TEST_F(LocalizationTest, ATermInAnyLanguageOrTheFallback) {
    EXPECT_EQ(Localization::Of(engine.scene()).TermIn("Vietnamese", "PLAY", "Play"),
              "Play");  // no tables yet
    LoadTables();
    // The last two cases reach the fallback in different ways: a term no table has, and a language
    // that has no table.
    struct Case {
        const char *language, *term, *text;
    } cases[] = {{"Vietnamese", "PLAY", "CHƠI"},
                 {"English", "LEVEL", "LEVEL"},
                 {"Vietnamese", "NO_SUCH_TERM", "fallback"},
                 {"Klingon", "PLAY", "fallback"}};
    for (const Case& c : cases)
        EXPECT_EQ(Localization::Of(engine.scene()).TermIn(c.language, c.term, "fallback"), c.text)
            << c.language << " " << c.term;
    // Asking for a Vietnamese term must not switch the current language, and falling back logs
    // nothing, unlike an unknown term on a bound text.
    EXPECT_EQ(Localization::Of(engine.scene()).CurrentLanguage(), "English");
    EXPECT_TRUE(logs.empty());
}

}  // namespace
