// TBlacklistageAdminServeur: the blocking of administration workstations.
// A workstation is blacklisted once its failures reach its threshold (3 at
// first) and refused for its duration (3 minutes at first); it then leaves
// the list with one more attempt, and each block after that lasts twice the
// one before, 30 minutes at most. A success raises the threshold by one, up
// to three above the failures: failures are never forgotten by a success. A
// workstation silent for more than 30 minutes is forgotten.
//
// What happens to each workstation is written to the text journal
// "Journaux/BlacklistageAdmin" of the data folder; a block is also written to
// the operations journal, category "SECURITE", with the workstation's route.
//
// The table lives in memory only and holds at most
// kNombreMaxPostesSurveilles workstations (unless its creator sets another
// cap) whatever identifiers peers send:
// past it, the workstation not blacklisted whose last attempt is the oldest
// is dropped; blacklisted ones stay until they are forgotten. When every
// entry is blacklisted, a new workstation is allowed without being recorded.
//
// Used from the one thread of the administrator logins (checked); times are
// read on the injected tick clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_Journal.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "platform/boucle/VerificateurSequence.h"
#include "security/blacklistage/I_BlacklistageAdminServeur.h"

namespace ql {

QL_RESOURCESTRING(BlacklistageAdminServeur_RS_PosteBlackliste,
                  u"Poste blacklisté %0:d minutes (%1:s). Informations sur le poste :")
QL_RESOURCESTRING(BlacklistageAdminServeur_RS_OubliPoste, u"On oublie les méfaits du poste %s.")
QL_RESOURCESTRING(BlacklistageAdminServeur_RS_SortieBlackliste, u"Sortie de la blackliste (%d/%d) du poste %s.")
QL_RESOURCESTRING(BlacklistageAdminServeur_RS_NouveauPoste, u"Nouveau poste %s")
QL_RESOURCESTRING(BlacklistageAdminServeur_RS_RefusPoste, u"Refus (%d/%d) pour le poste %s.")
QL_RESOURCESTRING(BlacklistageAdminServeur_RS_ReussiteLogin, u"Réussite login (%d/%d) sur le poste %s.")
QL_RESOURCESTRING(BlacklistageAdminServeur_RS_EchecLogin, u"Échec login (%d/%d) sur le poste %s.")

// The most workstations the table follows at once.
inline constexpr size_t kNombreMaxPostesSurveilles = 4096;
// The failures that blacklist a new workstation, its first block, the
// longest block and the silence after which it is forgotten.
inline constexpr int32_t kSeuilBlacklistagePoste = 3;
inline constexpr int64_t kDureeBlacklistagePosteMs = 180000;
inline constexpr int64_t kDureeMaxBlacklistagePosteMs = 1800000;
inline constexpr int64_t kDelaiOubliPosteMs = 1800000;

// One administration workstation.
struct TypeInfoDemandeAuthentification {
  String StrIdBlacklistage;
  String StrInfoItineraire;
  int32_t NbEchecs = 0;
  int32_t SeuilBlacklistage = 0;
  int64_t TickDernierLogin = 0;
  int64_t DureeBlacklistage = 0;

  bool EstBlackliste() const { return NbEchecs >= SeuilBlacklistage; }
};

// The route as text: one line per step, its number from 0, " - " and the
// step's connection identity record as JSON (the interlocutor's own when the
// step is one, else the step's), each line ended by CR LF.
String TexteItineraire(const std::vector<TypeInfoEtapeItineraire>& AItineraire);

class TBlacklistageAdminServeur : public TImplemente<TObjetInterfacable, IBlacklistageAdminServeur> {
  QL_CLASSE(TBlacklistageAdminServeur, TObjetInterfacable)

 public:
  // ADossierDonnees: the data folder, whose "Journaux/BlacklistageAdmin"
  // gets the text journal. AHorloge nil: the system's tick count.
  // ANombreMaxPostes: the cap of the table.
  TBlacklistageAdminServeur(IPtr<IAdminJournalEvenement> AJournal, StringView ADossierDonnees,
                            IPtr<IHorlogeTicks> AHorloge = nullptr,
                            size_t ANombreMaxPostes = kNombreMaxPostesSurveilles);

  [[nodiscard]] bool DemandeAutorisee(const TGUID& AIdBlacklistage,
                                      const std::vector<TypeInfoEtapeItineraire>& AItineraire) override;
  void ResultatLogin(const TGUID& AIdBlacklistage, bool ASucces) override;

  const std::map<TGUID, TypeInfoDemandeAuthentification>& GetPostes() const { return FPostes; }
  const IPtr<ICustomJournal>& GetJournalPostes() const { return FJournalPostes; }

 private:
  void Entretenir(int64_t AMaintenant);
  // Makes room for one more workstation; false when every one is
  // blacklisted.
  [[nodiscard]] bool LibererPlace();

  IPtr<IAdminJournalEvenement> FJournal;
  IPtr<ICustomJournal> FJournalPostes;
  IPtr<IHorlogeTicks> FHorloge;
  size_t FNombreMaxPostes;
  std::map<TGUID, TypeInfoDemandeAuthentification> FPostes;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
