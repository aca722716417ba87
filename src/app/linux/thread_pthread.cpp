// NamedThread over POSIX threads.

#include <pthread.h>

#include <cstring>

#include "app/thread.hpp"

namespace corvel::app {

namespace {

// Linux thread names hold 15 bytes and a terminating zero.
constexpr std::size_t max_name_bytes = 15;

struct StartState {
  std::string name;
  NamedThread::Body body;
};

void* thread_entry(void* argument) {
  const std::unique_ptr<StartState> state{static_cast<StartState*>(argument)};
  pthread_setname_np(pthread_self(), truncate_utf8(state->name, max_name_bytes).c_str());
  state->body();
  return nullptr;
}

SystemError system_error(int code) {
  char buffer[256] = {};
  // The GNU variant returns the text, in the buffer or a static string.
  const char* text = strerror_r(code, buffer, sizeof buffer);
  return SystemError{code, text};
}

class ThreadAttributes {
 public:
  ThreadAttributes() { pthread_attr_init(&attributes_); }
  ~ThreadAttributes() { pthread_attr_destroy(&attributes_); }
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;
  pthread_attr_t* get() { return &attributes_; }

 private:
  pthread_attr_t attributes_{};
};

}  // namespace

struct NamedThread::Native {
  pthread_t handle{};
};

void NamedThread::NativeDeleter::operator()(Native* native) const { std::default_delete<Native>{}(native); }

std::expected<NamedThread, SystemError> NamedThread::start(std::string name, std::size_t stack_size, Body body) {
  ThreadAttributes attributes;
  if (const int failed = pthread_attr_setstacksize(attributes.get(), stack_size); failed != 0) {
    return std::unexpected(system_error(failed));
  }
  auto state = std::make_unique<StartState>(StartState{std::move(name), std::move(body)});
  NativePtr native(std::make_unique<Native>().release());
  if (const int failed = pthread_create(&native->handle, attributes.get(), thread_entry, state.get()); failed != 0) {
    return std::unexpected(system_error(failed));
  }
  // The thread owns its start state from here on.
  state.release();
  return NamedThread(std::move(native));
}

void NamedThread::join() {
  if (native_) {
    pthread_join(native_->handle, nullptr);
    native_.reset();
  }
}

std::string current_thread_name() {
  char name[64] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) {
    return {};
  }
  return name;
}

}  // namespace corvel::app
