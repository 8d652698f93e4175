#pragma once
// Whether this build runs under the address sanitizer. Pools then leave their blocks to
// the general heap, so that the sanitizer sees a use after free in them, and the program
// ends the ordinary way, so that the leak check runs.

#if defined(__SANITIZE_ADDRESS__)
#define RUNNER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUNNER_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef RUNNER_ADDRESS_SANITIZER
#define RUNNER_ADDRESS_SANITIZER 0
#endif

namespace Engine {

inline constexpr bool kAddressSanitizer = RUNNER_ADDRESS_SANITIZER != 0;

}  // namespace Engine
