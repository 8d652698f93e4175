/*
 * Turns game and ad happenings into service calls: public methods build a parameter list or a
 * colon-separated id, and a few private senders pass it on. Named app-analytics events mostly go
 * through SendAppEvent, which adds the registered extras and user properties and applies the gate;
 * game-analytics events go out directly and ungated. Calls are linked by static state: a level
 * start leaves its time for the matching completion, and an ad failure leaves its code for the
 * next ad event. Init comes first, since it starts the game-analytics service, and a rewarded ad's
 * opening must precede its start action, which stops the timer.
 */
#include "framework/core/analytics.h"

#include <fmt/format.h>

#include "engine/core/system_info.h"
#include "engine/core/player_prefs.h"
#include "engine/core/time.h"
#include "engine/services/services.h"
#include "framework/core/user.h"

namespace Quillfen::Core {
namespace {

using Engine::ServiceParameter;

// The enum value is used directly as an index, so enumerators must count up from 0 without gaps
// and stand in the same order as their ENGINE_ENUM_NAMES list. Inserting one in the enum alone
// would shift the later names sent to the services.
template <class E>
std::string_view Name(E value) {
  return Engine::EnumTraits<E>::Names()[static_cast<std::size_t>(value)];
}

// "D3": decimal, zero-filled to at least three digits (7 → 007, -7 → -007).
std::string D3(int value) {
  // Widened first, because negating the smallest int would overflow int.
  const long long v = value;
  // The minus is written apart from the number because a width of 3 counts the sign: formatting -7
  // whole would give -07, not -007.
  return v < 0 ? fmt::format("-{:03}", -v) : fmt::format("{:03}", v);
}

std::string Dec(int value) { return fmt::format("{}", value); }

// The three overloads choose the type sent: text, whole number or floating point. A plain int
// would convert equally well to long long and double, so callers must cast it to long long or turn
// it into text first.
ServiceParameter Param(Analytics::FB_PARAM key, std::string value) {
  return {std::string(Name(key)), std::move(value)};
}
ServiceParameter Param(Analytics::FB_PARAM key, long long value) {
  return {std::string(Name(key)), value};
}
ServiceParameter Param(Analytics::FB_PARAM key, double value) {
  return {std::string(Name(key)), value};
}

std::string Progression(std::string_view progression, int stage) {
  return fmt::format("{0}_{1}", progression, stage);
}

// The tutorial sub-category of stages 1 … 6, or nothing.
std::optional<Analytics::Custom_SubCategory> TutorialLevel(int stage) {
  // Without this check stage 7 would run past Level06 and be named Shade01, the next enumerator.
  if (stage < 1 || stage > 6) return std::nullopt;
  // Relies on Level01 to Level06 being adjacent in the enum: stage 4 gives Level01 + 3, which is
  // Level04.
  return static_cast<Analytics::Custom_SubCategory>(
      static_cast<int>(Analytics::Custom_SubCategory::Level01) + stage - 1);
}

// The V2 tutorial funnel: "Day{0}", then ":Step{0}_{1}" for a step other than 0.
std::string DayFunnel(int day, int step, std::string_view stepName) {
  std::string name = fmt::format("Day{0}", day);
  // The colon opens a further level in the id SendDesign builds: day 2, step 3, name Intro gives
  // Day2:Step3_Intro, while step 0 gives just Day2 and ignores the name.
  if (step != 0) name += fmt::format(":Step{0}_{1}", step, stepName);
  return name;
}

// Value 1 is what the one-time checks compare with; an absent key reads as 0, not yet sent.
void StoreOnce(std::string_view key) {
  Engine::PlayerPrefs::SetInt(key, 1);
  // Saved at once, so that a game killed later does not send the event again.
  Engine::PlayerPrefs::Save();
}

}  // namespace

// ---- sending ----

bool Analytics::IsGateOpen() { return Engine::Services::SocialPlatform().IsInitialized(); }

// Appends to the caller's list in place, so a list must not be reused for a second event. The
// order is own parameters, extras, user properties; a key present in more than one of them is
// added again, not merged.
void Analytics::SendAppEvent(std::string_view name, Parameters& own, bool gated, bool withExtra) {
  // Actions run here, before the gate is tested, so they are called even for an event that is then
  // dropped. An action must not register a new key, since growing the vector would invalidate this
  // loop. An empty action yields empty text.
  if (withExtra)
    for (const auto& [key, action] : _additionalParam)
      own.push_back({key, action ? action() : std::string()});
  for (const auto& [key, value] : _userPropertyParam)
    own.push_back({key, value});
  // A dropped event is only counted; it is not queued for when the gate opens.
  if (gated && !IsGateOpen()) {
    ++_droppedCount;
    return;
  }
  ++_sentCount;
  Engine::Services::AppAnalytics().LogEvent(name, own);
}

// Joins the three parts into one id, for example Tutorial:Level03:Start. There is no gate here, so
// design events go out even when the app-analytics event beside them is dropped.
void Analytics::SendDesign(std::string_view category, std::string_view sub_category,
                           std::string_view outcome) {
  ++_sentCount;
  Engine::Services::GameAnalytics().AddDesignEvent(
      fmt::format("{0}:{1}:{2}", category, sub_category, outcome));
}

// Exactly 0 means "measure it"; other values, negative ones included, pass through unchanged. With
// no start recorded the start time is 0, so the result is the whole time since start-up.
double Analytics::PlayTime(double playTime) {
  return playTime != 0 ? playTime : Engine::Time::RealtimeSinceStartup() - _playStartTime;
}

// ---- set-up ----

void Analytics::Init() {
  auto& gameAnalytics = Engine::Services::GameAnalytics();
  const std::string version = Engine::SystemInfo::AppVersion();
  gameAnalytics.ConfigureBuild(version);
  gameAnalytics.Initialize();
  // Sends a design event through the game-analytics service, hence after Initialize.
  EVENT_FirstOpen();
  // The current version is the default, so a player with nothing stored compares equal and is
  // filed as NEW.
  const std::string seen = Engine::PlayerPrefs::GetString("C_V", version);
  if (seen != version) {
    // The stored version is left alone on this path, so it stays the one first seen: first run on
    // 1.0, then updated to 1.1, the player is OLD on each later launch of 1.1.
    gameAnalytics.SetCustomDimension01("OLD");
    return;
  }
  gameAnalytics.SetCustomDimension01("NEW");
  Engine::PlayerPrefs::SetString("C_V", version);
  Engine::PlayerPrefs::Save();
}

// Clears only the facade's own static state; the services and their ad timers are not touched.
void Analytics::Reset() {
  _playStartTime = 0;
  latestRewardedVideoError = latestInterstitialError = 0;
  _additionalParam.clear();
  _userPropertyParam.clear();
  _sentCount = _droppedCount = 0;
}

// ---- extra parameters ----

void Analytics::RegistParamAction(const std::string& key, ParamAction action) {
  for (auto& [k, a] : _additionalParam)
    if (k == key) return void(a = std::move(action));
  _additionalParam.emplace_back(key, std::move(action));
}

void Analytics::SetUserProperty(const std::string& key, const std::string& value) {
  // Only the direct call depends on the gate. The value is stored below either way, and
  // SendAppEvent then adds it as a parameter to later events.
  if (IsGateOpen()) Engine::Services::AppAnalytics().SetUserProperty(key, value);
  for (auto& [k, v] : _userPropertyParam)
    if (k == key) return void(v = value);
  _userPropertyParam.emplace_back(key, value);
}

// ---- raw app-analytics events ----

void Analytics::LogFirebase(std::string_view eventName) {
  Parameters none;
  ++_sentCount;
  Engine::Services::AppAnalytics().LogEvent(eventName, none);
}

// Common end of the two parameterised overloads: gated, with extras.
void Analytics::LogFirebaseWith(std::string_view eventName, ServiceParameter parameter) {
  Parameters own;
  own.push_back(std::move(parameter));
  SendAppEvent(eventName, own, true, true);
}

void Analytics::LogFirebase(std::string_view eventName, FB_PARAM param, std::string_view value) {
  LogFirebaseWith(eventName, Param(param, std::string(value)));
}

void Analytics::LogFirebase(std::string_view eventName, FB_PARAM param, int value) {
  LogFirebaseWith(eventName, Param(param, static_cast<long long>(value)));
}

// ---- level progression ----

void Analytics::Event_Start(std::string_view progression, int stage, int item_name,
                            int level_type) {
  // Overwrites any earlier start, so a restarted level is timed from its latest start.
  // Event_StartV2 writes the same field.
  _playStartTime = Engine::Time::RealtimeSinceStartup();
  ++_sentCount;
  Engine::Services::GameAnalytics().AddProgressionEvent(Engine::ProgressionStatus::Start,
                                                        Progression(progression, stage), {},
                                                        std::nullopt);
  // The stage takes a different form per service: with progression "level", stage 3 is level_3 in
  // game analytics, 003 here and Level03 in the tutorial funnel.
  Parameters own;
  own.push_back(Param(FB_PARAM::level_name, D3(stage)));
  // The default -1 means no item, so 0 is a real value and is sent as 000; for level_type it is 0
  // that means absent.
  if (item_name >= 0) own.push_back(Param(FB_PARAM::item_name, D3(item_name)));
  if (level_type > 0) own.push_back(Param(FB_PARAM::level_type, Dec(level_type)));
  SendAppEvent(Name(FB_EVENT::level_start), own, true, false);
  if (const auto level = TutorialLevel(stage))
    EVENT_Custom(Custom_Category::Tutorial, *level, Custom_OutCome::Start);
}

void Analytics::Event_Complete(std::string_view progression, int stage, int success,
                               double playTime, int fail, int level_type, int click_count) {
  // Read before anything is sent, so the time spent on the calls below is not counted.
  const double seconds = PlayTime(playTime);
  ++_sentCount;
  Engine::Services::GameAnalytics().AddProgressionEvent(Engine::ProgressionStatus::Complete,
                                                        Progression(progression, stage), {},
                                                        success);
  Parameters own;
  own.push_back(Param(FB_PARAM::level_name, D3(stage)));
  // Success, fail and level_type travel as text, whereas timespent and click_count travel as
  // numbers.
  own.push_back(Param(FB_PARAM::success, Dec(success)));
  own.push_back(Param(FB_PARAM::timespent, seconds));
  if (fail >= 0) own.push_back(Param(FB_PARAM::fail, Dec(fail)));
  if (level_type > 0) own.push_back(Param(FB_PARAM::level_type, Dec(level_type)));
  if (click_count > 0)
    own.push_back(Param(FB_PARAM::click_count, static_cast<long long>(click_count)));
  SendAppEvent(Name(FB_EVENT::level_end), own, true, false);
  // No stored flag guards this, so each completion of stage 1 sends it again. With the gate open
  // such a call adds 4 to the sent count (progression, level_end, tutorial_complete, design); with
  // it shut, 2 are sent and 2 dropped.
  if (stage == 1) {
    // A fresh list is needed because SendAppEvent has already added to `own`, whose level fields
    // would otherwise be carried over.
    Parameters none;
    SendAppEvent(Name(FB_EVENT::tutorial_complete), none, true, false);
  }
  if (const auto level = TutorialLevel(stage))
    EVENT_Custom(Custom_Category::Tutorial, *level, Custom_OutCome::End);
}

// Reaches game analytics only, and leaves the start time as it is, so a later completion without a
// new start is still measured from the old one.
void Analytics::Event_Fail(std::string_view progression, int stage, int score) {
  ++_sentCount;
  Engine::Services::GameAnalytics().AddProgressionEvent(
      Engine::ProgressionStatus::Fail, Progression(progression, stage), {}, score);
}

void Analytics::Event_StartV2(std::string_view /*progression*/, int day, int theme, int step,
                              std::string_view stepName, int /*item_name*/, int /*level_type*/) {
  _playStartTime = Engine::Time::RealtimeSinceStartup();
  ++_sentCount;
  // Day and theme are padded to two digits here: day 2, theme 1, step 0 gives Day02 and
  // Theme01-Step00, while the funnel below uses the unpadded Day2.
  Engine::Services::GameAnalytics().AddProgressionEvent(
      Engine::ProgressionStatus::Start, fmt::format("Day{0:02}", day),
      fmt::format("Theme{0:02}-Step{1:02}", theme, step), std::nullopt);
  Parameters own;
  own.push_back(Param(FB_PARAM::level_name, D3(day)));
  SendAppEvent(Name(FB_EVENT::level_start), own, true, false);
  // Only the opening step of days up to 3 enters the funnel at the start; Event_CompleteV2 sends
  // an End for each step of those days.
  if (step <= 0 && day <= 3)
    Event_Tutorial_Funnel(DayFunnel(day, step, stepName), Custom_OutCome::Start);
}

void Analytics::Event_CompleteV2(std::string_view /*progression*/, int day, int theme, int step,
                                 std::string_view stepName, int success, bool isDayComplete,
                                 double playTime, int fail, int level_type) {
  const double seconds = PlayTime(playTime);
  if (day <= 3) Event_Tutorial_Funnel(DayFunnel(day, step, stepName), Custom_OutCome::End);
  ++_sentCount;
  Engine::Services::GameAnalytics().AddProgressionEvent(
      Engine::ProgressionStatus::Complete, fmt::format("Day{0:02}", day),
      fmt::format("Theme{0:02}-Step{1:02}", theme, step), success);
  // Single steps stop here; level_end, with its time and result, is sent once the caller says the
  // whole day is complete.
  if (!isDayComplete) return;
  Parameters own;
  own.push_back(Param(FB_PARAM::level_name, D3(day)));
  own.push_back(Param(FB_PARAM::success, Dec(success)));
  own.push_back(Param(FB_PARAM::timespent, seconds));
  if (fail >= 0) own.push_back(Param(FB_PARAM::fail, Dec(fail)));
  if (level_type > 0) own.push_back(Param(FB_PARAM::level_type, Dec(level_type)));
  SendAppEvent(Name(FB_EVENT::level_end), own, true, false);
  if (day == 1) {
    Parameters none;
    SendAppEvent(Name(FB_EVENT::tutorial_complete), none, true, false);
  }
}

void Analytics::Event_Adjust_Complete(int /*stage*/) {}

// ---- design funnels ----

void Analytics::EVENT_Custom(Custom_Category category, Custom_SubCategory sub_category,
                             Custom_OutCome outcome) {
  SendDesign(Name(category), Name(sub_category), Name(outcome));
}

void Analytics::EVENT_Custom(Custom_Category category, std::string_view sub_category,
                             Custom_OutCome outcome) {
  SendDesign(Name(category), sub_category, Name(outcome));
}

void Analytics::Event_Tutorial_Funnel(std::string_view sub_category, Custom_OutCome outCome) {
  EVENT_Custom(Custom_Category::Tutorial, sub_category, outCome);
}

void Analytics::Event_Normal_Funnel(std::string_view sub_category, Custom_OutCome outCome) {
  EVENT_Custom(Custom_Category::Normal, sub_category, outCome);
}

void Analytics::EVENT_FirstOpen() {
  if (Engine::PlayerPrefs::GetInt("Firstopen", 0) == 1) return;
  // The flag is saved before the event is sent, so a kill in between loses the event instead of
  // sending it twice at the next launch.
  StoreOnce("Firstopen");
  EVENT_Custom(Custom_Category::Tutorial, Custom_SubCategory::Firstopen, Custom_OutCome::Start);
}

void Analytics::EVENT_FirstTap() {
  if (Engine::PlayerPrefs::GetInt("f_first_tap", 0) == 1) return;
  StoreOnce("f_first_tap");
  // The same design event as first-open: dashboards already count it so.
  EVENT_Custom(Custom_Category::Tutorial, Custom_SubCategory::Firstopen, Custom_OutCome::Start);
  LogFirebase("f_first_tap");
}

void Analytics::EVENT_NewUnlock(int step) {
  // Other steps are ignored: step 4 would land on VisitShop01, the enumerator after Newunlock03.
  // Step 2 gives Newunlock02.
  if (step < 1 || step > 3) return;
  EVENT_Custom(Custom_Category::Tutorial,
               static_cast<Custom_SubCategory>(static_cast<int>(Custom_SubCategory::Newunlock01) +
                                               step - 1),
               Custom_OutCome::Open);
}

// The order is put in the id unchecked; EVENT_EndShade must get the same number for Start and End
// to share a sub-category, such as Shade_4.
void Analytics::EVENT_StartShade(int order) {
  EVENT_Custom(Custom_Category::Tutorial, fmt::format("Shade_{0}", order), Custom_OutCome::Start);
}

void Analytics::EVENT_EndShade(int order) {
  EVENT_Custom(Custom_Category::Tutorial, fmt::format("Shade_{0}", order), Custom_OutCome::End);
}

// ---- economy ----

void Analytics::Event_Upgrade(std::string_view name, int level) {
  Parameters own;
  own.push_back(Param(FB_PARAM::skill_name, std::string(name)));
  own.push_back(Param(FB_PARAM::skill_level, static_cast<long long>(level)));
  SendAppEvent(Name(FB_EVENT::skill_upgrade), own, true, true);
}

void Analytics::Event_GetCoin(std::string_view currency, int amount, std::string_view itemType,
                              std::string_view placement) {
  SendCoinEvent(true, currency, amount, itemType, placement);
}

void Analytics::Event_UseCoin(std::string_view currency, int amount, std::string_view itemType,
                              std::string_view placement) {
  SendCoinEvent(false, currency, amount, itemType, placement);
}

void Analytics::SendCoinEvent(bool earned, std::string_view currency, int amount,
                              std::string_view itemType, std::string_view placement) {
  ++_sentCount;
  // The flow type carries the direction and the amount is passed with its sign unchanged. Float
  // holds whole numbers exactly only up to 16,777,216; the app-analytics event below keeps the
  // exact integer.
  Engine::Services::GameAnalytics().AddResourceEvent(
      earned ? Engine::ResourceFlowType::Source : Engine::ResourceFlowType::Sink, currency,
      static_cast<float>(amount), itemType, placement);
  Parameters own;
  own.push_back(Param(FB_PARAM::placement, std::string(placement)));
  own.push_back(Param(FB_PARAM::Virtual_currency_name, std::string(currency)));
  own.push_back(Param(FB_PARAM::item_name, std::string(currency)));
  own.push_back(Param(FB_PARAM::value, static_cast<long long>(amount)));
  SendAppEvent(Name(earned ? FB_EVENT::earn_virtual_currency : FB_EVENT::spend_virtual_currency),
               own, true, true);
}

// Uses the bare LogFirebase, so it is sent whatever the gate's state. The three visit methods
// below call it and add a design event telling the places apart.
void Analytics::EVENT_VisitShop() { LogFirebase(Name(FB_EVENT::visit_shop)); }

void Analytics::EVENT_VisitShop01() {
  EVENT_VisitShop();
  EVENT_Custom(Custom_Category::Normal, Custom_SubCategory::VisitShop01, Custom_OutCome::Start);
}

void Analytics::EVENT_VisitShop02() {
  EVENT_VisitShop();
  EVENT_Custom(Custom_Category::Normal, Custom_SubCategory::VisitShop02, Custom_OutCome::Start);
}

void Analytics::EVENT_VisitUpgrade() {
  EVENT_VisitShop();
  EVENT_Custom(Custom_Category::Normal, Custom_SubCategory::Upgrade, Custom_OutCome::Start);
}

// Shares its sub-category with the visit event, so the funnel runs from Normal:VisitShop01:Start
// to Normal:VisitShop01:Buy.
void Analytics::EVENT_BuyShop01() {
  EVENT_Custom(Custom_Category::Normal, Custom_SubCategory::VisitShop01, Custom_OutCome::Buy);
}

void Analytics::EVENT_BuyShop02() {
  EVENT_Custom(Custom_Category::Normal, Custom_SubCategory::VisitShop02, Custom_OutCome::Buy);
}

void Analytics::EVENT_BuyUpgrade() {
  EVENT_Custom(Custom_Category::Normal, Custom_SubCategory::Upgrade, Custom_OutCome::Buy);
}

void Analytics::EVENT_ShopAdRewared() {}

// ---- ads ----

void Analytics::EVENT_AdOpen(Ad_Action action, std::string_view placement) {
  Parameters own;
  own.push_back(Param(FB_PARAM::placement, std::string(placement)));
  own.push_back(Param(FB_PARAM::action, std::string(Name(action))));
  // Not gated, as for interstitials; EVENT_AdReward's event is.
  SendAppEvent(Name(FB_EVENT::ad_open), own, false, true);
}

// Impressions and failures also go to game analytics; other actions reach app analytics alone. A
// failure takes its reason from latestInterstitialError, so the code must be stored before this is
// called, as the two failure handlers do.
void Analytics::EVENT_AdInterstitial(Ad_Action action, std::string_view placement) {
  auto& gameAnalytics = Engine::Services::GameAnalytics();
  if (action == Ad_Action::impression) {
    ++_sentCount;
    gameAnalytics.AddAdEvent(Engine::AdAction::Show, Engine::AdType::Interstitial, SDK_NAME,
                             placement, std::nullopt, std::nullopt);
  } else if (action == Ad_Action::fail_show || action == Ad_Action::fail_load) {
    ++_sentCount;
    gameAnalytics.AddAdEvent(Engine::AdAction::FailedShow, Engine::AdType::Interstitial, SDK_NAME,
                             placement, getLatestAdError(latestInterstitialError), std::nullopt);
  }
  Parameters own;
  own.push_back(Param(FB_PARAM::placement, std::string(placement)));
  own.push_back(Param(FB_PARAM::action, std::string(Name(action))));
  SendAppEvent(Name(FB_EVENT::ad_interstitial), own, false, true);
}

void Analytics::EVENT_AdReward(Ad_Action action, std::string_view placement, bool isFirst) {
  auto& gameAnalytics = Engine::Services::GameAnalytics();
  if (action == Ad_Action::rewarded) {
    ++_sentCount;
    gameAnalytics.AddAdEvent(Engine::AdAction::RewardReceived, Engine::AdType::RewardedVideo,
                             SDK_NAME, placement, std::nullopt, std::nullopt);
  } else if (action == Ad_Action::close) {
    ++_sentCount;
    gameAnalytics.AddAdEvent(Engine::AdAction::FailedShow, Engine::AdType::RewardedVideo,
                             SDK_NAME, placement, getLatestAdError(latestRewardedVideoError),
                             std::nullopt);
  } else if (action == Ad_Action::start) {
    // Ends the timer HandleRewardedAdOpening started under the same placement, and sends its
    // result as the ad's duration. Stopping a timer is not an event and is not counted.
    const long long duration = gameAnalytics.StopTimer(placement);
    ++_sentCount;
    gameAnalytics.AddAdEvent(Engine::AdAction::Show, Engine::AdType::RewardedVideo, SDK_NAME,
                             placement, std::nullopt, duration);
  }
  Parameters own;
  own.push_back(Param(FB_PARAM::placement, std::string(placement)));
  own.push_back(Param(FB_PARAM::action, std::string(Name(action))));
  own.push_back(Param(FB_PARAM::is_first, static_cast<long long>(isFirst ? 1 : 0)));
  SendAppEvent(Name(FB_EVENT::ad_rewarded), own, true, true);
}

// The counter is raised before it is reported, so the first impression sends 1. It is saved even
// if the gate drops the event, so the next one sent still carries the full total.
void Analytics::EVENT_IsImpression() {
  User::SetIsImpressionCount(User::IsImpressionCount() + 1);
  LogFirebase(Name(FB_EVENT::ad_interstital_end), FB_PARAM::count, User::IsImpressionCount());
  User::Save();
}

void Analytics::EVENT_RvImpression() {
  User::SetRvImpressionCount(User::RvImpressionCount() + 1);
  LogFirebase(Name(FB_EVENT::ad_rewarded_end), FB_PARAM::count, User::RvImpressionCount());
  User::Save();
}

void Analytics::EVENT_AdImpression() {
  User::SetAdImpressionCount(User::AdImpressionCount() + 1);
  const int count = User::AdImpressionCount();
  LogFirebase(Name(FB_EVENT::ad_impression_end), FB_PARAM::count, count);
  User::Save();
  // Tested here because the social platform is called directly, not through SendAppEvent; what is
  // skipped here does not add to the dropped count.
  if (!IsGateOpen()) return;
  auto& social = Engine::Services::SocialPlatform();
  ++_sentCount;
  social.LogAppEvent("AdImpression", std::nullopt);
  // Milestones at 10, 20 and so on up to 100: the 20th impression also sends AdImpression_20, the
  // 110th nothing more. A milestone reached while the gate is shut is not made up later.
  if (count >= 1 && count <= 100 && count % 10 == 0) {
    ++_sentCount;
    social.LogAppEvent(fmt::format("AdImpression_{0}", count), count);
  }
}

void Analytics::HandleRewardedAdFailedToLoad(std::string_view placement, int code) {
  // Kept beyond this call: EVENT_AdReward has no game-analytics branch for failed loads or shows,
  // so the code stays in this field for a later event to read.
  latestRewardedVideoError = code;
  EVENT_AdReward(Ad_Action::fail_load, placement, false);
}

void Analytics::HandleRewardedAdFailedToShow(std::string_view placement, int code) {
  latestRewardedVideoError = code;
  EVENT_AdReward(Ad_Action::fail_show, placement, false);
}

void Analytics::HandleRewardedAdOpening(std::string_view placement) {
  Engine::Services::GameAnalytics().StartTimer(placement);
}

void Analytics::HandleUserEarnedReward(std::string_view /*placement*/) {}
void Analytics::HandleRewardedAdClosed(std::string_view /*placement*/) {}

void Analytics::HandleInterstitialFailedToLoad(std::string_view placement, int code) {
  // Must come before the event, which translates this field: code 509 goes out as NoFill. The
  // other way round, the previous failure's reason would be sent.
  latestInterstitialError = code;
  EVENT_AdInterstitial(Ad_Action::fail_load, placement);
}

void Analytics::HandleInterstitialFailedToShow(std::string_view placement, int code) {
  latestInterstitialError = code;
  EVENT_AdInterstitial(Ad_Action::fail_show, placement);
}

void Analytics::HandleInterstitialOpened(std::string_view /*placement*/) {}

// Leaving the app from an interstitial is reported as a click, to game analytics only.
void Analytics::HandleInterstitialLeftApplication(std::string_view placement) {
  ++_sentCount;
  Engine::Services::GameAnalytics().AddAdEvent(Engine::AdAction::Clicked,
                                               Engine::AdType::Interstitial, SDK_NAME, placement,
                                               std::nullopt, std::nullopt);
}

// Translates the code directly without storing it, so banner failures do not disturb the two
// latest-error fields.
void Analytics::HandleBannerFailedToLoad(int code) {
  ++_sentCount;
  Engine::Services::GameAnalytics().AddAdEvent(Engine::AdAction::FailedShow,
                                               Engine::AdType::Banner, SDK_NAME, "",
                                               getLatestAdError(code), std::nullopt);
}

void Analytics::HandleBannerOpened() {
  ++_sentCount;
  Engine::Services::GameAnalytics().AddAdEvent(Engine::AdAction::Clicked, Engine::AdType::Banner,
                                               SDK_NAME, "", std::nullopt, std::nullopt);
}

void Analytics::HandleAdClickedEvent(std::string_view /*adUnitId*/) {
  if (!IsGateOpen()) return;
  ++_sentCount;
  Engine::Services::SocialPlatform().LogAppEvent("AdClick", std::nullopt);
}

// Acts on the timer of the given placement, so it must be the one passed to
// HandleRewardedAdOpening.
void Analytics::OnApplicationPause(bool pauseStatus, std::string_view placement) {
  auto& gameAnalytics = Engine::Services::GameAnalytics();
  if (pauseStatus)
    gameAnalytics.PauseTimer(placement);
  else
    gameAnalytics.ResumeTimer(placement);
}

// Several codes share one kind: 508 and 510 both become InternalError. Unlisted codes become
// Unknown, as does 0, the value the latest-error fields hold before a failure.
Engine::AdError Analytics::getLatestAdError(int errorCode) {
  switch (errorCode) {
    case 508:
    case 510:
      return Engine::AdError::InternalError;
    case 509:
      return Engine::AdError::NoFill;
    case 520:
      return Engine::AdError::Offline;
    case 524:
    case 526:
      return Engine::AdError::UnableToPrecache;
    case 1022:
    case 1023:
    case 1036:
    case 1037:
      return Engine::AdError::InvalidRequest;
    default:
      return Engine::AdError::Unknown;
  }
}

// ---- notifications ----

void Analytics::EVENT_MobileNotification(Event_Action action, Noti_Placement placement) {
  Parameters own;
  own.push_back(Param(FB_PARAM::placement, std::string(Name(placement))));
  own.push_back(Param(FB_PARAM::action, std::string(Name(action))));
  SendAppEvent(Name(FB_EVENT::notification), own, true, true);
}

// ---- one-time flags ----

bool Analytics::IsSendedEvent(std::string_view eventName) {
  return Engine::PlayerPrefs::GetInt(eventName, 0) == 1;
}

// Only records the flag; sending the event is left to the caller.
void Analytics::SetSendedEvent(std::string_view eventName) { StoreOnce(eventName); }

}  // namespace Quillfen::Core
