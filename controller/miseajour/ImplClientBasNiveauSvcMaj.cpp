#include "controller/miseajour/ImplClientBasNiveauSvcMaj.h"

#include "comm/interlocuteurs/TimeoutInterlocuteur.h"
#include "framework/base/Exception.h"
#include "framework/systeme/LigneDeCommande.h"

namespace ql {

TClientBasNiveauSvcMaj::TClientBasNiveauSvcMaj(IPtr<IInformationApplication> AInformation, IPtr<IAttente> AAttente,
                                               IPtr<IPersistanceParametresApplicatif> APersistance,
                                               IPtr<ISessionsClientsHttp> ASessionsHttp,
                                               const TypeParamClientSvcMaj& AParam,
                                               IPtr<IParametresServicesNT> AParametresServices,
                                               IPtr<IGestionAttenteMaxInterlocuteur> AGestionAttenteMax)
    : TImplemente(true),
      FInformation(std::move(AInformation)),
      FAttente(std::move(AAttente)),
      FPersistance(std::move(APersistance)),
      FSessionsHttp(std::move(ASessionsHttp)),
      FParam(AParam),
      FParametresServices(std::move(AParametresServices)),
      FGestionAttenteMax(std::move(AGestionAttenteMax)),
      FLanceEnModeMaj(TLigneDeCommande::ParametrePresent(kParametreMaj)) {}

void TClientBasNiveauSvcMaj::TelechargerVersion(const TypeVersion&) {
  throw Exception(ChargerChaineRessource(ImplClientBasNiveauSvcMaj_RS_ServiceMajIndisponible));
}

void TClientBasNiveauSvcMaj::InstallerVersion(const TypeVersion&) {
  throw Exception(ChargerChaineRessource(ImplClientBasNiveauSvcMaj_RS_ServiceMajIndisponible));
}

TClientBasNiveauSvcMajNonGraphique::TClientBasNiveauSvcMajNonGraphique(
    IPtr<IInformationApplication> AInformation, IPtr<IAttente> AAttente,
    IPtr<IPersistanceParametresApplicatif> APersistance, IPtr<ISessionsClientsHttp> ASessionsHttp,
    const TypeParamClientSvcMaj& AParam, IPtr<IParametresServicesNT> AParametresServices)
    : TClientBasNiveauSvcMaj(std::move(AInformation), std::move(AAttente), std::move(APersistance),
                             std::move(ASessionsHttp), AParam, std::move(AParametresServices),
                             Creer<TTimeoutInterlocuteur>()) {}

}  // namespace ql
