// The remote service through which the console reads and sets where the
// sent-mail base keeps its archives and its previous year's store, asks
// whether the base is empty and rebuilds it from an archive.
#pragma once

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IServiceASConfigBEECastellan : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4AA61C06-B7E4-4092-BA1F-3C83691347AC}");

  virtual void SetEmplacementArchivesBEE(const String& AEmplacement) = 0;
  virtual String GetEmplacementArchivesBEE() = 0;
  virtual void SetEmplacementMonofichierPrecedent(const String& AEmplacement) = 0;
  virtual String GetEmplacementMonofichierPrecedent() = 0;
  virtual bool LaBEEEstVide() = 0;
  // Rebuilds the base from the archive AChemin: the current base is lost.
  virtual void InitialiserBEE(const String& AChemin) = 0;
};
QL_SERVICE_INVOCABLE(IServiceASConfigBEECastellan, (SetEmplacementArchivesBEE, "AEmplacement"),
                     (GetEmplacementArchivesBEE), (SetEmplacementMonofichierPrecedent, "AEmplacement"),
                     (GetEmplacementMonofichierPrecedent), (LaBEEEstVide), (InitialiserBEE, "AChemin"))
// Reading is any logged-in console's; what changes a location or rebuilds
// the base is the sent-mail base configurer's.
QL_DROITS_SERVICE_INVOCABLE(IServiceASConfigBEECastellan,
    (SetEmplacementArchivesBEE, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::ConfigurerBaseCourriers)),
    (GetEmplacementArchivesBEE, DroitNiveau(nasSession)),
    (SetEmplacementMonofichierPrecedent,
     DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::ConfigurerBaseCourriers)),
    (GetEmplacementMonofichierPrecedent, DroitNiveau(nasSession)),
    (LaBEEEstVide, DroitNiveau(nasSession)),
    (InitialiserBEE, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::ConfigurerBaseCourriers)))

}  // namespace ql
