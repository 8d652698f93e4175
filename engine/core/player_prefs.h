#pragma once
// The key-value preference store for settings and one-time flags. Each key holds an
// int, a float or a string and keeps that type: reading it as another type gives the
// default. The store lives in "prefs.json" in the data folder; it is read on first use
// and written whole by Save(). Main thread only.

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

class PlayerPrefs {
 public:
  static void SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  // A value that is not finite is refused with an error.
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Writes the store to its file; false (and an error logged) when that fails.
  static bool Save();
  // Forgets the store without saving; the next use reads the file again (for instance
  // after the data folder has been moved).
  static void Reload();
  // The file the store is kept in.
  static std::filesystem::path FilePath();

 private:
  static void EnsureLoaded();
};

}  // namespace Engine
