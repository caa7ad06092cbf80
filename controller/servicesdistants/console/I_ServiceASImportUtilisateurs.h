// The remote service through which the console replaces the controller's
// user base by a user-base file, or merges such a file into it, while the
// base is out of service. An administration surface: offered to the
// administration clients only.
#pragma once

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IServiceASImportUtilisateurs : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{25512466-01FF-46B1-BDCF-FD4FC3CE5E14}");

  // ANomFichier: a path on the controller's machine.
  virtual void ImporterUtilisateurs(const String& ANomFichier) = 0;
  // The security policies are merged too when AAvecPolitiquesSecurite.
  virtual void FusionnerUtilisateurs(const String& ANomFichier, bool AAvecPolitiquesSecurite) = 0;
};
QL_SERVICE_INVOCABLE(IServiceASImportUtilisateurs, (ImporterUtilisateurs, "ANomFichier"),
                     (FusionnerUtilisateurs, "ANomFichier, AAvecPolitiquesSecurite"))
// The right each operation needs (controller/servicesdistants/droits/NiveauAccesControleur.h), checked
// by the serving list before the call runs; an operation missing here is
// refused. Replacing or merging the base needs the right to put it into service;
// the file each call names is checked by the call.
QL_DROITS_SERVICE_INVOCABLE(IServiceASImportUtilisateurs,
    (ImporterUtilisateurs, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::GererMiseEnService)),
    (FusionnerUtilisateurs, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::GererMiseEnService)))

}  // namespace ql
