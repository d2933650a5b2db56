#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/content/ContentDb.h"
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

// A drop-off point on the route. The car that drives in stops for 1.8 s: the passengers get out
// and walk to the station praising the driver, and the fare goes into the balance and the
// level's earnings at once. A station tagged "Destination_Point" then shows the next customer
// calling. The station object's child 2 is its marker.
class Station2 : public Component {
  public:
    static constexpr int kFareMin = 20;
    static constexpr int kFareEnd = 45;  // exclusive: the highest fare is 44
    static constexpr float kStopTime = 1.8f;
    static constexpr float kCashTime = 1.2f;
    static constexpr float kRemoveTime = 1.5f;
    static constexpr float kCallTime = 2.7f;
    static constexpr float kFadeTime = 0.3f;
    static constexpr float kWalkTime = 1.8f;
    static constexpr float kImpactTime = 0.5f;
    static constexpr float kMarkerScale = 4.5f;
    static constexpr int kPassengerFigures = 10;
    // Where the praise bubble goes, from the passenger figure.
    static constexpr float kPraiseX = 0, kPraiseY = 4;
    // Where the praise bubble's centre may stand, from the passenger, in order of preference:
    // up to one side, down to one side, beside, straight above or below, further up or down;
    // the first inside the view and clear of the road ahead, the car, its fare label and the
    // signs all the way the passenger walks with it. Its tail points back at the passenger.
    static constexpr std::array<Vec2, 12> kPraiseSpots = {
        {{-2.0f, 3.0f}, {2.0f, 3.0f}, {-2.0f, -3.0f}, {2.0f, -3.0f}, {-3.8f, 0}, {3.8f, 0},
         {kPraiseX, kPraiseY}, {kPraiseX, -kPraiseY}, {-2.0f, 4.4f}, {2.0f, 4.4f},
         {-2.0f, -4.4f}, {2.0f, -4.4f}}};
    static constexpr const char* kCallTag = "Destination_Point";

    static constexpr std::array<const char*, 9> kPraiseEnglish = {
        "GREAT!",      "FANTASTIC!", "TOO FAST!", "PRETTY GOOD", "PRETTY FAST",
        "GOOD DRIVER", "NICE!",      "COOL!",     "AWESOME!"};
    static constexpr std::array<const char*, 9> kPraiseVietnamese = {
        "TUYỆT!",     "XUẤT SẮC!", "QUÁ NHANH!", "KHÁ TỐT", "KHÁ NHANH",
        "TÀI XẾ TỐT", "HAY QUÁ!",  "ĐÚNG GIỜ!",  "HOAN HÔ!"};
    static constexpr std::array<const char*, 8> kCallEnglish = {
        "COME AND GET ME!",  "GET ME!",
        "GET ME NOW!",       "GET ME, DRIVER!",
        "HURRY! I'M LATE!",  "COME ON! I'M LATE!",
        "PLEASE! HURRY UP!", "HURRY! YOU'RE TOO LATE"};
    static constexpr std::array<const char*, 8> kCallVietnamese = {
        "ĐẾN NƠI ĐÓN TÔI!",    "ĐÓN EM ĐI!", "ĐÓN TÔI NGAY!",   "ĐẾN ĐÓN TÔI ĐI",
        "NHANH! TRỄ GIỜ RỒI!", "TRỄ RỒI!",   "LÀM ƠN TĂNG TỐC", "NHANH LÊN LÂU QUÁ!"};

    static inline Ref<Station2> instance;

    // Passenger figures by the stored figure number (0 to 9).
    std::vector<Template> listPassengers;
    // Faces for the praise bubble (sprite names).
    std::vector<std::string> listEmoji;
    // The praise bubble: child 0 a text, child 1 a sprite.
    Template endPanel = nullptr;
    // The next customer's call: child 0 a text, child 1 a sprite.
    Template nextCallPanel = nullptr;
    Ref<GameObject> moneyEffect;
    // The floating fare label.
    Template moneyValue = nullptr;
    // Caller portraits by figure number (sprite names).
    std::vector<std::string> avatarsImg;
    Ref<GameObject> clonePassenger;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;
    void Fields(FieldReader& r) override;
    void OnValidate(const ContentPlace& at) override;

  private:
    void PayMoney();
    void ImpactPickUpPoint();
    void InitPassengers();
    void InitMoneyEffect();
    void InitTalkingTextEnd();
    void InitNextCallPanel();
    Routine Continue();
    Routine waitForDestroyPassenger();
    Routine waitForFadeOutPassenger();

    // The car entered the area and has not driven out yet.
    bool carInside_ = false;
};
