#!/usr/bin/env python3
"""Writes each test program's couts-tests.txt (read by cmake/QlTranchesTests.cmake
to cut its shards to nearly equal costs) from the log of a CTest run of the
sanitized tree (build/test/Testing/Temporary/LastTest.log): every test of
SEUIL_MS or more by its time, the others by their mean; the file's "ensemble"
lines (and the comment line before each, "# ensemble: why") are kept. Run it again after a
whole run once tests have moved or their costs changed:

    python3 tests/couts_tests.py build/test/Testing/Temporary/LastTest.log
"""
import os
import re
import sys

SEUIL_MS = 200
RACINE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def lire_journal(chemin):
    """{test folder: {test: ms}} from a CTest log."""
    couts = {}
    dossier = None
    with open(chemin, errors="replace") as journal:
        for ligne in journal:
            commande = re.match(r'Command: "([^"]+)"', ligne)
            if commande:
                parties = commande.group(1).split("/")
                # A test program is built as tests/<folder>/<program>.
                dossier = "tests/" + parties[-2] if len(parties) > 2 and parties[-3] == "tests" else None
                continue
            fait = re.match(r"\[ +(?:OK|FAILED) +\] (\S+) \((\d+) ms\)", ligne)
            if fait and dossier:
                couts.setdefault(dossier, {})[fait.group(1)] = int(fait.group(2))
    return couts


def ecrire(dossier, tests):
    longs = sorted(((ms, nom) for nom, ms in tests.items() if ms >= SEUIL_MS), key=lambda t: (-t[0], t[1]))
    courts = [ms for ms in tests.values() if ms < SEUIL_MS]
    # A test not listed costs the mean of the short ones (a new test, in a
    # program of long tests only, their median).
    defaut = max(1, round(sum(courts) / len(courts) if courts else sorted(tests.values())[len(tests) // 2]))
    chemin = os.path.join(RACINE, dossier, "couts-tests.txt")
    # The sets of tests sharing a costly start are the file's own, kept.
    ensembles = []
    if os.path.exists(chemin):
        with open(chemin) as ancien:
            ensembles = [ligne for ligne in ancien if ligne.startswith(("ensemble ", "# ensemble"))]
    with open(chemin, "w") as sortie:
        sortie.write("# Milliseconds of this program's tests in a sanitized run, written by tests/couts_tests.py:\n"
                     "# cmake/QlTranchesTests.cmake cuts the shards to nearly equal costs.\n")
        sortie.writelines(ensembles)
        sortie.write(f"defaut {defaut}\n")
        for ms, nom in longs:
            sortie.write(f"{ms} {nom}\n")
    print(f"{chemin}: {len(longs)} of {len(tests)} tests listed, the others {defaut} ms")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for dossier, tests in sorted(lire_journal(sys.argv[1]).items()):
        if os.path.isdir(os.path.join(RACINE, dossier)):
            ecrire(dossier, tests)


if __name__ == "__main__":
    main()
