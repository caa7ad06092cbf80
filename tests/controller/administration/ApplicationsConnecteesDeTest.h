// Test helpers: the controller's end point as the publication of the user
// base sees it, whose disconnection notices reach the applications a test
// connects, such an application, which notes the motifs it is told, and a
// session manager whose counts of connected applications the test sets.
//
//   const IPtr<test::TInterlocuteurApplications> interlocuteur = Creer<test::TInterlocuteurApplications>();
//   const IPtr<test::TApplicationConnectee> application = interlocuteur->Connecter();
//   ... application->Motifs == {MDA_ArretFonctionServeur}
#pragma once

#include <vector>

#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/invocation/interlocuteurs/InterlocuteurSansRoutage.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/objets/ObjetInterfacable.h"
#include "security/I_NotifCSDeconnexion.h"
#include "tests/data/sessions/GestionDeconnexionsDeTest.h"

namespace ql::test {

// A connected application: the motifs of the disconnections announced.
class TApplicationConnectee : public TImplemente<TObjetInterfacable, INotifCSDeconnexion> {
 public:
  TApplicationConnectee() : TImplemente(true) {}
  void SurDeconnexionImminente(TypeModeDeconnexionApplicatif AMode) override { Motifs.push_back(AMode); }
  void SurNotificationBlacklistage(TypeModeDeconnexionApplicatif, int64_t) override {}
  std::vector<TypeModeDeconnexionApplicatif> Motifs;
};

// The controller's end point, whose notifications reach the applications
// subscribed here.
class TInterlocuteurApplications : public TInterlocuteurSansRoutage {
  QL_CLASSE(TInterlocuteurApplications, TInterlocuteurSansRoutage)

 public:
  TInterlocuteurApplications() : TInterlocuteurSansRoutage(true) {}
  IPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() override { return nullptr; }
  IPtr<IInvocateurService> CreerInvocateurCallback(int32_t) override { return nullptr; }
  IPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() override { return nullptr; }
  TListeProxiesServicesInvocables* GetServices() override { return nullptr; }
  TGestionnaireInvocateursMultiplesCS* GetNotificationsCS() override { return &Notifications; }

  // A new application subscribed to the notices.
  IPtr<TApplicationConnectee> Connecter() {
    const IPtr<TApplicationConnectee> application = Creer<TApplicationConnectee>();
    Notifications.GetInvocateur<INotifCSDeconnexion>()->AjouterAbonne(IPtr<IInterface>(application));
    return application;
  }

  TGestionnaireInvocateursMultiplesCS Notifications;
};

// The session manager, its counts of connected applications chosen by the
// test.
class TSessionsDecomptees : public TGestionSessionsUtilisateurs {
 public:
  TSessionsDecomptees()
      : TGestionSessionsUtilisateurs(nullptr, nullptr, Creer<TNotifieurChangementSession>(), nullptr,
                                     Creer<tests::TGestionDeconnexionsDeTest>(), nullptr) {}
  TypeDecompteSessions GetDecompteSessions() override { return Decompte; }
  TypeDecompteSessions Decompte;
};

}  // namespace ql::test
