#include "app/run.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

#include "app/hooks.hpp"

namespace corvel::app {

namespace {

void write_to_stderr(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

// The report of a thread that cannot go on.
void report_thread_failure(std::string_view thread_name, std::string_view message) {
  write_to_stderr("thread '" + std::string{thread_name} + "' failed: " + std::string{message} + "\n");
}

[[noreturn]] void fail_startup(std::string_view message) {
  report_thread_failure("main", message);
  std::exit(startup_failure_exit_code);
}

// Runs on the context-creation thread: the context, or nothing after the
// thread has reported why.
std::optional<shell::AppContext> create_context(const RunParts& parts) {
  try {
    return parts.build_context(shell::AssetSet{});
  } catch (const std::exception& error) {
    report_thread_failure(context_thread_name, error.what());
  } catch (...) {
    report_thread_failure(context_thread_name, "unknown failure");
  }
  return std::nullopt;
}

}  // namespace

RunParts production_run_parts(ProductSettings settings) {
  return RunParts{
      .setup_hook = setup_hook,
      .page_load_hook = page_load_hook,
      .build_context = [settings](shell::AssetSet assets) { return build_app_context(settings, assets); },
      .start_thread = NamedThread::start,
  };
}

void run() { run_with(production_run_parts()); }

void run_with(RunParts parts) {
  auto builder = shell::Builder::with_defaults();
  builder.set_setup_hook(std::move(parts.setup_hook));
  builder.set_page_load_hook(std::move(parts.page_load_hook));
  // A second start brings the running window forward: two processes on one
  // profile would each lose what the other holds of the engine's storage.
  builder.set_single_instance(true);

  std::optional<shell::AppContext> context;
  auto thread = parts.start_thread(std::string{context_thread_name}, context_thread_stack_size,
                                   [&context, &parts] { context = create_context(parts); });
  if (!thread) {
    fail_startup("unable to create thread with 8MiB stack: " + thread.error().debug_description());
  }
  thread->join();
  if (!context) {
    write_to_stderr("the generated application context failed during its creation\n");
    std::exit(startup_failure_exit_code);
  }

  const shell::ShellError error = std::move(builder).run(std::move(*context));
  fail_startup("running the application failed: " + error.message);
}

}  // namespace corvel::app
