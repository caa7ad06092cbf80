// The controller's mailbox of messages for recipients not connected yet:
// kept per context and recipient, saved in the controller's settings.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controller/administration/ListeMessagesAEnvoyer.h"
#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql {

// Recipient kind 0: a user of the user base, by its Ident.
inline constexpr uint8_t kGenreDestinataireUtilisateur = 0;

struct IControleurEtatApplication : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0D9F3B6A-7E21-4C58-A4B3-96E15F2C8D07}");

  // Removes and returns the recipient's messages of those contexts, merged;
  // nil when there are none.
  virtual TObjetPossede<TListeMessagesParDestinataire> RecupererMessages(const std::vector<String>& AContextes,
                                                                         uint8_t AGenre, uint32_t AIdentifiant) = 0;
  // Stores AMessage for every active super administrator of the user base.
  virtual void EnvoyerMessageAuxSuperAdministrateurs(StringView AContexte, const IPtr<IResultat>& AMessage) = 0;
  // Stores AMessage for that recipient (never twice the same text for one
  // context and recipient) and saves; never raises.
  virtual void AjouterMessage(StringView AContexte, uint8_t AGenre, uint32_t AIdentifiant,
                              const IPtr<IResultat>& AMessage) = 0;
};

}  // namespace ql
