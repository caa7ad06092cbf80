// The simple-message facility over the operations journal: each line of a
// message becomes one "TRACE" entry.
#pragma once

#include "framework/base/Classe.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/configuration/I_PileGestionMessageSimple.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

inline constexpr char16_t kCategorieJournalMessageSimple[] = u"TRACE";

class TPileGestionMessageSimple : public TImplemente<TObjetInterfacable, IPileGestionMessageSimple> {
  QL_CLASSE(TPileGestionMessageSimple, TObjetInterfacable)

 public:
  explicit TPileGestionMessageSimple(IPtr<IAdminJournalEvenement> AJournal);

  void AfficherMessage(StringView AMessage) override;

 private:
  IPtr<IAdminJournalEvenement> FJournal;
};

}  // namespace ql
