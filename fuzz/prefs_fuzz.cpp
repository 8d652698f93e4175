// Preferences: any prefs.json is read or moved aside, never a crash; and what was read,
// saved, read again and saved again gives the same file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/player_prefs.h"
#include "fuzz/fuzz_support.h"

namespace {

std::filesystem::path g_folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_folder = Fuzz::SetUpQuietEngine("prefs");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::ClearFolder(g_folder);
  const std::filesystem::path file = Engine::PlayerPrefs::FilePath();
  Fuzz::WriteFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
  Engine::PlayerPrefs::Reload();
  Engine::PlayerPrefs::HasKey("IsMuteBGM");
  if (!Engine::PlayerPrefs::Save()) Fuzz::Broken("the preferences could not be saved");
  const std::string first = Fuzz::ReadFile(file);
  Engine::PlayerPrefs::Reload();
  if (!Engine::PlayerPrefs::Save()) Fuzz::Broken("the preferences could not be saved again");
  if (Fuzz::ReadFile(file) != first) Fuzz::Broken("saved preferences read back differently");
  return 0;
}
