// The logins the services of data servers and of secondary servers use to
// connect to the controller, remembered so that such a server is identified
// automatically. Each kind of server has its table, keyed by the service's
// identifier (exact, case-sensitive).
#pragma once

#include <cstdint>
#include <vector>

#include "controller/logins/Type_InfosLoginService.h"
#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IMemorisationLoginsServices : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{2B46EB2F-17D2-44F4-B672-27E9D0AF279D}");

  // True and the remembered record when the data servers' table holds
  // AService. The presented login and fingerprint are not used by the
  // lookup.
  [[nodiscard]] virtual bool TrouverInfosLoginServeurDonnees(StringView AService,
                                                             const std::vector<uint8_t>& ALoginPresente,
                                                             const std::vector<uint8_t>& AEmpreintePresentee,
                                                             TypeInfosLoginService& AInfos) = 0;
  // Remembers the login of a data server's service, then saves.
  virtual void MemoriserInfosLoginServeurDonnees(StringView AService, const TypeLoginOffusque& ALogin,
                                                 const TypeMotDePasseOffusque& AEmpreinte) = 0;
  // The same for the secondary servers' table.
  [[nodiscard]] virtual bool TrouverInfosLoginServeurSecondaire(StringView AService,
                                                                const std::vector<uint8_t>& ALoginPresente,
                                                                const std::vector<uint8_t>& AEmpreintePresentee,
                                                                TypeInfosLoginService& AInfos) = 0;
  virtual void MemoriserInfosLoginServeurSecondaire(StringView AService, const TypeLoginOffusque& ALogin,
                                                    const TypeMotDePasseOffusque& AEmpreinte) = 0;
};

}  // namespace ql
