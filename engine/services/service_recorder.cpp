/*
 * Builds one JSON object as text in a single shared buffer. The constructor clears it and writes
 * the stamp, service and call; each named value is then appended through Key and an escaping or
 * number helper, and Finish closes the object and hands out a view of it. Because the buffer is
 * shared, one line must be finished and consumed before the next is begun.
 */
#include "engine/services/service_recorder.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/time.h"

namespace Engine {
namespace {

// One line is built at a time, on the main thread, in a buffer that keeps its capacity.
std::string& LineBuffer() {
  static std::string buffer;
  return buffer;
}

// Quoted, with what JSON must escape escaped; the runs between escapes are copied whole.
void AppendString(std::string& out, std::string_view text) {
  out.push_back('"');
  // Start of the text not yet copied. For a"b the quote at index 1 copies a, sets run to 2 and
  // appends the escaped quote; the final append copies b.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Unsigned, so UTF-8 bytes of 0x80 and above do not compare as negative and pass through
    // unescaped.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.substr(run, i - run));
    run = i + 1;
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      default: fmt::format_to(std::back_inserter(out), "\\u{:04x}", u);
    }
  }
  out.append(text.substr(run));
  out.push_back('"');
}

void AppendReal(std::string& out, double value) {
  // JSON has no infinities or NaN; the shortest form that reads back exactly otherwise.
  if (!std::isfinite(value))
    out.append("null");
  else
    fmt::format_to(std::back_inserter(out), "{}", value);
}

}  // namespace

ServiceLine::ServiceLine(std::string_view service, std::string_view call) : _out(LineBuffer()) {
  _out.clear();
  fmt::format_to(std::back_inserter(_out), "{{\"frame\":{},\"time\":", Time::FrameCount());
  AppendReal(_out, Time::GetTime());
  Text("service", service);
  Text("call", call);
}

void ServiceLine::Key(std::string_view name) {
  // A comma can always come first, because the constructor has already written frame and time.
  _out.push_back(',');
  AppendString(_out, name);
  _out.push_back(':');
}

ServiceLine& ServiceLine::Text(std::string_view name, std::string_view value) {
  Key(name);
  AppendString(_out, value);
  return *this;
}

ServiceLine& ServiceLine::Int(std::string_view name, long long value) {
  Key(name);
  fmt::format_to(std::back_inserter(_out), "{}", value);
  return *this;
}

ServiceLine& ServiceLine::Real(std::string_view name, double value) {
  Key(name);
  AppendReal(_out, value);
  return *this;
}

ServiceLine& ServiceLine::Bool(std::string_view name, bool value) {
  Key(name);
  _out.append(value ? "true" : "false");
  return *this;
}

ServiceLine& ServiceLine::Parameters(std::string_view name,
                                     std::span<const ServiceParameter> parameters) {
  Key(name);
  _out.push_back('{');
  // Unlike the outer object, this one starts empty, so its first entry must go without a comma.
  bool first = true;
  for (const ServiceParameter& p : parameters) {
    if (!first) _out.push_back(',');
    first = false;
    AppendString(_out, p.name);
    _out.push_back(':');
    if (const auto* text = std::get_if<std::string>(&p.value))
      AppendString(_out, *text);
    else if (const auto* whole = std::get_if<long long>(&p.value))
      fmt::format_to(std::back_inserter(_out), "{}", *whole);
    else
      AppendReal(_out, std::get<double>(p.value));
  }
  _out.push_back('}');
  return *this;
}

// Call it once per line, as each call adds a brace. The view holds only until the next ServiceLine
// clears the buffer.
std::string_view ServiceLine::Finish() {
  _out.push_back('}');
  return _out;
}

}  // namespace Engine
