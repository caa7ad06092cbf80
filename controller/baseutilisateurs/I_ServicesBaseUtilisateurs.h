// The user-base services the initial-article managers create their articles
// through. Each call may raise (rights, validation, remote errors). The users'
// and groups' contracts are those of contrats/.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/contrats/I_ServiceUtilisateur.h"
#include "controller/baseutilisateurs/contrats/I_ServicesGroupesAffectations.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IServiceServeurDonnees : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3F86552C-58F7-4AE9-A110-132AFE3768C9}");

  // ANumero: the new data server's number.
  virtual void CreerServeurDonnees(const String& ANomSysteme, int32_t AOptions, uint32_t& ANumero) = 0;
};
QL_SERVICE_INVOCABLE(IServiceServeurDonnees, (CreerServeurDonnees, "ANomSysteme, AOptions, out ANumero"))

}  // namespace ql
