#include "app/thread.hpp"

namespace corvel::app {

std::string SystemError::debug_description() const { return "os error " + std::to_string(code) + " (" + message + ")"; }

std::string truncate_utf8(std::string_view name, std::size_t max_bytes) {
  if (name.size() <= max_bytes) {
    return std::string{name};
  }
  std::size_t end = max_bytes;
  // Step back over continuation bytes to the start of the cut sequence.
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) {
    --end;
  }
  return std::string{name.substr(0, end)};
}

NamedThread::NamedThread(NativePtr native) : native_(std::move(native)) {}

NamedThread::NamedThread(NamedThread&& other) noexcept = default;

NamedThread& NamedThread::operator=(NamedThread&& other) noexcept {
  if (this != &other) {
    join();
    native_ = std::move(other.native_);
  }
  return *this;
}

NamedThread::~NamedThread() { join(); }

}  // namespace corvel::app
