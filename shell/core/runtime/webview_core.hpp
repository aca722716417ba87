#pragma once
// The shell's side of one web view: its labels, the native web view while it
// exists, and script evaluation from any thread. Handles (corvel::shell::
// Webview) refer to it weakly; from another thread it reaches the loop only
// through the runtime's loop link, never the backend itself, which may be
// gone by then.

#include <expected>
#include <memory>
#include <string>

#include "corvel/shell/app.hpp"
#include "corvel/shell/error.hpp"
#include "corvel/shell/webview.hpp"
#include "runtime/backend.hpp"
#include "runtime/loop_link.hpp"

namespace corvel::shell::detail {

class WebviewCore : public std::enable_shared_from_this<WebviewCore> {
 public:
  WebviewCore(std::shared_ptr<LoopLink> loop, std::string label, std::string window_label);

  const std::string& label() const { return label_; }
  const std::string& window_label() const { return window_label_; }

  // The native web view, or null once it is gone.
  void attach(backend::NativeWebview* native) { native_ = native; }
  backend::NativeWebview* native() const { return native_; }

  // On the loop thread: hands the script to the web view. From any other
  // thread: posts the same to the loop and reports success, or the web view
  // gone once the loop has ended.
  [[nodiscard]] std::expected<void, ShellError> evaluate(std::string script);

  Webview handle();

 private:
  ShellError gone() const;

  std::shared_ptr<LoopLink> loop_;
  backend::NativeWebview* native_ = nullptr;
  std::string label_;
  std::string window_label_;
};

// Makes and opens the public handles; the public classes name it their friend.
struct HandleAccess {
  static App app(Runtime& runtime) { return App{runtime}; }
  static Runtime& runtime(const App& app) { return *app.runtime_; }

  static Webview webview(std::weak_ptr<WebviewCore> core, std::string label, std::string window_label) {
    return Webview{std::move(core), std::move(label), std::move(window_label)};
  }
  static std::shared_ptr<WebviewCore> core(const Webview& webview) { return webview.core_.lock(); }
  static WebviewWindow webview_window(Webview webview) { return WebviewWindow{std::move(webview)}; }
};

}  // namespace corvel::shell::detail
