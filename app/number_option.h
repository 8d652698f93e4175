#pragma once
// Numbers on the command line: every numeric option is read by this one rule. A number
// is written in plain decimal (an optional '-', digits and, where the option allows it,
// a '.' and more digits) and lies in the option's range; hexadecimal, exponents, a '+',
// spaces, "inf" and "nan" are refused, as is anything that does not fit.

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace Runner {

struct NumberRange {
  long long min = 0;
  long long max = 0;
  bool fraction = false;     // digits after a '.' are allowed
  bool aboveMin = false;     // the minimum itself is refused ("above 0")
};

// The number `text` stands for, or nothing with `error` saying what was expected.
std::optional<long double> ParseNumber(std::string_view text, const NumberRange& range,
                                       std::string& error);

// A CLI11 check that lets through only what ParseNumber reads.
CLI::Validator NumberOption(const NumberRange& range);

template <class T>
struct NumberType {
  using type = T;
};
template <class T>
struct NumberType<std::optional<T>> {
  using type = T;
};

// Adds a numeric option that stores into `target` (a number, or an optional number)
// what ParseNumber reads; every numeric option of the command line is added this way.
// CLI11's own conversion is not used: it would read "010" as octal and "0x10" as hex.
template <class T>
CLI::Option* AddNumberOption(CLI::App& cli, const std::string& name, T& target,
                             const NumberRange& range, const std::string& description) {
  return cli
      .add_option_function<std::string>(
          name,
          [&target, range](const std::string& text) {
            std::string ignored;
            target = static_cast<typename NumberType<T>::type>(ParseNumber(text, range, ignored).value_or(0));
          },
          description)
      ->check(NumberOption(range))
      ->type_name(range.fraction ? "NUMBER" : "INT");
}

}  // namespace Runner
