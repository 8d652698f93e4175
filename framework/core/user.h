#pragma once
// The player's saved progress: one record, loaded once per run by Init() and written back
// by Save() when something changed. The record is stored as the file "UserData" in the
// data folder, name and content Base64-wrapped (FileSaveUtil): the content is the record's
// compact JSON, its members in declaration order. Another program may read and write it.

#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Quillfen::Core {

class User {
 public:
  User() = delete;

  using Clock = std::chrono::system_clock;

  static constexpr int SKIN_ID_MAX = 100;
  static constexpr int BANNER_ID_MAX = 10;

  // Raised with the new coin total after every Coin assignment.
  class ChangedCoinEvent {
   public:
    // Returns an id for RemoveListener. Listeners added during a dispatch hear the next one.
    int AddListener(std::function<void(int)> listener);
    void RemoveListener(int id);
    void RemoveAllListeners();
    void Invoke(int coin);

   private:
    std::vector<std::pair<int, std::function<void(int)>>> _listeners;
    int _nextId = 1;
  };

  // The saved record. Members are the JSON members, in file order.
  class UserData {
   public:
    int score = 0;
    int last_ranking = 0;
    std::string fb_id;
    int color = -1;
    int skin = -1;
    int item = -1;
    int coin = 0;
    int key = 0;
    int stage = 1;
    int adimpressionCount = 0;
    int rvimpressionCount = 0;
    int isimpressionCount = 0;
    std::string nick_name;
    std::string country = "US";
    std::string createTime;
    std::string updateTime;
    std::vector<int> banner_total_cnt;
    std::vector<int> banner_daily_cnt;
    std::vector<int> banner_daily_time;
    std::vector<int> skin_piece_cnt;
    std::vector<bool> skin_unlock;
    std::vector<bool> skin_find;
    bool is_country_unlocked = false;
    bool is_reward_shown = false;
    bool no_ads = false;
    int roundCoin = 0;

    // The stored record. A missing file, or one that holds no record, gives a fresh record
    // that is written at once; a damaged file is first moved aside (FileSaveUtil::SetAside)
    // and the log says where. `unsaved`, when given, is set when the record differs from the
    // file because that write failed.
    static UserData LoadFromLocal(bool* unsaved = nullptr);
    // Stamps updateTime and writes the record. False when the write failed.
    bool SaveToLocal();
    // Zeroes entries 0 … BANNER_ID_MAX of the three banner arrays.
    void InitCPBannerInfo();
    // The record as compact JSON, members in file order.
    std::string ToJson() const;

    // en-US general date and time: "3/7/2021 9:05:01 PM".
    static std::string FormatDateTime(const std::tm& local);

   private:
    UserData();
  };

  // Loads the record unless one is loaded already.
  static void Init();
  static bool IsInitialize();
  // Writes the record when it changed. A failed write keeps it marked for the next Save().
  static void Save();
  // The record changed since it was last written.
  static bool IsDirty();

  // Properties over the record. Setters mark the record changed.
  static int Coin();
  static void SetCoin(int value);  // negative becomes 0; raises OnChangedCoinEvent
  static int RoundCoin();
  static void SetRoundCoin(int value);  // negative becomes 0
  static int Key();
  static void SetKey(int value);  // negative becomes 0
  static int Stage();             // loads the record first when none is loaded
  static void SetStage(int value);
  static bool NoAds();
  static void SetNoAds(bool value);  // no effect when unchanged; else calls RefreshNoAds
  static std::string NickName();
  static void SetNickName(const std::string& value);
  static std::string Country();
  static void SetCountry(const std::string& value);
  static int Skin();
  static void SetSkin(int value);
  static int Item();
  static void SetItem(int value);
  static bool IsCountryUnlocked();
  static void SetIsCountryUnlocked(bool value);
  static int Color();
  static void SetColor(int value);
  static int AdImpressionCount();
  static void SetAdImpressionCount(int value);
  static int IsImpressionCount();
  static void SetIsImpressionCount(int value);
  static int RvImpressionCount();
  static void SetRvImpressionCount(int value);
  static int Score();
  static void SetScore(int value);
  static int LastRanking();
  static void SetLastRanking(int value);
  static std::string FIREBASE_UID();
  static void SetFIREBASE_UID(const std::string& value);
  static bool IsRewardShown();
  static void SetIsRewardShown(bool value);

  // Memory only, never saved, never marks the record changed.
  static int LastLoseCoin();
  static void SetLastLoseCoin(int value);
  static ChangedCoinEvent& OnChangedCoinEvent();
  static const std::function<void()>& RefreshNoAds();
  static void SetRefreshNoAds(std::function<void()> callback);
  // Local time when User was first used.
  static Clock::time_point LastAdTime();
  static void SetLastAdTime(Clock::time_point value);

  // Skins: ids past the end read as 0 / false; the setters grow the array to reach them.
  static int GetSkinCnt(int skinID);
  static bool IsSkinFound(int skinID);
  static bool IsSkinUnlocked(int skinID);
  static void IncreaseSkinCnt(int skinID, int val);
  static void SetSkinFound(int skinID);
  static void SetSkinUnlocked(int skinID);
  static void SetSkinUnlockedAll();

  // Banners: ids past the end read as 0 and are not counted. The daily count belongs to the
  // day of the month in banner_daily_time and restarts on another day of the month.
  static int GetBannerCount(int bannerID);
  static int GetDailyBannerCount(int bannerID);
  static void IncreaseBannerCount(int bannerID);

  // Forgets the loaded record and every in-memory value, as at start-up (tests, the end of
  // a run; the test clock stays).
  static void ResetForTests();
  // Tests: the clock behind time stamps and banner days; an empty function restores it.
  static void SetClockForTests(std::function<Clock::time_point()> now);

 private:
  static Clock::time_point Now();
  static std::tm LocalNow();
};

}  // namespace Quillfen::Core
