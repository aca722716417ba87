#pragma once
// What the runtime loader reads from the system, behind one small interface so
// that its rules can be tested over a fixture instead of the real registry.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvel::shell::win32::webview2 {

enum class RegistryRoot { local_machine, current_user };

// `wow64_32` is the 32-bit view of the registry, where the updater of the
// runtime keeps its keys on 64-bit Windows (WOW6432Node).
enum class RegistryView { native, wow64_32 };

class LoaderSystem {
 public:
  virtual ~LoaderSystem() = default;

  // The variable's value; nothing when it is unset or empty.
  virtual std::optional<std::wstring> environment_variable(const std::wstring& name) const = 0;
  // A REG_SZ value without its terminating NULs; nothing when the key or the
  // value is missing or the value has another type.
  virtual std::optional<std::wstring> registry_text(RegistryRoot root, RegistryView view, const std::wstring& key,
                                                    const std::wstring& value) const = 0;
  // A REG_DWORD value; nothing when the key or the value is missing or the
  // value has another type.
  virtual std::optional<std::uint32_t> registry_number(RegistryRoot root, RegistryView view, const std::wstring& key,
                                                       const std::wstring& value) const = 0;
  // The names the process goes by in per-application policies, most specific
  // first: its explicit application user model ID (when it has one), then its
  // executable's file name.
  virtual std::vector<std::wstring> application_ids() const = 0;
  // The folder of the executable, without a trailing backslash.
  virtual std::wstring executable_folder() const = 0;
  virtual bool file_exists(const std::wstring& path) const = 0;
  // The file-version field of a file's version resource, "a.b.c.d".
  virtual std::optional<std::wstring> file_version(const std::wstring& path) const = 0;
};

}  // namespace corvel::shell::win32::webview2
