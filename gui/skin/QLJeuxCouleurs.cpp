/*
 * Chooses the colours and fills the fonts of the skinned controls. The theme-dependent colours go
 * through SelonTheme or Accent, which ask EstThemeSombre each time, so a colour obtained before a
 * theme change has to be asked for again. The font functions all end in InitialiserPolice, which
 * tolerates nil. The named sets are rebuilt on each request, and DecrireCouleur searches them in
 * order before trying the neutral greys.
 */
#include "gui/skin/QLJeuxCouleurs.h"

#include "framework/base/Format.h"
#include "framework/systeme/Type_OptionsLibrairies.h"

namespace ql {

namespace {

// ANuance is not checked: it must be 0 to 8.
constexpr TColor Gris(size_t ANuance) { return CouleursNeutres[ANuance]; }

// Splits a 0xRRGGBB literal, each cast keeping the low byte: 0x1452D2 gives red 0x14, green 0x52
// and blue 0xD2.
constexpr TColor RgbJeu(uint32_t ARgb) {
  return CouleurRgb(static_cast<uint8_t>(ARgb >> 16), static_cast<uint8_t>(ARgb >> 8), static_cast<uint8_t>(ARgb));
}

TColor SelonTheme(TColor AClair, TColor ASombre) { return EstThemeSombre() ? ASombre : AClair; }

// The dark theme takes the pale variant even when APale is false, so in that theme the argument
// changes nothing.
TColor Accent(bool APale, TColor APaleCouleur, TColor AForte) {
  return (APale || EstThemeSombre()) ? APaleCouleur : AForte;
}

constexpr TColor kCouleurBlanche = RgbJeu(0xFFFFFF);
constexpr TColor kCouleurNoire = RgbJeu(0x000000);

// Sets only these five properties; whatever else the font holds stays as it was.
void InitialiserPoliceArial(TFont& AFont, TFontStyles AStyles, int32_t ATaille, TColor ACouleur) {
  AFont.Name = u"Arial";
  AFont.SetSize(ATaille);
  AFont.Style = AStyles;
  AFont.Color = ACouleur;
  AFont.Charset = DEFAULT_CHARSET;
}

}  // namespace

bool EstThemeSombre() { return OptionsLibrairies().GestionThemesVCL.ModeSombre; }

TColor GetCouleurFond() { return SelonTheme(Gris(0), kCouleurNoire); }
TColor GetCouleurFondEdition(bool AGrise) {
  return AGrise ? SelonTheme(Gris(2), Gris(7)) : SelonTheme(kCouleurBlanche, kCouleurNoire);
}
TColor GetCouleurTexte(bool AActif) {
  // In the light theme the enabled text is the system colour clWindowText, not a fixed shade; the
  // three other cases are fixed.
  return AActif ? SelonTheme(clWindowText, kCouleurBlanche) : SelonTheme(Gris(7), RgbJeu(0x808080));
}
TColor GetCouleurTexteNeutre(bool AActif) {
  return AActif ? SelonTheme(Gris(8), kCouleurBlanche) : SelonTheme(Gris(5), Gris(7));
}
TColor GetCouleurIcone(bool AActif) {
  return AActif ? SelonTheme(Gris(8), kCouleurBlanche) : SelonTheme(Gris(5), Gris(7));
}
TColor GetCouleurLien() { return SelonTheme(RgbJeu(0x1452D2), RgbJeu(0x5889EF)); }
// This colour is the same in both themes, as are those of GetCouleurTexteSelection, GetCouleurMenu
// and GetCouleurGrisNeutre.
TColor GetCouleurSelection() { return RgbJeu(0x0175E4); }
TColor GetCouleurTexteSelection() { return clHighlightText; }
// Runs opposite to GetCouleurFond: a dark grey in the light theme, a near-white one in the dark
// theme.
TColor GetCouleurFondSecondaire() { return SelonTheme(Gris(7), Gris(1)); }
TColor GetCouleurMenu() { return clMenu; }
TColor GetCouleurCadre() { return SelonTheme(Gris(5), kCouleurBlanche); }
// Black and white here are roles, not fixed colours: this function and GetCouleurBlanche swap
// their results in the dark theme. Use kCouleurNoire or kCouleurBlanche for a colour that must not
// change.
TColor GetCouleurNoire() { return SelonTheme(kCouleurNoire, kCouleurBlanche); }
TColor GetCouleurBlanche() { return SelonTheme(kCouleurBlanche, kCouleurNoire); }
TColor GetCouleurFondClair() { return SelonTheme(kCouleurBlanche, Gris(7)); }
TColor GetCouleurGrisNeutre() { return RgbJeu(0x797676); }
TColor GetCouleurFondSurvol() { return SelonTheme(Gris(3), Gris(8)); }

// GetCouleurRouge(false) gives 0xDC001E in the light theme and 0xF58B91 in the dark one; the other
// accents work the same way.
TColor GetCouleurRouge(bool APale) { return Accent(APale, RgbJeu(0xF58B91), RgbJeu(0xDC001E)); }
TColor GetCouleurVerte(bool APale) { return Accent(APale, RgbJeu(0xC0DCC0), RgbJeu(0x008000)); }
TColor GetCouleurBleue(bool APale) { return Accent(APale, RgbJeu(0x87CEFA), RgbJeu(0x0000FF)); }
TColor GetCouleurBleuClair(bool APale) { return Accent(APale, RgbJeu(0xADD8E6), RgbJeu(0x0E78D5)); }
TColor GetCouleurOrange(bool APale) { return Accent(APale, RgbJeu(0xFF7F50), RgbJeu(0xFFA500)); }
TColor GetCouleurGrise(bool APale) { return Accent(APale, Gris(4), Gris(7)); }

void InitialiserPolice(TFont* AFont, TFontStyles AStyles, int32_t ATaille, TColor ACouleur) {
  if (AFont) InitialiserPoliceArial(*AFont, AStyles, ATaille, ACouleur);
}

void InitialiserPoliceParDefaut(TFont* AFont) { InitialiserPolice(AFont, {}, 8, GetCouleurTexte(true)); }

void InitialiserPoliceGras(TFont* AFont, TColor ACouleur) {
  // Only clWindowText is translated, to white in the dark theme; another colour is used as given,
  // whatever the theme.
  InitialiserPolice(AFont, {fsBold}, 8, ACouleur == clWindowText ? GetCouleurTexte(true) : ACouleur);
}

void InitialiserPoliceNeuf(TFont* AFont) { InitialiserPolice(AFont, {}, 9, clWindowText); }

void InitialiserPoliceSelonNiveau(TFont* AFont) {
  // The level indexes the array unchecked, so GetNiveauTaillePolice must stay within 0 to 3. At
  // level 0 the size is 8.
  InitialiserPolice(AFont, {}, 8 + IncrementsTaillePolice[static_cast<size_t>(GetNiveauTaillePolice())],
                    GetCouleurTexte(true));
}

// The two arguments are corrected separately: level 2 with kind 1 gives 7 + 2 = 9, and level 7
// with kind 1 falls back to level 0 and gives 7.
int32_t GetTaillePolice(int32_t ANiveau, int32_t AGenre) {
  const size_t niveau = (ANiveau >= 0 && static_cast<size_t>(ANiveau) < IncrementsTaillePolice.size())
                            ? static_cast<size_t>(ANiveau)
                            : 0;
  const size_t genre =
      (AGenre >= 0 && static_cast<size_t>(AGenre) < TaillesPoliceBase.size()) ? static_cast<size_t>(AGenre) : 0;
  return TaillesPoliceBase[genre] + IncrementsTaillePolice[niveau];
}

int32_t GetNiveauTaillePolice() { return 0; }

// The order matters to DecrireCouleur, which stops at the first equal shade. 0xDAE5F2 is the light
// shade of both Bleu and Bleu océan, so it is described as Bleu.
std::vector<TJeuxCouleurs> GetJeuxCouleurs() {
  auto jeu = [](uint32_t AClaire, uint32_t AMoyen, uint32_t AFoncee, uint32_t ASombre, String ANom) {
    return TJeuxCouleurs{RgbJeu(AClaire), RgbJeu(AMoyen), RgbJeu(AFoncee), RgbJeu(ASombre), std::move(ANom)};
  };
  // The string is loaded on each call rather than kept. "GRIS" and "NEUTRE" do not pass through
  // here: their names are fixed.
  auto nom = [](const TResourceString& ARessource) { return ChargerChaineRessource(ARessource); };
  return {
      jeu(0xC7C7C7, 0xB3B3B3, 0x737373, 0x555555, u"GRIS"),
      jeu(0xE2E2E2, 0xD9DBDC, 0x6B6E77, 0x4B4B4B, u"NEUTRE"),
      jeu(0xEDD5DB, 0xF8C2CD, 0xB9335F, 0x911C42, nom(QLJeuxCouleurs_RS_QLConstantesCouleurFramboise)),
      jeu(0xF1D7D9, 0xFFB5B9, 0xC23B44, 0x972028, nom(QLJeuxCouleurs_RS_QLConstantesCouleurFraise)),
      jeu(0xEED7CC, 0xFAB99D, 0xD05722, 0xAC4011, nom(QLJeuxCouleurs_RS_QLConstantesCouleurCitrouille)),
      jeu(0xF1DBBD, 0xFFCA80, 0xE18400, 0xB96103, nom(QLJeuxCouleurs_RS_QLConstantesCouleurMandarine)),
      jeu(0xEAD7E3, 0xE4C1D8, 0x9D447F, 0x6B174E, nom(QLJeuxCouleurs_RS_QLConstantesCouleurMure)),
      jeu(0xE9DFEE, 0xDCC5F7, 0x8855A3, 0x6A3288, nom(QLJeuxCouleurs_RS_QLConstantesCouleurLavande)),
      jeu(0xDCD9ED, 0xC8BAF6, 0x705CB1, 0x49358C, nom(QLJeuxCouleurs_RS_QLConstantesCouleurPrune)),
      jeu(0xDAE5F2, 0xB5D6F9, 0x3273B5, 0x114B88, nom(QLJeuxCouleurs_RS_QLConstantesCouleurBleu)),
      jeu(0xDAE5F2, 0xAAE0F0, 0x0281A6, 0x045F79, nom(QLJeuxCouleurs_RS_QLConstantesCouleurBleuOcean)),
      jeu(0xD4E9E9, 0x9EDEDC, 0x158786, 0x096665, nom(QLJeuxCouleurs_RS_QLConstantesCouleurBleuCanard)),
      jeu(0xD1E9DA, 0xA1E5C6, 0x0A9B6A, 0x057C54, nom(QLJeuxCouleurs_RS_QLConstantesCouleurEmeraude)),
      jeu(0xDBE4C8, 0xCDE893, 0x699A00, 0x547A04, nom(QLJeuxCouleurs_RS_QLConstantesCouleurFeuille)),
      jeu(0xE4DADD, 0xCCBEC2, 0x877379, 0x6F5960, nom(QLJeuxCouleurs_RS_QLConstantesCouleurTaupe)),
      jeu(0xE2DCCD, 0xDECB95, 0x937A33, 0x7A6321, nom(QLJeuxCouleurs_RS_QLConstantesCouleurChocolat)),
      jeu(0xD39F27, 0xB58E33, 0x7A5C0D, 0x7A5C0D, nom(QLJeuxCouleurs_RS_QLConstantesCouleurZTB)),
  };
}

// The order of the tests is the priority when several bits are set. 0x1C (bits 4, 3 and 2) gives
// entry 0, since bit 2 comes before bit 3; 0x0A (bits 3 and 1) gives 4 + 1 = 5; 0 gives entry 7.
TColor ChoisirCouleurEtat(uint8_t AEtats, const TCouleursEtats& ACouleurs) {
  auto bit = [AEtats](int ANumero) { return (AEtats & (1u << ANumero)) != 0; };
  if (bit(5)) return ACouleurs[8];
  const size_t base = bit(4) ? 0 : 4;
  if (bit(2)) return ACouleurs[base];
  if (bit(3)) return ACouleurs[base + 1];
  if (bit(1)) return ACouleurs[base + 2];
  return ACouleurs[base + 3];
}

String DecrireCouleur(TColor ACouleur) {
  // Also serves as the found flag: a match is never empty, as its text starts with "[JC".
  String correspondance;
  for (const TJeuxCouleurs& jeu : GetJeuxCouleurs()) {
    const std::pair<TColor, const char16_t*> nuances[] = {{jeu.CouleurClaire, u"Claire"},
                                                          {jeu.CouleurMoyen, u"Moyen"},
                                                          {jeu.CouleurFoncee, u"Fonce"},
                                                          {jeu.CouleurSombre, u"Sombre"}};
    for (const auto& [couleur, libelle] : nuances) {
      if (couleur == ACouleur) {
        correspondance = Format(u"[JC%s] %s", jeu.Nom, String(libelle));
        // Leaves the shades of this set only; the test after the loop leaves the sets. Within a
        // set the first equal shade wins: 0x7A5C0D, both dark shades of ZTB, is described as
        // Fonce.
        break;
      }
    }
    if (!correspondance.empty()) break;
  }
  // Greys 3, 4, 7 and 8 are the four shades of the NEUTRE set, so they are described by that set
  // before this step. Grey 6 has no label and gets no description.
  if (correspondance.empty()) {
    const std::pair<size_t, const char16_t*> gris[] = {
        {0, u"Light"}, {1, u"Legere"}, {2, u"Legere2"}, {4, u"Moyen1"}, {5, u"Moyen2"}};
    for (const auto& [nuance, libelle] : gris) {
      if (CouleursNeutres[nuance] == ACouleur) {
        correspondance = Format(u"[JC%s] %s", String(u"Neutre"), String(libelle));
        break;
      }
    }
  }
  // With no match the text still ends with the blank that follows the colour.
  return Format(u"%s %s", CouleurVersTexte(ACouleur), correspondance);
}

}  // namespace ql
