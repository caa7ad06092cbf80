/*
 * Keeps one entry per workstation identifier and compares its failures with a threshold that
 * moves. DemandeAutorisee creates the entry and answers whether a login may be tried;
 * ResultatLogin then records the outcome, and ignores an identifier that has no entry. Both call
 * Entretenir before looking the entry up, and that is where blocks end and silent workstations are
 * dropped: no timer runs, so a change due in the meantime takes effect at the next call for any
 * workstation.
 */
#include "security/blacklistage/BlacklistageAdminServeur.h"

#include <algorithm>
#include <utility>

#include "framework/base/Format.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "framework/systeme/QLPath.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"

namespace ql {

namespace {

// The journal's files, all together, in MiB.
constexpr int32_t kTailleMaxJournalPostesMo = 40;

}  // namespace

String TexteItineraire(const std::vector<TypeInfoEtapeItineraire>& AItineraire) {
  String texte;
  int32_t numero = 0;
  for (const TypeInfoEtapeItineraire& etape : AItineraire) {
    IPtr<IRefJsonObject> info = etape.InfoProtection_;
    // An interlocutor's record is asked for at this moment; the step's own record serves when
    // there is no interlocutor object.
    if (etape.EstInterlocuteur && etape.Interlocuteur) info = etape.Interlocuteur->GetInfoProtection();
    texte += Format(u"%d - %s\r\n", numero++, RefJsonObjectEnChaine(info));
  }
  return texte;
}

// A cap of 0 is raised to 1: with 0, LibererPlace would find no room even in an empty table and
// nothing would be recorded.
TBlacklistageAdminServeur::TBlacklistageAdminServeur(IPtr<IAdminJournalEvenement> AJournal,
                                                     StringView ADossierDonnees, IPtr<IHorlogeTicks> AHorloge,
                                                     size_t ANombreMaxPostes)
    : TImplemente(true),
      FJournal(std::move(AJournal)),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))),
      FNombreMaxPostes(std::max<size_t>(ANombreMaxPostes, 1)) {
  FJournalPostes = Creer<TJournalHttpPeriodiqueSimple>(
      u"BlacklistageAdmin", TPath::Combine({String(ADossierDonnees), u"Journaux", u"BlacklistageAdmin", u".log"}),
      static_cast<uint8_t>(1), true, hjLocal, true, kTailleMaxJournalPostesMo, static_cast<uint8_t>(1));
  FJournalPostes->SetActif(true);
}

bool TBlacklistageAdminServeur::DemandeAutorisee(const TGUID& AIdBlacklistage,
                                                 const std::vector<TypeInfoEtapeItineraire>& AItineraire) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const int64_t maintenant = FHorloge->GetTickCountMs();
  // Has to come before the search: it may erase this very entry, or end its block and so change
  // the answer.
  Entretenir(maintenant);
  const auto trouve = FPostes.find(AIdBlacklistage);
  if (trouve == FPostes.end()) {
    TypeInfoDemandeAuthentification infos;
    infos.StrIdBlacklistage = AIdBlacklistage.EnTexte();
    infos.StrInfoItineraire = TexteItineraire(AItineraire);
    infos.SeuilBlacklistage = kSeuilBlacklistagePoste;
    infos.TickDernierLogin = maintenant;
    infos.DureeBlacklistage = kDureeBlacklistagePosteMs;
    // Written before the entry is moved into the table, because the move may empty the texts used
    // here.
    FJournalPostes->Ecrire(Format(BlacklistageAdminServeur_RS_NouveauPoste, infos.StrIdBlacklistage) + u"\r\n" +
                           infos.StrInfoItineraire);
    if (LibererPlace()) FPostes.emplace(AIdBlacklistage, std::move(infos));
    return true;
  }
  TypeInfoDemandeAuthentification& infos = trouve->second;
  if (!infos.EstBlackliste()) {
    infos.TickDernierLogin = maintenant;
    return true;
  }
  // The tick is left alone on a refusal, so repeated requests do not lengthen the block; it runs
  // from the last recorded attempt.
  FJournalPostes->Ecrire(Format(BlacklistageAdminServeur_RS_RefusPoste, infos.NbEchecs, infos.SeuilBlacklistage,
                                infos.StrIdBlacklistage));
  return false;
}

void TBlacklistageAdminServeur::ResultatLogin(const TGUID& AIdBlacklistage, bool ASucces) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const int64_t maintenant = FHorloge->GetTickCountMs();
  Entretenir(maintenant);
  const auto trouve = FPostes.find(AIdBlacklistage);
  if (trouve == FPostes.end()) return;
  TypeInfoDemandeAuthentification& infos = trouve->second;
  if (!ASucces) {
    ++infos.NbEchecs;
  } else if (infos.SeuilBlacklistage < infos.NbEchecs + kSeuilBlacklistagePoste) {
    ++infos.SeuilBlacklistage;
  }
  infos.TickDernierLogin = maintenant;
  if (ASucces) {
    FJournalPostes->Ecrire(Format(BlacklistageAdminServeur_RS_ReussiteLogin, infos.NbEchecs, infos.SeuilBlacklistage,
                                  infos.StrIdBlacklistage));
  } else {
    FJournalPostes->Ecrire(Format(BlacklistageAdminServeur_RS_EchecLogin, infos.NbEchecs, infos.SeuilBlacklistage,
                                  infos.StrIdBlacklistage));
  }
  // Equality, not "at least", reports the block once: the failure making 3/3 is reported, a late
  // one making 4/3 is not.
  if (!ASucces && infos.NbEchecs == infos.SeuilBlacklistage && FJournal) {
    FJournal->AjouterEvenement(
        {u"SECURITE"}, kStatutJournalAvertissement,
        Format(BlacklistageAdminServeur_RS_PosteBlackliste, static_cast<int32_t>(infos.DureeBlacklistage / 60000),
               infos.StrIdBlacklistage) +
            u"\r\n" + infos.StrInfoItineraire);
  }
}

void TBlacklistageAdminServeur::Entretenir(int64_t AMaintenant) {
  for (auto it = FPostes.begin(); it != FPostes.end();) {
    TypeInfoDemandeAuthentification& infos = it->second;
    const int64_t silence = AMaintenant - infos.TickDernierLogin;
    // Tested before the end of a block: when the block lasts the full 30 minutes both delays
    // expire together, and the entry is erased with its failures instead of being released.
    if (silence > kDelaiOubliPosteMs) {
      FJournalPostes->Ecrire(Format(BlacklistageAdminServeur_RS_OubliPoste, infos.StrIdBlacklistage));
      it = FPostes.erase(it);
      continue;
    }
    if (infos.EstBlackliste() && silence > infos.DureeBlacklistage) {
      // After 3/3 the count becomes 3/4: no longer blacklisted, but one more failure blocks again,
      // now for 6 minutes instead of 3. The blocks run 3, 6, 12, 24, then 30 minutes.
      infos.SeuilBlacklistage = infos.NbEchecs + 1;
      infos.DureeBlacklistage = std::min(infos.DureeBlacklistage * 2, kDureeMaxBlacklistagePosteMs);
      FJournalPostes->Ecrire(Format(BlacklistageAdminServeur_RS_SortieBlackliste, infos.NbEchecs,
                                    infos.SeuilBlacklistage, infos.StrIdBlacklistage));
    }
    ++it;
  }
}

bool TBlacklistageAdminServeur::LibererPlace() {
  if (FPostes.size() < FNombreMaxPostes) return true;
  auto plusAncien = FPostes.end();
  for (auto it = FPostes.begin(); it != FPostes.end(); ++it) {
    // Dropping a blacklisted entry would lift its block, so flooding the table with new
    // identifiers cannot free one.
    if (it->second.EstBlackliste()) continue;
    if (plusAncien == FPostes.end() || it->second.TickDernierLogin < plusAncien->second.TickDernierLogin)
      plusAncien = it;
  }
  if (plusAncien == FPostes.end()) return false;
  FPostes.erase(plusAncien);
  return true;
}

}  // namespace ql
