#pragma once
// The look of the loading view, a settings document at "Quillfen/SimpleLoadingSettings":
//
//   { "FullOfScreenInfo": { "DimdColor": [0, 0, 0, 1], "Thumbnail": "sprites/ui/logo",
//                           "Duration_show": 0.25, "Duration_hide": 0.25 },
//     "PartsOfScreenInfo": { "DimdColor": [0, 0, 0, 0.5], "LoadingIcon": "sprites/ui/spinner",
//                            "DirectingStyle": "Rotation", "DirectingSpeed": 1 } }
//
// Either part may be left out; the view then keeps what its template has.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/type_info.h"
#include "engine/math/math_types.h"

namespace Quillfen::Util {

class SimpleLoadingSettings {
 public:
  enum class EPartsOfScreenIconDirectingStyle : int { Rotation = 0, HeartBeat = 1 };

  // The opaque cover.
  struct FullOfScreen {
    Engine::Color DimdColor{0, 0, 0, 1};
    std::string Thumbnail;  // sprite resource path; empty: none
    float Duration_show = 0.25f;
    float Duration_hide = 0.25f;
    static void Reflect(Engine::StructBuilder<FullOfScreen>& t);
  };
  // The translucent dim with a loading icon.
  struct PartsOfScreen {
    Engine::Color DimdColor{0, 0, 0, 0};
    std::string LoadingIcon;  // sprite resource path; empty: none
    EPartsOfScreenIconDirectingStyle DirectingStyle = EPartsOfScreenIconDirectingStyle::Rotation;
    float DirectingSpeed = 1;  // turns per second
    static void Reflect(Engine::StructBuilder<PartsOfScreen>& t);
  };

  static constexpr std::string_view kExtension = ".json";
  static std::shared_ptr<const SimpleLoadingSettings> FromFile(std::string resourcePath,
                                                               const std::filesystem::path& file);
  static void Reflect(Engine::StructBuilder<SimpleLoadingSettings>& t);

  const FullOfScreen* FullOfScreenInfo() const { return _fullOfScreen ? &*_fullOfScreen : nullptr; }
  const PartsOfScreen* PartsOfScreenInfo() const {
    return _partsOfScreen ? &*_partsOfScreen : nullptr;
  }
  void SetFullOfScreenInfo(std::optional<FullOfScreen> info) { _fullOfScreen = std::move(info); }
  void SetPartsOfScreenInfo(std::optional<PartsOfScreen> info) { _partsOfScreen = std::move(info); }

 private:
  std::optional<FullOfScreen> _fullOfScreen;
  std::optional<PartsOfScreen> _partsOfScreen;
};

}  // namespace Quillfen::Util

ENGINE_ENUM_NAMES(Quillfen::Util::SimpleLoadingSettings::EPartsOfScreenIconDirectingStyle,
                  "Rotation", "HeartBeat");
