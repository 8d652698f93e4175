#pragma once
// The program's page in a browser: its address's query string, the frame loop driven
// by the browser's animation frames, and what the page shows and reads of the program
// (a message over the canvas, the run's status, the state dump).

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

class WebPage {
 public:
  // The query string's parameters in order, decoded: "?autoplay&stage=3" gives
  // {"autoplay", ""}, {"stage", "3"}.
  static std::vector<std::pair<std::string, std::string>> QueryParameters();
  // Calls `frame` once per animation frame with the real seconds since the previous
  // one, until it returns false. Does not return: the page runs the program from here.
  [[noreturn]] static void RunFrames(std::function<bool(double)> frame);
  // Calls `hidden` whenever the page is hidden (another tab, the home screen, closing):
  // a browser may end the program then without another word.
  static void OnHidden(std::function<void()> hidden);
  // Shows a line of text over the canvas (empty: hides it).
  static void ShowMessage(const std::string& text);
  // The run's status, as the page's runner.status() reads it: "running", "ended" or
  // "failed".
  static void SetStatus(const std::string& status);
};

}  // namespace Engine
