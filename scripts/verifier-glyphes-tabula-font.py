#!/usr/bin/env python3
"""Checks the icon font's glyph table against the installed Font Awesome.

Every glyph of framework/dessin/GlyphesTabulaFont.tsv whose origin is "fa"
is drawn from the Font Awesome 4.7 font at the same code: that code must be
in the font's character map. Reads the font of the Debian package
fonts-font-awesome with fontTools (python3-fonttools).

On success prints how many codes were found and exits 0; otherwise prints
each missing code with its glyph and exits 1 (2 when the font or fontTools
is missing).

Usage: verifier-glyphes-tabula-font.py [source root] [font file]
(defaults: this script's parent folder, the package's TrueType font).
"""

import pathlib
import sys

POLICE_PAR_DEFAUT = "/usr/share/fonts-font-awesome/fonts/fontawesome-webfont.ttf"


def lire_table(chemin):
    """[(line number, name, code, origin)] of the table's glyph lines."""
    glyphes = []
    with chemin.open(encoding="utf-8") as lignes:
        for numero, ligne in enumerate(lignes, 1):
            ligne = ligne.rstrip("\n")
            if not ligne.strip() or ligne.lstrip().startswith("#"):
                continue
            nom, code, origine = ligne.split("\t")
            glyphes.append((numero, nom, int(code, 16), origine))
    return glyphes


def main():
    racine = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    police = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else pathlib.Path(POLICE_PAR_DEFAUT)
    table = racine / "framework" / "dessin" / "GlyphesTabulaFont.tsv"
    try:
        from fontTools.ttLib import TTFont
    except ImportError:
        print(f"fontTools is missing for {sys.executable}: run scripts/installer-dependances.sh", file=sys.stderr)
        return 2
    if not police.is_file():
        print(f"{police} is missing: run scripts/installer-dependances.sh", file=sys.stderr)
        return 2
    carte = TTFont(str(police)).getBestCmap()
    fa = [g for g in lire_table(table) if g[3] == "fa"]
    absents = [g for g in fa if g[2] not in carte]
    for numero, nom, code, _ in absents:
        print(f"{table}:{numero}: C_icon_{nom} U+{code:04X} is not in {police}")
    if absents:
        return 1
    print(f"{len(fa)} Font Awesome codes of the glyph table are in {police.name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
