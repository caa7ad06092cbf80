#include "comm/interlocuteurs/TypeClientAppelant.h"

namespace ql {

namespace {
// Per thread: each connection serves its requests on its own thread, one at
// a time, and a request served inside another one runs on the same thread.
thread_local uint32_t tTypeClientAppelant = 0;
}  // namespace

uint32_t TypeClientAppelantCourant() { return tTypeClientAppelant; }

TTypeClientAppelantTemporaire::TTypeClientAppelantTemporaire(uint32_t ATypeClient)
    : FPrecedent(tTypeClientAppelant) {
  tTypeClientAppelant = ATypeClient;
}

TTypeClientAppelantTemporaire::~TTypeClientAppelantTemporaire() { tTypeClientAppelant = FPrecedent; }

}  // namespace ql
