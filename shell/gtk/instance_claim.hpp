#pragma once
// One process per profile on Linux: the claim is a listening socket in the
// abstract Unix namespace, which the kernel frees with its process (no file
// is left behind by a crash). A later start connects to it, and the holder
// answers with one byte once it has taken the hand-over. Both sides check
// that the other runs as the same user.

#include <functional>
#include <string>

#include "runtime/backend.hpp"

namespace corvel::shell::gtk {

// Backend::claim_instance over the thread-default GLib main context, which
// watches the claim's socket.
std::expected<backend::InstanceClaimOutcome, std::string> claim_instance(const std::string& name,
                                                                         std::function<void()> on_second_start);

}  // namespace corvel::shell::gtk
