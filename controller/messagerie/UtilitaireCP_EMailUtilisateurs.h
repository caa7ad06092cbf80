// What the mails sent to the users need of the program, held for the
// process: the application's information and the operations journal. The
// run gives them once the sent-mail base sends, and the stop takes them back.
#pragma once

#include "framework/application/I_InformationApplication.h"
#include "framework/configuration/I_AdminJournalEvenement.h"

namespace ql {

class TUtilitaireCP_EMailUtilisateurs {
 public:
  TUtilitaireCP_EMailUtilisateurs() = delete;

  // Nil for both clears them.
  static void Initialiser(IPtr<IInformationApplication> AInformation, IPtr<IAdminJournalEvenement> AJournal);
  static IPtr<IInformationApplication> GetInformation();
  static IPtr<IAdminJournalEvenement> GetJournal();
};

}  // namespace ql
