#pragma once
// One process per profile on Windows: the claim is a named mutex of the
// session, with a message-only window of the holder's loop thread that a
// later start finds by the same name and sends its hand-over to. The kernel
// drops both with their process.

#include <functional>
#include <string>

#include "runtime/backend.hpp"

namespace corvel::shell::win32 {

// Backend::claim_instance; call it on the thread that runs the loop.
std::expected<backend::InstanceClaimOutcome, std::string> claim_instance(const std::string& name,
                                                                         std::function<void()> on_second_start);

}  // namespace corvel::shell::win32
