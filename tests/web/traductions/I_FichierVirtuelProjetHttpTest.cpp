/*
 * Checks when the virtual translation file rebuilds its text and what its tag is computed from. A
 * small root block writes the number of the build that made it, so the served text itself shows
 * whether the file reused a root block or asked for a new one. The production and non-production
 * modes go through the same sequence of calls, and a file created without a builder function must
 * stay inactive and empty.
 */
#include "web/traductions/I_FichierVirtuelProjetHttp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/base/Format.h"
#include "framework/valeurs/Mathematique.h"
#include "tests/web/traductions/TraductionsDeTest.h"
#include "web/ProtectionCRCFichierRessource.h"

namespace ql::test_I_FichierVirtuelProjetHttp {
namespace {

// A root block writing one key numbered by generation.
class TBlocCompte final : public TBlocTraductionRacineHttp {
 public:
  explicit TBlocCompte(int ANumero)
      : TBlocTraductionRacineHttp(test::InformationTraductionsDeTest()),
        FNumero(ANumero) {}

 protected:
  void ConstruireTraductions() override { AjouterTraduction(u"generation", Format(u"%d", FNumero)); }

 private:
  int FNumero;
};

TEST(I_FichierVirtuelProjetHttp, AFileWithoutRootBlockFunctionIsInactiveAndServesNothing) {
  const IPtr<TImplFichierVirtuelTraductions> fichier = Creer<TImplFichierVirtuelTraductions>(nullptr, true);
  EXPECT_FALSE(fichier->EstActif());
  EXPECT_EQ(fichier->GetContenu(1, u"Console", {u"objetdate"}), u"");
  EXPECT_EQ(fichier->GetCRC(1, u"Console", {u"objetdate"}), u"");
  EXPECT_NO_THROW(fichier->ViderCache());
  EXPECT_NO_THROW(fichier->Generer({u"\\src\\objetdate.tsx"}));
}

TEST(I_FichierVirtuelProjetHttp, TheProductionFileKeepsItsTextUntilItsCacheIsEmptied) {
  struct TCas {
    bool Production;
    std::vector<const char16_t*> Generations;
  };
  // In production the second read reuses build 1, even for another file list, and only ViderCache
  // leads to build 2. Otherwise each read makes a new build: 1, 2, 3.
  const TCas cas[] = {{true, {u"1", u"1", u"2"}}, {false, {u"1", u"2", u"3"}}};
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Production);
    // Declared before the file because the builder increments it by reference on each call.
    int appels = 0;
    const IPtr<IFichierVirtuelProjetHttp> fichier = Creer<TImplFichierVirtuelTraductions>(
        [&appels] { return std::make_unique<TBlocCompte>(++appels); }, c.Production);
    EXPECT_TRUE(fichier->EstActif());
    EXPECT_EQ(fichier->GetNom(), u"traductions.js");
    IPtr<ITraitementGenerationTraduction> generation;
    EXPECT_TRUE(Supports<ITraitementGenerationTraduction>(fichier, generation));
    std::vector<String> textes;
    textes.push_back(fichier->GetContenu(1, u"Console", {}));
    textes.push_back(fichier->GetContenu(1, u"Console", {u"autre"}));
    fichier->ViderCache();
    textes.push_back(fichier->GetContenu(1, u"Console", {}));
    for (size_t i = 0; i < textes.size(); ++i)
      EXPECT_EQ(textes[i], u"module.exports.trad = function(a){\r\na(\"generation\", \"" + String(c.Generations[i]) +
                               u"\");\r\n}");
    // Without the cache, the tag is that of the next generation's text.
    const String texte = fichier->GetContenu(1, u"Console", {});
    // Outside production, the three reads above used builds 1 to 3, texte is build 4 and GetCRC
    // makes build 5, hence the literal 5. In production texte and the tag both come from build 2.
    const String crcAttendu =
        c.Production ? texte : u"module.exports.trad = function(a){\r\na(\"generation\", \"5\");\r\n}";
    EXPECT_EQ(fichier->GetCRC(1, u"Console", {}),
              TProtectionCRCFichierRessource::CalculerCRC32Protege(TMethodesMathematique::Crc32_Old(crcAttendu)));
  }
}

}  // namespace
}  // namespace ql::test_I_FichierVirtuelProjetHttp
