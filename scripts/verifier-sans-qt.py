#!/usr/bin/env python3
"""Fails when a built program links Qt: reads its dynamic section with
`readelf -d` and names each needed libQt6 library. The controller's program
never links Qt (only the console and its libraries do).

Usage: verifier-sans-qt.py <program>...
"""

import re
import subprocess
import sys

BIBLIOTHEQUE_NECESSAIRE = re.compile(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]")


def bibliotheques_qt(programme):
    fini = subprocess.run(["readelf", "-d", programme], capture_output=True, text=True, timeout=60)
    if fini.returncode != 0:
        raise RuntimeError(f"readelf -d {programme} failed: {fini.stderr.strip()}")
    return [nom for nom in BIBLIOTHEQUE_NECESSAIRE.findall(fini.stdout) if nom.startswith("libQt6")]


def main(programmes):
    if not programmes:
        print(__doc__, file=sys.stderr)
        return 2
    fautes = 0
    for programme in programmes:
        for nom in bibliotheques_qt(programme):
            print(f"{programme}: links {nom}")
            fautes += 1
    if fautes:
        return 1
    print(f"{len(programmes)} program(s) without Qt")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
