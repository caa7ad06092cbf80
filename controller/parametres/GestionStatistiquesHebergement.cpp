/*
 * Holds the on/off state, the minute of the day and the destination of the statistics export, and
 * keeps the daily task programmed with them. Values from the settings node and values from a
 * caller both go through Appliquer, which updates the fields and the task together. They are
 * treated differently before that: stored values are brought into range, a caller's are refused
 * with an exception.
 */
#include "controller/parametres/GestionStatistiquesHebergement.h"

#include <algorithm>
#include <utility>

#include "controller/parametres/NoeudsParametres.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/traces/TraceSimple.h"
#include "framework/valeurs/FormatDateHeure.h"

namespace ql {

TGestionStatistiquesHebergement::TGestionStatistiquesHebergement(
    IPtr<IPersistanceParametresApplicatif> APersistance, IPtr<IListeFournisseurLogStatistiques> AListeFournisseurs,
    String ARacineExport, std::function<TDateTime()> AHorloge)
    : TImplemente(true),
      FTache(Creer<TTacheExportLogJournaliers>(std::move(AListeFournisseurs), std::move(ARacineExport),
                                               std::move(AHorloge))),
      FPersistance(std::move(APersistance)) {
  const TNoeudDOM noeud =
      FPersistance ? TrouverNoeudRacine(*FPersistance, kNoeudGestionStatistiquesHebergement) : TNoeudDOM();
  // With no store or no node, the fields keep their defaults (inactive, minute 0) and the task is
  // not programmed.
  if (!noeud) return;
  // Read as 64 bits and clamped before narrowing, so a huge number cannot wrap: 5000 becomes 1439
  // (23:59) and -5 becomes 0.
  const int64_t minutes = TXMLUtils::ValeurInt64(noeud, kElementHeureStatistiquesHebergement, 0);
  // The destination keeps one character more than the limit, so one that is too long stays too
  // long instead of being cut into a different path that fits.
  Appliquer(TXMLUtils::ValeurBool(noeud, kElementActifStatistiquesHebergement, false),
            static_cast<int32_t>(std::clamp<int64_t>(minutes, 0, kMinutesParJourStatistiquesHebergement - 1)),
            TXMLUtils::ValeurTexte(noeud, kElementDestinationStatistiquesHebergement, u"")
                .substr(0, kLongueurMaxDestinationExportLog + 1));
  if (FActif) {
    // A time of day is a fraction of a day: 90 / 1440.0 = 0.0625, shown as 01:30. The divisor must
    // be floating, as an integer division would give 0.
    TTraceSimple::FormatterEtTracer(kTraceStatsHebergement, 1, GestionStatistiquesHebergement_RS_ExportActive_S,
                                    FormatDateTime(u"hh:nn", FMinutes / 1440.0));
  } else {
    TTraceSimple::Tracer(kTraceStatsHebergement, ChargerChaineRessource(GestionStatistiquesHebergement_RS_ExportDesactive),
                         1);
  }
}

void TGestionStatistiquesHebergement::DefinirParametres(bool AActif, int32_t AMinutes, const String& ADestination,
                                                        bool ASansSauvegarde) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Both checks run before Appliquer, so a refused call leaves the fields, the task and the
  // settings file as they were. The destination is checked even when the export is being switched
  // off.
  if (AMinutes < 0 || AMinutes >= kMinutesParJourStatistiquesHebergement)
    throw Exception(Format(GestionStatistiquesHebergement_RS_MinuteHorsJournee_D, AMinutes));
  static_cast<void>(DestinationExportLogAutorisee(ADestination, FTache->RacineExport()));  // raises when refused
  Appliquer(AActif, AMinutes, ADestination);
  if (!ASansSauvegarde) Enregistrer();
}

String TGestionStatistiquesHebergement::GetRepertoireLogs() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FDestination;
}

void TGestionStatistiquesHebergement::ForcerSauvegardeLogs(int32_t ADeltaJour) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // FActif is not consulted here: the request goes to the task even when the daily export is off.
  FTache->ForcerExport(ADeltaJour);
}

void TGestionStatistiquesHebergement::Appliquer(bool AActif, int32_t AMinutes, const String& ADestination) {
  FActif = AActif;
  FMinutes = AMinutes;
  FDestination = ADestination;
  FTache->Programmer(FActif, FMinutes, FDestination);
}

void TGestionStatistiquesHebergement::Enregistrer() {
  // Without a store the settings live in memory only. Otherwise the fields are what is written, so
  // Appliquer must have run first.
  if (!FPersistance) return;
  const TNoeudDOM noeud = RecreerNoeudParametres(*FPersistance, kNoeudGestionStatistiquesHebergement);
  static_cast<void>(TXMLUtils::AjouterNoeudBool(noeud, kElementActifStatistiquesHebergement, FActif));
  static_cast<void>(TXMLUtils::AjouterNoeudInt64(noeud, kElementHeureStatistiquesHebergement, FMinutes));
  static_cast<void>(TXMLUtils::AjouterNoeudTexte(noeud, kElementDestinationStatistiquesHebergement, FDestination));
  EnregistrerParametres(*FPersistance);
}

}  // namespace ql
