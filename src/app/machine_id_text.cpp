#include <string_view>

#include "corvel/text.hpp"
#include "app/machine_id.hpp"

namespace corvel::app {

MachineIdResult machine_id_from_registry_data(std::uint32_t type, std::span<const std::byte> data) {
  if (type != registry_type_sz && type != registry_type_expand_sz) {
    return std::unexpected(MachineIdError{hresult_invalid_data});
  }
  std::size_t length = data.size() / 2 * 2;
  while (length >= 2 && data[length - 1] == std::byte{0} && data[length - 2] == std::byte{0}) length -= 2;
  const auto text = text::utf16le_bytes_to_utf8(data.first(length));
  if (!text) return std::unexpected(MachineIdError{hresult_no_unicode_translation});
  return std::string(text::trim_white_space(*text));
}

MachineIdResult machine_id_from_file_data(std::span<const std::byte> data) {
  std::size_t length = data.size();
  while (length > 0 && data[length - 1] == std::byte{0}) --length;
  const std::string_view text{reinterpret_cast<const char*>(data.data()), length};
  if (!text::is_valid_utf8(text)) return std::unexpected(MachineIdError{hresult_no_unicode_translation});
  return std::string(text::trim_white_space(text));
}

}  // namespace corvel::app
