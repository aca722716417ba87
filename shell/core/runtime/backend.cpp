#include "runtime/backend.hpp"

#include <utility>

#include "modules/paths/base_directory.hpp"

namespace corvel::shell::backend {

std::optional<std::string> Backend::local_app_data() const {
  auto folder = user_folders().folder(paths::UserFolder::local_data);
  if (!folder || folder->empty()) {
    return std::nullopt;
  }
  return std::move(*folder);
}

}  // namespace corvel::shell::backend
