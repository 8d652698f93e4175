// Player data: any save file is read, repaired or set aside, never a crash; what is loaded
// saves and loads back to the same record; nothing is saved over a file that could not be
// read whole without a copy of it kept beside it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/core/file_save_util.h"
#include "framework/core/user.h"
#include "fuzz/fuzz_support.h"

namespace {

using Quillfen::Core::FileSaveUtil;
using Quillfen::Core::User;

std::filesystem::path g_folder;

bool OriginalKept(const std::filesystem::path& folder, const std::string& original) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().find(".damaged-") != std::string::npos &&
        Fuzz::ReadFile(entry.path()) == original)
      return true;
  return false;
}

// Forgets the loaded record; time stamps stay fixed, so that two saves of one record are
// the same text.
void Forget() {
  User::ResetForTests();
  User::SetClockForTests([] { return User::Clock::time_point(); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_folder = Fuzz::SetUpQuietEngine("player-data");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::ClearFolder(g_folder);
  const std::filesystem::path file = FileSaveUtil::FilePath("UserData", true);
  const std::string original(reinterpret_cast<const char*>(data), size);
  Fuzz::WriteFile(file, original);

  Forget();
  User::Init();
  if (!User::IsInitialize()) Fuzz::Broken("no record after Init");
  if (User::Stage() < 1) Fuzz::Broken("a record that starts below stage 1");
  const std::string saved = Fuzz::ReadFile(file);
  if (saved != original && !original.empty() && !OriginalKept(g_folder, original))
    Fuzz::Broken("the save file was replaced and no copy of it was kept");

  // What was loaded is what loads next time.
  User::SetScore(User::Score() + 1);
  User::Save();
  const std::string once = Fuzz::ReadFile(file);
  Forget();
  User::Init();
  User::SetScore(User::Score());  // the same record, marked changed
  User::Save();
  if (Fuzz::ReadFile(file) != once) Fuzz::Broken("a saved record loads back differently");
  return 0;
}
