#!/usr/bin/env python3
"""Writes the order in which a test program's sources fill its unity batches.

A batch parses once the headers its files include beyond the precompiled
header; in the sources' alphabetical order, the files that include the
controller's application, SOAP or user-base headers are spread over several
batches, and each batch parses those headers again. This script puts the
files that include the same headers into the same batches: it reads each
source's headers from the preprocessor (the program's own compile line,
with -M), then, from the alphabetical batches, swaps files between two
batches whenever that lowers the bytes of headers parsed in all, no batch
parsing more headers than the largest did before, and brings each batch's
own sources under a tenth above their mean (a batch's memory follows the
test bodies it compiles: 0.52 MB of them took one past 1 GiB). The batches
keep their sizes (QL_TESTS_PAR_UNITE files, the last
one the rest), so a file added later only joins the last batch.

ql_test(... ORDRE <file>) reads the list (one source a line, from the
program's folder); sources it does not name follow in their order. Run it
again when a program's includes have moved much:

  tests/ordonner_unites.py build/test tests_controller tests/controller/ordre-unites.txt
"""

import json
import os
import random
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

PAR_UNITE = 32
ESSAIS = 200000


def commande_unite(construction, programme):
    """The compile line of one of the program's units, without its output."""
    with open(os.path.join(construction, "compile_commands.json"), encoding="utf-8") as f:
        for entree in json.load(f):
            if re.search(rf"/unity_{programme}_\d+_cxx\.cxx$", entree["file"]):
                arguments = shlex.split(entree["command"])
                garde, i = [], 0
                while i < len(arguments):
                    a = arguments[i]
                    if a == "-Xclang" and i + 1 < len(arguments) and arguments[i + 1] in ("-include-pch", "-include"):
                        i += 4
                    elif a in ("-o", "-c"):
                        i += 2
                    else:
                        garde.append(a)
                        i += 1
                return garde, entree["directory"]
    sys.exit(f"no unity unit of {programme} in {construction}/compile_commands.json")


def entetes(commande, dossier, source):
    """The files the preprocessor reads for source (with source itself)."""
    sortie = subprocess.run(commande + ["-E", "-M", "-MF", "-", "-o", "/dev/null", "-x", "c++", source],
                            cwd=dossier, capture_output=True, text=True, check=True).stdout
    return {os.path.realpath(p) for p in sortie.replace("\\\n", " ").split(":", 1)[1].split()}


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    construction, programme, liste = sys.argv[1:]
    racine = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
    dossier_programme = os.path.dirname(os.path.realpath(liste))
    commande, dossier = commande_unite(construction, programme)
    precompiles = os.path.join(os.path.realpath(construction), os.path.relpath(dossier_programme, racine),
                               f"{programme}_entetes_precompiles.h")
    sources = sorted(os.path.join(r, f) for r, _, fs in os.walk(dossier_programme) for f in fs if f.endswith(".cpp"))
    with ThreadPoolExecutor(2) as groupe:
        lus = list(groupe.map(lambda s: entetes(commande, dossier, s), sources + [precompiles]))
    communs = lus.pop()
    propres = [sorted(h - communs) for h in lus]
    taille = {h: os.path.getsize(h) for hs in propres for h in hs}

    # Each batch: its files, and for each header how many of them include it.
    lots = [list(range(i, min(i + PAR_UNITE, len(sources)))) for i in range(0, len(sources), PAR_UNITE)]
    comptes = [{} for _ in lots]
    couts = [0] * len(lots)
    for k, lot in enumerate(lots):
        for s in lot:
            for h in propres[s]:
                comptes[k][h] = comptes[k].get(h, 0) + 1
        couts[k] = sum(taille[h] for h in comptes[k])
    plafond = max(couts)
    avant = sum(couts)
    octets = [os.path.getsize(s) for s in sources]
    propres_lots = [sum(octets[s] for s in lot) for lot in lots]
    plafond_propres = 1.1 * sum(octets) / (len(sources) / PAR_UNITE)

    def exces(*valeurs):
        return sum(max(0, v - plafond_propres) for v in valeurs)

    def sans(k, s):
        return couts[k] - sum(taille[h] for h in propres[s] if comptes[k][h] == 1)

    def avec(k, s, retire):
        nouveaux = set(h for h in propres[s] if h not in comptes[k] or (comptes[k][h] == 1 and h in retire))
        return sum(taille[h] for h in nouveaux)

    hasard = random.Random(1)
    for _ in range(ESSAIS):
        a, b = hasard.sample(range(len(lots)), 2)
        i, j = hasard.randrange(len(lots[a])), hasard.randrange(len(lots[b]))
        s, t = lots[a][i], lots[b][j]
        # a without s with t, b without t with s.
        partis_a = set(h for h in propres[s] if comptes[a][h] == 1)
        partis_b = set(h for h in propres[t] if comptes[b][h] == 1)
        cout_a = sans(a, s) + avec(a, t, partis_a)
        cout_b = sans(b, t) + avec(b, s, partis_b)
        propres_a = propres_lots[a] - octets[s] + octets[t]
        propres_b = propres_lots[b] - octets[t] + octets[s]
        gain = couts[a] + couts[b] - cout_a - cout_b
        moins = exces(propres_lots[a], propres_lots[b]) - exces(propres_a, propres_b)
        if cout_a > plafond or cout_b > plafond or gain < 0 or moins < 0 or gain + moins == 0:
            continue
        for k, ote, ajoute in ((a, s, t), (b, t, s)):
            for h in propres[ote]:
                comptes[k][h] -= 1
                if not comptes[k][h]:
                    del comptes[k][h]
            for h in propres[ajoute]:
                comptes[k][h] = comptes[k].get(h, 0) + 1
        lots[a][i], lots[b][j] = t, s
        couts[a], couts[b] = cout_a, cout_b
        propres_lots[a], propres_lots[b] = propres_a, propres_b

    with open(liste, "w", encoding="utf-8") as f:
        f.write(f"# Written by tests/ordonner_unites.py: the sources of {programme} in the order that fills\n"
                f"# its unity batches ({PAR_UNITE} a batch), files including the same headers together.\n")
        for k, lot in enumerate(lots):
            f.write(f"# batch {k}\n")
            for s in sorted(lot):
                f.write(os.path.relpath(sources[s], dossier_programme) + "\n")
    print(f"{programme}: header bytes parsed {avant / 1e6:.2f} MB -> {sum(couts) / 1e6:.2f} MB, "
          f"largest batch {plafond / 1e6:.2f} -> {max(couts) / 1e6:.2f} MB; "
          f"own sources at most {max(octets_lot for octets_lot in propres_lots) / 1e6:.3f} MB")


if __name__ == "__main__":
    main()
