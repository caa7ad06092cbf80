#include "controller/application/ContexteInstallationControleur.h"

#include "framework/systeme/QLPath.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"

namespace ql {

IPtr<ICustomJournal> CreerJournalPeriodique(const TContexteInstallationControleur& AContexte, StringView ANom,
                                            StringView ADossier, const TypeOptionsJournalPeriodique& AOptions) {
  return Creer<TJournalHttpPeriodiqueSimple>(
      String(ANom), TPath::Combine({AContexte.DossierJournaux, String(ADossier), kExtensionJournaux}),
      AOptions.ModeDuree, AOptions.Quotidien, static_cast<TypeHorodatageJournal>(AOptions.Horodatage),
      AOptions.JournaliserActivation, AOptions.TailleMaxMo, AOptions.Option);
}

}  // namespace ql
