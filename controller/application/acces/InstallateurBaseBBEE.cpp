/*
 * Builds three objects that follow the same path: each is put in its slot with Donner, then
 * registered in the dictionary from that slot, so later installers can reach it either way. The
 * configuration has to come before the base, which is built over it.
 */
#include "controller/application/acces/InstallateurBaseBBEE.h"

#include <utility>

#include "comm/interlocuteurs/I_GestionnaireInterlocuteurs.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "controller/messagerie/ConfigurationGestionBaseBBEE.h"
#include "controller/messagerie/GestionBaseBBEE.h"
#include "framework/invocation/interlocuteurs/Interlocuteurs.h"
#include "controller/administration/NotifieurMessagesServeur.h"

namespace ql {

TPorteeEnregistrements InstallerBaseBBEE(TContexteInstallationControleur& AContexte) {
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  AContexte.Donner<siNotifieurMessages>(Creer<TNotifieurMessagesServeur>());
  portee.Enregistrer(INotifieurMessagesServeur::IID, AContexte.Prendre<siNotifieurMessages>());
  // The directory manager and the main settings must already be in their slots.
  AContexte.Donner<siConfigurationBBEE>(Creer<TConfigurationGestionBaseBBEE>(
      AContexte.Prendre<siRepertoires>(), AContexte.Dossiers, AContexte.Prendre<siPersistance>()));
  portee.Enregistrer(IConfigurationGestionBaseBBEE::IID, AContexte.Prendre<siConfigurationBBEE>());
  // The products reach the base through the controller's main interlocutor,
  // which plays the publication role (none in a process without transport).
  TGestionBaseBBEE::TOptions options;
  // When no interlocutor plays the role, the option keeps its default and the base is still
  // created and registered.
  if (const IPtr<IInterlocuteur> publication = ChercherInterlocuteurParRoles(kRolesPublicationBaseBBEE))
    options.FournisseurInterlocuteur = Creer<TFournisseurInterlocuteur>(publication);
  // Reads back the configuration slot filled above, so the base and the dictionary's users work on
  // the same configuration object.
  AContexte.Donner<siBaseBBEE>(
      Creer<TGestionBaseBBEE>(AContexte.Information, AContexte.JournalAdmin, AContexte.Prendre<siJournalException>(),
                              AContexte.Prendre<siDeconnexions>(), AContexte.Prendre<siConfigurationBBEE>(),
                              AContexte.Dossiers, kTypeClientControleur, std::move(options)));
  portee.Enregistrer(IGestionBaseBBEE::IID, AContexte.Prendre<siBaseBBEE>());
  return portee;
}

}  // namespace ql
