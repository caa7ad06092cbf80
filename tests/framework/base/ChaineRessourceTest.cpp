/*
 * Checks that an installed translator replaces the texts it knows, and that the declared text is
 * used when it answers false or when none is installed.
 */
#include "framework/base/ChaineRessource.h"

#include <gtest/gtest.h>

namespace ql::test_ChaineRessource {
namespace {

QL_RESOURCESTRING(ChaineRessourceTest_RS_Bonjour, u"Bonjour")
QL_RESOURCESTRING(ChaineRessourceTest_RS_Absent, u"Absent du catalogue")

class TTraducteurAnglais : public ITraducteurRessources {
 public:
  bool Traduire(const char* ACle, String& ATexte) const override {
    if (std::string_view(ACle) != "ChaineRessourceTest_RS_Bonjour") return false;
    ATexte = u"Hello";
    return true;
  }
};

TEST(ChaineRessource, TranslatorReplacesKnownKeysOnly) {
  EXPECT_EQ(ChargerChaineRessource(ChaineRessourceTest_RS_Bonjour), u"Bonjour");
  const TTraducteurAnglais anglais;
  InstallerTraducteurRessources(&anglais);
  EXPECT_EQ(ChargerChaineRessource(ChaineRessourceTest_RS_Bonjour), u"Hello");
  EXPECT_EQ(ChargerChaineRessource(ChaineRessourceTest_RS_Absent), u"Absent du catalogue");
  // The translator is a local object installed by address, so it must be removed before the test
  // returns. The checks above are non-fatal, so a failed one still reaches this line.
  InstallerTraducteurRessources(nullptr);
  EXPECT_EQ(ChargerChaineRessource(ChaineRessourceTest_RS_Bonjour), u"Bonjour");
}

}  // namespace
}  // namespace ql::test_ChaineRessource
