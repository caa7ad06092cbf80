// TBlacklistageParLogin: the blocking of login identifiers. Each failed
// login of an identifier takes one of its attempts; the failure that takes
// the last one blocks the identifier for a while; an identifier whose
// failures are older than the forgetting delay starts again. Identifiers are
// compared as obfuscated logins compare (case ignored), so that "Dupont" and
// "dupont" share their attempts. Every failure, block and success is written
// to the operations journal, category "SECURITE".
//
// The table lives in memory only and holds at most kNombreMaxLoginsSurveilles
// identifiers (unless its creator sets another cap) whatever peers send: past it, the entry that does not block
// whose forgetting comes first is dropped; blocked entries stay until their
// block ends. When every entry blocks, a failure of a new identifier is
// journalled but not counted.
//
// Used from the one thread of the logins (checked); times are read on the
// injected tick clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "platform/boucle/VerificateurSequence.h"
#include "security/blacklistage/I_BlacklistageParLogin.h"

namespace ql {

QL_RESOURCESTRING(BlacklistageParLogin_RS_EchecAuthentification, u"Echec authentification avec l'identifiant %s.")
QL_RESOURCESTRING(BlacklistageParLogin_RS_BlacklistageIdentifiant,
                  u"Blacklistage de l'identifiant %s pendant %d minutes.")
QL_RESOURCESTRING(BlacklistageParLogin_RS_ReussiteAuthentification,
                  u"Réussite authentification avec l'identifiant %s.")

// The most identifiers the table follows at once by default: each operation
// compares the identifier with every entry, in clear.
inline constexpr size_t kNombreMaxLoginsSurveilles = 1024;

class TBlacklistageParLogin : public TImplemente<TObjetInterfacable, IBlacklistageParLogin> {
  QL_CLASSE(TBlacklistageParLogin, TObjetInterfacable)

 public:
  // One watched identifier: its attempts left and the tick count after
  // which the entry is forgotten.
  struct TypeInfosLogin {
    TypeLoginOffusque Login;
    int32_t Points = 0;
    int64_t TickCountAmnistie = 0;
  };

  // ANombreEchecs: the failures that block an identifier; ADelaiAmnistieMs:
  // how long its failures are remembered; ADureeBlocageMs: how long a block
  // lasts. AHorloge nil: the system's tick count. ANombreMaxLogins: the cap
  // of the table.
  TBlacklistageParLogin(IPtr<IAdminJournalEvenement> AJournal, int32_t ANombreEchecs, uint32_t ADelaiAmnistieMs,
                        uint32_t ADureeBlocageMs, IPtr<IHorlogeTicks> AHorloge = nullptr,
                        size_t ANombreMaxLogins = kNombreMaxLoginsSurveilles);

  [[nodiscard]] bool LoginAutorise(const TypeLoginOffusque& ALogin) override;
  void SignalerSucces(const TypeLoginOffusque& ALogin) override;
  void SignalerEchec(const TypeLoginOffusque& ALogin, uint32_t& ADureeBlacklistageMs) override;

  // The entries followed now, expired ones included until the next operation.
  const std::vector<TypeInfosLogin>& GetInfosLogins() const { return FInfosLogins; }

 private:
  void SupprimerExpires(int64_t AMaintenant);
  // The login's entry, or nullptr.
  TypeInfosLogin* Chercher(const TypeLoginOffusque& ALogin);
  // Makes room for one more entry; false when every entry blocks.
  [[nodiscard]] bool LibererPlace();
  void Journaliser(int32_t AStatut, StringView AMessage) const;

  IPtr<IAdminJournalEvenement> FJournal;
  int32_t FNombreEchecs;
  uint32_t FDelaiAmnistieMs;
  uint32_t FDureeBlocageMs;
  IPtr<IHorlogeTicks> FHorloge;
  size_t FNombreMaxLogins;
  std::vector<TypeInfosLogin> FInfosLogins;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
