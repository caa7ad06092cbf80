/*
 * Turns a launch failure into an exit status and, outside the service manager, one line of text.
 * The normal run, the initialisation error and the finalisation error all go through Afficher; the
 * execution error sets the same failure status without a text.
 */
#include "controller/application/ApplicationMinAffichageMessage.h"

#include "controller/application/ServiceNTQuorlane.h"
#include "framework/base/Format.h"

namespace ql {

TApplicationMinAffichageMessage::TApplicationMinAffichageMessage(String AMessage, String ATitre,
                                                                 TDictionnaireExtensions* ADictionnaire)
    : TApplicationQuorlane(nullptr, nullptr, false, ADictionnaire),
      FMessage(std::move(AMessage)),
      FTitre(ATitre.empty() ? ChargerChaineRessource(ApplicationMinAffichageMessage_RS_LancementImpossible)
                            : std::move(ATitre)) {}

void TApplicationMinAffichageMessage::Afficher(const String& ATexte) {
  SetCodeSortieProcessus(kCodeSortieEchecInitialisation);
  // The status is set before this test, so a run under the service manager fails too, though
  // silently. With the default title and the text "X" the line is "Lancement impossible : X".
  if (!TSingletonServiceNTQuorlane::EstLance()) EcrireLigneSortieErreur(Format(u"%s : %s", FTitre, ATexte));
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
