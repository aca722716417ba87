// The Linux installId: an identifier of this application derived from the
// machine id, never the machine id itself.

#include <gtest/gtest.h>

#include "corvel/product.hpp"
#include "app/machine_id.hpp"

namespace corvel::app {
namespace {

// Reference values from Python's hmac and uuid modules, independent of the
// code under test:
//   mac = hmac.new(bytes.fromhex(machine_id), bytes.fromhex(app_id), hashlib.sha256).digest()
//   str(uuid.UUID(bytes=mac[:16], version=4))
constexpr std::string_view machine_id = "0123456789abcdef0123456789abcdef";
constexpr std::string_view other_app_id = "00000000000000000000000000000001";

TEST(AppSpecificId, MatchesAnIndependentHmacAndKeepsItsShape) {
  struct Case {
    std::string_view machine_id;
    std::string_view app_id;
    std::string_view expected;
  };
  const Case cases[] = {
      // HMAC 17984e23 8571 89da 28b8 04cc8fe52733...: the version and the
      // variant bits are set.
      {machine_id, product::install_id_app_id, "17984e23-8571-49da-a8b8-04cc8fe52733"},
      {"0123456789ABCDEF0123456789ABCDEF", product::install_id_app_id, "17984e23-8571-49da-a8b8-04cc8fe52733"},
      {"01234567-89ab-cdef-0123-456789abcdef", product::install_id_app_id, "17984e23-8571-49da-a8b8-04cc8fe52733"},
      {"0f5e7c1a8d2b4e6f9a3c5b7d1e2f4a6c", product::install_id_app_id, "678cafa7-91ff-464a-8645-2e70425b6dd3"},
      {"00000000000000000000000000000001", product::install_id_app_id, "dd5b2c7b-c7e8-48c1-b3af-1a1d91bc2a96"},
      // Another application gets another identifier on the same machine.
      {machine_id, other_app_id, "ba53f031-b2c2-480a-bd96-fe842e642ec9"},
  };
  for (const auto& [id, app, expected] : cases) {
    const auto derived = app_specific_id(id, app);
    ASSERT_TRUE(derived.has_value()) << id;
    EXPECT_EQ(*derived, expected) << id << " under " << app;
    EXPECT_EQ(app_specific_id(id, app), derived) << "the same on every call";
  }
}

TEST(AppSpecificId, RefusesWhatIsNoMachineId) {
  const std::string_view cases[] = {
      "",
      "uninitialized",
      "0123456789abcdef0123456789abcde",    // 31 digits
      "0123456789abcdef0123456789abcdef0",  // 33
      "0123456789abcdef0123456789abcdeg",
      " 123456789abcdef0123456789abcdef",
      "0123456789abcdef0123456789abcdef0000",  // 36 without hyphens
      "01234567-89ab-cdef-0123-456789abcde-",
      "0123456-789ab-cdef-0123-456789abcdef",
      "00000000000000000000000000000000",  // not set up yet
      "00000000-0000-0000-0000-000000000000",
  };
  for (const std::string_view text : cases) {
    EXPECT_EQ(app_specific_id(text, product::install_id_app_id), std::unexpected(MachineIdError{hresult_invalid_data}))
        << '"' << text << '"';
  }
}

}  // namespace
}  // namespace corvel::app
