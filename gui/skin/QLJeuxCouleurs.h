// The palette of the skinned controls: the nine neutral grey shades, the
// colours that depend on the theme (light or dark, read from the library
// options at every call, never remembered), the accent colours, the named
// colour sets, the style elements skinned controls accept, and the
// library's fonts (Arial, which resolves to Liberation Sans).
//
// Main thread only; holds no state of its own.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/base/EnsembleEnumere.h"
#include "framework/base/TypeInfo.h"
#include "framework/dessin/Canvas.h"
#include "gui/skin/Type_JeuCouleur.h"

namespace ql {

QL_RESOURCESTRING(QLJeuxCouleurs_RS_QLConstantesCouleurFramboise, u"Framboise")
QL_RESOURCESTRING(QLJeuxCouleurs_RS_QLConstantesCouleurFraise, u"Fraise")
QL_RESOURCESTRING(QLJeuxCouleurs_RS_QLConstantesCouleurCitrouille, u"Citrouille")
QL_RESOURCESTRING(QLJeuxCouleurs_RS_QLConstantesCouleurMandarine, u"Mandarine")
QL_RESOURCESTRING(QLJeuxCouleurs_RS_QLConstantesCouleurMure, u"Mûre")
QL_RESOURCESTRING(QLJeuxCouleurs_RS_QLConstantesCouleurLavande, u"Lavande")
QL_RESOURCESTRING(QLJeuxCouleurs_RS_QLConstantesCouleurPrune, u"Prune")
QL_RESOURCESTRING(QLJeuxCouleurs_RS_QLConstantesCouleurBleu, u"Bleu")
QL_RESOURCESTRING(QLJeuxCouleurs_RS_QLConstantesCouleurBleuOcean, u"Bleu océan")
QL_RESOURCESTRING(QLJeuxCouleurs_RS_QLConstantesCouleurBleuCanard, u"Bleu canard")
QL_RESOURCESTRING(QLJeuxCouleurs_RS_QLConstantesCouleurEmeraude, u"Emeraude")
QL_RESOURCESTRING(QLJeuxCouleurs_RS_QLConstantesCouleurFeuille, u"Feuille")
QL_RESOURCESTRING(QLJeuxCouleurs_RS_QLConstantesCouleurTaupe, u"Taupe")
QL_RESOURCESTRING(QLJeuxCouleurs_RS_QLConstantesCouleurChocolat, u"Chocolat")
QL_RESOURCESTRING(QLJeuxCouleurs_RS_QLConstantesCouleurZTB, u"ZTB")

// The grey scale, from the lightest (0) to the darkest (8).
inline constexpr std::array<TColor, 9> CouleursNeutres = {
    CouleurRgb(0xF8, 0xF8, 0xF8), CouleurRgb(0xF6, 0xF6, 0xF6), CouleurRgb(0xED, 0xED, 0xED),
    CouleurRgb(0xE2, 0xE2, 0xE2), CouleurRgb(0xD9, 0xDB, 0xDC), CouleurRgb(0xC5, 0xC5, 0xC5),
    CouleurRgb(0x94, 0x94, 0x94), CouleurRgb(0x6B, 0x6E, 0x77), CouleurRgb(0x4B, 0x4B, 0x4B)};

// The style elements a skinned control leaves to the theme.
QL_ENUMERATION(TStyleElement, seFont, seClient, seBorder)
using TStyleElements = TEnsembleEnumere<TStyleElement>;
inline constexpr TStyleElements StyleElementsAucun{};
inline constexpr TStyleElements StyleElementsBordure{seBorder};
inline constexpr TStyleElements StyleElementsClientBordure{seClient, seBorder};
inline constexpr TStyleElements StyleElementsTous{seFont, seClient, seBorder};

// Font sizes (points) by font kind 0..2, and their increments by size level
// 0..3.
inline constexpr std::array<int32_t, 3> TaillesPoliceBase = {8, 7, 8};
inline constexpr std::array<int32_t, 4> IncrementsTaillePolice = {0, 1, 2, 3};

// The theme: the options' GestionThemesVCL.ModeSombre, read at each call.
bool EstThemeSombre();

// Theme-dependent colours (light theme / dark theme).
TColor GetCouleurFond();
TColor GetCouleurFondEdition(bool AGrise);
TColor GetCouleurTexte(bool AActif);
// The neutral text: N8 / white enabled, N5 / N7 disabled.
TColor GetCouleurTexteNeutre(bool AActif);
TColor GetCouleurIcone(bool AActif);
TColor GetCouleurLien();
TColor GetCouleurSelection();
TColor GetCouleurTexteSelection();
TColor GetCouleurFondSecondaire();
TColor GetCouleurMenu();
TColor GetCouleurCadre();
TColor GetCouleurNoire();
TColor GetCouleurBlanche();
TColor GetCouleurFondClair();
TColor GetCouleurGrisNeutre();
TColor GetCouleurFondSurvol();

// Accent colours: the pale variant when APale or in the dark theme, else
// the strong one.
TColor GetCouleurRouge(bool APale);
TColor GetCouleurVerte(bool APale);
TColor GetCouleurBleue(bool APale);
TColor GetCouleurBleuClair(bool APale);
TColor GetCouleurOrange(bool APale);
TColor GetCouleurGrise(bool APale);

// Fonts: "Arial" with DEFAULT_CHARSET; a nil font is ignored.
void InitialiserPolice(TFont* AFont, TFontStyles AStyles, int32_t ATaille, TColor ACouleur);
// Arial 8, no style, the enabled text colour.
void InitialiserPoliceParDefaut(TFont* AFont);
// Arial 8 bold; clWindowText becomes the enabled text colour of the theme.
void InitialiserPoliceGras(TFont* AFont, TColor ACouleur);
// Arial 9, no style, clWindowText.
void InitialiserPoliceNeuf(TFont* AFont);
// Arial, no style, 8 plus the current level's increment, the enabled text
// colour.
void InitialiserPoliceSelonNiveau(TFont* AFont);
// TaillesPoliceBase[AGenre] + IncrementsTaillePolice[ANiveau]; a level or a
// kind out of range counts as 0.
int32_t GetTaillePolice(int32_t ANiveau, int32_t AGenre);
// The current size level: 0.
int32_t GetNiveauTaillePolice();

// The 17 sets of the library, in their order ("GRIS", "NEUTRE", then the
// hues, named from the resource strings at each call).
std::vector<TJeuxCouleurs> GetJeuxCouleurs();

// A state's colour among nine: AEtats holds bits 1 to 5 (1 << n); bit 0 is
// never read. Bit 5 gives entry 8; otherwise with bit 4, bit 2 gives entry 0,
// else bit 3 entry 1, else bit 1 entry 2, else entry 3; without bit 4, the
// same bits give entries 4, 5, 6, else 7.
using TCouleursEtats = std::array<TColor, 9>;
TColor ChoisirCouleurEtat(uint8_t AEtats, const TCouleursEtats& ACouleurs);

// A one-line text for diagnostics: the colour's text (CouleurVersTexte), a
// blank, and "[JC<set>] <shade>" for the first set and shade it equals
// ("Neutre" and the grey's label for greys 0, 1, 2, 4 and 5 when no set
// matches), nothing when none does.
String DecrireCouleur(TColor ACouleur);

}  // namespace ql
