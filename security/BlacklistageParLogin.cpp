/*
 * Moves the journal reference into the object and stores the three limits as given, with no check
 * on their range.
 */
#include "security/BlacklistageParLogin.h"

namespace ql {

TBlacklistageParLogin::TBlacklistageParLogin(IPtr<IAdminJournalEvenement> AJournal, int32_t ANombreEchecs,
                                             uint32_t ADelaiAmnistieMs, uint32_t ADureeBlocageMs)
    : TImplemente(true),
      FJournal(std::move(AJournal)),
      FNombreEchecs(ANombreEchecs),
      FDelaiAmnistieMs(ADelaiAmnistieMs),
      FDureeBlocageMs(ADureeBlocageMs) {}

}  // namespace ql
