#pragma once
// The framework's analytics facade. Every game or ad event the app reports goes through
// one of these static methods, which turns it into calls on up to three outside
// services (engine/services): the game-analytics service (progression, design, resource
// and ad events, ad timers, a custom dimension), the app-analytics service (named events
// with parameters, user properties) and the social platform (a few app events).
// Events marked gated are sent only while the social platform reports itself
// initialised; until then they are dropped without a word (the state dump counts them).
// One-time events are remembered in stored preferences, saved at once.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/services/game_analytics_service.h"
#include "engine/services/service_recorder.h"

namespace Quillfen::Core {

class Analytics {
 public:
  // A parameter's current value, computed at send time.
  using ParamAction = std::function<std::string()>;

  static constexpr std::string_view PROGRESSION_EVENT = "level";
  static constexpr std::string_view SDK_NAME = "ironsource";

  // App-analytics event names.
  enum class FB_EVENT {
    NONE, level_end, level_start, tutorial_complete, spend_virtual_currency,
    earn_virtual_currency, ad_rewarded, ad_interstitial, visit_shop, ad_impression,
    skill_upgrade, prompt_ratings, notification, ad_open, ad_interstital_end, ad_rewarded_end,
    ad_impression_end
  };
  // App-analytics parameter keys.
  enum class FB_PARAM {
    NONE, level_name, success, timespent, Virtual_currency_name, value, item_name, is_first,
    placement, action, ad_format, ad_platform, ad_source, ad_unit_name, currency, skill_name,
    skill_level, best_score, fail, level_type, placementid, click_count, count
  };
  enum class Ad_Action {
    none, prompt, start, shown, dismissed, close, rewarded, impression, fail_show, fail_load
  };
  enum class Event_Action { none, prompt, accept, deny };
  enum class Noti_Placement { none, ios, option };
  enum class Custom_Category { Tutorial, Normal };
  enum class Custom_SubCategory {
    Firstopen, Firstline, Level01, Level02, Level03, Level04, Level05, Level06, Shade01,
    Newunlock01, Newunlock02, Newunlock03, VisitShop01, VisitShop02, Upgrade
  };
  enum class Custom_OutCome { Start, End, Open, Buy };
  // Declared for the ad funnel's steps; the facade itself does not use them.
  enum class FUNNEL_AD_IS {
    ADFN_ISC_S, ADFN_ISC_1_CHECK, ADFN_ISC_2_ON, ADFN_ISC_3_LV, ADFN_ISC_4_INTER,
    ADFN_ISC_5_N_N, ADFN_ISC_6_TRY, ADFN_ISC_7_CALLBACK, ADFN_ISC_8_ID, ADFN_ISC_9_READY,
    ADFN_ISC_10_CALL, ADFN_ISC_E
  };
  enum class AD_TYPE { None, interstitial, reward_video, banner };

  // ---- set-up ----
  // Starts the game-analytics service with the app's build, sends first-open once, and
  // files the player as NEW (first launch of this version seen) or OLD (updated since).
  static void Init();

  // ---- extra parameters ----
  static void RegistParamAction(const std::string& key, ParamAction action);
  static void SetUserProperty(const std::string& key, const std::string& value);

  // ---- raw app-analytics events ----
  static void LogFirebase(std::string_view eventName);
  static void LogFirebase(std::string_view eventName, FB_PARAM param, std::string_view value);
  static void LogFirebase(std::string_view eventName, FB_PARAM param, int value);

  // ---- level progression ----
  static void Event_Start(std::string_view progression, int stage, int item_name = -1,
                          int level_type = 0);
  // `playTime` 0: the seconds since the last start.
  static void Event_Complete(std::string_view progression, int stage, int success,
                             double playTime = 0, int fail = -1, int level_type = 0,
                             int click_count = 0);
  static void Event_Fail(std::string_view progression, int stage, int score);
  static void Event_StartV2(std::string_view progression, int day, int theme, int step,
                            std::string_view stepName, int item_name = -1, int level_type = 0);
  static void Event_CompleteV2(std::string_view progression, int day, int theme, int step,
                               std::string_view stepName, int success = 0,
                               bool isDayComplete = false, double playTime = 0, int fail = -1,
                               int level_type = 0);
  // The attribution service is not part of this build: nothing.
  static void Event_Adjust_Complete(int stage);

  // ---- design funnels ----
  static void EVENT_Custom(Custom_Category category, Custom_SubCategory sub_category,
                           Custom_OutCome outcome);
  static void EVENT_Custom(Custom_Category category, std::string_view sub_category,
                           Custom_OutCome outcome);
  static void Event_Tutorial_Funnel(std::string_view sub_category, Custom_OutCome outCome);
  static void Event_Normal_Funnel(std::string_view sub_category, Custom_OutCome outCome);
  static void EVENT_FirstOpen();
  static void EVENT_FirstTap();
  static void EVENT_NewUnlock(int step);
  static void EVENT_StartShade(int order);
  static void EVENT_EndShade(int order);

  // ---- economy ----
  static void Event_Upgrade(std::string_view name, int level);
  static void Event_GetCoin(std::string_view currency, int amount, std::string_view itemType,
                            std::string_view placement);
  static void Event_UseCoin(std::string_view currency, int amount, std::string_view itemType,
                            std::string_view placement);
  static void EVENT_VisitShop();
  static void EVENT_VisitShop01();
  static void EVENT_VisitShop02();
  static void EVENT_VisitUpgrade();
  static void EVENT_BuyShop01();
  static void EVENT_BuyShop02();
  static void EVENT_BuyUpgrade();
  static void EVENT_ShopAdRewared();  // nothing

  // ---- ads ----
  static void EVENT_AdOpen(Ad_Action action, std::string_view placement);
  static void EVENT_AdInterstitial(Ad_Action action, std::string_view placement);
  static void EVENT_AdReward(Ad_Action action, std::string_view placement, bool isFirst);
  static void EVENT_IsImpression();
  static void EVENT_RvImpression();
  static void EVENT_AdImpression();
  static void HandleRewardedAdFailedToLoad(std::string_view placement, int code);
  static void HandleRewardedAdFailedToShow(std::string_view placement, int code);
  static void HandleRewardedAdOpening(std::string_view placement);
  static void HandleUserEarnedReward(std::string_view placement);  // nothing
  static void HandleRewardedAdClosed(std::string_view placement);  // nothing
  static void HandleInterstitialFailedToLoad(std::string_view placement, int code);
  static void HandleInterstitialFailedToShow(std::string_view placement, int code);
  static void HandleInterstitialOpened(std::string_view placement);  // nothing
  static void HandleInterstitialLeftApplication(std::string_view placement);
  static void HandleBannerFailedToLoad(int code);
  static void HandleBannerOpened();
  static void HandleAdClickedEvent(std::string_view adUnitId);
  static void OnApplicationPause(bool pauseStatus, std::string_view placement);
  // The game-analytics error kind of an ad network's error code.
  static Engine::AdError getLatestAdError(int errorCode);

  // ---- notifications ----
  static void EVENT_MobileNotification(Event_Action action, Noti_Placement placement);

  // ---- one-time flags ----
  static bool IsSendedEvent(std::string_view eventName);
  static void SetSendedEvent(std::string_view eventName);

  // ---- looking in (state dumps, tests) ----
  // Events handed to the services, and gated events dropped, since start-up.
  static long long SentCount() { return _sentCount; }
  static long long DroppedCount() { return _droppedCount; }
  static int LatestRewardedVideoError() { return latestRewardedVideoError; }
  static int LatestInterstitialError() { return latestInterstitialError; }
  // Forgets everything but the stored preferences: as at start-up (tests).
  static void Reset();

 private:
  using Parameters = std::vector<Engine::ServiceParameter>;
  static bool IsGateOpen();
  // Sends an app-analytics event built from `own`, then the extra parameters (when
  // `withExtra`) and the user properties; dropped when `gated` and the gate is shut.
  static void SendAppEvent(std::string_view name, Parameters& own, bool gated, bool withExtra);
  static void SendDesign(std::string_view category, std::string_view sub_category,
                         std::string_view outcome);
  // The resource event of coins earned or spent, and its app-analytics event.
  static void SendCoinEvent(bool earned, std::string_view currency, int amount,
                            std::string_view itemType, std::string_view placement);
  static void LogFirebaseWith(std::string_view eventName, Engine::ServiceParameter parameter);
  // Seconds since the last start on the real clock, or `playTime` when it is not 0.
  static double PlayTime(double playTime);

  static inline double _playStartTime = 0;  // real-clock second of the last start
  static inline int latestRewardedVideoError = 0;
  static inline int latestInterstitialError = 0;
  // Kept in the order keys were first added; a value replaced keeps its place.
  static inline std::vector<std::pair<std::string, ParamAction>> _additionalParam;
  static inline std::vector<std::pair<std::string, std::string>> _userPropertyParam;
  static inline long long _sentCount = 0;
  static inline long long _droppedCount = 0;
};

// Names used by callers of the facade.
class AnalyticsString {
 public:
  static constexpr std::string_view COIN = "coin";
};

}  // namespace Quillfen::Core

ENGINE_ENUM_NAMES(Quillfen::Core::Analytics::FB_EVENT, "NONE", "level_end", "level_start",
                  "tutorial_complete", "spend_virtual_currency", "earn_virtual_currency",
                  "ad_rewarded", "ad_interstitial", "visit_shop", "ad_impression",
                  "skill_upgrade", "prompt_ratings", "notification", "ad_open",
                  "ad_interstital_end", "ad_rewarded_end", "ad_impression_end");
ENGINE_ENUM_NAMES(Quillfen::Core::Analytics::FB_PARAM, "NONE", "level_name", "success",
                  "timespent", "Virtual_currency_name", "value", "item_name", "is_first",
                  "placement", "action", "ad_format", "ad_platform", "ad_source", "ad_unit_name",
                  "currency", "skill_name", "skill_level", "best_score", "fail", "level_type",
                  "placementid", "click_count", "count");
ENGINE_ENUM_NAMES(Quillfen::Core::Analytics::Ad_Action, "none", "prompt", "start", "shown",
                  "dismissed", "close", "rewarded", "impression", "fail_show", "fail_load");
ENGINE_ENUM_NAMES(Quillfen::Core::Analytics::Event_Action, "none", "prompt", "accept", "deny");
ENGINE_ENUM_NAMES(Quillfen::Core::Analytics::Noti_Placement, "none", "ios", "option");
ENGINE_ENUM_NAMES(Quillfen::Core::Analytics::Custom_Category, "Tutorial", "Normal");
ENGINE_ENUM_NAMES(Quillfen::Core::Analytics::Custom_SubCategory, "Firstopen", "Firstline",
                  "Level01", "Level02", "Level03", "Level04", "Level05", "Level06", "Shade01",
                  "Newunlock01", "Newunlock02", "Newunlock03", "VisitShop01", "VisitShop02",
                  "Upgrade");
ENGINE_ENUM_NAMES(Quillfen::Core::Analytics::Custom_OutCome, "Start", "End", "Open", "Buy");
ENGINE_ENUM_NAMES(Quillfen::Core::Analytics::FUNNEL_AD_IS, "ADFN_ISC_S", "ADFN_ISC_1_CHECK",
                  "ADFN_ISC_2_ON", "ADFN_ISC_3_LV", "ADFN_ISC_4_INTER", "ADFN_ISC_5_N_N",
                  "ADFN_ISC_6_TRY", "ADFN_ISC_7_CALLBACK", "ADFN_ISC_8_ID", "ADFN_ISC_9_READY",
                  "ADFN_ISC_10_CALL", "ADFN_ISC_E");
ENGINE_ENUM_NAMES(Quillfen::Core::Analytics::AD_TYPE, "None", "interstitial", "reward_video",
                  "banner");
