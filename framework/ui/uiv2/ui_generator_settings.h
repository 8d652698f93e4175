#pragma once
// The naming tokens a UI code generator works from: an object named with a token's key
// ("btn_Ok") becomes a field of that token's class. Only the shape is used at run time;
// the generator itself is a development tool. Loaded from "UIv2/UIGeneratorSettings":
//
//   { "_tokenDataList": [ { "Key": "btn", "ClassName": "Button", "Namespace": "Engine" } ],
//     "_ignoreTokenList": [ "tmp" ] }

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/type_info.h"

namespace Quillfen::UIv2 {

struct TokenData {
  std::string Key;
  std::string ClassName;
  std::string Namespace;
  static void Reflect(Engine::StructBuilder<TokenData>& t);
};

class UIGeneratorSettings {
 public:
  static constexpr std::string_view kExtension = ".json";
  static constexpr std::string_view RESOURCE_PATH = "UIv2/UIGeneratorSettings";
  static std::shared_ptr<const UIGeneratorSettings> FromFile(std::string resourcePath,
                                                             const std::filesystem::path& file);
  static void Reflect(Engine::StructBuilder<UIGeneratorSettings>& t);

  // The settings, loaded on first use; null (with an error) while they cannot be
  // loaded, and tried again on the next call.
  static const UIGeneratorSettings* Instance();
  // Forgets the loaded settings (tests, asset reloads).
  static void ResetInstance() { _instance.reset(); }

  const std::vector<TokenData>& TokenDataList() const { return _tokenDataList; }
  const std::vector<std::string>& IgnoreTokenList() const { return _ignoreTokenList; }

 private:
  std::vector<TokenData> _tokenDataList;
  std::vector<std::string> _ignoreTokenList;
  static inline std::shared_ptr<const UIGeneratorSettings> _instance;
};

}  // namespace Quillfen::UIv2
