// The sent-mail base's configuration. For now it holds the directory manager,
// the special folders and the settings file it will read it from, and reads
// nothing.
#pragma once

#include "controller/messagerie/I_GestionBaseBBEE.h"
#include "controller/parametres/I_GestionnaireRepertoire.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TConfigurationGestionBaseBBEE : public TImplemente<TObjetInterfacable, IConfigurationGestionBaseBBEE> {
  QL_CLASSE(TConfigurationGestionBaseBBEE, TObjetInterfacable)

 public:
  TConfigurationGestionBaseBBEE(IPtr<IGestionnaireRepertoire> AGestionnaireRepertoire,
                                IPtr<IDossierSpecial> ADossierSpecial,
                                IPtr<IPersistanceParametresApplicatif> APersistance);

 private:
  IPtr<IGestionnaireRepertoire> FGestionnaireRepertoire;
  IPtr<IDossierSpecial> FDossierSpecial;
  IPtr<IPersistanceParametresApplicatif> FPersistance;
};

}  // namespace ql
