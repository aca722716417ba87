#include "app/windows/registry_value.hpp"

#include <algorithm>
#include <vector>

namespace corvel::app {
namespace {

class RegistryKey {
 public:
  RegistryKey() = default;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  ~RegistryKey() {
    if (key_) RegCloseKey(key_);
  }
  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

MachineIdError failure(LSTATUS status) {
  return MachineIdError{hresult_from_win32(static_cast<std::uint32_t>(status))};
}

}  // namespace

MachineIdResult read_registry_text(HKEY hive, const std::wstring& key_path, const std::wstring& value_name) {
  RegistryKey key;
  if (const LSTATUS status = RegOpenKeyExW(hive, key_path.c_str(), 0, KEY_READ, key.out()); status != ERROR_SUCCESS) {
    return std::unexpected(failure(status));
  }
  DWORD type = 0;
  DWORD size = 0;
  if (const LSTATUS status = RegQueryValueExW(key.get(), value_name.c_str(), nullptr, &type, nullptr, &size);
      status != ERROR_SUCCESS) {
    return std::unexpected(failure(status));
  }
  // Second query into a zero-filled buffer of exactly the reported size (no
  // buffer for an empty value); it fails if the value has grown meanwhile.
  std::vector<std::byte> data(size);
  DWORD second_size = size;
  if (const LSTATUS status = RegQueryValueExW(key.get(), value_name.c_str(), nullptr, nullptr,
                                              size ? reinterpret_cast<BYTE*>(data.data()) : nullptr, &second_size);
      status != ERROR_SUCCESS) {
    return std::unexpected(failure(status));
  }
  data.resize(std::min<DWORD>(second_size, size));
  return machine_id_from_registry_data(type, data);
}

MachineIdResult read_machine_guid() {
  return read_registry_text(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid");
}

}  // namespace corvel::app
