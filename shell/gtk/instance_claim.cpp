#include "gtk/instance_claim.hpp"

#include <fcntl.h>
#include <glib-unix.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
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

using Clock = std::chrono::steady_clock;

constexpr auto between_attempts = std::chrono::milliseconds(20);
constexpr char hand_over_taken = '1';

std::string system_error(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string seconds_text(std::chrono::milliseconds duration) {
  const auto tenths = (duration.count() + 50) / 100;
  return std::to_string(tenths / 10) + (tenths % 10 != 0 ? "." + std::to_string(tenths % 10) : "") + " s";
}

// A folder of this user's that no one else may enter or list: the claim's
// files in it are out of other users' reach.
std::expected<void, std::string> check_private_folder(const std::string& folder, bool follow_link) {
  struct stat status {};
  if ((follow_link ? ::stat(folder.c_str(), &status) : ::lstat(folder.c_str(), &status)) != 0) {
    return std::unexpected(system_error(folder));
  }
  if (!S_ISDIR(status.st_mode)) {
    return std::unexpected(folder + " is not a folder");
  }
  if (status.st_uid != ::getuid()) {
    return std::unexpected(folder + " belongs to another user");
  }
  if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    return std::unexpected(folder + " is open to other users");
  }
  return {};
}

struct SocketAddress {
  sockaddr_un address{};
  socklen_t length = 0;
};

std::expected<SocketAddress, std::string> address_of(const std::string& path) {
  SocketAddress result;
  if (path.size() >= sizeof(result.address.sun_path)) {
    return std::unexpected("the socket path is too long for a Unix socket: " + path);
  }
  result.address.sun_family = AF_UNIX;
  std::memcpy(result.address.sun_path, path.data(), path.size());
  result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  return result;
}

bool peer_is_this_user(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == ::getuid();
}

class SocketClaim final : public backend::InstanceClaim {
 public:
  SocketClaim(UniqueFd lock, UniqueFd listener, std::string socket_path, std::function<void()> on_second_start)
      : lock_(std::move(lock)),
        listener_(std::move(listener)),
        socket_path_(std::move(socket_path)),
        on_second_start_(std::move(on_second_start)) {
    source_ = g_unix_fd_add(listener_.get(), G_IO_IN, on_incoming, this);
  }
  ~SocketClaim() override {
    g_source_remove(source_);
    // Still under the lock: nobody else has bound the path meanwhile. A
    // start that comes now finds no socket and waits for the lock, which
    // the engine's helpers may hold a little longer.
    ::unlink(socket_path_.c_str());
  }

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

  UniqueFd lock_;  // first in, last out: the socket goes while the lock is held
  UniqueFd listener_;
  std::string socket_path_;
  std::function<void()> on_second_start_;
  guint source_ = 0;
};

enum class Handing {
  taken,   // the holder answered
  nobody,  // no socket, or nobody listening, or a holder that closed without answering: it is ending
  silent,  // connected, and no answer in time
  failed,  // error says why
};

// Asks the holder listening at `address` to take this start over.
Handing hand_over(const SocketAddress& address, std::chrono::milliseconds answer_wait, std::string& error) {
  // Not blocking: a listener whose queue is full would hold connect() for
  // as long as it does not accept.
  UniqueFd peer(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!peer.valid()) {
    error = system_error("socket");
    return Handing::failed;
  }
  if (::connect(peer.get(), reinterpret_cast<const sockaddr*>(&address.address), address.length) != 0) {
    if (errno == ENOENT || errno == ECONNREFUSED || errno == EAGAIN) {
      return Handing::nobody;
    }
    error = system_error("connect");
    return Handing::failed;
  }
  if (!peer_is_this_user(peer.get())) {
    error = "the profile's socket is held by another user's process";
    return Handing::failed;
  }
  pollfd answer{peer.get(), POLLIN, 0};
  const int ready = ::poll(&answer, 1, static_cast<int>(answer_wait.count()));
  if (ready == 0) {
    error = "the running instance did not answer within " + seconds_text(answer_wait);
    return Handing::silent;
  }
  char byte = 0;
  if (ready == 1 && ::recv(peer.get(), &byte, 1, 0) == 1) {
    if (byte == hand_over_taken) {
      return Handing::taken;
    }
    error = "the running instance gave an unknown answer";
    return Handing::failed;
  }
  return Handing::nobody;
}

// The socket of a new holder, at `path` in place of whatever was there.
std::expected<UniqueFd, std::string> listen_at(const std::string& path, const SocketAddress& address) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return std::unexpected(system_error("cannot replace " + path));
  }
  UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!listener.valid()) {
    return std::unexpected(system_error("socket"));
  }
  if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address.address), address.length) != 0) {
    return std::unexpected(system_error("bind " + path));
  }
  if (::listen(listener.get(), SOMAXCONN) != 0) {
    return std::unexpected(system_error("listen"));
  }
  return listener;
}

}  // namespace

std::expected<std::string, std::string> private_runtime_folder(const XdgFolders& folders) {
  auto runtime = folders.folder(paths::UserFolder::runtime);
  if (runtime && check_private_folder(*runtime, true)) {
    return std::move(*runtime);
  }
  auto temp = folders.folder(paths::UserFolder::temp);
  if (!temp) {
    return std::unexpected(std::move(temp.error()));
  }
  std::string own = *temp + "/corvel-" + std::to_string(::getuid());
  if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) {
    return std::unexpected(system_error("cannot make " + own));
  }
  // Not followed: a link someone put there in advance could lead anywhere.
  if (auto checked = check_private_folder(own, false); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  return own;
}

std::expected<backend::InstanceClaimOutcome, std::string> claim_instance(const std::string& folder,
                                                                         const std::string& name,
                                                                         std::function<void()> on_second_start,
                                                                         ClaimLimits limits) {
  const std::string socket_path = folder + "/" + name + ".socket";
  const auto address = address_of(socket_path);
  if (!address) {
    return std::unexpected(address.error());
  }
  const std::string lock_path = folder + "/" + name + ".lock";
  UniqueFd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!lock.valid()) {
    return std::unexpected(system_error(lock_path));
  }
  const auto deadline = Clock::now() + limits.profile_wait;
  for (;;) {
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
      auto listener = listen_at(socket_path, *address);
      if (!listener) {
        return std::unexpected(listener.error());
      }
      // From now on every process this one starts (the engine's helpers)
      // keeps the lock's descriptor, and so the lock, as long as it lives.
      if (::fcntl(lock.get(), F_SETFD, 0) != 0) {
        return std::unexpected(system_error("fcntl"));
      }
      return std::make_unique<SocketClaim>(std::move(lock), std::move(*listener), socket_path,
                                           std::move(on_second_start));
    }
    if (errno != EWOULDBLOCK) {
      return std::unexpected(system_error("flock " + lock_path));
    }
    std::string error;
    switch (hand_over(*address, limits.answer_wait, error)) {
      case Handing::taken:
        return backend::HandedOver{};
      case Handing::silent:
      case Handing::failed:
        return std::unexpected(error);
      case Handing::nobody:
        break;
    }
    if (Clock::now() >= deadline) {
      return std::unexpected("the profile was still in use by an ending instance after " +
                             seconds_text(limits.profile_wait));
    }
    std::this_thread::sleep_for(between_attempts);
  }
}

}  // namespace corvel::shell::gtk
