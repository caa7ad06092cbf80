/*
 * Decides whether a session may run a user-base operation, and turns a service's description into
 * a proxy that clients can call. The right test is a free function shared by the serving list's
 * verifier and by the services' own Operation, so both judge a call alike. Declaration goes from
 * article-number paths to the methods that have them, attaches a serializer to each, and only then
 * creates the proxy.
 */
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"

#include <utility>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "data/netbase/NetBase.h"
#include "data/resultats/SerialisateursNumerosArticles.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/Format.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"

namespace ql {

// The interface and the capability are tested separately, and a declared one that is missing
// refuses. With neither declared, a session alone is enough at kNiveauSession.
bool SessionAccordeDroitBaseUTI(const IPtr<ISessionUtilisateur>& ASession, const TDroitOperation& ADroit) {
  // Without a session this is the one way to succeed; a free level that still names an interface
  // or a capability goes on to the tests below.
  if (ADroit.Niveau == kNiveauLibre && !ADroit.Capacite && ADroit.DroitSession.EstNul()) return true;
  if (!ASession || ADroit.Niveau > kNiveauSession) return false;
  IPtr<IInterface> extension;
  if (!ADroit.DroitSession.EstNul() &&
      !TServiceInvocableAvecSession::TryGetExtensionDeSession(ASession, ADroit.DroitSession, extension))
    return false;
  if (!ADroit.Capacite) return true;
  IPtr<IDroitAdministrationServeur> droit;
  // The capability is read from IDroitAdministrationServeur, whichever interface DroitSession
  // names, so a session without that extension is refused.
  return TServiceInvocableAvecSession::TryGetExtensionDeSession(ASession, IDroitAdministrationServeur::IID,
                                                                extension) &&
         Supports<IDroitAdministrationServeur>(extension, droit) && AccordeCapacite(*droit, *ADroit.Capacite);
}

TVerificateurDroitsBaseUTI::TVerificateurDroitsBaseUTI(IPtr<IAccesseurLectureSessionCourante> ASession)
    : TImplemente(true), FSession(std::move(ASession)) {}

bool TVerificateurDroitsBaseUTI::Autoriser(const TDroitOperation& ADroit, String& AMessage) {
  IPtr<ISessionUtilisateur> session;
  // Read anew for each call; with a nil accessor the session stays nil and only free operations
  // pass.
  if (FSession) FSession->GetSessionCourante(session);
  if (SessionAccordeDroitBaseUTI(session, ADroit)) return true;
  AMessage = ChargerChaineRessource(I_SessionUtilisateur_RS_DroitsInsuffisants);
  return false;
}

TServiceBaseUtilisateurs::TServiceBaseUtilisateurs(TListeProxiesServicesInvocables* AListeProxies, TBaseXiUTI* ABase,
                                                   TNetBase* ANetBase)
    : TServiceBaseAvecSession(AListeProxies, ABase), FBaseUTI(ABase), FNetBase(ANetBase) {}

void TServiceBaseUtilisateurs::SignalerBesoinSynchro(TypeGenreOperationSynchroBaseProduit ABesoin) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The qualification is needed: the member of the same name hides the free function.
  ql::SignalerBesoinSynchro(*FNetBase, ABesoin);
}

bool TServiceBaseUtilisateurs::AccordeDroitDeclare(const std::optional<TDroitOperation>& ADroit) const {
  return ADroit && SessionAccordeDroitBaseUTI(GetSessionCourante(), *ADroit);
}

void TServiceBaseUtilisateurs::SignalerBesoins(const TypeFormeOperation& AForme) const {
  for (const TypeGenreOperationSynchroBaseProduit besoin : AForme.Besoins) SignalerBesoinSynchro(besoin);
}

std::vector<TInfoMethodeServiceInvocable*> MethodesDuParametre(TInfoServiceInvocable& ADescription,
                                                               const TypeParametreNumeroArticle& AParametre) {
  // The first name of the path, as the path's resolution splits it (at the
  // first "." not followed by "@"): a method without a parameter of that
  // name is passed over before its path is resolved.
  StringView tete = AParametre.Chemin;
  // "ATableauGroupes.Elements" gives the head "ATableauGroupes"; a path without such a dot is its
  // own head.
  for (size_t i = 0; i < tete.size(); ++i)
    if (tete[i] == u'.' && (i + 1 >= tete.size() || tete[i + 1] != u'@')) {
      tete = tete.substr(0, i);
      break;
    }
  std::vector<TInfoMethodeServiceInvocable*> methodes;
  for (int32_t i = 0; i < ADescription.NombreMethodes(); ++i) {
    TInfoMethodeServiceInvocable* methode = ADescription.GetMethode(i);
    if (!AParametre.Methode.empty() && !MemeTexte(methode->Nom, AParametre.Methode)) continue;
    bool tetePresente = false;
    for (int32_t p = 0; p < methode->NombreParametres() && !tetePresente; ++p)
      tetePresente = MemeTexte(methode->GetParametre(p)->Nom, tete);
    // A matching head is not enough, the rest of the path must resolve in this method too.
    if (tetePresente && methode->ParametreDeChemin(AParametre.Chemin) != nullptr) methodes.push_back(methode);
  }
  return methodes;
}

void TServiceBaseUtilisateurs::DeclarerServiceUTI(const IPtr<TInfoServiceInvocable>& ADescription,
                                                  std::initializer_list<TypeParametreNumeroArticle> AParametres) {
  for (const TypeParametreNumeroArticle& parametre : AParametres) {
    const std::vector<TInfoMethodeServiceInvocable*> methodes = MethodesDuParametre(*ADescription, parametre);
    // A path found nowhere stops the declaration before any proxy exists, though the serializers
    // of the entries before it are already on the description.
    if (methodes.empty())
      throw EArgumentException(Format(ServiceBaseUtilisateurs_RS_ParametreNumeroInconnu_S, String(parametre.Chemin)));
    for (TInfoMethodeServiceInvocable* methode : methodes)
      methode->DeclarerSerialisateurParametre(parametre.Chemin, Creer<TSerialisateurNumeroArticle>(parametre.Table));
  }
  const String nom = ADescription->GetNomService();
  // The length test comes first because size() - 5 would wrap around for a shorter name.
  const bool asynchronePossible = nom.size() >= 5 && StringView(nom).substr(nom.size() - 5) == u"Async";
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(ADescription, kTousTypesClients,
                                                                         asynchronePossible));
}

}  // namespace ql
