#pragma once
// The program's start: build the shell with the two hooks, make the
// application context on its own thread, and hand both to the shell.

#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "app/context/build_app_context.hpp"
#include "corvel/shell/builder.hpp"
#include "app/thread.hpp"

namespace corvel::app {

inline constexpr std::string_view context_thread_name = "generated context creation";
inline constexpr std::size_t context_thread_stack_size = std::size_t{8} * 1024 * 1024;

// The exit code of every start-up failure.
inline constexpr int startup_failure_exit_code = 101;

// What run puts together. The program uses production_run_parts(); tests
// and test builds of the program replace pieces.
struct RunParts {
  shell::SetupHook setup_hook;
  shell::PageLoadHook page_load_hook;
  // Runs on the context-creation thread; throws when the context cannot be
  // made.
  std::function<shell::AppContext(shell::AssetSet)> build_context;
  std::function<std::expected<NamedThread, SystemError>(std::string, std::size_t, NamedThread::Body)> start_thread;
};

// The hooks of hooks.hpp, build_app_context from `settings` (by default the
// build's own) and NamedThread::start.
RunParts production_run_parts(ProductSettings settings = {});

// run_with(production_run_parts()).
[[noreturn]] void run();

// Never returns: the process ends with the shell's exit code, or with exit
// code 101 and a report on standard error when start-up fails.
[[noreturn]] void run_with(RunParts parts);

}  // namespace corvel::app
