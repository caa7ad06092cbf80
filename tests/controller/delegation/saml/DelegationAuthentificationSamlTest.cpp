#include "controller/delegation/saml/DelegationAuthentificationSaml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/delegation/cadre/ParametresCommunDelegationAuthentification.h"
#include "controller/delegation/saml/FournisseurUrlSecondaires.h"
#include "controller/delegation/saml/ParametresDelegationSaml.h"
#include "controller/delegation/saml/RequeteAuthentificationSaml.h"
#include "framework/base/Exception.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/ConversionChaine.h"
#include "framework/valeurs/Horodatage.h"
#include "security/delegation/DecorationsParametresDelegation.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/delegation/saml/JetonsSamlDeTest.h"

namespace ql::test_DelegationAuthentificationSaml {
namespace {

using test::TJetonsSamlDeTest;
using F = TFabriqueDelegationAuthentification;

const TGUID kId = QL_GUID("{5C0D1E2F-3A4B-4C5D-8E6F-7A8B9C0D1E2F}");
constexpr char16_t kUrlService[] = u"https://serveur.exemple/castellan/";
constexpr char16_t kEntityId[] = u"https://serveur.exemple/sp";
constexpr char16_t kUrlLogin[] = u"https://127.0.0.1:9443/idp/sso";

std::string Base64Certificat(const std::string& AChemin) {
  const std::string pem = test::ContenuFichier(AChemin);
  const size_t debut = pem.find('\n', pem.find("BEGIN CERTIFICATE")) + 1;
  return pem.substr(debut, pem.find("-----END") - debut);
}

// The pysaml2 provider's metadata: its entityID, login address and signing
// certificate; AAvecCertificat false leaves the certificate out.
std::string Metadata(bool AAvecCertificat = true) {
  const std::string cle = AAvecCertificat
                              ? "<m:KeyDescriptor use='signing'><ds:KeyInfo><ds:X509Data><ds:X509Certificate>" +
                                    Base64Certificat(TJetonsSamlDeTest::CheminSignature("fournisseur.crt")) +
                                    "</ds:X509Certificate></ds:X509Data></ds:KeyInfo></m:KeyDescriptor>"
                              : std::string();
  return "<m:EntityDescriptor xmlns:m='urn:oasis:names:tc:SAML:2.0:metadata' "
         "xmlns:ds='http://www.w3.org/2000/09/xmldsig#' entityID='https://idp.example.org'><m:IDPSSODescriptor "
         "protocolSupportEnumeration='urn:oasis:names:tc:SAML:2.0:protocol'>" + cle +
         "<m:SingleSignOnService Binding='urn:oasis:names:tc:SAML:2.0:bindings:HTTP-Redirect' Location='" +
         StringVersUtf8(kUrlLogin) + "'/></m:IDPSSODescriptor></m:EntityDescriptor>";
}

// A manager whose every file is already downloaded: the copy is written
// when the address is given, and the subscribers told.
class TGestionnaireImmediat : public TImplemente<TObjetInterfacable, IGestionnaireMiseAjourFichiers> {
 public:
  explicit TGestionnaireImmediat(std::string AContenu) : TImplemente(true), FContenu(std::move(AContenu)) {}
  void AjouterFichier(const TGUID& AId, StringView ANom, StringView ADossier, StringView, const std::vector<String>&,
                      bool, bool) override {
    FChemins[AId] = TPath::Make(ADossier, ANom);
  }
  bool SupprimerFichier(const TGUID&) override { return false; }
  void AjouterUrlTelechargement(const TGUID&, StringView) override {}
  void ModifierPoolUrlTelechargement(const TGUID&, const std::vector<String>&) override {}
  String GetCheminAUtiliser(const TGUID& AId) override { return FEcrits.contains(AId) ? FChemins[AId] : String(); }
  std::vector<uint8_t> GetContenuDechiffre(const TGUID&) override { return {}; }
  void ForcerTelechargement(const TGUID& AId) override {
    std::ofstream(StringVersUtf8(FChemins.at(AId)), std::ios::binary) << FContenu;
    FEcrits[AId] = true;
    for (const auto& abonne : std::vector(FAbonnes)) abonne->SurReponse(AId, true);
  }
  void Abonner(IPtr<INotifMiseAJourFichier> AAbonne) override { FAbonnes.push_back(AAbonne); }
  void Desabonner(IPtr<INotifMiseAJourFichier> AAbonne) override { std::erase(FAbonnes, AAbonne); }

 private:
  std::string FContenu;
  std::map<TGUID, String> FChemins;
  std::map<TGUID, bool> FEcrits;
  std::vector<IPtr<INotifMiseAJourFichier>> FAbonnes;
};

struct TBanc : TBaseUtilisateursDeTest {
  explicit TBanc(const std::string& AMetadata = Metadata())
      : Gestionnaire(Creer<TGestionnaireImmediat>(AMetadata)) {
    Alice = CreerUtilisateur(u"alice");
    static_cast<void>(Base->GetTable<TXiIdSourceIdentifiant>()->CreerArticle(
        TypeIdSourceIdentifiant{0, Alice, SI_Saml, TypeLoginOffusque(u"alice-transitoire")}));
    Communs->SetEntityId(kEntityId);
    Magasins.InstallerAutorites();
    F::Nettoyer();
    F::AjouterInstanciateurDelegation(
        daSAML, Creer<TInstanciateurDelegationSamlControleur>(Dossiers, Creer<TGestionBaseUtilisateursDeTest>(Base.get())));
  }
  ~TBanc() { F::Nettoyer(); }

  // A configuration with the metadata address set (its copy read at once).
  IPtr<TParametresDelegationSaml> Parametres(const IPtr<ICertificat>& ACertificat, StringView AUrlService = kUrlService,
                                             StringView AUrlMetadata = u"https://idp.example.org/metadata") {
    const auto parametres = Creer<TParametresDelegationSaml>(nullptr, Gestionnaire, Dossiers, nullptr);
    parametres->Initialiser(kId, u"Fédération", TGUID{});
    if (!AUrlMetadata.empty()) parametres->SetUrlMetadataServeur(AUrlMetadata);
    if (ACertificat)
      parametres->AjouterDecoration(IDecorationParametresAvecCertificat::IID,
                                    Creer<TDecorationParametresAvecCertificat>(ACertificat));
    const auto url = Creer<TDecorationParametresAvecUrlDeService>();
    url->SetUrlDeService(AUrlService);
    parametres->AjouterDecoration(IDecorationParametresAvecUrlDeService::IID, url);
    return parametres;
  }
  IPtr<IDelegationAuthentificationSaml> Delegation() {
    return InterfaceExigee<IDelegationAuthentificationSaml>(
        F::InstancierDelegation(dcLourd, Parametres(Certificat), Communs));
  }

  TDossierTemporaireTest Dossier;
  IPtr<IDossierSpecial> Dossiers = Creer<test::TDossierDonneesDeTest>(Dossier.Chemin());
  IPtr<TGestionnaireImmediat> Gestionnaire;
  IPtr<TParametresCommunDelegationAuthentification> Communs = Creer<TParametresCommunDelegationAuthentification>();
  TMagasinsCertificatsDeTest Magasins;
  IPtr<ICertificat> Certificat = CertificatTLSDeTest("serveur.exemple.pem");
  uint32_t Alice = 0;
};

// pysaml2's answer to the request of AUrlRedirection.
std::string ReponseA(StringView AUrlRedirection) {
  return test::SortieOutilSaml("/usr/bin/python3", {"python3", (DossierFixtures() / "idp_saml_pysaml2.py").string(),
                                                    (DossierFixtures() / "signature_xml").string(), "--requete",
                                                    StringVersUtf8(AUrlRedirection)});
}

TEST(DelegationAuthentificationSaml, TheConfigurationAndTheCertificateConditionTheDelegation) {
  TBanc banc;
  const struct {
    const char* Nom;
    IPtr<TParametresDelegationSaml> Parametres;
    const char16_t* Message;
  } cas[] = {
      {"no metadata address", banc.Parametres(banc.Certificat, kUrlService, u""),
       u"L'adresse de configuration est vide."},
      {"no certificate", banc.Parametres(nullptr),
       u"L'utilisation d'un certificat est obligatoire pour utiliser la délégation Saml sur le client lourd"},
      {"a certificate of another name", banc.Parametres(banc.Certificat, u"https://ctl.example/castellan"),
       u"Le certificat ne convient pas car il ne correspond pas à l'url de service"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(MessageLeve([&] { static_cast<void>(F::InstancierDelegation(dcLourd, c.Parametres, banc.Communs)); }),
              c.Message);
  }
  // Metadata not read (no manager to fetch them).
  const auto lu = Creer<TParametresDelegationSaml>(nullptr, nullptr, nullptr, nullptr);
  lu->SetUrlMetadataServeur(u"https://idp.example.org/metadata");
  EXPECT_EQ(MessageLeve([&] {
              static_cast<void>(Creer<TDelegationAuthentificationSaml>(
                  IPtr<IParametresDelegationAuthentification>(lu), IPtr<IParametresCommunDelegationAuthentification>(banc.Communs), nullptr,
                  std::vector<IPtr<IMethodeIdentification>>{}));
            }),
            u"Le serveur Saml n'est pas disponible.");

  const auto delegation = banc.Delegation();
  EXPECT_EQ(delegation->GetId(), kId);
  EXPECT_EQ(delegation->GetProtocole(), daSAML);
  EXPECT_EQ(delegation->GetUrlService(), kUrlService);
  EXPECT_FALSE(delegation->GetLoginDirect());
  ASSERT_NE(delegation->GetJournal(), nullptr);
  const auto contexte = Interroger<IDelegationAuthentificationAvecContexteSecurite>(delegation);
  ASSERT_TRUE(contexte);
  EXPECT_NE(contexte->GetGestionnaireContextes(), nullptr);
}

// The request of GetUrlRedirection, read and answered by pysaml2; the
// answer identifies alice once, and never again.
TEST(DelegationAuthentificationSaml, Pysaml2AnswersTheRedirectionAndTheAnswerIdentifiesItsUserOnce) {
  TBanc banc;
  const auto delegation = banc.Delegation();
  const String url = delegation->GetUrlRedirection(u"");
  EXPECT_TRUE(url.starts_with(String(kUrlLogin) + u"?SAMLRequest=")) << StringVersUtf8(url);
  const std::string reponse = ReponseA(url);
  const IPtr<IResultatIdentification> resultat = delegation->IdentifierReponse(reponse);
  const auto saml = Interroger<IResultatIdentificationSamlAssertion>(resultat);
  ASSERT_NE(saml, nullptr);
  EXPECT_EQ(saml->GetIdentUtilisateurBasePubliee(), banc.Alice);
  EXPECT_EQ(saml->GetResultatReponseLogin(), RRL_LoginOk);

  EXPECT_THROW(static_cast<void>(delegation->IdentifierReponse(reponse)), Exception);
  // Another delegation of the same configuration issued no such request.
  const auto autre = banc.Delegation();
  const std::string reponseAutre = ReponseA(autre->GetUrlRedirection(u""));
  EXPECT_THROW(static_cast<void>(delegation->IdentifierReponse(reponseAutre)), Exception);
  EXPECT_NE(autre->IdentifierReponse(reponseAutre), nullptr);
}

TEST(DelegationAuthentificationSaml, AResponseInTheRedirectFormIsInflatedWithinItsBoundThenValidated) {
  TBanc banc;
  const auto delegation = banc.Delegation();
  const std::string reponse = ReponseA(delegation->GetUrlRedirection(u"a b"));
  const std::unique_ptr<TResultatAuthentification> identites =
      delegation->LireReponse(CompresserMessageSaml(reponse));
  ASSERT_NE(identites, nullptr);
  EXPECT_EQ(identites->FVecteurIdentite.GetValue(u"NameId"), u"alice-transitoire");
  // Used up by that reading.
  EXPECT_ANY_THROW(static_cast<void>(delegation->LireReponse(CompresserMessageSaml(reponse))));
  // Past the bound: 2 MiB of spaces after the response.
  const std::string bombe = reponse + std::string(size_t{2} << 20, ' ');
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(delegation->LireReponse(CompresserMessageSaml(bombe))); }),
            ChargerChaineRessource(RequeteAuthentificationSaml_RS_MessageTropGrand));
}

// Metadata without signing certificate: the delegation is made but logs
// nobody in.
TEST(DelegationAuthentificationSaml, MetadataWithoutSigningCertificateLogNobodyIn) {
  TBanc banc(Metadata(false));
  const auto delegation = banc.Delegation();
  const std::string reponse = ReponseA(delegation->GetUrlRedirection(u""));
  EXPECT_THROW(static_cast<void>(delegation->IdentifierReponse(reponse)), Exception);
}

// The secondary HTTP servers' public URLs in https with "SSO", each once;
// other kinds of server give none, and no user base gives nothing.
TEST(FournisseurUrlSecondaires, HttpServersGiveTheirPublicSsoAddressOnce) {
  TBaseUtilisateursDeTest banc;
  const uint32_t donnees = banc.Base->GetTable<TXiServeurDonnees>()->CreerArticle(
      TBaseUtilisateursDeTest::ServeurDonnees(u"{5B1D7F0E-0000-4000-8000-000000000001}", u"Planning"));
  const auto ajouter = [&](const char16_t* AGuid, const char16_t* ANom, TypeGenreServeurSecondaire AGenre,
                           const char16_t* APublique) {
    TypeServeurSecondaire serveur = TBaseUtilisateursDeTest::ServeurSecondaire(AGuid, ANom, AGenre, donnees);
    serveur.ParametresPublication.AdressePublique = APublique;
    static_cast<void>(banc.Base->GetTable<TXiServeurSecondaire>()->CreerArticle(serveur));
  };
  ajouter(u"{5B1D7F0E-0000-4000-8000-000000000002}", u"Web1", GSS_ServeurHttp, u"HTTP://web.example.org/castellan/");
  ajouter(u"{5B1D7F0E-0000-4000-8000-000000000003}", u"Web2", GSS_ServeurHttp, u"https://web.example.org/castellan/");
  ajouter(u"{5B1D7F0E-0000-4000-8000-000000000004}", u"Ws", GSS_ServeurServiceWeb, u"https://ws.example.org/");
  ajouter(u"{5B1D7F0E-0000-4000-8000-000000000005}", u"Web3", GSS_ServeurHttp, u"https://autre.example.org");
  const auto fournisseur =
      Creer<TFournisseurUrlSecondaires>(Creer<TGestionBaseUtilisateursDeTest>(banc.Base.get()));
  EXPECT_EQ(fournisseur->GetUrls(), (std::vector<String>{u"https://web.example.org/castellan/SSO",
                                                          u"https://autre.example.org/SSO"}));
  EXPECT_TRUE(Creer<TFournisseurUrlSecondaires>(Creer<TGestionBaseUtilisateursDeTest>(nullptr))->GetUrls().empty());
}

}  // namespace
}  // namespace ql::test_DelegationAuthentificationSaml
