#pragma once
// The machine identifier that becomes the device record's installId: the
// MachineGuid registry value on Windows, /etc/machine-id on Linux. It is read
// afresh on every call; nothing is cached.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace corvel::app {

// A failed read, with the Windows error code in HRESULT form. No caller shows
// or reports it; it only tells a failure from a success.
struct MachineIdError {
  std::uint32_t hresult;
  friend bool operator==(const MachineIdError&, const MachineIdError&) = default;
};

inline constexpr std::uint32_t hresult_file_not_found = 0x80070002;          // ERROR_FILE_NOT_FOUND
inline constexpr std::uint32_t hresult_invalid_data = 0x8007000D;            // ERROR_INVALID_DATA
inline constexpr std::uint32_t hresult_no_unicode_translation = 0x80070459;  // ERROR_NO_UNICODE_TRANSLATION

// HRESULT_FROM_WIN32: a positive Win32 code c becomes 0x80070000 | (c & 0xFFFF).
constexpr std::uint32_t hresult_from_win32(std::uint32_t code) {
  return code == 0 ? 0 : (code & 0x80000000u) ? code : 0x80070000u | (code & 0xFFFFu);
}

using MachineIdResult = std::expected<std::string, MachineIdError>;

// The platform's machine identifier, trimmed of Unicode white space.
MachineIdResult read_machine_guid();

// Registry value types that hold text.
inline constexpr std::uint32_t registry_type_sz = 1;
inline constexpr std::uint32_t registry_type_expand_sz = 2;

// Converts the data of a registry value to the identifier text: only REG_SZ
// and REG_EXPAND_SZ (unexpanded) are text; the data is little-endian UTF-16
// (an odd last byte ignored), NUL units at the end are dropped, the rest is
// decoded strictly and trimmed.
MachineIdResult machine_id_from_registry_data(std::uint32_t type, std::span<const std::byte> data);

// Converts the contents of a machine-id file: NUL bytes at the end dropped,
// strict UTF-8, trimmed.
MachineIdResult machine_id_from_file_data(std::span<const std::byte> data);

}  // namespace corvel::app
