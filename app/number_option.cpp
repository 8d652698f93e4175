#include "app/number_option.h"

#include <charconv>

namespace Runner {

namespace {

std::string Describe(const NumberRange& range) {
  const std::string kind = range.fraction ? "a decimal number" : "a whole number";
  if (range.aboveMin)
    return kind + " above " + std::to_string(range.min) + " and up to " +
           std::to_string(range.max);
  return kind + " from " + std::to_string(range.min) + " to " + std::to_string(range.max);
}

bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::optional<long double> ParseNumber(std::string_view text, const NumberRange& range,
                                       std::string& error) {
  error = "expected " + Describe(range) + ", not \"" + std::string(text) + "\"";
  const bool negative = !text.empty() && text.front() == '-';
  const std::string_view digits = text.substr(negative ? 1 : 0);
  const std::size_t point = digits.find('.');
  const std::string_view whole = digits.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
  if (!IsDigits(whole)) return std::nullopt;
  if (point != std::string_view::npos && (!range.fraction || !IsDigits(fraction)))
    return std::nullopt;

  // The whole part is read and compared as an integer, so that no digit is lost to
  // rounding; a whole part that does not fit in one is out of every range.
  const std::string_view signedWhole = text.substr(0, whole.size() + (negative ? 1 : 0));
  long long integer = 0;
  const auto [end, fault] =
      std::from_chars(signedWhole.data(), signedWhole.data() + signedWhole.size(), integer);
  if (fault != std::errc() || end != signedWhole.data() + signedWhole.size()) return std::nullopt;
  const bool hasFraction = fraction.find_first_not_of('0') != std::string_view::npos;
  // A fraction moves the value away from zero: past the minimum below it, past the
  // maximum above it.
  if (integer < range.min || (integer == range.min && negative && hasFraction)) return std::nullopt;
  if (integer > range.max || (integer == range.max && !negative && hasFraction)) return std::nullopt;
  long double value = static_cast<long double>(integer), scale = 1;
  for (char c : fraction) {
    scale /= 10;
    value += (negative ? -scale : scale) * (c - '0');
  }
  if (range.aboveMin && value <= static_cast<long double>(range.min)) return std::nullopt;
  error.clear();
  return value;
}

CLI::Validator NumberOption(const NumberRange& range) {
  return CLI::Validator(
      [range](std::string& text) -> std::string {
        std::string error;
        return ParseNumber(text, range, error) ? std::string() : error;
      },
      "");
}

}  // namespace Runner
