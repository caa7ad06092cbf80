// Test helper: a bench of the controller's WS-Federation delegation over a
// user base where Paul Martin has the WS-Federation identifier
// "pmartin@ecole.example", with the provider's metadata (its signing key is
// the one of the signed assertions of AssertionsWsFedDeTest.h) delivered at
// once, the realm the assertions name ("urn:castellan:essai"), the TLS test
// certificate for "https://serveur.exemple/castellan", and the factory
// filled with the controller's WS-Federation instantiators. The client of
// each delegation keeps its own replay cache, so that the tests' assertions,
// which share their identifiers, stay apart between benches.
//
//   test::TBancDelegationWsFed banc;
//   const auto delegation = banc.Delegation(banc.Parametres());
//   const String poste = test::PosteWsFed("wstrust_s1_pmartin.xml");
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/delegation/cadre/ParametresCommunDelegationAuthentification.h"
#include "controller/delegation/wsfed/ImplDelegationAuthentificationWsFed.h"
#include "controller/delegation/wsfed/ImplParametresDelegationWsFed.h"
#include "framework/internet/CodageUrl.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "security/delegation/DecorationsParametresDelegation.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/delegation/GestionnaireMiseAJourDeTest.h"
#include "tests/controller/delegation/saml/DelegationSamlDeTest.h"
#include "tests/controller/delegation/wsfed/AssertionsWsFedDeTest.h"

namespace ql::test {

inline const TGUID kIdDelegationWsFed = QL_GUID("{3D7E1A20-6B5C-4E8F-9A01-2B3C4D5E6F70}");
inline constexpr char16_t kUrlServiceWsFed[] = u"https://serveur.exemple/castellan";
inline constexpr char16_t kRealmWsFed[] = u"urn:castellan:essai";
inline constexpr char16_t kClaimUpnWsFed[] = u"http://schemas.xmlsoap.org/ws/2005/05/identity/claims/upn";
// Half an hour into the assertions' validity.
inline int64_t MaintenantAssertionsWsFed() { return Iso8601EnHorodatageUtcMs(u"2026-01-01T00:30:00.000Z"); }

// The provider's federation metadata: a security-token service offering
// the upn claim, signing with the assertions' key (or the certificate
// ACertificat of tests/fixtures/signature_xml).
inline std::string MetadataWsFed(const std::string& ACertificat = "fournisseur.crt") {
  return "<m:EntityDescriptor xmlns:m='urn:oasis:names:tc:SAML:2.0:metadata' "
         "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xmlns:ds='http://www.w3.org/2000/09/xmldsig#' "
         "xmlns:fed='http://docs.oasis-open.org/wsfed/federation/200706' "
         "xmlns:auth='http://docs.oasis-open.org/wsfed/authorization/200706' "
         "xmlns:a='http://www.w3.org/2005/08/addressing' entityID='http://adfs.example.org/adfs/services/trust'>"
         "<m:RoleDescriptor xsi:type='fed:SecurityTokenServiceType' "
         "protocolSupportEnumeration='http://docs.oasis-open.org/wsfed/federation/200706'>"
         "<m:KeyDescriptor use='signing'><ds:KeyInfo><ds:X509Data><ds:X509Certificate>" +
         Base64Certificat(TJetonsSamlDeTest::CheminSignature(ACertificat)) +
         "</ds:X509Certificate></ds:X509Data></ds:KeyInfo></m:KeyDescriptor>"
         "<fed:ClaimTypesOffered><auth:ClaimType Uri='" +
         StringVersUtf8(kClaimUpnWsFed) +
         "'/></fed:ClaimTypesOffered><fed:PassiveRequestorEndpoint><a:EndpointReference>"
         "<a:Address>https://adfs.example.org/adfs/ls/</a:Address></a:EndpointReference>"
         "</fed:PassiveRequestorEndpoint></m:RoleDescriptor></m:EntityDescriptor>";
}

// The form data a provider posts with the WS-Trust response AFichier of
// AssertionsWsFedDeTest.h (or the text AJeton), form-encoded.
inline String PosteWsFedTexte(const std::string& AJeton) {
  return u"wa=wsignin1.0&wresult=" + EncoderParametreUrl(Utf8VersString(AJeton)) + u"&wctx=rm%3D0";
}
inline String PosteWsFed(const std::string& AFichier) {
  return PosteWsFedTexte(TAssertionsWsFedDeTest::Instance().Texte(AFichier));
}

// A metadata checker's answer ("valide" when it holds): xmllint against the
// SAML metadata schema with the WS-Federation relying party's role type.
inline std::string VerifierMetadataWsFed(const std::string& ADocument) {
  platform::TProcessusEnfant python("/usr/bin/python3",
                                    {"python3", (DossierFixtures() / "metadata_sp_saml.py").string(), "--wsfed"}, true);
  static_cast<void>(python.EcrireEntree(ADocument));
  python.FermerEntree();
  std::string reponse;
  while (const std::optional<std::string> ligne = python.LireLigne()) reponse += (reponse.empty() ? "" : "\n") + *ligne;
  return python.Attendre() == 0 ? reponse : "<erreur> " + reponse;
}

struct TBancDelegationWsFed : TBaseUtilisateursDeTest {
  TBancDelegationWsFed() {
    Paul = CreerUtilisateur(u"pmartin");
    Jeanne = CreerUtilisateur(u"jdupont");
    static_cast<void>(Base->GetTable<TXiIdSourceIdentifiant>()->CreerArticle(
        TypeIdSourceIdentifiant{0, Paul, SI_WsFed, TypeLoginOffusque(u"pmartin@ecole.example")}));
    static_cast<void>(Base->GetTable<TXiIdSourceIdentifiant>()->CreerArticle(
        TypeIdSourceIdentifiant{0, Jeanne, SI_WsFed, TypeLoginOffusque(u"jdupont@ecole.example")}));
    Communs->SetEntityId(kRealmWsFed);
    Magasins.InstallerAutorites();
    TFabriqueDelegationAuthentification::Nettoyer();
    const IPtr<IGestionBaseUtilisateurs> gestion = Creer<TGestionBaseUtilisateursDeTest>(Base.get());
    TFabriqueDelegationAuthentification::AjouterInstanciateurDelegation(
        daWsFed, Creer<TInstanciateurDelegationWsFedControleur>(Dossiers, gestion));
    TFabriqueDelegationAuthentification::AjouterInstanciateurClient(daWsFed, dcLourd,
                                                                     Creer<TInstanciateurClientWsFedCastellan>(gestion));
  }
  ~TBancDelegationWsFed() { TFabriqueDelegationAuthentification::Nettoyer(); }

  // An active configuration for the administration mode, its metadata read
  // (unless ALivrerMetadata is false: their download is then under way),
  // with the bench's certificate (unless AAvecCertificat is false) and
  // AUrlService.
  IPtr<TParametresDelegationWsFed> Parametres(const TGUID& AId = kIdDelegationWsFed,
                                              StringView AUrlService = kUrlServiceWsFed, bool AAvecCertificat = true,
                                              bool ALivrerMetadata = true) {
    const auto parametres = Creer<TParametresDelegationWsFed>(nullptr, Dossiers, Gestionnaire);
    parametres->Initialiser(AId, u"ADFS", TGUID{});
    TypeParamAuthWsFed param;
    param.URLMetadataServeur = u"https://adfs.example.org/FederationMetadata/2007-06/FederationMetadata.xml";
    param.NamespacesAttributs[auwfIdentifiantUnique] = kClaimUpnWsFed;
    parametres->SetParamAuthWsFed(param);
    if (ALivrerMetadata) Gestionnaire->Livrer(AId, MetadataWsFed());
    parametres->SetActif(true);
    parametres->SetModesDeLogin({ML_ModeAdministratif});
    if (AAvecCertificat)
      parametres->AjouterDecoration(IDecorationParametresAvecCertificat::IID,
                                    Creer<TDecorationParametresAvecCertificat>(Certificat));
    const auto url = Creer<TDecorationParametresAvecUrlDeService>();
    url->SetUrlDeService(AUrlService);
    parametres->AjouterDecoration(IDecorationParametresAvecUrlDeService::IID, url);
    return parametres;
  }
  // The live delegation of AParametres, as the holder makes it; its client
  // uses the bench's replay cache.
  IPtr<IDelegationAuthentificationWsFed> Delegation(const IPtr<TParametresDelegationWsFed>& AParametres) {
    const auto delegation = InterfaceExigee<IDelegationAuthentificationWsFed>(
        TFabriqueDelegationAuthentification::InstancierDelegation(dcLourd, AParametres, Communs));
    delegation->GetClient()->SetValidation({kRealmWsFed}, AssertionsVues.get());
    return delegation;
  }

  // Forgets the identifiers of the fixture's assertions ("_w1" for SAML
  // 1.1, "_w2" for SAML 2.0), so that another of the same version reads.
  void OublierAssertionsVues() {
    for (const char* identifiant : {"_w1", "_w2"})
      static_cast<void>(AssertionsVues->Retirer(identifiant, MaintenantAssertionsWsFed()));
  }

  TDossierTemporaireTest Dossier;
  IPtr<IDossierSpecial> Dossiers = Creer<test::TDossierDonneesDeTest>(Dossier.Chemin());
  IPtr<TGestionnaireMiseAJourDeTest> Gestionnaire = Creer<TGestionnaireMiseAJourDeTest>();
  IPtr<TParametresCommunDelegationAuthentification> Communs = Creer<TParametresCommunDelegationAuthentification>();
  TMagasinsCertificatsDeTest Magasins;
  IPtr<ICertificat> Certificat = CertificatTLSDeTest("serveur.exemple.pem");
  std::unique_ptr<TCacheIdentifiantsSaml> AssertionsVues = std::make_unique<TCacheIdentifiantsSaml>(64);
  uint32_t Paul = 0;
  uint32_t Jeanne = 0;
};

}  // namespace ql::test
