// The tracer of the TCP server's events. For now it holds what it will trace
// (the server, the interlocutor, the sessions, the login events), the
// statistics-log providers it will join, its folder, its settings file and
// its option, and traces nothing.
#pragma once

#include "comm/tcp/I_Serveur.h"
#include "controller/journaux/I_TraceurEvenementsTcp.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_FournisseurLogStatistiques.h"
#include "security/GestionEvenementsLogin.h"

namespace ql {

class TTraceurEvenementsTcp : public TImplemente<TObjetInterfacable, ITraceurEvenementsTcp> {
  QL_CLASSE(TTraceurEvenementsTcp, TObjetInterfacable)

 public:
  TTraceurEvenementsTcp(IPtr<IServeur> AServeur, IPtr<IInterlocuteur> AInterlocuteur,
                        IPtr<IGestionSessionsUtilisateurs> ASessions,
                        IPtr<IGestionEvenementsLogin> AGestionEvenementsLogin, IPtr<IInformationApplication> AInformation,
                        IPtr<IListeFournisseurLogStatistiques> AListeFournisseurs, String ADossier,
                        IPtr<IPersistanceParametresApplicatif> APersistance, int32_t AOption);

 private:
  IPtr<IServeur> FServeur;
  IPtr<IInterlocuteur> FInterlocuteur;
  IPtr<IGestionSessionsUtilisateurs> FSessions;
  IPtr<IGestionEvenementsLogin> FGestionEvenementsLogin;
  IPtr<IInformationApplication> FInformation;
  IPtr<IListeFournisseurLogStatistiques> FListeFournisseurs;
  String FDossier;
  IPtr<IPersistanceParametresApplicatif> FPersistance;
  [[maybe_unused]] int32_t FOption;
};

}  // namespace ql
