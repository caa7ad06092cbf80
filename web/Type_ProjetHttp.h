// TypeProjetHttp: what a server is told of one of its web projects, from
// which it builds the project's production form and, in debug mode, its
// debug form.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"
#include "web/I_PartieProtegeeHttp.h"
#include "web/ProjetHttp.h"

namespace ql {

struct TypeProjetHttp {
  String Identifiant;
  // The declaration file of the debug form.
  String FichierMainDebug;
  IPtr<IPartieProtegeeHttp> PartieProtegeeHttp;
  TFuncBlocTraductionHttp FuncBlocTraductionHttp;
  TFichiersVirtuelsProjetHttp FichiersVirtuels;

  static TypeProjetHttp Create(String AIdentifiant, String AFichierMainDebug,
                               IPtr<IPartieProtegeeHttp> APartieProtegeeHttp,
                               TFuncBlocTraductionHttp AFuncBlocTraductionHttp,
                               TFichiersVirtuelsProjetHttp AFichiersVirtuels) {
    return {std::move(AIdentifiant), std::move(AFichierMainDebug), std::move(APartieProtegeeHttp),
            std::move(AFuncBlocTraductionHttp), std::move(AFichiersVirtuels)};
  }
};

}  // namespace ql
