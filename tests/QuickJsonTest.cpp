// The quick reader of content JSON makes exactly nlohmann's document, or declines and leaves the
// text to nlohmann: never a different type, value or key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/ContentLimits.h"
#include "engine/content/QuickJson.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Equal in type as well as value: 1, 1u and 1.0 differ, and so do 0.0 and -0.0.
::testing::AssertionResult Same(const json& a, const json& b, const std::string& at = "") {
    if (a.type() != b.type())
        return ::testing::AssertionFailure() << at << ": " << a.type_name() << " vs "
                                             << b.type_name() << " (" << a.dump() << " vs "
                                             << b.dump() << ")";
    if (a.is_object()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": key counts";
        for (auto it = a.begin(), jt = b.begin(); it != a.end(); ++it, ++jt) {
            if (it.key() != jt.key())
                return ::testing::AssertionFailure() << at << ": " << it.key() << " vs " << jt.key();
            if (auto r = Same(*it, *jt, at + "/" + it.key()); !r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": lengths";
        for (size_t i = 0; i < a.size(); ++i)
            if (auto r = Same(a[i], b[i], at + "/" + std::to_string(i)); !r) return r;
        return ::testing::AssertionSuccess();
    }
    if (a.is_number_float()) {
        double x = a.get<double>(), y = b.get<double>();
        if (std::memcmp(&x, &y, sizeof x) != 0)
            return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
        return ::testing::AssertionSuccess();
    }
    if (a != b) return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
    return ::testing::AssertionSuccess();
}

TEST(QuickJson, ReadsPlainJsonAsNlohmannDoesAndDeclinesTheRest) {
    struct Case {
        const char* text;
        bool read;  // the quick reader takes it (else nlohmann alone reads it, or says it is bad)
    };
    const Case cases[] = {
        {R"({"b":[1,-2,3.5,-0.0,1e3,2E-2,0,-0],"a":{"x":true,"y":false,"z":null},"s":"text"})",
         true},
        {" \t\r\n[ ] ", true},
        {"{}", true},
        {R"({"k":1,"k":{"n":2}})", true},  // a key given twice: the last value
        {"18446744073709551615", true},    // the largest unsigned
        {"-9223372036854775808", true},    // the smallest signed
        {"0.1", true},
        {"5e-324", true},
        {"1.7976931348623157e308", true},
        {"18446744073709551616", false},  // past 64 bits: a double to nlohmann
        {"-9223372036854775809", false},
        {"1e999", false},    // out of range: nlohmann's fault to word
        {"1e-999", false},   // rounds to zero: nlohmann's to decide
        {R"("a\"b")", false},
        {R"("\u00e9")", false},
        {"\"\xc3\xa9\"", false},  // UTF-8, checked by nlohmann
        {"\"a\tb\"", false},      // a raw control character
        {"\xef\xbb\xbf{}", false},  // a byte-order mark
        {"01", false},
        {"1.", false},
        {".5", false},
        {"+1", false},
        {"-", false},
        {"1e", false},
        {"[1,]", false},
        {"{\"a\" 1}", false},
        {"{\"a\":1,}", false},
        {"[1] [2]", false},
        {"tru", false},
        {"nul", false},
        {"", false},
        {"{\"a\":[1,2}", false},
    };
    for (const Case& c : cases) {
        json quick;
        bool read = QuickJson::Parse(c.text, quick);
        EXPECT_EQ(read, c.read) << c.text;
        if (!read) continue;
        json slow = json::parse(c.text);
        EXPECT_TRUE(Same(quick, slow)) << c.text;
    }
}

// Nested as deep as the content may go it reads; one deeper it declines (the loader then reports
// the depth without handing the text to nlohmann's recursive reader). Arrays of every length
// around the doublings of a growing list, inside each other, keep their items in order.
TEST(QuickJson, ReadsUpToTheDepthLimitAndDeclinesPastIt) {
    const int limit = ContentLimits::kMaxJsonDepth;
    auto nested = [](int depth, const char* open, const char* inner, const char* close) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += open;
        text += inner;
        for (int i = 0; i < depth; ++i) text += close;
        return text;
    };
    for (const std::string& text :
         {nested(limit, "[", "1", "]"), nested(limit - 1, "{\"k\":", "[2,3]", "}")}) {
        json quick;
        ASSERT_TRUE(QuickJson::Parse(text, quick)) << text.size();
        EXPECT_TRUE(Same(quick, json::parse(text)));
    }
    for (const std::string& text :
         {nested(limit + 1, "[", "", "]"), nested(limit, "{\"k\":", "[]", "}"),
          nested(10 * limit, "[", "", "]")}) {
        json quick;
        EXPECT_FALSE(QuickJson::Parse(text, quick)) << text.size();
    }

    std::string lists = "[";
    for (int n = 0; n <= 17; ++n) {
        lists += n ? ",[" : "[";
        for (int i = 0; i < n; ++i) lists += (i ? "," : "") + nested(i % 3, "[", std::to_string(i).c_str(), "]");
        lists += "]";
    }
    lists += "]";
    json quick;
    ASSERT_TRUE(QuickJson::Parse(lists, quick));
    EXPECT_TRUE(Same(quick, json::parse(lists)));
}

TEST(QuickJson, ReadsTheShippedContentAsNlohmannDoes) {
    int read = 0, files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(FARELANE_SOURCE_CONTENT)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ++files;
        json quick;
        if (!QuickJson::Parse(text, quick)) {
            // Only for what it leaves to nlohmann: letters past ASCII (the Vietnamese texts) or
            // escapes.
            bool plain = std::all_of(text.begin(), text.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x80 && c != '\\';
            });
            EXPECT_FALSE(plain) << entry.path();
            continue;
        }
        ++read;
        EXPECT_TRUE(Same(quick, json::parse(text))) << entry.path();
    }
    EXPECT_GT(files, 50);
    EXPECT_GE(read, files - 4);  // the levels, the "Gameplay" scene, the templates at least
}

}  // namespace
