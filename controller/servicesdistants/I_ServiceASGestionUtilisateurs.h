// The remote service through which the console, at the first connection to
// a controller whose user base has no usable super administrator, reads the
// password rules of administrative persons and creates the first super
// administrator. An administration surface: offered to the administration
// clients only.
#pragma once

#include <cstdint>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "security/motsdepasse/UtilitaireMotDePasse.h"

namespace ql {

struct IServiceASGestionUtilisateurs : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{44FFB2C3-5A04-4964-AE38-CD34CAE9872D}");

  // The minimum size and the required kinds of characters of the passwords
  // of administrative persons in the current user base, so that the console
  // checks a password before sending it.
  virtual void RecupererOptionsGenerationMotDePasse(int32_t& ATailleMin, TypeOptionsGenerationMotDePasse& AOptions) = 0;
  // Creates the first super administrator of the current user base, with
  // that personalised password; journalled.
  virtual void CreerPremierSuperAdministrateur(const String& ANom, const String& APrenom,
                                               const TypeLoginOffusque& ALogin,
                                               const TypeMotDePasseOffusque& AMotDePasse) = 0;
};
QL_SERVICE_INVOCABLE(IServiceASGestionUtilisateurs,
                     (RecupererOptionsGenerationMotDePasse, "out ATailleMin, out AOptions"),
                     (CreerPremierSuperAdministrateur, "ANom, APrenom, ALogin, AMotDePasse"))
// The right each operation needs, checked by the serving list before the
// call runs; an operation missing here is refused. The rules are any
// console session's, the first connection's among them; the creation needs
// the session's right to make the first super administrator, and whether
// the base still lacks a usable one is the user service's question about
// its records. A refused creation is journalled as a failed one: the
// method lets the user service, which declares the same right, refuse it.
QL_DROITS_SERVICE_INVOCABLE(IServiceASGestionUtilisateurs,
    (RecupererOptionsGenerationMotDePasse, DroitNiveau(nasSession)),
    (CreerPremierSuperAdministrateur,
     TDroitOperation{.Niveau = nasSession,
                     .Capacite = TypeCapaciteAdministrationServeur::CreerPremierSuperAdministrateur,
                     .RefusParLaMethode = true}))

}  // namespace ql
