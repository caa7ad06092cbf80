// The controller's manager of files fetched from the update site. For now it
// only holds what it fetches with: the HTTP client sessions and the
// operations journal it reports to; it fetches nothing yet.
#pragma once

#include "comm/http/I_SessionsClientsHttp.h"
#include "controller/miseajour/I_GestionnaireMiseAjourFichiers.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TGestionnaireMiseAJourFichiers : public TImplemente<TObjetInterfacable, IGestionnaireMiseAjourFichiers> {
  QL_CLASSE(TGestionnaireMiseAJourFichiers, TObjetInterfacable)

 public:
  TGestionnaireMiseAJourFichiers(IPtr<ISessionsClientsHttp> ASessionsHttp, IPtr<IAdminJournalEvenement> AJournal);

 private:
  IPtr<ISessionsClientsHttp> FSessionsHttp;
  IPtr<IAdminJournalEvenement> FJournal;
};

}  // namespace ql
