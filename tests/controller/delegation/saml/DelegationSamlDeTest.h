// Test helpers of the SAML delegation: the pysaml2 provider's metadata, a
// file-update manager whose downloads end at once, and a bench holding a
// user base where alice has a SAML identifier and the delegation factory
// filled with the controller's SAML instantiator.
//
//   test::TBancDelegationSaml banc;
//   const auto delegation = banc.Delegation();
//   const std::string reponse = test::ReponsePysaml2A(delegation->GetUrlRedirection(u""));
//   for (const test::TReponseRefuseeSaml& r : test::ReponsesRefuseesSaml(reponse)) ...
#pragma once

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/delegation/CommunDelegationDAuthentification.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/delegation/cadre/ParametresCommunDelegationAuthentification.h"
#include "controller/delegation/saml/DelegationAuthentificationSaml.h"
#include "controller/delegation/saml/ParametresDelegationSaml.h"
#include "controller/delegation/saml/ValidateurReponseSaml.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/ConversionChaine.h"
#include "security/delegation/DecorationsParametresDelegation.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/delegation/saml/JetonsSamlDeTest.h"

namespace ql::test {

inline const TGUID kIdDelegationSaml = QL_GUID("{5C0D1E2F-3A4B-4C5D-8E6F-7A8B9C0D1E2F}");
// Base of the service's addresses; Parametres() uses it when the test gives no other.
inline constexpr char16_t kUrlServiceSaml[] = u"https://serveur.exemple/castellan/";
inline constexpr char16_t kEntityIdSaml[] = u"https://serveur.exemple/sp";
// Metadata() writes this as the Location of its SingleSignOnService, so a login address read back
// from the metadata can be compared with it.
inline constexpr char16_t kUrlLoginSaml[] = u"https://127.0.0.1:9443/idp/sso";

// Gives the base64 body of a PEM certificate, with its inner line breaks. The certificate has to
// be the first PEM block of the file, because the "-----END" mark is searched from the start of
// the text.
inline std::string Base64Certificat(const std::string& AChemin) {
  const std::string pem = test::ContenuFichier(AChemin);
  // The search for the newline begins at the BEGIN mark, so text ahead of the block is skipped.
  // Without that mark both finds give npos, npos + 1 wraps to 0 and the body starts at the first
  // character.
  const size_t debut = pem.find('\n', pem.find("BEGIN CERTIFICATE")) + 1;
  return pem.substr(debut, pem.find("-----END") - debut);
}

// The pysaml2 provider's metadata: its entityID, login address and signing
// certificate (ACertificat of tests/fixtures/signature_xml/); AAvecCertificat
// false leaves the certificate out.
inline std::string Metadata(bool AAvecCertificat = true, const std::string& ACertificat = "fournisseur.crt") {
  const std::string cle = AAvecCertificat
                              ? "<m:KeyDescriptor use='signing'><ds:KeyInfo><ds:X509Data><ds:X509Certificate>" +
                                    Base64Certificat(TJetonsSamlDeTest::CheminSignature(ACertificat)) +
                                    "</ds:X509Certificate></ds:X509Data></ds:KeyInfo></m:KeyDescriptor>"
                              : std::string();
  // The key goes in ahead of SingleSignOnService, the order the SAML metadata schema sets. When
  // cle is empty the document stays well formed and merely declares no key.
  return "<m:EntityDescriptor xmlns:m='urn:oasis:names:tc:SAML:2.0:metadata' "
         "xmlns:ds='http://www.w3.org/2000/09/xmldsig#' entityID='https://idp.example.org'><m:IDPSSODescriptor "
         "protocolSupportEnumeration='urn:oasis:names:tc:SAML:2.0:protocol'>" + cle +
         "<m:SingleSignOnService Binding='urn:oasis:names:tc:SAML:2.0:bindings:HTTP-Redirect' Location='" +
         StringVersUtf8(kUrlLoginSaml) + "'/></m:IDPSSODescriptor></m:EntityDescriptor>";
}

// A manager whose every file is already downloaded: the copy is written
// when the address is given, and the subscribers told.
class TGestionnaireImmediat : public TImplemente<TObjetInterfacable, IGestionnaireMiseAjourFichiers> {
 public:
  explicit TGestionnaireImmediat(std::string AContenu) : TImplemente(true), FContenu(std::move(AContenu)) {}
  // What the next downloads bring.
  void SetContenu(std::string AContenu) { FContenu = std::move(AContenu); }
  // Only notes where the copy will go: nothing is written before ForcerTelechargement, and the key
  // and addresses given by the caller are ignored.
  void AjouterFichier(const TGUID& AId, StringView ANom, StringView ADossier, StringView, const std::vector<String>&,
                      bool, bool) override {
    FChemins[AId] = TPath::Make(ADossier, ANom);
  }
  // Removes nothing and says so, so a copy already written stays available under its Id.
  bool SupprimerFichier(const TGUID&) override { return false; }
  void AjouterUrlTelechargement(const TGUID&, StringView) override {}
  void ModifierPoolUrlTelechargement(const TGUID&, const std::vector<String>&) override {}
  // An empty path means that no copy was written yet. An Id in FEcrits has its path in FChemins,
  // since ForcerTelechargement fetches the path with at() before marking the Id, so the [] here
  // adds no entry.
  String GetCheminAUtiliser(const TGUID& AId) override { return FEcrits.contains(AId) ? FChemins[AId] : String(); }
  std::vector<uint8_t> GetContenuDechiffre(const TGUID&) override { return {}; }
  // Does the whole download within the call. AjouterFichier must have been called for AId first,
  // otherwise at() throws std::out_of_range.
  void ForcerTelechargement(const TGUID& AId) override {
    // The stream is a temporary closed at the end of this statement, so the file is complete on
    // disk before a subscriber opens it.
    std::ofstream(StringVersUtf8(FChemins.at(AId)), std::ios::binary) << FContenu;
    // Marked before the subscribers are told, so that one calling GetCheminAUtiliser from
    // SurReponse already gets the path.
    FEcrits[AId] = true;
    // Walks a copy of the list: a subscriber that subscribes or unsubscribes during SurReponse
    // changes FAbonnes, which would invalidate the iterators of a loop running over it directly.
    for (const auto& abonne : std::vector(FAbonnes)) abonne->SurReponse(AId, true);
  }
  void Abonner(IPtr<INotifMiseAJourFichier> AAbonne) override { FAbonnes.push_back(AAbonne); }
  // Removes every entry equal to AAbonne, so one call undoes several subscriptions of the same
  // object; an unknown one changes nothing.
  void Desabonner(IPtr<INotifMiseAJourFichier> AAbonne) override { std::erase(FAbonnes, AAbonne); }

 private:
  std::string FContenu;
  std::map<TGUID, String> FChemins;
  // Used as a set: an Id is present once its file has been written, and the value is never
  // anything but true.
  std::map<TGUID, bool> FEcrits;
  std::vector<IPtr<INotifMiseAJourFichier>> FAbonnes;
};

// The factory is reached through static calls, so keep one bench alive at a time: building a
// second one clears the first one's instantiator, and destroying either empties the factory for
// both.
struct TBancDelegationSaml : TBaseUtilisateursDeTest {
  explicit TBancDelegationSaml(const std::string& AMetadata = Metadata())
      : Gestionnaire(Creer<TGestionnaireImmediat>(AMetadata)) {
    Alice = CreerUtilisateur(u"alice");
    // The row ties the NameID "alice-transitoire", the one pysaml2's responses carry, to the user
    // just created, so Alice has to be set first. The Id of the new row is not needed here and is
    // dropped.
    static_cast<void>(Base->GetTable<TXiIdSourceIdentifiant>()->CreerArticle(
        TypeIdSourceIdentifiant{0, Alice, SI_Saml, TypeLoginOffusque(u"alice-transitoire")}));
    Communs->SetEntityId(kEntityIdSaml);
    Magasins.InstallerAutorites();
    // Clears what an earlier test may have registered, so that the SAML instantiator added next is
    // the only one.
    TFabriqueDelegationAuthentification::Nettoyer();
    TFabriqueDelegationAuthentification::AjouterInstanciateurDelegation(
        daSAML, Creer<TInstanciateurDelegationSamlControleur>(Dossiers, Creer<TGestionBaseUtilisateursDeTest>(Base.get())));
  }
  // The body runs before the members and the base class are destroyed. The instantiator, built on
  // Base.get(), is therefore let go while Base still exists.
  ~TBancDelegationSaml() { TFabriqueDelegationAuthentification::Nettoyer(); }

  // A configuration with the metadata address set (its copy read at once
  // with the bench's manager; AGestionnaire, when given, fetches instead).
  IPtr<TParametresDelegationSaml> Parametres(const IPtr<ICertificat>& ACertificat, StringView AUrlService = kUrlServiceSaml,
                                             StringView AUrlMetadata = u"https://idp.example.org/metadata",
                                             const TGUID& AId = kIdDelegationSaml,
                                             IPtr<IGestionnaireMiseAjourFichiers> AGestionnaire = nullptr) {
    // A default argument cannot name a non-static member, so nullptr stands for the bench's own
    // manager.
    if (!AGestionnaire) AGestionnaire = Gestionnaire;
    const auto parametres = Creer<TParametresDelegationSaml>(nullptr, AGestionnaire, Dossiers, nullptr);
    parametres->Initialiser(AId, u"Fédération", TGUID{});
    // An empty AUrlMetadata skips the call and gives a configuration where no metadata address was
    // ever set.
    if (!AUrlMetadata.empty()) parametres->SetUrlMetadataServeur(AUrlMetadata);
    // A null certificate adds no decoration at all, rather than a decoration holding null, which
    // lets a test build a configuration without certificate.
    if (ACertificat)
      parametres->AjouterDecoration(IDecorationParametresAvecCertificat::IID,
                                    Creer<TDecorationParametresAvecCertificat>(ACertificat));
    const auto url = Creer<TDecorationParametresAvecUrlDeService>();
    url->SetUrlDeService(AUrlService);
    // Unlike the certificate, this decoration is added in all cases, even when AUrlService is
    // empty.
    parametres->AjouterDecoration(IDecorationParametresAvecUrlDeService::IID, url);
    return parametres;
  }
  IPtr<IDelegationAuthentificationSaml> Delegation() { return Delegation(Parametres(Certificat)); }
  // Goes through the factory rather than building the class directly, so the delegation comes from
  // the instantiator registered by the constructor. Communs is shared by all delegations of the
  // bench, and so is the entity id set in it.
  IPtr<IDelegationAuthentificationSaml> Delegation(const IPtr<TParametresDelegationSaml>& AParametres) {
    return InterfaceExigee<IDelegationAuthentificationSaml>(
        TFabriqueDelegationAuthentification::InstancierDelegation(dcLourd, AParametres, Communs));
  }

  // Must stay declared before Dossiers, whose initialiser reads its path; being destroyed in
  // reverse order, the folder also outlives Dossiers.
  TDossierTemporaireTest Dossier;
  IPtr<IDossierSpecial> Dossiers = Creer<test::TDossierDonneesDeTest>(Dossier.Chemin());
  IPtr<TGestionnaireImmediat> Gestionnaire;
  IPtr<TParametresCommunDelegationAuthentification> Communs = Creer<TParametresCommunDelegationAuthentification>();
  TMagasinsCertificatsDeTest Magasins;
  IPtr<ICertificat> Certificat = CertificatTLSDeTest("serveur.exemple.pem");
  // Id of the user, 0 until the constructor has created her; tests compare it with the identified
  // user.
  uint32_t Alice = 0;
};

// The holder in memory, handing out heavy-client SAML (or AProtocole's)
// delegations and their configurations (and, as any holder, the common certificate).
class THolderSamlDeTest final : public TCommunDelegationDAuthentification {
 public:
  // AProtocole: the protocol of the delegations and configurations held.
  explicit THolderSamlDeTest(std::vector<IPtr<IDelegationAuthentification>> ADelegations,
                        std::vector<IPtr<IParametresDelegationAuthentification>> AParametres = {},
                        TypeDelegationAuthentification AProtocole = daSAML)
      : TCommunDelegationDAuthentification(nullptr, nullptr, nullptr, nullptr),
        FDelegations(std::move(ADelegations)),
        FParametres(std::move(AParametres)),
        FProtocole(AProtocole) {}
  // Compares the Id alone and leaves FProtocole aside, which is why AjouterDelegation can hold a
  // delegation of another protocol. The first match wins; a client other than dcLourd or an
  // unknown Id gives nullptr.
  IPtr<IDelegationAuthentification> GetDelegationDeParametres(TypeDelegationClient AClient,
                                                              const TGUID& AId) override {
    for (const auto& delegation : FDelegations)
      if (AClient == dcLourd && delegation->GetId() == AId) return delegation;
    return nullptr;
  }
  // One more delegation, whatever its protocol, handed out by its Id.
  void AjouterDelegation(IPtr<IDelegationAuthentification> ADelegation) { FDelegations.push_back(std::move(ADelegation)); }
  // All or nothing: the filter looks at the holder's FProtocole, not at each delegation. With
  // FProtocole at daSAML, asking for SAML also returns a delegation of another protocol added
  // later, and asking for that other protocol alone returns an empty list.
  TListeDelegations GetDelegations(TypeDelegationClient AClient, TypeProtocolesDelegation AProtocoles) override {
    return AClient == dcLourd && AProtocoles.Contient(FProtocole) ? FDelegations : TListeDelegations{};
  }
  // Here the protocol has to match as well as the Id, and no client type is asked.
  IPtr<IParametresDelegationAuthentification> GetParametres(TypeDelegationAuthentification AProtocole,
                                                            const TGUID& AId) override {
    for (const auto& parametres : FParametres)
      if (AProtocole == FProtocole && parametres->GetIdParametres() == AId) return parametres;
    return nullptr;
  }

 private:
  std::vector<IPtr<IDelegationAuthentification>> FDelegations;
  std::vector<IPtr<IParametresDelegationAuthentification>> FParametres;
  TypeDelegationAuthentification FProtocole;
};

// pysaml2's answer to the request of AUrlRedirection.
inline std::string ReponsePysaml2A(StringView AUrlRedirection) {
  return ReponseFournisseurPysaml2({"--requete", StringVersUtf8(AUrlRedirection)});
}

// One response the validator refuses, and why.
struct TReponseRefuseeSaml {
  const char* Nom;
  // Check that this is not empty before using the row: an empty text would be refused too, but not
  // for the reason the row is about.
  std::string Xml;
  TMotifRefusSaml Motif;
};

// The refusal table: pysaml2's good response ABonne altered each way the
// validator refuses (an empty Xml when the variant was not written), an
// external entity and a text that is no XML.
inline std::vector<TReponseRefuseeSaml> ReponsesRefuseesSaml(const std::string& ABonne) {
  const std::map<std::string, std::string> variantes = VariantesReponseSaml(ABonne);
  // Looks before calling at(), which would throw for a missing variant and lose the whole table.
  // The row stays, with its name and an empty Xml, so the test can tell which variant is missing.
  const auto variante = [&](const char* ANom) { return variantes.count(ANom) ? variantes.at(ANom) : std::string(); };
  // An XML declaration is allowed only at the very start, so it is cut before a DOCTYPE is put in
  // front. For "<?xml version='1.0'?><r/>" find gives 19 and substr(21) leaves "<r/>". Without a
  // declaration the whole text is kept, as npos + 2 would wrap to 1 and drop the first character.
  const size_t prologue = ABonne.find("?>");
  // Three alterations share the motif Signature, while audience, destination, dates, status and
  // issuer each expect their own, so a test sees which check refused and not merely that one did.
  return {
      {"unsigned", variante("non_signee.xml"), TMotifRefusSaml::Signature},
      {"signed by another key", variante("autre_cle.xml"), TMotifRefusSaml::Signature},
      {"NameID changed after signing", variante("nameid_modifie.xml"), TMotifRefusSaml::Signature},
      {"wrong audience", variante("audience.xml"), TMotifRefusSaml::Audience},
      {"wrong destination", variante("destination.xml"), TMotifRefusSaml::Destination},
      {"expired", variante("expiree.xml"), TMotifRefusSaml::Expiree},
      {"not yet valid", variante("pas_encore_valide.xml"), TMotifRefusSaml::PasEncoreValide},
      {"Responder status", variante("statut_responder.xml"), TMotifRefusSaml::Statut},
      {"another issuer", variante("emetteur.xml"), TMotifRefusSaml::Emetteur},
      {"external entity",
       "<!DOCTYPE r [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>" +
           (prologue == std::string::npos ? ABonne : ABonne.substr(prologue + 2)),
       TMotifRefusSaml::Illisible},
      {"not XML", "<samlp:Response", TMotifRefusSaml::Illisible},
  };
}

}  // namespace ql::test
