#!/usr/bin/python3
"""Checks a built Windows executable: its resources, PE header and imports.

Usage: check_pe_resources.py --icon icons/icon.ico --manifest resources/corvel-dirore.manifest
           --product-name NAME --version X.Y.Z --company NAME EXE...

Every finding is printed; the exit code is 1 when there is any.
"""

import argparse
import struct
import sys
from pathlib import Path

import pefile

from icon_checks import ICO_SIZES, Findings, check_png, report

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
from icon_formats import read_ico  # noqa: E402

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
LANGUAGE_EN_US = 1033

# DLLs that every Windows installation has; anything else (the compiler's
# runtime DLLs, a loader DLL) would have to ship beside the program.
WINDOWS_DLLS = {
    "advapi32.dll", "bcrypt.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "dwmapi.dll", "gdi32.dll",
    "imm32.dll", "kernel32.dll", "msvcrt.dll", "ntdll.dll", "ole32.dll", "oleaut32.dll", "rpcrt4.dll",
    "secur32.dll", "setupapi.dll", "shcore.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "userenv.dll",
    "uxtheme.dll", "version.dll", "winmm.dll", "ws2_32.dll", "ucrtbase.dll",
}


def resources_by_type(pe):
    """{type id: {name id: [(language, sublanguage, codepage, bytes)]}}"""
    table = {}
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return table
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        names = table.setdefault(kind.id if kind.id is not None else str(kind.name), {})
        for name in kind.directory.entries:
            languages = names.setdefault(name.id if name.id is not None else str(name.name), [])
            for language in name.directory.entries:
                data = language.data.struct
                raw = pe.get_data(data.OffsetToData, data.Size)
                languages.append((language.id, data.CodePage, raw))
    return table


def check_resource_table(table, findings):
    expected = {RT_ICON: list(range(1, 7)), RT_GROUP_ICON: [32512], RT_VERSION: [1], RT_MANIFEST: [1]}
    findings.equal(sorted(table), sorted(expected), "resource types")
    for kind, names in expected.items():
        findings.equal(sorted(table.get(kind, {})), names, f"names of resource type {kind}")
        for name, languages in table.get(kind, {}).items():
            findings.equal([(lang, codepage) for lang, codepage, _ in languages], [(LANGUAGE_EN_US, 0)],
                           f"language and code page of resource {kind}/{name}")


def only(table, kind, name):
    languages = table.get(kind, {}).get(name, [])
    return languages[0][2] if languages else b""


def check_icons(table, ico_path, findings):
    group = only(table, RT_GROUP_ICON, 32512)
    if not findings.expect(len(group) == 6 + 14 * 6, f"icon group is {len(group)} bytes, expected 90"):
        return
    findings.equal(struct.unpack_from("<HHH", group, 0), (0, 1, 6), "icon group reserved, type, count")
    ico_entries = read_ico(ico_path.read_bytes())
    findings.equal(len(ico_entries), 6, "images in icon.ico")
    for index, size in enumerate(ICO_SIZES):
        width, height, colours, reserved, planes, bits, byte_count, image_id = struct.unpack_from(
            "<BBBBHHIH", group, 6 + 14 * index)
        what = f"icon group entry {index + 1}"
        written = 0 if size == 256 else size
        findings.equal((width, height), (written, written), f"{what} width, height")
        findings.equal((colours, reserved, planes, bits), (0, 0, 1, 32), f"{what} colours, reserved, planes, bits")
        findings.equal(image_id, index + 1, f"{what} image resource")
        image = only(table, RT_ICON, index + 1)
        findings.equal(byte_count, len(image), f"{what} byte count against RT_ICON {index + 1}")
        if index < len(ico_entries):
            findings.expect(image == ico_entries[index].data, f"RT_ICON {index + 1} differs from image "
                            f"{index + 1} of {ico_path.name}")
        check_png(image, size, f"RT_ICON {index + 1}", findings)


def read_version_node(data, at):
    """One node of a VS_VERSIONINFO tree: (length, value length, type, key, value, children, end)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    value_bytes = value_length * 2 if kind == 1 else value_length
    value = data[value_at:value_at + value_bytes]
    children = []
    child = (value_at + value_bytes + 3) & ~3
    while child < at + length:
        node = read_version_node(data, child)
        children.append(node)
        child = (node["end"] + 3) & ~3
    return {"length": length, "value_length": value_length, "type": kind, "key": key, "value": value,
            "children": children, "end": at + length}


def check_version(table, args, findings):
    data = only(table, RT_VERSION, 1)
    if not findings.expect(len(data) > 92, "no version resource"):
        return
    root = read_version_node(data, 0)
    findings.equal(root["length"], len(data), "VS_VERSIONINFO length against the resource size")
    findings.equal((root["key"], root["type"], root["value_length"]), ("VS_VERSION_INFO", 0, 52),
                   "VS_VERSIONINFO key, type, value length")
    major, minor, patch = (int(part) for part in args.version.split("."))
    fixed = struct.unpack("<13I", root["value"])
    expected_fixed = (0xFEEF04BD, 0x00010000, (major << 16) | minor, patch << 16, (major << 16) | minor, patch << 16,
                      0x3F, 0, 0x00040004, 1, 0, 0, 0)
    field_names = ("signature", "structure version", "file version MS", "file version LS", "product version MS",
                   "product version LS", "flags mask", "flags", "operating system", "file type", "file subtype",
                   "file date MS", "file date LS")
    for name, actual, expected in zip(field_names, fixed, expected_fixed):
        findings.equal(hex(actual), hex(expected), f"VS_FIXEDFILEINFO {name}")

    findings.equal([child["key"] for child in root["children"]], ["StringFileInfo", "VarFileInfo"],
                   "version blocks")
    string_info = next((c for c in root["children"] if c["key"] == "StringFileInfo"), None)
    if string_info:
        findings.equal([t["key"] for t in string_info["children"]], ["000004b0"], "string tables")
        expected_strings = [("CompanyName", args.company), ("FileDescription", args.product_name),
                            ("FileVersion", args.version), ("ProductName", args.product_name),
                            ("ProductVersion", args.version)]
        for strings in string_info["children"]:
            actual = [(s["key"], s["value"].decode("utf-16-le")) for s in strings["children"]]
            findings.equal(actual, [(key, value + "\0") for key, value in expected_strings], "string entries")
            for entry in strings["children"]:
                findings.equal((entry["type"], entry["value_length"]),
                               (1, len(entry["value"].decode("utf-16-le"))), f"type and length of {entry['key']}")
    var_info = next((c for c in root["children"] if c["key"] == "VarFileInfo"), None)
    if var_info:
        findings.equal([(v["key"], v["type"], v["value"]) for v in var_info["children"]],
                       [("Translation", 0, struct.pack("<HH", 0x0000, 0x04B0))], "VarFileInfo")
    return len(data)


def check_manifest(table, manifest_path, findings):
    manifest = only(table, RT_MANIFEST, 1)
    findings.expect(manifest == manifest_path.read_bytes(), f"manifest differs from {manifest_path.name}")
    findings.equal(len(manifest), 334, "manifest bytes")
    findings.expect(manifest.isascii() and b"\n" not in manifest and b"\r" not in manifest,
                    "manifest is not ASCII on one line")
    findings.expect(manifest.startswith(b" <assembly ") and manifest.endswith(b"</assembly> "),
                    "manifest does not begin and end with a blank around <assembly>")
    findings.expect(b"<?xml" not in manifest, "manifest has an XML declaration")
    for needle in (b'name="Microsoft.Windows.Common-Controls"', b'version="6.0.0.0"',
                   b'publicKeyToken="6595b64144ccf1df"'):
        findings.expect(needle in manifest, f"manifest lacks {needle.decode()}")
    for absent in (b"requestedExecutionLevel", b"supportedOS", b"dpiAware", b"longPathAware", b"activeCodePage"):
        findings.expect(absent not in manifest, f"manifest declares {absent.decode()}")


def check_header_and_imports(pe, findings):
    header = pe.OPTIONAL_HEADER
    findings.equal(pe.FILE_HEADER.Machine, 0x8664, "machine (x86-64)")
    findings.equal((header.MajorOperatingSystemVersion, header.MinorOperatingSystemVersion), (6, 0),
                   "operating-system version")
    findings.equal((header.MajorSubsystemVersion, header.MinorSubsystemVersion), (6, 0), "subsystem version")
    findings.equal(header.Subsystem, 2, "subsystem (GUI)")
    imports = {}
    for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        imports[entry.dll.decode().lower()] = {i.name.decode() for i in entry.imports if i.name}
    foreign = sorted(dll for dll in imports if dll not in WINDOWS_DLLS and not dll.startswith("api-ms-win-"))
    findings.equal(foreign, [], "imports from DLLs that are not Windows' own")
    findings.expect("TaskDialogIndirect" in imports.get("comctl32.dll", set()),
                    "TaskDialogIndirect is not imported from comctl32.dll")
    return sorted(imports)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--icon", type=Path, required=True)
    parser.add_argument("--manifest", type=Path, required=True)
    parser.add_argument("--product-name", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--company", required=True)
    parser.add_argument("executables", nargs="+", type=Path)
    args = parser.parse_args()

    failed = False
    for exe in args.executables:
        findings = Findings()
        pe = pefile.PE(str(exe))
        table = resources_by_type(pe)
        check_resource_table(table, findings)
        check_icons(table, args.icon, findings)
        version_bytes = check_version(table, args, findings)
        check_manifest(table, args.manifest, findings)
        dlls = check_header_and_imports(pe, findings)
        success = f"resources as required (version block {version_bytes} bytes); imports from " + ", ".join(dlls)
        if not report(exe.name, findings, success):
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
