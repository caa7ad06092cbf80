/*
 * Limits password attempts per login with points that failures use up. A first failure creates an
 * entry, later ones take a point each, and an entry without points is refused by LoginAutorise; a
 * success deletes the entry. TickCountAmnistie holds the one expiry of an entry, whether it is the
 * amnesty of a few failures or the end of a block. LoginAutorise, SignalerSucces and SignalerEchec
 * each purge expired entries first, so a login whose time is over starts afresh.
 */
#include "security/blacklistage/BlacklistageParLogin.h"

#include <algorithm>
#include <utility>

#include "framework/base/Format.h"

namespace ql {

namespace {

const TCategoriesJournal& CategoriesBlacklistageParLogin() {
  static const TCategoriesJournal kCategories{u"SECURITE"};
  return kCategories;
}

// The login in clear for the journal; empty for a login never set.
String LoginEnClairBlacklistage(const TypeLoginOffusque& ALogin) {
  return ALogin.EstDefinie() ? ALogin.GetValeur() : String();
}

}  // namespace

TBlacklistageParLogin::TBlacklistageParLogin(IPtr<IAdminJournalEvenement> AJournal, int32_t ANombreEchecs,
                                             uint32_t ADelaiAmnistieMs, uint32_t ADureeBlocageMs,
                                             IPtr<IHorlogeTicks> AHorloge, size_t ANombreMaxLogins)
    : TImplemente(true),
      FJournal(std::move(AJournal)),
      FNombreEchecs(ANombreEchecs),
      FDelaiAmnistieMs(ADelaiAmnistieMs),
      FDureeBlocageMs(ADureeBlocageMs),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))),
      FNombreMaxLogins(std::max<size_t>(ANombreMaxLogins, 1)) {}

bool TBlacklistageParLogin::LoginAutorise(const TypeLoginOffusque& ALogin) {
  QL_VERIFIER_SEQUENCE(FSequence);
  SupprimerExpires(FHorloge->GetTickCountMs());
  const TypeInfosLogin* infos = Chercher(ALogin);
  // A login without an entry has no failure on record and is allowed.
  return infos == nullptr || infos->Points > 0;
}

void TBlacklistageParLogin::SignalerSucces(const TypeLoginOffusque& ALogin) {
  QL_VERIFIER_SEQUENCE(FSequence);
  SupprimerExpires(FHorloge->GetTickCountMs());
  Journaliser(kStatutJournalInformation,
              Format(BlacklistageParLogin_RS_ReussiteAuthentification, LoginEnClairBlacklistage(ALogin)));
  // Past failures are wiped entirely, so the next failure starts again from the full number of
  // points.
  std::erase_if(FInfosLogins, [&](const TypeInfosLogin& AInfos) { return AInfos.Login.MemeValeurQue(ALogin); });
}

void TBlacklistageParLogin::SignalerEchec(const TypeLoginOffusque& ALogin, uint32_t& ADureeBlacklistageMs) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Stays 0 unless this failure uses up the last point of an existing entry.
  ADureeBlacklistageMs = 0;
  const int64_t maintenant = FHorloge->GetTickCountMs();
  SupprimerExpires(maintenant);
  const String clair = LoginEnClairBlacklistage(ALogin);
  Journaliser(kStatutJournalAvertissement, Format(BlacklistageParLogin_RS_EchecAuthentification, clair));

  TypeInfosLogin* infos = Chercher(ALogin);
  if (infos == nullptr) {
    // When the table is full of blocked logins, the failure has been journaled above but is not
    // counted.
    if (!LibererPlace()) return;
    // This failure already costs a point: with 3 allowed, the entry starts at 2, the second
    // failure leaves 1 and the third reaches 0 and blocks.
    FInfosLogins.push_back({ALogin.Dupliquer(), FNombreEchecs - 1, maintenant + FDelaiAmnistieMs});
    return;
  }
  if (--infos->Points > 0) {
    // Each failure restarts the amnesty delay, so the points come back only after a full delay
    // without failure.
    infos->TickCountAmnistie = maintenant + FDelaiAmnistieMs;
    return;
  }
  // The message gives whole minutes, rounded down: 90000 ms reads as 1.
  Journaliser(kStatutJournalErreur, Format(BlacklistageParLogin_RS_BlacklistageIdentifiant, clair,
                                           static_cast<int32_t>(FDureeBlocageMs / 60000)));
  infos->TickCountAmnistie = maintenant + FDureeBlocageMs;
  ADureeBlacklistageMs = FDureeBlocageMs;
}

void TBlacklistageParLogin::SupprimerExpires(int64_t AMaintenant) {
  // The comparison is strict: an entry whose tick equals the current one still holds.
  std::erase_if(FInfosLogins, [&](const TypeInfosLogin& AInfos) { return AInfos.TickCountAmnistie < AMaintenant; });
}

TBlacklistageParLogin::TypeInfosLogin* TBlacklistageParLogin::Chercher(const TypeLoginOffusque& ALogin) {
  for (TypeInfosLogin& infos : FInfosLogins) {
    if (infos.Login.MemeValeurQue(ALogin)) return &infos;
  }
  return nullptr;
}

bool TBlacklistageParLogin::LibererPlace() {
  if (FInfosLogins.size() < FNombreMaxLogins) return true;
  auto premier = FInfosLogins.end();
  for (auto it = FInfosLogins.begin(); it != FInfosLogins.end(); ++it) {
    // Blocked logins are passed over, as removing one would end its block early. Among the others,
    // the one nearest its amnesty goes, which loses the least.
    if (it->Points > 0 && (premier == FInfosLogins.end() || it->TickCountAmnistie < premier->TickCountAmnistie))
      premier = it;
  }
  if (premier == FInfosLogins.end()) return false;
  FInfosLogins.erase(premier);
  return true;
}

void TBlacklistageParLogin::Journaliser(int32_t AStatut, StringView AMessage) const {
  if (FJournal) FJournal->AjouterEvenement(CategoriesBlacklistageParLogin(), AStatut, AMessage);
}

}  // namespace ql
