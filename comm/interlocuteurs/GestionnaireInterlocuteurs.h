// The registry of published interlocutors: their role masks never share a
// bit, so that a role names at most one of them.
#pragma once

#include <vector>

#include "comm/interlocuteurs/I_GestionnaireInterlocuteurs.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(GestionnaireInterlocuteurs_RS_RolePartage,
                  u"Deux interlocuteurs partageant le même rôle ne peuvent pas être publiés simultanément.")

class TGestionnaireInterlocuteurs : public TImplemente<TObjetInterfacable, IGestionnaireInterlocuteurs> {
  QL_CLASSE(TGestionnaireInterlocuteurs, TObjetInterfacable)

 public:
  TGestionnaireInterlocuteurs() : TImplemente(true) {}

  // Raises the shared-role message when AInterlocuteur's roles share a bit
  // with those of one already published; a mask of 0 is always accepted.
  void Publier(const IPtr<IInterlocuteur>& AInterlocuteur) override;
  IPtr<IInterlocuteur> Trouver(uint32_t ARoles) override;
  // Closes them in publication order; the registry is empty afterwards even
  // when closing one raised (the first failure is raised again at the end).
  void FermerTout() override;
  [[nodiscard]] bool CouperConnexion(const TGUID& AIdDistant) override;

 protected:
  ~TGestionnaireInterlocuteurs() override;

 private:
  std::vector<IPtr<IInterlocuteur>> FInterlocuteurs;
};

}  // namespace ql
