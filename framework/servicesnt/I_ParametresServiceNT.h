// The description of one system service as the system installs, starts and
// runs it: identifier, title, description, executable, command-line
// parameters, dependencies and account. Read-only; it also carries the
// request to stop the application, which the service frame forwards.
#pragma once

#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

struct IParametresServicesNT : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C4E1B7A2-5D3F-4E8B-9A61-2F7C0D94B3E5}");

  virtual String GetIdentifiant() = 0;
  virtual String GetTitre() = 0;
  virtual String GetDescription() = 0;
  virtual String GetExecutable() = 0;
  virtual String GetParametresLigneDeCommande() = 0;
  virtual std::vector<String> GetDependances() = 0;
  // Copies: empty values stand for the local system account.
  virtual TypeLoginOffusque GetLogin() = 0;
  virtual TypeMotDePasseOffusque GetMotDePasse() = 0;
  // Asks the application's stop manager to stop; nothing without one.
  virtual void DemanderArret() = 0;
};

}  // namespace ql
