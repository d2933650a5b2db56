/*
 * Checks the order in which content folders are tried: FARELANE_CONTENT, then a folder relative to
 * the program, then two build-time folders. The fixture builds a throwaway tree and clears the
 * variable, and the tests ask either for the whole candidate list or, through FindContentRoot, for
 * the one folder chosen. The variable belongs to the whole process, so it is saved before each
 * test and put back after it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/ContentLocator.h"

namespace fs = std::filesystem;

namespace {

// An installed tree (prefix/bin/farelane beside prefix/share/farelane/content) and a loose
// content folder, both made up for the test.
class ContentLocatorTest : public testing::Test {
  protected:
    void SetUp() override {
        const char* old = std::getenv("FARELANE_CONTENT");
        hadEnv = old != nullptr;
        if (old) savedEnv = old;
        unsetenv("FARELANE_CONTENT");
        // The process id keeps test processes running side by side out of each other's folder.
        root = fs::temp_directory_path() / ("farelane-locator-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "prefix/bin");
        std::ofstream(root / "prefix/bin/farelane") << "";
        installed = root / "prefix/share/farelane/content";
        fs::create_directories(installed / "scenes");
        fs::create_directories(root / "loose/scenes");
        fs::create_directories(root / "empty");
    }
    void TearDown() override {
        // hadEnv tells a variable set to an empty string from one that was not set at all.
        if (hadEnv)
            setenv("FARELANE_CONTENT", savedEnv.c_str(), 1);
        else
            unsetenv("FARELANE_CONTENT");
        fs::remove_all(root);
    }
    std::string Exe() const { return (root / "prefix/bin/farelane").string(); }

    fs::path root, installed;
    bool hadEnv = false;
    std::string savedEnv;
};

TEST_F(ContentLocatorTest, AnInstalledGameFindsTheContentBesideItsProgram) {
    EXPECT_EQ(FindContentRoot(Exe().c_str()), installed.string());
}

TEST_F(ContentLocatorTest, TheEnvironmentComesFirstWhenItHoldsScenes) {
    setenv("FARELANE_CONTENT", (root / "loose").c_str(), 1);
    EXPECT_EQ(FindContentRoot(Exe().c_str()), (root / "loose").string());
    // A folder without scenes/ is passed over.
    setenv("FARELANE_CONTENT", (root / "empty").c_str(), 1);
    EXPECT_EQ(FindContentRoot(Exe().c_str()), installed.string());
}

TEST_F(ContentLocatorTest, WithoutAnInstalledTreeTheBuildTimeFoldersFollow) {
    // The removed folder must still head the list: Candidates names places without checking that
    // they exist.
    fs::remove_all(installed);
    auto c = ContentLocator::Candidates(Exe().c_str());
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0], installed.string());
    EXPECT_EQ(c[1], FARELANE_INSTALL_CONTENT);
    EXPECT_EQ(c[2], FARELANE_SOURCE_CONTENT);
    std::string found = FindContentRoot(Exe().c_str());
    // Whether a build-time folder exists depends on the machine, so finding none also passes.
    EXPECT_TRUE(found.empty() || found == c[1] || found == c[2]) << found;
}

TEST_F(ContentLocatorTest, AProgramFoundOnThePathUsesItsRealFolder) {
    // No slash in argv[0]: the running executable's folder (the test binary's) is used.
    auto c = ContentLocator::Candidates("farelane");
    ASSERT_FALSE(c.empty());
    fs::path self = fs::canonical("/proc/self/exe").parent_path();
    EXPECT_EQ(c[0], (self / "../share/farelane/content").lexically_normal().string());
}

}  // namespace
