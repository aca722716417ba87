#pragma once
// Completion and event handlers as COM objects around a callable:
//
//   auto handler = make_handler<ICoreWebView2ContentLoadingEventHandler>(
//       [](ICoreWebView2* sender, ICoreWebView2ContentLoadingEventArgs*) { ... });
//
// The callable gets Invoke's arguments (borrowed for the call) and returns
// nothing (the runtime gets S_OK) or an HRESULT. An exception never crosses
// into the runtime: it becomes E_UNEXPECTED.

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

#include "win32/webview2/com_object.hpp"

namespace corvel::shell::win32::webview2 {

namespace detail {

// Invoke's parameter list, read from the interface's declaration. (x64 has a
// single calling convention, so the pattern needs no STDMETHODCALLTYPE.)
template <class Method>
struct InvokeParameters;
template <class Interface, class... Args>
struct InvokeParameters<HRESULT (Interface::*)(Args...)> {
  template <template <class, class...> class Target>
  using apply = Target<Interface, Args...>;
};

template <class Interface, class... Args>
class Callback final : public ComObject<Interface> {
 public:
  using Function = std::function<HRESULT(Args...)>;
  explicit Callback(Function function) : function_(std::move(function)) {}

  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    try {
      return function_(args...);
    } catch (...) {
      return E_UNEXPECTED;
    }
  }

 private:
  Function function_;
};

template <class Interface>
using CallbackFor = typename InvokeParameters<decltype(&Interface::Invoke)>::template apply<Callback>;

}  // namespace detail

template <class Interface, class Callable>
ComPtr<Interface> make_handler(Callable callable) {
  using Object = detail::CallbackFor<Interface>;
  typename Object::Function function = [callable = std::move(callable)](auto... args) mutable -> HRESULT {
    if constexpr (std::is_void_v<decltype(callable(args...))>) {
      callable(args...);
      return S_OK;
    } else {
      return callable(args...);
    }
  };
  return make_com<Object>(std::move(function));
}

}  // namespace corvel::shell::win32::webview2
