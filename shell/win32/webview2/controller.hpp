#pragma once
// The controller: places the web view's child window inside the host window.

#include "win32/webview2/abi.hpp"

CORVEL_WV2_BEGIN_DECLARATIONS

namespace corvel::shell::win32::webview2 {

struct ICoreWebView2Controller : IUnknown {
  static constexpr GUID iid = guid("4d00c0d1-9434-4eb6-8078-8697a560334f");
  CORVEL_WV2_UNUSED_SLOT(get_IsVisible);                                 // 3
  virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL is_visible) = 0;  // 4
  CORVEL_WV2_UNUSED_SLOT(get_Bounds);                                    // 5
  // 6: in the parent window's client coordinates; the RECT goes by value.
  virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) = 0;
  CORVEL_WV2_UNUSED_SLOT(get_ZoomFactor);                                   // 7
  CORVEL_WV2_UNUSED_SLOT(put_ZoomFactor);                                   // 8
  CORVEL_WV2_UNUSED_SLOT(add_ZoomFactorChanged);                            // 9
  CORVEL_WV2_UNUSED_SLOT(remove_ZoomFactorChanged);                         // 10
  CORVEL_WV2_UNUSED_SLOT(SetBoundsAndZoomFactor);                           // 11
  virtual HRESULT STDMETHODCALLTYPE MoveFocus(MoveFocusReason reason) = 0;  // 12
  CORVEL_WV2_UNUSED_SLOT(add_MoveFocusRequested);                           // 13
  CORVEL_WV2_UNUSED_SLOT(remove_MoveFocusRequested);                        // 14
  CORVEL_WV2_UNUSED_SLOT(add_GotFocus);                                     // 15
  CORVEL_WV2_UNUSED_SLOT(remove_GotFocus);                                  // 16
  CORVEL_WV2_UNUSED_SLOT(add_LostFocus);                                    // 17
  CORVEL_WV2_UNUSED_SLOT(remove_LostFocus);                                 // 18
  // 19: keys pressed while the web view has the keyboard, before the page
  // sees them (only shortcuts: keys with Ctrl or Alt, function keys, Esc...).
  virtual HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* handler,
                                                              EventRegistrationToken* token) = 0;
  CORVEL_WV2_UNUSED_SLOT(remove_AcceleratorKeyPressed);                       // 20
  CORVEL_WV2_UNUSED_SLOT(get_ParentWindow);                                   // 21
  CORVEL_WV2_UNUSED_SLOT(put_ParentWindow);                                   // 22
  virtual HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() = 0;  // 23
  // 24: shuts the web view down and releases every registered handler.
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** core_webview) = 0;  // 25
 protected:
  ~ICoreWebView2Controller() = default;
};

// A colour as the runtime takes it: alpha first, then red, green, blue.
struct Color {
  BYTE a;
  BYTE r;
  BYTE g;
  BYTE b;
  friend bool operator==(const Color&, const Color&) = default;
};

// Asked for only when a default background colour is to be set.
struct ICoreWebView2Controller2 : ICoreWebView2Controller {
  static constexpr GUID iid = guid("c979903e-d4ca-4228-92eb-47ee3fa96eab");
  CORVEL_WV2_UNUSED_SLOT(get_DefaultBackgroundColor);  // 26
  // 27: alpha 0 (transparent) or 255 only; the colour goes by value.
  virtual HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(Color value) = 0;

 protected:
  ~ICoreWebView2Controller2() = default;
};

}  // namespace corvel::shell::win32::webview2

CORVEL_WV2_END_DECLARATIONS
