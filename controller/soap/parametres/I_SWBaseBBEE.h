// The contract of the SOAP port BaseBBEE: the folders of the sent-mail base
// and of its copies, its two schedules, a reload, a backup copy, the check
// of the store's block checksums and its statistics.
//
// The operations are declared in the port's order, which is also the order
// of its WSDL; the parameter names are the request's element names.
#pragma once

#include <cstdint>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct ISWBaseBBEE : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7B3E9D42-5A1C-4F86-B2D7-9E04C6A1F358}");

  virtual void ConfigurerCompactage(int32_t APeriode, int32_t ADecalage) = 0;
  virtual void ForcerRelecture() = 0;
  virtual bool LaBaseEstChargee() = 0;
  // The statistics document, empty while the base is not loaded.
  virtual String GetStatistiquesBaseBBEE() = 0;
  // A fault "%d empreintes incorrectes" when blocks differ from their checksum.
  virtual void VerifierEmpreintesBaseBBEE() = 0;
  virtual int32_t GetEtatPersistanceBaseBBEE() = 0;
  virtual void SetCheminBase(const String& AChemin) = 0;
  virtual String GetCheminBase() = 0;
  virtual void SetCheminSauvegardesNetBase(const String& AChemin) = 0;
  virtual String GetCheminSauvegardesNetBase() = 0;
  virtual void ConfigurerSauvegardeMonoFichier(int32_t ADecalageEnMinutes) = 0;
  virtual String GetCheminSauvegardeMonoFichier() = 0;
  virtual void SetCheminSauvegardeMonoFichier(const String& AChemin) = 0;
  virtual void LancerSauvegardeMonoFichierManuelle() = 0;
  virtual void SetCheminSauvegardesNetBaseMillesimePrecedent(const String& AChemin) = 0;
  virtual String GetCheminSauvegardesNetBaseMillesimePrecedent() = 0;
  virtual String GetCheminSauvegardeMonoFichierMillesimePrecedent() = 0;
  virtual void SetCheminSauvegardeMonoFichierMillesimePrecedent(const String& AChemin) = 0;
};
QL_SERVICE_INVOCABLE(ISWBaseBBEE, (ConfigurerCompactage, "APeriode, ADecalage"), (ForcerRelecture),
                     (LaBaseEstChargee), (GetStatistiquesBaseBBEE), (VerifierEmpreintesBaseBBEE),
                     (GetEtatPersistanceBaseBBEE), (SetCheminBase, "AChemin"), (GetCheminBase),
                     (SetCheminSauvegardesNetBase, "AChemin"), (GetCheminSauvegardesNetBase),
                     (ConfigurerSauvegardeMonoFichier, "ADecalageEnMinutes"), (GetCheminSauvegardeMonoFichier),
                     (SetCheminSauvegardeMonoFichier, "AChemin"), (LancerSauvegardeMonoFichierManuelle),
                     (SetCheminSauvegardesNetBaseMillesimePrecedent, "AChemin"),
                     (GetCheminSauvegardesNetBaseMillesimePrecedent),
                     (GetCheminSauvegardeMonoFichierMillesimePrecedent),
                     (SetCheminSauvegardeMonoFichierMillesimePrecedent, "AChemin"))

// An administrator reads; a change also needs the session's right to
// configure the mail base.
QL_DROITS_SERVICE_INVOCABLE(ISWBaseBBEE,
    (ConfigurerCompactage, DroitNiveau(nasAdministrateur, TypeCapaciteAdministrationServeur::ConfigurerBaseCourriers)),
    (ForcerRelecture, DroitNiveau(nasAdministrateur, TypeCapaciteAdministrationServeur::ConfigurerBaseCourriers)),
    (LaBaseEstChargee, DroitNiveau(nasAdministrateur)),
    (GetStatistiquesBaseBBEE, DroitNiveau(nasAdministrateur)),
    (VerifierEmpreintesBaseBBEE, DroitNiveau(nasAdministrateur)),
    (GetEtatPersistanceBaseBBEE, DroitNiveau(nasAdministrateur)),
    (SetCheminBase, DroitNiveau(nasAdministrateur, TypeCapaciteAdministrationServeur::ConfigurerBaseCourriers)),
    (GetCheminBase, DroitNiveau(nasAdministrateur)),
    (SetCheminSauvegardesNetBase,
     DroitNiveau(nasAdministrateur, TypeCapaciteAdministrationServeur::ConfigurerBaseCourriers)),
    (GetCheminSauvegardesNetBase, DroitNiveau(nasAdministrateur)),
    (ConfigurerSauvegardeMonoFichier,
     DroitNiveau(nasAdministrateur, TypeCapaciteAdministrationServeur::ConfigurerBaseCourriers)),
    (GetCheminSauvegardeMonoFichier, DroitNiveau(nasAdministrateur)),
    (SetCheminSauvegardeMonoFichier,
     DroitNiveau(nasAdministrateur, TypeCapaciteAdministrationServeur::ConfigurerBaseCourriers)),
    (LancerSauvegardeMonoFichierManuelle,
     DroitNiveau(nasAdministrateur, TypeCapaciteAdministrationServeur::ConfigurerBaseCourriers)),
    (SetCheminSauvegardesNetBaseMillesimePrecedent,
     DroitNiveau(nasAdministrateur, TypeCapaciteAdministrationServeur::ConfigurerBaseCourriers)),
    (GetCheminSauvegardesNetBaseMillesimePrecedent, DroitNiveau(nasAdministrateur)),
    (GetCheminSauvegardeMonoFichierMillesimePrecedent, DroitNiveau(nasAdministrateur)),
    (SetCheminSauvegardeMonoFichierMillesimePrecedent,
     DroitNiveau(nasAdministrateur, TypeCapaciteAdministrationServeur::ConfigurerBaseCourriers)))

}  // namespace ql
