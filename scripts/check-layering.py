#!/usr/bin/env python3
"""Fails when a source file under src/ includes (or a folder's CMakeLists.txt links) a
layer it may not depend on. The layers, lowest first:

  platform   what the desktop platform gave the programs; depends on nothing of ours
  controls   reusable controls; platform only
  wizard     what the installer and the uninstaller share; platform and controls
  programs   reader, setup, uninstall, autorun; the layers below and their own folder,
             never another program's folder

Within the layers, a logic library (a target named vd_..._logic or vd_..._model) links
Qt Core and Gui only: nothing it links, directly or through another of our libraries,
may bring in widgets.

tools/, tests/, bench/ and fuzz/ may include anything. docs/architecture.md explains the
rules; this script is what enforces them.

Usage: check-layering.py [ROOT]   (ROOT defaults to the repository holding this script)
"""

import os
import re
import sys

PROGRAMS = {"reader", "setup", "uninstall", "autorun"}
LAYERS = {"platform", "controls", "wizard"} | PROGRAMS

# What each layer may include besides itself.
ALLOWED = {
    "platform": set(),
    "controls": {"platform"},
    "wizard": {"platform", "controls"},
}
for program in PROGRAMS:
    ALLOWED[program] = {"platform", "controls", "wizard"}

# Violations that are known and wait for a change elsewhere, as (file, included path)
# pairs. Each one is reported as a known exception instead of failing the check. Add an
# entry only with a comment saying why the include cannot be fixed now and who fixes it.
KNOWN_EXCEPTIONS = {
    # (none today)
}

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx", ".c", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
TARGET = re.compile(r"\bvd_(" + "|".join(sorted(LAYERS)) + r")_[a-z0-9_]+")


def layer_of(relative_to_src):
    """The layer a path below src/ belongs to, or None."""
    first = relative_to_src.replace("\\", "/").split("/", 1)[0]
    return first if first in LAYERS else None


def included_layer(src, source_dir, included):
    """The layer of an included project header, or None for a system or Qt header."""
    included = included.replace("\\", "/")
    if included.startswith("."):
        resolved = os.path.normpath(os.path.join(source_dir, included))
        relative = os.path.relpath(resolved, src)
        return None if relative.startswith("..") else layer_of(relative)
    if "/" not in included:
        return None  # the file's own folder, a moc file or a system header
    layer = layer_of(included)
    if layer and os.path.exists(os.path.join(src, included)):
        return layer
    return None


def check(root):
    src = os.path.join(root, "src")
    failures = []
    known = []
    for folder, _dirs, files in os.walk(src):
        relative_folder = os.path.relpath(folder, src)
        own = layer_of(relative_folder)
        if own is None:
            continue
        for name in sorted(files):
            path = os.path.join(folder, name)
            shown = os.path.relpath(path, root).replace(os.sep, "/")
            if name.endswith(SOURCE_SUFFIXES):
                with open(path, encoding="utf-8", errors="replace") as handle:
                    for number, line in enumerate(handle, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = included_layer(src, folder, match.group(1))
                        if target is None or target == own or target in ALLOWED[own]:
                            continue
                        message = f"{shown}:{number}: {own} includes {target}: {match.group(1)}"
                        if (shown, match.group(1)) in KNOWN_EXCEPTIONS:
                            known.append(message)
                        else:
                            failures.append(message)
            elif name == "CMakeLists.txt":
                with open(path, encoding="utf-8", errors="replace") as handle:
                    for number, line in enumerate(handle, 1):
                        code = line.split("#", 1)[0]
                        for match in TARGET.finditer(code):
                            target = match.group(1)
                            if target == own or target in ALLOWED[own]:
                                continue
                            failures.append(
                                f"{shown}:{number}: {own} links {target}: {match.group(0)}"
                            )
    return failures, known


LIBRARY = re.compile(r"vd_library\(\s*(vd_[a-z0-9_]+)(.*?)\)", re.S)
WIDGET_MODULES = {"Qt6::Widgets", "Qt6::WebEngineWidgets", "Qt6::MultimediaWidgets",
                  "Qt6::PrintSupport", "Qt6::Quick"}
LOGIC = re.compile(r"_(logic|model)$")


def check_logic_libraries(root):
    """Logic libraries whose links bring in widgets, directly or through our libraries."""
    links = {}
    where = {}
    for folder, _dirs, files in os.walk(os.path.join(root, "src")):
        if "CMakeLists.txt" not in files:
            continue
        path = os.path.join(folder, "CMakeLists.txt")
        with open(path, encoding="utf-8", errors="replace") as handle:
            text = "\n".join(line.split("#", 1)[0] for line in handle)
        for match in LIBRARY.finditer(text):
            body = match.group(2)
            libs = body.split("LIBS", 1)[1].split() if "LIBS" in body else []
            links[match.group(1)] = libs
            where[match.group(1)] = os.path.relpath(path, root).replace(os.sep, "/")

    memo = {}

    def widget_path(target, seen=()):
        """The chain of links from `target` to a widget module, or None."""
        if target in memo:
            return memo[target]
        memo[target] = None
        for lib in links.get(target, []):
            if lib in WIDGET_MODULES:
                memo[target] = [lib]
                break
            if lib in links and lib not in seen:
                chain = widget_path(lib, seen + (target,))
                if chain:
                    memo[target] = [lib] + chain
                    break
        return memo[target]

    failures = []
    for target in sorted(links):
        if LOGIC.search(target):
            chain = widget_path(target)
            if chain:
                failures.append(f"{where[target]}: logic library {target} brings in widgets: "
                                + " -> ".join([target] + chain))
    return failures


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(
        os.path.dirname(os.path.abspath(__file__)))
    failures, known = check(root)
    failures += check_logic_libraries(root)
    for message in known:
        print(f"known exception: {message}")
    for message in failures:
        print(f"layering: {message}", file=sys.stderr)
    if failures:
        print(f"layering: {len(failures)} include(s) or link(s) cross the layers "
              "(see docs/architecture.md)", file=sys.stderr)
        return 1
    print("layering: every include and link points downwards")
    return 0


if __name__ == "__main__":
    sys.exit(main())
