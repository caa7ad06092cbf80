// The holder's hot application while a configuration's metadata are still
// being fetched, with the real holder, real SAML configurations, the
// controller's SAML instantiators and a manager of downloaded files that
// delivers when the test says.
#include "controller/delegation/AttenteMetadataDelegations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/delegation/GestionDelegationDAuthentificationMaitre.h"
#include "framework/texte/ConversionChaine.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/delegation/GestionnaireMiseAJourDeTest.h"
#include "tests/controller/delegation/saml/DelegationSamlDeTest.h"

namespace ql {
namespace {

const TGUID kIdAcademie = QL_GUID("{2E000000-0000-4000-8000-0000000000E2}");
const TGUID kIdRectorat = QL_GUID("{2F000000-0000-4000-8000-0000000000F2}");

struct TBancAttente {
  TBancAttente() { Holder->SetGestionnaireMiseAJourFichiers(Gestionnaire); }

  // An active SAML configuration serving the administration mode, its
  // first download under way.
  IPtr<TParametresDelegationSaml> Ajouter(const TGUID& AId, StringView ANom) {
    const IPtr<TParametresDelegationSaml> parametres =
        Banc.Parametres(Banc.Certificat, test::kUrlServiceSaml, u"https://idp.example.org/metadata", AId, Gestionnaire);
    parametres->SetNom(ANom);
    static_cast<void>(parametres->SetEntityIdForce(test::kEntityIdSaml));
    Holder->SetParametresDelegation(parametres);
    parametres->SetActif(true);
    parametres->SetModesDeLogin({ML_ModeAdministratif});
    return parametres;
  }
  std::vector<TGUID> Vivantes() const {
    std::vector<TGUID> ids;
    for (const auto& d : Holder->Delegations()) ids.push_back(d.IdParametres);
    return ids;
  }
  // The delegation journal's lines about the metadata's wait.
  std::vector<std::string> LignesAttente() const {
    std::vector<std::string> lignes;
    for (const String& ligne : Journal->Lignes)
      if (ligne.find(u"métadonnées") != String::npos) lignes.push_back(StringVersUtf8(ligne));
    return lignes;
  }

  test::TBancDelegationSaml Banc;
  IPtr<test::TGestionnaireMiseAJourDeTest> Gestionnaire = Creer<test::TGestionnaireMiseAJourDeTest>();
  IPtr<tests::TJournalMemoire> Journal = Creer<tests::TJournalMemoire>();
  IPtr<TGestionDelegationDAuthentificationMaitre> Holder =
      Creer<TGestionDelegationDAuthentificationMaitre>(nullptr, Journal, nullptr);  // in memory
};

const std::string kAttente = " attend les métadonnées de son fournisseur d'identité : elle sera créée à leur arrivée.";
const std::string kCreee = " est créée : les métadonnées de son fournisseur d'identité sont arrivées.";

// An administrator creates a SAML configuration while in service and
// applies at once: the first download has not ended. The application no
// longer refuses (the configurations already served are rebuilt); the wait
// is journalled in the delegation journal, and the delegation is made, with
// its line, when the metadata arrive: pysaml2's answer then identifies
// alice through it.
TEST(AttenteMetadataDelegations, AHotApplicationWaitsForANewSamlConfigurationsFirstDownload) {
  TBancAttente banc;
  banc.Ajouter(test::kIdDelegationSaml, u"Fédération");
  banc.Gestionnaire->Livrer(test::kIdDelegationSaml, test::Metadata());
  banc.Holder->AppliquerChangementsAChaud();
  ASSERT_EQ(banc.Vivantes(), std::vector<TGUID>{test::kIdDelegationSaml});

  const IPtr<TParametresDelegationSaml> nouvelle = banc.Ajouter(kIdAcademie, u"Académie");
  ASSERT_EQ(nouvelle->GetStatutMetadata(), scs_EnCours);
  banc.Journal->Lignes.clear();
  banc.Holder->AppliquerChangementsAChaud();
  EXPECT_EQ(banc.Vivantes(), std::vector<TGUID>{test::kIdDelegationSaml});
  EXPECT_EQ(banc.Holder->DelegationsEnAttente(dcLourd), std::vector<TGUID>{kIdAcademie});
  EXPECT_EQ(banc.LignesAttente(), std::vector<std::string>{"La délégation Académie" + kAttente});

  banc.Journal->Lignes.clear();
  banc.Gestionnaire->Livrer(kIdAcademie, test::Metadata());
  EXPECT_EQ(banc.Vivantes(), (std::vector<TGUID>{test::kIdDelegationSaml, kIdAcademie}));
  EXPECT_TRUE(banc.Holder->DelegationsEnAttente(dcLourd).empty());
  EXPECT_EQ(banc.LignesAttente(), std::vector<std::string>{"La délégation Académie" + kCreee});
  const auto saml =
      Interroger<IDelegationAuthentificationSaml>(banc.Holder->GetDelegationDeParametres(dcLourd, kIdAcademie));
  ASSERT_NE(saml, nullptr);
  const auto alice = Interroger<IResultatIdentificationSamlAssertion>(
      saml->IdentifierReponse(test::ReponsePysaml2A(saml->GetUrlRedirection(u""))));
  ASSERT_NE(alice, nullptr);
  EXPECT_EQ(alice->GetIdentUtilisateurBasePubliee(), banc.Banc.Alice);
}

// The waits end with the delegations of their client kind (taking the base
// out of service removes the heavy client's): metadata arriving afterwards
// make nothing. A configuration deactivated meanwhile is dropped. Without a
// manager of downloaded files nothing waits, and the application refuses as
// it always did.
TEST(AttenteMetadataDelegations, AWaitEndsWithItsDelegationsOrItsConfiguration) {
  TBancAttente banc;
  banc.Ajouter(kIdAcademie, u"Académie");
  const IPtr<TParametresDelegationSaml> rectorat = banc.Ajouter(kIdRectorat, u"Rectorat");
  banc.Holder->AppliquerChangementsAChaud();
  ASSERT_EQ(banc.Holder->DelegationsEnAttente(dcLourd), (std::vector<TGUID>{kIdAcademie, kIdRectorat}));

  rectorat->SetActif(false);
  banc.Journal->Lignes.clear();
  banc.Gestionnaire->Livrer(kIdRectorat, test::Metadata());
  EXPECT_TRUE(banc.Vivantes().empty());
  EXPECT_TRUE(banc.LignesAttente().empty());
  EXPECT_EQ(banc.Holder->DelegationsEnAttente(dcLourd), std::vector<TGUID>{kIdAcademie});

  banc.Holder->SupprimerDelegations(dcLourd);
  EXPECT_TRUE(banc.Holder->DelegationsEnAttente(dcLourd).empty());
  banc.Gestionnaire->Livrer(kIdAcademie, test::Metadata());
  EXPECT_TRUE(banc.Vivantes().empty());
  EXPECT_TRUE(banc.LignesAttente().empty());

  banc.Holder->SetGestionnaireMiseAJourFichiers(nullptr);
  banc.Ajouter(QL_GUID("{30000000-0000-4000-8000-000000000030}"), u"Région");
  EXPECT_EQ(MessageLeve([&] { banc.Holder->AppliquerChangementsAChaud(); }), u"Le serveur Saml n'est pas disponible.");
}

}  // namespace
}  // namespace ql
