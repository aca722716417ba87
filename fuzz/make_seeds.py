#!/usr/bin/env python3
"""Writes the seed corpora (<folder>/<target>) from the tables the unit tests
run: the web-platform-tests data (tests/data/wpt) for the URL and URL Pattern
targets, the C++ case tables of the bridge, module and base tests for the
others, and a few hand-written inputs. Seeds are named by the SHA-1 of their
bytes, as libFuzzer names corpus files. The build runs it (target fuzz_seeds)
whenever a table changes, so the seeds follow the tests and only the saved
crash inputs (fuzz/regressions) are kept in the tree.

    fuzz/make_seeds.py <folder>
    fuzz/make_seeds.py --inputs     the files it reads, for the build's
                                    dependencies
"""
import hashlib
import json
import pathlib
import re
import shutil
import sys

INPUTS = ["tests/data/wpt/urltestdata.json", "tests/data/wpt/setters_tests.json",
          "tests/data/wpt/urlpatterntestdata.json", "tests/base/glob_test.cpp", "tests/src/device_identity_test.cpp",
          "tests/shell/bridge/dispatcher_test.cpp", "tests/shell/bridge/protocol_test.cpp",
          "tests/shell/modules/path_module_test.cpp", "tests/shell/modules/image_module_test.cpp",
          "tests/shell/modules/event_module_test.cpp", "tests/shell/menus/menu_errors_test.cpp",
          "tests/base/urlpattern/url_pattern_test.cpp", "tests/base/urlpattern/url_pattern_remote_test.cpp"]

if len(sys.argv) != 2:
    sys.exit("usage: make_seeds.py <folder> | --inputs")
if sys.argv[1] == "--inputs":
    print(";".join(INPUTS))
    sys.exit(0)

root = pathlib.Path(__file__).resolve().parent.parent
corpus = pathlib.Path(sys.argv[1])


def read(path):
    """The text of one of the INPUTS (only those: the build reruns this script when one of them changes)."""
    assert path in INPUTS, f"{path} is not listed in INPUTS"
    return (root / path).read_text(encoding="utf-8")
# A seed whose table row is gone goes too.
shutil.rmtree(corpus, ignore_errors=True)


def write(target, seeds):
    folder = corpus / target
    folder.mkdir(parents=True, exist_ok=True)
    names = set()
    for seed in seeds:
        data = seed if isinstance(seed, bytes) else seed.encode("utf-8", "surrogatepass")
        name = hashlib.sha1(data).hexdigest()
        names.add(name)
        (folder / name).write_bytes(data)
    print(f"{target}: {len(names)} seeds")


def url_seeds():
    # url_fuzz: one line parses alone; "base\nrelative" parses against a base.
    for case in json.loads(read("tests/data/wpt/urltestdata.json")):
        if isinstance(case, str):
            continue
        base = case.get("base")
        yield case["input"] if base is None else f"{base}\n{case['input']}"
    for setter, cases in json.loads(read("tests/data/wpt/setters_tests.json")).items():
        if setter == "comment":
            continue
        for case in cases:
            yield f"{case['href']}\n{case['new_value']}"


def pattern_strings():
    for case in json.loads(read("tests/data/wpt/urlpatterntestdata.json")):
        pattern = case.get("pattern") or []
        if pattern and isinstance(pattern[0], str):
            inputs = case.get("inputs") or []
            url = inputs[0] if inputs and isinstance(inputs[0], str) else None
            yield pattern[0], url


write("url_fuzz", url_seeds())
write("url_pattern_fuzz", (pattern for pattern, _ in pattern_strings()))
# url_pattern_match_fuzz: the pattern, a NUL byte, the URL.
write("url_pattern_match_fuzz", (f"{pattern}\0{url}" for pattern, url in pattern_strings() if url is not None))


# --- The C++ case tables ---------------------------------------------------

def c_string(literal):
    """The bytes of a C++ string literal: "..." with escapes, or R"(...)"."""
    if literal.startswith('R"('):
        return literal[3:-2].encode("utf-8")
    return literal[1:-1].encode("utf-8").decode("unicode_escape").encode("latin-1")


LITERAL = r'(R"\(.*?\)"|"(?:[^"\\]|\\.)*")'


def glob_seeds():
    # glob_fuzz: pattern, line feed, label.
    source = read("tests/base/glob_test.cpp")
    for pattern, label in re.findall(r"\{" + LITERAL + r", " + LITERAL + r", (?:true|false)\}", source):
        yield c_string(pattern) + b"\n" + c_string(label)
    bad = re.search(r"for \(const std::string_view bad : \{(.*?)\}\)", source).group(1)
    for pattern in re.findall(LITERAL, bad):
        yield c_string(pattern) + b"\nlabel"
    yield b"*a*a*a*a*a*a*a*a*a*a*b\n" + b"a" * 200


def device_record_seeds():
    # device_record_fuzz: the install id, from the device identity tests.
    source = read("tests/src/device_identity_test.cpp")
    for literal in re.findall(r"std::string\(" + LITERAL + r"\)", source):
        yield c_string(literal)
    yield b""
    yield b"desktop-fallback-windows"


def machine_id_seeds():
    # machine_id_fuzz: the registry value type (modulo 12), then the data,
    # which is also read as a machine-id file.
    def utf16(text):
        return text.encode("utf-16-le", "surrogatepass")

    registry = [(1, utf16("6d1e9b2c-8a3f-4c7d-9e21-5b0a4f3c2d18")), (1, utf16(" \t\r\n\u3000id x\u00a0\u2028")),
                (1, utf16("id\0\0\0")), (1, utf16("a\0b\0")), (1, b""), (1, utf16("  \t ")),
                (2, utf16("%SystemRoot%\\x")), (1, utf16("\u00e9\U0001F600")), (1, utf16("ab") + b"c"),
                (0, utf16("x")), (3, utf16("x")), (4, utf16("x")), (7, utf16("x")), (11, utf16("x")),
                (1, utf16("a\ud800"))]
    for kind, data in registry:
        yield bytes([kind]) + data
    for data in [b"0123456789abcdef0123456789abcdef\n", b"id\0\0", b"  \n", b"a\xff"]:
        yield b"\x01" + data


def cpp_json(text):
    """A C++ nlohmann initializer of the simple kind the tables use, as JSON."""
    if text == "no_args":
        return "{}"
    body = text[len("Json"):] if text.startswith("Json") else text
    pairs = re.findall(r'\{("\w+"), ([^{}]+?)\}', body)
    return "{" + ", ".join(f"{key}: {value}" for key, value in pairs) + "}"


APP_PAGE = "https://app.example.test/orders?id=4#top"


def request(key, args="{}", request_id=11):
    return f'{{"id": {request_id}, "key": {json.dumps(key)}, "args": {args}}}'


def module_requests(module, path, setup=()):
    """The (command, args) of a module test's BadRequest table, each after
    the setup requests, for the application's page."""
    source = read(path)
    for command, args in re.findall(r'\{"(\w+)", ' + LITERAL + r", ", source):
        requests = [request(f"plugin:{module}|{c}", a, i) for i, (c, a) in enumerate(setup, 1)]
        requests.append(request(f"plugin:{module}|{command}", c_string(args).decode("utf-8", "replace"), 99))
        yield f"main {APP_PAGE}\n" + "\0".join(requests)


def bridge_seeds():
    # bridge_fuzz: "<window> <top document URL>", line feed, requests split
    # at NUL bytes. The routing table of the dispatcher tests: granted,
    # refused and unknown commands from every kind of sender.
    source = read("tests/shell/bridge/dispatcher_test.cpp")
    case = re.compile(r'Case\{(app_page|std::nullopt|"[^"]*"), "(\w+)", "([^"]+)", (no_args|Json\{.*?\}\}|Json\{.*?\}),')
    for page, window, key, args in case.findall(source):
        page = APP_PAGE if page == "app_page" else None if page == "std::nullopt" else page.strip('"')
        sender = window if page is None else f"{window} {page}"
        yield f"{sender}\n{request(key, cpp_json(args))}"
    # The malformed bodies of the protocol tests.
    source = read("tests/shell/bridge/protocol_test.cpp")
    for literal in re.findall(r"MalformedCase\{" + LITERAL, source):
        yield f"main {APP_PAGE}\n".encode() + c_string(literal)
    yield f"main {APP_PAGE}\n".encode() + b"[" * 65 + b"]" * 65
    yield request("plugin:window|title")
    # Each module's malformed requests, the menu's after making the nodes
    # its error table names (rids 1 to 5).
    yield from module_requests("path", "tests/shell/modules/path_module_test.cpp")
    yield from module_requests("image", "tests/shell/modules/image_module_test.cpp")
    yield from module_requests("event", "tests/shell/modules/event_module_test.cpp")
    menu_setup = [("new", '{"kind": "menu"}'), ("new", '{"kind": "normal", "text": "B", "id": "b"}'),
                  ("new", '{"kind": "check", "text": "C"}'),
                  ("new", '{"kind": "submenu", "text": "S", "items": [{"kind": "normal", "text": "In", "id": "in"}]}'),
                  ("new", '{"kind": "separator"}')]
    yield from module_requests("menu", "tests/shell/menus/menu_errors_test.cpp", menu_setup)
    # A page's session: an image, a menu bar with it, listeners and events.
    session = [request("plugin:image|new", '{"rgba": "AAAAAA==", "width": 1, "height": 1}', 1),
               request("plugin:menu|new", '{"kind": "menu", "items": [{"kind": "submenu", "text": "&File", '
                       '"items": [{"kind": "icon", "text": "Open", "icon": 1, "accelerator": "CmdOrCtrl+O"}, '
                       '{"kind": "predefined", "action": "copy"}]}]}', 2),
               request("plugin:menu|set_as_window_menu", '{"rid": 2}', 3),
               request("plugin:event|listen", '{"event": "quote", "handler": 4, "document": "d0c"}', 4),
               request("plugin:event|emit", '{"event": "quote", "payload": {"price": 1.5}}', 5),
               request("plugin:event|emit_to", '{"target": "side", "event": "quote"}', 6),
               request("plugin:resources|close", '{"rid": 1}', 7),
               request("plugin:path|resolve_directory", '{"directory": "appData", "path": "db/state.json"}', 8)]
    yield f"main {APP_PAGE}\n" + "\0".join(session)


def pattern_test_literals():
    """The patterns the URL Pattern unit tests compile, and the URLs of the
    remote pattern table."""
    patterns, urls = [], []
    for name in ["url_pattern_test.cpp", "url_pattern_remote_test.cpp"]:
        source = read(f"tests/base/urlpattern/{name}")
        patterns += [c_string(p) for p in re.findall(r"compile(?:_remote)?\(" + LITERAL, source)]
        patterns += [c_string(p) for p in re.findall(r"testing::Values\((.*?)\)\);", source, re.S)
                     for p in re.findall(LITERAL, p)]
        urls += [c_string(u) for u in re.findall(r"\{" + LITERAL + r", (?:true|false)\}", source)]
    return patterns, urls


patterns, urls = pattern_test_literals()
write("url_pattern_fuzz", patterns)
write("url_pattern_match_fuzz", (p + b"\0" + u for p in patterns[:8] for u in urls))
write("url_pattern_match_fuzz", urls)

write("glob_fuzz", glob_seeds())
# Inputs no table holds: unclosed and reversed classes, a trailing escape,
# bytes that are not UTF-8.
write("glob_fuzz", [b"main\nmain", b"[!a-c]*\\*?\nxa*b", b"[abc\nx", b"[!\nx", b"[z-a]\na", b"a\\\na",
                    b"\xff\n\xff"])
write("device_record_fuzz", [b"6d1e9b2c-8a3f-4c7d-9e21-5b0a4f3c2d18", b'q"b\\\x01\x7f\xc3\xa9'])
write("machine_id_fuzz", [b"\x01 \x00i\x00d\x00\x00\x00"])
write("url_pattern_fuzz", [b"https://*.example.com/:id(\\d+)/*?q=:q#h",
                           b"http{s}?://{:sub.}?shop.example/products/:id([0-9]+)#reviews",
                           b"/foo/:bar?{/baz}*", b"https://[::1]:8080/a/(b|c)+"])
write("url_pattern_match_fuzz", [b"https://*.example{/:a}*/:b(\\d+)?*\0https://x.example/a/b/12?x#y",
                                 b"/:p([a-z]+)\0/abc"])
write("device_record_fuzz", device_record_seeds())
write("machine_id_fuzz", machine_id_seeds())
write("bridge_fuzz", bridge_seeds())
