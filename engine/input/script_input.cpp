/*
 * Turns script text, one JSON object per line, into events, feeds them to the engine frame by
 * frame, and formats events back into such lines. Load reads a file and hands its text to Parse,
 * which checks each non-blank line with ParseLine and sorts the result by frame. A ScriptInput
 * built from that list walks it once: PollInput feeds what is due by the current frame and
 * remembers in _next where to go on.
 */
#include "engine/input/script_input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "engine/core/application.h"
#include "engine/core/file_util.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace Engine {
namespace {

// Reads one line into `event`; returns the fault, or an empty string.
std::string ParseLine(const std::string& line, ScriptEvent& event) {
  Json j;
  try {
    j = Json::parse(line);
  } catch (const Json::exception& e) {
    // Syntax faults, and numbers too large for any type (1e400).
    return std::string("not valid JSON: ") + e.what();
  }
  if (!j.is_object()) return "expected a JSON object";
  const auto frame = j.find("frame");
  // A fraction such as 3.0 is refused too, since it parses as a floating-point number. An integer
  // above the long long range, such as 9223372036854775808, turns negative in get<long long>() and
  // fails the last test.
  if (frame == j.end() || !frame->is_number_integer() || frame->get<long long>() < 0)
    return "\"frame\" must be a frame number (0 or more)";
  event.frame = frame->get<long long>();

  // Counts the members that name an event's kind. {"frame": 3} gives 0 and {"frame": 3, "key":
  // "A", "touches": 1} gives 2; both are refused, so the branches below can take the first kind
  // they find.
  const int kinds = static_cast<int>(j.contains("pointer")) + static_cast<int>(j.contains("key")) +
                    static_cast<int>(j.contains("touches")) +
                    static_cast<int>(j.contains("pause")) + static_cast<int>(j.contains("error"));
  if (kinds != 1)
    return "expected exactly one of \"pointer\", \"key\", \"touches\", \"pause\" or \"error\"";

  // A misspelt or stray member fails the line instead of being silently ignored.
  for (const auto& member : j.items()) {
    static const char* const kKnown[] = {"frame", "pointer", "x",     "y",
                                         "key",   "touches", "pause", "error"};
    const std::string& key = member.key();
    if (std::none_of(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return key == k; }))
      return "unknown member \"" + key + "\"";
  }

  if (auto pointer = j.find("pointer"); pointer != j.end()) {
    const std::string what = pointer->is_string() ? pointer->get<std::string>() : "";
    if (what == "down") {
      event.kind = ScriptEvent::Kind::PointerDown;
    } else if (what == "move") {
      event.kind = ScriptEvent::Kind::PointerMove;
    } else if (what == "up") {
      event.kind = ScriptEvent::Kind::PointerUp;
    } else {
      return "\"pointer\" must be \"down\", \"move\" or \"up\"";
    }
    const auto x = j.find("x"), y = j.find("y");
    if (x == j.end() || y == j.end() || !x->is_number() || !y->is_number())
      return "a pointer event needs numbers \"x\" and \"y\"";
    // Within reach of any screen, so that the recording of the run replays it.
    const auto onScreen = [](const Json& v) {
      // Compared as a double, before position narrows the value to float. The bound itself is
      // allowed, with either sign.
      return std::fabs(v.get<double>()) <= ScriptInput::kMostCoordinate;
    };
    if (!onScreen(*x) || !onScreen(*y))
      return "\"x\" and \"y\" must lie within -" + std::to_string(ScriptInput::kMostCoordinate) +
             " … " + std::to_string(ScriptInput::kMostCoordinate) + " pixels";
    event.position = {x->get<float>(), y->get<float>()};
    return {};
  }
  // Pointer events have returned by now, so a coordinate here sits beside another kind.
  if (j.contains("x") || j.contains("y")) return "\"x\" and \"y\" belong to pointer events";
  if (auto key = j.find("key"); key != j.end()) {
    // A value that is not a string ends as nullopt, like a name that KeyFromName does not find;
    // "None" is among those. The message uses dump(), which can print a value of any JSON type.
    const auto code = key->is_string() ? KeyFromName(key->get<std::string>()) : std::nullopt;
    if (!code) return "unknown key " + key->dump();
    event.kind = ScriptEvent::Kind::Key;
    event.key = *code;
    return {};
  }
  if (auto pause = j.find("pause"); pause != j.end()) {
    if (!pause->is_boolean()) return "\"pause\" must be true or false";
    event.kind = ScriptEvent::Kind::Pause;
    event.paused = pause->get<bool>();
    return {};
  }
  if (auto error = j.find("error"); error != j.end()) {
    if (!error->is_string()) return "\"error\" must be a text";
    event.kind = ScriptEvent::Kind::Error;
    event.text = error->get<std::string>();
    return {};
  }
  // Only "touches" is left, because exactly one kind is present and the others have returned. So
  // operator[] finds an existing member and does not insert a null one. The unsigned test below
  // refuses -1 and 2.0 alike.
  const Json& touches = j["touches"];
  // Compared before narrowing: 4294967297 is not 1.
  if (!touches.is_number_unsigned() || touches.get<std::uint64_t>() > 10) return "\"touches\" must be a number 0 … 10";
  event.kind = ScriptEvent::Kind::Touches;
  event.touches = static_cast<int>(touches.get<std::uint64_t>());
  return {};
}

// A coordinate as the shortest decimal that reads back as the same float (270.3, not
// 270.29998779296875), or exactly when that decimal would not survive being read as a
// double first.
Json Coordinate(float value) {
  char text[32];
  const auto end = std::to_chars(std::begin(text), std::end(text), value).ptr;
  // to_chars writes no terminating zero, so the text is bounded by `end` when it is read back.
  double shortest = 0;
  std::from_chars(text, end, shortest);
  return static_cast<float>(shortest) == value ? shortest : static_cast<double>(value);
}

}  // namespace

std::optional<std::vector<ScriptEvent>> ScriptInput::Parse(std::string_view text,
                                                           const std::string& name,
                                                           std::string& error) {
  std::vector<ScriptEvent> events;
  std::istringstream in{std::string(text)};
  std::string line;
  // The number advances on blank lines as well, so a fault on the third line of the text is
  // reported as name:3 even when the first two are blank.
  for (int number = 1; std::getline(in, line); ++number) {
    // The "\r" lets an empty line with a Windows line ending count as blank.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // A fresh event for each line: ParseLine sets only the members its kind uses, and the rest
    // must keep their defaults.
    ScriptEvent event;
    if (std::string fault = ParseLine(line, event); !fault.empty()) {
      // The first fault ends the parse; events already read are dropped with it.
      error = name + ":" + std::to_string(number) + ": " + fault;
      return std::nullopt;
    }
    events.push_back(event);
  }
  // Lines may come in any order of frames; within a frame they keep their order.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  // A text without events gives an empty list, which is a success and differs from nullopt.
  return events;
}

std::optional<std::vector<ScriptEvent>> ScriptInput::Load(const std::filesystem::path& file,
                                                          std::string& error) {
  std::string fault;
  const std::optional<std::string> text = Files::Read(file, kMostBytes, fault);
  if (!text) {
    // The detail is appended only when Files::Read gave one, so the message does not end in a bare
    // colon.
    error = file.string() + ": cannot read the script" + (fault.empty() ? "" : ": " + fault);
    return std::nullopt;
  }
  return Parse(*text, file.string(), error);
}

std::string ScriptInput::Format(const ScriptEvent& event) {
  // Writes the frame and the members of the event's one kind, in the form ParseLine reads: key A
  // on frame 12 becomes {"frame":12,"key":"A"}. Fields that the kind does not use are left out,
  // since ParseLine refuses extra kinds and stray coordinates.
  Json j;
  j["frame"] = event.frame;
  switch (event.kind) {
    case ScriptEvent::Kind::PointerDown:
    case ScriptEvent::Kind::PointerMove:
    case ScriptEvent::Kind::PointerUp:
      j["pointer"] = event.kind == ScriptEvent::Kind::PointerDown   ? "down"
                     : event.kind == ScriptEvent::Kind::PointerMove ? "move"
                                                                    : "up";
      j["x"] = Coordinate(event.position.x);
      j["y"] = Coordinate(event.position.y);
      break;
    case ScriptEvent::Kind::Key:
      j["key"] = std::string(KeyName(event.key));
      break;
    case ScriptEvent::Kind::Touches:
      j["touches"] = event.touches;
      break;
    case ScriptEvent::Kind::Pause:
      j["pause"] = event.paused;
      break;
    case ScriptEvent::Kind::Error:
      j["error"] = event.text;
      break;
  }
  // Without an indent dump() stays on one line, and a newline inside an error text is escaped, so
  // an event takes exactly one script line.
  return j.dump();
}

// The events must already be in frame order, as Parse returns them: PollInput stops at the first
// one that is not due, so an early event behind a later one would be held back.
ScriptInput::ScriptInput(std::vector<ScriptEvent> events) : _events(std::move(events)) {}

void ScriptInput::PollInput() {
  // Must come before the feeding loop, or it would wipe the edges and keys that this frame's
  // events set.
  Input::BeginFrame();
  const long long frame = Time::FrameCount();
  // With events on frames 5, 5 and 9, the poll on frame 5 feeds two and stops at the third.
  // Testing <= rather than == means an event whose frame has already passed is fed late instead of
  // blocking those behind it.
  for (; _next < _events.size() && _events[_next].frame <= frame; ++_next) {
    const ScriptEvent& e = _events[_next];
    // clang-format off
    switch (e.kind) {
      case ScriptEvent::Kind::PointerDown: Input::PointerDown(e.position); break;
      case ScriptEvent::Kind::PointerMove: Input::PointerMove(e.position); break;
      case ScriptEvent::Kind::PointerUp: Input::PointerUp(e.position); break;
      case ScriptEvent::Kind::Key: Input::KeyDown(e.key); break;
      case ScriptEvent::Kind::Touches: Input::SetTouchCount(e.touches); break;
      // Pause and Error go to Application and Debug; they leave Input's state alone.
      case ScriptEvent::Kind::Pause: Application::NotifyPause(e.paused); break;
      case ScriptEvent::Kind::Error: Debug::LogError(e.text); break;
    }
    // clang-format on
  }
}

}  // namespace Engine
