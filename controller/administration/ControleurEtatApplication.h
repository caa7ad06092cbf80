// The front of the controller's mailbox: names recipients "%.2x_%.8x" (kind,
// identifier), stores and hands over their messages and saves the settings
// after each change.
#pragma once

#include <functional>

#include "controller/administration/I_ControleurEtatApplication.h"
#include "controller/administration/ListeMessagesAEnvoyer.h"
#include "framework/base/Classe.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// The Idents of the user base's active super administrators.
using TListeurSuperAdministrateurs = std::function<std::vector<uint32_t>()>;

// The lister over the user base that the process-wide extension dictionary
// holds under IGestionBaseUtilisateurs, looked up at each call: none while no
// manager is registered or no base is instantiated.
std::vector<uint32_t> ListerSuperAdministrateursBaseUtilisateurs();

// The key of a recipient: its kind as two lower-case hexadecimal digits, "_",
// its identifier as eight.
String CleDestinataire(uint8_t AGenre, uint32_t AIdentifiant);

class TControleurEtatApplication : public TImplemente<TObjetInterfacable, IControleurEtatApplication> {
  QL_CLASSE(TControleurEtatApplication, TObjetInterfacable)

 public:
  // Loads the messages saved in APersistance's settings; when that fails the
  // messages live in memory only. ASuperAdministrateurs lists the super
  // administrators (none when empty); by default the registered user base's.
  explicit TControleurEtatApplication(
      IPtr<IPersistanceParametresApplicatif> APersistance,
      TListeurSuperAdministrateurs ASuperAdministrateurs = ListerSuperAdministrateursBaseUtilisateurs);

  TObjetPossede<TListeMessagesParDestinataire> RecupererMessages(const std::vector<String>& AContextes,
                                                                 uint8_t AGenre, uint32_t AIdentifiant) override;
  void EnvoyerMessageAuxSuperAdministrateurs(StringView AContexte, const IPtr<IResultat>& AMessage) override;
  void AjouterMessage(StringView AContexte, uint8_t AGenre, uint32_t AIdentifiant,
                      const IPtr<IResultat>& AMessage) override;

  bool AvecPersistance() const { return FPersistance != nullptr; }

 private:
  void Sauvegarder();

  TListeMessagesAEnvoyer FListe;
  IPtr<IPersistanceParametresApplicatif> FPersistance;
  TListeurSuperAdministrateurs FSuperAdministrateurs;
};

}  // namespace ql
