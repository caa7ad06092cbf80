#include "controller/messagerie/UtilitaireCP_EMailUtilisateurs.h"

#include <mutex>
#include <utility>

namespace ql {
namespace {

struct TEtatUtilitaireEMailUtilisateurs {
  std::mutex Verrou;
  IPtr<IInformationApplication> Information;
  IPtr<IAdminJournalEvenement> Journal;
};

TEtatUtilitaireEMailUtilisateurs& EtatUtilitaireEMailUtilisateurs() {
  static TEtatUtilitaireEMailUtilisateurs etat;
  return etat;
}

}  // namespace

void TUtilitaireCP_EMailUtilisateurs::Initialiser(IPtr<IInformationApplication> AInformation,
                                                   IPtr<IAdminJournalEvenement> AJournal) {
  TEtatUtilitaireEMailUtilisateurs& etat = EtatUtilitaireEMailUtilisateurs();
  IPtr<IInformationApplication> ancienneInformation;
  IPtr<IAdminJournalEvenement> ancienJournal;
  {
    std::lock_guard verrou(etat.Verrou);
    ancienneInformation = std::exchange(etat.Information, std::move(AInformation));
    ancienJournal = std::exchange(etat.Journal, std::move(AJournal));
  }
  // The former ones are released outside the lock.
}

IPtr<IInformationApplication> TUtilitaireCP_EMailUtilisateurs::GetInformation() {
  TEtatUtilitaireEMailUtilisateurs& etat = EtatUtilitaireEMailUtilisateurs();
  std::lock_guard verrou(etat.Verrou);
  return etat.Information;
}

IPtr<IAdminJournalEvenement> TUtilitaireCP_EMailUtilisateurs::GetJournal() {
  TEtatUtilitaireEMailUtilisateurs& etat = EtatUtilitaireEMailUtilisateurs();
  std::lock_guard verrou(etat.Verrou);
  return etat.Journal;
}

}  // namespace ql
