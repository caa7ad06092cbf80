#include "framework/programme/ApplicationQuorlaneVcl.h"

#include "framework/base/Format.h"
#include "framework/boucle/AttenteApplicationVcl.h"
#include "framework/configuration/I_PileGestionMessageSimple.h"

namespace ql {

namespace {

// Runs the idle services from the main loop, last of its round: the loop
// reaches its services only once its pending work is done, which is when a
// program with windows is idle.
class TServiceInactiviteBouclePrincipale : public TServiceQuorlaneNonReentrant {
  QL_CLASSE(TServiceInactiviteBouclePrincipale, TServiceQuorlaneNonReentrant)

 public:
  bool Executer() override { return TServicesApplication::Invoquer(dsiIdle); }
};

}  // namespace

void TApplicationQuorlaneVcl::Initialiser() {
  TApplicationQuorlane::Initialiser();
  FServiceInactivite = Creer<TServiceInactiviteBouclePrincipale>();
  AjouterExtension(IAttente::IID, Creer<TAttenteApplicationVcl>());
}

void TApplicationQuorlaneVcl::Executer() {
  bool entrerBoucle = true;
  try {
    AvantBouclePrincipale();
  } catch (const EAbort&) {
    entrerBoucle = false;
  } catch (const Exception& e) {
    AfficherMessageSimple(DictionnaireExtensions(), e.Message());
    SignalerEchec(Format(ApplicationQuorlane_RS_EchecExecution, e.ClassName(), e.Message()),
                  kCodeSortieEchecExecution);
    entrerBoucle = false;
  }
  if (entrerBoucle) {
    // Registered as the loop will see it: before the loop runs, main-loop
    // services are taken for idle ones.
    const bool active = TServicesApplication::GetBouclePrincipaleActive();
    TServicesApplication::SetBouclePrincipaleActive(true);
    TServicesApplication::Ajouter(FServiceInactivite, dsiBouclePrincApp, psiEnDernier, true);
    TServicesApplication::SetBouclePrincipaleActive(active);
  } else {
    // The loop then ends before its first turn.
    DemanderFinBoucleApplication();
  }
  ExecuterBoucleApplication();
  ApresBouclePrincipale();
  TServicesApplication::Arreter(dsiIdle);
}

void TApplicationQuorlaneVcl::Finaliser() {
  SupprimerExtension(IAttente::IID);
  if (FServiceInactivite) {
    TServicesApplication::Enlever(FServiceInactivite);
    FServiceInactivite = nullptr;
  }
  TApplicationQuorlane::Finaliser();
}

void TApplicationQuorlaneVcl::SignalerEchec(const String& ALigne, int32_t ACode) {
  EcrireLigneSortieErreur(ALigne);
  SetCodeSortieProcessus(ACode);
}

void TApplicationQuorlaneVcl::SurErreurInitialisation(const String& AClasse, const String& AMessage) {
  AfficherMessageSimple(DictionnaireExtensions(), AMessage);
  SignalerEchec(Format(ApplicationQuorlane_RS_EchecInitialisation, AClasse, AMessage), kCodeSortieEchecInitialisation);
}

void TApplicationQuorlaneVcl::SurErreurExecution(const String& AClasse, const String& AMessage) {
  AfficherMessageSimple(DictionnaireExtensions(), AMessage);
  SignalerEchec(Format(ApplicationQuorlane_RS_EchecExecution, AClasse, AMessage), kCodeSortieEchecExecution);
}

void TApplicationQuorlaneVcl::SurErreurFinalisation(const String& AClasse, const String& AMessage) {
  SignalerEchec(Format(ApplicationQuorlane_RS_EchecFinalisation, AClasse, AMessage), kCodeSortieEchecFinalisation);
}

}  // namespace ql
