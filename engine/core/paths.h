#pragma once
// Where the program keeps its files: the per-user data folder it writes (player data,
// preferences, logs, screenshots) and the asset folder the resource store reads.

#include <filesystem>

namespace Engine {

class Paths {
 public:
  // The data folder: the override, else $RUNNER_DATA_DIR, else the user's preference
  // folder for Zephlor/Runner. Created when first asked for.
  static std::filesystem::path PersistentDataPath();
  // Overrides the data folder (the --data-dir option); an empty path removes the override.
  static void SetPersistentDataPath(const std::filesystem::path& path);

  // The asset folder: the override, else $RUNNER_ASSET_DIR, else the source tree's assets/.
  static std::filesystem::path AssetRoot();
  // Overrides the asset folder (tests); an empty path removes the override.
  static void SetAssetRoot(const std::filesystem::path& path);
  // The two overrides as set (empty: none).
  static std::filesystem::path DataPathOverride();
  static std::filesystem::path AssetRootOverride();
};

}  // namespace Engine
