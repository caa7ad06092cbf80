// The controller's service through which the console stops the controller,
// sets the labels consoles show for it, reads and sets whether error
// reports leave on their own, and tries the error report with a test
// exception.
//
//   CreerService<TServiceAdministrationApplicatifServeurAS>(liste, fournisseurSession, gestionAdministration,
//                                                           politiqueRapportErreur, traitementDiffere, arret);
//
// Every call needs a session (a console that has not logged in is refused
// before the call is served). Stopping needs IDroitAdministrationServeur
// answering PeutArreterServeur; setting the labels or the error-report
// choice and raising the test exception need PeutAdministrerServeur: else
// "Droits insuffisants" and nothing changes. Reading the error-report
// choice needs no right.
//
// StopperApplication and GenererException answer at once; their effect is
// queued in the deferred-work manager and happens on the main loop once the
// answer has left: the stop manager is asked to stop (nil: the end of the
// application's loop is asked), or the main loop raises Exception "Exception
// de test du rapport d'erreur (MenuQuorlane)", which the loop's exception
// handler (the error report) takes. Without a deferred-work manager the
// effect is posted to the main loop. Offered to the administration clients only
// (kTypesClientsAdministration). Main thread only.
#pragma once

#include "comm/administration/I_GestionAdministrationADistance.h"
#include "controller/journaux/I_GestionRapportErreur.h"
#include "controller/servicesdistants/console/I_ServiceAdministrationApplicatifServeur.h"
#include "framework/base/ChaineRessource.h"
#include "framework/boucle/GestionArretApp.h"
#include "framework/boucle/GestionTraitementDiffere.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(ServiceAdministrationApplicatifServeurAS_RS_ExceptionTest,
                  u"Exception de test du rapport d'erreur (MenuQuorlane)")

// Deferred work that makes the main loop raise the test exception of the
// error report. Its own run cannot raise it: the deferred-work manager keeps
// what its items raise, so it posts the raise to the main loop.
class TTraitementDiffereException : public TTraitementDiffere {
  QL_CLASSE(TTraitementDiffereException, TTraitementDiffere)

 public:
  TTraitementDiffereException();
  bool Executer() override;
};

class TServiceAdministrationApplicatifServeurAS
    : public TImplemente<TServiceInvocableAvecSession, IServiceAdministrationApplicatifServeur> {
  QL_CLASSE(TServiceAdministrationApplicatifServeurAS, TServiceInvocableAvecSession)

 public:
  // AArret: how the controller is asked to stop; nil asks the end of the
  // application's loop.
  TServiceAdministrationApplicatifServeurAS(TListeProxiesServicesInvocables* AListeProxies,
                                            IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                            IPtr<IGestionAdministrationADistance> AGestion,
                                            IPtr<IStockagePolitiqueRapportErreur> APolitiqueRapportErreur,
                                            IPtr<IGestionTraitementDiffere> ATraitementDiffere,
                                            IPtr<IGestionArretApp> AArret = nullptr);

  void StopperApplication() override;
  void AffecterLibelles(const String& ANom, const String& ADescriptif) override;
  bool GetConfigRapportErreur() override;
  void SetConfigRapportErreur(bool ActiveAuto) override;
  void GenererException() override;

 protected:
  void DeclarerProxies() override;

 private:
  // Queues ATraitement in the deferred-work manager, or posts it to the main
  // loop without one.
  void Differer(const IPtr<ITraitementDiffere>& ATraitement);

  IPtr<IGestionAdministrationADistance> FGestion;
  IPtr<IStockagePolitiqueRapportErreur> FPolitiqueRapportErreur;
  IPtr<IGestionTraitementDiffere> FTraitementDiffere;
  IPtr<IGestionArretApp> FArret;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
