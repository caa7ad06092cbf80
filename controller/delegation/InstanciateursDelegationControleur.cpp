/*
 * Creates, for CAS, WS-Federation and SAML, the configurations, live delegations and protocol
 * clients of the controller. A configuration starts from its adapter and, for WS-Federation and
 * SAML, from shared services that must be set beforehand through Initialiser. For CAS and
 * WS-Federation, Instancier lets the base class build the delegation, asks the factory for a
 * client of the requested kind, checks its class and hands it over to the delegation. A SAML
 * delegation receives its identification method at construction instead. The controller's Decorer
 * steps then tie the configuration's certificate to the delegation's service address.
 */
#include "controller/delegation/InstanciateursDelegationControleur.h"

#include <mutex>

#include "comm/tls/GestionnaireContextesSecuriteTLS.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/delegation/cas/ClientCasCastellan.h"
#include "controller/delegation/cas/DelegationAuthentificationCas.h"
#include "controller/delegation/cas/GestionnaireIdentificationCas.h"
#include "controller/delegation/cas/ParametresDelegationCas.h"
#include "controller/delegation/saml/DelegationAuthentificationSaml.h"
#include "controller/delegation/saml/FournisseurUrlSecondaires.h"
#include "controller/delegation/saml/MethodeIdentificationIdentifiantUnique.h"
#include "controller/delegation/saml/ParametresDelegationSaml.h"
#include "controller/delegation/wsfed/ClientWsFedCastellan.h"
#include "controller/delegation/wsfed/ImplDelegationAuthentificationWsFed.h"
#include "controller/delegation/wsfed/ImplDelegationAuthentificationWsFedControleur.h"
#include "controller/delegation/wsfed/ImplGestionnaireIdentificationWsFedCastellan.h"
#include "controller/delegation/wsfed/ImplParametresDelegationWsFed.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "security/delegation/DecorationsParametresDelegation.h"

namespace ql {

namespace {

// One lock for every TServicesParametresDelegation object, so the WS-Federation and SAML holders
// share it. It is not recursive: code holding it must not call Initialiser or a getter.
std::mutex gVerrouServicesParametresDelegation;

// The controller's decoration of a heavy-client delegation: the
// configuration's certificate (AMessageSansCertificat without one) must suit
// the delegation's service address AUrlService (AMessageUrl otherwise); the
// security-context decoration is attached on it.
void DecorerAvecContexteSecurite(const IPtr<TDelegationAuthentification>& ADelegation,
                                 const IPtr<IParametresDelegationAuthentification>& AParametres, StringView AUrlService,
                                 const TResourceString& AMessageSansCertificat, const TResourceString& AMessageUrl) {
  // A configuration without the certificate decoration and one whose decoration holds no
  // certificate end in the same error. The decoration is dereferenced only when Supports has
  // succeeded.
  IPtr<IDecorationParametresAvecCertificat> decoration;
  if (!Supports<IDecorationParametresAvecCertificat>(AParametres, decoration) || !decoration->GetCertificat())
    throw Exception(ChargerChaineRessource(AMessageSansCertificat));
  const IPtr<ICertificat> certificat = decoration->GetCertificat();
  // Whatever standard exception the test raises, the caller receives AMessageUrl, which speaks of
  // the configuration's certificate and address rather than of the test's internals.
  try {
    TesterCertificatPourUrl(AUrlService, certificat);
  } catch (const std::exception&) {
    throw Exception(ChargerChaineRessource(AMessageUrl));
  }
  // Reached only with a certificate that passed the test, so a delegation that fails it never gets
  // this decoration. The cast selects the interface that the decorator expects.
  ADelegation->AjouterDecoration(
      IDelegationAuthentificationAvecContexteSecurite::IID,
      Creer<TDecorateurAvecContexteSecurite>(static_cast<IDelegationAuthentification*>(ADelegation.Get()), certificat));
}

}  // namespace

void TServicesParametresDelegation::Initialiser(IPtr<IGestionnaireMiseAjourFichiers> AGestionnaireMiseAjourFichiers,
                                                IPtr<IDossierSpecial> ADossierSpecial) {
  const std::lock_guard<std::mutex> verrou(gVerrouServicesParametresDelegation);
  // Swapping leaves the former services in the by-value parameters, which are destroyed after the
  // local lock guard. Their last references are thus released outside the lock, and a destructor
  // that comes back to a getter does not block.
  std::swap(FGestionnaireMiseAjourFichiers, AGestionnaireMiseAjourFichiers);
  std::swap(FDossierSpecial, ADossierSpecial);
}

void TServicesParametresDelegation::Nettoyer() {
  FAppels.Noter("Nettoyer");
  // Both services become null together under the lock. Configurations created from then on receive
  // null services, until Initialiser is called again.
  Initialiser(nullptr, nullptr);
}

IPtr<IGestionnaireMiseAjourFichiers> TServicesParametresDelegation::GetGestionnaireMiseAjourFichiers() const {
  const std::lock_guard<std::mutex> verrou(gVerrouServicesParametresDelegation);
  // The copy is made while the lock is held, so the caller keeps its own reference even if
  // Nettoyer runs right after.
  return FGestionnaireMiseAjourFichiers;
}

IPtr<IDossierSpecial> TServicesParametresDelegation::GetDossierSpecial() const {
  const std::lock_guard<std::mutex> verrou(gVerrouServicesParametresDelegation);
  return FDossierSpecial;
}

IPtr<IParametresDelegationAuthentification> TInstanciateurParametresDelegationCas::Instancier(
    const TGUID& AIdParametres, StringView ANom, const TGUID& AIdSourceIdentifiant) {
  const IPtr<TParametresDelegationCas> parametres = Creer<TParametresDelegationCas>(FAdaptateur);
  // An empty name is replaced by the protocol's default before the configuration is initialised; a
  // name such as "Portail" is kept as it is.
  parametres->Initialiser(AIdParametres, ANom.empty() ? StringView(kNomParDefautParametresDelegationCas) : ANom,
                          AIdSourceIdentifiant);
  return parametres;
}

// Blank form without an adapter, returned as a raw pointer; InstancierInterface makes the same
// object but returns it as a counted interface.
TObject* TInstanciateurParametresDelegationCas::Instancier() { return Nouveau<TParametresDelegationCas>(nullptr); }

IPtr<IInterface> TInstanciateurParametresDelegationCas::InstancierInterface() {
  return Creer<TParametresDelegationCas>(nullptr);
}

TInstanciateurClientCasCastellan::TInstanciateurClientCasCastellan(IPtr<ISessionsClientsHttp> ASessionsHttp,
                                                                   IPtr<IAttente> AAttente,
                                                                   IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
                                                                   IPtr<IGestionGlobaleEvenements> AEvenements)
    : TImplemente(true),
      FSessionsHttp(std::move(ASessionsHttp)),
      FAttente(std::move(AAttente)),
      FGestionBaseUTI(std::move(AGestionBaseUTI)),
      FEvenements(std::move(AEvenements)) {}

TObjetPossede<TClientAuthentification> TInstanciateurClientCasCastellan::Instancier(
    const IPtr<IParametresASDelegation>& AParametres, IPtr<ICustomJournal> AJournal) {
  // Raises if the configuration is not a CAS one. The two decorations queried next are optional:
  // without them the client gets an empty service address or a null certificate.
  const auto parametres = InterfaceExigee<IParametresDelegationAuthentificationCAS>(AParametres);
  const auto url = Interroger<IDecorationParametresAvecUrlDeService>(parametres);
  const auto certificat = Interroger<IDecorationParametresAvecCertificat>(parametres);
  const TypeParamAuthCas param = parametres->GetParamAuthCas();
  const TGUID id = parametres->GetIdParametres();
  const TGUID idSource = parametres->GetIdSourceIdentifiant();
  // Must be created before the client: it copies the journal pointer that the next statement moves
  // away, and both then write to the same journal.
  IPtr<IGestionnaireIdentification> gestionnaire =
      Creer<TGestionnaireIdentificationSamlCasCastellan>(AJournal, param, id, idSource, FGestionBaseUTI);
  return CreerPossede<TClientCasKX>(param, id, idSource, url ? url->GetUrlDeService() : String(),
                                    certificat ? certificat->GetCertificat() : nullptr, std::move(AJournal),
                                    FSessionsHttp, FGestionBaseUTI, std::move(gestionnaire));
}

IPtr<IParametresDelegationAuthentification> TInstanciateurParametresDelegationWsFed::Instancier(
    const TGUID& AIdParametres, StringView ANom, const TGUID& AIdSourceIdentifiant) {
  // The services are read at the time of creation, so a later Initialiser does not reach
  // configurations that already exist. The folder comes before the update manager here, the
  // reverse of the SAML constructor's order.
  const IPtr<TParametresDelegationWsFed> parametres =
      Creer<TParametresDelegationWsFed>(FAdaptateur, Services().GetDossierSpecial(),
                                        Services().GetGestionnaireMiseAjourFichiers(), CreerFournisseurUrlSecondaires());
  parametres->Initialiser(AIdParametres, ANom.empty() ? StringView(kNomParDefautParametresDelegationWsFed) : ANom,
                          AIdSourceIdentifiant);
  return parametres;
}

// Blank form with null collaborators, which asks nothing of Services() and so works before
// Initialiser.
TObject* TInstanciateurParametresDelegationWsFed::Instancier() {
  return Nouveau<TParametresDelegationWsFed>(nullptr, nullptr, nullptr);
}

IPtr<IInterface> TInstanciateurParametresDelegationWsFed::InstancierInterface() {
  return Creer<TParametresDelegationWsFed>(nullptr, nullptr, nullptr);
}

TObjetPossede<TClientAuthentification> TInstanciateurClientWsFedCastellan::Instancier(
    const IPtr<IParametresASDelegation>& AParametres, IPtr<ICustomJournal> AJournal) {
  const auto parametres = InterfaceExigee<IParametresDelegationAuthentificationWsFed>(AParametres);
  // Optional: without this decoration the client is created with a null certificate.
  const auto certificat = Interroger<IDecorationParametresAvecCertificat>(parametres);
  const TypeParamAuthWsFed param = parametres->GetParamAuthWsFed();
  // Created first because it shares the journal, which the client's creation below moves away.
  IPtr<IGestionnaireIdentification> gestionnaire =
      Creer<TGestionnaireIdentificationSamlKX>(AJournal, param, FGestionBaseUTI);
  TObjetPossede<TClientWsFedKX> client = CreerPossede<TClientWsFedKX>(
      param, parametres->GetIdParametres(), parametres->GetIdSourceIdentifiant(),
      certificat ? certificat->GetCertificat() : nullptr, parametres->GetCertificatsSignature(),
      parametres->GetStatutMetadata(), std::move(AJournal), std::move(gestionnaire),
      OptionsCommunProduits().TracesJetonWsFed);
  // The client was given the signature certificates of the moment; this function lets it ask the
  // configuration again for the current ones. It captures the configuration by value, which keeps
  // it alive as long as the client holds the function.
  client->SetSourceCertificatsSignature([parametres] { return parametres->GetCertificatsSignature(); });
  return client;
}

IPtr<IDelegationAuthentification> TInstanciateurDelegationWsFed::Instancier(
    TypeDelegationClient ADelegationClient, const IPtr<IParametresDelegationAuthentification>& AParametres,
    const IPtr<IParametresCommunDelegationAuthentification>& AParametresCommuns) {
  IPtr<IDelegationAuthentification> delegation =
      TInstanciateurDelegation::Instancier(ADelegationClient, AParametres, AParametresCommuns);
  // No delegation from the base class means none for the caller either, and no client is created
  // for it.
  if (!delegation) return nullptr;
  const auto delegationWsFed = InterfaceExigee<IDelegationAuthentificationWsFed>(delegation);
  TObjetPossede<TClientAuthentification> client =
      TFabriqueDelegationAuthentification::InstancierClient(ADelegationClient, AParametres, CreerJournal(AParametres));
  // The factory returns the general client type, while the delegation takes only a TClientWsFed. A
  // null client also gives a null cast, so a missing client raises just like one of another class.
  auto* clientWsFed = dynamic_cast<TClientWsFed*>(client.get());
  if (clientWsFed == nullptr)
    throw Exception(ChargerChaineRessource(InstanciateursDelegationControleur_RS_ClientWsFedImpossible));
  // Ownership is given up only after the check: on the throw above, the owner still frees the
  // client. The raw pointer is wrapped again below under its derived type.
  static_cast<void>(client.release());
  // Safe form: the client accepts only assertions for the realm it sends.
  if (const auto* avecRealm = dynamic_cast<TDelegationAuthentificationWsFed*>(delegationWsFed.Get()))
    clientWsFed->SetValidation({avecRealm->GetEntityId()}, nullptr);
  // Handed over last, once the realm has been set on it, so the delegation does not receive a
  // half-configured client.
  delegationWsFed->SetClient(TObjetPossede<TClientWsFed>(clientWsFed));
  return delegation;
}

IPtr<TDelegationAuthentification> TInstanciateurDelegationWsFedControleur::CreerDelegation(
    TypeDelegationClient, const IPtr<IParametresDelegationAuthentification>& AParametres,
    const IPtr<IParametresCommunDelegationAuthentification>& AParametresCommuns) {
  // The client kind is not used: the same class serves both. A configuration of another protocol
  // raises before anything is created.
  return Creer<TDelegationAuthentificationWsFedControleur>(
      InterfaceExigee<IParametresDelegationAuthentificationWsFed>(AParametres), AParametresCommuns, FGestionBaseUTI);
}

void TInstanciateurDelegationWsFedControleur::Decorer(const IPtr<TDelegationAuthentification>& ADelegation,
                                                      const IPtr<IParametresDelegationAuthentification>& AParametres) {
  // The inherited decorations come first, then the one that depends on the certificate. An
  // exception from either leaves the caller without a decorated delegation.
  TInstanciateurDelegationWsFed::Decorer(ADelegation, AParametres);
  DecorerAvecContexteSecurite(ADelegation, AParametres,
                              InterfaceExigee<IDelegationAuthentificationWsFed>(ADelegation)->GetUrlService(),
                              InstanciateursDelegationControleur_RS_CertificatObligatoireWsFed,
                              DelegationAuthentificationSaml_RS_CertificatUrlService);
}

TServicesParametresDelegation& TInstanciateurParametresDelegationWsFed::Services() {
  // Created on first use, once for the process, and separate from the SAML holder: initialising or
  // clearing one leaves the other as it was.
  static TServicesParametresDelegation services("ParametresDelegationWsFed");
  return services;
}

IPtr<IParametresDelegationAuthentification> TInstanciateurParametresDelegationSaml::Instancier(
    const TGUID& AIdParametres, StringView ANom, const TGUID& AIdSourceIdentifiant) {
  const IPtr<TParametresDelegationSaml> parametres =
      Creer<TParametresDelegationSaml>(FAdaptateur, Services().GetGestionnaireMiseAjourFichiers(),
                                       Services().GetDossierSpecial(), GetFournisseurUrlSecondaires());
  // The name is passed on as received, even when empty; CAS and WS-Federation put a default name
  // in its place.
  parametres->Initialiser(AIdParametres, ANom, AIdSourceIdentifiant);
  return parametres;
}

// The null collaborators are the adapter, the two shared services and the provider of secondary
// addresses, in the order used by the full form above.
TObject* TInstanciateurParametresDelegationSaml::Instancier() {
  return Nouveau<TParametresDelegationSaml>(nullptr, nullptr, nullptr, nullptr);
}

IPtr<IInterface> TInstanciateurParametresDelegationSaml::InstancierInterface() {
  return Creer<TParametresDelegationSaml>(nullptr, nullptr, nullptr, nullptr);
}

IPtr<IFournisseurUrlSecondaires> TInstanciateurParametresDelegationWsFedControleur::CreerFournisseurUrlSecondaires() {
  // The same provider class as for SAML, with the WS-Federation client segment added; the SAML
  // form below passes the user base alone.
  return Creer<TFournisseurUrlSecondaires>(FGestionBaseUTI, String(kSegmentClientWsFed));
}

IPtr<IFournisseurUrlSecondaires> TInstanciateurParametresDelegationSamlControleur::GetFournisseurUrlSecondaires() {
  return Creer<TFournisseurUrlSecondaires>(FGestionBaseUTI);
}

TServicesParametresDelegation& TInstanciateurParametresDelegationSaml::Services() {
  // A holder of its own, so the SAML services need their own Initialiser call even when the
  // WS-Federation ones are set.
  static TServicesParametresDelegation services("ParametresDelegationSaml");
  return services;
}

// ---- TInstanciateurDelegationCas ----

IPtr<IDelegationAuthentification> TInstanciateurDelegationCas::Instancier(
    TypeDelegationClient ADelegationClient, const IPtr<IParametresDelegationAuthentification>& AParametres,
    const IPtr<IParametresCommunDelegationAuthentification>& AParametresCommuns) {
  IPtr<IDelegationAuthentification> delegation =
      TInstanciateurDelegation::Instancier(ADelegationClient, AParametres, AParametresCommuns);
  // The base class may return no delegation; returning here avoids requiring an interface of a
  // null pointer and creating a client for nothing.
  if (!delegation) return nullptr;
  const auto delegationCas = InterfaceExigee<IDelegationAuthentificationCas>(delegation);
  TObjetPossede<TClientAuthentification> client =
      TFabriqueDelegationAuthentification::InstancierClient(ADelegationClient, AParametres, CreerJournal(AParametres));
  auto* clientCas = dynamic_cast<TClientCas*>(client.get());
  // Only a client of another class is an error. A null client passes this test, and the delegation
  // is then given a null one, whereas the WS-Federation form raises.
  if (client && clientCas == nullptr) LeverErreurInterfaceNonSupportee();  // freed by its owner on the way out
  // From here the typed pointer carries the ownership until the next line wraps it; releasing
  // first prevents two owners of one object.
  static_cast<void>(client.release());
  delegationCas->SetClient(TObjetPossede<TClientCas>(clientCas));
  return delegation;
}

// ---- TInstanciateurDelegationCasControleur ----

IPtr<TDelegationAuthentification> TInstanciateurDelegationCasControleur::CreerDelegation(
    TypeDelegationClient, const IPtr<IParametresDelegationAuthentification>& AParametres,
    const IPtr<IParametresCommunDelegationAuthentification>&) {
  // Neither the client kind nor the common settings are used for CAS: the delegation is built from
  // its configuration alone, which must be a CAS one.
  return Creer<TDelegationAuthentificationCas>(
      InterfaceExigee<IParametresDelegationAuthentificationCAS>(AParametres));
}

void TInstanciateurDelegationCasControleur::Decorer(const IPtr<TDelegationAuthentification>& ADelegation,
                                                    const IPtr<IParametresDelegationAuthentification>& AParametres) {
  // Same order as for WS-Federation: inherited decorations, then the security context, checked
  // against the address that the delegation itself reports.
  TInstanciateurDelegationCas::Decorer(ADelegation, AParametres);
  DecorerAvecContexteSecurite(ADelegation, AParametres,
                              InterfaceExigee<IDelegationAuthentificationCas>(ADelegation)->GetUrlService(),
                              DelegationAuthentificationCas_RS_CertificatObligatoire,
                              DelegationAuthentificationCas_RS_CertificatUrlService);
}

IPtr<TDelegationAuthentification> TInstanciateurDelegationSamlControleur::CreerDelegation(
    TypeDelegationClient, const IPtr<IParametresDelegationAuthentification>& AParametres,
    const IPtr<IParametresCommunDelegationAuthentification>& AParametresCommuns) {
  // One journal for both objects, so the identification method and the delegation log to the same
  // place.
  const IPtr<ICustomJournal> journal = CreerJournal(AParametres);
  // The unique identifier setting is read from the configuration now, so changing it later does
  // not alter this method. A configuration that is not a SAML one raises here, before the
  // delegation exists.
  const IPtr<IMethodeIdentification> methode = Creer<TMethodeIdentificationIdentifiantUniqueKX>(
      journal, FGestionBaseUTI,
      InterfaceExigee<IParametresDelegationAuthentificationSaml>(AParametres)->GetIdentifiantUnique(), SI_Saml);
  // The delegation takes a list of methods; the controller gives it exactly one.
  return Creer<TDelegationAuthentificationSaml>(AParametres, AParametresCommuns, journal,
                                                std::vector<IPtr<IMethodeIdentification>>{methode});
}

void TInstanciateurDelegationSamlControleur::Decorer(const IPtr<TDelegationAuthentification>& ADelegation,
                                                    const IPtr<IParametresDelegationAuthentification>& AParametres) {
  // Calls the general base directly, as this class has no protocol-specific layer between, then
  // adds the certificate check and the security context with the SAML messages.
  TInstanciateurDelegation::Decorer(ADelegation, AParametres);
  DecorerAvecContexteSecurite(ADelegation, AParametres,
                              InterfaceExigee<IDelegationAuthentificationSaml>(ADelegation)->GetUrlService(),
                              DelegationAuthentificationSaml_RS_CertificatObligatoire,
                              DelegationAuthentificationSaml_RS_CertificatUrlService);
}

}  // namespace ql
