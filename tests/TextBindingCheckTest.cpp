// The content check's part on texts: terms that every language has, and no fixed text left
// unbound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/content/ContentDb.h"
#include "engine/languages/TextBindingCheck.h"
#include "engine/loop/ContentCheck.h"
#include "engine/platform/Trace.h"

namespace {

// Runs CheckTextBindings on small content databases written as inline JSON, and the whole content
// check on the shipped folder. Check puts the language tables and one content file into a fresh
// database and returns the problems found; Template wraps a list of components into such a file.
// The first two tests are tables of cases, faulty and fault-free, and the third puts several
// faults into one scene. These default tables hold the same two terms, PLAY and LEVEL, so a case
// that needs a gap misspells a term or passes its own table.
const char* const kEnglish =
    R"({"version":1,"language":"English","terms":{"PLAY":"PLAY","LEVEL":"LEVEL"}})";
const char* const kVietnamese =
    R"({"version":1,"language":"Vietnamese","terms":{"PLAY":"CHƠI","LEVEL":"MÀN"}})";

// A template file with one object carrying the given components.
std::string Template(const std::string& components) {
    // The components are spliced in as raw JSON, so the caller writes the commas between them.
    // Their order sets the index in the reported pointer: the third one is
    // /templates/0/components/2.
    return R"({"version":1,"templates":[{"name":"Label","components":[)" + components + "]}]}";
}

// A null table is left out of the database altogether, which the check reports as a fault of its
// own, unlike a table that is there but lacks a term.
std::vector<ContentError> Check(const std::string& file, const std::string& text,
                                const char* english = kEnglish,
                                const char* vietnamese = kVietnamese) {
    ContentDb db;
    if (english) db.AddFile("texts/English.json", english);
    if (vietnamese) db.AddFile("texts/Vietnamese.json", vietnamese);
    db.AddFile(file, text);
    std::vector<ContentError> problems;
    CheckTextBindings(db, problems);
    return problems;
}

// File and pointer are compared whole, while mentions is only looked for inside the expectation,
// so the wording around it can change without breaking a case.
struct Expected {
    const char* file;
    const char* pointer;
    const char* mentions;  // a part of what was expected
};

// Each row gives the faults in the order in which the check reports them, since they are compared
// by index. A term missing from both languages yields two entries at the same pointer, English
// before Vietnamese, and a missing table comes before the faults of the terms.
TEST(TextBindingCheck, EachFaultIsReportedWithFilePointerAndExpectation) {
    // Ends in a comma, so another component must follow. As it takes index 0, the Text after it is
    // component 1 and the LocalizedText component 2, which the pointers below count on.
    const std::string ui = R"({"type":"RectTransform"},)";
    struct Case {
        const char* what;
        std::string file, text;
        const char* english;
        const char* vietnamese;
        std::vector<Expected> expected;
    };
    const Case cases[] = {
        {"misspelt term: both languages lack it",
         "templates/label.json",
         Template(ui + R"({"type":"Text"},{"type":"LocalizedText","term":"PLAYY"})"),
         kEnglish,
         kVietnamese,
         {{"templates/label.json", "/templates/0/components/2/term", "texts/English.json"},
          {"templates/label.json", "/templates/0/components/2/term", "texts/Vietnamese.json"}}},
        {"term only one language has",
         "templates/label.json",
         Template(ui + R"({"type":"Text"},{"type":"LocalizedText","term":"LEVEL"})"),
         kEnglish,
         R"({"version":1,"language":"Vietnamese","terms":{"PLAY":"CHƠI"}})",
         {{"templates/label.json", "/templates/0/components/2/term", "texts/Vietnamese.json"}}},
        {"fixed UI text bound to no term",
         "templates/label.json",
         Template(ui + R"({"type":"Text","text":"TAP TO START"})"),
         kEnglish,
         kVietnamese,
         {{"templates/label.json", "/templates/0/components/1/text", "TAP TO START"}}},
        {"fixed world text in a scene bound to no term",
         "scenes/Level.json",
         R"({"version":1,"name":"Level","objects":[{"name":"Line","children":[
            {"name":"StartText","components":[{"type":"TextMesh","text":"START"}]}]}]})",
         kEnglish,
         kVietnamese,
         {{"scenes/Level.json", "/objects/0/children/0/components/0/text", "writtenByGame"}}},
        {"a term with no text to write into",
         "templates/label.json",
         Template(ui + R"({"type":"LocalizedText","term":"PLAY"})"),
         kEnglish,
         kVietnamese,
         {{"templates/label.json", "/templates/0/components/1", "Text or TextMesh"}}},
        {"an empty term",
         "templates/label.json",
         Template(ui + R"({"type":"Text"},{"type":"LocalizedText"})"),
         kEnglish,
         kVietnamese,
         {{"templates/label.json", "/templates/0/components/2/term", "name of a term"}}},
        {"a missing table; terms still checked against the other",
         "templates/label.json",
         Template(ui + R"({"type":"Text"},{"type":"LocalizedText","term":"PLAYY"})"),
         kEnglish,
         nullptr,
         {{"texts/Vietnamese.json", "", "Vietnamese terms"},
          {"templates/label.json", "/templates/0/components/2/term", "texts/English.json"}}},
    };
    for (const Case& c : cases) {
        std::vector<ContentError> problems = Check(c.file, c.text, c.english, c.vietnamese);
        // Must be an ASSERT: with more problems than expected entries, the loop below would read
        // past the end of the expected list. It also ends the test, so the rows after a wrong
        // count do not run.
        ASSERT_EQ(problems.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < problems.size(); ++i) {
            EXPECT_EQ(problems[i].file(), c.expected[i].file) << c.what;
            EXPECT_EQ(problems[i].pointer(), c.expected[i].pointer) << c.what;
            // A missing fragment makes find return npos; the message then shows the problem's full
            // text next to the name of the case.
            EXPECT_NE(problems[i].expected().find(c.expected[i].mentions), std::string::npos)
                << c.what << ": " << problems[i].what();
        }
    }
}

// The counterpart of the fault table: each of these must yield no problem at all. A text passes
// when a LocalizedText binds it, when writtenByGame marks it, when both are there, or when it has
// no authored text. The rule is tried on Text and on TextMesh alike.
TEST(TextBindingCheck, BoundGameWrittenAndEmptyTextsPass) {
    const std::string ui = R"({"type":"RectTransform"},)";
    const std::string fine[] = {
        // Bound: the authored text is what shows before the first language change.
        Template(ui + R"({"type":"Text","text":"PLAY"},{"type":"LocalizedText","term":"PLAY"})"),
        Template(ui + R"({"type":"Text","text":"12345","writtenByGame":true})"),
        Template(ui + R"({"type":"Text"})"),
        Template(R"({"type":"TextMesh"},{"type":"LocalizedText","term":"LEVEL"})"),
        Template(R"({"type":"TextMesh","text":"+27","writtenByGame":true})"),
        // A caption that game code sometimes replaces: bound and marked.
        Template(ui + R"({"type":"Text","writtenByGame":true},
                          {"type":"LocalizedText","term":"LEVEL"})"),
    };
    for (const std::string& text : fine) {
        std::vector<ContentError> problems = Check("templates/label.json", text);
        EXPECT_TRUE(problems.empty()) << text << "\n"
                                      << (problems.empty() ? "" : problems[0].what());
    }
}

// The check goes on after a fault instead of stopping at the first. Title and Back hold fixed
// texts without a term, Play names a term that neither table has, and Level is correct and must
// not show up.
TEST(TextBindingCheck, EveryFaultOfARunIsListed) {
    ContentDb db;
    db.AddFile("texts/English.json", kEnglish);
    db.AddFile("texts/Vietnamese.json", kVietnamese);
    db.AddFile("scenes/Menu.json", R"({"version":1,"name":"Menu","objects":[
      {"name":"Canvas","components":[{"type":"RectTransform"}],"children":[
        {"name":"Title","components":[{"type":"RectTransform"},{"type":"Text","text":"MENU"}]},
        {"name":"Play","components":[{"type":"RectTransform"},{"type":"Text"},
                                     {"type":"LocalizedText","term":"PLAYY"}]},
        {"name":"Level","components":[{"type":"RectTransform"},{"type":"Text"},
                                      {"type":"LocalizedText","term":"LEVEL"}]},
        {"name":"Back","components":[{"type":"RectTransform"},{"type":"Text","text":"BACK"}]}]}]})");
    std::vector<ContentError> problems;
    CheckTextBindings(db, problems);
    // Comparing the whole list pins order and count as well: children 0, 1, 1 and 3, in the order
    // of the scene file. The pointer of child 1 stands twice, once for each language.
    std::vector<std::string> pointers;
    for (const auto& p : problems) pointers.push_back(p.pointer());
    EXPECT_EQ(pointers, (std::vector<std::string>{"/objects/0/children/0/components/1/text",
                                                  "/objects/0/children/1/components/2/term",
                                                  "/objects/0/children/1/components/2/term",
                                                  "/objects/0/children/3/components/1/text"}));
}

// Any problem that LoadAndCheckContent returns fails this test, not just those about texts, so an
// edit to the content folder can break it without a change in code.
TEST(TextBindingCheck, TheShippedContentHasEveryFixedTextBound) {
    QuietLog quiet;
    ContentDb db;
    std::vector<ContentError> problems = LoadAndCheckContent(db, FARELANE_SOURCE_CONTENT);
    // ADD_FAILURE does not end the test, so one run names each problem of the content.
    for (const auto& p : problems) ADD_FAILURE() << p.what();
    // Guards against an empty result: if no scene had been loaded, an empty list of problems would
    // prove nothing about the texts.
    EXPECT_GT(db.scenes().size(), 0u);
}

}  // namespace
