/*
 * Checks the interface colours, fonts and named colour sets against literal expected values. The
 * colour and font tests flip a process-wide dark-mode option and call the same function again,
 * since results must follow the option as it is at that moment. The fixture saves that option
 * before a test and restores it afterwards, so the tests do not depend on their order. The set
 * tests tie together the list of sets, the text describing a colour and the state-to-colour
 * choice. The last one installs a translator, a second piece of shared state, and removes it when
 * its scope ends.
 */
#include "gui/skin/QLJeuxCouleurs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/systeme/Type_OptionsLibrairies.h"
#include "gui/skin/QLJeuxCouleursContrastes.h"

namespace ql::test_QLJeuxCouleurs {
namespace {

// Takes 0xRRGGBB as web colours are written and splits it: 0xB9335F gives red B9, green 33, blue
// 5F. TColor holds the bytes the other way round, which is why DecrireCouleur prints this one as
// $005F33B9.
constexpr TColor Rgb(uint32_t ARgb) {
  return CouleurRgb(static_cast<uint8_t>(ARgb >> 16), static_cast<uint8_t>(ARgb >> 8), static_cast<uint8_t>(ARgb));
}

// Puts the theme back as it was.
class QLJeuxCouleurs : public ::testing::Test {
 protected:
  void TearDown() override { OptionsLibrairies().GestionThemesVCL.ModeSombre = FSombreAvant; }
  static void Sombre(bool ASombre) { OptionsLibrairies().GestionThemesVCL.ModeSombre = ASombre; }

 private:
  // Read when the fixture is constructed, before the test body can change the option. GoogleTest
  // builds a new fixture for each test, so the saved value belongs to that test.
  bool FSombreAvant = OptionsLibrairies().GestionThemesVCL.ModeSombre;
};

TEST_F(QLJeuxCouleurs, EveryThemeAndAccentColourFollowsTheThemeAtEachCall) {
  // The getters take either no argument or a bool, so lambdas bring them to one signature. The
  // name carries the argument to tell the rows apart in a failure trace.
  const struct {
    const char* Nom;
    std::function<TColor()> Lire;
    TColor Clair;
    TColor Sombre;
  } cas[] = {
      {"GetCouleurFond", [] { return GetCouleurFond(); }, Rgb(0xF8F8F8), Rgb(0x000000)},
      {"GetCouleurFondEdition(True)", [] { return GetCouleurFondEdition(true); }, Rgb(0xEDEDED), Rgb(0x6B6E77)},
      {"GetCouleurFondEdition(False)", [] { return GetCouleurFondEdition(false); }, Rgb(0xFFFFFF), Rgb(0x000000)},
      {"GetCouleurTexte(True)", [] { return GetCouleurTexte(true); }, clWindowText, Rgb(0xFFFFFF)},
      {"GetCouleurTexte(False)", [] { return GetCouleurTexte(false); }, Rgb(0x6B6E77), Rgb(0x808080)},
      {"GetCouleurIcone(True)", [] { return GetCouleurIcone(true); }, Rgb(0x4B4B4B), Rgb(0xFFFFFF)},
      {"GetCouleurIcone(False)", [] { return GetCouleurIcone(false); }, Rgb(0xC5C5C5), Rgb(0x6B6E77)},
      {"GetCouleurLien", [] { return GetCouleurLien(); }, Rgb(0x1452D2), Rgb(0x5889EF)},
      {"GetCouleurSelection", [] { return GetCouleurSelection(); }, Rgb(0x0175E4), Rgb(0x0175E4)},
      {"GetCouleurTexteSelection", [] { return GetCouleurTexteSelection(); }, clHighlightText, clHighlightText},
      {"GetCouleurFondSecondaire", [] { return GetCouleurFondSecondaire(); }, Rgb(0x6B6E77), Rgb(0xF6F6F6)},
      {"GetCouleurMenu", [] { return GetCouleurMenu(); }, clMenu, clMenu},
      {"GetCouleurCadre", [] { return GetCouleurCadre(); }, Rgb(0xC5C5C5), Rgb(0xFFFFFF)},
      {"GetCouleurNoire", [] { return GetCouleurNoire(); }, Rgb(0x000000), Rgb(0xFFFFFF)},
      {"GetCouleurBlanche", [] { return GetCouleurBlanche(); }, Rgb(0xFFFFFF), Rgb(0x000000)},
      {"GetCouleurFondClair", [] { return GetCouleurFondClair(); }, Rgb(0xFFFFFF), Rgb(0x6B6E77)},
      {"GetCouleurGrisNeutre", [] { return GetCouleurGrisNeutre(); }, Rgb(0x797676), Rgb(0x797676)},
      {"GetCouleurFondSurvol", [] { return GetCouleurFondSurvol(); }, Rgb(0xE2E2E2), Rgb(0x4B4B4B)},
      {"GetCouleurRouge(False)", [] { return GetCouleurRouge(false); }, Rgb(0xDC001E), Rgb(0xF58B91)},
      {"GetCouleurRouge(True)", [] { return GetCouleurRouge(true); }, Rgb(0xF58B91), Rgb(0xF58B91)},
      {"GetCouleurVerte(False)", [] { return GetCouleurVerte(false); }, Rgb(0x008000), Rgb(0xC0DCC0)},
      {"GetCouleurVerte(True)", [] { return GetCouleurVerte(true); }, Rgb(0xC0DCC0), Rgb(0xC0DCC0)},
      {"GetCouleurBleue(False)", [] { return GetCouleurBleue(false); }, Rgb(0x0000FF), Rgb(0x87CEFA)},
      {"GetCouleurBleuClair(False)", [] { return GetCouleurBleuClair(false); }, Rgb(0x0E78D5), Rgb(0xADD8E6)},
      {"GetCouleurOrange(False)", [] { return GetCouleurOrange(false); }, Rgb(0xFFA500), Rgb(0xFF7F50)},
      {"GetCouleurGrise(False)", [] { return GetCouleurGrise(false); }, Rgb(0x6B6E77), Rgb(0xD9DBDC)},
      {"GetCouleurGrise(True)", [] { return GetCouleurGrise(true); }, Rgb(0xD9DBDC), Rgb(0xD9DBDC)},
  };
  for (const auto& [nom, lire, clair, sombre] : cas) {
    SCOPED_TRACE(nom);
    // Switched between calls: nothing is remembered.
    Sombre(false);
    EXPECT_FALSE(EstThemeSombre());
    EXPECT_EQ(lire(), clair);
    Sombre(true);
    EXPECT_TRUE(EstThemeSombre());
    EXPECT_EQ(lire(), sombre);
    // Going back to light after dark catches a getter that would keep its dark value; light then
    // dark alone would not show it.
    Sombre(false);
    EXPECT_EQ(lire(), clair);
  }
  // The greys run from light to dark, so index 0 and index 8 pin both the order and the two
  // shades.
  EXPECT_EQ(CouleursNeutres[0], Rgb(0xF8F8F8));
  EXPECT_EQ(CouleursNeutres[8], Rgb(0x4B4B4B));
}

TEST_F(QLJeuxCouleurs, FontsAreArialAtTheLibrarysSizes) {
  // An explicit colour such as clRed is kept in both themes, while clWindowText turns white in the
  // dark one. InitialiserPoliceNeuf is the exception: it keeps clWindowText in both.
  const struct {
    const char* Nom;
    std::function<void(TFont*)> Initialiser;
    int32_t Taille;
    TFontStyles Styles;
    TColor ClairCouleur;
    TColor SombreCouleur;
  } cas[] = {
      {"InitialiserPoliceParDefaut", [](TFont* f) { InitialiserPoliceParDefaut(f); }, 8, {}, clWindowText, clWhite},
      {"InitialiserPoliceGras(clRed)", [](TFont* f) { InitialiserPoliceGras(f, clRed); }, 8, {fsBold}, clRed, clRed},
      {"InitialiserPoliceGras(clWindowText)", [](TFont* f) { InitialiserPoliceGras(f, clWindowText); }, 8, {fsBold},
       clWindowText, clWhite},
      {"InitialiserPoliceNeuf", [](TFont* f) { InitialiserPoliceNeuf(f); }, 9, {}, clWindowText, clWindowText},
      {"InitialiserPoliceSelonNiveau", [](TFont* f) { InitialiserPoliceSelonNiveau(f); }, 8, {}, clWindowText,
       clWhite},
      {"InitialiserPolice", [](TFont* f) { InitialiserPolice(f, {fsBold, fsItalic}, 10, clBlue); }, 10,
       {fsBold, fsItalic}, clBlue, clBlue},
  };
  for (const auto& [nom, initialiser, taille, styles, clair, sombre] : cas) {
    SCOPED_TRACE(nom);
    for (const bool themeSombre : {false, true}) {
      Sombre(themeSombre);
      TFont police;
      // The font starts with another name and charset than the expected ones, so the checks below
      // pass only if the initialiser really writes them.
      police.Name = u"Courier";
      police.Charset = ANSI_CHARSET;
      initialiser(&police);
      EXPECT_EQ(police.Name, u"Arial");
      EXPECT_EQ(police.GetSize(), taille);
      EXPECT_EQ(police.Style, styles);
      EXPECT_EQ(police.Charset, DEFAULT_CHARSET);
      EXPECT_EQ(police.Color, themeSombre ? sombre : clair);
      initialiser(nullptr);  // ignored
    }
  }
  // Size by level and kind. Level 9 and kind -1 lie outside the other rows' values and give 8, the
  // same as level 0 with kind 0.
  const struct {
    int32_t Niveau;
    int32_t Genre;
    int32_t Taille;
  } tailles[] = {{0, 1, 7}, {3, 0, 11}, {0, 0, 8}, {2, 2, 10}, {1, 1, 8}, {9, 0, 8}, {0, -1, 8}};
  for (const auto& [niveau, genre, taille] : tailles) EXPECT_EQ(GetTaillePolice(niveau, genre), taille);
  EXPECT_EQ(GetNiveauTaillePolice(), 0);
}

// The position in the list matters: DecrireCouleur names the first set holding a colour, and the
// translation test below reads sets 2 and 3 by index.
TEST_F(QLJeuxCouleurs, TheLibrarysSetsComeInTheirOrder) {
  const std::vector<TJeuxCouleurs> jeux = GetJeuxCouleurs();
  ASSERT_EQ(jeux.size(), 17U);
  EXPECT_EQ(jeux[0], (TJeuxCouleurs{Rgb(0xC7C7C7), Rgb(0xB3B3B3), Rgb(0x737373), Rgb(0x555555), u"GRIS"}));
  EXPECT_EQ(jeux[1], (TJeuxCouleurs{Rgb(0xE2E2E2), Rgb(0xD9DBDC), Rgb(0x6B6E77), Rgb(0x4B4B4B), u"NEUTRE"}));
  EXPECT_EQ(jeux[2], (TJeuxCouleurs{Rgb(0xEDD5DB), Rgb(0xF8C2CD), Rgb(0xB9335F), Rgb(0x911C42), u"Framboise"}));
  EXPECT_EQ(jeux[6].Nom, u"Mûre");
  EXPECT_EQ(jeux[10].Nom, u"Bleu océan");
  // The last two shades of this set are the same colour. DecrireCouleur therefore reports the
  // third one, "Fonce", for 0x7A5C0D and not "Sombre".
  EXPECT_EQ(jeux[16], (TJeuxCouleurs{Rgb(0xD39F27), Rgb(0xB58E33), Rgb(0x7A5C0D), Rgb(0x7A5C0D), u"ZTB"}));
  const std::vector<TJeuxCouleurs> contrastes = GetJeuxCouleursContrastes();
  ASSERT_EQ(contrastes.size(), 6U);
  EXPECT_EQ(contrastes[0], (TJeuxCouleurs{CouleurRgb(237, 213, 219), CouleurRgb(185, 51, 95), CouleurRgb(114, 34, 65),
                                          CouleurRgb(70, 22, 39), u"Bordeaux"}));
  EXPECT_EQ(contrastes[5].Nom, u"Violet");
  EXPECT_EQ(StyleElementsAucun, TStyleElements{});
  EXPECT_TRUE(StyleElementsClientBordure.Contient(seClient));
  EXPECT_FALSE(StyleElementsClientBordure.Contient(seFont));
  EXPECT_TRUE(StyleElementsTous.Contient(seFont));
}

TEST_F(QLJeuxCouleurs, DecrireCouleurNamesTheColourThenItsSetAndShade) {
  // The text is the colour, a space, then the set and shade if there is one. The four shades of a
  // set read Claire, Moyen, Fonce and Sombre in field order. A colour found nowhere keeps the
  // trailing space, and a named one such as clRed is written by its name.
  const struct {
    TColor Couleur;
    const char16_t* Attendu;
  } cas[] = {
      {Rgb(0xB9335F), u"$005F33B9 [JCFramboise] Fonce"},
      {Rgb(0xF8F8F8), u"$00F8F8F8 [JCNeutre] Light"},
      {Rgb(0xD9DBDC), u"$00DCDBD9 [JCNEUTRE] Moyen"},   // a set's shade before the greys
      {Rgb(0xDAE5F2), u"$00F2E5DA [JCBleu] Claire"},    // the first set holding it
      {Rgb(0x7A5C0D), u"$000D5C7A [JCZTB] Fonce"},
      {Rgb(0xEDEDED), u"$00EDEDED [JCNeutre] Legere2"},
      {clRed, u"clRed "},
      {Rgb(0x123456), u"$00563412 "},
  };
  for (const auto& [couleur, attendu] : cas) EXPECT_EQ(DecrireCouleur(couleur), attendu) << std::hex << couleur;
}

TEST_F(QLJeuxCouleurs, ChoisirCouleurEtatReadsItsStateBitsInOrder) {
  // The values are 100 plus their index, so a wrong result tells directly which slot was picked.
  const TCouleursEtats couleurs = {100, 101, 102, 103, 104, 105, 106, 107, 108};
  // Builds the state byte from bit numbers: bits({5, 4, 2}) is 32 + 16 + 4 = 52.
  auto bits = [](std::initializer_list<int> ANumeros) {
    uint8_t etats = 0;
    for (const int numero : ANumeros) etats |= static_cast<uint8_t>(1u << numero);
    return etats;
  };
  // The rows fix the priority of the bits. Bit 5 wins over the others and gives slot 8. With bit
  // 4, the choice is bit 2, then 3 with 1, then 1, then 4 alone: slots 0 to 3. Without it, 2 with
  // 3, then 3 with 1, then 1 give slots 4 to 6. What remains is slot 7. Bit 0 changes nothing,
  // alone or with bit 4.
  const struct {
    uint8_t Etats;
    TColor Attendue;
  } cas[] = {
      {bits({5}), 108},         {bits({5, 4, 2}), 108}, {bits({4, 2}), 100}, {bits({4, 3, 1}), 101},
      {bits({4, 1}), 102},      {bits({4}), 103},       {bits({2, 3}), 104}, {bits({3, 1}), 105},
      {bits({1}), 106},         {bits({}), 107},        {bits({0}), 107},    {bits({0, 4}), 103},
  };
  // The cast to int makes the message show a number; a uint8_t would be streamed as a character.
  for (const auto& [etats, attendue] : cas) EXPECT_EQ(ChoisirCouleurEtat(etats, couleurs), attendue) << int(etats);
}

// Translates one text of the colour sets while it exists.
class TTraducteurFramboise : public ITraducteurRessources {
 public:
  // Registers this object by address, so it has to stay alive while installed. The destructor
  // leaves no translator installed instead of putting back an earlier one, so two of these must
  // not overlap.
  TTraducteurFramboise() { InstallerTraducteurRessources(this); }
  ~TTraducteurFramboise() override { InstallerTraducteurRessources(nullptr); }
  bool Traduire(const char* ACle, String& ATexte) const override {
    // Returning false leaves ATexte untouched and the built-in text is used, which is why set 3
    // still reads "Fraise" in the test below.
    if (std::string(ACle) != QLJeuxCouleurs_RS_QLConstantesCouleurFramboise.Cle) return false;
    ATexte = u"Raspberry";
    return true;
  }
};

TEST_F(QLJeuxCouleurs, ATranslatedResourceStringRenamesASet) {
  {
    // The inner block ends the translator's life before the last check. The name going back to
    // "Framboise" shows that set names are resolved at each call and not kept from the first one.
    const TTraducteurFramboise traducteur;
    EXPECT_EQ(GetJeuxCouleurs()[2].Nom, u"Raspberry");
    // The translated name also reaches the description, behind the same JC prefix.
    EXPECT_EQ(DecrireCouleur(Rgb(0x911C42)), u"$00421C91 [JCRaspberry] Sombre");
    EXPECT_EQ(GetJeuxCouleurs()[3].Nom, u"Fraise");
  }
  EXPECT_EQ(GetJeuxCouleurs()[2].Nom, u"Framboise");
}

}  // namespace
}  // namespace ql::test_QLJeuxCouleurs
