#pragma once
// The attribution service's event tokens, one per milestone, from the settings asset
// "Quillfen/AdjustEvents": {"first_open": "token", "level_1_start": "…", …}. The
// attribution service is not part of this build, so nothing reads them yet; a milestone
// the asset leaves out has no token (""). A bad asset is refused with an error naming
// the file and the key.

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Quillfen::Core {

class AdjustEvents {
 public:
  static constexpr std::string_view kExtension = ".json";
  static constexpr std::array<std::string_view, 38> MILESTONES = {
      "first_open",       "level_1_start",    "level_1_end",      "level_2_start",
      "level_2_end",      "level_3_start",    "level_3_end",      "level_4_end",
      "level_5_end",      "level_6_end",      "level_7_end",      "level_8_end",
      "level_9_end",      "level_10_end",     "level_20_end",     "level_30_end",
      "level_40_end",     "level_50_end",     "level_60_end",     "level_70_end",
      "level_80_end",     "level_90_end",     "level_100_end",    "ad_impression_1",
      "ad_impression_3",  "ad_impression_5",  "ad_impression_10", "ad_impression_20",
      "ad_impression_30", "ad_impression_40", "ad_impression_50", "ad_impression_60",
      "ad_impression_70", "ad_impression_80", "ad_impression_90", "ad_impression_100",
      "first_visit_shop", "first_shop_ad_reward"};

  // The asset, loaded on first use; null (with an error logged) when it is missing or bad.
  static std::shared_ptr<const AdjustEvents> singleton();
  static std::shared_ptr<const AdjustEvents> FromFile(std::string resourcePath,
                                                      const std::filesystem::path& file);

  // The milestone's token; "" when it has none (or is no milestone).
  std::string Token(std::string_view milestone) const;

 private:
  std::map<std::string, std::string, std::less<>> _tokens;
};

}  // namespace Quillfen::Core
