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

}  // namespace
}  // namespace ql::test_XMLUtils
