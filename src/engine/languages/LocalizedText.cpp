#include "engine/languages/LocalizedText.h"

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Trace.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"

REGISTER_COMPONENT(LocalizedText);

namespace {
// Writes the term's text unless game code has written this text since.
template <class T>
void WriteTerm(T& text, const std::string& value, bool force) {
    if (force || !text.gameWroteLast()) text.SetTermText(value);
}
}  // namespace

Localization& LocalizedText::Languages() const {
    return Localization::Of(gameObject()->scene());
}

LocalizedText::~LocalizedText() {
    StopListening();
}

void LocalizedText::SetTerm(const std::string& t) {
    term = t;
    if (term.empty()) return;
    std::string value = Languages().GetTerm(term);
    if (Text* text = GetComponent<Text>())
        WriteTerm(*text, value, true);
    else if (TextMesh* mesh = GetComponent<TextMesh>())
        WriteTerm(*mesh, value, true);
}

void LocalizedText::Bind(GameObject& textObject, const std::string& t) {
    auto* bound = textObject.GetComponent<LocalizedText>();
    if (!bound) bound = textObject.AddComponent<LocalizedText>();
    bound->SetTerm(t);
}

void LocalizedText::Refresh() {
    if (term.empty()) return;  // nothing bound yet (a text created by code)
    if (Text* text = GetComponent<Text>()) {
        WriteTerm(*text, Languages().GetTerm(term), false);
    } else if (TextMesh* mesh = GetComponent<TextMesh>()) {
        WriteTerm(*mesh, Languages().GetTerm(term), false);
    } else if (!reportedNoText_) {
        Debug::Log("LocalizedText on " + gameObject()->name + ": no Text to write");
        reportedNoText_ = true;
    }
}

void LocalizedText::OnEnable() {
    if (!listener_) {
        listeningTo_ = &Languages();
        listener_ = listeningTo_->AddListener([this] { Refresh(); });
    }
    // The language may have changed while this text was hidden.
    Refresh();
}

void LocalizedText::OnDisable() {
    StopListening();
}

void LocalizedText::OnDestroy() {
    StopListening();
}

void LocalizedText::StopListening() {
    if (listener_ && listeningTo_) listeningTo_->RemoveListener(listener_);
    listener_ = 0;
    listeningTo_ = nullptr;
}

// Whether the term exists in every language is the content check's (CheckTextBindings), which
// lists every such fault at once.
void LocalizedText::Fields(FieldReader& r) {
    r.Field("term", term);
}
