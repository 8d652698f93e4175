#pragma once
// The application shell's sections of the state dump:
//   app           initialized, startupFrame (-1 before start-up, 10 at its end),
//                 startupDone, language, paused; null without an application object
//   loader        barFill (0 … 1), tip (index of the tip shown, -1 for none), done
//   errorReports  enabled (null until the first error), sent, failed, suppressed; null
//                 without a reporter (a release build)

namespace Quillfen::Core {

class AppStateDump {
 public:
  static void Register();
  static void Unregister();
};

}  // namespace Quillfen::Core
