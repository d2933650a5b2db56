#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/languages/Localization.h"

// Puts a term's text of the current language into the text on the same object (a UI Text or a
// world TextMesh), and again whenever the language changes. Once game code writes that text
// itself (a caption it replaces), the term lets go until SetTerm binds one again.
class LocalizedText : public Component {
  public:
    std::string term;

    ~LocalizedText() override;
    // Binds another term and shows it at once, taking the text back from game code.
    void SetTerm(const std::string& t);
    // A text the game writes from a term (a caption that replaces the scene's): shown in the
    // current language and again on every switch, like the scene's own captions.
    static void Bind(GameObject& textObject, const std::string& t);
    // Writes the current language's text of the term.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Fields(FieldReader& r) override;

  private:
    // The run's tables (its scene's).
    Localization& Languages() const;
    void StopListening();
    Localization::ListenerId listener_ = 0;
    Localization* listeningTo_ = nullptr;  // kept by the scene, which outlives its objects
    bool reportedNoText_ = false;
};
