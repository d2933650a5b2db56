#include "engine/render/TextMesh.h"

#include <nlohmann/json.hpp>

#include "engine/content/FieldReader.h"
#include "engine/core/CapacityPool.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/render/Painter.h"

REGISTER_COMPONENT(TextMesh);

// Clones (passengers' lines, speech bubbles) take the room of a text gone before.
TextMesh::TextMesh() {
    CapacityPool<std::string>::Take(text_);
    // Room for a passenger's line or a caption from the first life on.
    if (text_.capacity() < kTextRoom) text_.reserve(kTextRoom);
}

TextMesh::~TextMesh() {
    CapacityPool<std::string>::Give(text_);
}

void TextMesh::SetText(std::string_view value) {
    if (gameWroteLast_ && value == text_) return;
    text_ = value;
    gameWroteLast_ = true;
    Engine* engine = Engine::Current();
    if (engine && engine->trace().wanted())
        engine->trace().Emit("text", {{"object", gameObject()->name}, {"value", value}});
}

void TextMesh::SetTermText(const std::string& value) {
    text_ = value;
    gameWroteLast_ = false;
}

void TextMesh::Draw(Painter& painter, const RenderAffine& local, float alpha) {
    if (text_.empty() || fontSize <= 0) return;
    float wanted = fontSize * local.ScaleY() * painter.pixelScale();
    int px = FontCache::PixelStep(wanted);
    if (px <= 0) return;
    TextStyle style;
    style.pixels = px;
    style.bold = bold;
    style.color = color;
    style.align = alignment;
    FontCache::Rendered r = painter.fonts().Get(text_, style);
    if (!r.texture) return;
    float k = fontSize / static_cast<float>(px);  // world units per rendered pixel
    float w = static_cast<float>(r.w) * k, h = static_cast<float>(r.h) * k;
    int col = anchor % 3, row = anchor / 3;
    float x0 = col == 0 ? 0 : col == 1 ? -w / 2 : -w;
    float y0 = row == 0 ? -h : row == 1 ? -h / 2 : 0;
    painter.DrawTexture(r.texture, nullptr, local, {x0, y0, w, h},
                        Painter::WithAlpha(color, alpha));
}

void TextMesh::Fields(FieldReader& r) {
    r.Field("text", text_);
    r.Field("fontSize", fontSize);
    r.Field("color", color);
    r.Enum("anchor", anchor,
           {"upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter", "middleRight",
            "lowerLeft", "lowerCenter", "lowerRight"});
    r.Enum("alignment", alignment, {"left", "center", "right"});
    r.Field("bold", bold);
    r.Field("writtenByGame", writtenByGame);
}
