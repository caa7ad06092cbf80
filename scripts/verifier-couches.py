#!/usr/bin/env python3
"""Checks the layering of the libraries' sources.

Reads every #include line of the sources (headers, .cpp and .cc files) under
each library's folder and checks four rules, then one rule of the headers'
declarations:

- the library order: a library includes only itself and the libraries before
  it in BIBLIOTHEQUES (the order of ARCHITECTURE.md and of the root
  CMakeLists.txt), never tests/, bench/ or tools/;
- the theme folders: within a library, the graph of one theme folder (a
  folder right below the library's) including another has no cycle, so that
  the folders form layers;
- the outside headers: outside platform/, a source includes the project's
  own headers, the standard C++ library's and the compiler's SIMD
  intrinsics; gui/ and console/ also include Qt's. An operating-system or
  external library's header goes through a layer of platform/;
- the folder sizes: a folder of a library or of its tests (tests/<library>/)
  holds at most LIMITE_DOSSIER sources and headers of its own (those of its
  subfolders do not count): past that, group them into theme subfolders;
- the results: in a library's header, a function declared to return a result
  object (IPtr<IResultat>, IPtr<IResultat...>, IPtr<IErreur>) is marked
  [[nodiscard]], on its line or alone on the line before, so that a caller
  cannot drop it (the build makes a dropped result an error). Functions are
  told from variables by their capital initial (`IPtr<IResultat> Lire(`, not
  `IPtr<IResultat> erreur(`).

On success prints each library's theme layers, lowest first (the folders of
one layer include only folders of lower layers), and exits 0. Otherwise
prints each fault with its file, line and include, and exits 1.

Usage: verifier-couches.py [source root] (default: this script's parent
folder).
"""

import pathlib
import re
import sys

# The libraries, lowest first: each includes only those before it.
BIBLIOTHEQUES = ["platform", "framework", "security", "data", "comm", "web",
                 "controller", "gui", "console"]
# Folders of the source root that no library includes.
HORS_BIBLIOTHEQUES = {"tests", "bench", "tools"}
# The libraries that call the operating system and outside libraries, and
# those that use Qt directly.
PLATEFORME = "platform"
AVEC_QT = {"gui", "console"}
EXTENSIONS = {".h", ".cpp", ".cc"}
LIMITE_DOSSIER = 40

# Folders that passed the limit before it was checked, with their size then:
# each is to be split into theme subfolders; meanwhile it may not grow.
DOSSIERS_A_DIVISER = {
    "framework/application": 67,
    "framework/base": 51,
    "framework/serialisation/parametres": 44,
    "framework/systeme": 42,
    "framework/texte": 41,
}

# Outside headers allowed in one file only, with the reason.
# framework/base/ValeurJson.h: the framework's JSON value type is the JSON
# library's value under a class of ours (interfaces declare it ahead).
ENTETES_PERMIS_PAR_FICHIER = {
    "framework/base/ValeurJson.h": {"nlohmann/json.hpp"},
}

STANDARD_CPP = set("""
algorithm any array atomic barrier bit bitset charconv chrono codecvt compare
complex concepts condition_variable coroutine deque exception execution
expected filesystem flat_map flat_set format forward_list fstream functional
future generator initializer_list iomanip ios iosfwd iostream istream iterator
latch limits list locale map mdspan memory memory_resource mutex new numbers
numeric optional ostream print queue random ranges ratio regex
scoped_allocator semaphore set shared_mutex source_location span spanstream
sstream stack stacktrace stdexcept stdfloat stop_token streambuf string
string_view strstream syncstream system_error thread tuple type_traits
typeindex typeinfo unordered_map unordered_set utility valarray variant vector
version
cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp
csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar
cwctype
""".split())
INTRINSEQUES = re.compile(r"^[a-z]*mmintrin\.h$")
QT = re.compile(r"^Qt?[A-Za-z0-9]*(/[A-Za-z0-9_.]+)?$")

INCLUSION = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def sources(racine, dossier):
    return sorted(f for f in (racine / dossier).rglob("*")
                  if f.suffix in EXTENSIONS and f.is_file())


def inclusions(fichier):
    """(line number, line, "<" or '"', included path) of each #include."""
    with fichier.open(encoding="utf-8") as lignes:
        for numero, ligne in enumerate(lignes, 1):
            trouve = INCLUSION.match(ligne)
            if trouve:
                yield numero, ligne.strip(), trouve.group(1), trouve.group(2)


def entete_permis(bibliotheque, relatif, delimiteur, chemin):
    """Whether a header that is not the project's may be included there."""
    if bibliotheque == PLATEFORME:
        return True
    if delimiteur == "<":
        if chemin in STANDARD_CPP or INTRINSEQUES.match(chemin):
            return True
        if bibliotheque in AVEC_QT and QT.match(chemin):
            return True
    return chemin in ENTETES_PERMIS_PAR_FICHIER.get(relatif, set())


def verifier_bibliotheques(racine, fautes):
    """Checks the library order and the outside headers; returns the theme
    graphs: {library: {folder: {included folder: first witness}}}."""
    graphes = {}
    for rang, bibliotheque in enumerate(BIBLIOTHEQUES):
        if not (racine / bibliotheque).is_dir():
            continue
        graphe = graphes.setdefault(bibliotheque, {})
        for fichier in sources(racine, bibliotheque):
            relatif = fichier.relative_to(racine).as_posix()
            parties = fichier.relative_to(racine / bibliotheque).parts
            dossier = parties[0] if len(parties) > 1 else None
            if dossier:
                graphe.setdefault(dossier, {})
            for numero, ligne, delimiteur, chemin in inclusions(fichier):
                temoin = f"{relatif}:{numero}: {ligne}"
                tete = chemin.split("/")[0]
                if delimiteur == '"' and tete in BIBLIOTHEQUES:
                    if BIBLIOTHEQUES.index(tete) > rang:
                        fautes.append(f"{temoin}\n    {bibliotheque} includes {tete}, "
                                      f"a library above it")
                    elif tete == bibliotheque and dossier and "/" in chemin[len(tete) + 1:]:
                        cible = chemin.split("/")[1]
                        if cible != dossier:
                            graphe[dossier].setdefault(cible, temoin)
                            graphe.setdefault(cible, {})
                elif delimiteur == '"' and tete in HORS_BIBLIOTHEQUES:
                    fautes.append(f"{temoin}\n    {bibliotheque} includes {tete}/, "
                                  f"which no library includes")
                elif not entete_permis(bibliotheque, relatif, delimiteur, chemin):
                    fautes.append(f"{temoin}\n    an operating-system or outside library's header "
                                  f"outside platform/: go through a layer of platform/")
    return graphes


# A function declared to return a result object, and the attribute that keeps
# its callers from dropping it.
DECLARATION_RESULTAT = re.compile(
    r"^\s*(?:\[\[nodiscard\]\]\s*)?(?:(?:virtual|static|inline|constexpr|friend)\s+)*"
    r"IPtr<(?:IResultat\w*|IErreur)>\s+~?[A-Z]\w*\s*\(")
NODISCARD = "[[nodiscard]]"


def verifier_resultats(racine, fautes):
    for bibliotheque in BIBLIOTHEQUES:
        if not (racine / bibliotheque).is_dir():
            continue
        for fichier in sources(racine, bibliotheque):
            if fichier.suffix != ".h":
                continue
            precedente = ""
            with fichier.open(encoding="utf-8") as lignes:
                for numero, ligne in enumerate(lignes, 1):
                    if (DECLARATION_RESULTAT.match(ligne) and NODISCARD not in ligne
                            and precedente != NODISCARD):
                        fautes.append(f"{fichier.relative_to(racine).as_posix()}:{numero}: {ligne.strip()}\n"
                                      f"    a function returning a result without [[nodiscard]]: "
                                      f"mark it so that no caller drops the result")
                    if ligne.strip():
                        precedente = ligne.strip()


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


def verifier_tailles(racine, fautes):
    for bibliotheque in BIBLIOTHEQUES:
        for base in (racine / bibliotheque, racine / "tests" / bibliotheque):
            if not base.is_dir():
                continue
            for dossier in sorted([base, *(d for d in base.rglob("*") if d.is_dir())]):
                propres = sum(1 for f in dossier.iterdir() if f.suffix in EXTENSIONS and f.is_file())
                relatif = dossier.relative_to(racine).as_posix()
                limite = max(LIMITE_DOSSIER, DOSSIERS_A_DIVISER.get(relatif, 0))
                if propres > limite:
                    fautes.append(f"{relatif}/: {propres} sources and headers of its own, more than "
                                  f"{limite}: group them into theme subfolders")


def main():
    racine = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    fautes = []
    graphes = verifier_bibliotheques(racine, fautes)
    if not graphes:
        print(f"no library sources under {racine}", file=sys.stderr)
        return 1
    for bibliotheque, graphe in graphes.items():
        cycle = chercher_cycle(graphe)
        if cycle:
            etapes = "\n".join(f"    {origine} -> {cible}: {graphe[origine][cible]}"
                               for origine, cible in zip(cycle, cycle[1:]))
            fautes.append(f"{bibliotheque}/ folders include each other: {' -> '.join(cycle)}\n{etapes}\n"
                          f"    Move the header to the folder that uses it, or split it, so that the "
                          f"folders form layers.")
            graphe.clear()
    verifier_tailles(racine, fautes)
    verifier_resultats(racine, fautes)
    if fautes:
        print("\n".join(fautes))
        print(f"{len(fautes)} fault(s): see scripts/verifier-couches.py for the rules.")
        return 1
    for bibliotheque, graphe in graphes.items():
        if graphe:
            print(f"{bibliotheque} layers, lowest first:")
            for numero, dossiers in enumerate(couches(graphe)):
                print(f"  {numero}: {' '.join(dossiers)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
