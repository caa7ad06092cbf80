/*
 * Reports a failed launch: Executer prints the message given at construction, whereas
 * initialisation and finalisation errors print the one they receive. Each of these paths also sets
 * the failure exit code, and an execution error sets it without printing.
 */
#include "controller/ApplicationMinAffichageMessage.h"

#include "framework/base/Format.h"
#include "framework/systeme/LigneDeCommande.h"

namespace ql {

bool EstLanceCommeService() { return TLigneDeCommande::ParametrePresent(kParametreService); }

TApplicationMinAffichageMessage::TApplicationMinAffichageMessage(String AMessage, String ATitre,
                                                                 TDictionnaireExtensions* ADictionnaire)
    : TApplicationQuorlane(nullptr, nullptr, false, ADictionnaire),
      FMessage(std::move(AMessage)),
      FTitre(ATitre.empty() ? ChargerChaineRessource(ApplicationMinAffichageMessage_RS_LancementImpossible)
                            : std::move(ATitre)) {}

void TApplicationMinAffichageMessage::Afficher(const String& ATexte) {
  // The exit code is set before the mode is tested: run as a service, nothing is written to the
  // error output, and the code still tells of the failure.
  SetCodeSortieProcessus(kCodeSortieEchecInitialisation);
  if (!EstLanceCommeService()) EcrireLigneSortieErreur(Format(u"%s : %s", FTitre, ATexte));
}

void TApplicationMinAffichageMessage::Executer() { Afficher(FMessage); }

void TApplicationMinAffichageMessage::SurErreurInitialisation(const String&, const String& AMessage) {
  Afficher(AMessage);
}

void TApplicationMinAffichageMessage::SurErreurExecution(const String&, const String&) {
  // Nothing to show, but the launch failed all the same.
  SetCodeSortieProcessus(kCodeSortieEchecInitialisation);
}

void TApplicationMinAffichageMessage::SurErreurFinalisation(const String&, const String& AMessage) {
  Afficher(AMessage);
}

}  // namespace ql
