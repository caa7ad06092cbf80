// The registry of published interlocutors, as far as the application object
// needs it: publishing, finding by role, closing them all.
#pragma once

#include <vector>

#include "comm/I_GestionnaireInterlocuteurs.h"
#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TGestionnaireInterlocuteurs : public TImplemente<TObjetInterfacable, IGestionnaireInterlocuteurs> {
  QL_CLASSE(TGestionnaireInterlocuteurs, TObjetInterfacable)

 public:
  TGestionnaireInterlocuteurs() : TImplemente(true) {}

  void Publier(const IPtr<IInterlocuteur>& AInterlocuteur) override;
  IPtr<IInterlocuteur> Trouver(uint32_t ARoles) override;
  // Closes them in publication order; the registry is empty afterwards even
  // when closing one raised (the first failure is raised again at the end).
  void FermerTout() override;

 protected:
  ~TGestionnaireInterlocuteurs() override;

 private:
  std::vector<IPtr<IInterlocuteur>> FInterlocuteurs;
};

}  // namespace ql
