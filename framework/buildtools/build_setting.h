#pragma once
// The build's configuration: the settings asset "Quillfen/BuildSetting" (development
// flag, app code, store and ad ids, the partner logo) and the deployment settings that
// never live in the code or a committed asset (the chat service's bot token, channel and
// base URL, the attribution secret). Those come from the environment, else from the file
// "deploy_settings.json" in the data folder:
//
//   RUNNER_CHAT_TOKEN     "chatToken"      bot token of the chat service
//   RUNNER_CHAT_CHANNEL   "chatChannel"    channel error reports go to
//   RUNNER_CHAT_API       "chatApi"        base URL of the chat web API
//   RUNNER_ADJUST_SECRET  "adjustSecret"   attribution service's app secret
//
// Nothing here writes a deployment setting to the log, a dump or a file.

#include <memory>
#include <optional>
#include <string>

namespace Quillfen::BuildTools {

class BuildSetting {
 public:
  static constexpr const char* RESOURCE_PATH = "Quillfen/BuildSetting";
  static constexpr const char* DEPLOY_FILE = "deploy_settings.json";
  static constexpr const char* FIREBASE_URL = "https://runner-statics.invalid/statics";

  // The loaded settings; loaded on first use. A missing or bad asset gives the
  // defaults (release, no partner logo) and one logged error.
  static const BuildSetting& singleton();

  static bool IS_DEV();
  static const std::string& CODE();
  static const std::string& SLACK();
  static const std::string& ADJUST_KEY();
  static const std::string& ADJUST_SECRET();
  static const std::string& APPLE_STORE_ID();
  // Resource path of the partner's logo sprite; empty for none.
  static const std::string& PartnerLogo();
  static const std::string& INTERSTITIAL_AD_ID();
  static const std::string& BANNER_AD_ID();
  static const std::string& REWARDED_AD_ID();
  static const std::string& APPOPEN_AD_ID();
  // The field's value when the settings are loaded; false otherwise (it loads nothing).
  static bool IS_ON_DEBUGLOG_AT_RELEASEMODE();
  // The chat service's bot token and web API base URL (deployment settings).
  static const std::string& SLACK_TOKEN();
  static const std::string& SLACK_API_URL();

  // Development on or off whatever the asset says (the runner's --dev, tests); nullopt
  // follows the asset.
  static void SetDevOverride(std::optional<bool> dev);
  // Forgets the loaded settings: the next use loads the asset and the deployment
  // settings again (tests, a moved data folder).
  static void Unload();

 private:
  static std::unique_ptr<BuildSetting> Load();

  bool _dev = false;
  std::string _code;
  std::string _adjust;
  std::string _adjust_secret;
  std::string _apple_store_id;
  std::string _slack;
  std::string _slackToken;
  std::string _slackApiUrl;
  std::string _interstitial_aos, _banner_aos, _rewardedVideo_aos, _appopen_ads_aos;
  std::string _appopen_ads_ios, _interstitial_ios, _banner_ios, _rewardedVideo_ios;
  std::string _partnerLogo;
  bool _isOnDebugLogAtReleaseMode = false;

  static inline std::unique_ptr<BuildSetting> _instance;
  static inline std::optional<bool> _devOverride;
};

}  // namespace Quillfen::BuildTools
