#pragma once
// One process per profile on Linux, with two files named after the profile
// in a private folder of the user's (the session's runtime folder):
//
// - "<name>.lock", locked with flock, is the claim itself. The holder leaves
//   its descriptor open across exec, so the engine's helper processes,
//   which the holder starts, hold the lock with it: the profile stays
//   claimed until the last of them has gone. The engine's network process
//   writes local storage and cookies after the shell's own process has
//   ended (closed or killed), and a start in that moment would put a second
//   engine on the profile, whose writes are dropped.
// - "<name>.socket", a listening Unix socket, is how a later start reaches
//   the holder: it connects, and the holder answers with one byte once it
//   has taken the hand-over. Both ends check that the other runs as the
//   same user. Whoever holds the lock replaces a socket file left by a
//   holder that is gone, or by anyone else.
//
// A later start that finds the lock held but nobody answering on the socket
// (the holder is ending, or only its engine is left) waits until the lock is
// free; one whose holder accepts the connection but never answers gives up
// after a while. Both waits are bounded: past them the caller starts on its
// own beside the holder, with the reason.

#include <chrono>
#include <functional>
#include <string>

#include "gtk/dirs/xdg_folders.hpp"
#include "runtime/backend.hpp"

namespace corvel::shell::gtk {

struct ClaimLimits {
  // How long a start waits for the profile to be free of an ending holder
  // and its engine.
  std::chrono::milliseconds profile_wait{10000};
  // How long a start waits for a holder that accepted its connection to
  // answer.
  std::chrono::milliseconds answer_wait{5000};
};

// The folder for the claim's files: $XDG_RUNTIME_DIR when it is a folder of
// this user's that nobody else may enter; else "corvel-<uid>" in the
// temporary folder, made for the purpose (mode 0700), and refused when it is
// anything else than such a folder of this user's.
std::expected<std::string, std::string> private_runtime_folder(const XdgFolders& folders);

// Backend::claim_instance in `folder`, over the thread-default GLib main
// context, which watches the claim's socket.
std::expected<backend::InstanceClaimOutcome, std::string> claim_instance(const std::string& folder,
                                                                         const std::string& name,
                                                                         std::function<void()> on_second_start,
                                                                         ClaimLimits limits = {});

}  // namespace corvel::shell::gtk
