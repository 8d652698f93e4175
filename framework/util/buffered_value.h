#pragma once
// A value that remembers whether it changed since the last Confirm.

#include <fmt/format.h>

#include <string>
#include <utility>

namespace Quillfen::Util {

template <class T>
class BufferedValue {
 public:
  explicit BufferedValue(T value) : _value(std::move(value)) {}

  const T& Value() const { return _value; }
  // Stores a value that differs from the stored one and marks the change; an equal one
  // changes nothing.
  void SetValue(T value) {
    if (value == _value) return;
    _value = std::move(value);
    _isChanged = true;
  }
  bool IsChanged() const { return _isChanged; }
  // Clears the mark and gives the value.
  const T& Confirm() {
    _isChanged = false;
    return _value;
  }
  // "5, True".
  std::string ToString() const {
    return fmt::format("{}, {}", _value, _isChanged ? "True" : "False");
  }

 private:
  T _value;
  bool _isChanged = true;
};

}  // namespace Quillfen::Util
