// The controller's sent-mail base. For now it holds what it will work with and
// only keeps its state: opening, sending and closing are recorded in order
// ("Ouvrir", "DemarrerEnvoi", "Fermer").
#pragma once

#include <string>
#include <vector>

#include "controller/messagerie/I_GestionBaseBBEE.h"
#include "controller/journaux/I_JournalException.h"
#include "data/sessions/I_GestionDeconnexions.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "controller/journaux/JournalAppels.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TGestionBaseBBEE : public TImplemente<TObjetInterfacable, IGestionBaseBBEE> {
  QL_CLASSE(TGestionBaseBBEE, TObjetInterfacable)

 public:
  TGestionBaseBBEE(IPtr<IInformationApplication> AInformation, IPtr<IAdminJournalEvenement> AJournal,
                   IPtr<IJournalException> AJournalException, IPtr<IGestionDeconnexions> AGestionDeconnexions,
                   IPtr<IConfigurationGestionBaseBBEE> AConfiguration, IPtr<IDossierSpecial> ADossierSpecial,
                   uint32_t ATypeClient);
  void Ouvrir() override { FAppels.Noter("Ouvrir"); }
  void DemarrerEnvoi() override { FAppels.Noter("DemarrerEnvoi"); }
  void Fermer() override { FAppels.Noter("Fermer"); }
  const std::vector<std::string>& Appels() const { return FAppels.Appels(); }
  TJournalAppels& JournalAppels() { return FAppels; }

 private:
  IPtr<IInformationApplication> FInformation;
  IPtr<IAdminJournalEvenement> FJournal;
  IPtr<IJournalException> FJournalException;
  IPtr<IGestionDeconnexions> FGestionDeconnexions;
  IPtr<IConfigurationGestionBaseBBEE> FConfiguration;
  IPtr<IDossierSpecial> FDossierSpecial;
  [[maybe_unused]] uint32_t FTypeClient;
  TJournalAppels FAppels{"BaseBBEE"};
};

}  // namespace ql
