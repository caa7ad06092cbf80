// Who receives the modification commands of a base: the peers registered as
// its command targets (those that retrieved the base). The filter, a
// subscriber of the base's interlocutor, lets a notification carrying the
// modification-command authorization (kAutorisationCommandesModification)
// reach only them, and forgets a peer when its image disappears.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/GUID.h"
#include "framework/invocation/interlocuteurs/AbonneInterlocuteurSansEffet.h"

namespace ql {

// The authorization bit of the modification-command notifications.
inline constexpr int32_t kAutorisationCommandesModification = 0x40000;

// A base's command targets: sorted, without duplicates, never the empty
// GUID.
class TCiblesCommandes {
 public:
  // Inserts AId at its sorted place; nothing for the empty GUID or one
  // present.
  void Ajouter(const TGUID& AId);
  // Removes AId when present.
  void Retirer(const TGUID& AId);
  bool Contient(const TGUID& AId) const;
  const std::vector<TGUID>& Liste() const { return FCibles; }

 private:
  std::vector<TGUID> FCibles;
};

class TFiltreCiblesCommandesModification : public TAbonneInterlocuteurSansEffet {
  QL_CLASSE(TFiltreCiblesCommandesModification, TAbonneInterlocuteurSansEffet)

 public:
  // ACibles belongs to the base, which outlives its interlocutor's
  // subscribers.
  explicit TFiltreCiblesCommandesModification(TCiblesCommandes& ACibles) : FCibles(ACibles) {}

  void SurSuppressionIdentifiantImage(const TGUID& AId) override { FCibles.Retirer(AId); }
  // A notification with kAutorisationCommandesModification still allowed
  // stays allowed only towards a registered target; others are untouched.
  void SurEnvoiNotification(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AIdCible,
                            int32_t AAutorisations, bool& AAutoriserEnvoi) override;

 private:
  TCiblesCommandes& FCibles;
};

}  // namespace ql
