// Our interface declarations against the runtime's function tables: every
// method we call sits at the slot the runtime has it in. The stand-in runtime
// of the Wine tests is built from the same declarations, so only this test
// catches a slot that is off by one.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "win32/webview2/handler.hpp"
#include "win32/webview2/environment_options.hpp"
#include "win32/webview2/webview2.hpp"

namespace corvel::shell::win32::webview2 {
namespace {

// g++ (Itanium C++ ABI, also on mingw-w64) represents a pointer to a virtual
// member function as 1 + the byte offset of its slot in the function table.
template <class Method>
std::size_t slot(Method method) {
  // Under that ABI a member function pointer is two words: the function pointer or slot code, and
  // the adjustment applied to `this`.
  struct Representation {
    std::uintptr_t pointer;
    std::ptrdiff_t adjustment;
  };
  // Any other representation size stops the build instead of misreading the bytes.
  static_assert(sizeof(Method) == sizeof(Representation));
  Representation representation;
  // The bytes are copied because a member function pointer cannot be cast to an integer.
  std::memcpy(&representation, &method, sizeof representation);
  // A non-virtual member yields an aligned address, so a remainder of 1 marks a slot. On 64-bit,
  // slot 3 is stored as 1 + 3 × 8 = 25, and (25 − 1) / 8 = 3.
  EXPECT_EQ(representation.pointer % sizeof(void*), 1u) << "not a virtual function";
  return (representation.pointer - 1) / sizeof(void*);
}

// IUnknown takes slots 0 to 2, so the first method an interface declares itself sits at slot 3. A
// method missing from or added to a declaration shifts every later slot and fails the later checks
// here.
TEST(WebView2Declarations, MethodsSitInTheRuntimesSlots) {
  EXPECT_EQ(slot(&IUnknown::AddRef), 1u);
  EXPECT_EQ(slot(&IUnknown::Release), 2u);

  // Gaps between checked numbers are methods declared but not called. Each one still has to be
  // declared so that the checked slots after it land where the runtime has them.
  EXPECT_EQ(slot(&ICoreWebView2Environment::CreateCoreWebView2Controller), 3u);
  EXPECT_EQ(slot(&ICoreWebView2Environment::CreateWebResourceResponse), 4u);
  EXPECT_EQ(slot(&ICoreWebView2Environment::unused_remove_NewBrowserVersionAvailable), 7u);

  EXPECT_EQ(slot(&ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments), 3u);
  EXPECT_EQ(slot(&ICoreWebView2EnvironmentOptions::get_Language), 5u);
  EXPECT_EQ(slot(&ICoreWebView2EnvironmentOptions::get_TargetCompatibleBrowserVersion), 7u);
  EXPECT_EQ(slot(&ICoreWebView2EnvironmentOptions::put_AllowSingleSignOnUsingOSPrimaryAccount), 10u);

  EXPECT_EQ(slot(&ICoreWebView2Controller::put_IsVisible), 4u);
  EXPECT_EQ(slot(&ICoreWebView2Controller::put_Bounds), 6u);
  EXPECT_EQ(slot(&ICoreWebView2Controller::MoveFocus), 12u);
  EXPECT_EQ(slot(&ICoreWebView2Controller::add_AcceleratorKeyPressed), 19u);
  EXPECT_EQ(slot(&ICoreWebView2Controller::NotifyParentWindowPositionChanged), 23u);
  EXPECT_EQ(slot(&ICoreWebView2Controller::Close), 24u);
  EXPECT_EQ(slot(&ICoreWebView2Controller::get_CoreWebView2), 25u);
  // The derived Controller2 continues the base table after slot 25, so a wrong count of base
  // methods moves this slot.
  EXPECT_EQ(slot(&ICoreWebView2Controller2::put_DefaultBackgroundColor), 27u);

  EXPECT_EQ(slot(&ICoreWebView2::get_Settings), 3u);
  EXPECT_EQ(slot(&ICoreWebView2::get_Source), 4u);
  EXPECT_EQ(slot(&ICoreWebView2::Navigate), 5u);
  EXPECT_EQ(slot(&ICoreWebView2::add_ContentLoading), 9u);
  EXPECT_EQ(slot(&ICoreWebView2::add_SourceChanged), 11u);
  EXPECT_EQ(slot(&ICoreWebView2::add_NavigationCompleted), 15u);
  EXPECT_EQ(slot(&ICoreWebView2::add_ProcessFailed), 25u);
  EXPECT_EQ(slot(&ICoreWebView2::AddScriptToExecuteOnDocumentCreated), 27u);
  EXPECT_EQ(slot(&ICoreWebView2::RemoveScriptToExecuteOnDocumentCreated), 28u);
  EXPECT_EQ(slot(&ICoreWebView2::ExecuteScript), 29u);
  EXPECT_EQ(slot(&ICoreWebView2::Reload), 31u);
  EXPECT_EQ(slot(&ICoreWebView2::PostWebMessageAsJson), 32u);
  EXPECT_EQ(slot(&ICoreWebView2::PostWebMessageAsString), 33u);
  EXPECT_EQ(slot(&ICoreWebView2::add_WebMessageReceived), 34u);
  EXPECT_EQ(slot(&ICoreWebView2::add_NewWindowRequested), 44u);
  EXPECT_EQ(slot(&ICoreWebView2::OpenDevToolsWindow), 51u);
  EXPECT_EQ(slot(&ICoreWebView2::add_WebResourceRequested), 55u);
  EXPECT_EQ(slot(&ICoreWebView2::AddWebResourceRequestedFilter), 57u);
  EXPECT_EQ(slot(&ICoreWebView2::unused_remove_WindowCloseRequested), 60u);

  // Settings2's put_UserAgent at 22 likewise depends on the base Settings table ending at the
  // right length.
  EXPECT_EQ(slot(&ICoreWebView2Settings::put_IsScriptEnabled), 4u);
  EXPECT_EQ(slot(&ICoreWebView2Settings::put_IsWebMessageEnabled), 6u);
  EXPECT_EQ(slot(&ICoreWebView2Settings::put_IsStatusBarEnabled), 10u);
  EXPECT_EQ(slot(&ICoreWebView2Settings::put_AreDevToolsEnabled), 12u);
  EXPECT_EQ(slot(&ICoreWebView2Settings::put_IsZoomControlEnabled), 18u);
  EXPECT_EQ(slot(&ICoreWebView2Settings::unused_put_IsBuiltInErrorPageEnabled), 20u);
  EXPECT_EQ(slot(&ICoreWebView2Settings2::put_UserAgent), 22u);

  // Event-argument interfaces derive from IUnknown alone, so their first getter is slot 3 in each.
  EXPECT_EQ(slot(&ICoreWebView2WebMessageReceivedEventArgs::get_Source), 3u);
  EXPECT_EQ(slot(&ICoreWebView2WebMessageReceivedEventArgs::get_WebMessageAsJson), 4u);
  EXPECT_EQ(slot(&ICoreWebView2WebMessageReceivedEventArgs::TryGetWebMessageAsString), 5u);
  EXPECT_EQ(slot(&ICoreWebView2SourceChangedEventArgs::get_IsNewDocument), 3u);
  EXPECT_EQ(slot(&ICoreWebView2ProcessFailedEventArgs::get_ProcessFailedKind), 3u);
  EXPECT_EQ(slot(&ICoreWebView2WebResourceRequestedEventArgs::get_Request), 3u);
  EXPECT_EQ(slot(&ICoreWebView2WebResourceRequestedEventArgs::put_Response), 5u);
  EXPECT_EQ(slot(&ICoreWebView2WebResourceRequest::get_Uri), 3u);
  EXPECT_EQ(slot(&ICoreWebView2NewWindowRequestedEventArgs::get_Uri), 3u);
  EXPECT_EQ(slot(&ICoreWebView2NewWindowRequestedEventArgs::put_Handled), 6u);
  EXPECT_EQ(slot(&ICoreWebView2AcceleratorKeyPressedEventArgs::get_KeyEventKind), 3u);
  EXPECT_EQ(slot(&ICoreWebView2AcceleratorKeyPressedEventArgs::get_VirtualKey), 4u);
  EXPECT_EQ(slot(&ICoreWebView2AcceleratorKeyPressedEventArgs::put_Handled), 8u);

  // Each handler interface adds only Invoke, so Invoke is slot 3 for every one of them.
  EXPECT_EQ(slot(&ICoreWebView2ContentLoadingEventHandler::Invoke), 3u);
  EXPECT_EQ(slot(&ICoreWebView2AcceleratorKeyPressedEventHandler::Invoke), 3u);
  EXPECT_EQ(slot(&ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler::Invoke), 3u);
}

// All of these checks are static_asserts, so a mismatch fails the build, not the test run.
TEST(WebView2Declarations, ArgumentsHaveTheRuntimesSizes) {
  static_assert(sizeof(EventRegistrationToken) == 8);
  static_assert(sizeof(MoveFocusReason) == 4);
  static_assert(sizeof(ProcessFailedKind) == 4);
  static_assert(sizeof(KeyEventKind) == 4);
  static_assert(sizeof(WebResourceContext) == 4);
  static_assert(sizeof(RECT) == 16);
  // Declarations hold nothing but the function table pointer.
  static_assert(sizeof(ICoreWebView2) == sizeof(void*));
  static_assert(sizeof(ICoreWebView2Controller) == sizeof(void*));
  // Alpha is the first byte and blue the last.
  static_assert(sizeof(Color) == 4 && offsetof(Color, a) == 0 && offsetof(Color, b) == 3);
}

// The identifier's fields are compared one by one against its bytes. same_guid must also agree
// that the template lookup for IUnknown gives the system's IID_IUnknown.
TEST(WebView2Declarations, IdentifiersMatchTheirText) {
  constexpr GUID iid = ICoreWebView2::iid;
  EXPECT_EQ(iid.Data1, 0x76eceacbu);
  EXPECT_EQ(iid.Data2, 0x0462u);
  EXPECT_EQ(iid.Data3, 0x4d94u);
  const unsigned char tail[8] = {0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77, 0x5e};
  EXPECT_EQ(std::memcmp(iid.Data4, tail, 8), 0);
  EXPECT_TRUE(same_guid(iid_of<IUnknown>(), IID_IUnknown));
}

// make_handler hands back one owning reference, and the query adds a second. AddRef then makes
// three, and Release reports the two that remain. Leaving the block drops both, and `calls` shows
// the lambda ran exactly once.
TEST(ComObjects, CountReferencesAndAnswerForTheirInterfaces) {
  int calls = 0;
  {
    ComPtr<ICoreWebView2ExecuteScriptCompletedHandler> handler =
        make_handler<ICoreWebView2ExecuteScriptCompletedHandler>([&](HRESULT error, LPCWSTR result) {
          EXPECT_EQ(error, S_OK);
          EXPECT_STREQ(result, L"null");
          ++calls;
        });
    EXPECT_EQ(handler->Invoke(S_OK, L"null"), S_OK);

    ComPtr<IUnknown> unknown = handler.query<IUnknown>();
    ASSERT_TRUE(unknown);
    // Asking for IUnknown must return the same object pointer, as COM identity requires.
    EXPECT_EQ(static_cast<void*>(unknown.get()), static_cast<void*>(handler.get()));
    EXPECT_FALSE(handler.query<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>());
    // The out-pointer is preset to a non-null value so the check below shows that a failed query
    // writes nullptr.
    void* nothing = reinterpret_cast<void*>(1);
    EXPECT_EQ(handler->QueryInterface(ICoreWebView2::iid, &nothing), E_NOINTERFACE);
    EXPECT_EQ(nothing, nullptr);

    // Two owners now (handler, unknown): one more AddRef/Release pair leaves two.
    handler->AddRef();
    EXPECT_EQ(handler->Release(), 2u);
  }
  EXPECT_EQ(calls, 1);
}

// The lambda's HRESULT is returned from Invoke unchanged. An exception thrown by the lambda is
// turned into E_UNEXPECTED instead of passing out of the COM call.
TEST(ComObjects, HandlersPassHresultsAndStopExceptions) {
  auto refusing = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [](HRESULT, ICoreWebView2Environment*) { return E_ABORT; });
  EXPECT_EQ(refusing->Invoke(S_OK, nullptr), E_ABORT);
  auto throwing = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [](HRESULT, ICoreWebView2Environment*) { throw std::runtime_error("no"); });
  EXPECT_EQ(throwing->Invoke(S_OK, nullptr), E_UNEXPECTED);
}

// retain adds one reference and the copy another, so the probe's AddRef makes four and Release
// reports 3. After the block only `handler`'s reference is left, and the probe reports 1. A move
// transfers the pointer and leaves the source empty.
TEST(ComObjects, ComPtrAdoptsRetainsAndReleases) {
  auto handler = make_handler<ICoreWebView2ExecuteScriptCompletedHandler>([](HRESULT, LPCWSTR) {});
  ICoreWebView2ExecuteScriptCompletedHandler* raw = handler.get();
  {
    auto second = ComPtr<ICoreWebView2ExecuteScriptCompletedHandler>::retain(raw);
    auto third = second;
    raw->AddRef();
    EXPECT_EQ(raw->Release(), 3u);  // handler, second, third
  }
  raw->AddRef();
  EXPECT_EQ(raw->Release(), 1u);
  ComPtr<ICoreWebView2ExecuteScriptCompletedHandler> moved = std::move(handler);
  EXPECT_FALSE(handler);
  EXPECT_EQ(moved.get(), raw);
}

TEST(EnvironmentOptionsObject, HandsOutCopiesTheCallerFrees) {
  auto options = make_com<EnvironmentOptions>(L"--a --b");
  // The out-value is preset to non-null so that a null result proves the getter wrote null. The
  // text is copied before the caller frees the buffer, which is also done when it is null.
  const auto text = [&](HRESULT (STDMETHODCALLTYPE EnvironmentOptions::*getter)(LPWSTR*)) {
    LPWSTR value = reinterpret_cast<LPWSTR>(1);
    EXPECT_EQ((options.get()->*getter)(&value), S_OK);
    std::optional<std::wstring> result;
    if (value) result = value;
    CoTaskMemFree(value);
    return result;
  };
  EXPECT_EQ(text(&EnvironmentOptions::get_AdditionalBrowserArguments), L"--a --b");
  EXPECT_EQ(text(&EnvironmentOptions::get_Language), std::nullopt);
  // A target version is reported even though none was passed in.
  EXPECT_EQ(text(&EnvironmentOptions::get_TargetCompatibleBrowserVersion), L"123.0.2420.47");
  EXPECT_EQ(options->put_Language(L"de-CH"), S_OK);
  EXPECT_EQ(text(&EnvironmentOptions::get_Language), L"de-CH");
  // Putting nullptr clears the arguments, so the getter then hands back null.
  EXPECT_EQ(options->put_AdditionalBrowserArguments(nullptr), S_OK);
  EXPECT_EQ(text(&EnvironmentOptions::get_AdditionalBrowserArguments), std::nullopt);
  BOOL allow = TRUE;
  EXPECT_EQ(options->get_AllowSingleSignOnUsingOSPrimaryAccount(&allow), S_OK);
  EXPECT_EQ(allow, FALSE);
  // A null out-pointer is refused with E_POINTER.
  EXPECT_EQ(options->get_Language(nullptr), E_POINTER);
  EXPECT_TRUE(ComPtr<ICoreWebView2EnvironmentOptions>(options).query<ICoreWebView2EnvironmentOptions>());
}

}  // namespace
}  // namespace corvel::shell::win32::webview2
