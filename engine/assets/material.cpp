/*
 * Turns JSON text into a shared material and keeps its named colours and numbers. Load goes
 * through the resource store, which calls FromFile for a path it does not hold yet; Parse then
 * walks the members and gives up at the first fault with a logged JSON path, so a caller gets a
 * whole material or null. Properties live in two maps searched by name, and the base and emission
 * colours are cached beside them, so code that changes a map has to call KeepNamedColors
 * afterwards.
 */
#include "engine/assets/material.h"

#include "engine/assets/resources.h"
#include "engine/core/file_util.h"
#include "engine/core/json.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace Engine {
namespace {

// Collects the first fault of a property value for the file's error message.
class ValueReader final : public FieldReader {
 public:
  void Fail(std::string message) override {
    // Later messages are dropped, and an empty `fault` is how Parse knows that the codec reported
    // nothing.
    if (fault.empty()) fault = std::move(message);
  }
  void Defer(std::string, std::function<std::string(GameObject&)>) override {
    Fail("references are not allowed here");
  }
  void Push(std::string_view) override {}
  void Pop() override {}
  std::string fault;
};

}  // namespace

Material::Material(MaterialShader shader) : _shader(shader) {}

std::shared_ptr<Material> Material::Instance(const Material& source) {
  // The property maps are copied by value while the texture stays shared, and the copy is not put
  // in the resource store, so changing its properties leaves `source` as it was.
  auto copy = std::make_shared<Material>(source);
  copy->_name = source._name + " (Instance)";
  return copy;
}

std::shared_ptr<Material> Material::Load(std::string_view resourcePath) {
  // The store hands out read-only assets; materials are shared and changed in place.
  return std::const_pointer_cast<Material>(Resources::Load<Material>(resourcePath));
}

std::shared_ptr<const Material> Material::FromFile(std::string resourcePath,
                                                   const std::filesystem::path& file) {
  const auto text = Files::ReadAll(file);
  if (!text) {
    Debug::LogError("[Material] " + file.string() + ": the file is missing");
    return nullptr;
  }
  return Parse(resourcePath, file.string(), *text);
}

std::shared_ptr<Material> Material::FromText(std::string name, std::string_view text) {
  return Parse(name, name, text);
}

std::shared_ptr<Material> Material::Parse(const std::string& name, const std::string& file,
                                          std::string_view text) {
  const auto fail = [&file](const std::string& where, const std::string& what) {
    Debug::LogError("[Material] " + file + ": " + where + ": " + what);
    return nullptr;
  };
  Json doc = JsonText::ParseOrDiscarded(text);
  if (doc.is_discarded()) return fail("$", "not valid JSON");
  if (!doc.is_object()) return fail("$", "expected an object");
  auto material = std::make_shared<Material>();
  material->_name = name;
  for (const auto& [key, value] : doc.items()) {
    ValueReader reader;
    if (key == "shader") {
      FieldCodec<MaterialShader>::Read(material->_shader, value, reader);
    } else if (key == "blend") {
      FieldCodec<MaterialBlend>::Read(material->_blend, value, reader);
    } else if (key == "colors" || key == "floats") {
      if (!value.is_object()) return fail("$." + key, "expected an object");
      for (const auto& [property, v] : value.items()) {
        if (key == "colors") {
          // The entry is made before the codec fills it. A bad value leaves a half-read entry
          // behind, but the whole material is then dropped.
          FieldCodec<Color>::Read(material->_colors[property], v, reader);
        } else {
          FieldCodec<float>::Read(material->_floats[property], v, reader);
        }
        // Tested for each property, so that the message can name "$.colors._BaseColor" and not
        // just "$.colors".
        if (!reader.fault.empty()) return fail("$." + key + "." + property, reader.fault);
      }
    } else if (key == "texture") {
      if (!value.is_string()) return fail("$.texture", "expected a resource path");
      material->_mainTexture = Texture2D::Load(value.get<std::string>());
      if (!material->_mainTexture)
        return fail("$.texture", "cannot load \"" + value.get<std::string>() + "\"");
    } else {
      return fail("$." + key, "unknown member");
    }
    if (!reader.fault.empty()) return fail("$." + key, reader.fault);
  }
  // The maps were filled directly, so until this call the cached colours still hold their
  // defaults.
  material->KeepNamedColors();
  return material;
}

bool Material::IsTransparent() const {
  if (_blend != MaterialBlend::Auto) return _blend == MaterialBlend::Transparent;
  // Auto follows the cached base colour: an alpha of 0.5 blends, while exactly 1 is opaque.
  return GetColor().a < 1.0f;
}

bool Material::HasProperty(std::string_view name) const {
  return _colors.find(name) != _colors.end() || _floats.find(name) != _floats.end();
}

Color Material::GetColor(std::string_view name) const {
  const auto it = _colors.find(name);
  return it == _colors.end() ? Color::White() : it->second;
}

void Material::SetColor(std::string_view name, Color color) {
  if (auto it = _colors.find(name); it != _colors.end()) {
    it->second = color;
  } else {
    _colors.emplace(std::string(name), color);
  }
  KeepNamedColors();
}

void Material::KeepNamedColors() {
  _baseColor = GetColor(kBaseColor);
  // GetColor answers white for a missing name, so the emission colour is tested first to fall back
  // to black.
  _emissionColor = HasProperty(kEmissionColor) ? GetColor(kEmissionColor) : Color::Black();
}

float Material::GetFloat(std::string_view name, float fallback) const {
  const auto it = _floats.find(name);
  return it == _floats.end() ? fallback : it->second;
}

void Material::SetFloat(std::string_view name, float value) {
  if (auto it = _floats.find(name); it != _floats.end()) {
    it->second = value;
  } else {
    _floats.emplace(std::string(name), value);
  }
  KeepNamedColors();
}

bool FieldCodec<std::shared_ptr<Material>>::Read(std::shared_ptr<Material>& out, const Json& j,
                                                 FieldReader& r) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  if (!j.is_string()) return r.Fail("expected a material's resource path"), false;
  // A failed load leaves `out` null, not at its earlier value.
  out = Material::Load(j.get<std::string>());
  if (!out) return r.Fail("cannot load the material \"" + j.get<std::string>() + "\""), false;
  return true;
}

}  // namespace Engine
