#pragma once
// How work meant for another thread is started. The web build has no threads
// (they would need a cross-origin isolated page, which a file opened from disk
// never is): there the work runs when its result is asked for.

#include <future>

namespace tornex {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr std::launch kWorkerLaunch = std::launch::deferred;
#else
inline constexpr std::launch kWorkerLaunch = std::launch::async;
#endif

}  // namespace tornex
