/*
 * Forwards the error messages and caught exceptions of the PoolBase template to the engine log.
 */
#include "framework/util/pool_base.h"

namespace Quillfen::Util::Detail {

void LogPoolError(const std::string& message) { Engine::Debug::LogError(message); }

void LogPoolException(const std::exception& exception) { Engine::Debug::LogException(exception); }

}  // namespace Quillfen::Util::Detail
