// The whole loader against the stand-in runtime: it finds the client DLL in a
// fixed folder, calls its export with our options, and the environment
// arrives through the message loop.

#include "win32/webview2/loader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "win32/webview2/handler.hpp"
#include "win32/webview2/windows_loader_system.hpp"

namespace corvel::shell::win32::webview2 {
namespace {

// Holds a single-threaded apartment for one test, and the log check expects apartment_is_sta to be
// true; the destructor uninitialises it even when an ASSERT leaves the test early.
class ComApartment {
 public:
  ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  ~ComApartment() { CoUninitialize(); }
};

// Dispatches this thread's messages until the completion handler sets done, giving up after 500
// rounds of 10 ms, about five seconds; the caller then asserts done itself.
void pump_until(const bool& done) {
  for (int round = 0; round < 500 && !done; ++round) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(10);
  }
}

TEST(Loader, StartsTheRuntimeInAFixedFolder) {
  const ComApartment apartment;
  const std::filesystem::path log = std::filesystem::temp_directory_path() / "corvel-loader-test.log";
  // Removing the old log first keeps a line from an earlier run from passing the checks below.
  std::filesystem::remove(log);
  ASSERT_TRUE(SetEnvironmentVariableW(L"CORVEL_FAKE_WEBVIEW2_LOG", log.wstring().c_str()));
  // Set alongside the host's "--host" so the log shows the loader appending the variable's text
  // after the host's arguments.
  ASSERT_TRUE(SetEnvironmentVariableW(L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", L"--from-variable"));

  bool done = false;
  HRESULT delivered = E_FAIL;
  ComPtr<ICoreWebView2Environment> environment;
  const auto handler = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [&](HRESULT result, ICoreWebView2Environment* created) {
        delivered = result;
        environment = ComPtr<ICoreWebView2Environment>::retain(created);
        done = true;
      });
  LoaderSettings host;
  host.browser_executable_folder = CORVEL_FAKE_RUNTIME_FOLDER;
  host.user_data_folder = L"C:\\profile";
  host.additional_browser_arguments = L"--host";
  const WindowsLoaderSystem system;
  auto started = start_environment(host, system, handler);
  ASSERT_TRUE(started.has_value()) << std::hex << started.error();
  EXPECT_EQ(started->runtime.kind, RuntimeKind::fixed_version);
  EXPECT_EQ(started->runtime.version, (RuntimeVersion{{120, 0, 2210, 91}}));
  EXPECT_FALSE(done) << "the environment must arrive through the message loop";
  pump_until(done);
  ASSERT_TRUE(done);
  EXPECT_EQ(delivered, S_OK);
  EXPECT_TRUE(environment);
  environment.reset();

  // Only the first line is read: the one call into the loaded DLL, written as JSON fields that are
  // matched as substrings.
  std::ifstream file(log);
  std::string line;
  std::getline(file, line);
  EXPECT_NE(line.find("\"call\":\"CreateWebViewEnvironmentWithOptionsInternal\""), std::string::npos) << line;
  EXPECT_NE(line.find("\"additional_browser_arguments\":\"--host --from-variable\""), std::string::npos) << line;
  EXPECT_NE(line.find("\"runtime_type\":1"), std::string::npos) << line;
  EXPECT_NE(line.find("\"user_data_folder\":\"C:\\\\profile\""), std::string::npos) << line;
  EXPECT_NE(line.find("\"check_running_instance\":true"), std::string::npos) << line;
  EXPECT_NE(line.find("\"apartment_is_sta\":true"), std::string::npos) << line;
  // These variables are process-wide, so they are cleared to keep them out of later tests.
  SetEnvironmentVariableW(L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", nullptr);
  SetEnvironmentVariableW(L"CORVEL_FAKE_WEBVIEW2_LOG", nullptr);
}

// A folder without the client DLL fails start_environment with ERROR_FILE_NOT_FOUND before any
// runtime is called, so the handler never runs.
TEST(Loader, ReportsAMissingRuntimeWithoutCallingTheHandler) {
  bool called = false;
  const auto handler = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [&](HRESULT, ICoreWebView2Environment*) { called = true; });
  LoaderSettings host;
  host.browser_executable_folder = std::filesystem::temp_directory_path().wstring();
  const auto started = start_environment(host, WindowsLoaderSystem{}, handler);
  ASSERT_FALSE(started.has_value());
  EXPECT_EQ(started.error(), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace corvel::shell::win32::webview2
