#include "controller/journaux/JournalisationBEE.h"

#include "framework/systeme/QLPath.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"

namespace ql {

TJournalisationBEE::TJournalisationBEE(StringView ADossierJournaux) : TImplemente(true) {
  FJournal = Creer<TJournalHttpPeriodiqueSimple>(
      String(kNomJournalisationBEE), TPath::Combine({String(ADossierJournaux), kNomJournalisationBEE, u".log"}), 1,
      true, hjLocal, true, kTailleMaxMoJournalisationBEE, 1);
  FJournal->SetActif(true);
}

void TJournalisationBEE::Ecrire(StringView ALigne) {
  try {
    FJournal->Ecrire(ALigne);
  } catch (...) {
    // A journal line never fails its writer.
  }
}

void TJournalisationBEE::EcrireFormat(TPatternExecution AFormat, std::initializer_list<TVarRec> aArgs) {
  try {
    FJournal->EcrireFormat(AFormat, aArgs);
  } catch (...) {
    // A pattern that does not fit its arguments loses the line.
  }
}

}  // namespace ql
