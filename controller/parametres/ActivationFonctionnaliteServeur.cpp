/*
 * Adds storage and notification to the set of active features held in memory by the base class.
 * The constructor fills the set through Lire; afterwards each SetActivation changes the set,
 * writes it out with Ecrire, then sends it whole with Notifier. GetActivation answers from memory
 * and does not go back to the settings. FPersistance must not be null, while FInvocateurMultiple
 * may be.
 */
#include "controller/parametres/ActivationFonctionnaliteServeur.h"

#include <vector>

#include "controller/parametres/NoeudsParametres.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "security/I_NotifCSActivationFonctionnalite.h"

namespace ql {

TActivationFonctionnaliteServeur::TActivationFonctionnaliteServeur(
    IPtr<IPersistanceParametresApplicatif> APersistance, TGestionnaireInvocateursMultiplesCS* AInvocateurMultiple)
    : FPersistance(std::move(APersistance)), FInvocateurMultiple(AInvocateurMultiple) {
  Lire();
}

void TActivationFonctionnaliteServeur::Lire() {
  TypeEnsemble<String>& actives = FonctionnalitesActives();
  // Clearing first makes the set mirror the node, with nothing left from before.
  actives.Clear();
  const TNoeudDOM noeud = TrouverNoeudFichier(*FPersistance, kNoeud);
  // An element without the attribute adds the empty identifier.
  for (const TNoeudDOM& element : TXMLUtils::SelectionnerNoeuds(noeud, kElementFonctionnalite))
    actives.Add(TXMLUtils::ValeurAttribut(element, kAttributIdentifiant));
}

void TActivationFonctionnaliteServeur::Ecrire() {
  // The node is rebuilt from the whole set, so a feature switched off disappears simply by not
  // being written.
  const TNoeudDOM noeud = RecreerNoeudParametres(*FPersistance, kNoeud);
  for (const String& identifiant : FonctionnalitesActives())
    TXMLUtils::AffecterAttribut(TXMLUtils::AjouterNoeudFils(noeud, kElementFonctionnalite), kAttributIdentifiant,
                                identifiant);
  EnregistrerParametres(*FPersistance);
}

void TActivationFonctionnaliteServeur::Notifier() {
  // Without a notifier the set is still kept and saved.
  if (FInvocateurMultiple == nullptr) return;
  FInvocateurMultiple->GetInvocateur<INotifCSActivationFonctionnalite>()
      ->InvocateurDe<INotifCSActivationFonctionnalite>()
      ->SurModification(FonctionnalitesActives().Items());
}

bool TActivationFonctionnaliteServeur::SetActivation(StringView AIdentifiant, bool AActif) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const bool change = TActivationFonctionnalite::SetActivation(AIdentifiant, AActif);
  // Saving comes before notifying: if Ecrire raises, no application is told of a set that was not
  // saved.
  Ecrire();
  Notifier();
  return change;
}

bool TActivationFonctionnaliteServeur::GetActivation(StringView AIdentifiant) {
  QL_VERIFIER_SEQUENCE(FSequence);
  return TActivationFonctionnalite::GetActivation(AIdentifiant);
}

void TActivationFonctionnaliteServeur::NotifierInitialisation(const IPtr<IInterlocuteur>&) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The interlocutor's notification target is the newcomer: the targeted
  // notification reaches it alone.
  Notifier();
}

}  // namespace ql
