#pragma once
// A material: how a surface is drawn. A JSON asset under assets/materials, shared by
// every renderer that names it; a renderer that needs a look of its own draws with a
// copy (MeshRenderer::Material). Colour and number properties are addressed by name
// ("_BaseColor", "_SkyColor" …).
//
//   { "shader": "Lit",                       Lit (default), Unlit or Sky
//     "blend": "Auto",                       Opaque, Transparent, or Auto: blended
//                                            while the base colour's alpha is below 1
//     "colors": { "_BaseColor": [1, 0.4, 0.2, 1], "_EmissionColor": "#000000" },
//     "floats": { "_Exponent": 1 },
//     "texture": "textures/stripes" }        optional, multiplies the base colour

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/texture_2d.h"
#include "engine/core/type_info.h"
#include "engine/math/math_types.h"

namespace Engine {

enum class MaterialShader { Lit = 0, Unlit = 1, Sky = 2 };
enum class MaterialBlend { Opaque = 0, Transparent = 1, Auto = 2 };

class Material {
 public:
  static constexpr std::string_view kExtension = ".json";
  static constexpr std::string_view kBaseColor = "_BaseColor";
  static constexpr std::string_view kEmissionColor = "_EmissionColor";

  // The shared material at a resource path ("materials/enemy"); null with a logged
  // error when the file is missing or bad. Changes to it show on every user.
  static std::shared_ptr<Material> Load(std::string_view resourcePath);
  static std::shared_ptr<const Material> FromFile(std::string resourcePath,
                                                  const std::filesystem::path& file);
  // A material from JSON text; `name` stands for the file in errors.
  static std::shared_ptr<Material> FromText(std::string name, std::string_view text);

  explicit Material(MaterialShader shader = MaterialShader::Lit);
  // A copy with the same properties, named "<name> (Instance)".
  static std::shared_ptr<Material> Instance(const Material& source);

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  MaterialShader Shader() const { return _shader; }
  void SetShader(MaterialShader shader) { _shader = shader; }
  MaterialBlend Blend() const { return _blend; }
  void SetBlend(MaterialBlend blend) { _blend = blend; }
  // Whether it draws in the blended pass now.
  bool IsTransparent() const;

  // ---- properties ----
  bool HasProperty(std::string_view name) const;
  // The colour property, or white when there is none.
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, Color color);
  float GetFloat(std::string_view name, float fallback = 0) const;
  void SetFloat(std::string_view name, float value);
  // The base colour ("_BaseColor"), white when there is none.
  Color GetColor() const { return _baseColor; }
  void SetColor(Color color) { SetColor(kBaseColor, color); }
  // The emission colour ("_EmissionColor"), black when there is none.
  Color EmissionColor() const { return _emissionColor; }
  const std::shared_ptr<const Texture2D>& MainTexture() const { return _mainTexture; }
  void SetMainTexture(std::shared_ptr<const Texture2D> texture) {
    _mainTexture = std::move(texture);
  }

 private:
  static std::shared_ptr<Material> Parse(const std::string& name, const std::string& file,
                                         std::string_view text);
  std::string _name;
  MaterialShader _shader;
  MaterialBlend _blend = MaterialBlend::Auto;
  std::map<std::string, Color, std::less<>> _colors;
  std::map<std::string, float, std::less<>> _floats;
  std::shared_ptr<const Texture2D> _mainTexture;
  // Kept with the properties by every writer: the renderer reads them for each draw.
  void KeepNamedColors();
  Color _baseColor = Color::White();
  Color _emissionColor = Color::Black();
};

// A material field in a document: its resource path, or null.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static bool Read(std::shared_ptr<Material>& out, const Json& j, FieldReader& r);
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::MaterialShader, "Lit", "Unlit", "Sky");
ENGINE_ENUM_NAMES(Engine::MaterialBlend, "Opaque", "Transparent", "Auto");
