/*
 * Registers three callbacks that build their JSON from whatever App and Loader are live at the
 * moment of the call, so a section follows objects that come and go between dumps. Register and
 * Unregister name the same three keys, and a new section has to be added to both.
 */
#include "framework/core/app_state_dump.h"

#include "engine/core/application.h"
#include "engine/core/state_dump.h"
#include "framework/core/app.h"
#include "framework/core/loader.h"
#include "framework/core/slack_logger.h"

namespace Quillfen::Core {
void AppStateDump::Register() {
  Engine::StateDump::Register("app", []() -> Engine::Json {
    const App* app = App::Instance();
    if (app == nullptr) return nullptr;
    return {{"initialized", App::IsInitialized()},
            {"startupFrame", app->StartupFrame()},
            {"startupDone", app->IsStartupDone()},
            {"language", App::Language()},
            {"paused", Engine::Application::IsPaused()}};
  });
  Engine::StateDump::Register("loader", []() -> Engine::Json {
    const Loader* loader = Loader::Current();
    // Without a current loader, IsDone decides the bar: 1.0 when loading is done, 0.0 otherwise.
    return {{"barFill", loader != nullptr ? loader->BarFill() : (Loader::IsDone() ? 1.0f : 0.0f)},
            {"tip", loader != nullptr ? loader->TipIndex() : -1},
            {"done", Loader::IsDone()}};
  });
  Engine::StateDump::Register("errorReports", []() -> Engine::Json {
    const App* app = App::Instance();
    const SlackLogger* reporter = app != nullptr ? app->Reporter() : nullptr;
    if (reporter == nullptr) return nullptr;
    // An unset value becomes null, which keeps "not known yet" apart from false.
    return {{"enabled", reporter->Enabled() ? Engine::Json(*reporter->Enabled()) : nullptr},
            {"sent", reporter->Sent()},
            {"failed", reporter->Failed()},
            {"suppressed", reporter->Suppressed()}};
  });
}

void AppStateDump::Unregister() {
  for (const char* key : {"app", "loader", "errorReports"}) Engine::StateDump::Unregister(key);
}

}  // namespace Quillfen::Core
