#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/content/ContentDb.h"
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

// A pickup point on the route. The car that drives in stops for 1.8 s while a passenger walks
// from the station into it; then a speech bubble on the camera anchor says where they want to
// go. The station object's child 1 is its marker, whose child 0 is the inner marker.
class Station : public Component {
  public:
    static constexpr float kStopTime = 1.8f;
    static constexpr float kDoorTime = 0.8f;
    static constexpr float kBubbleTime = 1.5f;
    static constexpr float kFadeTime = 0.3f;
    static constexpr float kWalkTime = 1.8f;
    static constexpr float kImpactTime = 0.5f;
    static constexpr float kMarkerScale = 3.0f;
    static constexpr float kInnerMarkerScale = 1.8f;
    static constexpr int kPassengerFigures = 10;
    // Where the speech bubble goes, from the camera anchor.
    static constexpr float kBubbleX = 0, kBubbleY = 4;
    // Where the destination bubble's centre may stand, from the camera's centre, in order of
    // preference: under the progress bar, then lower or to a side when the road ahead, a sign or
    // another panel would be under it there.
    static constexpr std::array<Vec2, 6> kBubbleSpots = {
        {{kBubbleX, kBubbleY}, {-2.3f, kBubbleY}, {2.3f, kBubbleY}, {0, -6.2f}, {-2.3f, -6.2f},
         {2.3f, -6.2f}}};

    static constexpr std::array<const char*, 8> kDestinationsEnglish = {
        "TO THE MALL",   "TO SCHOOL!",     "NEAREST MARKET!", "POST OFFICE!",
        "CENTER POINT!", "TRAIN STATION!", "HURRY! AIRPOT",   "HOSPITAL, PLEASE!"};
    static constexpr std::array<const char*, 8> kDestinationsVietnamese = {
        "SIÊU THỊ",       "TỚI TRƯỜNG", "CHỢ GẦN NHẤT!",  "BƯU ĐIỆN!",
        "TỚI TRUNG TÂM!", "NHÀ GA!",    "NHANH! SÂN BAY", "BỆNH VIỆN!"};

    static inline Ref<Station> instance;

    // Passenger figures by the stored figure number (0 to 9).
    std::vector<Template> listPassengers;
    // The speech bubble; its first child carries the destination text.
    Template startPanel = nullptr;
    Ref<GameObject> clonePassenger;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;
    void Fields(FieldReader& r) override;
    void OnValidate(const ContentPlace& at) override;

  private:
    void ImpactPickUpPoint();
    void InitPassengers();
    void InitTalkingText();
    Routine Continue();
    Routine waitForDestroyPassenger();
    Routine waitForFadeOutPassenger();

    // The car entered the area and has not driven out yet.
    bool carInside_ = false;
};
