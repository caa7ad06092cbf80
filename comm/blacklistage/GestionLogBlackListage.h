// TGestionLogBlackListage: the daily HTML report of the TCP server's
// connections (saturation of the presence requests, table of the counted
// addresses and workstations), written on a main-loop timer into
// "<journals>/<sub-folder>/yyyy-mm-dd.log", and offered to the statistics
// export under the name "ConnexionsTCP".
//
// Made for the blacklisting service by CreateurRapportConnexionsServeurTCP,
// which keeps it registered with the statistics-log registry while the
// service lives. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "comm/blacklistage/I_CompagnonsBlackListageServeurTCP.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/boucle/MinuterieBoucle.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_FournisseurLogStatistiques.h"
#include "framework/valeurs/Type_DateTime.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TBlackListageClientServeur;
class TLimitationDemandeDePresence;

QL_RESOURCESTRING(GestionLogBlackListage_RS_SuiviConnexions_S, u"Suivi des connexions du %s<BR><BR>")
QL_RESOURCESTRING(GestionLogBlackListage_RS_AdressesIpConnectees, u"Adresses IP connectées")
QL_RESOURCESTRING(GestionLogBlackListage_RS_PostesConnectesIdentifies, u"Postes connectés identifiés")

class TGestionLogBlackListage : public TImplemente<TObjetInterfacable, IFournisseurLogStatistiques> {
  QL_CLASSE(TGestionLogBlackListage, TObjetInterfacable)

 public:
  static constexpr char16_t kNomLog[] = u"ConnexionsTCP";
  static constexpr int64_t kIntervalleRapportMs = 1800000;
  static constexpr int64_t kIntervalleRapportNiveau4Ms = 600000;

  // The local date-time of now.
  using THorlogeDate = std::function<TDateTime()>;

  // The report reads the engine's entity table and the limiter's events;
  // both outlive it. The timer starts disabled with kIntervalleRapportMs.
  // AMaintenant: the clock of the report's date and time (the system's
  // local time when none).
  TGestionLogBlackListage(TBlackListageClientServeur& ABlackListageClientServeur,
                          TLimitationDemandeDePresence& ALimitation, String ARepertoireJournaux,
                          String ASousRepertoire, THorlogeDate AMaintenant = {});

  // The timer of a security level: 1 every 30 minutes, disabled; 2 and 3
  // every 30 minutes; 4 every 10 minutes; another level leaves it as it is.
  void ParametrerMinuterie(int32_t ANiveauSecurite);
  const TMinuterieBoucle& Minuterie() const { return FMinuterie; }

  // The report file of the day of ADate.
  String FichierRapport(TDateTime ADate) const;
  // One report, appended to today's file (made, with its folder, when
  // missing; the header first when it is empty). What the timer runs: a
  // failure (folder not creatable, file locked by another writer) is traced
  // and never raised.
  void EcrireRapport();

  // IFournisseurLogStatistiques: the report file of the day ANbJours days
  // before today; "ConnexionsTCP".
  std::vector<String> GetFichiersDuJour(int32_t ANbJours) override;
  String GetNomDossier() override { return kNomLog; }

 private:
  void AjouterRapport();

  TMinuterieBoucle FMinuterie;
  TBlackListageClientServeur& FBlackListageClientServeur;
  TLimitationDemandeDePresence& FLimitation;
  const String FRepertoireJournaux;
  const String FSousRepertoire;
  const THorlogeDate FMaintenant;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// The blacklisting service's report, over the service's engine and limiter,
// in its journals folder and report sub-folder. It joins ARegistre (nil:
// none) when made and leaves it when the service frees it. AMaintenant: as
// for TGestionLogBlackListage.
TCreateurRapportConnexionsServeurTCP CreateurRapportConnexionsServeurTCP(
    IPtr<IListeFournisseurLogStatistiques> ARegistre, TGestionLogBlackListage::THorlogeDate AMaintenant = {});

}  // namespace ql
