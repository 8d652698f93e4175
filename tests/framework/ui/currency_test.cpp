/*
 * Checks how a currency display reacts to changes, from the announcement to the number on screen.
 * A static wallet calls the listeners that displays register, and a gain then sends out a burst of
 * particles whose landings start the number counting, while losses and forced refreshes show at
 * once. The fixture builds a display with its effector and records haptic pulses; tests step time
 * frame by frame. Displays of one type form a group with one ordinary refresh a frame, so tests
 * let a frame pass between changes meant to be separate.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/time.h"
#include "engine/services/haptics.h"
#include "engine/ui/text.h"
#include "framework/ui/currency_effector.h"
#include "framework/ui/currency_hud_base.h"
#include "framework/ui/ui_punch_scale.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using Quillfen::UI::CurrencyEffector;
using Quillfen::UI::CurrencyHUDBase;

// A currency kept here, announcing every change to its listeners.
struct Wallet {
  static inline int value = 0;
  static inline std::vector<std::pair<int, std::function<void(int)>>> listeners;
  // Not reset between tests, so an id is not used twice in a run.
  static inline int nextId = 0;
  static void Set(int v) {
    // Stored before the listeners run, so one that reads the wallet back gets the new value.
    value = v;
    // Works on a copy, because a listener that registers or unregisters during the loop would
    // invalidate iterators into the original.
    const auto snapshot = listeners;
    for (const auto& l : snapshot)
      l.second(v);
  }
};

class GemHUD : public CurrencyHUDBase {
 public:
  int absorbed = 0;
  int lastApplied = -1;

 protected:
  void OnDestroy_() override {}
  void Start_() override {}
  void OnAbsorbParticle_() override { ++absorbed; }
  void PlayHaptic() override { Engine::Haptics::Play(Engine::HapticType::Light); }
  void RegistEvent(const std::function<void(int)>& callback) override {
    _listener = ++Wallet::nextId;
    Wallet::listeners.emplace_back(_listener, callback);
  }
  // std::function objects cannot be compared with each other, so the entry is found by the id kept
  // at registration and the argument is ignored.
  void UnregistEvent(const std::function<void(int)>&) override {
    std::erase_if(Wallet::listeners, [this](const auto& l) { return l.first == _listener; });
  }
  void ApplyValue_ForUI_(int value) override { lastApplied = value; }
  int GetCurrencyValue_FromUserData() override { return Wallet::value; }

 private:
  int _listener = 0;
};

class CurrencyTest : public Testing::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    Wallet::value = 0;
    Wallet::listeners.clear();
    Engine::Haptics::SetCurrent(&haptics);
    canvas = MakeCanvas();
  }
  void TearDown() override {
    // The recorder belongs to the fixture, so the service has to let go of it before the fixture
    // is destroyed.
    Engine::Haptics::SetCurrent(nullptr);
    UITest::TearDown();
    Wallet::listeners.clear();
  }

  // A display at the top of the screen whose burst starts in the middle.
  GemHUD* MakeHUD(int particles = 100, bool autoGenerate = true) {
    auto* root = MakeRect("HUD", canvas, {540, 1800}, {300, 100});
    // Kept inactive until SetParts has run, so the display first becomes active with its parts in
    // place.
    root->GetGameObject()->SetActive(false);
    auto* label = MakeRect("Value", root, {200, 50}, {200, 100})
                      ->GetGameObject()
                      ->AddComponent<Engine::Text>();
    auto* icon = MakeImage("Icon", root, {50, 50}, {80, 80});
    icon->SetSprite("sprites/ui/coin");
    auto* bump = icon->GetGameObject()->AddComponent<Quillfen::UI::UIPunchScale>();
    auto* fxRect = MakeRect("Fx", canvas, {540, 960}, {1080, 1920});
    auto* fx = fxRect->GetGameObject()->AddComponent<CurrencyEffector>();
    auto* spread = MakeRect("Spread", fxRect, {540, 960}, {10, 10});
    // Works out to {440, 1800}, the middle of the icon: the display's left edge, 540 - 150, plus
    // 50, and its lower edge, 1800 - 50, plus 50.
    auto* absorb = MakeRect("Absorb", fxRect, {50 + 540 - 150 - 0, 1800 - 50 + 50}, {10, 10});
    fx->SetParticleOrigin(Engine::Template::Load("ui/currency_particle"));
    fx->SetCenters(spread, absorb);
    fx->SetParticleCount(particles);
    fx->SetAutoGenerate(autoGenerate, 50, 300);
    auto* hud = root->GetGameObject()->AddComponent<GemHUD>();
    hud->SetParts(fx, icon, label, bump);
    // Follows the display made last, so with two of them Label() reads the second.
    label_ = label;
    root->GetGameObject()->SetActive(true);
    return hud;
  }
  std::string Label() const { return label_->GetText(); }

  Engine::Canvas* canvas = nullptr;
  Engine::Text* label_ = nullptr;
  Engine::HapticsRecorder haptics;
};

TEST_F(CurrencyTest, AGainPlaysParticlesByItsSizeWithinTheLimits) {
  GemHUD* hud = MakeHUD();
  // A gain of 10 gives 8 particles and 3 gives 2, but 100 gives just 30, the upper limit.
  const struct { int gain, particles; } cases[] = {{10, 8}, {1, 1}, {100, 30}, {3, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(hud->FxCountFor(c.gain), c.particles) << c.gain;
    hud->Refresh(0, true);
    // Assigned directly rather than through Set, so no listener hears of the return to 0.
    Wallet::value = 0;
    Frames(1);
    Wallet::Set(c.gain);
    EXPECT_EQ(hud->Fx()->UsedCount(), c.particles) << c.gain;
  }
}

TEST_F(CurrencyTest, TheNumberCountsFromTheFirstLandingToTheLastAndEachArrivalIsHeard) {
  GemHUD* hud = MakeHUD();
  Wallet::Set(5);
  Frames(1);
  hud->Refresh(true);
  EXPECT_EQ(Label(), "5");
  int absorbed = 0;
  // Added after the first gain has settled, so it counts landings of the second burst alone.
  hud->Fx()->OnAbsorbParticle().AddListener([&absorbed] { ++absorbed; });
  Wallet::Set(105);  // 30 particles
  ASSERT_EQ(hud->Fx()->UsedCount(), 30);
  EXPECT_EQ(hud->TargetValue(), 105);
  // Nothing counts while the icons spread (at most 0.45 s) and until the first lands.
  Frames(30);
  EXPECT_EQ(Label(), "5");
  EXPECT_EQ(absorbed, 0);
  // Spread 0.45 s at most, flights 0.3 … 0.7 s: all in by 1.15 s (with a frame to spare).
  int firstLanding = -1, firstCount = -1;
  for (int frame = 31; frame <= 72; ++frame) {
    Frames(1);
    if (firstLanding < 0 && absorbed > 0) firstLanding = frame;
    if (firstCount < 0 && Label() != "5") firstCount = frame;
  }
  EXPECT_EQ(absorbed, 30);
  EXPECT_EQ(hud->absorbed, 30);
  EXPECT_EQ(hud->Fx()->UsedCount(), 0);
  ASSERT_GT(firstLanding, 0);
  // Landing and counting may fall on neighbouring frames. If counting had not begun, firstCount
  // would still be -1 and far outside this range.
  EXPECT_LE(std::abs(firstCount - firstLanding), 1) << "counting starts as the first lands";
  EXPECT_EQ(Label(), "105");
  EXPECT_EQ(hud->ShownValue(), 105);
  EXPECT_EQ(hud->PendingCount(), 0);
  // 30 landings over about 0.4 s: a pulse at most every 0.1 s.
  EXPECT_GE(haptics.Count(), 2);
  EXPECT_LE(haptics.Count(), 6);
}

TEST_F(CurrencyTest, LossesAndInactiveDisplaysShowAtOnce) {
  GemHUD* hud = MakeHUD();
  Wallet::Set(50);
  Frames(1);
  hud->Refresh(true);
  Wallet::Set(20);
  EXPECT_EQ(Label(), "20");
  EXPECT_EQ(hud->Fx()->UsedCount(), 0);
  // Off screen (inactive but still enabled in its group) a gain lands at once.
  Frames(1);
  hud->GetGameObject()->SetActive(false);
  hud->Refresh(70, false);
  EXPECT_EQ(hud->SettledValue(), 70);
  EXPECT_EQ(hud->PendingCount(), 0);
}

TEST_F(CurrencyTest, AGroupAnimatesItsLastDisplayAndSettlesOnTheStoredValueAfterTwoChanges) {
  GemHUD* first = MakeHUD();
  GemHUD* second = MakeHUD();
  Frames(1);
  Wallet::Set(10);
  EXPECT_EQ(first->SettledValue(), 10) << "the earlier display jumps";
  EXPECT_EQ(first->PendingCount(), 0);
  EXPECT_EQ(second->PendingCount(), 1) << "the later one animates";
  // A second change in the same frame is merged away ...
  Wallet::Set(25);
  EXPECT_EQ(first->TargetValue(), 10);
  // ... and settled at the end of the frame.
  Frames(1);
  EXPECT_EQ(first->TargetValue(), 25);
  EXPECT_EQ(second->TargetValue(), 25);
  Frames(90);
  EXPECT_EQ(first->ShownValue(), 25);
  EXPECT_EQ(second->ShownValue(), 25);
  // Forced, a refresh runs even in a frame that already had one.
  Wallet::Set(30);
  // 31 differs from the 30 just announced, so the target shows that the forced call ran.
  CurrencyHUDBase::RefreshAll(typeid(GemHUD), 31, true);
  EXPECT_EQ(first->TargetValue(), 31);
}

TEST_F(CurrencyTest, ThePoolGrowsInStepsUpToItsLimit) {
  GemHUD* hud = MakeHUD();
  CurrencyEffector* fx = hud->Fx();
  EXPECT_EQ(fx->PoolSize(), 100);
  for (int i = 0; i < 4; ++i)
    fx->Play(30, nullptr);  // 120 needed, 100 free: 20 more make a step of 50
  EXPECT_EQ(fx->PoolSize(), 150);
  EXPECT_EQ(fx->UsedCount(), 120);
  // Asks for 300 more on top of 120. No frame passes, so no particle is freed, and both pool and
  // use stop at 300.
  for (int i = 0; i < 10; ++i)
    fx->Play(30, nullptr);
  EXPECT_EQ(fx->PoolSize(), 300);
  EXPECT_EQ(fx->UsedCount(), 300);
}

TEST_F(CurrencyTest, BurstsThatNeverLandStillSettleTheGain) {
  GemHUD* hud = MakeHUD(0, false);  // no particles at all: called back with (0, 0)
  Wallet::Set(40);
  Frames(1);
  hud->Refresh(true);
  bool called = false;
  hud->Fx()->Play(0, [&called](float, float) { called = true; });
  EXPECT_FALSE(called) << "a burst of nothing calls nobody";
  Wallet::Set(50);
  // At 60 frames a second, 14 frames are about 0.23 s and 16 about 0.27 s, on either side of the
  // 0.25 s count.
  Frames(14);
  EXPECT_NE(Label(), "50") << "counted over 0.25 s";
  Frames(2);
  EXPECT_EQ(Label(), "50");

  // Particles hidden in flight, and gains too small for one particle, settle as well.
  GemHUD* other = MakeHUD();
  Frames(1);
  other->Refresh(0, true);
  Frames(1);
  other->Refresh(60, false);
  Frames(5);
  other->Fx()->HideAllParticle();
  Frames(30);
  EXPECT_EQ(other->ShownValue(), 60);
  // With a minimum of 0 and 0.1 particles per unit, the next gain of 2 comes to 0.2, so no
  // particle is sent and the number has to settle without a landing.
  other->SetFxCounts(0, 30, 0.1f);
  Frames(1);
  other->Refresh(62, false);  // 0.2 particles: none
  Frames(30);
  EXPECT_EQ(other->ShownValue(), 62);
  EXPECT_EQ(other->PendingCount(), 0);
}

}  // namespace
