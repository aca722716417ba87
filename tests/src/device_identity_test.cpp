/*
 * Tests make_device_identity, which turns a machine id result and DeviceConstants into a device
 * record with an installId and a SHA-256 fingerprint. It also tests to_json for that record and
 * the page script that wraps the JSON. The fingerprint hashes the raw field values, while the JSON
 * escapes them. An installId that cannot be quoted becomes an empty string only in the JSON.
 */
#include "app/device_identity.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "corvel/product.hpp"

namespace corvel::app {
namespace {

// The first constant appears in the JSON as platform, manufacturer and osVersion, and in device as
// "desktop-windows". The others appear as model, brand, appVersion and packageName.
const DeviceConstants windows{"windows", "x86_64", "ZovudaVeziva", "0.1.0", "vud.izuvozudezir.ovazeru"};

TEST(DeviceIdentity, WritesTheExactRecordForAPlainValue) {
  const auto identity = make_device_identity(std::string("6d1e9b2c-8a3f-4c7d-9e21-5b0a4f3c2d18"), windows);
  EXPECT_EQ(to_json(identity),
            R"({"platform":"windows","installId":"6d1e9b2c-8a3f-4c7d-9e21-5b0a4f3c2d18",)"
            R"("fingerprint":"e7425afb028191dabf393b58061039e347b2eed5001a9741c2395c0d02e729e5",)"
            R"("model":"x86_64","manufacturer":"windows","brand":"ZovudaVeziva","device":"desktop-windows",)"
            R"("osVersion":"windows","appVersion":"0.1.0","packageName":"vud.izuvozudezir.ovazeru"})");
}

// A failed read gives the install id "desktop-fallback-windows". An empty value stays empty with
// no fallback. Quote and backslash characters are hashed as they are, without escaping.
TEST(DeviceIdentity, FingerprintCoversSevenRawFields) {
  // Expected digests computed independently with sha256sum.
  struct Case {
    const char* name;
    MachineIdResult machine_id;
    std::string install_id;
    std::string fingerprint;
  };
  const Case cases[] = {
      {"read failed", std::unexpected(MachineIdError{hresult_file_not_found}), "desktop-fallback-windows",
       "46219f2284657e76df1f177fb71d2c7b2e12ac15f12f8eb878aeef0b8bd3630e"},
      {"empty value, no fallback", std::string(), "",
       "516d0fb24073eca310af6f1b0fdae8f5b981a48019967a5bdf2978d6ab3ce5e5"},
      {"escapable characters hashed unescaped", std::string("a\"b\\c"), "a\"b\\c",
       "a786fbbb7038f3e23235bbfece73fa1bc59b74c7f7dc291f0ffb6191e204aba7"},
  };
  for (const Case& c : cases) {
    const auto identity = make_device_identity(c.machine_id, windows);
    EXPECT_EQ(identity.install_id, c.install_id) << c.name;
    EXPECT_EQ(identity.fingerprint, c.fingerprint) << c.name;
  }
  const auto empty = make_device_identity(std::string(), windows);
  // The fingerprint input for an empty install id begins with '|', so the install id is the first
  // field and '|' separates the fields.
  EXPECT_EQ(fingerprint_input(empty).front(), '|');
}

TEST(DeviceIdentity, EscapesTheInstallIdInJson) {
  const auto identity = make_device_identity(std::string("q\"b\\s/\x01\x1f\x7f\xc3\xa9\n"), windows);
  const std::string json = to_json(identity);
  EXPECT_NE(json.find(R"("installId":"q\"b\\s/\u0001\u001f)"
                      "\x7f\xc3\xa9"
                      R"(\n")"),
            std::string::npos)
      << json;
}

TEST(DeviceIdentity, UnquotableValueBecomesEmptyStringAlone) {
  // \xff is not valid UTF-8. Only installId becomes "", the rest of the record is still written,
  // and the fingerprint is still 64 characters.
  const auto identity = make_device_identity(std::string("bad\xff"), windows);
  const std::string json = to_json(identity);
  EXPECT_NE(json.find(R"("installId":"",)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("packageName":"vud.izuvozudezir.ovazeru"})"), std::string::npos);
  EXPECT_EQ(identity.fingerprint.size(), 64u);
}

TEST(DeviceScript, WrapsTheJsonInTheTemplate) {
  const std::string json = R"({"k":"v"})";
  const std::string script = device_script_for_json(json);
  // The template adds 364 characters: a 44-character prefix before the JSON and the rest after it.
  ASSERT_EQ(script.size(), json.size() + 364);
  EXPECT_EQ(script.substr(0, 44), "(function(){\n      try {\n        var data = ");
  EXPECT_EQ(script.substr(44, json.size()), json);
  EXPECT_EQ(script.substr(44 + json.size()),
            ";\n"
            "        window.__CORVEL_DEVICE__ = data;\n"
            "        try {\n"
            "          localStorage.setItem('corvel_device_fingerprint', JSON.stringify(data));\n"
            "        } catch (e) {}\n"
            "        try {\n"
            "          window.dispatchEvent(new CustomEvent('corvel-device-ready', { detail: data }));\n"
            "        } catch (e) {}\n"
            "      } catch (e) {}\n"
            "    })();");
}

TEST(BuildDeviceScript, IsStableAndNamesTheTarget) {
  const std::string first = build_device_script();
  // Two calls give the same script.
  EXPECT_EQ(first, build_device_script());
  const std::string os{product::os_name};
  EXPECT_NE(first.find(R"("platform":")" + os + R"(")"), std::string::npos);
  const auto at = first.find(R"("fingerprint":")");
  ASSERT_NE(at, std::string::npos);
  // 15 is the length of "fingerprint":" including both quotes. The next 64 characters must be
  // lowercase hex, followed by a closing quote.
  const std::string fingerprint = first.substr(at + 15, 64);
  EXPECT_TRUE(std::all_of(fingerprint.begin(), fingerprint.end(),
                          [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }));
  EXPECT_EQ(first[at + 15 + 64], '"');
}

}  // namespace
}  // namespace corvel::app
