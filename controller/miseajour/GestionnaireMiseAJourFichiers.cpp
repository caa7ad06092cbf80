#include "controller/miseajour/GestionnaireMiseAJourFichiers.h"

#include <algorithm>

#include "framework/systeme/QLPath.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

TGestionnaireMiseAJourFichiers::TGestionnaireMiseAJourFichiers(IPtr<ISessionsClientsHttp> ASessionsHttp,
                                                               IPtr<IAdminJournalEvenement> AJournal)
    : TImplemente(true), FSessionsHttp(std::move(ASessionsHttp)), FJournal(std::move(AJournal)) {}

void TGestionnaireMiseAJourFichiers::AjouterFichier(const TGUID& AIdentifiant, StringView ANomFichier,
                                                    StringView ADossier, StringView /*AChemin*/,
                                                    const std::vector<String>& /*APoolTelechargement*/,
                                                    bool /*AOption1*/, bool /*AOption2*/) {
  platform::TPriseMutex prise(FVerrou);
  FFichiers.try_emplace(AIdentifiant, TPath::Make(ADossier, ANomFichier));
}

void TGestionnaireMiseAJourFichiers::RetirerFichier(const TGUID& AIdentifiant) {
  platform::TPriseMutex prise(FVerrou);
  FFichiers.erase(AIdentifiant);
}

String TGestionnaireMiseAJourFichiers::CheminFichier(const TGUID& AIdentifiant) {
  String chemin;
  {
    platform::TPriseMutex prise(FVerrou);
    const auto trouve = FFichiers.find(AIdentifiant);
    if (trouve == FFichiers.end()) return {};
    chemin = trouve->second;
  }
  return platform::EstFichierOrdinaire(StringVersUtf8(chemin)) ? chemin : String();
}

void TGestionnaireMiseAJourFichiers::Abonner(IPtr<INotifMiseAJourFichier> AAbonne) {
  platform::TPriseMutex prise(FVerrou);
  FAbonnes.push_back(std::move(AAbonne));
}

void TGestionnaireMiseAJourFichiers::Desabonner(IPtr<INotifMiseAJourFichier> AAbonne) {
  platform::TPriseMutex prise(FVerrou);
  std::erase(FAbonnes, AAbonne);
}

}  // namespace ql
