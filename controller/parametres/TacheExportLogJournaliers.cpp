/*
 * Confines an export destination to a root folder and runs the daily export into it. Programmer
 * stores the destination as given and sets the schedule; the base task then calls Exporter through
 * ExecuterTache, while a forced export calls it directly. Exporter resolves the stored text anew
 * on each run and hands the resolved path to the providers. A refusal is an exception: it reaches
 * the caller of a forced export, but SurErreur on a scheduled run.
 */
#include "controller/parametres/TacheExportLogJournaliers.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/traces/TraceSimple.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

namespace {

// What a refusal quotes of a destination: its start only.
constexpr size_t kLongueurMaxDestinationCitee = 260;

}  // namespace

String DestinationExportLogAutorisee(const String& ADestination, const String& ARacine) {
  if (ADestination.empty()) return {};
  const String cite = ADestination.substr(0, std::min(ADestination.size(), kLongueurMaxDestinationCitee));
  const auto refuser = [&]() { return Exception(Format(TacheExportLogJournaliers_RS_CheminNonAutorise_S, cite)); };
  // Tested before any path is built: a null character could end the path early in a C interface,
  // so that the path opened is not the one checked.
  if (ADestination.size() > kLongueurMaxDestinationExportLog || ADestination.find(u'\0') != String::npos ||
      ARacine.empty())
    throw refuser();
  namespace fs = std::filesystem;
  fs::path chemin(StringVersUtf8(ADestination));
  // Compared by whole element: "a..b" passes, "a/../b" does not, even though it would stay below
  // the root.
  for (const fs::path& element : chemin)
    if (element == "..") throw refuser();
  const fs::path racineTexte(StringVersUtf8(ARacine));
  if (!racineTexte.is_absolute()) throw refuser();
  // With the root "/data/Export", "jour" becomes "/data/Export/jour". An absolute destination is
  // kept as written and must pass the comparison below.
  if (chemin.is_relative()) chemin = racineTexte / chemin;
  // The root must exist before it is resolved, because canonical fails on a missing path.
  AppelerPlateforme([&] { platform::CreerDossierEtParents(racineTexte.string()); });
  std::error_code erreur;
  const fs::path racine = fs::canonical(racineTexte, erreur);
  if (erreur) throw refuser();
  // A link whose target does not exist yet would be taken as a name still
  // to make, and followed out when the export makes it.
  fs::path prefixe;
  // Tries "/", "/data", "/data/Export" and so on. symlink_status looks at the link itself while
  // exists follows it, so the two together detect a link without a target.
  for (const fs::path& element : chemin) {
    prefixe /= element;
    if (fs::is_symlink(fs::symlink_status(prefixe, erreur)) && !fs::exists(prefixe, erreur)) throw refuser();
  }
  // The existing part resolved through its links, the rest as written.
  const fs::path resolu = fs::weakly_canonical(chemin, erreur);
  if (erreur) throw refuser();
  // Comparing element by element keeps "/data/Export2" out of "/data/Export", which a comparison
  // of text prefixes would let in.
  auto r = resolu.begin();
  for (auto d = racine.begin(); d != racine.end(); ++d, ++r)
    if (r == resolu.end() || *r != *d) throw refuser();
  // A final "/" leaves an empty element: still the root or below it.
  return Utf8VersString(resolu.string());
}

TTacheExportLogJournaliers::TTacheExportLogJournaliers(IPtr<IListeFournisseurLogStatistiques> AListeFournisseurs,
                                                       String ARacineExport, std::function<TDateTime()> AHorloge)
    : TImplemente(false, dsiBouclePrincApp, std::move(AHorloge)),
      FListeFournisseurs(std::move(AListeFournisseurs)),
      FRacineExport(std::move(ARacineExport)) {
  SetPeriode(1);
}

TDateTime TTacheExportLogJournaliers::ProchainMoment(TDateTime AMaintenant, int32_t AMinutes) {
  // Dates count in days: the floor is midnight and 90 minutes add 0.0625. At 100.5, 360 minutes
  // give 100.25, already past, hence 101.25; a moment equal to now stays today.
  const TDateTime moment = std::floor(AMaintenant) + AMinutes / 1440.0;
  return moment < AMaintenant ? moment + 1 : moment;
}

void TTacheExportLogJournaliers::Programmer(bool AActif, int32_t AMinutes, const String& ADestination) {
  QL_VERIFIER_SEQUENCE(FSequenceExport);
  // The base's single-run modes set the period to 0, so a daily schedule has to restore it.
  SetPeriode(1);
  FDestination = ADestination;
  SetDateReference(ProchainMoment(Maintenant(), AMinutes));
  // Comes after the dates, since activation arms the timer from the reference date.
  SetActif(AActif);
}

void TTacheExportLogJournaliers::Exporter(int32_t ADeltaJour) {
  QL_VERIFIER_SEQUENCE(FSequenceExport);
  if (FDestination.empty()) return;
  const String destination = DestinationExportLogAutorisee(FDestination, FRacineExport);
  TTraceSimple::FormatterEtTracer(kTraceStatsHebergement, 1, TacheExportLogJournaliers_RS_Execution_S, destination);
  if (FListeFournisseurs) FListeFournisseurs->TransfererLogHier(destination, ADeltaJour);
}

void TTacheExportLogJournaliers::SurErreur(const Exception& AErreur) {
  TTraceSimple::Tracer(kTraceStatsHebergement, AErreur.Message(), 1);
}

}  // namespace ql
