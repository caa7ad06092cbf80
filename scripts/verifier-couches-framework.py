#!/usr/bin/env python3
"""Checks that the framework's theme folders form layers.

Reads every #include "framework/<folder>/..." line of the sources under
framework/ (headers and .cpp files alike) and builds the graph of one folder
including another. The graph must have no cycle: a folder includes only the
folders below it, framework/base being the bottom.

On success prints the layers, lowest first (the folders of one layer include
only folders of lower layers) and exits 0. On a cycle prints it with one
include line for each step, and exits 1.

Usage: verifier-couches-framework.py [source root] (default: this script's
parent folder).
"""

import pathlib
import re
import sys

INCLUSION = re.compile(r'^\s*#\s*include\s*"framework/([^/"]+)/[^"]+"')
EXTENSIONS = {".h", ".cpp", ".cc"}


def lire_graphe(racine):
    """{folder: {included folder: first "file:line: include" seen}}."""
    framework = racine / "framework"
    graphe = {}
    for fichier in sorted(framework.rglob("*")):
        if fichier.suffix not in EXTENSIONS or not fichier.is_file():
            continue
        relatif = fichier.relative_to(framework)
        if len(relatif.parts) < 2:  # framework/CMakeLists.txt and the like
            continue
        dossier = relatif.parts[0]
        aretes = graphe.setdefault(dossier, {})
        with fichier.open(encoding="utf-8") as lignes:
            for numero, ligne in enumerate(lignes, 1):
                trouve = INCLUSION.match(ligne)
                if trouve and trouve.group(1) != dossier:
                    temoin = f"{fichier.relative_to(racine)}:{numero}: {ligne.strip()}"
                    aretes.setdefault(trouve.group(1), temoin)
    for aretes in list(graphe.values()):
        for cible in aretes:
            graphe.setdefault(cible, {})
    return graphe


def chercher_cycle(graphe):
    """One cycle as a list of folders (first == last), or None."""
    etat = {}  # absent: not seen, 1: on the current path, 2: done
    chemin = []

    def visiter(dossier):
        etat[dossier] = 1
        chemin.append(dossier)
        for cible in sorted(graphe[dossier]):
            if etat.get(cible) == 1:
                return chemin[chemin.index(cible):] + [cible]
            if cible not in etat:
                cycle = visiter(cible)
                if cycle:
                    return cycle
        chemin.pop()
        etat[dossier] = 2
        return None

    for dossier in sorted(graphe):
        if dossier not in etat:
            cycle = visiter(dossier)
            if cycle:
                return cycle
    return None


def couches(graphe):
    """The folders by layer, lowest first (the graph has no cycle)."""
    niveau = {}

    def niveau_de(dossier):
        if dossier not in niveau:
            niveau[dossier] = 1 + max((niveau_de(c) for c in graphe[dossier]), default=-1)
        return niveau[dossier]

    resultat = []
    for dossier in sorted(graphe):
        n = niveau_de(dossier)
        while len(resultat) <= n:
            resultat.append([])
        resultat[n].append(dossier)
    return resultat


def main():
    racine = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    graphe = lire_graphe(racine)
    if not graphe:
        print(f"no framework sources under {racine}", file=sys.stderr)
        return 1
    cycle = chercher_cycle(graphe)
    if cycle:
        print("framework folders include each other: " + " -> ".join(cycle))
        for origine, cible in zip(cycle, cycle[1:]):
            print(f"  {origine} -> {cible}: {graphe[origine][cible]}")
        print("Move the header to the folder that uses it, or split it, so that base/ stays the bottom.")
        return 1
    print("framework layers, lowest first:")
    for numero, dossiers in enumerate(couches(graphe)):
        print(f"  {numero}: {' '.join(dossiers)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
