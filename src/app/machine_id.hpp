#pragma once
// The machine identifier that becomes the device record's installId: the
// MachineGuid registry value on Windows; on Linux an identifier of this
// application derived from /etc/machine-id, which machine-id(5) asks
// applications never to show. It is read afresh on every call; nothing is
// cached.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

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

// The platform's machine identifier: on Windows trimmed of Unicode white
// space, on Linux app_specific_id of the machine id.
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

// The identifier of this application on the machine whose machine id is
// `machine_id`: HMAC-SHA256 keyed with the machine id's 16 bytes over the
// 16 bytes of `app_id`, of which the first 16 bytes are made a version-4
// UUID (version nibble 4, variant bits 10) and written as Windows writes
// MachineGuid, 36 lowercase characters ("1b4e28ba-2fa1-4d2a-883f-0016d3cca427"),
// so installId has one shape on both systems. The machine id cannot be
// recovered from it, and other applications derive other identifiers.
//
// Both ids are 32 hex digits of either case, or that in UUID form with
// hyphens; a machine id in neither form, or all zero (not yet set up), is
// invalid data.
MachineIdResult app_specific_id(std::string_view machine_id, std::string_view app_id);

}  // namespace corvel::app
