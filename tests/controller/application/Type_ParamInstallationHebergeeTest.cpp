/*
 * Checks the text form of the installation parameters in both directions: a filled record is
 * written by EnChaine and read back by DepuisChaine, then malformed texts are fed to DepuisChaine
 * alone. Each refusal is recognised by its exact message, so changing the format or a message
 * means changing these expectations too.
 */
#include "controller/application/Type_ParamInstallationHebergee.h"

#include <gtest/gtest.h>

#include "framework/base/Exception.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_Type_ParamInstallationHebergee {
namespace {

TEST(Type_ParamInstallationHebergee, AllerRetourAvecEchappements) {
  TypeParamInstallationHebergee param;
  // The last value holds both the separator and the escape character, so writing it without
  // escapes would break the round trip: m;d\p; is written m\;d\\p\; and then closed by its own
  // separator.
  param.ConfigInstallationServiceNT = {GAIH_Installation, u"{G}", u"Libellé", u"compte", u"m;d\\p;"};
  param.ConfigAdministrationDistance = {true, 8081, u"/admin"};
  param.ConfigDivers.SurchargeProgramData = u"/srv/donnees";
  const String texte = param.EnChaine();
  EXPECT_EQ(texte, u"CIHB3;GAIH_Installation;{G};Libellé;compte;m\\;d\\\\p\\;;True;;8081;/admin;/srv/donnees;");
  EXPECT_EQ(TypeParamInstallationHebergee::DepuisChaine(texte), param);

  // A text is eleven values, each closed by a semicolon, empty ones included.
  const TypeParamInstallationHebergee desinstallation =
      TypeParamInstallationHebergee::DepuisChaine(u"CIHB3;GAIH_Desinstallation;;;;;False;;0;;;");
  EXPECT_EQ(desinstallation.ConfigInstallationServiceNT.Action, GAIH_Desinstallation);
  EXPECT_EQ(desinstallation.ConfigAdministrationDistance.PortEcoute, 0);
  // The eighth value is not read.
  EXPECT_EQ(TypeParamInstallationHebergee::DepuisChaine(u"CIHB3;GAIH_Desinstallation;;;;;False;x;0;;;"),
            desinstallation);
}

TEST(Type_ParamInstallationHebergee, TextesRefuses) {
  // The first two texts hold ten and twelve values instead of eleven. A final backslash escapes
  // nothing and a final x is never closed, hence the truncation message. 65536 is one above what
  // sixteen bits can hold.
  const std::pair<const char16_t*, const char16_t*> cas[] = {
      {u"CIHB3;GAIH_Aucune;;;;;False;;0;;", u"Paramètre incorrect"},
      {u"CIHB3;GAIH_Aucune;;;;;False;;0;;;;", u"Paramètre incorrect"},
      {u"CIHB2;GAIH_Aucune;;;;;False;;0;;;", u"Paramètre incorrect"},
      {u"CIHB3;GAIH_Autre;;;;;False;;0;;;", u"Paramètre incorrect"},
      {u"", u"Paramètre incorrect"},
      {u"CIHB3;GAIH_Aucune;;;;;False;;0;;;\\", u"Chaîne de caractères tronquée"},
      {u"CIHB3;GAIH_Aucune;;;;;False;;0;;;x", u"Chaîne de caractères tronquée"},
      {u"CIHB3;GAIH_Aucune;;;;;Peut-être;;0;;;", u"'Peut-être' n'est pas une valeur booléenne correcte"},
      {u"CIHB3;GAIH_Aucune;;;;;False;;80a;;;", u"'80a' n'est pas une valeur entière correcte"},
      {u"CIHB3;GAIH_Aucune;;;;;False;;65536;;;", u"'65536' n'est pas une valeur entière correcte"},
  };
  for (const auto& [texte, message] : cas) {
    EXPECT_EQ(MessageLeve([&] { TypeParamInstallationHebergee::DepuisChaine(texte); }), message)
        << StringVersUtf8(texte);
  }
  EXPECT_THROW(TypeParamInstallationHebergee::DepuisChaine(u"CIHB3;GAIH_Aucune;;;;;Non;;0;;;"), EConvertError);
}

}  // namespace
}  // namespace ql::test_Type_ParamInstallationHebergee
