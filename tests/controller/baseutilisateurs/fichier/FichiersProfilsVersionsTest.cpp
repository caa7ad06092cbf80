// The user-base files of every data version, written by the independent
// writer (tests/fixtures/base_utilisateurs.py), load into our base with
// their conversions; written back by our base, each is a 10.0.0.1 file in
// the current layouts that the independent reader reads record for record
// as what the base must hold.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controller/baseutilisateurs/contrats/I_ServiceUtilisateur.h"
#include "tests/controller/baseutilisateurs/contrats/ServicesBUDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierProfilsIndependant.h"
#include "tests/data/netbase/InterlocuteurEnregistreur.h"

namespace ql::test_FichiersProfilsVersions {
namespace {

using nlohmann::json;
using tests::TFichierProfilsDeTest;
using tests::TInstanciateurBaseUTIFichierDeTest;

// The user service a converted file calls: deletes the user from the table.
class TServiceUtilisateurSuppression : public TImplemente<TObjetInterfacable, IServiceUtilisateur>,
                                       public test::TServiceUtilisateurEnregistreur {
 public:
  explicit TServiceUtilisateurSuppression(TXiUtilisateur* ATable) : TImplemente(true), FTable(ATable) {}
  void Supprimer(uint32_t ANumeroUtilisateur) override {
    FTable->SupprimerArticles(std::vector<uint32_t>{ANumeroUtilisateur});
  }

 private:
  void Noter(const char*, std::vector<std::string>) override {}
  TXiUtilisateur* FTable;
};

// A user base made for a file, its user service offered to it.
struct TBaseChargee {
  TBaseChargee() {
    Interlocuteur->OffrirService<IServiceUtilisateur>(IPtr<IServiceUtilisateur>(Service));
    TBaseXi& base = *NetBase->GetBaseUTI();
    TSetupBaseXi::SetFournisseurServices(base, Interlocuteur, base.GetGestionnaireInvocateursMultiples());
  }

  IPtr<TNetBaseUTI> NetBase = Creer<TInstanciateurBaseUTIFichierDeTest>()->Instancier();
  IPtr<TServiceUtilisateurSuppression> Service =
      Creer<TServiceUtilisateurSuppression>(NetBase->GetBaseUTI()->GetTable<TXiUtilisateur>());
  IPtr<TInterlocuteurEnregistreur> Interlocuteur =
      Creer<TInterlocuteurEnregistreur>("base", 8, std::make_shared<TJournalInterlocuteurs>());
};

struct TCasVersion {
  std::string Version;
  test::TOptionsFichierProfils Options;
};

class FichiersProfilsVersions : public ::testing::TestWithParam<TCasVersion> {};

TEST_P(FichiersProfilsVersions, LoadsWithItsConversionsAndIsWrittenBackInTheCurrentLayouts) {
  const TCasVersion& cas = GetParam();
  TFichierProfilsDeTest fichier;
  ASSERT_TRUE(test::EcrireFichierProfilsIndependant(cas.Version, fichier.Chemin, cas.Options));
  const json attendu = test::AttenduFichierProfilsIndependant(cas.Version, cas.Options);
  ASSERT_TRUE(attendu.is_object());

  TBaseChargee base;
  if (attendu.contains("erreur")) {
    // Refused before any table is read.
    const String echec = fichier.EchecOuverture(*base.NetBase);
    EXPECT_NE(echec.find(Utf8VersString(attendu["erreur"].get<std::string>())), String::npos)
        << StringVersUtf8(echec);
    EXPECT_EQ(base.NetBase->GetBaseUTI()->GetTable<TXiUtilisateur>()->GetNbArticles(), 0);
    return;
  }
  // Conversion errors (an unknown city, a relation of another kind) are
  // reported; the load goes on.
  const IPtr<IResultat> erreurs = fichier.Ouvrir(*base.NetBase);
  SCOPED_TRACE(StringVersUtf8(tests::TexteResultatsUTI(erreurs)));
  ASSERT_TRUE(base.NetBase->EstChargee());

  // The relation of another kind fails the same conversion when written:
  // it is left out with its error, everything else is written.
  const IPtr<IResultat> ecrit = tests::FichierProfils(*base.NetBase).EcrireBase(nullptr, 0, 0, 0, false);
  ASSERT_NE(ecrit, nullptr);
  const String texteEcrit = tests::TexteResultatsUTI(ecrit);
  EXPECT_EQ(texteEcrit.substr(texteEcrit.find(u'\n') + 1),
            u"Erreur de sérialisation NetDonnee RELATIONFAMILLEBU\n"
            u"Erreur écriture données de la table RELATIONFAMILLEBU\n"
            u"Erreur conversion sérialisation TXiRelationFamilleBU\n"
            u"Article FamilleBU inexistant pour le genre")
      << StringVersUtf8(texteEcrit);
  const json lu = test::LireFichierProfilsIndependant(fichier.Chemin);
  ASSERT_TRUE(lu.is_object());
  EXPECT_EQ(lu["entete"]["version"], "10.0.0.1");
  EXPECT_TRUE(test::ContientAttendu(lu, attendu));
}

std::vector<TCasVersion> CasVersions() {
  std::vector<TCasVersion> cas;
  for (const std::string& version : test::VersionsFichierProfils()) cas.push_back({version, {}});
  cas.push_back({"7.0.1", {4, "spr"}});
  return cas;
}

INSTANTIATE_TEST_SUITE_P(Versions, FichiersProfilsVersions, ::testing::ValuesIn(CasVersions()),
                         [](const ::testing::TestParamInfo<TCasVersion>& AInfo) {
                           std::string nom = "V" + AInfo.param.Version + "_" + AInfo.param.Options.LoginSpr;
                           for (char& c : nom)
                             if (c == '.') c = '_';
                           return nom;
                         });

}  // namespace
}  // namespace ql::test_FichiersProfilsVersions
