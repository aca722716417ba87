/*
 * Declares the LoaderSystem that reads the live process, environment, registry and file system,
 * marked final so no class derives from it.
 */
#pragma once
// The loader's view of the real system: environment, registry, files.

#include "win32/webview2/loader_system.hpp"

namespace corvel::shell::win32::webview2 {

// Has no fields, so every call reads the system afresh and instances carry no state between calls.
class WindowsLoaderSystem final : public LoaderSystem {
 public:
  std::optional<std::wstring> environment_variable(const std::wstring& name) const override;
  std::optional<std::wstring> registry_text(RegistryRoot root, RegistryView view, const std::wstring& key,
                                            const std::wstring& value) const override;
  std::optional<std::uint32_t> registry_number(RegistryRoot root, RegistryView view, const std::wstring& key,
                                               const std::wstring& value) const override;
  std::vector<std::wstring> application_ids() const override;
  std::wstring executable_folder() const override;
  bool file_exists(const std::wstring& path) const override;
  std::optional<std::wstring> file_version(const std::wstring& path) const override;
};

}  // namespace corvel::shell::win32::webview2
