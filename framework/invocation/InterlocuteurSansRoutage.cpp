/*
 * Gives the interlocutor a freshly created GUID as its identity, and refuses both relay operations
 * by raising the missing-routing-table message.
 */
#include "framework/invocation/InterlocuteurSansRoutage.h"

#include "framework/base/Exception.h"

namespace ql {

TInterlocuteurSansRoutage::TInterlocuteurSansRoutage(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference), FIdentifiant(CreerGUID()) {}

// The parameters stay unnamed because none is read: the call raises before anything is forwarded.
void TInterlocuteurSansRoutage::Transmettre(const IPtr<IIntermediaire>&, const TGUID&, const TGUID&, int32_t, uint32_t,
                                            const std::vector<uint8_t>&) {
  throw Exception(ChargerChaineRessource(InterlocuteurSansRoutage_RS_PasDeTableDeRoutage));
}

void TInterlocuteurSansRoutage::ActiverChiffrement(const TGUID&, const TGUID&, const TGUID&,
                                                   const std::vector<uint8_t>&) {
  throw Exception(ChargerChaineRessource(InterlocuteurSansRoutage_RS_PasDeTableDeRoutage));
}

}  // namespace ql
