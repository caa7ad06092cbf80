// The HTTP client sessions of the program. For now the object only stands
// registered under ISessionsClientsHttp (and IConfigClientsHttp), for the
// components that take the sessions from the registry.
#pragma once

#include "comm/http/I_SessionsClientsHttp.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TSessionsClientsHttp : public TImplemente<TObjetInterfacable, ISessionsClientsHttp> {
  QL_CLASSE(TSessionsClientsHttp, TObjetInterfacable)

 public:
  TSessionsClientsHttp(IPtr<IInformationApplication> AInformation, IPtr<IDossierSpecial> ADossierSpecial,
                       bool AModeServeur)
      : TImplemente(true),
        FInformation(std::move(AInformation)),
        FDossierSpecial(std::move(ADossierSpecial)),
        FModeServeur(AModeServeur) {}

  bool ModeServeur() const { return FModeServeur; }

 private:
  const IPtr<IInformationApplication> FInformation;
  const IPtr<IDossierSpecial> FDossierSpecial;
  const bool FModeServeur;
};

}  // namespace ql
