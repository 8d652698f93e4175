#include "engine/core/paths.h"

#include <SDL.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/core/file_util.h"
#include "engine/core/log.h"

#ifndef RUNNER_ASSET_DIR
#define RUNNER_ASSET_DIR "assets"
#endif

namespace Engine {
namespace {

struct PathState {
  std::mutex mutex;
  std::filesystem::path dataOverride;
  std::filesystem::path dataResolved;  // empty until first asked for
  std::filesystem::path assetOverride;
  std::string assetNamed;  // the absolute asset folder last named, and what it resolved to
  std::filesystem::path assetNamedResolved;
};

PathState& State() {
  static PathState state;
  return state;
}

std::filesystem::path Absolute(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path result = std::filesystem::absolute(path, error);
  if (error) result = path;
  // "a/b/" and "a/b" name the same folder; keep the form without the trailing separator.
  if (!result.has_filename() && result.has_parent_path() && result != result.root_path()) {
    result = result.parent_path();
  }
  return result;
}

std::filesystem::path EnvironmentPath(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  return value;
}

std::filesystem::path PreferencePath() {
  char* prefPath = SDL_GetPrefPath("Zephlor", "Runner");
  if (prefPath != nullptr) {
    std::filesystem::path result(prefPath);
    SDL_free(prefPath);
    return result;
  }
  std::error_code error;
  std::filesystem::path fallback = std::filesystem::temp_directory_path(error);
  if (error) fallback = "/tmp";
  fallback /= "Zephlor-Runner";
  Debug::LogError(std::string("[Paths.PersistentDataPath] no preference folder (") +
                  SDL_GetError() + "); using " + fallback.string());
  return fallback;
}

}  // namespace

std::filesystem::path Paths::PersistentDataPath() {
  PathState& state = State();
  std::filesystem::path resolved;
  {
    std::lock_guard lock(state.mutex);
    if (!state.dataResolved.empty()) return state.dataResolved;
    resolved = state.dataOverride;
  }
  if (resolved.empty()) resolved = EnvironmentPath("RUNNER_DATA_DIR");
  if (resolved.empty()) resolved = PreferencePath();
  resolved = Absolute(resolved);
  // A folder that cannot be made is logged; the writes into it will fail and log too.
  Files::EnsureDirectory(resolved);
  std::lock_guard lock(state.mutex);
  state.dataResolved = resolved;
  return resolved;
}

void Paths::SetPersistentDataPath(const std::filesystem::path& path) {
  PathState& state = State();
  std::lock_guard lock(state.mutex);
  state.dataOverride = path;
  state.dataResolved.clear();
}

std::filesystem::path Paths::AssetRoot() {
  PathState& state = State();
  const char* fromEnvironment = std::getenv("RUNNER_ASSET_DIR");
  const std::string_view named =
      fromEnvironment && *fromEnvironment ? fromEnvironment : RUNNER_ASSET_DIR;
  {
    std::lock_guard lock(state.mutex);
    if (!state.assetOverride.empty()) return state.assetOverride;
    // An absolute folder is the same folder every time: it is worked out once for each
    // name it is given (a start asks for it once per file it reads).
    if (named.starts_with('/')) {
      if (state.assetNamed != named) {
        state.assetNamed = named;
        state.assetNamedResolved = Absolute(state.assetNamed);
      }
      return state.assetNamedResolved;
    }
  }
  return Absolute(named);
}

void Paths::SetAssetRoot(const std::filesystem::path& path) {
  PathState& state = State();
  std::lock_guard lock(state.mutex);
  state.assetOverride = path.empty() ? path : Absolute(path);
}

std::filesystem::path Paths::DataPathOverride() {
  PathState& state = State();
  std::lock_guard lock(state.mutex);
  return state.dataOverride;
}

std::filesystem::path Paths::AssetRootOverride() {
  PathState& state = State();
  std::lock_guard lock(state.mutex);
  return state.assetOverride;
}

}  // namespace Engine
