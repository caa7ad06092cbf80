/*
 * Serves the administration calls along two paths. The label and error-report calls run at once on
 * the injected interfaces, while the stop and the test exception are wrapped as work items and
 * handed to Differer, so the remote call returns before they act. The service keeps no state of
 * its own beyond those interfaces, and its remote operations check that they run on the expected
 * sequence.
 */
#include "controller/servicesdistants/console/ServiceAdministrationApplicatifServeurAS.h"

#include <utility>

#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "framework/base/Exception.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"

namespace ql {

namespace {

// The stop of the controller, once the answer of the call has left.
class TTraitementDiffereArretApplication : public TTraitementDiffere {
  QL_CLASSE(TTraitementDiffereArretApplication, TTraitementDiffere)

 public:
  explicit TTraitementDiffereArretApplication(IPtr<IGestionArretApp> AArret) : FArret(std::move(AArret)) {
    FNom = u"ArretApplicationAdministration";
  }
  // The manager is given the Windows console-control code for a closing console window, as if that
  // event had occurred. Without a manager only the application's loop is asked to end.
  bool Executer() override {
    if (FArret)
      FArret->DemanderArret(CTRL_CLOSE_EVENT);
    else
      DemanderFinBoucleApplication();
    return true;
  }

 private:
  IPtr<IGestionArretApp> FArret;
};

}  // namespace

TTraitementDiffereException::TTraitementDiffereException() { FNom = u"ExceptionTestRapportErreur"; }

bool TTraitementDiffereException::Executer() {
  // The lambda captures nothing and loads its text when it runs, so it depends neither on this
  // item nor on the service still existing.
  TBouclePrincipale::Poster(
      [] { throw Exception(ChargerChaineRessource(ServiceAdministrationApplicatifServeurAS_RS_ExceptionTest)); });
  return true;
}

TServiceAdministrationApplicatifServeurAS::TServiceAdministrationApplicatifServeurAS(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IGestionAdministrationADistance> AGestion, IPtr<IStockagePolitiqueRapportErreur> APolitiqueRapportErreur,
    IPtr<IGestionTraitementDiffere> ATraitementDiffere, IPtr<IGestionArretApp> AArret)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FGestion(std::move(AGestion)),
      FPolitiqueRapportErreur(std::move(APolitiqueRapportErreur)),
      FTraitementDiffere(std::move(ATraitementDiffere)),
      FArret(std::move(AArret)) {}

void TServiceAdministrationApplicatifServeurAS::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Partagee<IServiceAdministrationApplicatifServeur>(), kTypesClientsAdministration,
      false));
}

void TServiceAdministrationApplicatifServeurAS::Differer(const IPtr<ITraitementDiffere>& ATraitement) {
  if (FTraitementDiffere) {
    // Always true.
    static_cast<void>(FTraitementDiffere->Ajouter(ATraitement, false));
  } else {
    // The capture is by value: the queued lambda holds its own reference, which keeps the item
    // alive until the loop runs it, even if the service has gone by then.
    TBouclePrincipale::Poster([ATraitement] { static_cast<void>(ATraitement->Executer()); });
  }
}

void TServiceAdministrationApplicatifServeurAS::StopperApplication() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The item receives its own reference to the stop manager, so it can run after this service is
  // destroyed. A nil FArret is passed on as it is and settled in Executer.
  Differer(Creer<TTraitementDiffereArretApplication>(FArret));
}

void TServiceAdministrationApplicatifServeurAS::AffecterLibelles(const String& ANom, const String& ADescriptif) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // FGestion is used without a nil test, as is FPolitiqueRapportErreur below: both must be given
  // at construction, unlike FTraitementDiffere and FArret, which have a fallback.
  FGestion->AffecterLibelles(ANom, ADescriptif);
}

bool TServiceAdministrationApplicatifServeurAS::GetConfigRapportErreur() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FPolitiqueRapportErreur->LirePolitique();
}

void TServiceAdministrationApplicatifServeurAS::SetConfigRapportErreur(bool ActiveAuto) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FPolitiqueRapportErreur->EcrirePolitique(ActiveAuto);
}

void TServiceAdministrationApplicatifServeurAS::GenererException() {
  QL_VERIFIER_SEQUENCE(FSequence);
  Differer(Creer<TTraitementDiffereException>());
}

}  // namespace ql
