// The low-level client of the machine's update service. For now it holds
// what it is created with and answers from memory: it is never connected,
// knows no version, and refuses to download or install (the link to the
// update service comes later). Its start and stop only mark it started.
#pragma once

#include "comm/http/I_SessionsClientsHttp.h"
#include "comm/interlocuteurs/GestionAttenteMaxInterlocuteur.h"
#include "framework/application/I_ClientSvcMaj.h"
#include "framework/application/Type_ParamClientSvcMaj.h"
#include "framework/application/Type_Version.h"
#include "framework/base/Classe.h"
#include "framework/boucle/I_Attente.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/servicesnt/I_ParametresServiceNT.h"

namespace ql {

QL_RESOURCESTRING(ImplClientBasNiveauSvcMaj_RS_ServiceMajIndisponible,
                  u"Le service de mise à jour n'est pas disponible.")

class TClientBasNiveauSvcMaj : public TImplemente<TObjetInterfacable, IClientBasNiveauSvcMaj> {
  QL_CLASSE(TClientBasNiveauSvcMaj, TObjetInterfacable)

 public:
  // AParametresServices: where the Windows service's name comes from;
  // AGestionAttenteMax supervises the exchanges with the update service.
  TClientBasNiveauSvcMaj(IPtr<IInformationApplication> AInformation, IPtr<IAttente> AAttente,
                         IPtr<IPersistanceParametresApplicatif> APersistance,
                         IPtr<ISessionsClientsHttp> ASessionsHttp, const TypeParamClientSvcMaj& AParam,
                         IPtr<IParametresServicesNT> AParametresServices,
                         IPtr<IGestionAttenteMaxInterlocuteur> AGestionAttenteMax);

  // Starts and stops the connection to the update service.
  void Demarrer() { FDemarre = true; }
  void Arreter() { FDemarre = false; }
  bool EstDemarre() const { return FDemarre; }
  IPtr<IPersistanceParametresApplicatif> GetPersistance() const { return FPersistance; }
  IPtr<IParametresServicesNT> GetParametresServices() const { return FParametresServices; }

  IPtr<IInformationApplication> GetInformationApplication() override { return FInformation; }
  TypeParamClientSvcMaj GetParam() override { return FParam; }
  void SetParam(const TypeParamClientSvcMaj& AParam) override { FParam = AParam; }
  bool EstConnecte() override { return false; }
  // The command line holds the switch "maj".
  bool EstLanceEnModeMaj() override { return FLanceEnModeMaj; }
  TypeVersion GetMeilleureVersion() override { return FMeilleureVersion; }
  void SetMeilleureVersion(const TypeVersion& AVersion) override { FMeilleureVersion = AVersion; }
  bool GetNotificationMajProgrammee() override { return FNotificationMajProgrammee; }
  void SetNotificationMajProgrammee(bool AActive) override { FNotificationMajProgrammee = AActive; }
  bool GetArretPourMajDemande() override { return false; }
  // The empty version: no version is known without the update service.
  TypeVersion ChercherDerniereVersion(bool) override { return TypeVersion(); }
  bool VersionDisponible(const TypeVersion&) override { return false; }
  // Both raise ImplClientBasNiveauSvcMaj_RS_ServiceMajIndisponible.
  void TelechargerVersion(const TypeVersion& AVersion) override;
  void InstallerVersion(const TypeVersion& AVersion) override;
  bool InstallerVersionAEchoue(const TypeVersion&, int32_t) override { return false; }
  bool ArretPossiblePourMaj(String& ARaison) override {
    ARaison.clear();
    return true;
  }

 private:
  IPtr<IInformationApplication> FInformation;
  IPtr<IAttente> FAttente;
  IPtr<IPersistanceParametresApplicatif> FPersistance;
  IPtr<ISessionsClientsHttp> FSessionsHttp;
  TypeParamClientSvcMaj FParam;
  IPtr<IParametresServicesNT> FParametresServices;
  IPtr<IGestionAttenteMaxInterlocuteur> FGestionAttenteMax;
  const bool FLanceEnModeMaj;
  TypeVersion FMeilleureVersion;
  bool FNotificationMajProgrammee = false;
  bool FDemarre = false;
};

// The controller's variant: its exchanges are supervised by a time-out of
// its own.
class TClientBasNiveauSvcMajNonGraphique : public TClientBasNiveauSvcMaj {
  QL_CLASSE(TClientBasNiveauSvcMajNonGraphique, TClientBasNiveauSvcMaj)

 public:
  TClientBasNiveauSvcMajNonGraphique(IPtr<IInformationApplication> AInformation, IPtr<IAttente> AAttente,
                                     IPtr<IPersistanceParametresApplicatif> APersistance,
                                     IPtr<ISessionsClientsHttp> ASessionsHttp, const TypeParamClientSvcMaj& AParam,
                                     IPtr<IParametresServicesNT> AParametresServices);
};

}  // namespace ql
