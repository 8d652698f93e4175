#include "engine/core/player_prefs.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <variant>

#include "engine/core/file_util.h"
#include "engine/core/json.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace Engine {
namespace {

constexpr const char* FILE_NAME = "prefs.json";

using PrefValue = std::variant<int, float, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

// The file as this process last read or wrote it: a save that would write the same
// text over it changes nothing and is left out (a flush to disk is slow). No file at
// all reads as no preferences.
struct OnDisk {
  std::string text;
  bool exists = false;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type time;
};

struct PrefsState {
  bool loaded = false;
  PrefMap values;
  std::optional<OnDisk> onDisk;  // unknown: the next save writes
};

// How `file` is now, as holding `text`; unknown when it is neither absent nor a
// regular file.
std::optional<OnDisk> Mark(const std::filesystem::path& file, std::string text) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(file, error);
  if (status.type() == std::filesystem::file_type::not_found) return OnDisk{};
  if (error || status.type() != std::filesystem::file_type::regular) return std::nullopt;
  OnDisk mark{std::move(text), true, std::filesystem::file_size(file, error), {}};
  if (error) return std::nullopt;
  mark.time = std::filesystem::last_write_time(file, error);
  if (error) return std::nullopt;
  return mark;
}

// Whether `file` still holds `text` as this process left it (or is still absent with
// nothing to keep).
bool Unchanged(const std::optional<OnDisk>& known, const std::filesystem::path& file,
               const std::string& text, bool empty) {
  if (!known) return false;
  if (!known->exists && !empty) return false;
  if (known->exists && known->text != text) return false;
  const std::optional<OnDisk> now = Mark(file, {});
  return now && now->exists == known->exists &&
         (!known->exists || (now->size == known->size && now->time == known->time));
}

PrefsState& State() {
  static PrefsState state;
  return state;
}

// The double whose shortest decimal form is the float's own, so that the file reads
// "0.1" rather than "0.10000000149011612" and still gives back the same float.
double FloatForJson(float value) {
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (written.ec == std::errc()) {
    double parsed = 0;
    const auto read = std::from_chars(buffer, written.ptr, parsed);
    if (read.ec == std::errc() && std::fabs(parsed) <= std::numeric_limits<float>::max() &&
        static_cast<float>(parsed) == value) {
      return parsed;
    }
  }
  return static_cast<double>(value);
}

std::optional<PrefValue> ValueFromJson(const Json& node) {
  if (node.is_number_unsigned()) {
    const auto number = node.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return PrefValue(static_cast<int>(number));
  }
  if (node.is_number_integer()) {
    const auto number = node.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
      return std::nullopt;
    }
    return PrefValue(static_cast<int>(number));
  }
  if (node.is_number_float()) {
    const double number = node.get<double>();
    constexpr double FLOAT_MAX = std::numeric_limits<float>::max();
    // Texts such as 3.4028235e38 lie just past the largest float but round to it.
    constexpr double ROUNDS_TO_INFINITY = 0x1.ffffffp+127;
    if (!std::isfinite(number) || std::fabs(number) >= ROUNDS_TO_INFINITY) return std::nullopt;
    if (std::fabs(number) > FLOAT_MAX)
      return PrefValue(static_cast<float>(std::copysign(FLOAT_MAX, number)));
    return PrefValue(static_cast<float>(number));
  }
  if (node.is_string()) return PrefValue(node.get<std::string>());
  return std::nullopt;
}

// The store held in `text`, or empty with `fault` saying what is wrong with it.
std::optional<PrefMap> Parse(const std::string& text, std::string& fault) {
  Json document;
  try {
    document = JsonText::Parse(text);
  } catch (const Json::exception& e) {
    fault = e.what();
    return std::nullopt;
  }
  if (!document.is_object()) {
    fault = "the document is not a JSON object";
    return std::nullopt;
  }
  PrefMap values;
  for (const auto& [key, node] : document.items()) {
    std::optional<PrefValue> value = ValueFromJson(node);
    if (!value) {
      fault = "the value at " + (Json::json_pointer() / key).to_string() +
              " is not an int, a float or a string";
      return std::nullopt;
    }
    values.emplace(key, std::move(*value));
  }
  return values;
}

// "<file>.damaged-<UTC timestamp>", with a counter when that name is taken.
std::filesystem::path DamagedPath(const std::filesystem::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const std::string base = file.string() + ".damaged-" + stamp;
  std::filesystem::path candidate = base;
  std::error_code error;
  for (int n = 2; std::filesystem::exists(candidate, error); ++n) {
    candidate = base + "-" + std::to_string(n);
  }
  return candidate;
}

template <typename T>
const T* Find(std::string_view key) {
  PrefsState& state = State();
  const auto it = state.values.find(key);
  if (it == state.values.end()) return nullptr;
  return std::get_if<T>(&it->second);
}

void Store(std::string_view key, PrefValue value) {
  PrefMap& values = State().values;
  const auto it = values.find(key);
  if (it != values.end()) {
    it->second = std::move(value);
  } else {
    values.emplace(std::string(key), std::move(value));
  }
}

}  // namespace

void PlayerPrefs::EnsureLoaded() {
  PrefsState& state = State();
  if (state.loaded) return;
  // Marked first: a log listener that reads a preference while the file is being
  // looked at sees an empty store rather than starting a second load.
  state.loaded = true;
  state.values.clear();
  state.onDisk.reset();

  const std::filesystem::path file = FilePath();
  const std::optional<std::string> text = Files::ReadAll(file);
  if (!text) {
    if (const std::optional<OnDisk> mark = Mark(file, {}); mark && !mark->exists)
      state.onDisk = mark;
    return;
  }
  std::string fault;
  std::optional<PrefMap> values = Parse(*text, fault);
  if (values) {
    state.values = std::move(*values);
    state.onDisk = Mark(file, *text);
    return;
  }

  // Keep the damaged file for inspection instead of overwriting it on the next save.
  const std::filesystem::path aside = DamagedPath(file);
  std::error_code error;
  std::filesystem::rename(file, aside, error);
  std::string message = "[PlayerPrefs.Load] " + file.string() + " is damaged (" + fault + "); ";
  if (error) {
    message += "could not move it aside: " + error.message();
  } else {
    message += "moved it aside to " + aside.filename().string();
  }
  message += "; starting with no preferences";
  Debug::LogError(message);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
  EnsureLoaded();
  Store(key, value);
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  EnsureLoaded();
  const int* value = Find<int>(key);
  return value != nullptr ? *value : defaultValue;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    Debug::LogError("[PlayerPrefs.SetFloat] " + std::string(key) + ": " + std::to_string(value) +
                    " is not a finite number");
    return;
  }
  EnsureLoaded();
  Store(key, value);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  EnsureLoaded();
  const float* value = Find<float>(key);
  return value != nullptr ? *value : defaultValue;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  EnsureLoaded();
  Store(key, std::string(value));
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  EnsureLoaded();
  const std::string* value = Find<std::string>(key);
  return value != nullptr ? *value : std::string(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
  EnsureLoaded();
  return State().values.find(key) != State().values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  EnsureLoaded();
  PrefMap& values = State().values;
  const auto it = values.find(key);
  if (it != values.end()) values.erase(it);
}

void PlayerPrefs::DeleteAll() {
  EnsureLoaded();
  State().values.clear();
}

bool PlayerPrefs::Save() {
  EnsureLoaded();
  Json document = Json::object();
  for (const auto& [key, value] : State().values) {
    if (const int* i = std::get_if<int>(&value)) {
      document[key] = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      document[key] = FloatForJson(*f);
    } else {
      document[key] = std::get<std::string>(value);
    }
  }
  // Text that is not valid UTF-8 is written with replacement characters rather than
  // failing the whole save.
  std::string text = document.dump(2, ' ', false, Json::error_handler_t::replace);
  text += '\n';
  const std::filesystem::path file = FilePath();
  PrefsState& state = State();
  if (Unchanged(state.onDisk, file, text, state.values.empty())) return true;
  state.onDisk.reset();
  if (!Files::EnsureDirectory(file.parent_path())) return false;
  if (!Files::WriteAtomic(file, text)) return false;
  state.onDisk = Mark(file, std::move(text));
  return true;
}

void PlayerPrefs::Reload() {
  PrefsState& state = State();
  state.loaded = false;
  state.values.clear();
  state.onDisk.reset();
}

std::filesystem::path PlayerPrefs::FilePath() {
  return Paths::PersistentDataPath() / FILE_NAME;
}

}  // namespace Engine
