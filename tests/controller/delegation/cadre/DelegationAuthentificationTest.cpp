/*
 * Checks how a delegation made by the factory carries its configuration's values, takes
 * decorations and opens its journal. The factory's tables are static and outlive a test, so the
 * fixture empties them, registers the SAML instantiators, and empties them again at the end. A
 * test gets a configuration from Configuration, hands it to InstancierDelegation and then looks at
 * the result through the interfaces it answers.
 */
#include "controller/delegation/cadre/DelegationAuthentification.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/ThreadsDeTest.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/delegation/cadre/ProtocoleDelegationDeTest.h"

namespace ql::test_DelegationAuthentification {
namespace {

using F = TFabriqueDelegationAuthentification;

const TGUID kIdDelegation = QL_GUID("{7C3E9A10-4B2D-4E6F-8A1B-2C3D4E5F6071}");
const TGUID kSourceDelegation = QL_GUID("{7C3E9A10-4B2D-4E6F-8A1B-00000000050C}");

class DelegationAuthentification : public ::testing::Test {
 protected:
  DelegationAuthentification() {
    // Entries left by an earlier test in the same process would otherwise still be there and could
    // answer for protocols this fixture does not register.
    F::Nettoyer();
    F::AjouterInstanciateurParametres(daSAML, Creer<test::TInstanciateurParametresDeTest>(daSAML));
    F::AjouterInstanciateurDelegation(daSAML, FInstanciateur);
  }
  ~DelegationAuthentification() override { F::Nettoyer(); }

  // Each call asks the factory for a configuration with the same identifier, name and source, so a
  // test can decorate its own before the delegation is built.
  IPtr<IParametresDelegationAuthentification> Configuration() {
    return F::InstancierParametres(daSAML, kIdDelegation, u"Fédération académique", kSourceDelegation);
  }

  // Declared before FInstanciateur, whose data folder is built from this path; members are
  // initialised in declaration order.
  TDossierTemporaireTest FDossier;
  const IPtr<test::TInstanciateurDelegationDeTest> FInstanciateur =
      Creer<test::TInstanciateurDelegationDeTest>(Creer<test::TDossierDonneesDeTest>(FDossier.Chemin()));
};

// An object without the container interface.
class TSansConteneurDelegation final
    : public TImplemente<TObjetInterfacable, IDelegationAuthentificationAvecChiffrement> {
 public:
  TSansConteneurDelegation() : TImplemente(true) {}
  void SetCertificat(IPtr<ICertificat>) override {}
  IPtr<ICertificat> GetCertificat() override { return nullptr; }

 protected:
  bool ObtenirInterface(const TGUID& AIID, TReponseInterface& AReponse) override {
    // The container interface is refused before the base class is asked, and any other identifier
    // is answered as usual. The object thus differs from an ordinary decoration in this one point.
    return AIID != IAvecConteneur::IID && TImplemente::ObtenirInterface(AIID, AReponse);
  }
};

// The delegation copies the configuration's four values; a decoration is
// found on it by its interface and answers the delegation's interfaces
// back; a second decoration under the same identifier, one that does not
// answer it and one without container change nothing.
TEST_F(DelegationAuthentification, DecorationsAttachOnceAndAnswerBothWays) {
  const IPtr<IParametresDelegationAuthentification> parametres = Configuration();
  const IPtr<IDelegationAuthentification> delegation = F::InstancierDelegation(dcLourd, parametres, nullptr);
  ASSERT_NE(delegation, nullptr);
  EXPECT_EQ(delegation->GetId(), kIdDelegation);
  EXPECT_EQ(delegation->GetProtocole(), daSAML);
  EXPECT_EQ(delegation->GetNom(), u"Fédération académique");
  EXPECT_EQ(delegation->GetIdSourceIdentifiant(), kSourceDelegation);
  EXPECT_FALSE(Supports<IDelegationAuthentificationAvecChiffrement>(delegation)) << "no certificate, no decoration";

  const IPtr<ICertificat> premier = CertificatTLSDeTest("serveur.exemple.crt");
  const IPtr<ICertificat> second = CertificatTLSDeTest("rsa-chiffrement.crt");
  // The first decoration under an identifier is the one that stays: GetCertificat must still
  // return premier after the second attempt below.
  delegation->AjouterDecoration(IDelegationAuthentificationAvecChiffrement::IID,
                                Creer<TDecorateurAvecChiffrement>(delegation.Get(), premier));
  delegation->AjouterDecoration(IDelegationAuthentificationAvecChiffrement::IID,
                                Creer<TDecorateurAvecChiffrement>(delegation.Get(), second));
  // The identifier names the security-context interface but the object only offers encryption.
  // Accepting it would let a query for that interface find an object that cannot answer it.
  delegation->AjouterDecoration(IDelegationAuthentificationAvecContexteSecurite::IID,
                                Creer<TDecorateurAvecChiffrement>(delegation.Get(), second));
  delegation->AjouterDecoration(IDecorationDelegationAuthentification::IID, Creer<TSansConteneurDelegation>());

  const auto chiffrement = Interroger<IDelegationAuthentificationAvecChiffrement>(delegation);
  ASSERT_NE(chiffrement, nullptr);
  EXPECT_EQ(chiffrement->GetCertificat(), premier);
  EXPECT_FALSE(Supports<IDelegationAuthentificationAvecContexteSecurite>(delegation));
  EXPECT_FALSE(Supports<IDecorationDelegationAuthentification>(delegation));
  // The query now goes the other way, from the decoration to its delegation. The final equality
  // asks for the very same object, not just one with equal values.
  const auto retour = Interroger<IDelegationAuthentification>(chiffrement);
  ASSERT_NE(retour, nullptr);
  EXPECT_EQ(retour->GetId(), kIdDelegation);
  EXPECT_EQ(retour, delegation);
}

// The instantiator decorates the delegation with the configuration's
// certificate when the configuration carries one.
TEST_F(DelegationAuthentification, ConfigurationCertificateBecomesTheEncryptionDecoration) {
  const IPtr<IParametresDelegationAuthentification> parametres = Configuration();
  const IPtr<ICertificat> certificat = CertificatTLSDeTest("rsa-chiffrement.crt");
  // The certificate has to be attached before InstancierDelegation runs, since the delegation is
  // decorated while it is being built.
  parametres->AjouterDecoration(IDecorationParametresAvecCertificat::IID,
                                Creer<TDecorationParametresAvecCertificat>(certificat));
  const IPtr<IDelegationAuthentification> delegation = F::InstancierDelegation(dcLourd, parametres, nullptr);
  ASSERT_NE(delegation, nullptr);
  const auto chiffrement = Interroger<IDelegationAuthentificationAvecChiffrement>(delegation);
  ASSERT_NE(chiffrement, nullptr);
  EXPECT_EQ(chiffrement->GetCertificat(), certificat);
  // The null is set through one pointer and read through a fresh query, which shows that both
  // reach the same decoration. The decoration stays in place even without a certificate, since the
  // second query is still answered.
  chiffrement->SetCertificat(nullptr);
  EXPECT_EQ(Interroger<IDelegationAuthentificationAvecChiffrement>(delegation)->GetCertificat(), nullptr);
}

// One manager, built on first use over the certificate's server
// credentials; none without certificate.
TEST_F(DelegationAuthentification, SecurityContextManagerIsBuiltOnceAndOnlyWithACertificate) {
  const IPtr<IDelegationAuthentification> delegation = F::InstancierDelegation(dcLourd, Configuration(), nullptr);
  ASSERT_NE(delegation, nullptr);
  // This decorator is used directly and never attached, so it leaves the identifier free for the
  // one with a certificate. Asking twice shows that the empty answer is stable.
  const auto sans = Creer<TDecorateurAvecContexteSecurite>(delegation.Get(), nullptr);
  EXPECT_EQ(sans->GetGestionnaireContextes(), nullptr);
  EXPECT_EQ(sans->GetGestionnaireContextes(), nullptr);

  delegation->AjouterDecoration(
      IDelegationAuthentificationAvecContexteSecurite::IID,
      Creer<TDecorateurAvecContexteSecurite>(delegation.Get(), CertificatTLSDeTest("serveur.exemple.pem")));
  const auto contexte = Interroger<IDelegationAuthentificationAvecContexteSecurite>(delegation);
  ASSERT_NE(contexte, nullptr);
  TGestionnaireContextesSecuriteTLS* gestionnaire = contexte->GetGestionnaireContextes();
  ASSERT_NE(gestionnaire, nullptr);
  // Pointer equality shows that the second call returns the manager built by the first instead of
  // building another.
  EXPECT_EQ(contexte->GetGestionnaireContextes(), gestionnaire);
  uint32_t usage = 0;
  // The identifier serves as the key of the context, and usage, zero before the call, must have
  // been filled in by it.
  EXPECT_NE(gestionnaire->GetContexte(kIdDelegation, usage, true), nullptr);
  EXPECT_NE(usage, 0u);
  // Bound to the thread of its first use.
  QL_EXPECT_MAUVAIS_THREAD(test::SurUnAutreThread([&] { static_cast<void>(contexte->GetGestionnaireContextes()); }),
                           "thread [0-9]+\\.");
}

// The journal of a configuration lies in Journaux/SSO/{Id} under the data
// folder, its files ending in ".log", with the SSO options.
TEST_F(DelegationAuthentification, SsoJournalLiesUnderTheDataFolder) {
  const IPtr<IParametresDelegationAuthentification> parametres = Configuration();
  const IPtr<IDelegationAuthentification> delegation = F::InstancierDelegation(dcLourd, parametres, nullptr);
  ASSERT_NE(delegation, nullptr);
  const IPtr<ICustomJournal> journal = delegation->GetJournal();
  ASSERT_NE(journal, nullptr);
  EXPECT_TRUE(journal->GetActif());
  journal->Ecrire(u"Réponse reçue");

  // The last folder is the configuration's identifier written with braces and capitals, so two
  // configurations with the same name do not share a folder.
  const std::filesystem::path dossier =
      FDossier.Chemin() / "Journaux" / "SSO" / "{7C3E9A10-4B2D-4E6F-8A1B-2C3D4E5F6071}";
  std::vector<std::filesystem::path> fichiers;
  // The iterator throws if the folder is missing, so the journal must have created it by the time
  // the line above was written.
  for (const auto& entree : std::filesystem::directory_iterator(dossier)) fichiers.push_back(entree.path());
  ASSERT_EQ(fichiers.size(), 1u);
  EXPECT_EQ(fichiers[0].extension(), ".log");
  // Only the length of a date, 10 characters, is compared, because the actual name changes with
  // the day of the run.
  EXPECT_EQ(fichiers[0].stem().string().size(), std::string("2026-01-01").size()) << "one file a day";

  // A cast to a reference throws when the journal is of another class, so the test stops here
  // instead of reading options through a wrong type.
  const auto& periodique = dynamic_cast<TJournalHttpPeriodiqueSimple&>(*journal);
  // The journal bears the configuration's display name, while its folder bears the identifier.
  EXPECT_EQ(Interroger<IAdministrationJournal>(journal)->GetNom(), u"Fédération académique");
  EXPECT_EQ(periodique.GetModeDuree(), 1);
  EXPECT_TRUE(periodique.GetQuotidien());
  EXPECT_EQ(periodique.GetHorodatage(), hjLocal);
  EXPECT_FALSE(periodique.GetJournaliserActivation());
  EXPECT_EQ(periodique.GetOption(), 1);
  EXPECT_EQ(periodique.GetSuffixe(), u"");
}

}  // namespace
}  // namespace ql::test_DelegationAuthentification
