#include "comm/notifications/AbonneurInterlocuteurPourNotifieurInitialisation.h"

#include <algorithm>
#include <utility>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "framework/invocation/interlocuteurs/AbonneInterlocuteurSansEffet.h"

namespace ql {

// The interlocutor's subscriber: hands the arrival of a new image identifier
// to its owner through a plain back reference, so that the interlocutor's
// hold on it does not keep the owner alive. Cut off when the owner leaves,
// in case a queued call still reaches it.
class TAbonneurInterlocuteurPourNotifieurInitialisation::TAbonnement : public TAbonneInterlocuteurSansEffet {
 public:
  explicit TAbonnement(TAbonneurInterlocuteurPourNotifieurInitialisation* AProprietaire)
      : FProprietaire(AProprietaire) {}
  void SurAjoutIdentifiantImage(const TGUID& AIdentifiant) override {
    if (FProprietaire) FProprietaire->SurAjoutIdentifiantImage(AIdentifiant);
  }
  void Couper() { FProprietaire = nullptr; }

 private:
  TAbonneurInterlocuteurPourNotifieurInitialisation* FProprietaire;
};

TAbonneurInterlocuteurPourNotifieurInitialisation::TAbonneurInterlocuteurPourNotifieurInitialisation(
    IPtr<IInterlocuteur> AInterlocuteur)
    : TImplemente(true), FInterlocuteur(std::move(AInterlocuteur)), FAbonnement(Creer<TAbonnement>(this)) {
  InterlocuteurRouteur(FInterlocuteur).GetAbonnes()->AjouterAbonne(IPtr<IInterface>(FAbonnement));
}

TAbonneurInterlocuteurPourNotifieurInitialisation::~TAbonneurInterlocuteurPourNotifieurInitialisation() {
  if (FInterlocuteur) Desabonner();
  FAbonnement->Couper();
}

void TAbonneurInterlocuteurPourNotifieurInitialisation::AjouterNotifieur(
    const IPtr<INotifieurInitialisation>& ANotifieur) {
  FNotifieurs.push_back(ANotifieur);
}

void TAbonneurInterlocuteurPourNotifieurInitialisation::RetirerNotifieur(
    const IPtr<INotifieurInitialisation>& ANotifieur) {
  const auto trouve = std::find(FNotifieurs.begin(), FNotifieurs.end(), ANotifieur);
  if (trouve != FNotifieurs.end()) FNotifieurs.erase(trouve);
}

void TAbonneurInterlocuteurPourNotifieurInitialisation::Desabonner() {
  FNotifieurs.clear();
  if (!FInterlocuteur) return;
  const IPtr<IInterlocuteur> interlocuteur = std::move(FInterlocuteur);
  FInterlocuteur = nullptr;
  InterlocuteurRouteur(interlocuteur).GetAbonnes()->RetirerAbonne(IPtr<IInterface>(FAbonnement));
}

// A copy of the notifiers, so that a notifier may register or leave while
// the loop runs.
void TAbonneurInterlocuteurPourNotifieurInitialisation::SurAjoutIdentifiantImage(const TGUID& AIdentifiant) {
  if (!FInterlocuteur) return;
  const IPtr<IInterlocuteur> interlocuteur = FInterlocuteur;
  const std::vector<IPtr<INotifieurInitialisation>> notifieurs = FNotifieurs;
  for (const IPtr<INotifieurInitialisation>& notifieur : notifieurs) {
    InterlocuteurRouteur(interlocuteur).SetIdCibleNotification(AIdentifiant);
    notifieur->NotifierInitialisation(interlocuteur);
  }
}

}  // namespace ql
