#include "framework/configuration/XMLUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "framework/base/Flux.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_XMLUtils {
namespace {

std::string LireOctets(const std::filesystem::path& AChemin) {
  std::ifstream flux(AChemin, std::ios::binary);
  std::ostringstream texte;
  texte << flux.rdbuf();
  return texte.str();
}

TEST(XMLUtils, NoeudsEtAttributs) {
  TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"Options");
  TNoeudDOM racine = document->ElementRacine();
  ASSERT_FALSE(racine.EstNul());
  EXPECT_EQ(racine.Nom(), "Options");

  TNoeudDOM fils = TXMLUtils::AjouterNoeudFils(racine, u"Réglage");
  TXMLUtils::AffecterAttribut(fils, u"valeur", u"a<b & \"c\"");
  EXPECT_EQ(TXMLUtils::ValeurAttribut(fils, u"valeur"), u"a<b & \"c\"");
  EXPECT_EQ(TXMLUtils::ValeurAttribut(fils, u"absent"), u"");
  TXMLUtils::AffecterAttribut(fils, u"valeur", u"2");
  EXPECT_EQ(TXMLUtils::ValeurAttribut(fils, u"valeur"), u"2");

  EXPECT_EQ(TXMLUtils::SelectionnerNoeud(racine, u"Réglage"), fils);
  EXPECT_TRUE(TXMLUtils::SelectionnerNoeud(racine, u"Autre").EstNul());
  EXPECT_TRUE(TXMLUtils::SelectionnerNoeud(TNoeudDOM(), u"Réglage").EstNul());

  TXMLUtils::SupprimerNoeud(fils);
  EXPECT_TRUE(TXMLUtils::SelectionnerNoeud(racine, u"Réglage").EstNul());
  TXMLUtils::SupprimerNoeud(fils);  // already detached: nothing happens
}

// A value from outside selects only by equality: quotes in it cannot widen
// the selection.
TEST(XMLUtils, ValeurExterneEnVariableXPath) {
  TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
  TNoeudDOM racine = document->ElementRacine();
  TXMLUtils::AffecterAttribut(TXMLUtils::AjouterNoeudFils(racine, u"compte"), u"nom", u"alice");
  TXMLUtils::AffecterAttribut(TXMLUtils::AjouterNoeudFils(racine, u"compte"), u"nom", u"bob");
  EXPECT_TRUE(TXMLUtils::SelectionnerNoeud(racine, u"compte[@nom=$nom]", {{"nom", "x' or '1'='1"}}).EstNul());
  TNoeudDOM bob = TXMLUtils::SelectionnerNoeud(racine, u"compte[@nom=$nom]", {{"nom", "bob"}});
  ASSERT_FALSE(bob.EstNul());
  EXPECT_EQ(TXMLUtils::ValeurAttribut(bob, u"nom"), u"bob");
}

TEST(XMLUtils, SauverDocumentEnUtf8AvecMarqueEtDeclaration) {
  std::random_device alea;
  const std::filesystem::path dossier =
      std::filesystem::temp_directory_path() / ("ql-xmlutils-" + std::to_string(alea()));
  std::filesystem::create_directories(dossier);
  const std::filesystem::path fichier = dossier / "doc.xml";

  TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
  TXMLUtils::AffecterAttribut(TXMLUtils::AjouterNoeudFils(document->ElementRacine(), u"Noeud"), u"texte", u"été");
  std::ofstream(fichier) << "ancien contenu plus long que le nouveau peut-être, à remplacer entièrement";
  TXMLUtils::SauverDocument(document, Utf8VersString(fichier.string()));

  const std::string contenu = LireOctets(fichier);
  EXPECT_EQ(contenu.rfind("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << contenu;
  EXPECT_NE(contenu.find("\n  <Noeud texte=\"été\"/>"), std::string::npos) << contenu;
  EXPECT_EQ(contenu.find("ancien"), std::string::npos);
  // Nothing left beside it (the temporary file was renamed).
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dossier), std::filesystem::directory_iterator()), 1);

  EXPECT_ANY_THROW(TXMLUtils::SauverDocument(document, Utf8VersString((dossier / "absent" / "x.xml").string())));
  // Asked to, a missing folder is created with its parents; the bytes written are answered.
  const std::filesystem::path profond = dossier / "absent" / "sous" / "x.xml";
  const std::string ecrit = TXMLUtils::SauverDocument(document, Utf8VersString(profond.string()), true);
  EXPECT_EQ(ecrit, LireOctets(profond));
  // A folder that cannot be created (a file holds its name) fails the save.
  EXPECT_THROW(TXMLUtils::SauverDocument(document, Utf8VersString((fichier / "x.xml").string()), true), EFCreateError);
  std::filesystem::remove_all(dossier);
}

TEST(XMLUtils, ValeurXsdBooleanLitLesQuatreFormesEtRefuseLesAutres) {
  EXPECT_TRUE(ValeurXsdBoolean(u"true"));
  EXPECT_TRUE(ValeurXsdBoolean(u"1"));
  EXPECT_FALSE(ValeurXsdBoolean(u"false"));
  EXPECT_FALSE(ValeurXsdBoolean(u"0"));
  for (const char16_t* texte : {u"oui", u"TRUE", u" true", u"", u"01", u"2"}) {
    EXPECT_EQ(MessageLeve<EConvertError>([&] { ValeurXsdBoolean(texte); }),
              String(texte) + u" n'est pas une valeur correcte pour un type xsd:boolean.")
        << StringVersUtf8(texte);
  }
}

// Values of child elements: what a written value reads back as, and the
// default for what is missing, empty or not of the type.
TEST(XMLUtils, ValeursDesNoeudsFils) {
  TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"Racine");
  TNoeudDOM racine = document->ElementRacine();
  TXMLUtils::AjouterNoeudInt(racine, u"Entier", -42);
  TXMLUtils::AjouterNoeudCard(racine, u"Cardinal", 4294967295u);
  TXMLUtils::AjouterNoeudBool(racine, u"Vrai", true);
  TXMLUtils::AjouterNoeudBool(racine, u"Faux", false);
  TXMLUtils::AjouterNoeudTexte(racine, u"Vide", u"");
  TXMLUtils::AjouterNoeudTexte(racine, u"Texte", u"a<b");
  TXMLUtils::AffecterAttribut(racine, u"attribut", u"7");

  EXPECT_EQ(TXMLUtils::ValeurInt(racine, u"Entier", 0), -42);
  EXPECT_EQ(TXMLUtils::ValeurCardinal(racine, u"Cardinal", 0), 4294967295u);
  EXPECT_TRUE(TXMLUtils::ValeurBool(racine, u"Vrai", false));
  EXPECT_FALSE(TXMLUtils::ValeurBool(racine, u"Faux", true));
  EXPECT_EQ(TXMLUtils::ValeurTexte(racine, u"Texte", u"d"), u"a<b");
  // An empty element and a missing one read as the default.
  EXPECT_EQ(TXMLUtils::ValeurTexte(racine, u"Vide", u"d"), u"d");
  EXPECT_TRUE(TXMLUtils::ValeurBool(racine, u"Vide", true));
  EXPECT_EQ(TXMLUtils::ValeurInt(racine, u"Absent", 5), 5);
  EXPECT_EQ(TXMLUtils::ValeurTexte(TNoeudDOM(), u"Texte", u"d"), u"d");
  // An attribute reads as its value; an empty path reads the node itself.
  EXPECT_EQ(TXMLUtils::ValeurInt(racine, u"@attribut", 0), 7);
  EXPECT_EQ(TXMLUtils::ValeurInt(TXMLUtils::SelectionnerNoeud(racine, u"Entier"), u"", 0), -42);
  EXPECT_NE(document->EnTexte(false).find("<Vide/>"), std::string::npos);
}

TEST(XMLUtils, ValeursMalFormeesDonnentLeDefaut) {
  struct Cas {
    const char* Texte;
    int32_t Int;
    uint32_t Cardinal;
    bool Bool;
  };
  // Defaults: 11, 22, and a Boolean that only "true" in any case or "1" turns true.
  const Cas cas[] = {
      {"TRUE", 11, 22, true},       {"True", 11, 22, true},        {"1", 1, 1, true},
      {"yes", 11, 22, false},       {"0", 0, 0, false},            {"-1", -1, 22, false},
      {"4294967296", 11, 22, false}, {"2147483648", 11, 2147483648u, false},
      {"-2147483648", INT32_MIN, 22, false}, {" 3", 11, 22, false}, {"3x", 11, 22, false},
      {"+3", 3, 3, false},
  };
  for (const Cas& c : cas) {
    TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"R");
    TXMLUtils::AjouterNoeudTexte(document->ElementRacine(), u"V", Utf8VersString(c.Texte));
    // The DOM drops a text made of white space only; " 3" keeps its space.
    const TNoeudDOM racine = document->ElementRacine();
    EXPECT_EQ(TXMLUtils::ValeurInt(racine, u"V", 11), c.Int) << c.Texte;
    EXPECT_EQ(TXMLUtils::ValeurCardinal(racine, u"V", 22), c.Cardinal) << c.Texte;
    EXPECT_EQ(TXMLUtils::ValeurBool(racine, u"V", false), c.Bool) << c.Texte;
  }
}

TEST(XMLUtils, SelectionDePlusieursNoeuds) {
  TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"R");
  TNoeudDOM racine = document->ElementRacine();
  TNoeudDOM liste = TXMLUtils::AjouterNoeudFils(racine, u"Liste");
  for (const char16_t* nom : {u"a", u"b", u"c"}) TXMLUtils::AffecterAttribut(TXMLUtils::AjouterNoeudFils(liste, u"E"), u"n", nom);
  const std::vector<TNoeudDOM> noeuds = TXMLUtils::SelectionnerNoeuds(racine, u"Liste/E");
  ASSERT_EQ(noeuds.size(), 3u);
  EXPECT_EQ(TXMLUtils::ValeurAttribut(noeuds[2], u"n"), u"c");
  EXPECT_TRUE(TXMLUtils::SelectionnerNoeuds(TNoeudDOM(), u"Liste/E").empty());
  EXPECT_TRUE(TXMLUtils::ExisteNoeud(racine, u"Liste/E[@n=$n]", {{"n", "b"}}));
  EXPECT_FALSE(TXMLUtils::ExisteNoeud(racine, u"Liste/F"));
}

}  // namespace
}  // namespace ql::test_XMLUtils
