// Image fill amounts stay within 0..1 however they are set.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/content/ContentDb.h"
#include "engine/loop/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Image.h"

namespace {

// Input values for the fill amount and what Image should keep of them. The same table goes through
// both ways of setting the value, the setter and the scene content, so the two cannot drift apart.
// A last test checks that an unknown fill method is refused when the content is validated.
struct FillCase {
    float given, kept;
};
const FillCase kFillCases[] = {
    {0.25f, 0.25f},
    {0, 0},
    {1, 1},
    {-0.5f, 0},
    {1.7f, 1},
    {1000, 1},
    {-std::numeric_limits<float>::infinity(), 0},
};

TEST(UIImage, SetFillAmountClampsToZeroOne) {
    Engine engine;
    auto* img = engine.scene().CreateObject("Bar")->AddComponent<Image>();
    for (const FillCase& c : kFillCases) {
        img->SetFillAmount(c.given);
        EXPECT_FLOAT_EQ(img->fillAmount(), c.kept) << "given " << c.given;
    }
    // Kept out of the table because NaN is neither below 0 nor above 1, so a clamp made of plain
    // comparisons can let it through. The setter has to turn it into 0.
    img->SetFillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(img->fillAmount(), 0);
}

TEST(UIImage, FillAmountFromContentIsClampedToo) {
    std::string objects;
    for (size_t i = 0; i < std::size(kFillCases); ++i) {
        // The index still goes into the object's name, so the second loop must skip the same
        // entries to find matching names.
        if (!std::isfinite(kFillCases[i].given)) continue;  // JSON has no infinity
        objects +=
            std::string(objects.empty() ? "" : ",") + R"({"name":"Fill)" + std::to_string(i) +
            R"(","components":[{"type":"RectTransform"},{"type":"Image","fillMethod":"horizontal","fillAmount":)" +
            std::to_string(kFillCases[i].given) + "}]}";
    }
    ContentDb db;
    db.AddFile("scenes/Fills.json", R"({"version":1,"name":"Fills","objects":[)" + objects + "]}");
    Engine engine;
    engine.SetContent(&db);
    engine.LoadSceneNow("Fills");
    for (size_t i = 0; i < std::size(kFillCases); ++i) {
        if (!std::isfinite(kFillCases[i].given)) continue;
        GameObject* o = engine.scene().Find("Fill" + std::to_string(i));
        ASSERT_NE(o, nullptr);
        EXPECT_FLOAT_EQ(o->GetComponent<Image>()->fillAmount(), kFillCases[i].kept)
            << "given " << kFillCases[i].given;
    }
}

TEST(UIImage, UnknownFillMethodIsAContentErrorNamingTheField) {
    ContentDb db;
    db.AddFile(
        "scenes/Bad.json",
        R"({"version":1,"name":"Bad","objects":[{"name":"Timer","components":[{"type":"RectTransform"},)"
        R"({"type":"Image","fillMethod":"radial"}]}]})");
    try {
        db.Validate();
        // FAIL returns from the test and does not throw, so the handler below runs only for a real
        // ContentError.
        FAIL() << "expected a content error";
    } catch (const ContentError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("scenes/Bad.json"), std::string::npos) << what;
        EXPECT_NE(what.find("fillMethod"), std::string::npos) << what;
        // The content says only "radial", so finding "radial360" shows that the message names an
        // accepted value and does not just repeat the wrong one.
        EXPECT_NE(what.find("radial360"), std::string::npos) << what;
    }
}

}  // namespace
