/*
 * Builds the device record from the machine identifier and compile-time constants, and hashes
 * seven of its fields into a fingerprint. The record is then written as JSON and spliced into the
 * embedded device script. build_device_script runs this whole chain; a failed identifier read or
 * digest falls back to another value instead of stopping it.
 */
#include "app/device_identity.hpp"

#include "corvel/digest.hpp"
#include "corvel/json.hpp"
#include "corvel/product.hpp"
#include "corvel_app_embedded.hpp"

namespace corvel::app {

DeviceConstants target_device_constants() {
  return {product::os_name, product::arch_name, product::app_name, product::version, product::identifier};
}

std::string fingerprint_input(const DeviceIdentity& identity) {
  std::string input = identity.install_id;
  // With install ID "id", OS "os", arch "a", app "n" and package "p", the input is
  // "id|os|a|n|desktop-os|os|p".
  for (const std::string* field : {&identity.manufacturer, &identity.model, &identity.brand, &identity.device,
                                   &identity.os_version, &identity.package_name}) {
    input += '|';
    input += *field;
  }
  return input;
}

DeviceIdentity make_device_identity(const MachineIdResult& machine_id, const DeviceConstants& constants) {
  const std::string os{constants.os_name};
  DeviceIdentity identity{
      .platform = os,
      .install_id = machine_id ? *machine_id : "desktop-fallback-" + os,
      .fingerprint = {},
      .model = std::string(constants.arch_name),
      .manufacturer = os,
      .brand = std::string(constants.app_name),
      .device = "desktop-" + os,
      .os_version = os,
      .app_version = std::string(constants.app_version),
      .package_name = std::string(constants.identifier),
  };
  // A digest failure (the crypto provider itself failing) leaves the
  // fingerprint empty rather than stopping the delivery.
  if (const auto digest = digest::sha256(fingerprint_input(identity))) identity.fingerprint = digest::to_hex(*digest);
  return identity;
}

std::string to_json(const DeviceIdentity& identity) {
  const std::pair<std::string_view, const std::string*> fields[] = {
      {"platform", &identity.platform},
      {"installId", &identity.install_id},
      {"fingerprint", &identity.fingerprint},
      {"model", &identity.model},
      {"manufacturer", &identity.manufacturer},
      {"brand", &identity.brand},
      {"device", &identity.device},
      {"osVersion", &identity.os_version},
      {"appVersion", &identity.app_version},
      {"packageName", &identity.package_name},
  };
  std::string out = "{";
  for (const auto& [key, value] : fields) {
    // out starts as "{", so a size above 1 means a field was already written and needs a comma
    // first. The result reads {"platform":"…","installId":"…",…}.
    if (out.size() > 1) out += ',';
    out += '"';
    out += key;
    out += "\":";
    out += json::string_literal(*value).value_or("\"\"");
  }
  out += '}';
  return out;
}

std::string device_script_for_json(std::string_view record_json) {
  static constexpr std::string_view marker = "/*DEVICE_RECORD*/";
  const std::string_view script = scripts::device_script_template;
  // Only the first occurrence of the marker is replaced. The reserve is exactly the final length,
  // so appending never reallocates.
  const std::size_t at = script.find(marker);
  std::string out;
  out.reserve(script.size() - marker.size() + record_json.size());
  out.append(script.substr(0, at));
  out.append(record_json);
  out.append(script.substr(at + marker.size()));
  return out;
}

std::string build_device_script() {
  return device_script_for_json(to_json(make_device_identity(read_machine_guid(), target_device_constants())));
}

}  // namespace corvel::app
