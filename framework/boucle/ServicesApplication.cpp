#include "framework/boucle/ServicesApplication.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/GestionArretApp.h"

namespace ql {

namespace {

constexpr size_t kNombreDeclenchements = 2;
constexpr size_t kNombrePriorites = 3;

using TListeServicesApplication = std::vector<IPtr<IServiceQuorlane>>;
using TListesDeclenchement = std::array<TListeServicesApplication, kNombrePriorites>;
using TListes = std::array<TListesDeclenchement, kNombreDeclenchements>;

// The lists' storage, never destroyed: holders of services remove them when
// they go, and a holder may go with the statics (a program that ends without
// finalising), before or after this unit's own, in whatever order static
// destruction runs. The main loop is kept the same way.
TListes& StockageListes() {
  static TListes* const listes = new TListes;
  return *listes;
}

// The lists while the class is in use: nil before the first use and after
// Finaliser. Nothing here has a destructor.
TListes* GListes = nullptr;
std::array<bool, kNombreDeclenchements> GArretEnCours{};
std::atomic<bool> GBouclePrincipaleActive{false};
std::atomic<bool> GFinBoucleDemandee{false};

TListes& Listes() {
  if (!GListes) {
    GListes = &StockageListes();
    TClasseFinalisable::Recenser<TServicesApplication>(cfFinalisationPrecoce);
  }
  return *GListes;
}

}  // namespace

bool TServiceQuorlaneNonReentrant::Entrer() {
  if (FCompteurExecution != 0) return false;
  FCompteurExecution = 1;
  return true;
}

void TServiceQuorlaneNonReentrant::Sortir() {
  --FCompteurExecution;
}

TypeDeclenchementServiceQuorlane TServicesApplication::DeclenchementEffectif(
    TypeDeclenchementServiceQuorlane ADeclenchement) {
  if (ADeclenchement == dsiBouclePrincApp && !GetBouclePrincipaleActive()) return dsiIdle;
  return ADeclenchement;
}

bool TServicesApplication::Ajouter(const IPtr<IServiceQuorlane>& AService,
                                   TypeDeclenchementServiceQuorlane ADeclenchement,
                                   TypePrioriteServiceQuorlane APriorite, bool AActiverService) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  if (GArretEnCours[ADeclenchement]) throw Exception(ChargerChaineRessource(Attente_RS_ArretApplicationEnCours));
  const TypeDeclenchementServiceQuorlane declenchement = DeclenchementEffectif(ADeclenchement);
  TListes& listes = Listes();
  const bool dejaInscrit = Enlever(AService);
  listes[declenchement][APriorite].push_back(AService);
  if (AActiverService) AService->SetActif(true);
  return !dejaInscrit;
}

bool TServicesApplication::Enlever(const IPtr<IServiceQuorlane>& AService) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  if (!GListes) return false;
  bool trouve = false;
  for (TListesDeclenchement& listesDeclenchement : *GListes) {
    for (TListeServicesApplication& liste : listesDeclenchement) {
      auto position = std::find(liste.begin(), liste.end(), AService);
      if (position != liste.end()) {
        liste.erase(position);
        trouve = true;
        break;  // the first list of this trigger that holds it
      }
    }
  }
  return trouve;
}

bool TServicesApplication::Invoquer(TypeDeclenchementServiceQuorlane ADeclenchement) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  if (!GListes) return true;
  const TypeDeclenchementServiceQuorlane declenchement = DeclenchementEffectif(ADeclenchement);
  bool toutFait = true;
  for (size_t priorite = 0; priorite < kNombrePriorites; ++priorite) {
    // A copy: services added or removed during the round do not disturb it
    // (and the lists may even be freed by a service).
    const TListeServicesApplication copie = (*GListes)[declenchement][priorite];
    for (const IPtr<IServiceQuorlane>& service : copie) {
      if (!service->GetActif() || !service->Entrer()) continue;
      try {
        if (!service->Executer()) toutFait = false;
      } catch (const Exception&) {
        // A failing service counts as neither done nor pending.
      } catch (...) {
        service->Sortir();
        throw;
      }
      service->Sortir();
      if (!GListes) return toutFait;
    }
    if (!GListes) return toutFait;
  }
  return toutFait;
}

void TServicesApplication::Arreter(TypeDeclenchementServiceQuorlane ADeclenchement) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  GArretEnCours[ADeclenchement] = true;
  if (!GListes) return;
  for (TListeServicesApplication& liste : (*GListes)[ADeclenchement]) {
    // Taken out first: SetActif may come back here.
    const TListeServicesApplication services = std::move(liste);
    liste.clear();
    for (const IPtr<IServiceQuorlane>& service : services) service->SetActif(false);
  }
}

bool TServicesApplication::GetArretEnCours(TypeDeclenchementServiceQuorlane ADeclenchement) {
  return GArretEnCours[ADeclenchement];
}

bool TServicesApplication::GetBouclePrincipaleActive() {
  return GBouclePrincipaleActive.load();
}

void TServicesApplication::SetBouclePrincipaleActive(bool AActive) {
  GBouclePrincipaleActive.store(AActive);
}

void TServicesApplication::Finaliser() {
  // Taken out first: releasing a service may reach the lists again, which
  // then start empty.
  TListes listes;
  if (GListes) std::swap(listes, *GListes);
  GListes = nullptr;
  for (TListesDeclenchement& listesDeclenchement : listes) {
    for (TListeServicesApplication& liste : listesDeclenchement) liste.clear();
  }
  GArretEnCours = {};
}

bool TConditionAttenteBouclePrincipale::EstAtteinte(bool, bool AApresTraitement) {
  if (!AApresTraitement) return false;
  return !TServicesApplication::Invoquer(dsiBouclePrincApp);
}

IPtr<IConditionFinDAttente> CreerConditionAttenteBouclePrincipale() {
  return Creer<TConditionAttenteBouclePrincipale>();
}

TAttenteApplicationConsole::TAttenteApplicationConsole() {
  TBouclePrincipale::InstallerGestionReveil([this](TQLThread* AThread) { Reveiller(AThread); });
}

TAttenteApplicationConsole::~TAttenteApplicationConsole() {
  try {
    TServicesApplication::Arreter(dsiIdle);
  } catch (...) {
    // A service failing to deactivate must not stop the handler's removal.
  }
  TBouclePrincipale::RetirerGestionReveil();
}

void TAttenteApplicationConsole::EtatInactivite(bool& AAttendre, bool& AVerifierApresTraitement) {
  const bool toutFait = TServicesApplication::Invoquer(dsiIdle);
  AAttendre = toutFait;
  AVerifierApresTraitement = toutFait;
}

bool TAttenteApplicationConsole::DoitForcerConditions() {
  return FinBoucleApplicationDemandee();
}

void DemanderFinBoucleApplication() {
  GFinBoucleDemandee.store(true);
  TBouclePrincipale::Reveiller();
}

bool FinBoucleApplicationDemandee() {
  return GFinBoucleDemandee.load();
}

namespace {

// Stop signals, the running flag and the end request for the time of a loop.
// The stop signals belong to the stop manager: a manager installed before the
// loop keeps them; without one, the loop installs the default manager (which
// asks the end of the loop) and removes it afterwards, unless it was replaced
// meanwhile.
class TSessionBoucle {
 public:
  explicit TSessionBoucle(bool ABouclePrincipale) : FBouclePrincipale(ABouclePrincipale) {
    if (!GestionSignauxArretInstallee()) {
      InstallerGestionArret(Creer<TGestionArretAppGraphique>());
      FGestionSignauxParDefaut = GestionSignauxArretInstallee();
    }
    if (FBouclePrincipale) TServicesApplication::SetBouclePrincipaleActive(true);
  }
  ~TSessionBoucle() {
    if (FBouclePrincipale) TServicesApplication::SetBouclePrincipaleActive(false);
    if (FGestionSignauxParDefaut && GestionSignauxArretInstallee() == FGestionSignauxParDefaut) {
      InstallerGestionArret(nullptr);
    }
    GFinBoucleDemandee.store(false);
  }
  TSessionBoucle(const TSessionBoucle&) = delete;
  TSessionBoucle& operator=(const TSessionBoucle&) = delete;

 private:
  bool FBouclePrincipale;
  // What this session installed; nil when a manager was already there.
  IPtr<IGestionSignauxArretApp> FGestionSignauxParDefaut;
};

// Reached once the end of the application's loop is asked.
class TConditionFinBoucle : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  TConditionFinBoucle() : TImplemente(true) {}
  bool EstAtteinte(bool, bool) override { return FinBoucleApplicationDemandee(); }
};

}  // namespace

TGestionnaireExceptionBoucle& GestionnaireExceptionBoucle() {
  static TGestionnaireExceptionBoucle gestionnaire;
  return gestionnaire;
}

TGestionnaireExceptionBoucle SetGestionnaireExceptionBoucle(TGestionnaireExceptionBoucle AGestionnaire) {
  return std::exchange(GestionnaireExceptionBoucle(), std::move(AGestionnaire));
}

void ExecuterBoucleApplication() {
  {
    TSessionBoucle session(true);
    const IPtr<IConditionFinDAttente> condition = CreerConditionAttenteBouclePrincipale();
    while (!FinBoucleApplicationDemandee()) {
      try {
        TBouclePrincipale::ExecuterTravauxPrets();
        if (FinBoucleApplicationDemandee()) break;
        // Reached: a main-loop service has more to do, so no sleep.
        if (!condition->EstAtteinte(false, true)) TBouclePrincipale::ExecuterTour(-1);
      } catch (...) {
        // A copy: the handler may replace itself while it runs.
        const TGestionnaireExceptionBoucle gestionnaire = GestionnaireExceptionBoucle();
        if (!gestionnaire) throw;
        gestionnaire(std::current_exception());
      }
    }
  }
  TServicesApplication::Arreter(dsiBouclePrincApp);
}

void ExecuterApplicationConsole() {
  TSessionBoucle session(false);
  const IPtr<IAttente> attente = Creer<TAttenteApplicationConsole>();
  attente->Attendre(Creer<TConditionFinBoucle>(), 0);
}

}  // namespace ql
