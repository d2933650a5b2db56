// A road as the game draws it: read from content, placed by the world camera, its surface,
// kerb, feather and dashes in the picture, and clean junctions where two roads cross.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestRun.h"
#include "engine/content/ContentDb.h"
#include "engine/loop/Engine.h"
#include "engine/loop/RenderSystem.h"
#include "engine/paths/PathCreator.h"
#include "engine/render/Camera.h"
#include "engine/render/RoadRenderer.h"

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}
Rgb Of(Color c) {
    auto b = [](float f) { return static_cast<int>(std::lround(f * 255)); };
    return {b(c.r), b(c.g), b(c.b)};
}

constexpr Rgb kBackground{0, 0, 255};

// A camera at the origin that sees 8 units up and down: 80 picture pixels per unit.
class RoadPicture : public testing::Test {
  protected:
    void SetUp() override {
        auto* cam = engine.scene().CreateObject("Main Camera")->AddComponent<Camera>();
        cam->backgroundColor = {0, 0, 1, 1};
        cam->transform().localPosition = {0, 0, -10};
    }
    void TearDown() override {
        if (shot) SDL_FreeSurface(shot);
    }
    // A straight road from a to b (world units), its path on an object of its own.
    RoadRenderer* Road(const char* name, Vec2 a, Vec2 b, int pass = RoadRenderer::kAll,
                       int order = 0) {
        GameObject* path = engine.scene().CreateObject(std::string(name) + "Path");
        auto* pc = path->AddComponent<PathCreator>();
        pc->SetPoints({a, a + (b - a) * (1.0f / 3), a + (b - a) * (2.0f / 3), b}, false);
        auto* road = engine.scene().CreateObject(name)->AddComponent<RoadRenderer>();
        road->paths = {pc};
        road->pass = pass;
        road->sortingOrder = order;
        road->Rebuild();
        return road;
    }
    void Shoot() {
        engine.Frame(1.0 / 60);
        if (shot) SDL_FreeSurface(shot);
        shot = RenderPicture(engine);
        ASSERT_NE(shot, nullptr);
    }
    Rgb AtWorld(float x, float y) const {
        int px = static_cast<int>(360 + x * 80), py = static_cast<int>(640 - y * 80);
        Uint32 v = static_cast<const Uint32*>(shot->pixels)[py * (shot->pitch / 4) + px];
        Uint8 r, g, b, a;
        SDL_GetRGBA(v, shot->format, &r, &g, &b, &a);
        return {r, g, b};
    }

    TestRun run;
    Engine& engine = run.engine();
    SDL_Surface* shot = nullptr;
};

TEST_F(RoadPicture, SurfaceKerbAndDashesWhereTheRoadLies) {
    RoadRenderer* road = Road("Road", {-4, 0}, {4, 0});
    road->dashLength = 0.6f;
    road->dashGap = 0.4f;
    road->border = 0.1f;
    road->Rebuild();
    Shoot();
    // Dashes from -3.8 to -3.2, -2.8 to -2.2, ...: a gap at -3 and 0, paint at -2.5 and 0.5.
    EXPECT_EQ(AtWorld(-3, 0.02f), Of(road->color));
    EXPECT_EQ(AtWorld(0, 0.02f), Of(road->color));
    EXPECT_EQ(AtWorld(-2.5f, 0.01f), Of(road->markingColor));
    EXPECT_EQ(AtWorld(0.5f, 0.01f), Of(road->markingColor));
    EXPECT_EQ(AtWorld(1, 0.5f), Of(road->color));
    EXPECT_EQ(AtWorld(1, -0.7f), Of(road->color));
    EXPECT_EQ(AtWorld(1, 0.81f), Of(road->borderColor));
    EXPECT_EQ(AtWorld(1, -0.81f), Of(road->borderColor));
    EXPECT_EQ(AtWorld(1, 0.95f), kBackground);
    EXPECT_EQ(AtWorld(4.1f, 0), kBackground);  // square end
}

TEST_F(RoadPicture, TheWorldCameraAndTheRoadsOwnTransformPlaceIt) {
    RoadRenderer* road = Road("Road", {0, -3}, {0, 3});
    // The road object moved after the build: the strip goes with it, as sprites do.
    road->transform().localPosition = {2, 0, 0};
    Camera::main(engine.scene())->transform().localPosition = {1, 0, -10};
    Shoot();
    EXPECT_EQ(AtWorld(1, 0.5f), Of(road->color));  // world x 2 under a camera at x 1
    EXPECT_EQ(AtWorld(0, 0.5f), kBackground);
    EXPECT_EQ(AtWorld(1.81f, 0.5f), Of(road->borderColor));
}

TEST_F(RoadPicture, SplitRoadsMeetWithoutAKerbAcrossTheJunction) {
    for (bool split : {false, true}) {
        SCOPED_TRACE(split ? "split" : "whole");
        engine.scene().Clear();
        SetUp();
        int all = RoadRenderer::kAll;
        RoadRenderer* route = Road("Route", {-4, 0}, {4, 0}, all, 0);
        RoadRenderer* cross = Road("Cross", {0, -4}, {0, 4}, all, 1);
        if (split) {
            // The edges of both under both surfaces; the crossing's surface under the route's.
            for (auto [road, order] : {std::pair{route, -10}, {cross, -11}}) {
                road->pass = RoadRenderer::kSurface;
                road->sortingOrder = order;
                auto* edges = road->gameObject()->AddComponent<RoadRenderer>();
                edges->paths = road->paths;
                edges->pass = RoadRenderer::kEdges;
                edges->sortingOrder = -12;
                edges->Rebuild();
            }
        }
        Shoot();
        // Where the crossing's kerb would run over the route, and the route's over the crossing.
        Rgb onRoute = AtWorld(0.81f, 0.4f), onCross = AtWorld(0.4f, 0.81f);
        if (split) {
            EXPECT_EQ(onRoute, Of(route->color));
            EXPECT_EQ(onCross, Of(route->color));
            // The route keeps its dashes through the junction; the crossing's stay under it.
            EXPECT_EQ(AtWorld(0.1f, 0.01f), Of(route->markingColor));
            EXPECT_EQ(AtWorld(0.01f, 0.55f), Of(route->color));
        } else {
            EXPECT_EQ(onRoute, Of(cross->borderColor));  // the fault the split avoids
        }
        // Kerbs still line both roads away from the junction.
        EXPECT_EQ(AtWorld(2, 0.81f), Of(route->borderColor));
        EXPECT_EQ(AtWorld(0.81f, 2), Of(cross->borderColor));
    }
}

// Whatever draws next (a skid mark) blends as it did before the road.
TEST_F(RoadPicture, DrawingLeavesTheBlendModeAsItFoundIt) {
    RoadRenderer* road = Road("Road", {-4, 0}, {4, 0});
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    {
        RenderSystem rs(r, FARELANE_SOURCE_CONTENT);
        Painter painter(r, rs.sprites(), rs.fonts());
        RenderAffine toPicture = Camera::main(engine.scene())->viewport().WorldToPicture();
        for (SDL_BlendMode mode : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_NONE}) {
            SDL_SetRenderDrawBlendMode(r, mode);
            road->Draw(painter, toPicture, toPicture, 1);
            SDL_BlendMode after;
            SDL_GetRenderDrawBlendMode(r, &after);
            EXPECT_EQ(after, mode);
        }
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}

// Roads in content: the fields, and what a bad one says.
struct BadRoad {
    const char* name;
    const char* fields;
    const char* message;
};

class RoadContent : public testing::TestWithParam<BadRoad> {};

std::string Layout(const std::string& roadFields) {
    return R"({"version":1,"templates":[{"name":"Town","children":[
        {"name":"P","components":[{"type":"PathCreator","points":[[0,0],[1,0],[2,0],[3,0]]}]},
        {"name":"Road","components":[{"type":"RoadRenderer",)" +
           roadFields + "}]}]}]}";
}

TEST(RoadContentFields, AreReadAndBuildTheStrip) {
    QuietLog quiet;
    Engine engine;
    ContentDb db;
    db.AddFile("templates/town.json",
               Layout(R"("paths":[{"ref":"P"}],"width":2,"color":[1,0,0,1],"border":0,)"
                      R"("feather":0,"markings":false,"pass":"Surface","sortingOrder":-10)"));
    db.Validate();
    engine.SetContent(&db);
    GameObject* town = engine.Instantiate(db.FindTemplate("Town"), {0, 0, 0});
    auto* road = town->transform().Find("Road")->gameObject()->GetComponent<RoadRenderer>();
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->pass, RoadRenderer::kSurface);
    EXPECT_EQ(road->sortingOrder, -10);
    EXPECT_FLOAT_EQ(road->width, 2);
    const RoadStrip& s = road->strip();
    EXPECT_GT(s.layer(RoadStrip::kSurface).count, 0);
    EXPECT_EQ(s.layer(RoadStrip::kBorder).count, 0);
    EXPECT_EQ(s.layer(RoadStrip::kFeather).count, 0);
    EXPECT_EQ(s.layer(RoadStrip::kMarking).count, 0);
    for (int i : s.indices()) EXPECT_EQ(s.colors()[i].r, 255);
}

// Loading a level again (a restart) builds nothing: the road draws the strip built before.
TEST(RoadContentFields, ALayoutLoadedAgainSharesItsStrip) {
    QuietLog quiet;
    Engine engine;
    ContentDb db;
    db.AddFile("templates/town.json", Layout(R"("paths":[{"ref":"P"}])"));
    engine.SetContent(&db);
    auto road = [&] {
        GameObject* town = engine.Instantiate(db.FindTemplate("Town"), {5, 0, 0});
        return town->transform().Find("Road")->gameObject()->GetComponent<RoadRenderer>();
    };
    RoadRenderer* first = road();
    RoadRenderer* again = road();
    EXPECT_EQ(&first->strip(), &again->strip());
    again->width = 1;
    again->Rebuild();
    EXPECT_NE(&first->strip(), &again->strip());
    EXPECT_FLOAT_EQ(first->strip().length(), 3);
}

// A town of several roads along one path, each its own width.
std::string Roads(int count) {
    std::string roads;
    for (int i = 0; i < count; ++i)
        roads += R"(,{"name":"Road","components":[{"type":"RoadRenderer","paths":[{"ref":"P"}],)" +
                 std::string(R"("width":)") + std::to_string(0.5 + 0.25 * i) + "}]}";
    return R"({"version":1,"templates":[{"name":"Town","children":[
        {"name":"P","components":[{"type":"PathCreator","points":[[0,0],[1,0],[2,0],[3,0]]}]})" +
           roads + "]}]}";
}

std::vector<RoadRenderer*> RoadsOf(GameObject* town) {
    std::vector<RoadRenderer*> out;
    for (Transform* t : town->transform().children())
        if (auto* r = t->gameObject()->GetComponent<RoadRenderer>()) out.push_back(r);
    return out;
}

// The strips are the run's: a second run in the same process builds its own and finds none of
// the first run's.
TEST(RoadContentFields, ASecondRunKeepsNoneOfTheFirstRunsStrips) {
    QuietLog quiet;
    for (int run = 0; run < 2; ++run) {
        Engine engine;
        ContentDb db;
        db.AddFile("templates/town.json", Roads(12));
        engine.SetContent(&db);
        EXPECT_EQ(RoadRenderer::KeptStrips(engine.scene()), 0u) << "run " << run;
        GameObject* town = engine.Instantiate(db.FindTemplate("Town"), {0, 0, 0});
        for (RoadRenderer* r : RoadsOf(town)) r->strip();
        EXPECT_EQ(RoadRenderer::KeptStrips(engine.scene()), 12u) << "run " << run;
    }
}

// A level of many roads played again (a restart) builds none of them: every road draws the
// strip it drew before, and a run that draws nothing builds no strip at all.
TEST(RoadContentFields, ALevelOfManyRoadsLoadedAgainSharesEveryStrip) {
    QuietLog quiet;
    Engine engine;
    ContentDb db;
    db.AddFile("templates/town.json", Roads(12));
    engine.SetContent(&db);
    GameObject* town = engine.Instantiate(db.FindTemplate("Town"), {0, 0, 0});
    const size_t kept = RoadRenderer::KeptStrips(engine.scene());
    engine.Frame(1.0 / 60);
    EXPECT_EQ(RoadRenderer::KeptStrips(engine.scene()), kept) << "built with nothing drawn";
    std::vector<const RoadStrip*> drawn;
    for (RoadRenderer* r : RoadsOf(town)) drawn.push_back(&r->strip());
    ASSERT_EQ(drawn.size(), 12u);
    for (int restart = 0; restart < 3; ++restart) {
        Destroy(town);
        engine.Frame(1.0 / 60);
        town = engine.Instantiate(db.FindTemplate("Town"), {0, 0, 0});
        std::vector<RoadRenderer*> roads = RoadsOf(town);
        ASSERT_EQ(roads.size(), drawn.size());
        for (size_t i = 0; i < roads.size(); ++i)
            EXPECT_EQ(&roads[i]->strip(), drawn[i]) << "road " << i << ", restart " << restart;
    }
}

// A session through many levels holds the strips of the last level only.
TEST(RoadContentFields, ASessionThroughManyLevelsKeepsTheLastLevelsStrips) {
    QuietLog quiet;
    Engine engine;
    ContentDb db;
    db.AddFile("templates/town.json", Roads(6));
    engine.SetContent(&db);
    for (int level = 1; level <= 20; ++level) {
        GameObject* town = engine.Instantiate(db.FindTemplate("Town"), {0, 0, 0});
        for (RoadRenderer* r : RoadsOf(town)) {
            r->width += 0.01f * static_cast<float>(level);  // every level its own roads
            r->Rebuild();
        }
        EXPECT_LE(RoadRenderer::KeptStrips(engine.scene()), 12u) << "level " << level;
        Destroy(town);
        engine.Frame(1.0 / 60);
    }
    EXPECT_EQ(RoadRenderer::KeptStrips(engine.scene()), 6u);
}

// A road rebuilt again and again from new paths keeps a few of its old strips, not all.
TEST(RoadContentFields, ARoadRebuiltOverAndOverKeepsFewStrips) {
    QuietLog quiet;
    Engine engine;
    ContentDb db;
    db.AddFile("templates/town.json", Roads(2));
    engine.SetContent(&db);
    GameObject* town = engine.Instantiate(db.FindTemplate("Town"), {0, 0, 0});
    std::vector<RoadRenderer*> roads = RoadsOf(town);
    (void)roads[1]->strip();  // the other road holds its strip all along
    for (int i = 1; i <= 50; ++i) {
        roads[0]->width = 0.5f + 0.01f * static_cast<float>(i);
        roads[0]->Rebuild();
    }
    EXPECT_LE(RoadRenderer::KeptStrips(engine.scene()), 2u + 8u);
}

TEST_P(RoadContent, StopsLoadingWithFileAndPointer) {
    const BadRoad& c = GetParam();
    ContentDb db;
    try {
        db.AddFile("templates/town.json", Layout(c.fields));
        db.Validate();
        FAIL() << "no error for " << c.name;
    } catch (const ContentError& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bad, RoadContent,
    testing::Values(
        BadRoad{"NoPaths", R"("width":1)",
                "templates/town.json: /templates/0/children/1/components/0/paths: expected at "
                "least one path for the road to follow"},
        BadRoad{"NotAPath", R"("paths":[{"ref":"Road"}])",
                "templates/town.json: /templates/0/children/1/components/0/paths/0: expected an "
                "object with a PathCreator component, \"Road\" has none"},
        BadRoad{"ZeroWidth", R"("paths":[{"ref":"P"}],"width":0)",
                "templates/town.json: /templates/0/children/1/components/0/width: expected a road "
                "width above 0"},
        BadRoad{"NegativeBorder", R"("paths":[{"ref":"P"}],"border":-0.1)",
                "templates/town.json: /templates/0/children/1/components/0/border: expected a size "
                "of 0 or more"},
        BadRoad{"UnknownPass", R"("paths":[{"ref":"P"}],"pass":"Kerbs")",
                "templates/town.json: /templates/0/children/1/components/0/pass: expected one of "
                "\"All\", \"Edges\", \"Surface\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Along a road of several straight pieces, wherever its pieces and samples meet, every pixel of
// the surface is painted: no line of the ground shows through across the road.
TEST_F(RoadPicture, NoHairlineOfGroundCrossesTheRoad) {
    struct Case {
        float x;       // where the road runs, up the picture
        float length;  // of each of its pieces
    } cases[] = {{0, 4}, {0.31f, 4}, {-1.77f, 2.5f}, {2.06f, 1.37f}};
    for (const Case& c : cases) {
        for (GameObject* o : engine.scene().roots())
            if (!o->GetComponent<Camera>()) engine.scene().Destroy(o);
        engine.Frame(1.0 / 60);
        auto* road = engine.scene().CreateObject("Street")->AddComponent<RoadRenderer>();
        road->markings = false;
        for (float y = -7; y < 7; y += c.length) {
            GameObject* path = engine.scene().CreateObject("Piece");
            auto* pc = path->AddComponent<PathCreator>();
            Vec2 a{c.x, y}, b{c.x, y + c.length};
            pc->SetPoints({a, a + (b - a) * (1.0f / 3), a + (b - a) * (2.0f / 3), b}, false);
            road->paths.push_back(pc);
        }
        road->Rebuild();
        Shoot();
        int holes = 0;
        for (float dx : {-0.5f, -0.2f, 0.0f, 0.3f, 0.6f})
            for (int py = 40; py < 1190; ++py) {  // the road runs from y -7 up past the top
                float y = (640 - py - 0.5f) / 80;
                if (AtWorld(c.x + dx, y) != Of(road->color)) ++holes;
            }
        EXPECT_EQ(holes, 0) << "road at x " << c.x << " in pieces of " << c.length;
    }
}

}  // namespace
