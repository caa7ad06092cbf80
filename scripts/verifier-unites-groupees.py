#!/usr/bin/env python3
"""Checks that the sources of each library can be compiled in unity batches.

A unity batch compiles several .cpp files of one library as one unit. What a
file keeps to itself then reaches the files after it in the batch: its
anonymous namespace merges with theirs, its `static` names and its macros
stay visible. Same-named helpers of two files make either a compile error
or, worse, an overload that silently wins a call of the other file. So:

- a file-local name (top level of an anonymous namespace, or a `static`
  function or variable at namespace scope) is used by no other source file
  of the library, neither as another file-local name nor as a name declared
  at namespace scope where the local one is visible (the same namespace or
  an enclosing one), in the library or the libraries below it;
- a macro #defined in a .cpp file is #undef'd before the file ends;
- a .cpp file has no using-directive outside a function body.

The names are read with universal-ctags. On success prints a summary and
exits 0; otherwise prints each clash with both places and exits 1.

Usage: verifier-unites-groupees.py [source root] (default: this script's
parent folder).
"""

import json
import pathlib
import re
import subprocess
import sys

# Lowest first: a library sees the names of those before it.
BIBLIOTHEQUES = ["platform", "framework", "data", "comm"]
GENRES_NOMMES = {"function", "prototype", "variable", "class", "struct",
                 "union", "enum", "typedef"}
STATIQUE = re.compile(r"\bstatic\b")
DIRECTIVE_USING = re.compile(r"^\s*using\s+namespace\b")
DEFINE = re.compile(r"^\s*#\s*define\s+([A-Za-z_]\w*)")
UNDEF = re.compile(r"^\s*#\s*undef\s+([A-Za-z_]\w*)")


def lire_etiquettes(racine, bibliotheque):
    fichiers = sorted(str(f.relative_to(racine))
                      for f in (racine / bibliotheque).rglob("*")
                      if f.suffix in (".h", ".cpp") and f.is_file())
    sortie = subprocess.run(
        ["ctags", "--output-format=json", "--fields=+nKsZE", "--kinds-C++=+p",
         "--language-force=C++", "-o", "-", *fichiers],
        cwd=racine, check=True, capture_output=True, text=True).stdout
    return [json.loads(ligne) for ligne in sortie.splitlines()
            if ligne.startswith("{")]


def espace_de(etiquette):
    """The namespace an anonymous-namespace or namespace-scope name is in."""
    portee = etiquette.get("scope", "")
    if etiquette.get("scopeKind", "namespace") != "namespace":
        return None
    parties = [p for p in portee.split("::") if p and not p.startswith("__anon")]
    return "::".join(parties)


def est_locale(etiquette):
    if etiquette["kind"] not in GENRES_NOMMES or not etiquette["path"].endswith(".cpp"):
        return False
    portee = etiquette.get("scope", "")
    if portee.split("::")[-1].startswith("__anon"):
        return etiquette.get("scopeKind") == "namespace"
    if etiquette.get("scopeKind", "namespace") != "namespace":
        return False
    return etiquette["kind"] in ("function", "variable") and \
        bool(STATIQUE.search(etiquette.get("pattern", "").split(etiquette["name"])[0]))


def visibles(espace_local, espace_global):
    """Whether code next to the local name also sees the namespace-scope one."""
    if espace_local is None or espace_global is None:
        return False
    return espace_local == espace_global or espace_local.startswith(espace_global + "::") \
        or espace_global == ""


def verifier_bibliotheque(racine, bibliotheque, globaux_dessous):
    etiquettes = lire_etiquettes(racine, bibliotheque)
    locales = {}    # name -> [(path, line, namespace)]
    globales = {}   # name -> [(path, line, namespace)]
    for e in etiquettes:
        if e["kind"] not in GENRES_NOMMES:
            continue
        place = (e["path"], e.get("line", 0), espace_de(e))
        if est_locale(e):
            locales.setdefault(e["name"], []).append(place)
        elif espace_de(e) is not None and not e.get("scope", "").split("::")[-1].startswith("__anon"):
            globales.setdefault(e["name"], []).append(place)
    # The same alias of the same type in several files is harmless: C++
    # allows an alias to be declared again for the type it already names.
    types_alias = {}
    for e in etiquettes:
        if e["kind"] == "typedef" and est_locale(e):
            types_alias.setdefault(e["name"], set()).add(e.get("typeref", ""))
    alias_identiques = {nom for nom, types in types_alias.items()
                        if len(types) == 1 and len(locales.get(nom, [])) == len(
                            [e for e in etiquettes if e["name"] == nom and e["kind"] == "typedef" and est_locale(e)])}
    fautes = []
    for nom, places in sorted(locales.items()):
        fichiers = {p[0] for p in places}
        if len(fichiers) > 1 and nom not in alias_identiques:
            lieux = ", ".join(f"{p}:{l}" for p, l, _ in places)
            fautes.append(f"file-local name '{nom}' in several files: {lieux}")
        for chemin, ligne, espace in places:
            for autre, autre_ligne, autre_espace in globales.get(nom, []) + globaux_dessous.get(nom, []):
                if autre != chemin and visibles(espace, autre_espace):
                    fautes.append(f"file-local name '{nom}' at {chemin}:{ligne} is also declared "
                                  f"at {autre}:{autre_ligne}")
                    break
    for fichier in sorted((racine / bibliotheque).rglob("*.cpp")):
        relatif = fichier.relative_to(racine)
        definis = {}
        for numero, ligne in enumerate(fichier.read_text(encoding="utf-8").splitlines(), 1):
            if (m := DEFINE.match(ligne)):
                definis[m.group(1)] = numero
            elif (m := UNDEF.match(ligne)):
                definis.pop(m.group(1), None)
            elif DIRECTIVE_USING.match(ligne) and not ligne.startswith((" ", "\t")):
                # Namespaces are not indented: at column 0 the directive
                # sits at namespace scope, not in a function body.
                fautes.append(f"{relatif}:{numero}: using-directive outside a function body")
        for macro, numero in definis.items():
            fautes.append(f"{relatif}:{numero}: macro {macro} is not #undef'd before the file ends")
    for nom, places in globales.items():
        globaux_dessous.setdefault(nom, []).extend(places)
    return fautes, len(locales)


def main():
    racine = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    globaux = {}
    fautes = []
    for bibliotheque in BIBLIOTHEQUES:
        trouvees, nombre = verifier_bibliotheque(racine, bibliotheque, globaux)
        fautes += trouvees
        print(f"{bibliotheque}: {nombre} file-local names")
    for faute in fautes:
        print(faute)
    return 1 if fautes else 0


if __name__ == "__main__":
    sys.exit(main())
