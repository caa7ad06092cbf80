// The remote service through which the console reads and changes the
// controller's update settings and drives the update service of the
// controller's machine, through the controller's own update client.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/application/I_ClientSvcMaj.h"
#include "framework/application/Type_ParamClientSvcMaj.h"
#include "framework/application/Type_Version.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IServiceASConfigMaj : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{142AC0E3-9632-46A9-A82F-A212121C106A}");

  // The stored settings, whether the link is ready and the best version
  // known so far; raises nothing when the update service is absent.
  virtual void GetInformations(TypeParamClientSvcMaj& AParam, bool& AConnecte, TypeVersion& AMeilleureVersion) = 0;
  virtual void SetParam(const TypeParamClientSvcMaj& AParam) = 0;
  virtual void SetMeilleureVersion(const TypeVersion& AVersion) = 0;
  virtual void ChercherDerniereVersionEx(bool AForcerInterrogation, TypeVersion& AVersion) = 0;
  virtual bool VersionDisponible(const TypeVersion& AVersion) = 0;
  virtual void TelechargerVersion(const TypeVersion& AVersion) = 0;
  virtual int32_t NombreAutresClientsDeMemeExecutable() = 0;
  virtual void InstallerVersion(const TypeVersion& AVersion) = 0;
  virtual bool ServiceTelechargementAccessible() = 0;
  virtual bool DroitDEcrireDans(const String& ACheminUnc) = 0;
  virtual String GetJournal(const std::vector<String>& ACategories, int32_t AIndiceJournal) = 0;
  virtual bool ArretPossiblePourDemandeMaj(String& ARaisonRefus) = 0;
  virtual void Demarrer() = 0;
  virtual void AttendreConnexionServiceMaj() = 0;
  // The update announced to the applications; false when none is.
  virtual bool MajProgrammee(TypeProduitQuorlane& AProduit, TypeGenreApplicationQuorlane& AGenreApp,
                             TypeVersion& AVersion, int32_t& ANbSecondesAvantMaj,
                             TypeNatureDelaiAvantMaj& ANatureDelai) = 0;
};
QL_SERVICE_INVOCABLE(IServiceASConfigMaj, (GetInformations, "out AParam, out AConnecte, out AMeilleureVersion"),
                     (SetParam, "AParam"), (SetMeilleureVersion, "AVersion"),
                     (ChercherDerniereVersionEx, "AForcerInterrogation, out AVersion"),
                     (VersionDisponible, "AVersion"), (TelechargerVersion, "AVersion"),
                     (NombreAutresClientsDeMemeExecutable), (InstallerVersion, "AVersion"),
                     (ServiceTelechargementAccessible), (DroitDEcrireDans, "ACheminUnc"),
                     (GetJournal, "ACategories, AIndiceJournal"), (ArretPossiblePourDemandeMaj, "out ARaisonRefus"),
                     (Demarrer), (AttendreConnexionServiceMaj),
                     (MajProgrammee, "out AProduit, out AGenreApp, out AVersion, out ANbSecondesAvantMaj, out ANatureDelai"))
// Reading is any logged-in console's; what changes the settings, starts a
// download or an installation, probes a path or drives the link is the
// server administrator's.
QL_DROITS_SERVICE_INVOCABLE(IServiceASConfigMaj,
    (GetInformations, DroitNiveau(nasSession)),
    (SetParam, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (SetMeilleureVersion, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (ChercherDerniereVersionEx, DroitNiveau(nasSession)),
    (VersionDisponible, DroitNiveau(nasSession)),
    (TelechargerVersion, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (NombreAutresClientsDeMemeExecutable, DroitNiveau(nasSession)),
    (InstallerVersion, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (ServiceTelechargementAccessible, DroitNiveau(nasSession)),
    (DroitDEcrireDans, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (GetJournal, DroitNiveau(nasSession)),
    (ArretPossiblePourDemandeMaj, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (Demarrer, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (AttendreConnexionServiceMaj, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (MajProgrammee, DroitNiveau(nasSession)))

}  // namespace ql
