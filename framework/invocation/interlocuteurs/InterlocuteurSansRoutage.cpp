/*
 * Gives an interlocutor without routes its own fresh identifier, refuses the two routing
 * operations by raising, and decides by identifier which targeted notifications may leave.
 */
#include "framework/invocation/interlocuteurs/InterlocuteurSansRoutage.h"

#include "framework/base/Exception.h"
#include "framework/invocation/services/TamponsMessage.h"

namespace ql {

TInterlocuteurSansRoutage::TInterlocuteurSansRoutage(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference), FIdentifiant(CreerGUID()) {}

void TInterlocuteurSansRoutage::Transmettre(const IPtr<IIntermediaire>&, const TGUID&, const TGUID&, int32_t, uint32_t,
                                            const std::vector<uint8_t>&) {
  throw Exception(ChargerChaineRessource(InterlocuteurSansRoutage_RS_PasDeTableDeRoutage));
}

void TInterlocuteurSansRoutage::ActiverChiffrement(const TGUID&, const TGUID&, const TGUID&,
                                                   const std::vector<uint8_t>&) {
  throw Exception(ChargerChaineRessource(InterlocuteurSansRoutage_RS_PasDeTableDeRoutage));
}

bool TInterlocuteurSansRoutage::AutoriserEnvoiNotification(const TGUID& AIdCible, uint32_t AAutorisations) {
  // Without the targeted bit, or while the target is null, any recipient passes. With
  // AAutorisations 0x82000 the bit 0x2000 is set, so a non-null target admits only its own
  // identifier.
  if ((AAutorisations & kMessageNotificationCiblee) == 0 || FIdCibleNotification == TGUID{}) return true;
  return AIdCible == FIdCibleNotification;
}

std::vector<uint8_t> TInterlocuteurSansRoutage::SerialiserDonneesAnnexes(uint32_t AAutorisations) {
  std::vector<uint8_t> octets;
  // The temporary reference to the manager lives until this statement ends, so the raw pointer
  // stays valid throughout the write.
  EcrireDonneesAnnexesDans(octets, GetGestionDonneesAnnexes().Get(), AAutorisations, GetContexteSerialisation());
  return octets;
}

}  // namespace ql
