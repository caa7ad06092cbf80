// The keeper of the HTTP client configuration shared by the program's
// sessions objects. For now the configuration lives in memory only,
// starting empty with the user agent it is given; every change goes
// through Modifier, which answers whether the record changed (its
// FRevision then grew). Safe from any thread.
#pragma once

#include <functional>

#include "comm/http/Type_ConfigClientsHttp.h"
#include "platform/boucle/AnnotationsThreads.h"

namespace ql {

class TThreadConfigClientsHttp {
 public:
  TThreadConfigClientsHttp(String ADossierCommun, StringView AUserAgent);
  TThreadConfigClientsHttp(const TThreadConfigClientsHttp&) = delete;
  TThreadConfigClientsHttp& operator=(const TThreadConfigClientsHttp&) = delete;

  // Runs AModification on the record under the lock; true when it changed
  // something.
  [[nodiscard]] bool Modifier(const std::function<bool(TypeConfigClientsHttp&)>& AModification);
  // A copy of the current record.
  TypeConfigClientsHttp GetConfig() const;
  int32_t Revision() const;

  [[nodiscard]] bool TryGetInfoAuthProxy(StringView AProxy, TypeInfoAuthHttp& AInfoAuth) const;
  void SetInfoAuthProxy(StringView AProxy, const TypeInfoAuthHttp& AInfoAuth);

  const String& DossierCommun() const { return FDossierCommun; }

 private:
  const String FDossierCommun;
  mutable platform::TMutex FVerrou;
  TypeConfigClientsHttp FConfig QL_GARDE_PAR(FVerrou);
};

}  // namespace ql
