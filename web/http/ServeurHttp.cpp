#include "web/http/ServeurHttp.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "framework/application/I_InformationApplication.h"
#include "framework/base/Exception.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "framework/objets/DictionnaireExtensions.h"

namespace ql {

namespace {

// The longest sleep of a start or stop wait between two checks.
constexpr int64_t kDelaiReveilActivationServeurHttp = 250;

}  // namespace

// ---- TConditionAttenteActivationServeurHttp ----

void TConditionAttenteActivationServeurHttp::AjouterMessage(const String& ATexte) {
  if (!FMessage.empty()) FMessage += u"\r\n";
  FMessage += ATexte;
}

void TConditionAttenteActivationServeurHttp::TraiterFinInitialisation() {
  if (FActivation) FTermine = true;
}

void TConditionAttenteActivationServeurHttp::TraiterErreur(const String& AErreur) {
  if (!FActivation || FTermine) return;
  AjouterMessage(AErreur);
  FEchec = true;
}

void TConditionAttenteActivationServeurHttp::TraiterArret(int32_t ACompteurReentrance) {
  if (FTermine) return;
  if (FActivation && !FEchec && ACompteurReentrance == 1) {
    AjouterMessage(ChargerChaineRessource(ServeurHttp_RS_EchecDemarrage));
    FEchec = true;
  }
  FTermine = true;
}

bool TConditionAttenteActivationServeurHttp::EstAtteinte(bool AForcer, bool) {
  if (AForcer && FActivation && !FTermine) {
    AjouterMessage(ChargerChaineRessource(Attente_RS_ArretApplicationEnCours));
    FEchec = true;
    FTermine = true;
  }
  return FTermine;
}

void TConditionAttenteActivationServeurHttp::VerifierEchec() {
  if (FEchec) throw Exception(FMessage);
}

// ---- TServeurHttp ----

// The subscribers as one: each notification reaches them in their order of
// subscription; one that raises stops the delivery.
class TServeurHttp::TAbonnes final : public TImplemente<TObjetInterfacable, IAbonneSequenceurServeurHttp> {
 public:
  explicit TAbonnes(std::vector<IPtr<IAbonneServeurHttp>> AAbonnes)
      : TImplemente(true), FAbonnes(std::move(AAbonnes)) {}
  void TraiterFinInitialisation() override {
    for (const auto& abonne : FAbonnes) abonne->TraiterFinInitialisation();
  }
  void TraiterTrace(const String& ATrace) override {
    for (const auto& abonne : FAbonnes) abonne->TraiterTrace(ATrace);
  }
  void TraiterErreur(const String& AErreur) override {
    for (const auto& abonne : FAbonnes) abonne->TraiterErreur(AErreur);
  }
  void TraiterArret(int32_t ACompteur) {
    for (const auto& abonne : FAbonnes) abonne->TraiterArret(ACompteur);
  }

 private:
  std::vector<IPtr<IAbonneServeurHttp>> FAbonnes;
};

TServeurHttp::TServeurHttp(String APrefixeUrl, String ATexteServeur, platform::TParametresServeurHttp AParametres)
    : TImplemente(true),
      FAttente(TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Get<IAttente>(false)),
      FPrefixeUrl(std::move(APrefixeUrl)),
      FTexteServeur(std::move(ATexteServeur)),
      FParametres(std::move(AParametres)) {
  if (!FPrefixeUrl.empty()) FCheminUrl = TypeUrlDecomposee(FPrefixeUrl).ParamUrl;
  if (FTexteServeur.empty()) {
    const IPtr<IInformationApplication> information =
        TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Get<IInformationApplication>(true);
    if (information) FTexteServeur = information->NomApplication(4, 0);
  }
  FInscrit = true;
  TServicesApplication::Ajouter(IPtr<IServiceQuorlane>(this), dsiIdle, psiIndifferent, false);
}

TServeurHttp::~TServeurHttp() {
  // Reached once Fermer has run (the registry held a reference until then);
  // a thread still there is stopped by its own destruction, once no reply
  // holds it and the requests taken from it are handed back.
  AbandonnerReponsesDifferees();
  if (FThread) AnnulerTraitementsEnCours();
  FThread.reset();
}

void TServeurHttp::Fermer() {
  QL_VERIFIER_SEQUENCE(FSequence);
  const IPtr<IServiceQuorlane> garde(this);
  SetActif(false);
  if (FInscrit) {
    FInscrit = false;
    TServicesApplication::Enlever(garde);
  }
  FAbonnes.clear();
}

void TServeurHttp::AjouterAbonne(const IPtr<IAbonneServeurHttp>& AAbonne) {
  if (AAbonne && std::find(FAbonnes.begin(), FAbonnes.end(), AAbonne) == FAbonnes.end()) FAbonnes.push_back(AAbonne);
}

void TServeurHttp::RetirerAbonne(const IPtr<IAbonneServeurHttp>& AAbonne) {
  std::erase(FAbonnes, AAbonne);
}

void TServeurHttp::SetActif(bool AActif) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (AActif == EstActif()) return;
  const IPtr<IServiceQuorlane> garde(this);
  if (!AActif && TServicesApplication::GetArretEnCours(dsiIdle)) {
    // The registry no longer runs the server's cycles: the thread is
    // stopped and freed here, handing back what it still queued.
    ArreterThread();
    return;
  }
  const IPtr<TConditionAttenteActivationServeurHttp> condition =
      Creer<TConditionAttenteActivationServeurHttp>(AActif);
  const IPtr<IAbonneServeurHttp> abonne(condition);
  AjouterAbonne(abonne);
  struct TDesabonnement {
    TServeurHttp& Serveur;
    const IPtr<IAbonneServeurHttp>& Abonne;
    ~TDesabonnement() { Serveur.RetirerAbonne(Abonne); }
  } desabonnement{*this, abonne};

  if (AActif) {
    if (!FThread) {
      FThread = std::make_unique<TThreadServeurHttp>(FAttente, FPrefixeUrl, FParametres,
                                                     IPtr<IFabriqueEchangesServeurHttp>(this));
      FThread->SetReponsesGardees(ReponsesGardees());
      FThread->Start();
    }
    FAttente->Attendre(IPtr<IConditionFinDAttente>(condition), kDelaiReveilActivationServeurHttp);
    condition->VerifierEchec();
  } else {
    // The replies still deferred are answered before the queue closes.
    AbandonnerReponsesDifferees();
    FThread->DemanderArret();
    try {
      FAttente->Attendre(IPtr<IConditionFinDAttente>(condition), kDelaiReveilActivationServeurHttp);
    } catch (const Exception&) {
      // A stop never raises: what is left of the thread goes with it.
      ArreterThread();
    }
  }
}

void TServeurHttp::ArreterThread() {
  if (!FThread) return;
  AbandonnerReponsesDifferees();
  FThread->DemanderArret();
  // The requests taken from the thread but not yet handled go back first:
  // the thread ends only once each is, and they point into it.
  AnnulerTraitementsEnCours();
  FThread.reset();
  Creer<TAbonnes>(FAbonnes)->TraiterArret(FCompteurReentrance);
}

bool TServeurHttp::Entrer() {
  ++FCompteurReentrance;
  return true;
}

void TServeurHttp::Sortir() {
  --FCompteurReentrance;
}

bool TServeurHttp::Traiter() {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FThread) return true;
  const IPtr<IServiceQuorlane> garde(this);
  const bool termine = FThread->EstTermine();
  FThread->RecupererParamPourService(FNotifications, FGestions);

  while (std::unique_ptr<TParamAbonneSequenceurServeurHttp> param = DepilerParamAbonneServeurHttp(FNotifications)) {
    param->InvoquerAbonne(*Creer<TAbonnes>(FAbonnes));
  }

  if (FCompteurReentrance == 1 && FThread) {
    // The responses of the pass go back to the I/O thread together, also
    // when a handling raises; a thread stopped meanwhile sent its own.
    struct TRetoursGroupes {
      TServeurHttp& Serveur;
      ~TRetoursGroupes() {
        if (Serveur.FThread) Serveur.FThread->GrouperRetours(false);
      }
    } groupes{*this};
    FThread->GrouperRetours(true);
    while (std::unique_ptr<TParamGestionServeurHttp> param = DepilerParamGestionServeurHttp(FGestions)) {
      try {
        static_cast<void>(param->InvoquerGestion(*this));
      } catch (const Exception& e) {
        DiffuserErreur(e.Message());
      }
    }
  } else if (FThread) {
    // A wait nested in a handling: what the outer pass handled goes now.
    FThread->EnvoyerRetours();
  }

  if (termine && FThread) {
    const std::exception_ptr exception = FThread->GetExceptionNonGeree(true, false);
    if (exception) {
      try {
        std::rethrow_exception(exception);
      } catch (const std::exception& e) {
        DiffuserErreur(MessageException(e));
      }
    }
    FThread.reset();
    Creer<TAbonnes>(FAbonnes)->TraiterArret(FCompteurReentrance);
    return true;
  }
  return !(FThread && FThread->EstTermine());
}

void TServeurHttp::DiffuserErreur(const String& AErreur) {
  Creer<TAbonnes>(FAbonnes)->TraiterErreur(AErreur);
}

IPtr<TEchangeServeurHttp> TServeurHttp::CreerEchange() {
  IPtr<TEchangeServeurHttp> echange = Creer<TEchangeServeurHttp>();
  echange->SetEnteteReponse(kEnteteHttpServer, FTexteServeur);
  return echange;
}

void TServeurHttp::LibererEchange(TEchangeServeurHttp*) {
  // The sequencer drops its reference: the exchange goes with it.
}

void TServeurHttp::TraiterEntetesRequete(TEchangeServeurHttp*) {}

void TServeurHttp::ArmerReponseDifferee(TEchangeServeurHttp* AEchange, std::function<void()> AEnvoyer) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const IPtr<TEchangeServeurHttp> echange(AEchange);
  FReponsesDifferees.push_back(echange);
  // Once sent, the server forgets it; the send needs the I/O thread, which
  // cannot end before it (its operation is pending): abandoned at the stop.
  AEchange->ArmerEnvoiReponseDifferee([this, echange, envoyer = std::move(AEnvoyer)] {
    std::erase(FReponsesDifferees, echange);
    envoyer();
  });
}

void TServeurHttp::AbandonnerReponsesDifferees() {
  // Each abandonment removes its exchange from the list.
  while (!FReponsesDifferees.empty()) {
    const IPtr<TEchangeServeurHttp> echange = FReponsesDifferees.back();
    echange->AbandonnerReponseDifferee();
    std::erase(FReponsesDifferees, echange);
  }
}

void TServeurHttp::AnnulerTraitementsEnCours() {
  AbandonnerReponsesDifferees();
  while (std::unique_ptr<TParamGestionServeurHttp> param = DepilerParamGestionServeurHttp(FGestions)) {
    param->NotifierAnnulation();
  }
}

}  // namespace ql
