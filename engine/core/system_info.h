#pragma once
// What the program knows about the device and its own build: the device's name, model
// and operating system, the user's language, the app's version and product name.

#include <string>

namespace Engine {

// The user's language, numbered as stored in preferences (Unknown for anything else).
enum class SystemLanguage {
  Afrikaans = 0, Arabic = 1, Basque = 2, Belarusian = 3, Bulgarian = 4, Catalan = 5,
  Chinese = 6, Czech = 7, Danish = 8, Dutch = 9, English = 10, Estonian = 11, Faroese = 12,
  Finnish = 13, French = 14, German = 15, Greek = 16, Hebrew = 17, Hungarian = 18,
  Icelandic = 19, Indonesian = 20, Italian = 21, Japanese = 22, Korean = 23, Latvian = 24,
  Lithuanian = 25, Norwegian = 26, Polish = 27, Portuguese = 28, Romanian = 29, Russian = 30,
  SerboCroatian = 31, Slovak = 32, Slovenian = 33, Spanish = 34, Swedish = 35, Thai = 36,
  Turkish = 37, Ukrainian = 38, Vietnamese = 39, ChineseSimplified = 40,
  ChineseTraditional = 41, Unknown = 42,
};

class SystemInfo {
 public:
  // The machine's host name; "" when unknown.
  static std::string DeviceName();
  // The hardware's product name; "" when unknown.
  static std::string DeviceModel();
  // The operating system's name, release and machine ("Linux 6.1.0 x86_64").
  static std::string OperatingSystem();
  // From the locale settings of the environment (LC_ALL, LC_MESSAGES, LANG).
  static SystemLanguage Language();
  // Whether `value` is one of SystemLanguage's numbers.
  static bool IsDefinedLanguage(int value) { return value >= 0 && value <= 42; }

  // The build's version ("1.0.0") and the app's product name ("Runner").
  static std::string AppVersion();
  static std::string ProductName();
};

}  // namespace Engine
