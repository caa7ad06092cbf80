/*
 * Writes update settings into an XML element, reads them back, and checks the accepted and refused
 * attribute texts. The written file is inspected with xmllint as well as reloaded, so the names
 * and values on disk are verified by a reader independent of the class under test. Param builds
 * the settings, Charger wraps a fragment in a root element, and the tests pass that root to
 * SerialiserDansXml or DeserialiserDepuisXml, which look for their own child element under it.
 */
#include "framework/application/Type_ParamClientSvcMaj.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "framework/base/Exception.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "platform/xml/XmlDocument.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_Type_ParamClientSvcMaj {
namespace {

using platform::TDocumentXml;
using platform::TNoeudXml;

// What xmllint reads at AXPath of AFichier, lines joined by "\n".
std::string LireXPathXmllint(const std::filesystem::path& AFichier, const std::string& AXPath) {
  // Going through env finds xmllint on the PATH. The arguments are passed as a list, so the XPath
  // needs no shell quoting, and --nonet keeps xmllint off the network.
  platform::TProcessusEnfant xmllint("/usr/bin/env",
                                     {"env", "xmllint", "--nonet", "--xpath", AXPath, AFichier.string()});
  std::string texte;
  // The loop ends when LireLigne has no more line to give. The separator is put before a line, and
  // only once some text exists, so the result has no trailing line break.
  while (const std::optional<std::string> ligne = xmllint.LireLigne()) {
    if (!texte.empty()) texte += "\n";
    texte += *ligne;
  }
  // The output is read to its end before waiting for the exit status; a non-zero status is
  // reported with the XPath that caused it.
  EXPECT_EQ(xmllint.Attendre(), 0) << AXPath;
  return texte;
}

TypeParamClientSvcMaj Param(TypeOptionsSvcMaj AOptions, int32_t AHeure, bool ADemarrage) {
  TypeParamClientSvcMaj param;
  param.OptionsMaj = AOptions;
  param.HeureMaj = AHeure;
  param.MajDemarrage = ADemarrage;
  return param;
}

// A document whose root "Parametres" holds AContenu.
TNoeudXml Charger(TDocumentXml& ADocument, const std::string& AContenu) {
  // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value. AContenu is inserted as raw XML, and the caller supplies the document so that it
  // outlives the returned node.
  EXPECT_TRUE(ADocument.ChargerTexte("<Parametres>" + AContenu + "</Parametres>"));
  return ADocument.ElementRacine();
}

TEST(TypeParamClientSvcMaj, TheSettingsElementIsWrittenOnceAndReadBackEqual) {
  TDocumentXml document;
  TNoeudXml racine = Charger(document, "<Autre/>");
  const TypeParamClientSvcMaj ecrit = Param({osmMajAutomatique, osmDerniereVersion}, 1439, true);
  // These values differ from the final ones in all five attributes, so any attribute not rewritten
  // by the second call would show.
  Param({osmMajHeureFixe}, 5, false).SerialiserDansXml(racine);
  // Written again: the same element takes the new values.
  ecrit.SerialiserDansXml(racine);

  // The random suffix keeps runs that share the temporary folder from using the same file.
  const std::filesystem::path fichier = std::filesystem::temp_directory_path() /
                                        ("param-svcmaj-" + std::to_string(std::random_device{}()) + ".xml");
  document.EnregistrerFichier(fichier.string());
  EXPECT_EQ(LireXPathXmllint(fichier, "count(/Parametres/TypeParamClientSvcMajV1)"), "1");
  EXPECT_EQ(LireXPathXmllint(fichier, "name(/Parametres/*[2])"), "TypeParamClientSvcMajV1");
  // Booleans are written as -1 and 0, and each option of the set has its own attribute.
  const struct {
    const char* Attribut;
    const char* Valeur;
  } attendus[] = {
      {"MajAutomatique", "-1"}, {"MajHeureFixe", "0"}, {"MajDerniereVersion", "-1"},
      {"HeureMaj", "1439"},     {"MajDemarrage", "-1"},
  };
  for (const auto& attendu : attendus) {
    EXPECT_EQ(LireXPathXmllint(fichier, std::string("string(/Parametres/TypeParamClientSvcMajV1/@") +
                                            attendu.Attribut + ")"),
              attendu.Valeur);
  }
  // Together with the five values above, this count rules out any extra attribute.
  EXPECT_EQ(LireXPathXmllint(fichier, "count(/Parametres/TypeParamClientSvcMajV1/@*)"), "5");

  TDocumentXml relu;
  ASSERT_TRUE(relu.ChargerFichier(fichier.string()));
  std::filesystem::remove(fichier);
  // Starts from values that all differ from the expected ones, so a field the reading skipped
  // would break the final comparison.
  TypeParamClientSvcMaj lu = Param({osmMajHeureFixe}, 7, false);
  ASSERT_TRUE(lu.DeserialiserDepuisXml(relu.ElementRacine()));
  EXPECT_EQ(lu, ecrit);
}

TEST(TypeParamClientSvcMaj, BooleansReadAsTheClassLibraryReadsThem) {
  const struct {
    const char* Texte;
    bool Attendu;
  } cas[] = {{"-1", true}, {"0", false}, {"5", true}, {"True", true}, {"true", true}, {"FALSE", false}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Texte);
    TDocumentXml document;
    const std::string v = c.Texte;
    // The starting state contradicts the element: osmMajHeureFixe is set although its attribute is
    // 0, and the last flag is the reverse of the one expected. Reading therefore has to clear
    // options as well as set them.
    TypeParamClientSvcMaj lu = Param({osmMajHeureFixe}, 3, !c.Attendu);
    ASSERT_TRUE(lu.DeserialiserDepuisXml(Charger(
        document, "<TypeParamClientSvcMajV1 MajAutomatique=\"" + v + "\" MajHeureFixe=\"0\" MajDerniereVersion=\"" +
                      v + "\" HeureMaj=\"-20\" MajDemarrage=\"" + v + "\"/>")));
    const TypeOptionsSvcMaj attendues =
        c.Attendu ? TypeOptionsSvcMaj{osmMajAutomatique, osmDerniereVersion} : TypeOptionsSvcMaj{};
    // The negative number comes back unchanged: reading applies no range to HeureMaj.
    EXPECT_EQ(lu, Param(attendues, -20, c.Attendu));
  }
}

TEST(TypeParamClientSvcMaj, AnAbsentElementLeavesTheParametersAndABadValueRaises) {
  TDocumentXml document;
  const TypeParamClientSvcMaj avant = Param({osmMajHeureFixe}, 600, true);
  TypeParamClientSvcMaj lu = avant;
  // The other element carries an attribute of the same name, yet it is ignored: the element name
  // decides. The result false tells the caller that nothing was read, and the previous values
  // remain.
  EXPECT_FALSE(lu.DeserialiserDepuisXml(Charger(document, "<Autre MajAutomatique=\"-1\"/>")));
  EXPECT_EQ(lu, avant);

  const struct {
    const char* Element;
    const char16_t* Message;
  } refus[] = {
      {"<TypeParamClientSvcMajV1 MajAutomatique=\"-1\" MajHeureFixe=\"0\" MajDerniereVersion=\"0\" "
       "HeureMaj=\"abc\" MajDemarrage=\"0\"/>",
       u"'abc' n'est pas une valeur entière correcte"},
      {"<TypeParamClientSvcMajV1 MajAutomatique=\"oui\" MajHeureFixe=\"0\" MajDerniereVersion=\"0\" "
       "HeureMaj=\"1\" MajDemarrage=\"0\"/>",
       u"'oui' n'est pas une valeur booléenne correcte"},
  };
  for (const auto& r : refus) {
    TDocumentXml autre;
    // Unlike an absent element, a present one with unreadable text raises EConvertError, and the
    // message quotes that text.
    EXPECT_EQ(MessageLeve<EConvertError>([&] { lu.DeserialiserDepuisXml(Charger(autre, r.Element)); }), r.Message);
  }
}

}  // namespace
}  // namespace ql::test_Type_ParamClientSvcMaj
