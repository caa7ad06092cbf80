// TGestionMessageJournalAdmin: the simple-message handler of the controller,
// which runs without a user interface: each message, timed or not, becomes
// one "TRACE" entry of the operations journal (its title, "-", then the
// message; the other parameters ignored) and is answered "OK" at once, so
// code that goes on only on "yes" does not.
#pragma once

#include "framework/base/Classe.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/configuration/I_PileGestionMessageSimple.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

inline constexpr char16_t kCategorieJournalMessageSimple[] = u"TRACE";

class TGestionMessageJournalAdmin : public TImplemente<TObjetInterfacable, IGestionMessageSimple> {
  QL_CLASSE(TGestionMessageJournalAdmin, TObjetInterfacable)

 public:
  TGestionMessageJournalAdmin(IPtr<IAdminJournalEvenement> AJournal, bool AIndicateur);

  int32_t AfficherMessage(uint8_t AAvecBoutons, StringView AMessage, StringView ATitre, uint8_t AGenre,
                          uint16_t ABoutons, TObject* AProprietaire, uint8_t AOption1, uint8_t AOption2,
                          uint8_t AOption3, uint8_t AOptionFinale) override;
  int32_t AfficherMessageTemporise(StringView AMessage, StringView ATitre, uint32_t ADelaiMs, uint8_t AGenre,
                                   uint16_t ABoutons, uint8_t AOption1, uint8_t AOption2, uint8_t AOption3) override;
  bool GetIndicateur() override { return FIndicateur; }

 private:
  int32_t Journaliser(StringView AMessage, StringView ATitre);

  const IPtr<IAdminJournalEvenement> FJournal;
  const bool FIndicateur;
};

}  // namespace ql
