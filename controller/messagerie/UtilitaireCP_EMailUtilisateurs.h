// What the mails sent to the users need of the program, held for the
// process: the application's information and the operations journal. The
// run gives them once the sent-mail base sends, and the stop takes them back.
//
// The mails to users: one mail per user whose address is usable and whose
// codes are known (the others get nothing, without error), all in one batch
// handed to the mail sender, even an empty one (the sender then reports that
// there is nothing to send). Each sending answers the batch's identifier,
// empty when nothing was handed over (mail cannot leave, or the sender
// refused: journalled in "HIST").
#pragma once

#include <cstdint>
#include <span>

#include "framework/application/I_InformationApplication.h"
#include "framework/base/Chaine.h"
#include "framework/configuration/I_AdminJournalEvenement.h"

namespace ql {

class TXiUtilisateur;
struct IGestionEnvoiMail;

class TUtilitaireCP_EMailUtilisateurs {
 public:
  TUtilitaireCP_EMailUtilisateurs() = delete;

  // Nil for both clears them.
  static void AffecterClassVar(IPtr<IInformationApplication> AInformation, IPtr<IAdminJournalEvenement> AJournal);
  static IPtr<IInformationApplication> GetInformation();
  static IPtr<IAdminJournalEvenement> GetJournal();

  // The users' connection codes (login and password).
  [[nodiscard]] static String EnvoyerMailsConnexion(const TXiUtilisateur& AUtilisateurs,
                                                    std::span<const uint32_t> ANumeros, IGestionEnvoiMail* AEnvoi);
  // The access to the hosting console: where to download it and the hosting
  // number.
  [[nodiscard]] static String EnvoyerMailsAccesConsole(const TXiUtilisateur& AUtilisateurs,
                                                       std::span<const uint32_t> ANumeros, StringView ANumeroHeberge,
                                                       IGestionEnvoiMail* AEnvoi);
  // The one-time certificate-download password AMotDePasse (in clear), to
  // the user ANumero, addressed by the user's display name (format 5).
  [[nodiscard]] static String EnvoyerMailCleAutorisation(const TXiUtilisateur& AUtilisateurs, uint32_t ANumero,
                                                         StringView AMotDePasse, IGestionEnvoiMail* AEnvoi);
};

}  // namespace ql
