// The blocking of login identifiers. For now it holds its journal and its
// rules (the failures that block an identifier, the delay after which its
// failures are forgotten and the length of a block, in ms) and blocks
// nothing.
#pragma once

#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/objets/ObjetInterfacable.h"
#include "security/I_BlacklistageParLogin.h"

namespace ql {

class TBlacklistageParLogin : public TImplemente<TObjetInterfacable, IBlacklistageParLogin> {
  QL_CLASSE(TBlacklistageParLogin, TObjetInterfacable)

 public:
  TBlacklistageParLogin(IPtr<IAdminJournalEvenement> AJournal, int32_t ANombreEchecs, uint32_t ADelaiAmnistieMs,
                        uint32_t ADureeBlocageMs);

 private:
  IPtr<IAdminJournalEvenement> FJournal;
  int32_t FNombreEchecs;
  uint32_t FDelaiAmnistieMs;
  uint32_t FDureeBlocageMs;
};

}  // namespace ql
