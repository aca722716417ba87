// Tells the setup program whether the installed program will find a WebView2
// runtime, by the loader's own rules (overrides, policies, installed channels)
// as they apply to the program's path rather than to this helper's.
//
//   runtime_check <path of the installed program>
//   exit code 0: a runtime is found, 1: none, 2: wrong arguments

#include <windows.h>

#include "win32/webview2/loader_settings.hpp"
#include "win32/webview2/runtime_search.hpp"
#include "win32/webview2/windows_loader_system.hpp"

namespace {

using namespace corvel::shell::win32::webview2;

// The real system, seen as the program at `program_path` sees it: the
// program's folder for relative paths and its file name for policies.
class ProgramLoaderSystem final : public LoaderSystem {
 public:
  explicit ProgramLoaderSystem(std::wstring program_path) : path_(std::move(program_path)) {}

  std::optional<std::wstring> environment_variable(const std::wstring& name) const override {
    return system_.environment_variable(name);
  }
  std::optional<std::wstring> registry_text(RegistryRoot root, RegistryView view, const std::wstring& key,
                                            const std::wstring& value) const override {
    return system_.registry_text(root, view, key, value);
  }
  std::optional<std::uint32_t> registry_number(RegistryRoot root, RegistryView view, const std::wstring& key,
                                               const std::wstring& value) const override {
    return system_.registry_number(root, view, key, value);
  }
  std::vector<std::wstring> application_ids() const override {
    const auto slash = path_.find_last_of(L"\\/");
    return {slash == std::wstring::npos ? path_ : path_.substr(slash + 1)};
  }
  std::wstring executable_folder() const override {
    const auto slash = path_.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path_.substr(0, slash);
  }
  bool file_exists(const std::wstring& path) const override { return system_.file_exists(path); }
  std::optional<std::wstring> file_version(const std::wstring& path) const override {
    return system_.file_version(path);
  }

 private:
  std::wstring path_;
  WindowsLoaderSystem system_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  const ProgramLoaderSystem system{argv[1]};
  // The program asks for no particular runtime: the loader's defaults.
  return find_runtime(apply_overrides(LoaderSettings{}, system), system) ? 0 : 1;
}
