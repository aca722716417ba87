/*
 * Answers every LoaderSystem query from public maps and sets that a test fills before it calls the
 * loader, so nothing reads the real environment, registry or disk. Text and number registry values
 * sit in separate maps, each keyed by root, view, key and value name. A value stored as a number
 * is therefore never found by registry_text, and the reverse also holds. Any key that was never
 * set reads as nullopt, or as false from file_exists.
 */
#pragma once
// A system for the loader's tests: environment variables, registry values and
// files are whatever the test puts into it.

#include <map>
#include <set>
#include <tuple>

#include "win32/webview2/loader_system.hpp"

namespace corvel::shell::win32::webview2::testing {

class FakeLoaderSystem final : public LoaderSystem {
 public:
  using RegistryAddress = std::tuple<RegistryRoot, RegistryView, std::wstring, std::wstring>;

  std::map<std::wstring, std::wstring> variables;
  std::map<RegistryAddress, std::wstring> registry;  // REG_SZ values
  std::map<RegistryAddress, std::uint32_t> numbers;  // REG_DWORD values
  // Lookups try these in order; a test that checks that order replaces the whole vector.
  std::vector<std::wstring> ids{L"corvel-dirore.exe"};
  std::wstring folder = L"C:\\Program Files\\Corvel Dirore";
  std::set<std::wstring> files;
  // Maps a file path to its version text; a path listed in files but absent here reports no
  // version.
  std::map<std::wstring, std::wstring> versions;

  std::optional<std::wstring> environment_variable(const std::wstring& name) const override {
    return find(variables, name);
  }
  std::optional<std::wstring> registry_text(RegistryRoot root, RegistryView view, const std::wstring& key,
                                            const std::wstring& value) const override {
    return find(registry, RegistryAddress{root, view, key, value});
  }
  std::optional<std::uint32_t> registry_number(RegistryRoot root, RegistryView view, const std::wstring& key,
                                               const std::wstring& value) const override {
    const auto found = numbers.find(RegistryAddress{root, view, key, value});
    if (found == numbers.end()) return std::nullopt;
    return found->second;
  }
  std::vector<std::wstring> application_ids() const override { return ids; }
  std::wstring executable_folder() const override { return folder; }
  bool file_exists(const std::wstring& path) const override { return files.contains(path); }
  std::optional<std::wstring> file_version(const std::wstring& path) const override { return find(versions, path); }

 private:
  // Copies the found value into the optional and returns nullopt for an absent key;
  // registry_number does its own lookup because this helper always returns std::wstring.
  template <class Map, class Key>
  static std::optional<std::wstring> find(const Map& map, const Key& key) {
    const auto found = map.find(key);
    if (found == map.end()) return std::nullopt;
    return found->second;
  }
};

}  // namespace corvel::shell::win32::webview2::testing
