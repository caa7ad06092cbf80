/*
 * Builds the server side of the login by token from two services that meet only through the
 * IGestionDonneesLogin store given to both constructors. The asynchronous service marks the
 * received login data as authenticated, turns it into an opaque block through that store and
 * passes the block to a callback. The token service refuses to start a login and leaves the later
 * steps to its base TServiceLogin. The two Info functions build the service descriptions that the
 * DeclarerProxies methods then register.
 */
#include "controller/servicesdistants/ServicesLoginParTokenControleur.h"

#include <utility>

#include "comm/interlocuteurs/SerialisateurParametreCallback.h"
#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackServiceLoginParTokenCastellan)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceLoginParTokenCastellanAsync)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceLoginParTokenCastellanAsync)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceLoginParTokenCastellan)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceLoginParTokenCastellan)

IPtr<TInfoServiceInvocable> InfoServiceLoginParTokenCastellan() {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceLoginParTokenCastellan>();
  // Methods are found by their text name, so renaming one in the interface means changing it here
  // too; the compiler can't catch a mismatch. InitialiserLogin is left out and keeps its default
  // options.
  for (const char16_t* nom : {u"SeLoguer", u"SeDeloguer"})
    info->MethodeParNom(nom)->AutorisationsSpeciales = kOptionsServiceLoginParToken;
  return info;
}

IPtr<TInfoServiceInvocable> InfoServiceLoginParTokenCastellanAsync(
    const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique) {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceLoginParTokenCastellanAsync>();
  IPtr<TInfoServiceInvocable> infoCallback =
      TInfoServiceInvocableAuto::Create<ICallbackServiceLoginParTokenCastellan>();
  // Set on the whole callback interface rather than method by method, and before the description
  // is handed to the serializer below.
  infoCallback->SetAutorisationsSpeciales(kOptionsCallbackLoginParToken);
  // Ties the parameter named ACallback to a serializer that knows the callback's description; both
  // names must match the interface declaration.
  info->MethodeParNom(u"InitialiserLogin")
      ->DeclarerSerialisateurParametre(u"ACallback", Creer<TSerialisateurParametreCallback>(infoCallback, AFabrique));
  return info;
}

// ---- TServiceLoginParTokenCastellan ----

TServiceLoginParTokenCastellan::TServiceLoginParTokenCastellan(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IInterlocuteur> AInterlocuteur, IPtr<IGestionnaireLoginServeurParTokenCastellan> AGestionnaire,
    IPtr<ICustomJournal> AJournal, IPtr<IGestionDonneesLogin> ADonneesLogin)
    : TImplemente(AListeProxies, std::move(AFournisseurSession), std::move(AInterlocuteur),
                  IPtr<IGestionnaireLoginServeur>(std::move(AGestionnaire)), std::move(AJournal),
                  std::move(ADonneesLogin), nullptr) {}

void TServiceLoginParTokenCastellan::DeclarerProxies() {
  DeclarerProxy(
      TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(InfoServiceLoginParTokenCastellan(), kTousTypesClients, false));
}

// The declared right opens this step even without a session, so the refusal rests on this body
// alone. No parameter is read and the shared store isn't touched.
std::vector<uint8_t> TServiceLoginParTokenCastellan::InitialiserLogin(
    TypeGenreApplicationQuorlane /*AGenreClient*/, TypeProduitQuorlane /*AGenreProduit*/,
    TypeModeDeLogin /*AModeLogin*/, TypeMethodeDeLogin /*AMethodeLogin*/, const String& /*AGUIDService*/,
    TypeGenreBaseDemandee /*AGenreBaseDemandee*/, const String& /*AIdentifiantBase*/,
    uint32_t /*AIdentServeurDonnees*/) {
  throw Exception(ChargerChaineRessource(ServicesLoginParTokenControleur_RS_AppelInterdit));
}

// ---- TServiceLoginParTokenCastellanAsync ----

TServiceLoginParTokenCastellanAsync::TServiceLoginParTokenCastellanAsync(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IFabriqueInvocateursInterlocuteurs> AFabrique, IPtr<IGestionDonneesLogin> ADonneesLogin)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FFabrique(std::move(AFabrique)),
      FDonneesLogin(std::move(ADonneesLogin)) {}

// Reads FFabrique, so it must run after the constructor has set that field.
void TServiceLoginParTokenCastellanAsync::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      InfoServiceLoginParTokenCastellanAsync(FFabrique), kTousTypesClients, true));
}

void TServiceLoginParTokenCastellanAsync::InitialiserLogin(
    const TypeDonneesClientLogin& ADonneesLogin, const IPtr<ICallbackServiceLoginParTokenCastellan>& ACallback) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The data must name the client that will end the login: SeLoguer
  // accepts it from that interlocutor only.
  if (ADonneesLogin.IdSource.EstNul())
    throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  // Works on a copy because the parameter is const. Two fields are overwritten whatever the caller
  // sent: data arriving with IdChiffreurDefiAuth 7 and Authentifie false leaves with 0 and true.
  // The other fields, IdSource included, go into the block unchanged.
  TypeDonneesClientLogin donnees = ADonneesLogin;
  donnees.IdChiffreurDefiAuth = 0;
  donnees.Authentifie = true;
  const std::vector<uint8_t> opaques = FDonneesLogin->CreerDonneesOpaques(donnees);
  // The block is made before the callback is tested: with a null ACallback the call still ends
  // normally, and the block reaches nobody.
  if (ACallback) ACallback->DemandeTerminee(opaques);
}

}  // namespace ql
