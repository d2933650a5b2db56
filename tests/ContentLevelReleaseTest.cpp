// A run that reads levels on demand holds one level's objects at a time: a long session through
// many levels must not keep every level it went through.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/ContentDb.h"
#include "engine/content/ContentError.h"

namespace fs = std::filesystem;

namespace {

std::string LevelText(const std::string& name, int boxes) {
    std::string kids;
    for (int i = 0; i < boxes; ++i)
        kids += std::string(i ? "," : "") + R"({"name":"Box)" + std::to_string(i) + R"("})";
    return R"({"version":1,"templates":[{"name":")" + name + R"(","children":[)" + kids + "]}]}";
}

TEST(ContentOnDemand, ReadingALevelLetsTheLevelReadBeforeGoAndReadsItAgainAlike) {
    fs::path dir = fs::temp_directory_path() / ("farelane-levels-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "levels");
    fs::create_directories(dir / "templates");
    std::ofstream(dir / "levels" / "level_01.json") << LevelText("Level01", 3);
    std::ofstream(dir / "levels" / "level_02.json") << LevelText("Level02", 5);
    std::ofstream(dir / "templates" / "cars.json") << LevelText("Car", 1);

    ContentDb db;
    std::vector<ContentError> problems;
    db.LoadOnDemand(dir.string(), problems);
    ASSERT_TRUE(problems.empty());
    const UnitDef* one = db.FindTemplate("Level01");
    const UnitDef* two = db.FindTemplate("Level02");
    const UnitDef* car = db.FindTemplate("Car");
    ASSERT_TRUE(one && two && car);

    EXPECT_EQ(ContentDb::Ready(*one).objectCount, 4);
    EXPECT_NE(db.Document("levels/level_01.json"), nullptr);

    // The next level read: the first is only listed again, at the same address.
    EXPECT_EQ(ContentDb::Ready(*two).objectCount, 6);
    EXPECT_EQ(db.FindTemplate("Level01"), one);
    EXPECT_NE(one->pendingIn, nullptr);
    EXPECT_TRUE(one->roots.empty());
    EXPECT_EQ(db.Document("levels/level_01.json"), nullptr);
    // Shared templates stay read.
    EXPECT_EQ(car->pendingIn, nullptr);
    EXPECT_EQ(car->objectCount, 2);

    // Back to the first (a replay from the start): it reads as it did, and the second goes.
    const UnitDef& again = ContentDb::Ready(*one);
    EXPECT_EQ(&again, one);
    EXPECT_EQ(again.pendingIn, nullptr);
    EXPECT_EQ(again.objectCount, 4);
    ASSERT_EQ(again.roots.size(), 1u);
    EXPECT_EQ(again.roots[0].name, "Level01");
    ASSERT_EQ(again.roots[0].children.size(), 3u);
    EXPECT_EQ(again.roots[0].children[2].name, "Box2");
    EXPECT_NE(two->pendingIn, nullptr);
    EXPECT_EQ(db.Document("levels/level_02.json"), nullptr);

    // The same level readied twice (a restart) is not read again.
    const ObjectDef* root = &again.roots[0];
    EXPECT_EQ(&ContentDb::Ready(*one).roots[0], root);
    fs::remove_all(dir);
}

}  // namespace
