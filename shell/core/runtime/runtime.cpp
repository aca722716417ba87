#include "runtime/runtime.hpp"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <utility>

#include "bridge/dispatcher.hpp"
#include "bridge/protocol.hpp"
#include "modules/menus/menu_events.hpp"
#include "modules/module.hpp"
#include "navigation/popup_window.hpp"
#include "runtime/instance_name.hpp"

namespace corvel::shell::detail {

Runtime::Runtime(AppContext context, backend::Backend& platform, SetupHook setup_hook,
                 std::shared_ptr<const PageLoadHook> page_load_hook, bool single_instance)
    : context_(std::move(context)),
      platform_(platform),
      loop_link_(std::make_shared<LoopLink>(platform)),
      setup_hook_(std::move(setup_hook)),
      page_load_hook_(std::move(page_load_hook)),
      single_instance_(single_instance) {}

Runtime::~Runtime() { loop_link_->cut(); }

std::expected<int, ShellError> Runtime::run() {
  if (single_instance_ && !claim_profile()) {
    return 0;
  }
  const int exit_code = platform_.run_loop([this] { start(); }, [this] { end_requested(); });
  // Handles used on other threads from now on find their web view gone.
  loop_link_->cut();
  // Before the windows: the answers still waiting for work refer to them.
  off_loop_.reset();
  windows_.clear();
  services_.reset();
  instance_claim_.reset();
  if (failure_) {
    return std::unexpected(*failure_);
  }
  return exit_code;
}

void Runtime::start() {
  services_.emplace(context_.identity.identifier, *this, platform_.user_folders(), platform_.make_image_decoder());
  off_loop_.emplace(loop_link_,
                    [&platform = platform_] { return images::usable_decoder(platform.make_image_decoder()); });
  for (const auto& config : context_.windows) {
    if (!config.create) {
      continue;
    }
    auto& host = *windows_.emplace_back(std::make_unique<WindowHost>(*this, config));
    if (auto created = host.create(); !created) {
      fail(created.error().message);
      return;
    }
  }
  if (setup_hook_) {
    App app = HandleAccess::app(*this);
    try {
      if (auto done = setup_hook_(app); !done) {
        fail("the setup hook failed: " + done.error().message);
        return;
      }
    } catch (const std::exception& error) {
      fail(std::string{"the setup hook failed: "} + error.what());
      return;
    }
  }
  exit_when_no_window_is_open();
}

bool Runtime::claim_profile() {
  auto name = instance_name(context_, platform_.local_app_data());
  auto outcome = name ? platform_.claim_instance(*name, [this] { second_start(); })
                      : std::expected<backend::InstanceClaimOutcome, std::string>(std::unexpect, name.error());
  if (!outcome) {
    // Two processes on one profile work, only less well (the engine's local
    // storage belongs to one of them at a time): better than no start.
    std::fprintf(stderr, "corvel: running beside another start on this profile: %s\n", outcome.error().c_str());
    return true;
  }
  if (std::holds_alternative<backend::HandedOver>(*outcome)) {
    return false;
  }
  instance_claim_ = std::move(std::get<std::unique_ptr<backend::InstanceClaim>>(*outcome));
  return true;
}

void Runtime::second_start() {
  // The user started the program again to see it: its first open window
  // comes forward. Before the windows exist, they appear on their own.
  for (const auto& window : windows_) {
    if (window->is_open()) {
      window->native_window().bring_forward();
      return;
    }
  }
}

void Runtime::end_requested() {
  // Each window closes as its close button would close it, so that its page
  // hears of it and the engine writes what the page stored; the loop ends
  // with 0 once none is left, as after the user's own close.
  for (const auto& window : windows_) {
    if (window->is_open()) {
      window->native_window().close();
    }
  }
  exit_when_no_window_is_open();
}

void Runtime::fail(std::string message) {
  if (!failure_) {
    failure_ = ShellError{std::move(message)};
  }
  platform_.exit_loop(1);
}

void Runtime::exit_when_no_window_is_open() {
  for (const auto& window : windows_) {
    if (window->is_open()) {
      return;
    }
  }
  platform_.exit_loop(0);
}

std::optional<WebviewWindow> Runtime::find_webview_window(std::string_view label) const {
  for (const auto& window : windows_) {
    // Each window holds exactly one web view; it qualifies when that web
    // view carries the window's own label.
    if (window->is_open() && window->label() == label && window->webview_label() == label) {
      return HandleAccess::webview_window(window->webview().handle());
    }
  }
  return std::nullopt;
}

void Runtime::page_loaded(WindowHost& host, PageLoadEvent event, std::string_view url) {
  if (!page_load_hook_ || !*page_load_hook_ || !host.is_open()) {
    return;
  }
  auto parsed = Url::parse(url);
  if (!parsed) {
    return;
  }
  const PageLoadPayload payload{parsed->href(), event};
  const Webview webview = host.webview().handle();
  const auto hook = page_load_hook_;
  try {
    (*hook)(webview, payload);
  } catch (const std::exception&) {
    // The hook's failure is its own; the engine's event handler goes on.
  }
}

namespace {

// Holds the work a command hands off the loop while the request is routed;
// the runtime gives it to the worker once it has the request's id.
class HeldWork final : public services::OffLoopRunner {
 public:
  explicit HeldWork(const OffLoopWorker& worker) : worker_(worker) {}

  std::expected<void, std::string> run(services::OffLoopWork work, std::size_t bytes) override {
    if (auto room = worker_.has_room(bytes); !room) {
      return room;
    }
    work_ = std::move(work);
    bytes_ = bytes;
    return {};
  }

  services::OffLoopWork take() { return std::exchange(work_, nullptr); }
  std::size_t bytes() const { return bytes_; }

 private:
  const OffLoopWorker& worker_;
  services::OffLoopWork work_;
  std::size_t bytes_ = 0;
};

}  // namespace

std::optional<std::string> Runtime::answer_bridge_message(WindowHost& host, std::string_view body,
                                                          std::optional<std::string_view> top_document_url,
                                                          backend::BridgeReply& reply) {
  auto* native = host.webview().native();
  if (native == nullptr || !host.is_open()) {
    return bridge::encode_failure(std::nullopt, "the window is closed");
  }
  std::vector<modules::WebviewSummary> webviews;
  for (const auto& window : windows_) {
    if (window->is_open()) {
      webviews.push_back({window->webview_label(), window->label()});
    }
  }
  HeldWork held(*off_loop_);
  services::ModuleServices services = services_->module_services();
  services.off_loop = &held;
  const modules::CallScope scope{.app = context_,
                                 .platform = platform_,
                                 .window = host.native_window(),
                                 .webview = *native,
                                 .window_label = host.label(),
                                 .webview_label = host.webview_label(),
                                 .resources = host.resources(),
                                 .webviews = webviews,
                                 .devtools = host.devtools(),
                                 .services = &services,
                                 .menus = host.menus()};
  const bridge::IncomingMessage message{body, top_document_url, host.label(), host.webview_label()};
  auto answer = bridge::answer_or_defer(message, {context_.access, host.origin_rules()}, scope);
  if (auto* text = std::get_if<std::string>(&answer)) {
    return std::move(*text);
  }
  auto work = held.take();
  if (!work) {
    throw std::logic_error("a command answers later without work to do");
  }
  off_loop_->run(
      std::move(work), held.bytes(),
      [&host, document = host.document(), id = std::get<bridge::AnswerLater>(answer).id, reply = std::move(reply)](
          services::AnswerStep step) mutable { host.answer_later(document, id, std::move(step), std::move(reply)); });
  return std::nullopt;
}

backend::NativeWebview* Runtime::open_popup(WindowHost& opener, std::string_view target) {
  if (!opener.is_open()) {
    return nullptr;
  }
  auto config = navigation::popup_window_config(opener.config(), ++popups_opened_);
  auto& host = *windows_.emplace_back(std::make_unique<WindowHost>(*this, std::move(config), opener.label()));
  if (auto created = host.create_popup(opener, target); !created) {
    std::fprintf(stderr, "corvel: a page's window did not open: %s\n", created.error().message.c_str());
    windows_.pop_back();
    return nullptr;
  }
  return host.webview().native();
}

void Runtime::window_closed(WindowHost& host) {
  // The windows a page opened go with the window of that page: a sign-in or
  // chart window has nothing left to answer to.
  for (std::size_t index = 0; index < windows_.size(); ++index) {
    WindowHost& window = *windows_[index];
    if (window.is_open() && window.opener_label() == host.label()) {
      window.native_window().close();
    }
  }
  exit_when_no_window_is_open();
}

page_permissions::AnswerStore& Runtime::permission_answers(const std::string& profile_folder) {
  auto& store = permission_answers_[profile_folder];
  if (!store) {
    store = std::make_unique<page_permissions::AnswerStore>(profile_folder + "/" +
                                                            std::string{page_permissions::answers_file_name});
  }
  return *store;
}

void Runtime::page_gone(WindowHost& host) {
  if (services_) {
    services_->page_gone(host.webview_label(), host.resources());
  }
  if (auto* menus = host.menus()) {
    menus->page_left(host.webview_label());
  }
}

void Runtime::menu_clicked(WindowHost& host, const menus::MenuClick& click) {
  raise_window_event(host, menus::menu_item_clicked, menus::click_payload(click, host.label()));
  if (click.action) {
    // Outside the native menu's own handling of the click: the action may
    // close the window.
    platform_.post([this, window = &host, action = *click.action] { carry_out(*window, action); });
  }
}

void Runtime::carry_out(WindowHost& host, menus::PredefinedAction action) {
  if (action == menus::PredefinedAction::quit) {
    platform_.exit_loop(0);
    return;
  }
  if (!host.is_open() || host.native_window().carry_out(action)) {
    return;
  }
  if (auto script = menus::editing_script(action)) {
    // As for every evaluation, the engine's refusal is the page's loss alone.
    (void)host.webview().evaluate(std::move(*script));
  } else if (action == menus::PredefinedAction::maximize) {
    host.native_window().toggle_maximize();
  }
}

void Runtime::raise_window_event(WindowHost& host, std::string_view event, const nlohmann::json& payload) {
  if (services_) {
    services_->raise_window_event(host.label(), event, payload);
  }
}

void Runtime::evaluate_in(std::string_view webview_label, std::string script) {
  for (const auto& window : windows_) {
    if (window->is_open() && window->webview_label() == webview_label) {
      // The engine's refusal is the page's loss alone, as for every evaluation.
      (void)window->webview().evaluate(std::move(script));
      return;
    }
  }
}

std::expected<int, ShellError> run_application(backend::Backend& platform, AppContext context, SetupHook setup_hook,
                                               std::shared_ptr<const PageLoadHook> page_load_hook,
                                               bool single_instance) {
  Runtime runtime(std::move(context), platform, std::move(setup_hook), std::move(page_load_hook), single_instance);
  return runtime.run();
}

}  // namespace corvel::shell::detail
