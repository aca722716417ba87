#pragma once
// The device identity record handed to every page, and the script that
// delivers it.

#include <string>
#include <string_view>

#include "app/machine_id.hpp"

namespace corvel::app {

// The build-time texts the record is made of.
struct DeviceConstants {
  std::string_view os_name;
  std::string_view arch_name;
  std::string_view app_name;
  std::string_view app_version;
  std::string_view identifier;
};

// The constants of the target this executable is built for.
DeviceConstants target_device_constants();

struct DeviceIdentity {
  std::string platform;
  std::string install_id;
  std::string fingerprint;
  std::string model;
  std::string manufacturer;
  std::string brand;
  std::string device;
  std::string os_version;
  std::string app_version;
  std::string package_name;
};

// The record for a machine identifier read (or failed to read). A failed read
// gives "desktop-fallback-" + OS name as installId.
DeviceIdentity make_device_identity(const MachineIdResult& machine_id, const DeviceConstants& constants);

// The seven fields the fingerprint covers, joined by "|", unescaped.
std::string fingerprint_input(const DeviceIdentity& identity);

// One JSON object without white space, keys in the record's order. A value
// that cannot be quoted (not UTF-8) is written as "".
std::string to_json(const DeviceIdentity& identity);

// The device script around a record's JSON text.
std::string device_script_for_json(std::string_view record_json);

// Reads the machine identifier afresh and builds the whole device script.
// Never fails.
std::string build_device_script();

}  // namespace corvel::app
