// A template cloned again and again: the first two clones read their fields from the content
// (the second taking them down), the ones after them from what was taken down. Every clone must come out the same as the
// first, its references on its own objects, whatever kind and sign the values have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/content/FieldReader.h"
#include "engine/loop/Engine.h"

namespace {

struct Span {
    float from = 0, to = 0;
    std::vector<int> marks;
    void Fields(FieldReader& r) {
        r.Field("from", from);
        r.Field("to", to);
        r.Field("marks", marks);
    }
};

class Dials : public Component {
  public:
    bool flag = true, absentFlag = true;
    int count = 7, ranged = 1, mode = 0, modeByNumber = 0;
    float speed = 1, absentSpeed = 9, limited = 0.5f;
    std::string label = "default", absentLabel = "kept";
    Vec2 offset{1, 1};
    Vec3 flat{5, 5, 5}, deep{};
    Color tint{}, opaque{};
    Template prefab = nullptr, none = reinterpret_cast<Template>(1);
    Ref<GameObject> target, nobody;
    Ref<Dials> peer;
    std::vector<Vec2> points{{9, 9}};
    std::vector<Ref<Dials>> peers;
    std::vector<Template> prefabs;
    Span span;
    std::vector<Span> spans;

    void Fields(FieldReader& r) override {
        r.Field("flag", flag);
        r.Field("absentFlag", absentFlag);
        r.Field("count", count);
        r.Field("ranged", ranged, -5, 5);
        r.Enum("mode", mode, {"Off", "Slow", "Fast"});
        r.Enum("modeByNumber", modeByNumber, {"Off", "Slow", "Fast"});
        r.Field("speed", speed);
        r.Field("absentSpeed", absentSpeed);
        r.Field("limited", limited, -1.0, 1.0);
        r.Field("label", label);
        r.Field("absentLabel", absentLabel);
        r.Field("offset", offset);
        r.Field("flat", flat);
        r.Field("deep", deep);
        r.Field("tint", tint);
        r.Field("opaque", opaque);
        r.Field("prefab", prefab);
        r.Field("none", none);
        r.Field("target", target);
        r.Field("nobody", nobody);
        r.Field("peer", peer);
        r.Field("points", points);
        r.Field("peers", peers);
        r.Field("prefabs", prefabs);
        r.Field("span", span);
        r.Field("spans", spans);
    }
};

// Negative numbers, fractions and zeros everywhere: values whose bits are easy to mix up.
constexpr const char* kDialsContent = R"({"version":1,"templates":[
    {"name":"Panel","components":[{"type":"Dials","flag":false,"count":-123456,"ranged":-4,
        "mode":"Fast","modeByNumber":1,"speed":-2.0,"limited":-0.75,"label":"héllo",
        "offset":[-2.0,26.667],"flat":[-0.5,-1.25],"deep":[1e-3,-7,3.5],
        "tint":[0.25,-0,1],"opaque":[0.1,0.2,0.3,0.4],"prefab":{"template":"Other"},
        "none":null,"target":{"ref":"B"},"nobody":null,"peer":{"ref":"A"},
        "points":[[-4,26],[-6.0,25.333],[0,0],[-8,-22.5]],
        "peers":[{"ref":"B"},null,{"ref":"A"}],
        "prefabs":[{"template":"Other"},null,{"template":"Panel"}],
        "span":{"from":-1.5,"to":2,"marks":[-1,0,3]},
        "spans":[{"from":-3},{"to":-4.5,"marks":[]},{}]}],
     "children":[{"name":"A","components":[{"type":"Dials"}]},
                 {"name":"B","components":[{"type":"Dials","enabled":false}]}]},
    {"name":"Other"}]})";

class ClonedFields : public testing::Test {
  protected:
    void SetUp() override {
        db.AddFile("templates/dials.json", kDialsContent);
        db.Validate();
        run.engine().SetContent(&db);
    }
    TestRun run;
    ContentDb& db = run.content();
};

TEST_F(ClonedFields, EveryCloneReadsWhatTheFirstRead) {
    for (int clone = 0; clone < 4; ++clone) {
        SCOPED_TRACE("clone " + std::to_string(clone));
        GameObject* root = Instantiate(db.FindTemplate("Panel"), {0, 0, 0});
        ASSERT_NE(root, nullptr);
        GameObject* a = root->transform().GetChild(0)->gameObject();
        GameObject* b = root->transform().GetChild(1)->gameObject();
        const Dials& d = *root->GetComponent<Dials>();
        EXPECT_FALSE(d.flag);
        EXPECT_TRUE(d.absentFlag);
        EXPECT_EQ(d.count, -123456);
        EXPECT_EQ(d.ranged, -4);
        EXPECT_EQ(d.mode, 2);
        EXPECT_EQ(d.modeByNumber, 1);
        EXPECT_EQ(d.speed, -2.0f);
        EXPECT_EQ(d.absentSpeed, 9.0f);
        EXPECT_EQ(d.limited, -0.75f);
        EXPECT_EQ(d.label, "héllo");
        EXPECT_EQ(d.absentLabel, "kept");
        EXPECT_EQ(d.offset, (Vec2{-2.0f, 26.667f}));
        EXPECT_EQ(d.flat, (Vec3{-0.5f, -1.25f, 0}));
        EXPECT_EQ(d.deep, (Vec3{1e-3f, -7, 3.5f}));
        EXPECT_EQ(d.tint.r, 0.25f);
        EXPECT_EQ(d.tint.g, 0.0f);
        EXPECT_EQ(d.tint.a, 1.0f);
        EXPECT_EQ(d.opaque.a, 0.4f);
        EXPECT_EQ(d.prefab, db.FindTemplate("Other"));
        EXPECT_EQ(d.none, nullptr);
        EXPECT_EQ(d.target.get(), b);
        EXPECT_EQ(d.nobody.get(), nullptr);
        EXPECT_EQ(d.peer.get(), a->GetComponent<Dials>());
        EXPECT_EQ(d.points, (std::vector<Vec2>{{-4, 26}, {-6, 25.333f}, {0, 0}, {-8, -22.5f}}));
        ASSERT_EQ(d.peers.size(), 3u);
        EXPECT_EQ(d.peers[0].get(), b->GetComponent<Dials>());
        EXPECT_EQ(d.peers[1].get(), nullptr);
        EXPECT_EQ(d.peers[2].get(), a->GetComponent<Dials>());
        EXPECT_EQ(d.prefabs, (std::vector<Template>{db.FindTemplate("Other"), nullptr,
                                                    db.FindTemplate("Panel")}));
        EXPECT_EQ(d.span.from, -1.5f);
        EXPECT_EQ(d.span.to, 2.0f);
        EXPECT_EQ(d.span.marks, (std::vector<int>{-1, 0, 3}));
        ASSERT_EQ(d.spans.size(), 3u);
        EXPECT_EQ(d.spans[0].from, -3.0f);
        EXPECT_EQ(d.spans[1].to, -4.5f);
        EXPECT_TRUE(d.spans[1].marks.empty());
        EXPECT_EQ(d.spans[2].from, 0.0f);
        EXPECT_TRUE(a->GetComponent<Dials>()->enabled());
        EXPECT_FALSE(b->GetComponent<Dials>()->enabled()) << "authored switched off";
        // The children's own defaults, untouched by the root's reading.
        EXPECT_EQ(a->GetComponent<Dials>()->count, 7);
        EXPECT_EQ(a->GetComponent<Dials>()->points, (std::vector<Vec2>{{9, 9}}));
    }
}

// A component whose reading changes between clones (here by a switch of the test's): the clone
// that asks for other fields than the first one did gets them from the content all the same.
bool readLate = false;
class Switchy : public Component {
  public:
    float early = 0, late = 0, last = 0;
    void Fields(FieldReader& r) override {
        if (readLate) r.Field("late", late);
        r.Field("early", early);
        r.Field("last", last);
    }
};

TEST(ClonedFieldReading, AReadingThatAsksForOtherFieldsGetsThemFromTheContent) {
    TestRun run;
    ContentDb& db = run.content();
    db.AddFile("templates/s.json", R"({"version":1,"templates":[{"name":"S","components":[
        {"type":"Switchy","early":-1.5,"late":2.5,"last":-3}]}]})");
    run.engine().SetContent(&db);
    for (bool late : {true, false, true, false}) {
        readLate = late;
        const Switchy& s = *Instantiate(db.FindTemplate("S"), {0, 0, 0})->GetComponent<Switchy>();
        EXPECT_EQ(s.early, -1.5f);
        EXPECT_EQ(s.late, late ? 2.5f : 0.0f);
        EXPECT_EQ(s.last, -3.0f);
    }
    readLate = false;
}

// What a component makes of its fields (a path's table) is made no more than twice for a place
// in the content: the clones after it get a copy, and the fields after it are read as ever.
int sumsMade = 0;
class Summed : public Component {
  public:
    float sum = 0, after = 0;
    void Fields(FieldReader& r) override {
        sum = r.Prepared<float>("sum", [&] {
            ++sumsMade;
            std::vector<float> parts;
            r.Field("parts", parts);
            float total = 0;
            for (float p : parts) total += p;
            return total;
        });
        r.Field("after", after);
    }
};

TEST(ClonedFieldReading, WhatAComponentMakesOfItsFieldsIsMadeOncePerPlace) {
    TestRun run;
    ContentDb& db = run.content();
    db.AddFile("templates/s.json", R"({"version":1,"templates":[{"name":"S","components":[
        {"type":"Summed","parts":[-1.5,4,0.25],"after":-2}],
        "children":[{"name":"Other","components":[{"type":"Summed","parts":[10]}]}]}]})");
    run.engine().SetContent(&db);
    sumsMade = 0;
    for (int clone = 0; clone < 4; ++clone) {
        GameObject* s = Instantiate(db.FindTemplate("S"), {0, 0, 0});
        EXPECT_EQ(s->GetComponent<Summed>()->sum, 2.75f);
        EXPECT_EQ(s->GetComponent<Summed>()->after, -2.0f);
        const Summed& other = *s->transform().GetChild(0)->gameObject()->GetComponent<Summed>();
        EXPECT_EQ(other.sum, 10.0f);
        EXPECT_EQ(other.after, 0.0f);
    }
    // At each of the two places: the first build reads as ever, the second takes it down and
    // the two after it copy it.
    EXPECT_EQ(sumsMade, 4);
}

}  // namespace

REGISTER_COMPONENT(Dials);
REGISTER_COMPONENT(Switchy);
REGISTER_COMPONENT(Summed);
