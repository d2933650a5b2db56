// Every screen and every level reads and reaches for every player: each tap target is at least
// 96 x 96 canvas units with 16 units between neighbours, each text is at least 28 units high and
// has 4.5 : 1 contrast against what is drawn behind it (its outline, when it has one). Each
// offender is named with its path, so a failure says what to fix.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "RealContent.h"
#include "SpriteSampler.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Text.h"
#include "menus/UIController.h"
#include "services/ServiceFlags.h"

namespace {

constexpr float kTarget = 96, kGap = 16, kTextHeight = 28, kContrast = 4.5f;
// An outline this wide (canvas units) is the ground its letters are read against.
constexpr float kOutline = 2;

float Luminance(Rgb c) {
    auto lin = [](float v) {
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

float Contrast(Rgb a, Rgb b) {
    float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Rgb Over(Rgb top, float alpha, Rgb under) {
    return {top.r * alpha + under.r * (1 - alpha), top.g * alpha + under.g * (1 - alpha),
            top.b * alpha + under.b * (1 - alpha)};
}

// What the map may put behind anything drawn over it: grass, asphalt, the white road marks.
const std::vector<Rgb> kMap = {{0.42f, 0.66f, 0.33f}, {0.27f, 0.28f, 0.31f}, {0.95f, 0.95f, 0.95f}};

std::string PathOf(GameObject* o) {
    std::string p = o->name;
    for (Transform* t = o->transform().parent(); t; t = t->parent())
        p = t->gameObject()->name + "/" + p;
    return p;
}

void Collect(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (Transform* t : o->transform().children()) Collect(t->gameObject(), out);
}

bool IsScreen(GameObject* o) {
    Transform* parent = o->transform().parent();
    if (!parent) return false;
    if (parent->gameObject()->GetComponent<Canvas>()) return true;
    auto& kids = o->transform().children();
    return !kids.empty() && kids.front()->gameObject()->name == "Backing";
}

GameObject* ScreenOf(GameObject* o) {
    for (Transform* t = &o->transform(); t; t = t->parent())
        if (IsScreen(t->gameObject())) return t->gameObject();
    return nullptr;
}

// Whether o shows whenever its screen does: it and every object up to the screen are active.
bool ShownWithScreen(GameObject* o) {
    for (Transform* t = &o->transform(); t; t = t->parent()) {
        if (IsScreen(t->gameObject())) return true;
        if (!t->gameObject()->activeSelf()) return false;
    }
    return true;
}

bool IsTapTarget(GameObject* o) {
    for (const auto& c : o->components())
        if (dynamic_cast<IPointerDownHandler*>(c.get()) ||
            dynamic_cast<IPointerClickHandler*>(c.get()))
            return true;
    return false;
}

float GapBetween(const UIRect& a, const UIRect& b) {
    float dx = std::max({0.0f, b.x - (a.x + a.w), a.x - (b.x + b.w)});
    float dy = std::max({0.0f, b.y - (a.y + a.h), a.y - (b.y + b.h)});
    return std::max(dx, dy);
}

bool SameRect(const UIRect& a, const UIRect& b) {
    return std::fabs(a.x - b.x) < 0.5f && std::fabs(a.y - b.y) < 0.5f &&
           std::fabs(a.w - b.w) < 0.5f && std::fabs(a.h - b.h) < 0.5f;
}

class Accessibility : public RealContentTest {
  protected:
    // The services' screens (consent, adverts, leaderboard) are measured too.
    static TestRun::Options WithAdverts() {
        TestRun::Options o = RealContent();
        o.ads = ServiceFlags::Ads::Fill;
        return o;
    }
    Accessibility() : RealContentTest(WithAdverts()) {}
    void SetUp() override {
        store.SetInt("AdConsent", 1);
        engine.LoadSceneNow("Gameplay");
        // Past the start screen's intro, with the settings panel open.
        Frames(120);
        ASSERT_TRUE(UIController::instance);
        UIController::instance->ButtonSetting();
        Frames(60);
        for (GameObject* r : engine.scene().roots()) Collect(r, all);
        for (GameObject* o : all)
            if (auto* cam = o->GetComponent<Camera>())
                unitsPerWorld = Canvas::kHeight / (2 * cam->orthographicSize);
    }

    // Screens other than the start screen are measured as they stand once shown: their show
    // animations scale them up from 0.
    void ShowScreens() {
        for (GameObject* o : all) {
            if (!o->rectTransform()) continue;
            if (ScreenOf(o) == StartScreen() && o != StartScreen()) continue;
            Vec3& s = o->transform().localScale;
            if (s.x == 0 || s.y == 0) s = Vec3::one();
        }
    }
    GameObject* StartScreen() const {
        for (GameObject* o : all)
            if (o->name == "StartScreen") return o;
        return nullptr;
    }

    // The colours behind the middle of a text: the map (in its worst colours) under every image
    // of its screen and the screens it opens over, drawn before it and covering that point.
    std::vector<Rgb> BehindUiText(GameObject* text) {
        std::vector<Rgb> grounds = kMap;
        UIRect tr = text->rectTransform()->WorldRect();
        Vec2 mid = tr.center();
        std::vector<GameObject*> screens;
        for (GameObject* s = ScreenOf(text); s;
             s = s->transform().parent() ? ScreenOf(s->transform().parent()->gameObject())
                                         : nullptr)
            screens.push_back(s);
        for (GameObject* o : all) {
            if (o == text) break;
            auto* image = o->GetComponent<Image>();
            if (!image || !o->rectTransform() || !ShownWithScreen(o)) continue;
            if (std::find(screens.begin(), screens.end(), ScreenOf(o)) == screens.end()) continue;
            UIRect ir = o->rectTransform()->WorldRect();
            if (ir.w <= 0 || ir.h <= 0 || !ir.Contains(mid)) continue;
            SpriteSampler::Sample s;
            if (!image->sprite.empty()) {
                float u0 = (std::max(tr.x, ir.x) - ir.x) / ir.w;
                float u1 = (std::min(tr.x + tr.w, ir.x + ir.w) - ir.x) / ir.w;
                float v0 = (ir.y + ir.h - std::min(tr.y + tr.h, ir.y + ir.h)) / ir.h;
                float v1 = (ir.y + ir.h - std::max(tr.y, ir.y)) / ir.h;
                s = sprites.Mean(image->sprite, u0, v0, u1, v1);
            }
            Rgb tint{image->color.r * s.colour.r, image->color.g * s.colour.g,
                     image->color.b * s.colour.b};
            for (Rgb& g : grounds) g = Over(tint, image->color.a * s.alpha, g);
        }
        return grounds;
    }

    // The text's worst contrast against what is behind it; its outline stands in for the ground.
    template <typename T>
    float WorstContrast(const T& t, const std::vector<Rgb>& behind, float outlineUnits) {
        Rgb colour{t.color.r, t.color.g, t.color.b};
        if (outlineUnits >= kOutline)
            return Contrast(colour, {t.outlineColor.r, t.outlineColor.g, t.outlineColor.b});
        float worst = 1e9f;
        for (Rgb g : behind) worst = std::min(worst, Contrast(Over(colour, t.color.a, g), g));
        return worst;
    }

    std::vector<GameObject*> all;
    SpriteSampler sprites;
    float unitsPerWorld = Canvas::kHeight / 16;
};

TEST_F(Accessibility, EveryTapTargetIsLargeEnoughAndApartFromItsNeighbours) {
    ShowScreens();
    std::vector<GameObject*> targets;
    for (GameObject* o : all)
        if (o->rectTransform() && IsTapTarget(o)) targets.push_back(o);
    ASSERT_GT(targets.size(), 10u);
    for (GameObject* o : targets) {
        UIRect r = o->rectTransform()->WorldRect();
        EXPECT_TRUE(r.w >= kTarget && r.h >= kTarget)
            << PathOf(o) << ": tap target " << r.w << " x " << r.h << ", under 96 x 96";
    }
    // Neighbours: buttons shown together on one screen. Two buttons on the very same spot take
    // turns (sound on / off) and are not neighbours.
    for (size_t i = 0; i < targets.size(); ++i)
        for (size_t j = i + 1; j < targets.size(); ++j) {
            GameObject *a = targets[i], *b = targets[j];
            if (!a->GetComponent<Button>() || !b->GetComponent<Button>()) continue;
            if (ScreenOf(a) != ScreenOf(b) || !ShownWithScreen(a) || !ShownWithScreen(b)) continue;
            UIRect ra = a->rectTransform()->WorldRect(), rb = b->rectTransform()->WorldRect();
            if (SameRect(ra, rb)) continue;
            EXPECT_GE(GapBetween(ra, rb), kGap) << PathOf(a) << " and " << PathOf(b) << ": "
                                                << GapBetween(ra, rb) << " units apart, under 16";
        }
}

TEST_F(Accessibility, EveryUiTextIsLargeEnoughAndStandsOutFromWhatIsBehindIt) {
    ShowScreens();
    int texts = 0;
    for (GameObject* o : all) {
        auto* t = o->GetComponent<Text>();
        if (!t || !o->rectTransform() || (t->text().empty() && !t->writtenByGame)) continue;
        ++texts;
        float scale = std::fabs(o->transform().lossyScale().y);
        float smallest = (t->bestFit ? std::min(t->fontSize, t->minFontSize) : t->fontSize) * scale;
        EXPECT_GE(smallest, kTextHeight)
            << PathOf(o) << ": text drawn down to " << smallest << " units high, under 28";
        float c = WorstContrast(*t, BehindUiText(o), t->outlineWidth * scale);
        EXPECT_GE(c, kContrast) << PathOf(o) << ": contrast " << c
                                << " : 1 against what is behind it";
    }
    EXPECT_GT(texts, 20);
}

// World texts of every template, levels included: labels over the map, bubbles, the fare.
TEST_F(Accessibility, EveryWorldTextIsLargeEnoughAndStandsOutFromWhatIsBehindIt) {
    int texts = 0;
    for (const auto& [name, unit] : db.templates()) {
        GameObject* root = engine.Instantiate(unit.get(), {0, 0, 0});
        // Shown at full size (the progress bar grows from nothing when it comes into view).
        Vec3& k = root->transform().localScale;
        if (k.x == 0 || k.y == 0) k = Vec3::one();
        std::vector<GameObject*> objects;
        Collect(root, objects);
        for (GameObject* o : objects) {
            auto* t = o->GetComponent<TextMesh>();
            if (!t) continue;
            ++texts;
            float scale = std::fabs(o->transform().lossyScale().y);
            float units = t->fontSize * scale * unitsPerWorld;
            EXPECT_GE(units, kTextHeight) << name << ": " << PathOf(o) << ": text " << units
                                          << " canvas units high, under 28";
            // Behind it: the sprites of its template drawn under it that cover its place.
            auto* mesh = o->GetComponent<MeshRenderer>();
            int order = mesh ? mesh->sortingOrder : 0;
            Vec3 at = o->transform().position();
            std::vector<Rgb> behind = kMap;
            for (GameObject* s : objects) {
                auto* sr = s->GetComponent<SpriteRenderer>();
                if (!sr || sr->sortingOrder >= order || !s->activeSelf()) continue;
                Vec3 c = s->transform().position();
                Vec3 k = s->transform().lossyScale();
                float hw = std::fabs(sr->size.x * k.x) / 2, hh = std::fabs(sr->size.y * k.y) / 2;
                if (std::fabs(at.x - c.x) > hw * 0.6f || std::fabs(at.y - c.y) > hh * 0.6f)
                    continue;
                SpriteSampler::Sample m = sprites.Mean(sr->sprite, 0.3f, 0.3f, 0.7f, 0.7f);
                Rgb tint{sr->color.r * m.colour.r, sr->color.g * m.colour.g,
                         sr->color.b * m.colour.b};
                for (Rgb& g : behind) g = Over(tint, sr->color.a * m.alpha, g);
            }
            float c = WorstContrast(*t, behind, t->outlineWidth * scale * unitsPerWorld);
            EXPECT_GE(c, kContrast) << name << ": " << PathOf(o) << ": contrast " << c
                                    << " : 1 against what is behind it";
        }
        Destroy(root);
        Frames(1);
    }
    EXPECT_GT(texts, 5);
}

}  // namespace

namespace {

// A colour-blind player tells a pickup from a drop-off by shape: the pickup's pad and sign are
// round, the drop-off's square, so a corner of the picture is empty on one and filled on the other.
TEST_F(Accessibility, PickupAndDropOffDifferInShapeNotOnlyInColour) {
    auto sprite = [&](const std::string& station, const std::string& child) {
        GameObject* root = engine.Instantiate(db.FindTemplate(station), {0, 0, 0});
        std::vector<GameObject*> objects;
        Collect(root, objects);
        std::string pic;
        for (GameObject* o : objects)
            if (o->name == child)
                if (auto* sr = o->GetComponent<SpriteRenderer>()) pic = sr->sprite;
        Destroy(root);
        return pic;
    };
    // The top-left corner of each picture: of the pad, and of the sign's badge above its post.
    struct Case {
        const char* child;
        float u0, u1, v0, v1;
    };
    for (Case c :
         {Case{"Marker", 0.05f, 0.13f, 0.05f, 0.13f}, Case{"Kerb", 0.1f, 0.18f, 0.06f, 0.1f}}) {
        std::string pickup = sprite("StationPickup", c.child);
        std::string dropoff = sprite("StationDropoff", c.child);
        ASSERT_FALSE(pickup.empty() || dropoff.empty()) << c.child;
        float round = sprites.Mean(pickup, c.u0, c.v0, c.u1, c.v1).alpha;
        float square = sprites.Mean(dropoff, c.u0, c.v0, c.u1, c.v1).alpha;
        EXPECT_LT(round, 0.25f) << c.child << " " << pickup << ": its corner is filled";
        EXPECT_GT(square, 0.6f) << c.child << " " << dropoff << ": its corner is empty";
    }
}

}  // namespace
