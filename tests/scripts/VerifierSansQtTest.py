#!/usr/bin/env python3
"""scripts/verifier-sans-qt.py on a program that links Qt (the GUI tests'
program): the check fails and names the library.

Usage: VerifierSansQtTest.py <source root> <a program linking Qt>
"""

import pathlib
import subprocess
import sys
import unittest

RACINE = pathlib.Path(sys.argv.pop(1))
PROGRAMME_AVEC_QT = sys.argv.pop(1)
SCRIPT = RACINE / "scripts" / "verifier-sans-qt.py"


class VerifierSansQt(unittest.TestCase):
    def test_a_program_linking_qt_fails_naming_the_library(self):
        fini = subprocess.run([sys.executable, str(SCRIPT), PROGRAMME_AVEC_QT],
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(fini.returncode, 1, fini.stdout + fini.stderr)
        self.assertRegex(fini.stdout, r"links libQt6Core\.so\.6")

    def test_a_program_without_qt_passes(self):
        fini = subprocess.run([sys.executable, str(SCRIPT), sys.executable],
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(fini.returncode, 0, fini.stdout + fini.stderr)


if __name__ == "__main__":
    unittest.main()
