/*
 * Describes the machine and the program using POSIX calls, a Linux sysfs file, locale environment
 * variables and build-time constants. Nothing is cached, so each call asks again. A failed lookup
 * gives an empty string or Unknown instead of an error.
 */
#include "engine/core/system_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

#ifndef RUNNER_VERSION
#define RUNNER_VERSION "0.0.0"
#endif

namespace Engine {

std::string SystemInfo::DeviceName() {
  char name[256] = {};
  // The zeroed buffer is offered less its last byte, so the name stays terminated even if it is
  // cut short.
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

std::string SystemInfo::DeviceModel() {
  std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
  std::string model;
  // If the file could not be opened, this read fails and the model stays empty.
  std::getline(in, model);
  return model;
}

std::string SystemInfo::OperatingSystem() {
  utsname info{};
  if (::uname(&info) != 0) return {};
  return std::string(info.sysname) + " " + info.release + " " + info.machine;
}

SystemLanguage SystemInfo::Language() {
  const char* locale = nullptr;
  // The first variable that is set and not empty wins, so LC_ALL overrides the other two.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = std::getenv(name);
    if (locale != nullptr && *locale != '\0') break;
  }
  // Null here means LANG is unset and the earlier two gave nothing. An empty LANG passes this
  // check but matches no code, so it also ends as Unknown.
  if (locale == nullptr) return SystemLanguage::Unknown;
  const std::string_view text(locale);
  // Drops territory, encoding and modifier: "pt_BR.UTF-8" becomes "pt". A value without
  // separators, such as "C", is kept whole and falls through to Unknown.
  const std::string_view code = text.substr(0, text.find_first_of("_.@"));
  struct Entry {
    std::string_view code;
    SystemLanguage language;
  };
  static constexpr Entry kCodes[] = {
      {"af", SystemLanguage::Afrikaans}, {"ar", SystemLanguage::Arabic},
      {"eu", SystemLanguage::Basque},    {"be", SystemLanguage::Belarusian},
      {"bg", SystemLanguage::Bulgarian}, {"ca", SystemLanguage::Catalan},
      {"cs", SystemLanguage::Czech},     {"da", SystemLanguage::Danish},
      {"nl", SystemLanguage::Dutch},     {"en", SystemLanguage::English},
      {"et", SystemLanguage::Estonian},  {"fo", SystemLanguage::Faroese},
      {"fi", SystemLanguage::Finnish},   {"fr", SystemLanguage::French},
      {"de", SystemLanguage::German},    {"el", SystemLanguage::Greek},
      {"he", SystemLanguage::Hebrew},    {"hu", SystemLanguage::Hungarian},
      {"is", SystemLanguage::Icelandic}, {"id", SystemLanguage::Indonesian},
      {"it", SystemLanguage::Italian},   {"ja", SystemLanguage::Japanese},
      {"ko", SystemLanguage::Korean},    {"lv", SystemLanguage::Latvian},
      {"lt", SystemLanguage::Lithuanian}, {"nb", SystemLanguage::Norwegian},
      {"no", SystemLanguage::Norwegian}, {"pl", SystemLanguage::Polish},
      {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
      {"ru", SystemLanguage::Russian},   {"sh", SystemLanguage::SerboCroatian},
      {"sk", SystemLanguage::Slovak},    {"sl", SystemLanguage::Slovenian},
      {"es", SystemLanguage::Spanish},   {"sv", SystemLanguage::Swedish},
      {"th", SystemLanguage::Thai},      {"tr", SystemLanguage::Turkish},
      {"uk", SystemLanguage::Ukrainian}, {"vi", SystemLanguage::Vietnamese},
  };
  // The script depends on the territory, so the full text is searched: "zh_TW.UTF-8" is
  // traditional, while "zh_CN" and plain "zh" are simplified.
  if (code == "zh") {
    return text.find("TW") != std::string_view::npos || text.find("HK") != std::string_view::npos
               ? SystemLanguage::ChineseTraditional
               : SystemLanguage::ChineseSimplified;
  }
  for (const Entry& entry : kCodes)
    if (entry.code == code) return entry.language;
  return SystemLanguage::Unknown;
}

std::string SystemInfo::AppVersion() { return RUNNER_VERSION; }

std::string SystemInfo::ProductName() { return "Runner"; }

}  // namespace Engine
