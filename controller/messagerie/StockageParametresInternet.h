// The controller's internet settings. For now it holds what it will read and
// use them with (its two options, the application's information and special
// folders, the HTTP client sessions, the wait object and the settings files)
// and reads nothing; it keeps the mail-sending method it is given.
#pragma once

#include "comm/http/I_SessionsClientsHttp.h"
#include "controller/messagerie/I_StockageParametresInternet.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/boucle/I_Attente.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TStockageParametresInternet : public TImplemente<TObjetInterfacable, IStockageParametresInternet> {
  QL_CLASSE(TStockageParametresInternet, TObjetInterfacable)

 public:
  TStockageParametresInternet(int32_t AOption, int32_t AGenre, IPtr<IInformationApplication> AInformation,
                              IPtr<IDossierSpecial> ADossierSpecial, IPtr<ISessionsClientsHttp> ASessionsHttp,
                              IPtr<IAttente> AAttente, IPtr<IListePersistanceParametresApplicatif> AListePersistance);

  void SetGestionnaireMethodeEnvoi(IPtr<IGestionnaireMethodeEnvoiEMail> AGestionnaire) override {
    FGestionnaireMethodeEnvoi = std::move(AGestionnaire);
  }
  IPtr<IGestionnaireMethodeEnvoiEMail> GetGestionnaireMethodeEnvoi() override { return FGestionnaireMethodeEnvoi; }

 private:
  IPtr<IGestionnaireMethodeEnvoiEMail> FGestionnaireMethodeEnvoi;
  [[maybe_unused]] int32_t FOption;
  [[maybe_unused]] int32_t FGenre;
  IPtr<IInformationApplication> FInformation;
  IPtr<IDossierSpecial> FDossierSpecial;
  IPtr<ISessionsClientsHttp> FSessionsHttp;
  IPtr<IAttente> FAttente;
  IPtr<IListePersistanceParametresApplicatif> FListePersistance;
};

}  // namespace ql
