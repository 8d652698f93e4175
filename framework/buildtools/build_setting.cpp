/*
 * Builds one shared settings object on first use and serves its fields through static accessors.
 * Load checks the asset strictly, key by key, and then adds the deployment settings from the
 * environment or the data folder's file. The development override is stored apart from that
 * object, so it outlives Unload. References handed out by the accessors point into the shared
 * object and dangle once Unload has run.
 */
#include "framework/buildtools/build_setting.h"

#include <cstdlib>

#include "engine/assets/resources.h"
#include "engine/core/file_util.h"
#include "engine/core/json.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace Quillfen::BuildTools {
namespace {

// The asset's fields in the order they are read.
struct AssetField {
  const char* key;
  // A pointer to member, so one table can direct each JSON key to its string in whichever object
  // is being filled.
  std::string BuildSetting::*text;
};

// Reads the deployment setting from the environment, else from the data folder's file.
std::string DeploySetting(const char* environment, const Engine::Json& file, const char* key) {
  // A variable that is set but empty counts as unset, so the file's value still applies.
  if (const char* value = std::getenv(environment); value != nullptr && *value != '\0')
    return value;
  // A value that is not a string is passed over silently, and the setting ends up empty as if the
  // key were absent.
  if (auto it = file.find(key); it != file.end() && it->is_string()) return it->get<std::string>();
  return {};
}

// Returns an object in every case, empty when there is nothing usable, so DeploySetting can search
// the result without checking its type.
Engine::Json ReadDeployFile() {
  const auto path = Engine::Paths::PersistentDataPath() / BuildSetting::DEPLOY_FILE;
  // With an error code, exists does not throw: a path that cannot be examined reads as absent,
  // which is normal and logs nothing.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return Engine::Json::object();
  const std::optional<std::string> text = Engine::Files::ReadAll(path);
  // An unreadable file becomes a JSON null, so it falls into the same "not an object" branch as a
  // malformed one.
  Engine::Json document =
      text ? Engine::JsonText::ParseOrDiscarded(*text) : Engine::Json(nullptr);
  if (!document.is_object()) {
    // The file's content is never echoed: it holds secrets.
    Engine::Debug::LogError("[BuildSetting] " + path.string() +
                            ": expected a JSON object of deployment settings; it is ignored");
    return Engine::Json::object();
  }
  return document;
}

}  // namespace

std::unique_ptr<BuildSetting> BuildSetting::Load() {
  auto setting = std::make_unique<BuildSetting>();
  const std::filesystem::path file = Engine::Resources::FileOf(RESOURCE_PATH, ".json");
  const std::optional<std::string> text = Engine::Files::ReadAll(file);
  const Engine::Json document =
      text ? Engine::JsonText::ParseOrDiscarded(*text) : Engine::Json(nullptr);
  // Returns a fresh object rather than `setting`, so a fault never leaves a half-read mix. If
  // "_code" is read and a later key is unknown, the code is dropped too, and the deployment
  // settings stay empty because they are read after the loop.
  const auto fail = [&](const std::string& fault) {
    Engine::Debug::LogError("[BuildSetting] " + file.string() + ": " + fault +
                            "; the release defaults are used");
    return std::make_unique<BuildSetting>();
  };
  if (!text) return fail("cannot read the settings asset");
  if (!document.is_object()) return fail("expected a JSON object");

  // A new text field needs an entry here as well as a member; otherwise its key is refused as
  // unknown and the whole asset falls back to the defaults.
  static constexpr AssetField kTexts[] = {
      {"_code", &BuildSetting::_code},
      {"_adjust", &BuildSetting::_adjust},
      {"_apple_store_id", &BuildSetting::_apple_store_id},
      {"_interstitial_aos", &BuildSetting::_interstitial_aos},
      {"_banner_aos", &BuildSetting::_banner_aos},
      {"_rewardedVideo_aos", &BuildSetting::_rewardedVideo_aos},
      {"_appopen_ads_aos", &BuildSetting::_appopen_ads_aos},
      {"_appopen_ads_ios", &BuildSetting::_appopen_ads_ios},
      {"_interstitial_ios", &BuildSetting::_interstitial_ios},
      {"_banner_ios", &BuildSetting::_banner_ios},
      {"_rewardedVideo_ios", &BuildSetting::_rewardedVideo_ios},
      {"_partnerLogo", &BuildSetting::_partnerLogo},
  };
  for (const auto& [key, value] : document.items()) {
    // The two flags are handled before the table, which can hold only string members.
    if (key == "_dev" || key == "_isOnDebugLogAtReleaseMode") {
      if (!value.is_boolean()) return fail("/" + key + ": expected true or false");
      (key == "_dev" ? setting->_dev : setting->_isOnDebugLogAtReleaseMode) = value.get<bool>();
      continue;
    }
    const AssetField* field = nullptr;
    for (const AssetField& candidate : kTexts)
      if (key == candidate.key) field = &candidate;
    if (field == nullptr) {
      // These two get their own message because they are real settings in the wrong place, not
      // misspellings.
      if (key == "_slack" || key == "_adjust_secret")
        return fail("/" + key + ": a deployment setting, never kept in the asset");
      return fail("/" + key + ": unknown key");
    }
    // Null keeps the member's default, an empty string.
    if (value.is_null()) continue;
    if (!value.is_string()) return fail("/" + key + ": expected a string or null");
    (*setting).*(field->text) = value.get<std::string>();
  }

  // The file is read once for all four settings, and each one chooses its source separately: the
  // token may come from the environment while the channel comes from the file.
  const Engine::Json deploy = ReadDeployFile();
  setting->_slackToken = DeploySetting("RUNNER_CHAT_TOKEN", deploy, "chatToken");
  setting->_slack = DeploySetting("RUNNER_CHAT_CHANNEL", deploy, "chatChannel");
  setting->_slackApiUrl = DeploySetting("RUNNER_CHAT_API", deploy, "chatApi");
  setting->_adjust_secret = DeploySetting("RUNNER_ADJUST_SECRET", deploy, "adjustSecret");
  return setting;
}

const BuildSetting& BuildSetting::singleton() {
  // The result of a failed load is kept as well, so a bad asset is logged once and not on every
  // access.
  if (!_instance) _instance = Load();
  return *_instance;
}

bool BuildSetting::IS_DEV() {
  // The argument of value_or is evaluated first, so this loads the settings even when an override
  // decides the answer.
  return _devOverride.value_or(singleton()._dev);
}
const std::string& BuildSetting::CODE() { return singleton()._code; }
const std::string& BuildSetting::SLACK() { return singleton()._slack; }
const std::string& BuildSetting::ADJUST_KEY() { return singleton()._adjust; }
const std::string& BuildSetting::ADJUST_SECRET() { return singleton()._adjust_secret; }
const std::string& BuildSetting::APPLE_STORE_ID() { return singleton()._apple_store_id; }
const std::string& BuildSetting::PartnerLogo() { return singleton()._partnerLogo; }
const std::string& BuildSetting::SLACK_TOKEN() { return singleton()._slackToken; }
const std::string& BuildSetting::SLACK_API_URL() { return singleton()._slackApiUrl; }

// This build runs on desktop Linux and the web, neither of them Android: the other
// platforms' ids apply.
const std::string& BuildSetting::INTERSTITIAL_AD_ID() { return singleton()._interstitial_ios; }
const std::string& BuildSetting::BANNER_AD_ID() { return singleton()._banner_ios; }
const std::string& BuildSetting::REWARDED_AD_ID() { return singleton()._rewardedVideo_ios; }
const std::string& BuildSetting::APPOPEN_AD_ID() { return singleton()._appopen_ads_ios; }

bool BuildSetting::IS_ON_DEBUGLOG_AT_RELEASEMODE() {
  // A call made while Load is still running gets false here; going through singleton() would start
  // a second load, since _instance is not set until Load returns.
  return _instance ? _instance->_isOnDebugLogAtReleaseMode : false;
}

void BuildSetting::SetDevOverride(std::optional<bool> dev) { _devOverride = dev; }

void BuildSetting::Unload() { _instance.reset(); }

}  // namespace Quillfen::BuildTools
