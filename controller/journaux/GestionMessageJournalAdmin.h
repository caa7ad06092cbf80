// TGestionMessageJournalAdmin: the simple-message handler of the controller,
// which runs without a user interface: each message becomes one "TRACE"
// entry of the operations journal (its title, "-", then the message) and is
// answered "OK" at once, so code that goes on only on "yes" does not.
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

  int32_t AfficherMessage(StringView AMessage, StringView ATitre) override;
  bool GetIndicateur() override { return FIndicateur; }

 private:
  const IPtr<IAdminJournalEvenement> FJournal;
  const bool FIndicateur;
};

}  // namespace ql
