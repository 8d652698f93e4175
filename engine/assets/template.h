#pragma once
// Templates: documents of objects that live copies are made from (prefabs, stages,
// settings, scenes). A document is
//
//   { "objects": [ OBJECT, ... ] }
//
//   OBJECT = { "name": "Runner", "layer": "Player", "active": true,
//              "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//              "components": [ { "type": "PlayerController", "enabled": true,
//                                "fields": { "_speed": 5,
//                                            "_headPoint": { "ref": "Runner/HeadPoint" },
//                                            "_headTemplate": "prefabs/player_head" } } ],
//              "children": [ OBJECT, ... ] }
//          | { "template": "prefabs/gate", "name": "Gate 1", "position": [...], ...,
//              "overrides": [ { "path": "Left", "type": "MultiplyingGate",
//                               "fields": { "_num": 3 } } ] }
//
// Only "name" is required. References name objects of the same document by a path
// whose first part is a top-level object; references inside a nested template name
// that template's own objects. Fields of other templates and assets are resource
// paths. A copy is built whole before any component wakes; a bad document is refused
// with an error naming the file and the JSON path of the fault, and nothing of it is
// left in the scene.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/type_info.h"
#include "engine/math/math_types.h"

namespace Engine {

class GameObject;
class Scene;
class Transform;

class Template {
 public:
  static constexpr std::string_view kExtension = ".json";
  ~Template();

  // The template at a resource path (cached); null with a logged error when bad.
  static std::shared_ptr<const Template> Load(std::string_view resourcePath);
  static std::shared_ptr<const Template> FromFile(std::string resourcePath,
                                                  const std::filesystem::path& file);
  // A template from text (tests, tools); `name` stands for the file in errors.
  static std::shared_ptr<const Template> FromText(std::string name, std::string_view text);

  const std::string& Path() const { return _path; }
  const Json& Document() const { return *_document; }
  // The file it was read from (or the name it was given), for messages.
  const std::string& File() const { return _file; }

  // A live copy of the template's one top-level object, under `parent` or at the root
  // of the active scene; null when the document is refused.
  GameObject* Instantiate(Transform* parent = nullptr) const;
  GameObject* Instantiate(Vector3 position, Quaternion rotation, Transform* parent = nullptr) const;
  // Whether the one top-level object declares a component of `type` (or of a type
  // derived from it), looking into a nested template when the object is one.
  bool RootDeclares(const TypeInfo& type) const;
  // Copies every top-level object into `scene` (scene documents).
  bool InstantiateInto(Scene& scene) const;

 private:
  // The document in `text`, or nothing with the fault logged.
  static std::optional<Json> Parse(const std::string& name, std::string_view text);
  // Loads the templates that `document` nests (a file's templates load with it); false,
  // logged with the file and place, when one cannot be loaded or a template contains
  // itself.
  static bool LoadNested(const std::string& resourcePath, const std::string& file,
                         const Json& document);
  GameObject* Copy(Transform* parent, const Vector3* position, const Quaternion* rotation) const;
  Template(std::string path, std::string file, Json document);
  std::string _path;
  std::string _file;  // the file named in faults
  std::unique_ptr<const Json> _document;  // never null
};

}  // namespace Engine
