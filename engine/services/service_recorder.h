#pragma once
// Where the embedded outside services write what they were asked to do: one JSON line
// per call, in call order, stamped with the frame and the game time (never the wall
// clock, so a headless run records the same bytes every time):
//   {"frame":12,"time":0.2,"service":"gameAnalytics","call":"design","eventId":"Tutorial:Level01:Start"}

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/services/background_file_writer.h"

namespace Engine {

// A named value of an event: text, a whole number or a real number.
struct ServiceParameter {
  std::string name;
  std::variant<std::string, long long, double> value;
};

class ServiceRecorder {
 public:
  virtual ~ServiceRecorder() = default;
  // Takes one complete JSON line (without its line break).
  virtual void Write(std::string_view line) = 0;
};

// Keeps the lines in memory (tests).
class MemoryRecorder final : public ServiceRecorder {
 public:
  void Write(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

// Writes the lines to a file in the background.
class FileRecorder final : public ServiceRecorder {
 public:
  // Starts `file` afresh; IsOpen() tells whether that worked (the fault is logged).
  explicit FileRecorder(const std::filesystem::path& file) { _writer.Open(file); }
  bool IsOpen() const { return _writer.IsOpen(); }
  void Write(std::string_view line) override { _writer.Append(line); }
  void Flush() { _writer.Flush(); }

 private:
  BackgroundFileWriter _writer;
};

// Builds one line: the stamp, the service and the call, then named values in order.
class ServiceLine {
 public:
  ServiceLine(std::string_view service, std::string_view call);
  ServiceLine& Text(std::string_view name, std::string_view value);
  ServiceLine& Int(std::string_view name, long long value);
  ServiceLine& Real(std::string_view name, double value);
  ServiceLine& Bool(std::string_view name, bool value);
  // An object of parameters under `name`, in their order.
  ServiceLine& Parameters(std::string_view name, std::span<const ServiceParameter> parameters);
  // The finished line.
  std::string_view Finish();

 private:
  void Key(std::string_view name);
  std::string& _out;
};

}  // namespace Engine
