#include "engine/assets/resources.h"

namespace Engine {

std::filesystem::path Resources::FileOf(std::string_view path, std::string_view extension) {
  std::filesystem::path file = Paths::AssetRoot() / std::filesystem::path(path);
  file += std::string(extension);
  return file;
}

std::size_t Resources::UnloadUnusedAssets() {
  return std::erase_if(_cache, [](const auto& entry) { return entry.second.use_count() == 1; });
}

}  // namespace Engine
