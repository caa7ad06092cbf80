// The daily task of the hosting statistics export: once a day at the chosen
// minute it has the statistics-log providers copy, encrypted, the logs of
// the day before into the destination folder. A forced export runs at
// once, active or not. Each export first checks again that the destination
// lies within the export root (a link planted meanwhile leads nowhere):
// refused, nothing is written. Main thread only, as every task.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "controller/parametres/TachePlanifiee.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/traces/I_FournisseurLogStatistiques.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(TacheExportLogJournaliers_RS_Execution_S, u"Exécution de la tâche vers %s")
QL_RESOURCESTRING(TacheExportLogJournaliers_RS_CheminNonAutorise_S, u"Chemin non autorisé : %s")

// The longest destination text taken from a client or the settings.
inline constexpr size_t kLongueurMaxDestinationExportLog = 1024;
// The export root's folder under the data root, by default.
inline constexpr char16_t kNomDossierRacineExportLog[] = u"Export";

// The trace the export writes to.
inline constexpr char16_t kTraceStatsHebergement[] = u"StatsHebergement";

struct ITachePlanifieeExportLogJournaliers : virtual ITachePlanifiee {
  static constexpr TGUID IID = QL_GUID("{8F4B2D61-7A3C-4E95-B0D8-1C6E57A9F243}");

  // Exports the logs of the day ADeltaJour days back now.
  virtual void ForcerExport(int32_t ADeltaJour) = 0;
};

// ADestination resolved when it lies within ARacine (an absolute folder,
// created 0700 when missing): empty for an empty destination; a relative
// one is taken below the root. A ".." element, a symbolic link leading out,
// a null character, a text longer than kLongueurMaxDestinationExportLog or
// a path elsewhere raise "Chemin non autorisé : %s" quoting the text's
// first 260 characters.
[[nodiscard]] String DestinationExportLogAutorisee(const String& ADestination, const String& ARacine);

class TTacheExportLogJournaliers : public TImplemente<TTachePlanifiee, ITachePlanifieeExportLogJournaliers> {
  QL_CLASSE(TTacheExportLogJournaliers, TTachePlanifiee)

 public:
  // A task on its own timer, period one day, inactive. ARacineExport: the
  // folder every destination must lie within. AHorloge gives the local
  // time (the system's when empty).
  TTacheExportLogJournaliers(IPtr<IListeFournisseurLogStatistiques> AListeFournisseurs, String ARacineExport,
                             std::function<TDateTime()> AHorloge = {});

  // Keeps ADestination, sets the reference to today at AMinutes (the next
  // day when that moment is past) and activates the task or not.
  void Programmer(bool AActif, int32_t AMinutes, const String& ADestination);
  // When the destination is not empty: traces "Exécution de la tâche vers
  // %s", then the providers' transfer of the day ADeltaJour back. Raises
  // "Chemin non autorisé : %s" for a destination out of the export root.
  void Exporter(int32_t ADeltaJour);

  void ForcerExport(int32_t ADeltaJour) override { Exporter(ADeltaJour); }
  void ExecuterTache() override { Exporter(1); }

  const String& Destination() const { return FDestination; }
  const String& RacineExport() const { return FRacineExport; }
  // The first moment at AMinutes of the day strictly after AMaintenant's
  // start of minute: today's, or tomorrow's when it is past.
  static TDateTime ProchainMoment(TDateTime AMaintenant, int32_t AMinutes);

 protected:
  // A scheduled run that failed (a destination refused) says why in the
  // trace.
  void SurErreur(const Exception& AErreur) override;

 private:
  IPtr<IListeFournisseurLogStatistiques> FListeFournisseurs;
  const String FRacineExport;
  String FDestination;
  QL_VERIFICATEUR_SEQUENCE(FSequenceExport);
};

}  // namespace ql
