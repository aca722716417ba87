#pragma once
// Threads with a name and a stack size fixed when they are created, which
// std::thread cannot do. One platform file implements it: pthreads on Linux,
// CreateThread on Windows.

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace corvel::app {

// An operating-system error code and the system's own text for it.
struct SystemError {
  long code = 0;
  std::string message;

  // "os error 11 (Resource temporarily unavailable)"
  std::string debug_description() const;
};

class NamedThread {
 public:
  using Body = std::move_only_function<void()>;

  // Starts `body` on a new thread whose stack reserves `stack_size` bytes.
  // The thread is named `name` where the platform shows thread names (Linux
  // keeps the first 15 bytes). The body must not let an exception out.
  static std::expected<NamedThread, SystemError> start(std::string name, std::size_t stack_size, Body body);

  NamedThread(NamedThread&& other) noexcept;
  NamedThread& operator=(NamedThread&& other) noexcept;
  // Waits for the thread when it was not joined yet.
  ~NamedThread();

  // Waits, without a time limit, until the thread has ended.
  void join();

 private:
  struct Native;
  // Defined by the platform file, where Native is complete.
  struct NativeDeleter {
    void operator()(Native* native) const;
  };
  using NativePtr = std::unique_ptr<Native, NativeDeleter>;

  explicit NamedThread(NativePtr native);
  NativePtr native_;
};

// The calling thread's name as the platform reports it ("" when it has none).
std::string current_thread_name();

// The longest prefix of `name` of at most `max_bytes` bytes that does not cut
// a UTF-8 sequence.
std::string truncate_utf8(std::string_view name, std::size_t max_bytes);

}  // namespace corvel::app
