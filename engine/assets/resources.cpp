#include "engine/assets/resources.h"

#include <string>

namespace Engine {

std::filesystem::path Resources::FileOf(std::string_view path, std::string_view extension) {
  // The asset folder / path, joined as text so that the path is taken apart only once;
  // an absolute path stands alone, as with the / of paths.
  std::string file;
  if (path.empty() || path.front() != '/') {
    file = Paths::AssetRoot().native();
    if (!file.empty() && file.back() != '/') file += '/';
  }
  file += path;
  file += extension;
  return file;
}

std::size_t Resources::UnloadUnusedAssets() {
  return std::erase_if(_cache, [](const auto& entry) { return entry.second.use_count() == 1; });
}

}  // namespace Engine
