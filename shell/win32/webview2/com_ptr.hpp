#pragma once
// Owning pointer to a COM interface: releases its reference when it goes.

#include <type_traits>
#include <utility>

#include "win32/webview2/guid.hpp"

namespace corvel::shell::win32::webview2 {

template <class Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  ComPtr(const ComPtr& other) : pointer_(other.pointer_) { add_ref(); }
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  // A pointer to an object is also a pointer to each interface it derives from.
  template <class Derived>
    requires(!std::is_same_v<Derived, Interface> && std::is_convertible_v<Derived*, Interface*>)
  ComPtr(ComPtr<Derived> other) : pointer_(other.detach()) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(pointer_, other.pointer_);
    return *this;
  }
  ~ComPtr() { reset(); }

  // Takes over a reference the caller already owns (an out-parameter's).
  static ComPtr adopt(Interface* pointer) {
    ComPtr result;
    result.pointer_ = pointer;
    return result;
  }
  // Adds a reference of its own to a borrowed pointer.
  static ComPtr retain(Interface* pointer) {
    ComPtr result = adopt(pointer);
    result.add_ref();
    return result;
  }

  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

  // For out-parameters: drops what is held and hands out the slot.
  Interface** put() {
    reset();
    return &pointer_;
  }

  // Gives up ownership of the reference without releasing it.
  [[nodiscard]] Interface* detach() { return std::exchange(pointer_, nullptr); }

  void reset() {
    if (Interface* old = std::exchange(pointer_, nullptr)) old->Release();
  }

  // Another interface of the same object, or null.
  template <class Other>
  ComPtr<Other> query() const {
    ComPtr<Other> result;
    if (pointer_) {
      pointer_->QueryInterface(iid_of<Other>(), reinterpret_cast<void**>(result.put()));
    }
    return result;
  }

 private:
  void add_ref() {
    if (pointer_) pointer_->AddRef();
  }

  Interface* pointer_ = nullptr;
};

}  // namespace corvel::shell::win32::webview2
