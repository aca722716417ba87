#pragma once
// COM for the calling thread, for as long as the owner lives: initialised
// as a single-threaded apartment unless the thread already chose another
// model, and uninitialised only when this owner initialised it. Create,
// use and destroy it on one thread.

#include <windows.h>
#include <objbase.h>

namespace corvel::shell::win32 {

class ComApartment {
 public:
  ComApartment() {
    const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE: already initialised the same way, which still needs its own
    // CoUninitialize. RPC_E_CHANGED_MODE: the thread is in another apartment,
    // which serves as well and is not ours to end.
    initialised_ = result == S_OK || result == S_FALSE;
    usable_ = initialised_ || result == RPC_E_CHANGED_MODE;
  }
  ~ComApartment() {
    if (initialised_) {
      CoUninitialize();
    }
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

  bool usable() const { return usable_; }

 private:
  bool initialised_ = false;
  bool usable_ = false;
};

}  // namespace corvel::shell::win32
