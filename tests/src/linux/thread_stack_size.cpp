/*
 * Reads the calling thread's stack size from its pthread attributes, giving 0 when they cannot be
 * fetched, and marks thread names as cut short.
 */
#include <pthread.h>

#include "thread_stack_size.hpp"

namespace corvel::app::testing_support {

std::size_t current_thread_stack_size() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) {
    return 0;
  }
  std::size_t size = 0;
  pthread_attr_getstacksize(&attributes, &size);
  pthread_attr_destroy(&attributes);
  return size;
}

const bool platform_keeps_whole_thread_names = false;

}  // namespace corvel::app::testing_support
