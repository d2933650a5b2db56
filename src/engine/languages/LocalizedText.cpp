#include "engine/languages/LocalizedText.h"

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Trace.h"
#include "engine/ui/Text.h"

REGISTER_COMPONENT(LocalizedText);

LocalizedText::~LocalizedText() {
    StopListening();
}

void LocalizedText::SetTerm(const std::string& t) {
    term = t;
    if (isActiveAndEnabled()) Refresh();
}

void LocalizedText::Refresh() {
    if (term.empty()) return;  // nothing bound yet (a text created by code)
    Text* text = GetComponent<Text>();
    if (!text) {
        if (!reportedNoText_)
            Debug::Log("LocalizedText on " + gameObject()->name + ": no Text to write");
        reportedNoText_ = true;
        return;
    }
    text->SetText(Localization::GetTerm(term));
}

void LocalizedText::OnEnable() {
    if (!listener_) listener_ = Localization::AddListener([this] { Refresh(); });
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
    if (listener_) Localization::RemoveListener(listener_);
    listener_ = 0;
}

void LocalizedText::Fields(FieldReader& r) {
    r.Field("term", term);
    // With the tables loaded before the content check, a misspelt term stops the load.
    if (Localization::loaded() && !Localization::HasTerm(term))
        r.Fail(r.pointer() + "/term",
               "expected a term of the language tables, not \"" + term + "\"");
}
