/*
 * Watches interlocutors and tells the subscribers when one of them removes an image identifier.
 * TGestionDeconnexions passes requests to two watchers, one for clients and one for servers, which
 * share the journal and the subscriber list. A watcher keeps one entry per interlocutor, with a
 * single relay subscribed to it however many identifiers are watched there. A removal travels from
 * the interlocutor to the relay, then to the watcher, then to the subscribers. Starts and stops
 * must be balanced, since the relay is withdrawn with the last identifier.
 */
#include "comm/interlocuteurs/GestionDeconnexions.h"

#include <algorithm>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "framework/invocation/interlocuteurs/AbonneInterlocuteurSansEffet.h"

namespace ql {

// Subscribed to one watched interlocutor; hands its image-identifier
// removals to the watcher with that interlocutor's identifier. Cut off by
// the watcher before it goes, in case the interlocutor still holds it.
class TGestionDeconnexions::TAbonneInterlocuteurs::TRelais : public TAbonneInterlocuteurSansEffet {
 public:
  TRelais(TAbonneInterlocuteurs* AObservateur, const TGUID& AIdInterlocuteur)
      : FObservateur(AObservateur), FIdInterlocuteur(AIdInterlocuteur) {}
  // The interlocutor gives just the image identifier; the relay adds which interlocutor it came
  // from, so that the watcher can find the entry. After Couper, a late notification is dropped.
  void SurSuppressionIdentifiantImage(const TGUID& AIdentifiant) override {
    if (FObservateur) FObservateur->SurSuppressionIdentifiantImage(AIdentifiant, FIdInterlocuteur);
  }
  void Couper() { FObservateur = nullptr; }

 private:
  TAbonneInterlocuteurs* FObservateur;
  TGUID FIdInterlocuteur;
};

// ---- Watchers

TGestionDeconnexions::TAbonneInterlocuteurs::TAbonneInterlocuteurs(IPtr<IJournalGestionDeconnexions> AJournal,
                                                                   uint8_t AGenre,
                                                                   IPtr<IInvocateurMultipleInterface> AAbonnes)
    : FJournal(std::move(AJournal)), FGenre(AGenre), FAbonnes(std::move(AAbonnes)) {}

// Letting go of the subscribers first and emptying FSurveilles before unsubscribing means that
// anything called back during the loop finds no entry and nobody to notify.
TGestionDeconnexions::TAbonneInterlocuteurs::~TAbonneInterlocuteurs() {
  FAbonnes = nullptr;
  std::vector<TEntree> surveilles = std::move(FSurveilles);
  FSurveilles.clear();
  for (TEntree& entree : surveilles) Desabonner(entree);
}

// The pointer leads into FSurveilles: adding or erasing an entry makes it invalid, so it must not
// be kept across either.
TGestionDeconnexions::TAbonneInterlocuteurs::TEntree* TGestionDeconnexions::TAbonneInterlocuteurs::Trouver(
    const TGUID& AIdInterlocuteur) {
  const auto trouvee = std::find_if(FSurveilles.begin(), FSurveilles.end(),
                                    [&](const TEntree& e) { return e.IdInterlocuteur == AIdInterlocuteur; });
  return trouvee == FSurveilles.end() ? nullptr : &*trouvee;
}

// Cut before being withdrawn, so the relay is already harmless if the interlocutor still holds it
// or is going through its subscribers.
void TGestionDeconnexions::TAbonneInterlocuteurs::Desabonner(TEntree& AEntree) {
  AEntree.Relais->Couper();
  InterlocuteurRouteur(AEntree.Infos.Interlocuteur).GetAbonnes()->RetirerAbonne(IPtr<IInterface>(AEntree.Relais));
}

// The first identifier on an interlocutor subscribes a relay; later ones join the existing entry.
// Duplicates are kept: the same identifier started twice must be stopped twice.
void TGestionDeconnexions::TAbonneInterlocuteurs::DemarrerSurveillance(const TGUID& AIdSurveille,
                                                                       const IPtr<IInterlocuteur>& AInterlocuteur,
                                                                       const String& AContexte) {
  const TGUID idInterlocuteur = AInterlocuteur->GetIdentifiant();
  FJournal->JournaliserDebutSurveillance(FGenre == kServeur, AIdSurveille, idInterlocuteur, AContexte);
  if (TEntree* entree = Trouver(idInterlocuteur)) {
    entree->Infos.Identifiants.push_back(AIdSurveille);
    return;
  }
  TInterlocuteur& routeur = InterlocuteurRouteur(AInterlocuteur);
  TEntree entree{idInterlocuteur, {AInterlocuteur, {AIdSurveille}}, Creer<TRelais>(this, idInterlocuteur)};
  // Subscribed before the entry is stored: if subscribing raises, no entry remains for a relay
  // that was never attached.
  routeur.GetAbonnes()->AjouterAbonne(IPtr<IInterface>(entree.Relais));
  FSurveilles.push_back(std::move(entree));
}

// With identifiers A and B on one interlocutor, stopping A leaves B and the relay in place;
// stopping B then removes the entry and unsubscribes. An unknown interlocutor or identifier is
// journaled and otherwise ignored.
void TGestionDeconnexions::TAbonneInterlocuteurs::ArreterSurveillance(const TGUID& AIdSurveille,
                                                                      const TGUID& AIdInterlocuteur,
                                                                      const String& AContexte) {
  FJournal->JournaliserFinSurveillance(FGenre == kServeur, AIdSurveille, AIdInterlocuteur, AContexte);
  TEntree* entree = Trouver(AIdInterlocuteur);
  if (!entree) return;
  std::vector<TGUID>& identifiants = entree->Infos.Identifiants;
  const auto trouve = std::find(identifiants.begin(), identifiants.end(), AIdSurveille);
  if (trouve == identifiants.end()) return;
  if (identifiants.size() > 1) {
    identifiants.erase(trouve);
    return;
  }
  // Moved out before the erase, which would leave entree pointing at another entry or past the
  // end. Unsubscribing comes last, when the list is consistent again.
  TEntree retiree = std::move(*entree);
  // The distance from the start of the vector turns the pointer into an index: the third entry
  // gives begin() + 2.
  FSurveilles.erase(FSurveilles.begin() + (entree - FSurveilles.data()));
  Desabonner(retiree);
}

// Notifies when the removed identifier is one of those watched on this very interlocutor; others
// are journaled and dropped. The entry is left in place, so the watch lasts until
// ArreterSurveillance is called.
void TGestionDeconnexions::TAbonneInterlocuteurClient::SurSuppressionIdentifiantImage(const TGUID& AIdentifiant,
                                                                                     const TGUID& AIdInterlocuteur) {
  FJournal->JournaliserSuppressionIdentifiantImage(AIdentifiant);
  const TEntree* entree = Trouver(AIdInterlocuteur);
  if (!entree || !FAbonnes) return;
  const std::vector<TGUID>& identifiants = entree->Infos.Identifiants;
  if (std::find(identifiants.begin(), identifiants.end(), AIdentifiant) == identifiants.end()) return;
  // Held: a subscriber may stop the watch it is told about.
  const IPtr<IInterlocuteur> interlocuteur = entree->Infos.Interlocuteur;
  FJournal->JournaliserNotification(AIdInterlocuteur);
  FAbonnes->InvocateurDe<IAbonneDeconnexions>()->SurSuppressionIdentifiantImageClient(AIdentifiant, interlocuteur);
}

// No filter here: server watches are stored under an empty identifier, so comparing it with the
// removed one would tell nothing. The removed identifier is passed on as it comes.
void TGestionDeconnexions::TAbonneInterlocuteurServeur::SurSuppressionIdentifiantImage(const TGUID& AIdentifiant,
                                                                                      const TGUID&) {
  if (FAbonnes) FAbonnes->InvocateurDe<IAbonneDeconnexions>()->SurSuppressionIdentifiantImageServeur(AIdentifiant);
}

// ---- The manager

TGestionDeconnexions::TGestionDeconnexions(IPtr<IJournalGestionDeconnexions> AJournal)
    : TImplemente(true),
      FJournal(std::move(AJournal)),
      FAbonnes(TInvocateurMultiple::CreerInvocateur<IAbonneDeconnexions>(geiAbandonner)),
      FClient(std::make_unique<TAbonneInterlocuteurClient>(FJournal, FAbonnes)),
      FServeur(std::make_unique<TAbonneInterlocuteurServeur>(FJournal, FAbonnes)) {}

// Ends the watches while FAbonnes and FJournal, shared with the watchers, still exist.
TGestionDeconnexions::~TGestionDeconnexions() { Vider(); }

// Destroying the watchers unsubscribes their relays. It may be called again, and later requests to
// watch or stop find a null watcher and do nothing.
void TGestionDeconnexions::Vider() {
  QL_VERIFIER_SEQUENCE(FSequence);
  FClient.reset();
  FServeur.reset();
}

void TGestionDeconnexions::SurveillerClient(const TGUID& AIdClient, const IPtr<IInterlocuteur>& AInterlocuteur,
                                            const String& AContexte) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FClient) FClient->DemarrerSurveillance(AIdClient, AInterlocuteur, AContexte);
}

void TGestionDeconnexions::ArreterSurveillanceClient(const TGUID& AIdClient, const TGUID& AIdInterlocuteur,
                                                     const String& AContexte) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FClient) FClient->ArreterSurveillance(AIdClient, AIdInterlocuteur, AContexte);
}

// An empty identifier stands for the server itself, so two calls for the same interlocutor store
// it twice and need two stops before the relay is withdrawn.
void TGestionDeconnexions::SurveillerServeur(const IPtr<IInterlocuteur>& AInterlocuteur, const String& AContexte) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FServeur) FServeur->DemarrerSurveillance(TGUID{}, AInterlocuteur, AContexte);
}

// Must be given an interlocutor that can still be asked for its identifier, the key under which
// the watch was stored; the client version takes that identifier directly.
void TGestionDeconnexions::ArreterSurveillanceServeur(const IPtr<IInterlocuteur>& AInterlocuteur,
                                                      const String& AContexte) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FServeur) FServeur->ArreterSurveillance(TGUID{}, AInterlocuteur->GetIdentifiant(), AContexte);
}

}  // namespace ql
