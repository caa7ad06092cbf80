// TGestionStatistiquesHebergement: the settings of the hosting statistics
// export and the daily task that performs it. The settings are the node
// "GESTIONSTATISTIQUESHEBERGEMENT" under the root of the controller's
// settings file: "ACTIF", "HEURE" (whole minutes after midnight, 0 to 1439,
// kept as minutes from end to end so that every minute survives any number
// of saves and loads) and "DESTINATION". A destination must lie within the
// export root; the root is the owner's setting, never a client's.
//
//   auto gestion = Creer<TGestionStatistiquesHebergement>(persistance, fournisseurs, u"/donnees/Export");
//   gestion->DefinirParametres(true, 90, u"/donnees/Export/hote", false);  // 01:30 each day
//
// Main thread only (the task's timer runs there).
#pragma once

#include <cstdint>
#include <functional>

#include "controller/parametres/I_GestionStatistiquesHebergement.h"
#include "controller/parametres/TacheExportLogJournaliers.h"
#include "framework/base/ChaineRessource.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_FournisseurLogStatistiques.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(GestionStatistiquesHebergement_RS_ExportActive_S, u"Export activé à %s")
QL_RESOURCESTRING(GestionStatistiquesHebergement_RS_ExportDesactive, u"Export stats hébergement désactivé")
QL_RESOURCESTRING(GestionStatistiquesHebergement_RS_MinuteHorsJournee_D,
                  u"Heure hors de la journée : %d (de 0 à 1439 minutes)")

inline constexpr char16_t kNoeudGestionStatistiquesHebergement[] = u"GESTIONSTATISTIQUESHEBERGEMENT";
inline constexpr char16_t kElementActifStatistiquesHebergement[] = u"ACTIF";
inline constexpr char16_t kElementHeureStatistiquesHebergement[] = u"HEURE";
inline constexpr char16_t kElementDestinationStatistiquesHebergement[] = u"DESTINATION";
inline constexpr int32_t kMinutesParJourStatistiquesHebergement = 1440;

class TGestionStatistiquesHebergement : public TImplemente<TObjetInterfacable, IGestionStatistiquesHebergement> {
  QL_CLASSE(TGestionStatistiquesHebergement, TObjetInterfacable)

 public:
  // Reads the settings node and programs the task without saving; traces
  // "Export activé à %s" (hh:nn) or "Export stats hébergement désactivé"
  // when the node exists. A stored destination is checked at each export,
  // not here: a settings file edited by hand does not stop the start.
  // AHorloge gives the local time (the system's when empty).
  TGestionStatistiquesHebergement(IPtr<IPersistanceParametresApplicatif> APersistance,
                                  IPtr<IListeFournisseurLogStatistiques> AListeFournisseurs, String ARacineExport,
                                  std::function<TDateTime()> AHorloge = {});

  void DefinirParametres(bool AActif, int32_t AMinutes, const String& ADestination, bool ASansSauvegarde) override;
  String GetRepertoireLogs() override;
  void ForcerSauvegardeLogs(int32_t ADeltaJour) override;

  bool Actif() const { return FActif; }
  int32_t Minutes() const { return FMinutes; }
  TTacheExportLogJournaliers& Tache() { return *FTache; }

 private:
  void Appliquer(bool AActif, int32_t AMinutes, const String& ADestination);
  void Enregistrer();

  bool FActif = false;
  String FDestination;
  int32_t FMinutes = 0;
  IPtr<TTacheExportLogJournaliers> FTache;
  IPtr<IPersistanceParametresApplicatif> FPersistance;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
