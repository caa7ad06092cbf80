// The controller's manager of files fetched from the update site. For now it
// holds what it fetches with (the HTTP client sessions and the operations
// journal it reports to), records the files asked for and their subscribers,
// and fetches nothing yet: a file is usable once it exists where it was
// asked for.
#pragma once

#include <map>
#include <vector>

#include "comm/http/I_SessionsClientsHttp.h"
#include "controller/miseajour/I_GestionnaireMiseAjourFichiers.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/AnnotationsThreads.h"

namespace ql {

class TGestionnaireMiseAJourFichiers : public TImplemente<TObjetInterfacable, IGestionnaireMiseAjourFichiers> {
  QL_CLASSE(TGestionnaireMiseAJourFichiers, TObjetInterfacable)

 public:
  TGestionnaireMiseAJourFichiers(IPtr<ISessionsClientsHttp> ASessionsHttp, IPtr<IAdminJournalEvenement> AJournal);

  void AjouterFichier(const TGUID& AIdentifiant, StringView ANomFichier, StringView ADossier, StringView AChemin,
                      const std::vector<String>& APoolTelechargement, bool AOption1, bool AOption2) override;
  void RetirerFichier(const TGUID& AIdentifiant) override;
  String CheminFichier(const TGUID& AIdentifiant) override;
  void Abonner(IPtr<INotifMiseAJourFichier> AAbonne) override;
  void Desabonner(IPtr<INotifMiseAJourFichier> AAbonne) override;

 private:
  IPtr<ISessionsClientsHttp> FSessionsHttp;
  IPtr<IAdminJournalEvenement> FJournal;
  platform::TMutex FVerrou;
  std::map<TGUID, String> FFichiers QL_GARDE_PAR(FVerrou);
  std::vector<IPtr<INotifMiseAJourFichier>> FAbonnes QL_GARDE_PAR(FVerrou);
};

}  // namespace ql
