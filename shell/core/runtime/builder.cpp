#include "corvel/shell/builder.hpp"

#include <cstdio>
#include <cstdlib>

#include "runtime/runtime.hpp"

namespace corvel::shell {

Builder Builder::with_defaults() {
  Builder builder;
  builder.setup_hook_ = [](App&) -> std::expected<void, ShellError> { return {}; };
  builder.page_load_hook_ = std::make_shared<const PageLoadHook>([](const Webview&, const PageLoadPayload&) {});
  return builder;
}

Builder& Builder::set_setup_hook(SetupHook hook) & {
  setup_hook_ = std::move(hook);
  return *this;
}

Builder&& Builder::set_setup_hook(SetupHook hook) && { return std::move(set_setup_hook(std::move(hook))); }

Builder& Builder::set_page_load_hook(PageLoadHook hook) & {
  page_load_hook_ = std::make_shared<const PageLoadHook>(std::move(hook));
  return *this;
}

Builder&& Builder::set_page_load_hook(PageLoadHook hook) && { return std::move(set_page_load_hook(std::move(hook))); }

Builder& Builder::set_single_instance(bool single) & {
  single_instance_ = single;
  return *this;
}

Builder&& Builder::set_single_instance(bool single) && { return std::move(set_single_instance(single)); }

ShellError Builder::run(AppContext context) && {
  auto platform = backend::make_platform_backend();
  if (!platform) {
    return ShellError{platform.error()};
  }
  auto exit_code = detail::run_application(**platform, std::move(context), std::move(setup_hook_),
                                           std::move(page_load_hook_), single_instance_);
  if (!exit_code) {
    return exit_code.error();
  }
  platform->reset();
  std::fflush(nullptr);
  std::exit(*exit_code);
}

}  // namespace corvel::shell
