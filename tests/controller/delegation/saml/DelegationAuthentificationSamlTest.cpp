/*
 * Tests SAML delegation from its configuration checks to the identification of a user, with
 * pysaml2 playing the identity provider. A delegation issues a redirection address, the provider
 * answers the request in it, and the delegation accepts that answer once. It therefore remembers
 * its own requests, and a response works only with the delegation that issued the request. Other
 * tests replace the provider's metadata while a delegation is in use and check which signing key
 * it then accepts. A last, separate test covers the list of public addresses of the secondary
 * servers.
 */
#include "controller/delegation/saml/DelegationAuthentificationSaml.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "comm/http/SessionsClientsHttp.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/delegation/cadre/ParametresCommunDelegationAuthentification.h"
#include "controller/delegation/saml/FournisseurUrlSecondaires.h"
#include "controller/delegation/saml/ParametresDelegationSaml.h"
#include "controller/delegation/saml/RequeteAuthentificationSaml.h"
#include "controller/miseajour/GestionnaireMiseAJourFichiers.h"
#include "framework/base/Exception.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/ConversionChaine.h"
#include "framework/valeurs/Horodatage.h"
#include "security/delegation/DecorationsParametresDelegation.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/ServeurHttpLocal.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/delegation/saml/DelegationSamlDeTest.h"

namespace ql::test_DelegationAuthentificationSaml {
namespace {

using F = TFabriqueDelegationAuthentification;

// A delegation is refused with a precise message until its configuration has a metadata address, a
// certificate matching the service address and metadata that were actually read. The bench's
// default configuration meets all of these and is used last.
TEST(DelegationAuthentificationSaml, TheConfigurationAndTheCertificateConditionTheDelegation) {
  test::TBancDelegationSaml banc;
  const struct {
    const char* Nom;
    IPtr<TParametresDelegationSaml> Parametres;
    const char16_t* Message;
  } cas[] = {
      {"no metadata address", banc.Parametres(banc.Certificat, test::kUrlServiceSaml, u""),
       u"L'adresse de configuration est vide."},
      {"no certificate", banc.Parametres(nullptr),
       u"L'utilisation d'un certificat est obligatoire pour utiliser la délégation Saml sur le client lourd"},
      {"a certificate of another name", banc.Parametres(banc.Certificat, u"https://ctl.example/castellan"),
       u"Le certificat ne convient pas car il ne correspond pas à l'url de service"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    // The refusal comes as an exception while the factory builds the delegation, so no
    // half-configured object is returned. The text is compared because it tells the three causes
    // apart.
    EXPECT_EQ(MessageLeve([&] { static_cast<void>(F::InstancierDelegation(dcLourd, c.Parametres, banc.Communs)); }),
              c.Message);
  }
  // Metadata not read (no manager to fetch them).
  const auto lu = Creer<TParametresDelegationSaml>(nullptr, nullptr, nullptr, nullptr);
  lu->SetUrlMetadataServeur(u"https://idp.example.org/metadata");
  // Built directly and not through the factory: the constructor itself refuses when an address is
  // set but its metadata are not available.
  EXPECT_EQ(MessageLeve([&] {
              static_cast<void>(Creer<TDelegationAuthentificationSaml>(
                  IPtr<IParametresDelegationAuthentification>(lu), IPtr<IParametresCommunDelegationAuthentification>(banc.Communs), nullptr,
                  std::vector<IPtr<IMethodeIdentification>>{}));
            }),
            u"Le serveur Saml n'est pas disponible.");

  const auto delegation = banc.Delegation();
  EXPECT_EQ(delegation->GetId(), test::kIdDelegationSaml);
  EXPECT_EQ(delegation->GetProtocole(), daSAML);
  EXPECT_EQ(delegation->GetUrlService(), test::kUrlServiceSaml);
  EXPECT_FALSE(delegation->GetLoginDirect());
  ASSERT_NE(delegation->GetJournal(), nullptr);
  // The context manager is reached through a second interface of the same object, which has to be
  // asked for.
  const auto contexte = Interroger<IDelegationAuthentificationAvecContexteSecurite>(delegation);
  ASSERT_TRUE(contexte);
  EXPECT_NE(contexte->GetGestionnaireContextes(), nullptr);
}

// The request of GetUrlRedirection, read and answered by pysaml2; the
// answer identifies alice once, and never again.
TEST(DelegationAuthentificationSaml, Pysaml2AnswersTheRedirectionAndTheAnswerIdentifiesItsUserOnce) {
  test::TBancDelegationSaml banc;
  const auto delegation = banc.Delegation();
  // Asking for the address also records the request in this delegation; the answer is later
  // matched against it.
  const String url = delegation->GetUrlRedirection(u"");
  EXPECT_TRUE(url.starts_with(String(test::kUrlLoginSaml) + u"?SAMLRequest=")) << StringVersUtf8(url);
  const std::string reponse = test::ReponsePysaml2A(url);
  const IPtr<IResultatIdentification> resultat = delegation->IdentifierReponse(reponse);
  const auto saml = Interroger<IResultatIdentificationSamlAssertion>(resultat);
  ASSERT_NE(saml, nullptr);
  EXPECT_EQ(saml->GetIdentUtilisateurBasePubliee(), banc.Alice);
  EXPECT_EQ(saml->GetResultatReponseLogin(), RRL_LoginOk);

  // The response has not changed and its signature is still good, but its request was used up by
  // the first identification.
  EXPECT_THROW(static_cast<void>(delegation->IdentifierReponse(reponse)), Exception);
  // Another delegation of the same configuration issued no such request.
  const auto autre = banc.Delegation();
  const std::string reponseAutre = test::ReponsePysaml2A(autre->GetUrlRedirection(u""));
  // The refusal leaves the other delegation's request untouched, which is why the same response is
  // still accepted by its owner on the next line.
  EXPECT_THROW(static_cast<void>(delegation->IdentifierReponse(reponseAutre)), Exception);
  EXPECT_NE(autre->IdentifierReponse(reponseAutre), nullptr);
}

TEST(DelegationAuthentificationSaml, AResponseInTheRedirectFormIsInflatedWithinItsBoundThenValidated) {
  test::TBancDelegationSaml banc;
  const auto delegation = banc.Delegation();
  const std::string reponse = test::ReponsePysaml2A(delegation->GetUrlRedirection(u"a b"));
  // The response is given in compressed form here, where the previous test passed plain XML. The
  // result belongs to the caller through the unique_ptr.
  const std::unique_ptr<TResultatAuthentification> identites =
      delegation->LireReponse(CompresserMessageSaml(reponse));
  ASSERT_NE(identites, nullptr);
  // The provider's name identifier ends up in the identity vector under the key "NameId".
  EXPECT_EQ(identites->FVecteurIdentite.GetValue(u"NameId"), u"alice-transitoire");
  // Used up by that reading.
  EXPECT_ANY_THROW(static_cast<void>(delegation->LireReponse(CompresserMessageSaml(reponse))));
  // Past the bound: 2 MiB of spaces after the response.
  const std::string bombe = reponse + std::string(size_t{2} << 20, ' ');
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(delegation->LireReponse(CompresserMessageSaml(bombe))); }),
            ChargerChaineRessource(RequeteAuthentificationSaml_RS_MessageTropGrand));
}

// The provider's metadata fetched again with a new signing key: the live
// delegation trusts the new key from then on, and no longer the old one.
TEST(DelegationAuthentificationSaml, MetadataFetchedAgainReachTheLiveDelegation) {
  test::TBancDelegationSaml banc;
  // Kept in a variable so that the test can look at the certificates of the very configuration the
  // delegation uses.
  const IPtr<TParametresDelegationSaml> parametres = banc.Parametres(banc.Certificat);
  const auto delegation = banc.Delegation(parametres);
  const std::string bonne = test::ReponsePysaml2A(delegation->GetUrlRedirection(u""));
  // The variants derive from this response, so they answer the same request; the one used below is
  // signed with the other key.
  const std::map<std::string, std::string> variantes = test::VariantesReponseSaml(bonne);
  // Checked here so that a missing variant fails clearly instead of making at() throw further
  // down.
  ASSERT_TRUE(variantes.count("autre_cle.xml"));
  // The content must be changed before the download is forced, or the old metadata would be
  // fetched again.
  banc.Gestionnaire->SetContenu(test::Metadata(true, "autre.crt"));
  banc.Gestionnaire->ForcerTelechargement(test::kIdDelegationSaml);
  // One certificate, not two: the new metadata replace the old key and do not add to it.
  ASSERT_EQ(parametres->GetCertificatsSignature().size(), 1u);
  // This refusal must not use up the request, because the variant accepted on the next line
  // answers the same one.
  EXPECT_THROW(static_cast<void>(delegation->IdentifierReponse(bonne)), Exception);
  EXPECT_NE(delegation->IdentifierReponse(variantes.at("autre_cle.xml")), nullptr);
}

// Over the real manager, the provider's metadata served over HTTPS on
// loopback: the provider changes its signing certificate, the manager's
// daily task runs (no waiting for its hour) and fetches them again into the
// copy in use (written beside it, then renamed over it: see the manager's
// tests), and the next response is checked against the new key only.
TEST(DelegationAuthentificationSaml, TheDailyUpdateBringsTheProvidersNewKeyToTheNextLogin) {
  test::TBancDelegationSaml banc;
  TServeurHttpLocal serveur(FichierCertificatServeurTLSDeTest());
  // A port of zero means that the local server did not start, and nothing after this could work.
  ASSERT_NE(serveur.Port(), 0);
  const std::string ancienne = test::Metadata();
  const std::string nouvelle = test::Metadata(true, "autre.crt");
  serveur.EcrireFichier("metadata.xml", ancienne);
  const IPtr<TGestionnaireMiseAJourFichiers> gestionnaire =
      Creer<TGestionnaireMiseAJourFichiers>(Creer<TSessionsClientsHttp>(nullptr, nullptr, false), nullptr);
  const IPtr<TParametresDelegationSaml> parametres =
      banc.Parametres(banc.Certificat, test::kUrlServiceSaml, Utf8VersString(serveur.Url("metadata.xml")),
                      test::kIdDelegationSaml, gestionnaire);
  // Runs the manager's idle step until AFait.
  const auto pomper = [&](const auto& AFait) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!AFait() && std::chrono::steady_clock::now() < limite) {
      static_cast<void>(gestionnaire->Service()->Executer());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return AFait();
  };
  // The first download must be complete before the delegation is built, since its constructor
  // refuses a configuration without metadata.
  ASSERT_TRUE(pomper([&] { return parametres->GetStatutMetadata() == scs_Contacte; }));
  const auto delegation = banc.Delegation(parametres);
  // The request is issued and answered under the old key, before the provider changes it, so both
  // responses below relate to a request that is already pending.
  const std::string bonne = test::ReponsePysaml2A(delegation->GetUrlRedirection(u""));
  const std::map<std::string, std::string> variantes = test::VariantesReponseSaml(bonne);
  ASSERT_TRUE(variantes.count("autre_cle.xml"));

  // The server has to offer the new file before the task runs, otherwise the task would find
  // nothing new.
  serveur.EcrireFichier("metadata.xml", nouvelle);
  const std::string copie = StringVersUtf8(parametres->GetFichierMetadata());
  gestionnaire->Tache()->ExecuterTache();
  // The task only starts the download; the transfer advances in the steps run by pomper. Until
  // then a login still finds the old metadata complete.
  EXPECT_EQ(test::ContenuFichier(copie), ancienne) << "kept until the new copy is written whole";
  ASSERT_TRUE(pomper([&] { return test::ContenuFichier(copie) == nouvelle; }));
  // The order matters as in the previous test: the old key is refused first, then the new one
  // identifies the user with the same request.
  EXPECT_THROW(static_cast<void>(delegation->IdentifierReponse(bonne)), Exception);
  EXPECT_NE(delegation->IdentifierReponse(variantes.at("autre_cle.xml")), nullptr);
}

// Metadata without signing certificate: the delegation is made but logs
// nobody in.
TEST(DelegationAuthentificationSaml, MetadataWithoutSigningCertificateLogNobodyIn) {
  // Passing false makes metadata without a signing certificate; the other tests pass true or leave
  // the default.
  test::TBancDelegationSaml banc(test::Metadata(false));
  const auto delegation = banc.Delegation();
  const std::string reponse = test::ReponsePysaml2A(delegation->GetUrlRedirection(u""));
  // The redirection still works and the provider still answers. The failure comes at
  // identification, where there is no key to check the signature with.
  EXPECT_THROW(static_cast<void>(delegation->IdentifierReponse(reponse)), Exception);
}

// The secondary HTTP servers' public URLs in https with "SSO", each once;
// other kinds of server give none, and no user base gives nothing.
TEST(FournisseurUrlSecondaires, HttpServersGiveTheirPublicSsoAddressOnce) {
  TBaseUtilisateursDeTest banc;
  // The secondary servers refer to a data server by its number, so this one is created first and
  // the lambda below uses the number returned.
  const uint32_t donnees = banc.Base->GetTable<TXiServeurDonnees>()->CreerArticle(
      TBaseUtilisateursDeTest::ServeurDonnees(u"{5B1D7F0E-0000-4000-8000-000000000001}", u"Planning"));
  const auto ajouter = [&](const char16_t* AGuid, const char16_t* ANom, TypeGenreServeurSecondaire AGenre,
                           const char16_t* APublique) {
    TypeServeurSecondaire serveur = TBaseUtilisateursDeTest::ServeurSecondaire(AGuid, ANom, AGenre, donnees);
    serveur.ParametresPublication.AdressePublique = APublique;
    static_cast<void>(banc.Base->GetTable<TXiServeurSecondaire>()->CreerArticle(serveur));
  };
  // The scheme in capitals becomes https, which makes this address equal to the one of Web2 below;
  // the two together must give a single entry.
  ajouter(u"{5B1D7F0E-0000-4000-8000-000000000002}", u"Web1", GSS_ServeurHttp, u"HTTP://web.example.org/castellan/");
  ajouter(u"{5B1D7F0E-0000-4000-8000-000000000003}", u"Web2", GSS_ServeurHttp, u"https://web.example.org/castellan/");
  ajouter(u"{5B1D7F0E-0000-4000-8000-000000000004}", u"Ws", GSS_ServeurServiceWeb, u"https://ws.example.org/");
  // No final slash here, unlike the others: one has to be inserted before "SSO", and not doubled
  // where it already exists.
  ajouter(u"{5B1D7F0E-0000-4000-8000-000000000005}", u"Web3", GSS_ServeurHttp, u"https://autre.example.org");
  const auto fournisseur =
      Creer<TFournisseurUrlSecondaires>(Creer<TGestionBaseUtilisateursDeTest>(banc.Base.get()));
  // The order is checked too: the addresses come out in the order the servers were created, with
  // the duplicate kept at its first place.
  EXPECT_EQ(fournisseur->GetUrls(), (std::vector<String>{u"https://web.example.org/castellan/SSO",
                                                          u"https://autre.example.org/SSO"}));
  // Without a user base the list is empty and no exception is thrown, so a caller can go through
  // the result without a special case.
  EXPECT_TRUE(Creer<TFournisseurUrlSecondaires>(Creer<TGestionBaseUtilisateursDeTest>(nullptr))->GetUrls().empty());
}

}  // namespace
}  // namespace ql::test_DelegationAuthentificationSaml
