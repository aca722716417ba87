#pragma once
// Objects of ours that the runtime holds by COM reference: the options object
// and every handler.

#include <atomic>
#include <memory>
#include <utility>

#include "win32/webview2/com_ptr.hpp"

namespace corvel::shell::win32::webview2 {

// IUnknown for an object that implements one interface: it answers for
// IUnknown and that interface, counts references, and deletes itself when the
// last one goes.
template <class Interface>
class ComObject : public Interface {
 public:
  ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;
  virtual ~ComObject() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID requested, void** object) override {
    if (!object) return E_POINTER;
    if (same_guid(requested, iid_of<IUnknown>()) || same_guid(requested, iid_of<Interface>())) {
      *object = static_cast<Interface*>(this);
      this->AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<ULONG> references_{1};
};

// Creates an object whose first reference the returned pointer owns.
template <class Object, class... Args>
ComPtr<Object> make_com(Args&&... args) {
  return ComPtr<Object>::adopt(std::make_unique<Object>(std::forward<Args>(args)...).release());
}

}  // namespace corvel::shell::win32::webview2
