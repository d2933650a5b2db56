// Every label that stands on a panel or a button is drawn on it, in both languages and at both
// kinds of city banner (the next city's number, and the last city's two-line caption): the block
// the font lays out, at the size it is fitted to, lies on the opaque card of the picture under
// it, not over its rim, its ribbon ends or past its edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RealContent.h"
#include "SpriteSampler.h"
#include "engine/languages/LocalizedText.h"
#include "engine/render/FontCache.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

struct Case {
    const char* language;
    int languageCode;
    int level;
};

class LabelLayout : public RealContentTest, public testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        store.SetInt("IsGameStartedFirstTime", 1);
        store.SetInt("isFirstStart", 1);
        store.SetInt("languageCode", GetParam().languageCode);
        store.SetInt("Level", GetParam().level);
        engine.LoadSceneNow("Gameplay");
        Frames(120);  // past the start screen's intro: the banner has grown to full size
        for (GameObject* r : engine.scene().roots()) Collect(r);
    }
    void Collect(GameObject* o) {
        all.push_back(o);
        for (Transform* t : o->transform().children()) Collect(t->gameObject());
    }
    static std::string PathOf(GameObject* o) {
        std::string p = o->name;
        for (Transform* t = o->transform().parent(); t; t = t->parent())
            p = t->gameObject()->name + "/" + p;
        return p;
    }
    // What the text shows now or, on a screen not shown yet, once it is.
    static std::string Words(GameObject* o, const Text& t) {
        if (auto* term = o->GetComponent<LocalizedText>(); term && !t.writtenByGame)
            return Localization::Of(o->scene()).GetTerm(term->term);
        return t.text();
    }
    // A canvas, or a screen on one.
    static bool IsScreenLevel(Transform* t) {
        if (t->gameObject()->GetComponent<Canvas>()) return true;
        return t->parent() && t->parent()->gameObject()->GetComponent<Canvas>();
    }
    // The picture of the text's own (one it stands in, or a sibling of one of its parents)
    // drawn last under the middle of the text, smaller than the screen; else one larger than
    // the text's box that it has left; null when the text stands on the map or a screen's
    // shade.
    GameObject* PanelUnder(GameObject* text) {
        UIRect box = text->rectTransform()->WorldRect();
        Vec2 mid = box.center();
        GameObject *panel = nullptr, *outside = nullptr;
        for (GameObject* o : all) {
            if (o == text) break;
            auto* image = o->GetComponent<Image>();
            if (!image || image->sprite.empty() || image->color.a < 0.5f || !o->rectTransform())
                continue;
            UIRect r = o->rectTransform()->WorldRect();
            if (r.w <= 0 || r.h <= 0 || (r.w >= 720 && r.h >= 1280)) continue;
            // Only the text's own pictures: one it stands in, or a sibling of one of the
            // parents it stands in, below the level of the screens.
            bool kin = false;
            Transform* parent = o->transform().parent();
            for (Transform* t = text->transform().parent(); t && !kin; t = t->parent()) {
                if (t == &o->transform()) kin = true;
                if (t == parent && !IsScreenLevel(parent)) kin = true;
            }
            if (!kin) continue;
            if (r.Contains(mid))
                panel = o;
            else if (r.w * r.h >= box.w * box.h)
                outside = o;  // a panel of the text's that the text has left altogether
        }
        return panel ? panel : outside;
    }
    // The block the text is drawn as, in canvas units, as the text lays it out at 720 x 1280.
    UIRect DrawnBlock(GameObject* o, const Text& t, const std::string& words) {
        UIRect rect = o->rectTransform()->WorldRect();
        float scale = std::fabs(o->transform().lossyScale().y);
        int px = FontCache::PixelStep(t.fontSize * scale);
        float k = px / (t.fontSize * scale);
        int boxW = std::max(1, static_cast<int>(rect.w * k));
        int boxH = std::max(1, static_cast<int>(rect.h * k));
        TextStyle style;
        style.pixels = px;
        style.bold = t.bold;
        style.outlinePixels =
            t.outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(t.outlineWidth * scale * k)))
                               : 0;
        style.wrapPixels = t.wrap ? std::max(1, boxW - 2 * style.outlinePixels) : 0;
        if (t.bestFit) {
            int minPx = std::max(1, static_cast<int>(std::lround(t.minFontSize * scale * k)));
            style.pixels = fonts.FitPixels(words, style, minPx, boxW, boxH);
        }
        TextLayout::Block b = fonts.Layout(words, style);
        float w = (b.w + 2 * style.outlinePixels) / k, h = (b.h + 2 * style.outlinePixels) / k;
        float x = t.alignment == Text::Left    ? rect.x
                  : t.alignment == Text::Right ? rect.x + rect.w - w
                                               : rect.x + (rect.w - w) / 2;
        float y = t.verticalAlignment == Text::Top      ? rect.y + rect.h - h
                  : t.verticalAlignment == Text::Bottom ? rect.y
                                                        : rect.y + (rect.h - h) / 2;
        return {x, y, w, h};
    }

    std::vector<GameObject*> all;
    FontCache fonts{nullptr, ""};
    SpriteSampler sprites;
};

TEST_P(LabelLayout, EveryLabelOnAPanelStaysOnItsCard) {
    int judged = 0;
    for (GameObject* o : all) {
        auto* t = o->GetComponent<Text>();
        if (!t || !o->rectTransform() || !o->activeSelf()) continue;
        std::string words = Words(o, *t);
        if (words.empty()) continue;
        GameObject* panel = PanelUnder(o);
        if (!panel) continue;
        ++judged;
        UIRect p = panel->rectTransform()->WorldRect();
        UIRect b = DrawnBlock(o, *t, words);
        // The block in the picture's own 0..1 (v from its top); the picture must be opaque over
        // all of it.
        float u0 = (b.x - p.x) / p.w, u1 = (b.x + b.w - p.x) / p.w;
        float v0 = (p.y + p.h - (b.y + b.h)) / p.h, v1 = (p.y + p.h - b.y) / p.h;
        const std::string sprite = panel->GetComponent<Image>()->sprite;
        bool inside = u0 >= 0 && v0 >= 0 && u1 <= 1 && v1 <= 1;
        float cover = inside ? sprites.Mean(sprite, u0, v0, u1, v1).alpha : 0;
        EXPECT_GE(cover, 0.97f) << PathOf(o) << " \"" << words << "\": its block (" << b.x << ", "
                                << b.y << ", " << b.w << " x " << b.h << ") leaves the card of "
                                << PathOf(panel) << " (" << sprite << ")";
    }
    EXPECT_GT(judged, 15);
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelLayout,
                         testing::Values(Case{"English", 0, 1}, Case{"Vietnamese", 1, 1},
                                         Case{"English", 0, 46}, Case{"Vietnamese", 1, 46}),
                         [](const testing::TestParamInfo<Case>& i) {
                             return std::string(i.param.language) + "AtLevel" +
                                    std::to_string(i.param.level);
                         });

}  // namespace
