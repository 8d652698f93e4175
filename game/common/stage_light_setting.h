#pragma once
// One lighting set of the stages: the sky gradient's source material, the buildings'
// material, the fog colour, the road's colour and the scenery's props that come with it
// (the name of a group under the scenery's "Props"; none when left out). A data asset
// under assets/lightsettings:
//
//   { "_skyboxMaterial": "materials/sky_dusk",
//     "_buildingMaterial": "materials/building_dusk",
//     "_fogColor": [0.98, 0.66, 0.52, 1],
//     "_roadColor": [1, 0.88, 0.8, 1],
//     "_props": "Lamps" }

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/material.h"
#include "engine/math/math_types.h"

namespace Zephlor::Common {

class StageLightSetting {
 public:
  static constexpr std::string_view kExtension = ".json";
  // The asset at a resource path (cached); null with a logged error when bad.
  static std::shared_ptr<const StageLightSetting> Load(std::string_view resourcePath);
  static std::shared_ptr<const StageLightSetting> FromFile(std::string resourcePath,
                                                           const std::filesystem::path& file);
  // A set from JSON text; `name` stands for the file in errors.
  static std::shared_ptr<const StageLightSetting> FromText(std::string name, std::string_view text);

  StageLightSetting(std::shared_ptr<Engine::Material> skyboxMaterial,
                    std::shared_ptr<Engine::Material> buildingMaterial, Engine::Color fogColor,
                    Engine::Color roadColor = Engine::Color::White(), std::string props = {})
      : _skyboxMaterial(std::move(skyboxMaterial)),
        _buildingMaterial(std::move(buildingMaterial)),
        _fogColor(fogColor),
        _roadColor(roadColor),
        _props(std::move(props)) {}

  // Source of "_SkyColor", "_HorizonColor" and "_GroundColor".
  const std::shared_ptr<Engine::Material>& SkyboxMaterial() const { return _skyboxMaterial; }
  const std::shared_ptr<Engine::Material>& BuildingMaterial() const { return _buildingMaterial; }
  Engine::Color FogColor() const { return _fogColor; }
  Engine::Color RoadColor() const { return _roadColor; }
  const std::string& Props() const { return _props; }

 private:
  static std::shared_ptr<const StageLightSetting> Parse(const std::string& file,
                                                        std::string_view text);
  std::shared_ptr<Engine::Material> _skyboxMaterial;
  std::shared_ptr<Engine::Material> _buildingMaterial;
  Engine::Color _fogColor;
  Engine::Color _roadColor;
  std::string _props;
};

}  // namespace Zephlor::Common
