#!/usr/bin/env python3
"""Fails when a source file includes a header from a layer above its own, or an OS header
outside platform/linux. The table below is the layer map of docs/architecture.md."""
import pathlib
import re
import sys

FEATURES = ("keys", "voice", "translate", "home")
LOWER = {
    "platform": [],
    "base": ["platform"],
    "device": ["base", "platform"],
    "ui": ["device", "base", "platform"],
    **{feature: ["ui", "device", "base", "platform"] for feature in FEATURES},
    "app": ["platform/linux", *FEATURES, "ui", "device", "base", "platform"],
}
# Implementations of the platform interfaces: they may use the foundation's helpers.
LOWER["platform/linux"] = ["base", "platform"]
LOWER["platform/fake"] = ["base", "platform"]

OS_HEADERS = re.compile(r"^(X11/|linux/|sys/|unistd\.h|fcntl\.h|pwd\.h|hidapi|libudev|gio/|glib|dbus/|poll\.h|termios\.h|pocketsphinx|sphinxbase/)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)


def layer_of(path):
    parts = pathlib.PurePosixPath(path).parts
    if parts[0] == "platform" and len(parts) > 2 and parts[1] in ("linux", "fake"):
        return f"platform/{parts[1]}"
    return parts[0] if parts[0] in LOWER else None


def violations(root):
    for source in sorted(root.rglob("*")):
        if source.suffix not in (".h", ".cpp") or "build" in source.relative_to(root).parts[0]:
            continue
        relative = source.relative_to(root).as_posix()
        own = layer_of(relative)
        if own is None:
            continue
        allowed = {own, *LOWER[own]}
        text = source.read_text(encoding="utf-8")
        for match in INCLUDE.finditer(text):
            quoted, header = match.group(1) == '"', match.group(2)
            line = text.count("\n", 0, match.start()) + 1
            if quoted:
                target = layer_of(header)
                if target is not None and target not in allowed:
                    yield f"{relative}:{line}: {own} may not include {header} ({target})"
            elif own != "platform/linux" and OS_HEADERS.match(header):
                yield f"{relative}:{line}: OS header <{header}> outside platform/linux"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    found = list(violations(root))
    for violation in found:
        print(violation)
    print(f"{len(found)} include(s) point up a layer" if found else "layers hold")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
