#!/usr/bin/env python3
"""The layering check on small trees: what it must refuse and what it must let pass."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "scripts", "check-layering.py")

# Headers every case can include.
HEADERS = [
    "platform/text/CodePage.h",
    "platform/files/PathResolver.h",
    "controls/tree/TLumoTreeView.h",
    "wizard/core/SetupConfig.h",
    "reader/core/Page.h",
    "setup/core/Installer.h",
    "uninstall/core/Uninstaller.h",
    "autorun/core/Launcher.h",
]


def run(files):
    """Writes `files` (path -> text) under a fresh root's src/ and runs the check."""
    with tempfile.TemporaryDirectory() as root:
        for path in HEADERS:
            write(root, "src/" + path, "#pragma once\n")
        for path, text in files.items():
            write(root, path, text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as handle:
        handle.write(text)


class LayeringCheck(unittest.TestCase):
    REFUSED = [
        ("platform includes controls", "src/platform/web/A.cpp",
         '#include "controls/tree/TLumoTreeView.h"\n'),
        ("platform includes a program", "src/platform/db/A.h", '#include "reader/core/Page.h"\n'),
        ("platform includes wizard", "src/platform/ui/A.cpp",
         '#include "wizard/core/SetupConfig.h"\n'),
        ("controls include a program", "src/controls/clock/A.cpp",
         '#include "reader/core/Page.h"\n'),
        ("controls include wizard", "src/controls/clock/A.cpp",
         '#include "wizard/core/SetupConfig.h"\n'),
        ("wizard includes a program", "src/wizard/core/A.cpp",
         '#include "setup/core/Installer.h"\n'),
        ("uninstall includes setup", "src/uninstall/core/A.cpp",
         '#include "setup/core/Installer.h"\n'),
        ("autorun includes the reader, angled", "src/autorun/ui/A.cpp",
         "#include <reader/core/Page.h>\n"),
        ("reader includes setup, spaced", "src/reader/app/A.cpp",
         '  #  include "setup/core/Installer.h"\n'),
        ("a relative include into another program", "src/setup/core/A.cpp",
         '#include "../../uninstall/core/Uninstaller.h"\n'),
        ("a link to another program's library", "src/uninstall/core/CMakeLists.txt",
         "vd_library(vd_uninstall_core SOURCES A.cpp LIBS vd_setup_core Qt6::Core)\n"),
        ("platform links controls", "src/platform/web/CMakeLists.txt",
         "vd_library(vd_platform_web LIBS vd_controls_tree)\n"),
    ]

    def test_refused(self):
        for name, path, text in self.REFUSED:
            with self.subTest(name):
                code, output = run({path: text})
                self.assertEqual(code, 1, output)
                self.assertIn(path, output)

    ALLOWED = [
        ("platform includes platform", "src/platform/web/A.cpp",
         '#include "platform/text/CodePage.h"\n'),
        ("controls include platform", "src/controls/tree/A.cpp",
         '#include "platform/text/CodePage.h"\n'),
        ("wizard includes platform", "src/wizard/ui/A.cpp",
         '#include "platform/files/PathResolver.h"\n'),
        ("setup includes wizard", "src/setup/ui/A.cpp", '#include "wizard/core/SetupConfig.h"\n'),
        ("uninstall includes wizard", "src/uninstall/ui/A.cpp",
         '#include "wizard/core/SetupConfig.h"\n'),
        ("the reader includes itself and controls", "src/reader/app/A.cpp",
         '#include "reader/core/Page.h"\n#include "controls/tree/TLumoTreeView.h"\n'),
        ("system, Qt and moc headers", "src/platform/ui/A.cpp",
         "#include <QString>\n#include <sys/stat.h>\n#include \"A.moc\"\n"),
        ("a path that is no project header", "src/platform/ui/A.cpp",
         "#include <setup/not/there.h>\n"),
        ("a comment naming another program's target", "src/setup/core/CMakeLists.txt",
         "# unlike vd_uninstall_core, this one...\nvd_library(vd_setup_core LIBS vd_wizard_core)\n"),
        ("tests include anything", "tests/uninstall/tst_a.cpp",
         '#include "setup/core/Installer.h"\n'),
        ("tools include anything", "tools/x/main.cpp", '#include "reader/core/Page.h"\n'),
    ]

    def test_allowed(self):
        for name, path, text in self.ALLOWED:
            with self.subTest(name):
                code, output = run({path: text})
                self.assertEqual(code, 0, output)


if __name__ == "__main__":
    unittest.main(verbosity=1)
