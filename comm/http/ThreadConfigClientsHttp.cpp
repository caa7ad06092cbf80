/*
 * Guards one TypeConfigClientsHttp with a mutex: past the constructor, the methods here hold
 * FVerrou for their whole body, so a thread sees no half-made change. Readers get a copy or a
 * single value, not a reference into the record.
 */
#include "comm/http/ThreadConfigClientsHttp.h"

namespace ql {

TThreadConfigClientsHttp::TThreadConfigClientsHttp(String ADossierCommun, StringView AUserAgent)
    : FDossierCommun(std::move(ADossierCommun)) {
  FConfig.FUserAgent = String(AUserAgent);
}

bool TThreadConfigClientsHttp::Modifier(const std::function<bool(TypeConfigClientsHttp&)>& AModification) {
  platform::TPriseMutex prise(FVerrou);
  // Runs with FVerrou held; the reference it is given must not be kept after it returns.
  return AModification(FConfig);
}

TypeConfigClientsHttp TThreadConfigClientsHttp::GetConfig() const {
  platform::TPriseMutex prise(FVerrou);
  // Dupliquer leaves out the stored proxy credentials, so the copy carries none.
  return FConfig.Dupliquer();
}

int32_t TThreadConfigClientsHttp::Revision() const {
  platform::TPriseMutex prise(FVerrou);
  return FConfig.FRevision;
}

bool TThreadConfigClientsHttp::TryGetInfoAuthProxy(StringView AProxy, TypeInfoAuthHttp& AInfoAuth) const {
  platform::TPriseMutex prise(FVerrou);
  return FConfig.TryGetInfoAuthProxy(AProxy, AInfoAuth);
}

void TThreadConfigClientsHttp::SetInfoAuthProxy(StringView AProxy, const TypeInfoAuthHttp& AInfoAuth) {
  platform::TPriseMutex prise(FVerrou);
  FConfig.SetInfoAuthProxy(AProxy, AInfoAuth);
}

}  // namespace ql
