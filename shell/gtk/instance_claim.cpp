#include "gtk/instance_claim.hpp"

#include <glib-unix.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <thread>
#include <utility>

namespace corvel::shell::gtk {

namespace {

class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }

 private:
  int fd_;
};

// A holder that has bound the name but is not listening yet, or one that is
// ending, refuses connections for a moment; so does a holder whose loop is
// busy for longer than it takes to start. Past these, the caller starts
// beside it.
constexpr int claim_attempts = 50;
constexpr auto between_attempts = std::chrono::milliseconds(20);
constexpr int answer_timeout_ms = 5000;
constexpr char hand_over_taken = '1';

struct AbstractAddress {
  sockaddr_un address{};
  socklen_t length = 0;
};

// The name, with the user's id: the abstract namespace is shared by all the
// users of the machine.
AbstractAddress address_of(const std::string& name) {
  const std::string full = name + ".uid-" + std::to_string(::getuid());
  AbstractAddress result;
  result.address.sun_family = AF_UNIX;
  const std::size_t size = std::min(full.size(), sizeof(result.address.sun_path) - 1);
  std::memcpy(result.address.sun_path + 1, full.data(), size);  // sun_path[0] == 0: abstract
  result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + size);
  return result;
}

bool peer_is_this_user(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == ::getuid();
}

std::string system_error(const char* what) { return std::string{what} + ": " + std::strerror(errno); }

class SocketClaim final : public backend::InstanceClaim {
 public:
  SocketClaim(UniqueFd listener, std::function<void()> on_second_start)
      : listener_(std::move(listener)), on_second_start_(std::move(on_second_start)) {
    source_ = g_unix_fd_add(listener_.get(), G_IO_IN, on_incoming, this);
  }
  ~SocketClaim() override { g_source_remove(source_); }

  SocketClaim(const SocketClaim&) = delete;
  SocketClaim& operator=(const SocketClaim&) = delete;

 private:
  static gboolean on_incoming(gint, GIOCondition, gpointer data) {
    auto* self = static_cast<SocketClaim*>(data);
    int taken = 0;
    for (;;) {
      UniqueFd peer(::accept4(self->listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      if (!peer.valid()) {
        break;
      }
      if (peer_is_this_user(peer.get())) {
        (void)::send(peer.get(), &hand_over_taken, 1, MSG_NOSIGNAL);
        ++taken;
      }
    }
    // Several starts at once bring the window forward once each; the
    // callback may end the claim, so nothing of it is touched after.
    auto callback = self->on_second_start_;
    for (int i = 0; i < taken; ++i) {
      callback();
    }
    return G_SOURCE_CONTINUE;
  }

  UniqueFd listener_;
  std::function<void()> on_second_start_;
  guint source_ = 0;
};

enum class Handing { taken, refused, failed };

// Asks the holder of `address` to take this start over.
Handing hand_over(const AbstractAddress& address, std::string& error) {
  UniqueFd peer(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!peer.valid()) {
    error = system_error("socket");
    return Handing::failed;
  }
  if (::connect(peer.get(), reinterpret_cast<const sockaddr*>(&address.address), address.length) != 0) {
    if (errno == ECONNREFUSED) {
      return Handing::refused;
    }
    error = system_error("connect");
    return Handing::failed;
  }
  if (!peer_is_this_user(peer.get())) {
    error = "the profile's name is held by another user's process";
    return Handing::failed;
  }
  pollfd answer{peer.get(), POLLIN, 0};
  char byte = 0;
  if (::poll(&answer, 1, answer_timeout_ms) == 1 && ::recv(peer.get(), &byte, 1, 0) == 1 && byte == hand_over_taken) {
    return Handing::taken;
  }
  error = "the running instance did not answer";
  return Handing::failed;
}

}  // namespace

std::expected<backend::InstanceClaimOutcome, std::string> claim_instance(const std::string& name,
                                                                         std::function<void()> on_second_start) {
  const AbstractAddress address = address_of(name);
  std::string error = "the running instance refuses connections";
  for (int attempt = 0; attempt < claim_attempts; ++attempt) {
    UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!listener.valid()) {
      return std::unexpected(system_error("socket"));
    }
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address.address), address.length) == 0) {
      if (::listen(listener.get(), SOMAXCONN) != 0) {
        return std::unexpected(system_error("listen"));
      }
      return std::make_unique<SocketClaim>(std::move(listener), std::move(on_second_start));
    }
    if (errno != EADDRINUSE) {
      return std::unexpected(system_error("bind"));
    }
    switch (hand_over(address, error)) {
      case Handing::taken:
        return backend::HandedOver{};
      case Handing::failed:
        return std::unexpected(error);
      case Handing::refused:
        std::this_thread::sleep_for(between_attempts);
        break;
    }
  }
  return std::unexpected(error);
}

}  // namespace corvel::shell::gtk
