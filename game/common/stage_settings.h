#pragma once
// A settings asset, one per stage: which template the stage is built from. Stored as
// { "_originStage": "stages/stage_01" } under assets/; the stage list names these assets.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/template.h"

namespace Zephlor::Common {

class StageSettings {
 public:
  static constexpr std::string_view kExtension = ".json";
  // The asset at a resource path (cached); null with a logged error when bad.
  static std::shared_ptr<const StageSettings> Load(std::string_view resourcePath);
  static std::shared_ptr<const StageSettings> FromFile(std::string resourcePath,
                                                       const std::filesystem::path& file);
  // Settings made in code (tests, tools); an empty path names no template.
  explicit StageSettings(std::string originStage) : _originStage(std::move(originStage)) {}

  // The stage template, or null when none is named or it cannot be loaded (logged).
  std::shared_ptr<const Engine::Template> LoadOrigin() const;
  const std::string& OriginPath() const { return _originStage; }

 private:
  std::string _originStage;  // resource path of the stage template
};

}  // namespace Zephlor::Common
