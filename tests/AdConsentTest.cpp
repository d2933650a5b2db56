// The ad consent answer: stored as "AdConsent", asked only while missing, and what waited for it
// runs once the player answers.
#include <gtest/gtest.h>

#include "TestRun.h"
#include "services/AdConsent.h"

namespace {

class AdConsentTest : public testing::Test {
  protected:
    TestRun run;
    PrefStore& store = run.store();
};

TEST_F(AdConsentTest, AnswerIsStoredAndRead) {
    EXPECT_FALSE(AdConsent::Given());
    EXPECT_FALSE(AdConsent::Personalised());
    struct Case {
        bool personalised;
        int stored;
    };
    for (Case c : {Case{true, 1}, Case{false, 0}, Case{true, 1}}) {
        AdConsent::Choose(c.personalised);
        EXPECT_TRUE(AdConsent::Given());
        EXPECT_EQ(store.GetInt("AdConsent", -1), c.stored);
        EXPECT_EQ(AdConsent::Personalised(), c.personalised);
    }
}

TEST_F(AdConsentTest, GivenAnswerRunsAtOnce) {
    store.SetInt("AdConsent", 0);
    int runs = 0;
    AdConsent::WhenGiven([&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

}  // namespace
