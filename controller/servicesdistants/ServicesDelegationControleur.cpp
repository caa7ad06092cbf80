/*
 * Builds five services for delegated login and its settings, and gives each the step that declares
 * its local proxy. Every constructor hands the proxy list and the session accessor to the common
 * base, then keeps its own collaborators in fields. All five hold a delegation manager; the three
 * login services also hold an interlocutor, a login manager for their protocol and a journal. The
 * constructor bodies are empty and declare no proxy themselves: that is left to DeclarerProxies,
 * which names the interface identifier of the service.
 */
#include "controller/servicesdistants/ServicesDelegationControleur.h"

#include <utility>

namespace ql {

// The smart pointers arrive by value and are moved into the fields, which saves a second reference
// count change. Code added to the body must therefore read the fields, as the parameters have been
// moved from by then. AListeProxies is a raw pointer passed straight to the base. This is the only
// one of the three login services that also takes an IGestionDonneesLogin.
TServiceLoginCAS::TServiceLoginCAS(TListeProxiesServicesInvocables* AListeProxies,
                                   IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                   IPtr<IInterlocuteur> AInterlocuteur,
                                   IPtr<IGestionnaireLoginServeurCAS> AGestionnaireLogin,
                                   IPtr<ICustomJournal> AJournalJetons,
                                   IPtr<IGestionDelegationDAuthentification> ADelegation,
                                   IPtr<IGestionDonneesLogin> ADonneesLogin)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FInterlocuteur(std::move(AInterlocuteur)),
      FGestionnaireLogin(std::move(AGestionnaireLogin)),
      FJournalJetons(std::move(AJournalJetons)),
      FDelegation(std::move(ADelegation)),
      FDonneesLogin(std::move(ADonneesLogin)) {}

// The IID given to the proxy must be that of the interface this class implements, since it is what
// the declaration identifies the service by.
void TServiceLoginCAS::DeclarerProxies() { DeclarerProxy(Creer<TProxyServiceLocal>(IServiceLoginCAS::IID)); }

TServiceLoginWsFed::TServiceLoginWsFed(TListeProxiesServicesInvocables* AListeProxies,
                                       IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                       IPtr<IInterlocuteur> AInterlocuteur,
                                       IPtr<IGestionnaireLoginServeurWsFed> AGestionnaireLogin,
                                       IPtr<ICustomJournal> AJournalJetons,
                                       IPtr<IGestionDelegationDAuthentification> ADelegation)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FInterlocuteur(std::move(AInterlocuteur)),
      FGestionnaireLogin(std::move(AGestionnaireLogin)),
      FJournalJetons(std::move(AJournalJetons)),
      FDelegation(std::move(ADelegation)) {}

void TServiceLoginWsFed::DeclarerProxies() { DeclarerProxy(Creer<TProxyServiceLocal>(IServiceLoginWsFed::IID)); }

// The delegation manager comes before the journal here, the reverse of the CAS and WsFed
// constructors, so an argument list copied from one of those does not fit.
TServiceLoginSaml::TServiceLoginSaml(TListeProxiesServicesInvocables* AListeProxies,
                                     IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                     IPtr<IInterlocuteur> AInterlocuteur,
                                     IPtr<IGestionnaireLoginServeurSaml> AGestionnaireLogin,
                                     IPtr<IGestionDelegationDAuthentification> ADelegation,
                                     IPtr<ICustomJournal> AJournalJetons)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FInterlocuteur(std::move(AInterlocuteur)),
      FGestionnaireLogin(std::move(AGestionnaireLogin)),
      FDelegation(std::move(ADelegation)),
      FJournalJetons(std::move(AJournalJetons)) {}

void TServiceLoginSaml::DeclarerProxies() { DeclarerProxy(Creer<TProxyServiceLocal>(IServiceLoginSaml::IID)); }

// Takes an invoker factory where the login services take an interlocutor, and has neither login
// manager nor journal.
TServiceWsFederationAsync::TServiceWsFederationAsync(TListeProxiesServicesInvocables* AListeProxies,
                                                     IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                                     IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs,
                                                     IPtr<IGestionDelegationDAuthentification> ADelegation)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FFabriqueInvocateurs(std::move(AFabriqueInvocateurs)),
      FDelegation(std::move(ADelegation)) {}

void TServiceWsFederationAsync::DeclarerProxies() {
  DeclarerProxy(Creer<TProxyServiceLocal>(IServiceWsFederationAsync::IID));
}

// The delegation manager is the only collaborator kept here; the other two arguments go to the
// base.
TServiceParametrageDelegation::TServiceParametrageDelegation(TListeProxiesServicesInvocables* AListeProxies,
                                                             IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                                             IPtr<IGestionDelegationDAuthentification> ADelegation)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)), FDelegation(std::move(ADelegation)) {}

void TServiceParametrageDelegation::DeclarerProxies() {
  DeclarerProxy(Creer<TProxyServiceLocal>(IServiceParametrageDelegation::IID));
}

}  // namespace ql
