/*
 * Builds the monitoring data on demand from the components given at construction, and keeps no
 * result between calls. The XML part leaves out or empties what it cannot get, whereas the proxy
 * traces need a loaded user base and raise without one. The helpers turn absent interlocutors and
 * managers into empty lists, so a trace keeps its entry even when it has no proxies.
 */
#include "controller/application/InfosSurveillanceCastellan.h"

#include <string>

#include "comm/interlocuteurs/I_GestionnaireInterlocuteurs.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "framework/base/Exception.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/services/I_ProxyServiceInvocable.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/systeme/MemoireProcessus.h"

namespace ql {

namespace {

// The service proxies and the notification proxies of an interlocutor
// (none for a nil one).
std::vector<IPtr<IProxyServiceInvocable>> ProxiesServices(IInterlocuteur* AInterlocuteur) {
  // Both the interlocutor and its service list may be nil; either case gives an empty vector.
  TListeProxiesServicesInvocables* services = AInterlocuteur ? AInterlocuteur->GetServices() : nullptr;
  return services ? services->TableauProxies(kTousTypesClients) : std::vector<IPtr<IProxyServiceInvocable>>{};
}

std::vector<IPtr<IProxyServiceInvocable>> ProxiesNotifications(const TGestionnaireInvocateursMultiplesCS* AGestionnaire) {
  return AGestionnaire ? AGestionnaire->TableauProxies(-1) : std::vector<IPtr<IProxyServiceInvocable>>{};
}

}  // namespace

TInfosSurveillanceCastellan::TInfosSurveillanceCastellan(
    IPtr<IInformationApplication> AInformation, IPtr<IGestionBaseBBEE> AGestionBaseBBEE,
    IPtr<IGestionNetBaseUtilisateurs> AGestionBaseUtilisateurs,
    IPtr<IGestionChiffrementAsymCertificatBasNiveauLocal> ACertificats)
    : TImplemente(true),
      FInformation(std::move(AInformation)),
      FGestionBaseBBEE(std::move(AGestionBaseBBEE)),
      FGestionBaseUtilisateurs(std::move(AGestionBaseUtilisateurs)),
      FCertificats(std::move(ACertificats)) {}

void TInfosSurveillanceCastellan::RemplirInformations(const TNoeudDOM& AParent) {
  TXMLUtils::AjouterNoeudTexte(AParent, kElementVersion, FInformation->GetVersion().EnChaine());
  TXMLUtils::AjouterNoeudTexte(AParent, kElementTailleProcessus,
                               Latin1VersString(std::to_string(platform::OctetsResidentsProcessus())));
  TXMLUtils::AjouterNoeudCard(AParent, kElementNombreObjetsGdi, 0);
  // Without a certificate manager the element is left out altogether, which a reader can tell from
  // an element marked "false".
  if (!FCertificats) return;
  const bool accessible = FCertificats->CertificatActuelDisponible(SCC_CertificatConfigure);
  String empreinte;
  // The thumbprints are asked for only when the certificate is available. The configured one comes
  // first, and the resource's one serves only if that is empty; otherwise the text stays empty.
  if (accessible) {
    std::vector<uint8_t> octets = FCertificats->EmpreinteCertificatConfigure();
    if (octets.empty()) octets = FCertificats->EmpreinteCertificatRessource();
    empreinte = TableauOctetsEnHexa(octets, true);
  }
  // The element is added even with an empty text, since the attribute set on it next carries the
  // answer.
  const TNoeudDOM certificat = TXMLUtils::AjouterNoeudTexte(AParent, kElementCertificatChiffrement, empreinte);
  TXMLUtils::AffecterAttribut(certificat, kAttributAccessible, accessible ? u"true" : u"false");
}

// Raises on every call, so a caller must handle the exception and cannot count on an empty text.
String TInfosSurveillanceCastellan::GetStatistiques() {
  throw Exception(ChargerChaineRessource(InfosSurveillanceCastellan_RS_StatistiquesNonImplementees));
}

std::vector<TypeTraceProxies> TInfosSurveillanceCastellan::GetTracesProxies() {
  // The base is tested before anything else is gathered: a nil manager and a manager with no
  // loaded base end in the same exception, and no partial list is returned.
  TBaseXiUTI* const base = FGestionBaseUtilisateurs ? FGestionBaseUtilisateurs->GetBase() : nullptr;
  if (!base) throw Exception(ChargerChaineRessource(InfosSurveillanceCastellan_RS_BaseUTINonChargee));
  // Held until the return, so the raw pointers taken from it below stay valid while the lists are
  // built. When no interlocutor has the role, its two traces are still returned, empty.
  const IPtr<IInterlocuteur> principal = ChercherInterlocuteurParRoles(kRolesInterlocuteurPrincipalSurveillance);
  return {TypeTraceProxies::Create(u"ServiceApplicatif", ProxiesServices(principal.Get())),
          TypeTraceProxies::Create(u"NotifsApplicative",
                                   ProxiesNotifications(principal ? principal->GetNotificationsCS() : nullptr)),
          TypeTraceProxies::Create(u"ServiceBaseUTI", ProxiesServices(base->GetFournisseurServices().Get())),
          TypeTraceProxies::Create(u"NotifsBaseUTI", ProxiesNotifications(base->GetGestionnaireInvocateursMultiples()))};
}

}  // namespace ql
