// What the software renderer puts in the 720 x 1280 picture, checked pixel by pixel.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "TestRun.h"
#include "engine/content/ContentDb.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/loop/RenderSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace fs = std::filesystem;

namespace {

// Leaves alpha out, so picture checks compare colour only. Equality is exact on all three
// channels; tests that blend or tint use EXPECT_NEAR on single channels instead.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
// Lets a failing EXPECT_EQ print a colour as (r,g,b).
std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}

constexpr Rgb kBlue{0, 0, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kWhite{255, 255, 255};

// The rectangle fills the whole view box, so a test may sample anywhere inside a sprite and get
// the same flat colour.
std::string SquareSvg(const char* fill) {
    return std::string(
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)") +
           "<rect width=\"16\" height=\"16\" fill=\"" + fill + "\"/></svg>";
}

// A content folder with three flat square sprites, a camera at the origin that sees 8 units up
// and down (80 picture pixels per unit) on a blue background, and a UI canvas.
class RenderScreenshot : public ::testing::Test {
  protected:
    QuietLog quiet_;
    void SetUp() override {
        // The process id and test name keep the folder unique, so tests run in parallel processes
        // don't overwrite or delete each other's files.
        dir_ = fs::temp_directory_path() /
               ("farelane_render_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "sprites");
        // Spelling out std::pair once fixes the element type for the other two. Each ofstream is a
        // temporary, so its file is flushed and closed before the content is loaded.
        for (auto [name, fill] :
             {std::pair{"red", "#ff0000"}, {"green", "#00ff00"}, {"white", "#ffffff"}})
            std::ofstream(dir_ / "sprites" / (std::string(name) + ".svg")) << SquareSvg(fill);
        db_.Load(dir_.string());
        engine_ = std::make_unique<Engine>();
        engine_->SetVirtualClock(true);
        engine_->SetContent(&db_);
        auto* cam = engine_->scene().CreateObject("Main Camera")->AddComponent<Camera>();
        cam->backgroundColor = {0, 0, 1, 1};
        cam->transform().localPosition = {0, 0, -10};
        canvas_ = engine_->scene().CreateObject("Canvas");
        auto* rt = canvas_->AddComponent<RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        canvas_->AddComponent<Canvas>();
    }
    // The engine holds a pointer to db_, so it goes first, while db_ and the content folder still
    // exist.
    void TearDown() override {
        if (shot_) SDL_FreeSurface(shot_);
        engine_.reset();
        fs::remove_all(dir_);
    }

    // Returns the renderer so a test can change colour or visibility before shooting. With a
    // parent, pos is in the parent's space.
    SpriteRenderer* Sprite(const char* name, const char* sprite, Vec2 pos, Vec2 size, int order = 0,
                           Transform* parent = nullptr) {
        GameObject* o = engine_->scene().CreateObject(name, parent);
        o->transform().localPosition = {pos.x, pos.y, 0};
        auto* s = o->AddComponent<SpriteRenderer>();
        s->sprite = sprite;
        s->size = size;
        s->sortingOrder = order;
        return s;
    }
    // A UI element placed by its centre (canvas units) and size.
    GameObject* Element(const char* name, Vec2 centre, Vec2 size, Transform* parent = nullptr) {
        GameObject* o =
            engine_->scene().CreateObject(name, parent ? parent : &canvas_->transform());
        auto* rt = o->AddComponent<RectTransform>();
        // Both anchors sit on the parent's lower left corner, so size and position are plain
        // units: {200, 150} in a 400 x 300 panel is its middle.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(centre);
        return o;
    }
    // Runs one frame before painting, so queued input and changes made since the last picture take
    // effect. Only the newest picture is kept; colours needed from an earlier one must be read
    // before the next call.
    void Shoot() {
        engine_->Frame(1.0 / 60);
        if (shot_) SDL_FreeSurface(shot_);
        shot_ = RenderPicture(*engine_);
        ASSERT_NE(shot_, nullptr);
    }
    // Colour at a picture pixel (origin top left).
    Rgb At(int x, int y) const {
        // The pitch is in bytes, hence the division by 4 to step in pixels. This holds only for
        // 32-bit surfaces, and x and y must lie inside the picture.
        Uint32 px = static_cast<const Uint32*>(shot_->pixels)[y * (shot_->pitch / 4) + x];
        Uint8 r, g, b, a;
        SDL_GetRGBA(px, shot_->format, &r, &g, &b, &a);
        return {r, g, b};
    }
    // Colour where a world point lands.
    Rgb AtWorld(float x, float y) const {
        // Assumes the camera is at the origin and doesn't follow it when it moves. World (2, 1)
        // gives x = 360 + 160 = 520 and y = 640 - 80 = 560.
        return At(static_cast<int>(360 + x * 80), static_cast<int>(640 - y * 80));
    }
    // Colour where a canvas point (y up) lands.
    Rgb AtCanvas(float x, float y) const {
        // One canvas unit is one pixel, so only y is flipped: height 300 is row 980. y must be
        // above 0, since 0 would give row 1280, one past the last.
        return At(static_cast<int>(x), static_cast<int>(1280 - y));
    }
    // Counts pixels that differ at all from bg, faint letter edges included. x1 and y1 are
    // exclusive, so 0, 0, 720, 1280 covers the whole picture.
    int CountNot(Rgb bg, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += !(At(x, y) == bg);
        return n;
    }

    fs::path dir_;
    ContentDb db_;
    std::unique_ptr<Engine> engine_;
    // Owned by the engine's scene, so it is not freed here.
    GameObject* canvas_ = nullptr;
    // Owned by the fixture and null until a picture is taken; TearDown frees the last one.
    SDL_Surface* shot_ = nullptr;
};

TEST_F(RenderScreenshot, SpriteSitsWhereTheCameraSeesItOverTheBackground) {
    Sprite("Red", "red", {0, 0}, {2, 2});
    Sprite("Hidden", "green", {3, 0}, {1, 1})->visible = false;
    Shoot();
    EXPECT_EQ(At(360, 640), kRed);
    EXPECT_EQ(AtWorld(0.9f, 0.9f), kRed);
    EXPECT_EQ(AtWorld(1.1f, 0), kBlue);  // 2 units wide: ends at x = 1
    EXPECT_EQ(AtWorld(3, 0), kBlue);     // not visible: not drawn
    EXPECT_EQ(At(5, 5), kBlue);
    EXPECT_EQ(At(715, 1275), kBlue);
}

TEST_F(RenderScreenshot, CameraPositionMovesTheWorld) {
    Sprite("Red", "red", {2, 1}, {1, 1});
    Camera::main(engine_->scene())->transform().localPosition = {2, 1, -10};
    Shoot();
    EXPECT_EQ(At(360, 640), kRed);
    // AtWorld still reckons from the origin, so this reads pixel (520, 560), which now shows world
    // point (4, 2), clear of the sprite.
    EXPECT_EQ(AtWorld(2, 1), kBlue);
}

TEST_F(RenderScreenshot, SortingOrderWinsOverSceneOrderAndTiesKeepSceneOrder) {
    // Created before the red one, so scene order alone would leave red on top; only the sorting
    // order makes green win.
    Sprite("GreenOnTop", "green", {-2, 0}, {2, 2}, 1);
    Sprite("RedBelow", "red", {-2, 0}, {2, 2}, 0);
    Sprite("RedFirst", "red", {2, 0}, {2, 2}, 3);
    Sprite("GreenLater", "green", {2, 0}, {2, 2}, 3);
    Shoot();
    EXPECT_EQ(AtWorld(-2, 0), kGreen);
    EXPECT_EQ(AtWorld(2, 0), kGreen);
}

TEST_F(RenderScreenshot, RotationAndParentScaleReachTheChild) {
    GameObject* parent = engine_->scene().CreateObject("Parent");
    parent->transform().localRotation = 90;
    parent->transform().localScale = {2, 2, 1};
    // 2 x 0.5 units, turned upright and doubled: 1 wide, 4 high.
    Sprite("Bar", "red", {0, 0}, {2, 0.5f}, 0, &parent->transform());
    Shoot();
    EXPECT_EQ(AtWorld(0, 1.8f), kRed);
    EXPECT_EQ(AtWorld(0, -1.8f), kRed);
    EXPECT_EQ(AtWorld(0.4f, 0), kRed);
    EXPECT_EQ(AtWorld(0.7f, 0), kBlue);
    // Red here would mean the turn was lost: unturned, the doubled bar is 4 wide and reaches x =
    // 2.
    EXPECT_EQ(AtWorld(1.5f, 0), kBlue);
}

TEST_F(RenderScreenshot, SpriteColourTintsAndAlphaBlends) {
    Sprite("Dark", "white", {-2, 0}, {1, 1})->color = {0.5f, 0.5f, 0.5f, 1};
    Sprite("Half", "red", {2, 0}, {1, 1})->color = {1, 1, 1, 0.5f};
    Shoot();
    Rgb dark = AtWorld(-2, 0), half = AtWorld(2, 0);
    // Half of 255 is 127.5, so rounding may go either way; the margin of 2 allows for that.
    EXPECT_NEAR(dark.r, 128, 2);
    EXPECT_EQ(dark.r, dark.b);
    EXPECT_NEAR(half.r, 128, 2);  // half red over blue
    EXPECT_NEAR(half.b, 127, 2);
}

TEST_F(RenderScreenshot, UiDrawsOverTheWorldBackToFront) {
    Sprite("Red", "red", {0, 0}, {4, 4});
    GameObject* back = Element("Back", {360, 640}, {200, 200});
    back->AddComponent<Image>()->color = {1, 1, 1, 1};  // no sprite: a plain rectangle
    GameObject* front = Element("Front", {410, 640}, {100, 100});
    front->AddComponent<Image>()->sprite = "green";
    Shoot();
    // Back covers x 260 to 460 and Front 360 to 460, so 300 meets Back alone and 430 meets both.
    // The last sample, 490, is past the UI but inside the red sprite, which ends at 520.
    EXPECT_EQ(AtCanvas(300, 640), kWhite);
    EXPECT_EQ(AtCanvas(430, 640), kGreen);
    EXPECT_EQ(AtCanvas(360 + 130, 640), kRed);  // world shows beside the UI
}

TEST_F(RenderScreenshot, HorizontalVerticalAndRadialFillsCutThePicture) {
    struct Case {
        int method, origin;
        float amount;
        Vec2 filled, empty;  // offsets from the centre of a 200 x 200 image
    };
    // Offsets run from -100 to 100. A quarter filled from the right covers 50 to 100, so 80 is
    // green and 20 is empty.
    const Case cases[] = {
        {Image::Horizontal, 0, 0.5f, {-50, 0}, {50, 0}},
        {Image::Horizontal, 1, 0.25f, {80, 0}, {20, 0}},
        {Image::Vertical, 0, 0.5f, {0, -50}, {0, 50}},
        {Image::Vertical, 1, 0.5f, {0, 50}, {0, -50}},
        // From the top, clockwise: a quarter is the top right quadrant.
        {Image::Radial360, 2, 0.25f, {50, 50}, {-50, 50}},
        {Image::Radial360, 2, 0.75f, {-50, -50}, {-50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "method " << c.method << " origin " << c.origin << " amount " << c.amount);
        GameObject* e = Element("Fill", {360, 640}, {200, 200});
        auto* img = e->AddComponent<Image>();
        img->sprite = "green";
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->SetFillAmount(c.amount);
        Shoot();
        EXPECT_EQ(AtCanvas(360 + c.filled.x, 640 + c.filled.y), kGreen);
        EXPECT_EQ(AtCanvas(360 + c.empty.x, 640 + c.empty.y), kBlue);
        // Removed before the next case, or its green would cover the spot the next case expects to
        // be empty.
        Destroy(e);
    }
}

TEST_F(RenderScreenshot, VietnameseTextDrawsInsideItsRectangle) {
    GameObject* e = Element("Title", {360, 640}, {600, 200});
    auto* text = e->AddComponent<Text>();
    // The accented letters take more than one byte each in UTF-8, so drawing byte by byte would
    // not give these glyphs.
    text->SetText("ĐÀ NẴNG");
    text->fontSize = 100;
    text->color = {1, 1, 1, 1};
    Shoot();
    // The letters cover a good part of the box's middle and nothing leaks far outside it.
    EXPECT_GT(CountNot(kBlue, 60, 540, 660, 740), 5000);
    // The box covers rows 540 to 740; these two strips leave 40 rows of slack above and below it.
    EXPECT_EQ(CountNot(kBlue, 0, 0, 720, 500), 0);
    EXPECT_EQ(CountNot(kBlue, 0, 780, 720, 1280), 0);
}

// A panel that opens by growing from 0 on one axis hides its captions while folded.
TEST_F(RenderScreenshot, TextInAPanelFoldedFlatOnOneAxisDrawsNothing) {
    for (Vec3 fold : {Vec3{0, 1, 1}, Vec3{1, 0, 1}}) {
        GameObject* panel = Element("Panel", {360, 640}, {400, 300});
        panel->transform().localScale = fold;
        auto* text =
            Element("Caption", {200, 150}, {300, 100}, &panel->transform())->AddComponent<Text>();
        text->SetText("TAP TO DRIVE");
        text->fontSize = 40;
        text->color = {1, 1, 1, 1};
        Shoot();
        EXPECT_EQ(CountNot(kBlue, 0, 0, 720, 1280), 0) << fold.x << " " << fold.y;
        panel->transform().localScale = {1, 1, 1};
        Shoot();
        // Shows that the same caption does draw once unfolded; without this, text that never
        // appears would pass the check above.
        EXPECT_GT(CountNot(kBlue, 0, 0, 720, 1280), 500);
        // The next fold expects a wholly blue picture, so this unfolded caption has to go first.
        engine_->scene().Destroy(panel);
    }
}

TEST_F(RenderScreenshot, PressedButtonShrinksAndDarkens) {
    GameObject* e = Element("ButtonTest", {360, 640}, {200, 100});
    e->AddComponent<Image>()->sprite = "white";
    e->AddComponent<Button>();
    Shoot();
    // The resting face starts at x = 260 and the pressed one at 265, so 262 tells the two apart.
    EXPECT_EQ(AtCanvas(262, 640), kWhite);
    // Only queued here; the frame inside Shoot acts on it, so input must be queued before the
    // picture is taken.
    Input::QueueDown({360, 640});
    Shoot();
    // 0.95 of 200 wide: the edges move in by 5 units; the face is tinted darker.
    EXPECT_EQ(AtCanvas(262, 640), kBlue);
    Rgb face = AtCanvas(360, 640);
    // Pins no exact tint, only that the face is clearly darker and still grey.
    EXPECT_LT(face.r, 230);
    EXPECT_EQ(face.r, face.b);
    Input::QueueUp({360, 640});
    Shoot();
    EXPECT_EQ(AtCanvas(262, 640), kWhite);
}

TEST_F(RenderScreenshot, WorldTextHangsFromItsAnchorAndHidesWithItsRenderer) {
    GameObject* o = engine_->scene().CreateObject("moneyValue");
    auto* text = o->AddComponent<TextMesh>();
    text->SetText("+27");
    text->fontSize = 1;
    text->anchor = TextMesh::LowerLeft;
    auto* mesh = o->AddComponent<MeshRenderer>();
    Shoot();
    // Lower left on the object: the letters are up and to the right of the origin only.
    EXPECT_GT(CountNot(kBlue, 362, 560, 520, 638), 300);
    EXPECT_EQ(CountNot(kBlue, 200, 642, 720, 800), 0);
    EXPECT_EQ(CountNot(kBlue, 200, 400, 358, 642), 0);
    // The text belongs to TextMesh, but the MeshRenderer beside it on the same object switches it
    // off.
    mesh->visible = false;
    Shoot();
    EXPECT_EQ(CountNot(kBlue, 0, 0, 720, 1280), 0);
}

TEST_F(RenderScreenshot, TrailMarksThePathDrivenWhileEmitting) {
    GameObject* car = engine_->scene().CreateObject("Car");
    auto* trail = car->AddComponent<TrailRenderer>();
    trail->color = {1, 1, 1, 1};
    trail->width = 0.25f;
    trail->time = 10;
    // Set before any frame runs, so no frame sees the car at the origin and the path starts at x =
    // -3.
    car->transform().localPosition = {-3, 0, 0};
    for (int i = 0; i < 30; ++i) {
        car->transform().localPosition.x += 0.1f;  // to x = 0
        // A frame per step lets the trail follow the car's movement. The whole test lasts 51
        // frames, under a second, well within the trail's time of 10.
        engine_->Frame(1.0 / 60);
    }
    trail->emitting = false;
    for (int i = 0; i < 20; ++i) {
        car->transform().localPosition.x += 0.1f;  // on to x = 2, leaving no mark
        engine_->Frame(1.0 / 60);
    }
    Shoot();
    Rgb mark = AtWorld(-1.5f, 0);
    EXPECT_GT(mark.r, 150);
    // Half a unit off the path is well beyond the trail's half width of 0.125.
    EXPECT_EQ(AtWorld(-1.5f, 0.5f), kBlue);
    EXPECT_EQ(AtWorld(1, 0), kBlue);
}

TEST_F(RenderScreenshot, ParticlesOnAUiElementDrawInCanvasUnitsAndGrowWithItsScale) {
    GameObject* e = Element("moneyEffectParticle", {200, 300}, {10, 10});
    auto* ps = e->AddComponent<ParticleSystem>();
    ps->sprite = "white";
    // One particle that neither moves nor fades gives a fixed 20-unit square, x 190 to 210, so 240
    // is outside it. At scale 5 it spans 150 to 250, so 240 is inside and 260 outside.
    ps->count = 1;
    ps->speed = {0, 0};
    ps->size = {20, 20};
    ps->fade = false;
    ps->lifetime = 10;
    ps->Clear();
    ps->Play();
    Shoot();
    EXPECT_EQ(AtCanvas(200, 300), kWhite);
    EXPECT_EQ(AtCanvas(200 + 40, 300), kBlue);
    e->transform().localScale = {5, 5, 1};  // 100 units wide now
    Shoot();
    EXPECT_EQ(AtCanvas(200 + 40, 300), kWhite);
    EXPECT_EQ(AtCanvas(200 + 60, 300), kBlue);
}

TEST_F(RenderScreenshot, SavedPngMatchesThePicture) {
    Sprite("Red", "red", {0, 0}, {2, 2});
    // Runs the frame without Shoot, because the picture to check comes from the saved file.
    engine_->Frame(1.0 / 60);
    std::string png = (dir_ / "shot.png").string();
    ASSERT_TRUE(SaveScreenshot(*engine_, png));
    shot_ = IMG_Load(png.c_str());
    ASSERT_NE(shot_, nullptr);
    ASSERT_EQ(shot_->w, 720);
    ASSERT_EQ(shot_->h, 1280);
    // The loaded file may come in another pixel layout, while At reads 32-bit pixels. The
    // converted copy replaces the loaded surface in shot_, so TearDown frees it.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(shot_, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(shot_);
    shot_ = conv;
    EXPECT_EQ(At(360, 640), kRed);
    EXPECT_EQ(At(10, 10), kBlue);
    // A path in a folder that doesn't exist must be reported as false, not as success.
    EXPECT_FALSE(SaveScreenshot(*engine_, (dir_ / "no_such_dir" / "shot.png").string()));
}

}  // namespace
