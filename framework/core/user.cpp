/*
 * Keeps one player record in a function-local static state and serves it through static getters
 * and setters. Init fills the state from the save file, setters change the record in memory and
 * mark it dirty, and Save writes it out and clears the mark once the write succeeds. Loading and
 * writing both walk the record through VisitMembers, with the Read overloads converting each JSON
 * value. Before Init, record access logs an error and yields a zero value or does nothing, except
 * Stage, which loads the record itself.
 */
#include "framework/core/user.h"

#include <fmt/format.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "framework/core/file_save_util.h"

namespace Quillfen::Core {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kFileName = "UserData";

// Everything User holds in memory. Only data goes to the save file; the other members start afresh
// in each run.
struct UserState {
  // Empty until Init has loaded a record, which is how the rest of the code tells whether there is
  // anything to read or change.
  std::optional<User::UserData> data;
  // Set when data may differ from the file; Save does nothing while it is false, so code that
  // changes data directly must set it too.
  bool dirty = false;
  int lastLoseCoin = 0;
  User::ChangedCoinEvent onChangedCoinEvent;
  std::function<void()> refreshNoAds;
  // Empty means the real system clock.
  std::function<User::Clock::time_point()> clock;
  User::Clock::time_point lastAdTime = User::Clock::now();
};

// Built on the first call, which is also the moment lastAdTime receives its starting value.
UserState& State() {
  static UserState state;
  return state;
}

// Every member with its JSON name, in file order. The one list that both the writer and
// the reader follow, so the two cannot drift apart.
template <class Data, class Visitor>
void VisitMembers(Data& d, Visitor&& visit) {
  // The string is the stored key. After a rename, the value under the old key is ignored on load
  // and the member keeps its default; the next write then drops the old key, because only the
  // members visited here are written.
  visit("score", d.score);
  visit("last_ranking", d.last_ranking);
  visit("fb_id", d.fb_id);
  visit("color", d.color);
  visit("skin", d.skin);
  visit("item", d.item);
  visit("coin", d.coin);
  visit("key", d.key);
  visit("stage", d.stage);
  visit("adimpressionCount", d.adimpressionCount);
  visit("rvimpressionCount", d.rvimpressionCount);
  visit("isimpressionCount", d.isimpressionCount);
  visit("nick_name", d.nick_name);
  visit("country", d.country);
  visit("createTime", d.createTime);
  visit("updateTime", d.updateTime);
  visit("banner_total_cnt", d.banner_total_cnt);
  visit("banner_daily_cnt", d.banner_daily_cnt);
  visit("banner_daily_time", d.banner_daily_time);
  visit("skin_piece_cnt", d.skin_piece_cnt);
  visit("skin_unlock", d.skin_unlock);
  visit("skin_find", d.skin_find);
  visit("is_country_unlocked", d.is_country_unlocked);
  visit("is_reward_shown", d.is_reward_shown);
  visit("no_ads", d.no_ads);
  visit("roundCoin", d.roundCoin);
}

// Readers: false (and `out` untouched) when the JSON value cannot be read as the member's
// type. A number may also come as an integral float (7.0) or as decimal text ("7"), as
// other writers of the file put it; what does not fit an int is not read.
bool FitsInt(long double v) {
  return v >= static_cast<long double>(INT_MIN) && v <= static_cast<long double>(INT_MAX);
}

// Each branch checks the range before narrowing, so a value too large for int is refused instead
// of being cut down to some other number.
bool Read(const Json& j, int& out) {
  // Must come before the is_number_integer branch, which is also true for unsigned values: a
  // number above the int64 range would turn negative there and could pass as valid. Here
  // 3000000000 exceeds INT_MAX, 2147483647, and is refused.
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(INT_MAX)) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (j.is_number_float()) {
    const double v = j.get<double>();
    // The finite and range tests must precede the cast, since converting an out-of-range double to
    // int is undefined. 7.0 is accepted; 7.5 differs from its truncated value and 1e10 exceeds
    // INT_MAX, so both fail.
    if (!std::isfinite(v) || v != std::trunc(v) || !FitsInt(v)) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (j.is_string()) {
    const std::string& text = j.get_ref<const std::string&>();
    int v = 0;
    // from_chars accepts a leading minus but not a plus, so a plus is stepped over first.
    const char* first = text.data() + (text.starts_with('+') ? 1 : 0);
    const char* last = text.data() + text.size();
    const auto [end, fault] = std::from_chars(first, last, v);
    // The whole text has to be consumed: "7" reads as 7, while "7x" stops early, "" has no digits,
    // and "3000000000" reports an out-of-range error.
    if (fault != std::errc() || end != last || first == last) return false;
    out = v;
    return true;
  }
  return false;
}

bool Read(const Json& j, bool& out) {
  if (!j.is_boolean()) return false;
  out = j.get<bool>();
  return true;
}

bool Read(const Json& j, std::string& out) {
  if (!j.is_string()) return false;
  out = j.get<std::string>();
  return true;
}

// All or nothing: elements are gathered in a local vector and moved to out only when every one was
// readable. [1, "x", 3] fails at the second element and leaves out with its former contents, not a
// shortened array.
template <class T>
bool Read(const Json& j, std::vector<T>& out) {
  if (!j.is_array()) return false;
  std::vector<T> values;
  values.reserve(j.size());
  for (const Json& element : j) {
    // A plain T is read and then pushed because the elements of vector<bool> are proxies that
    // cannot bind to the bool& that Read takes.
    T value{};
    if (!Read(element, value)) return false;
    values.push_back(value);
  }
  out = std::move(values);
  return true;
}

// Keeps a copy of the save file as it is, beside it, before a repaired record replaces it.
// False (logged) when no copy could be made.
bool KeepDamagedCopy() {
  const std::optional<std::filesystem::path> copy = FileSaveUtil::KeepCopy(kFileName, true);
  if (!copy) {
    Engine::Debug::LogError(
        "[UserData - LoadFromLocal] no copy of the save file as it was could be kept");
    return false;
  }
  Engine::Debug::LogWarning(fmt::format(
      "[UserData - LoadFromLocal] the save file as it was is kept as {}", copy->string()));
  return true;
}

// Sums wrap as the counters always have, instead of overflowing.
int WrappingAdd(int a, int b) {
  // Unsigned arithmetic is defined modulo 2^32 where signed overflow is undefined: INT_MAX + 1
  // becomes INT_MIN.
  return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}

bool InRange(int id, std::size_t size) {
  // The sign is tested first because a negative id cast to size_t would become a huge number.
  return id >= 0 && static_cast<std::size_t>(id) < size;
}

// True only when the id is valid in all three arrays. Their lengths can come from the file and
// need not be equal, and the callers index more than one of them.
bool BannerInRange(const User::UserData& d, int bannerID) {
  return InRange(bannerID, d.banner_total_cnt.size()) &&
         InRange(bannerID, d.banner_daily_cnt.size()) &&
         InRange(bannerID, d.banner_daily_time.size());
}

// Sets the entry at `skinID`, growing the array to reach it.
template <class T, class Change>
void ChangeSkinEntry(std::vector<T>& entries, int skinID, Change change) {
  // Callers reject negative ids beforehand; cast to size_t, one would ask resize for an enormous
  // array.
  const auto index = static_cast<std::size_t>(skinID);
  // Entries between the old end and the new id get the zero value: with 101 entries, id 150
  // resizes to 151 and fills 101 to 150 with 0 or false.
  if (index >= entries.size()) entries.resize(index + 1, T{});
  // The change works on a copy that is stored back, since an element of vector<bool> cannot be
  // passed as bool&.
  T value = entries[index];
  change(value);
  entries[index] = value;
}

// Logs a std::exception instead of passing it on, so one failing listener does not keep the later
// ones from being called or break the setter that raised the event.
void CallSafely(const std::function<void()>& callback) {
  try {
    callback();
  } catch (const std::exception& e) {
    Engine::Debug::LogException(e);
  }
}

// The loaded record, or none (logged) before Init.
User::UserData* LoadedRecord(const char* operation) {
  UserState& s = State();
  if (!s.data) {
    Engine::Debug::LogError(fmt::format("[User - {}] User.Init() has not run; ignored", operation));
    return nullptr;
  }
  // Points into the shared state, so the caller's edits change the record itself. It stays valid
  // until the state is reset.
  return &*s.data;
}

// Returns a copy of the member. Without a record the result is the type's zero value, not the
// record's default: Color gives 0 rather than -1, and Country gives "" rather than "US".
template <class T>
T Get(const char* operation, T User::UserData::*member) {
  const User::UserData* d = LoadedRecord(operation);
  return d != nullptr ? d->*member : T{};
}

// Marks the record dirty even when the new value equals the old one; a setter that must ignore
// equal values compares before calling this.
template <class T>
void Set(const char* operation, T User::UserData::*member, T value) {
  User::UserData* d = LoadedRecord(operation);
  if (d == nullptr) return;
  d->*member = std::move(value);
  State().dirty = true;
}

}  // namespace

// ---- ChangedCoinEvent -------------------------------------------------------------------

int User::ChangedCoinEvent::AddListener(std::function<void(int)> listener) {
  // Ids only count upwards, and RemoveAllListeners does not restart them, so an old id cannot
  // remove a listener added later.
  const int id = _nextId++;
  _listeners.emplace_back(id, std::move(listener));
  return id;
}

void User::ChangedCoinEvent::RemoveListener(int id) {
  std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
}

void User::ChangedCoinEvent::RemoveAllListeners() {
  _listeners.clear();
}

void User::ChangedCoinEvent::Invoke(int coin) {
  // Listeners may add or remove listeners: call those present at the start that are
  // still present when their turn comes.
  std::vector<int> ids;
  ids.reserve(_listeners.size());
  for (const auto& entry : _listeners)
    ids.push_back(entry.first);
  for (int id : ids) {
    // The function is copied out before the call, because a listener that removes itself or adds
    // another may destroy or move the stored one while it runs. With listeners 1, 2 and 3, if 1
    // removes 2 and adds 4, this dispatch calls 1 and 3.
    std::function<void(int)> listener;
    for (const auto& entry : _listeners) {
      if (entry.first == id) listener = entry.second;
    }
    if (listener) CallSafely([&] { listener(coin); });
  }
}

// ---- UserData ---------------------------------------------------------------------------

User::UserData::UserData()
    : banner_total_cnt(BANNER_ID_MAX + 1, 0),
      banner_daily_cnt(BANNER_ID_MAX + 1, 0),
      banner_daily_time(BANNER_ID_MAX + 1, 0),
      skin_piece_cnt(SKIN_ID_MAX + 1, 0),
      skin_unlock(SKIN_ID_MAX + 1, false),
      skin_find(SKIN_ID_MAX + 1, false) {
  InitCPBannerInfo();
  // For a record read from a file this is only a starting value, replaced by the stored createTime
  // when there is one.
  createTime = FormatDateTime(LocalNow());
}

// Ends in one of three ways: the stored record with unreadable members at their defaults, a fresh
// record because no file exists, or a fresh record after the file proved unusable as a whole.
// Damage to single members never discards the rest.
User::UserData User::UserData::LoadFromLocal(bool* unsaved) {
  if (unsaved != nullptr) *unsaved = false;
  const std::string text = FileSaveUtil::Load(kFileName, true, true);

  const char* damage = nullptr;
  if (text.empty()) {
    std::error_code ignored;
    // Empty text alone does not tell a missing file from an undecodable one. Only an existing file
    // counts as damaged; a first run falls through with damage null and reports nothing. The
    // error_code form keeps a failed lookup from throwing.
    if (std::filesystem::is_regular_file(FileSaveUtil::FilePath(kFileName, true), ignored)) {
      damage = "empty or not Base64-wrapped UTF-16 text";
    }
  } else {
    // The false argument turns parse exceptions off; malformed text gives a discarded value,
    // tested next.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
      damage = "not JSON";
    } else if (!json.is_object()) {
      damage = "not a JSON object";
    } else {
      // Starts with every default in place, so a member that is absent or cannot be read simply
      // keeps it.
      UserData record;
      bool hasBannerTotal = false;
      bool unreadable = false;
      VisitMembers(record, [&](const char* name, auto& value) {
        const auto found = json.find(name);
        // An absent member is not damage: a file lacking some members loads without a warning or a
        // copy.
        if (found == json.end()) return;
        if (Read(*found, value)) {
          // Set only after a successful read, so a banner_total_cnt of the wrong kind is treated
          // below like a missing one.
          if (std::string_view(name) == "banner_total_cnt") hasBannerTotal = true;
        } else {
          unreadable = true;
          Engine::Debug::LogWarning(fmt::format(
              "[UserData - LoadFromLocal] member \"{}\" cannot be read (a {} of the wrong kind or "
              "range); its default is kept",
              name, found->type_name()));
        }
      });
      if (record.stage < 1) {
        unreadable = true;
        Engine::Debug::LogWarning(fmt::format(
            "[UserData - LoadFromLocal] the saved stage {} is below 1; stage 1 is played",
            record.stage));
        record.stage = 1;
      }
      // The file still holds what could not be read: a copy of it is kept, then the
      // repaired record is written at once, so the copy is made only once.
      if (unreadable && KeepDamagedCopy() && !record.SaveToLocal() && unsaved != nullptr)
        *unsaved = true;
      // Without usable totals the daily arrays have nothing to match, so all three restart at 11
      // zeroes, even if the daily ones were read.
      if (!hasBannerTotal || record.banner_total_cnt.empty()) {
        record.banner_total_cnt.assign(BANNER_ID_MAX + 1, 0);
        record.banner_daily_cnt.assign(BANNER_ID_MAX + 1, 0);
        record.banner_daily_time.assign(BANNER_ID_MAX + 1, 0);
      } else {
        // Daily entries for every counted banner, so a short array cannot be read past.
        const std::size_t count = record.banner_total_cnt.size();
        // With 14 totals and 11 daily entries, the daily array grows to 14 with zeroes. A longer
        // array is left as it is.
        if (record.banner_daily_cnt.size() < count) record.banner_daily_cnt.resize(count, 0);
        if (record.banner_daily_time.size() < count) record.banner_daily_time.resize(count, 0);
      }
      return record;
    }
  }

  UserData fresh;
  if (damage != nullptr) {
    // Has to happen before the fresh record is saved under the same name, which would otherwise
    // overwrite the damaged content.
    const std::optional<std::filesystem::path> aside = FileSaveUtil::SetAside(kFileName, true);
    if (!aside) {
      // Not overwritten now: the next Save() replaces it.
      Engine::Debug::LogError(fmt::format(
          "[UserData - LoadFromLocal] the save file {} is damaged ({}) and could not be moved "
          "aside; a fresh record is used",
          FileSaveUtil::FilePath(kFileName, true).string(), damage));
      return fresh;
    }
    Engine::Debug::LogError(fmt::format(
        "[UserData - LoadFromLocal] the save file was damaged ({}); it was moved to {} and a "
        "fresh record replaces it",
        damage, aside->string()));
  }
  // A failed write is passed to Init through unsaved, and Init marks the record dirty so that a
  // later Save tries again.
  if (!fresh.SaveToLocal() && unsaved != nullptr) *unsaved = true;
  return fresh;
}

bool User::UserData::SaveToLocal() {
  // Stamped before ToJson runs so the file carries the new time. The record keeps this stamp even
  // when the write fails.
  updateTime = FormatDateTime(LocalNow());
  return FileSaveUtil::Save(kFileName, ToJson(), true, true);
}

void User::UserData::InitCPBannerInfo() {
  for (std::size_t i = 0; i <= static_cast<std::size_t>(BANNER_ID_MAX); ++i) {
    // Each array is checked by itself because its length may differ from the others; entries
    // beyond BANNER_ID_MAX are left alone.
    if (i < banner_daily_cnt.size()) banner_daily_cnt[i] = 0;
    if (i < banner_total_cnt.size()) banner_total_cnt[i] = 0;
    if (i < banner_daily_time.size()) banner_daily_time[i] = 0;
  }
}

std::string User::UserData::ToJson() const {
  Json json = Json::object();
  // The ordered JSON type keeps insertion order, so the visiting order becomes the member order in
  // the file.
  VisitMembers(*this, [&json](const char* name, const auto& value) { json[name] = value; });
  // Text that is not UTF-8 is written with replacement characters rather than refused.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string User::UserData::FormatDateTime(const std::tm& local) {
  // Hours 0 and 12 both leave remainder 0 and are shown as 12: 00:05 is 12:05 AM, 12:05 is 12:05
  // PM, and 15:05 is 3:05 PM.
  const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  // tm_mon counts from 0 and tm_year from 1900, hence the two additions.
  return fmt::format("{}/{}/{:04} {}:{:02}:{:02} {}", local.tm_mon + 1, local.tm_mday,
                     local.tm_year + 1900, hour, local.tm_min, local.tm_sec,
                     local.tm_hour < 12 ? "AM" : "PM");
}

// ---- User -------------------------------------------------------------------------------

void User::Init() {
  UserState& s = State();
  // A repeated call must not reload, or changes not yet saved would be lost.
  if (s.data) return;
  bool unsaved = false;
  s.data = UserData::LoadFromLocal(&unsaved);
  if (unsaved) s.dirty = true;
}

bool User::IsInitialize() {
  return State().data.has_value();
}

void User::Save() {
  UserState& s = State();
  if (!s.dirty || !s.data) return;
  // The mark is cleared only after success, so a failed write is tried again at the next call.
  if (s.data->SaveToLocal()) s.dirty = false;
}

bool User::IsDirty() {
  return State().dirty;
}

int User::Coin() {
  return Get("Coin", &UserData::coin);
}

void User::SetCoin(int value) {
  UserState& s = State();
  // Stores the raw value and sets the dirty mark; with no record loaded it logs, and the next line
  // returns without raising the event.
  Set("Coin", &UserData::coin, value);
  if (!s.data) return;
  // Clamped before the event, so for -5 the listeners receive 0, the same amount that Coin
  // returns.
  if (s.data->coin < 0) s.data->coin = 0;
  s.onChangedCoinEvent.Invoke(s.data->coin);
}

int User::RoundCoin() {
  return Get("RoundCoin", &UserData::roundCoin);
}
void User::SetRoundCoin(int value) {
  Set("RoundCoin", &UserData::roundCoin, value < 0 ? 0 : value);
}
int User::Key() {
  return Get("Key", &UserData::key);
}
void User::SetKey(int value) {
  Set("Key", &UserData::key, value < 0 ? 0 : value);
}

int User::Stage() {
  // Loading first matters here: without a record Get would return 0, below the lowest stage a
  // loaded record starts with.
  if (!IsInitialize()) Init();
  return Get("Stage", &UserData::stage);
}

void User::SetStage(int value) {
  Set("Stage", &UserData::stage, value);
}

bool User::NoAds() {
  return Get("NoAds", &UserData::no_ads);
}

void User::SetNoAds(bool value) {
  UserState& s = State();
  // Setting the same value again neither dirties the record nor runs the callback.
  if (s.data && s.data->no_ads == value) return;
  Set("NoAds", &UserData::no_ads, value);
  // Called after the new value is stored, so the callback sees it when it asks NoAds. The data
  // test skips the callback when Set had no record to change.
  if (s.data && s.refreshNoAds) CallSafely(s.refreshNoAds);
}

std::string User::NickName() {
  return Get("NickName", &UserData::nick_name);
}
void User::SetNickName(const std::string& value) {
  Set("NickName", &UserData::nick_name, value);
}
std::string User::Country() {
  return Get("Country", &UserData::country);
}
void User::SetCountry(const std::string& value) {
  Set("Country", &UserData::country, value);
}
int User::Skin() {
  return Get("Skin", &UserData::skin);
}
void User::SetSkin(int value) {
  Set("Skin", &UserData::skin, value);
}
int User::Item() {
  return Get("Item", &UserData::item);
}
void User::SetItem(int value) {
  Set("Item", &UserData::item, value);
}
bool User::IsCountryUnlocked() {
  return Get("IsCountryUnlocked", &UserData::is_country_unlocked);
}
void User::SetIsCountryUnlocked(bool value) {
  Set("IsCountryUnlocked", &UserData::is_country_unlocked, value);
}
int User::Color() {
  return Get("Color", &UserData::color);
}
void User::SetColor(int value) {
  Set("Color", &UserData::color, value);
}
int User::AdImpressionCount() {
  return Get("AdImpressionCount", &UserData::adimpressionCount);
}
void User::SetAdImpressionCount(int value) {
  Set("AdImpressionCount", &UserData::adimpressionCount, value);
}
int User::IsImpressionCount() {
  return Get("IsImpressionCount", &UserData::isimpressionCount);
}
void User::SetIsImpressionCount(int value) {
  Set("IsImpressionCount", &UserData::isimpressionCount, value);
}
int User::RvImpressionCount() {
  return Get("RvImpressionCount", &UserData::rvimpressionCount);
}
void User::SetRvImpressionCount(int value) {
  Set("RvImpressionCount", &UserData::rvimpressionCount, value);
}
int User::Score() {
  return Get("Score", &UserData::score);
}
void User::SetScore(int value) {
  Set("Score", &UserData::score, value);
}
int User::LastRanking() {
  return Get("LastRanking", &UserData::last_ranking);
}
void User::SetLastRanking(int value) {
  Set("LastRanking", &UserData::last_ranking, value);
}
std::string User::FIREBASE_UID() {
  return Get("FIREBASE_UID", &UserData::fb_id);
}
void User::SetFIREBASE_UID(const std::string& value) {
  Set("FIREBASE_UID", &UserData::fb_id, value);
}
bool User::IsRewardShown() {
  return Get("IsRewardShown", &UserData::is_reward_shown);
}
void User::SetIsRewardShown(bool value) {
  Set("IsRewardShown", &UserData::is_reward_shown, value);
}

int User::LastLoseCoin() {
  return State().lastLoseCoin;
}
void User::SetLastLoseCoin(int value) {
  State().lastLoseCoin = value;
}
// Hands out the shared event itself, so listeners can be registered before Init has loaded a
// record.
User::ChangedCoinEvent& User::OnChangedCoinEvent() {
  return State().onChangedCoinEvent;
}
const std::function<void()>& User::RefreshNoAds() {
  return State().refreshNoAds;
}
void User::SetRefreshNoAds(std::function<void()> callback) {
  State().refreshNoAds = std::move(callback);
}
User::Clock::time_point User::LastAdTime() {
  return State().lastAdTime;
}
void User::SetLastAdTime(Clock::time_point value) {
  State().lastAdTime = value;
}

int User::GetSkinCnt(int skinID) {
  UserData* d = LoadedRecord("GetSkinCnt");
  if (d == nullptr || !InRange(skinID, d->skin_piece_cnt.size())) return 0;
  return d->skin_piece_cnt[static_cast<std::size_t>(skinID)];
}

bool User::IsSkinFound(int skinID) {
  UserData* d = LoadedRecord("IsSkinFound");
  return d != nullptr && InRange(skinID, d->skin_find.size()) &&
         d->skin_find[static_cast<std::size_t>(skinID)];
}

bool User::IsSkinUnlocked(int skinID) {
  UserData* d = LoadedRecord("IsSkinUnlocked");
  return d != nullptr && InRange(skinID, d->skin_unlock.size()) &&
         d->skin_unlock[static_cast<std::size_t>(skinID)];
}

// A negative val lowers the count, and no floor at 0 is applied.
void User::IncreaseSkinCnt(int skinID, int val) {
  UserData* d = LoadedRecord("IncreaseSkinCnt");
  if (d == nullptr) return;
  if (skinID < 0) {
    Engine::Debug::LogWarning(fmt::format("[User - IncreaseSkinCnt] negative skin id {}", skinID));
    return;
  }
  State().dirty = true;
  ChangeSkinEntry(d->skin_piece_cnt, skinID,
                  [val](int& count) { count = WrappingAdd(count, val); });
}

void User::SetSkinFound(int skinID) {
  UserData* d = LoadedRecord("SetSkinFound");
  if (d == nullptr) return;
  if (skinID < 0) {
    Engine::Debug::LogWarning(fmt::format("[User - SetSkinFound] negative skin id {}", skinID));
    return;
  }
  State().dirty = true;
  ChangeSkinEntry(d->skin_find, skinID, [](bool& found) { found = true; });
}

void User::SetSkinUnlocked(int skinID) {
  UserData* d = LoadedRecord("SetSkinUnlocked");
  if (d == nullptr) return;
  if (skinID < 0) {
    Engine::Debug::LogWarning(fmt::format("[User - SetSkinUnlocked] negative skin id {}", skinID));
    return;
  }
  State().dirty = true;
  ChangeSkinEntry(d->skin_unlock, skinID, [](bool& unlocked) { unlocked = true; });
}

void User::SetSkinUnlockedAll() {
  UserData* d = LoadedRecord("SetSkinUnlockedAll");
  if (d == nullptr) return;
  // Covers the array's current entries only. With 101 entries ids 0 to 100 become unlocked, while
  // id 101 still reads as locked until SetSkinUnlocked grows the array.
  d->skin_unlock.assign(d->skin_unlock.size(), true);
  State().dirty = true;
}

int User::GetBannerCount(int bannerID) {
  UserData* d = LoadedRecord("GetBannerCount");
  // Needs the totals alone, so just that array is checked.
  if (d == nullptr || !InRange(bannerID, d->banner_total_cnt.size())) return 0;
  return d->banner_total_cnt[static_cast<std::size_t>(bannerID)];
}

int User::GetDailyBannerCount(int bannerID) {
  UserData* d = LoadedRecord("GetDailyBannerCount");
  if (d == nullptr || !BannerInRange(*d, bannerID)) return 0;
  const auto index = static_cast<std::size_t>(bannerID);
  const int today = LocalNow().tm_mday;
  // A read can change the record: on a new day the old count is cleared and the day stored, which
  // is why a getter sets the dirty mark. Days run from 1 to 31, so the initial 0 matches none and
  // the first use also takes this path.
  if (d->banner_daily_time[index] != today) {
    d->banner_daily_cnt[index] = 0;
    d->banner_daily_time[index] = today;
    State().dirty = true;
  }
  return d->banner_daily_cnt[index];
}

void User::IncreaseBannerCount(int bannerID) {
  UserData* d = LoadedRecord("IncreaseBannerCount");
  if (d == nullptr || !BannerInRange(*d, bannerID)) return;
  const auto index = static_cast<std::size_t>(bannerID);
  d->banner_total_cnt[index] = WrappingAdd(d->banner_total_cnt[index], 1);
  const int today = LocalNow().tm_mday;
  // Clearing comes before the increment below, so the first view of a day counts as 1. With 20 in
  // total and 4 on the 7th, a view on the 8th gives 21 in total and 1 for the day.
  if (d->banner_daily_time[index] != today) {
    d->banner_daily_cnt[index] = 0;
    d->banner_daily_time[index] = today;
  }
  d->banner_daily_cnt[index] = WrappingAdd(d->banner_daily_cnt[index], 1);
  State().dirty = true;
}

void User::ResetForTests() {
  State() = UserState{};
}

void User::SetClockForTests(std::function<Clock::time_point()> now) {
  State().clock = std::move(now);
}

// Record time stamps and banner days get their time here through LocalNow, so a replaced clock
// governs them all. The starting value of lastAdTime reads the system clock directly.
User::Clock::time_point User::Now() {
  const UserState& s = State();
  return s.clock ? s.clock() : Clock::now();
}

std::tm User::LocalNow() {
  const std::time_t now = Clock::to_time_t(Now());
  std::tm local{};
  // Fills the caller's own buffer, unlike localtime, whose result lives in storage shared between
  // calls.
  localtime_r(&now, &local);
  return local;
}

}  // namespace Quillfen::Core
