#!/usr/bin/env python3
"""Builds the console's icon font "Tabula-Font" from the glyph table, with
fontTools (python3-fonttools).

Every code of framework/dessin/GlyphesTabulaFont.tsv gets a glyph: Font
Awesome 4.7's glyph of the same code for the origin "fa", an outline of
GlyphesPropres.txt for the origin "propre" (its own line, else the "*"
mark). The font's tables carry fixed timestamps, so that two builds give the
same bytes.

Usage: GenererPoliceTabula.py <table .tsv> <own outlines .txt> <Font Awesome .ttf> <output .ttf>
"""

import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

UNITES_PAR_EM = 1792
ASCENDANT = 1536
DESCENDANT = -256
# 2020-01-01T00:00:00Z in seconds since 1904-01-01, the tables' epoch.
HORODATAGE_FIXE = 3660681600
FAMILLE = "Tabula-Font"


def lignes_a_trois_champs(chemin, attendu):
    """(line number, [three tab-separated fields]) of each line that is
    neither blank nor a "#" comment; another line stops the build."""
    with open(chemin, encoding="utf-8") as lignes:
        for numero, ligne in enumerate(lignes, 1):
            ligne = ligne.rstrip("\n")
            if not ligne.strip() or ligne.lstrip().startswith("#"):
                continue
            champs = ligne.split("\t")
            if len(champs) != 3:
                raise SystemExit(f"{chemin}:{numero}: expected {attendu}")
            yield numero, champs


def lire_table(chemin):
    """[(code, origin)] of the table's glyph lines, codes once each."""
    glyphes = []
    vus = set()
    for numero, (_, code, origine) in lignes_a_trois_champs(chemin, "<name> TAB <code> TAB fa|propre"):
        if origine not in ("fa", "propre"):
            raise SystemExit(f"{chemin}:{numero}: expected <name> TAB <code> TAB fa|propre")
        code = int(code, 16)
        if code not in vus:
            vus.add(code)
            glyphes.append((code, origine))
    return glyphes


def lire_contours(chemin):
    """{code or "*": (advance, [[(x, y)...] per contour])}."""
    contours = {}
    for numero, champs in lignes_a_trois_champs(chemin, "<code> TAB <advance> TAB <path>"):
        cle = "*" if champs[0] == "*" else int(champs[0], 16)
        figures = []
        jetons = champs[2].split()
        i = 0
        while i < len(jetons):
            ordre = jetons[i]
            if ordre in ("M", "L") and i + 2 < len(jetons):
                point = (int(jetons[i + 1]), int(jetons[i + 2]))
                if ordre == "M":
                    figures.append([point])
                elif figures:
                    figures[-1].append(point)
                else:
                    raise SystemExit(f"{chemin}:{numero}: L before M")
                i += 3
            elif ordre == "Z":
                i += 1
            else:
                raise SystemExit(f"{chemin}:{numero}: unexpected {ordre!r}")
        contours[cle] = (int(champs[1]), figures)
    if "*" not in contours:
        raise SystemExit(f"{chemin}: no \"*\" mark")
    return contours


def main(arguments):
    if len(arguments) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    table, chemin_contours, chemin_fa, sortie = arguments
    glyphes = lire_table(table)
    contours = lire_contours(chemin_contours)
    fa = TTFont(chemin_fa)
    carte_fa = fa.getBestCmap()
    dessins_fa = fa.getGlyphSet()
    if fa["head"].unitsPerEm != UNITES_PAR_EM:
        raise SystemExit(f"{chemin_fa}: {fa['head'].unitsPerEm} units per em, {UNITES_PAR_EM} expected")

    ordre = [".notdef"]
    carte = {}
    dessins = {".notdef": TTGlyphPen(None).glyph()}
    avances = {".notdef": UNITES_PAR_EM // 2}
    for code, origine in glyphes:
        nom = f"uni{code:04X}"
        plume = TTGlyphPen(None)
        if origine == "fa":
            if code not in carte_fa:
                raise SystemExit(f"{chemin_fa}: no glyph for U+{code:04X}")
            nom_fa = carte_fa[code]
            dessins_fa[nom_fa].draw(plume)
            avances[nom] = fa["hmtx"][nom_fa][0]
        else:
            avance, figures = contours.get(code, contours["*"])
            for figure in figures:
                plume.moveTo(figure[0])
                for point in figure[1:]:
                    plume.lineTo(point)
                plume.closePath()
            avances[nom] = avance
        ordre.append(nom)
        carte[code] = nom
        dessins[nom] = plume.glyph()

    police = FontBuilder(UNITES_PAR_EM, isTTF=True)
    police.setupGlyphOrder(ordre)
    police.setupCharacterMap(carte)
    police.setupGlyf(dessins)
    glyf = police.font["glyf"]
    metriques = {}
    for nom in ordre:
        glyphe = glyf[nom]
        metriques[nom] = (avances[nom], glyphe.xMin if glyphe.numberOfContours else 0)
    police.setupHorizontalMetrics(metriques)
    police.setupHorizontalHeader(ascent=ASCENDANT, descent=DESCENDANT)
    police.setupNameTable({
        "familyName": FAMILLE,
        "styleName": "Regular",
        "uniqueFontIdentifier": f"{FAMILLE}-Regular",
        "fullName": FAMILLE,
        "psName": "TabulaFont-Regular",
        "version": "Version 1.000",
        "licenseDescription": "SIL Open Font License 1.1 (OFL.txt beside the font's source)",
    })
    police.setupOS2(sTypoAscender=ASCENDANT, sTypoDescender=DESCENDANT, sTypoLineGap=0,
                    usWinAscent=ASCENDANT, usWinDescent=-DESCENDANT, achVendID="TABU")
    police.setupPost()
    police.font["head"].created = HORODATAGE_FIXE
    police.font["head"].modified = HORODATAGE_FIXE
    police.font.recalcTimestamp = False
    police.save(sortie)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
