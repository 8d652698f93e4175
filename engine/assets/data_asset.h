#pragma once
// Settings assets read straight into a plain struct: the document is one JSON object
// whose members are the fields the struct reflects (StructBuilder), for example
//
//   { "_tokenDataList": [ { "Key": "btn", "ClassName": "Button", "Namespace": "" } ] }
//
// A settings type names its extension and hands its file to ReadDataAsset:
//
//   static constexpr std::string_view kExtension = ".json";
//   static std::shared_ptr<const S> FromFile(std::string, const std::filesystem::path& f) {
//     return Engine::ReadDataAsset<S>(f);
//   }
//
// and is then loaded with Resources::Load<S>(path). Objects of the scene cannot be
// referenced from such a document; other assets are named by resource path.

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/type_info.h"

namespace Engine {

// Fills `object` from the document at `file` by `fields`; false, with an error naming
// the file and the JSON path of the first fault, when it is missing or bad.
bool ReadDataDocument(void* object, const std::vector<FieldInfo>& fields,
                      const std::filesystem::path& file);

template <class S>
std::shared_ptr<const S> ReadDataAsset(const std::filesystem::path& file) {
  static const std::vector<FieldInfo> fields = [] {
    std::vector<FieldInfo> table;
    StructBuilder<S> builder(table);
    S::Reflect(builder);
    return table;
  }();
  auto asset = std::make_shared<S>();
  if (!ReadDataDocument(asset.get(), fields, file)) return nullptr;
  return asset;
}

}  // namespace Engine
