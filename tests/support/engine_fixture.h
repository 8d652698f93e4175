#pragma once
// A clean engine for each test: no objects, no routines, clocks at zero, and the log
// captured instead of printed.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace Testing {

struct LoggedMessage {
  std::string text;
  Engine::LogType type;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Runtime::Reset();
    // A release build's application object narrows the filter; every test starts wide.
    Engine::Debug::SetFilterLogType(Engine::LogType::Log);
    Engine::Debug::SetEchoToStderr(false);
    _listener = Engine::Debug::AddListener(
        [this](const std::string& text, const std::string&, Engine::LogType type) {
          logs.push_back({text, type});
        });
  }
  void TearDown() override {
    if (HasFailure()) {
      for (const auto& m : logs) std::fprintf(stderr, "  log: %s\n", m.text.c_str());
    }
    Engine::Runtime::Reset();
    Engine::Debug::RemoveListener(_listener);
    Engine::Debug::SetEchoToStderr(true);
  }

  // Runs `count` frames of 1/60 s.
  static void Frames(int count, double dt = 1.0 / 60.0) {
    for (int i = 0; i < count; ++i) Engine::Runtime::Step(dt);
  }
  // True when some message of `type` contains `part`.
  bool Logged(Engine::LogType type, const std::string& part) const {
    for (const auto& m : logs)
      if (m.type == type && m.text.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<LoggedMessage> logs;

 private:
  int _listener = 0;
};

}  // namespace Testing
