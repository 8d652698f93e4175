#include "engine/assets/resources.h"

namespace Engine {

std::filesystem::path Resources::FileOf(std::string_view path, std::string_view extension) {
  std::filesystem::path file = Paths::AssetRoot() / std::filesystem::path(path);
  file += std::string(extension);
  return file;
}

}  // namespace Engine
