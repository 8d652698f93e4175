/*
 * Logs the enum name of prompt_ratings as an event through Analytics::LogFirebase, without
 * parameters.
 */
#include "framework/core/inapp_review.h"

#include "engine/core/enum_names.h"
#include "framework/core/analytics.h"

namespace Quillfen::Core {

void InappReview::Show() {
  Analytics::LogFirebase(Engine::EnumName(Analytics::FB_EVENT::prompt_ratings));
}

}  // namespace Quillfen::Core
