#pragma once
// How the platform reports the calling thread's stack; one file per platform.

#include <cstddef>

namespace corvel::app::testing_support {

// The stack reserved for the calling thread, in bytes.
std::size_t current_thread_stack_size();

// Linux keeps 15 bytes of a thread's name; Windows keeps all of it.
extern const bool platform_keeps_whole_thread_names;

}  // namespace corvel::app::testing_support
