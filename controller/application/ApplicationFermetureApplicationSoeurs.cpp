/*
 * Finds the other processes that run the same executable file and either counts them or stops them
 * one after another. Initialiser stores the program's own path and the search switch; Executer
 * hands both to TerminerApplicationsSoeurs and turns the count into the exit status. When a phase
 * fails, its SurErreur method sets that phase's status and ignores the class and message it is
 * given.
 */
#include "controller/application/ApplicationFermetureApplicationSoeurs.h"

#include <optional>
#include <string>

#include "framework/application/MessagesInterProcessus.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/systeme/LigneDeCommande.h"
#include "platform/systeme/Processus.h"

namespace ql {

TApplicationFermetureApplicationSoeurs::TApplicationFermetureApplicationSoeurs(TDictionnaireExtensions* ADictionnaire)
    : TApplicationQuorlane(nullptr, nullptr, false, ADictionnaire) {}

void TApplicationFermetureApplicationSoeurs::Initialiser() {
  TApplicationQuorlane::Initialiser();
  // TerminerApplicationsSoeurs turns this path back into UTF-8 to compare it, so both conversions
  // must keep it unchanged for a copy to match.
  FCheminCompletApplication = Utf8VersString(AppelerPlateforme([] { return platform::CheminExecutable(); }));
  FChercherSeulement = TLigneDeCommande::ParametrePresent(kParametreRechercherUniquement);
}

void TApplicationFermetureApplicationSoeurs::Executer() {
  const uint32_t nombre = TerminerApplicationsSoeurs(FCheminCompletApplication, FChercherSeulement);
  // Three copies found with the switch give 2; without it the status is 1 whatever the count.
  SetCodeSortieProcessus(nombre > 0 && FChercherSeulement ? kCodeSortieSoeursTrouvees : kCodeSortieFermetureSoeurs);
}

uint32_t TApplicationFermetureApplicationSoeurs::TerminerApplicationsSoeurs(const String& ACheminCompletApplication,
                                                                            bool AChercherSeulement,
                                                                            uint32_t ADelaiArretMs) {
  const std::string chemin = StringVersUtf8(ACheminCompletApplication);
  const uint32_t courant = platform::IdentifiantProcessusCourant();
  uint32_t nombre = 0;
  for (const uint32_t pid : AppelerPlateforme([] { return platform::IdentifiantsProcessus(); })) {
    // This process runs the same file: without this test it would count itself, then kill itself.
    if (pid == courant) continue;
    const std::optional<std::string> executable = platform::CheminExecutableProcessus(pid);
    if (!executable || *executable != chemin) continue;
    ++nombre;
    if (AChercherSeulement) continue;
    // The waits add up: three copies that ignore the message can take 30 s at the default delay.
    DiffuserMessageInterProcessus(MessageInterProcessus(ACheminCompletApplication, OIP_ArretDemande), false);
    if (!platform::AttendreFinProcessus(pid, ADelaiArretMs)) {
      AppelerPlateforme([pid] { platform::TuerProcessus(pid); });
    }
  }
  return nombre;
}

void TApplicationFermetureApplicationSoeurs::SurErreurInitialisation(const String&, const String&) {
  SetCodeSortieProcessus(kCodeSortieEchecInitialisationSoeurs);
}

void TApplicationFermetureApplicationSoeurs::SurErreurExecution(const String&, const String&) {
  SetCodeSortieProcessus(kCodeSortieEchecExecutionSoeurs);
}

void TApplicationFermetureApplicationSoeurs::SurErreurFinalisation(const String&, const String&) {
  SetCodeSortieProcessus(kCodeSortieEchecFinalisationSoeurs);
}

}  // namespace ql
