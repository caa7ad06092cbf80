#include "controller/application/acces/InstallateurBaseBBEE.h"

#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "controller/messagerie/ConfigurationGestionBaseBBEE.h"
#include "controller/messagerie/GestionBaseBBEE.h"
#include "controller/administration/NotifieurMessagesServeur.h"

namespace ql {

TPorteeEnregistrements InstallerBaseBBEE(TContexteInstallationControleur& AContexte) {
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  AContexte.Donner<siNotifieurMessages>(Creer<TNotifieurMessagesServeur>());
  portee.Enregistrer(INotifieurMessagesServeur::IID, AContexte.Prendre<siNotifieurMessages>());
  AContexte.Donner<siConfigurationBBEE>(Creer<TConfigurationGestionBaseBBEE>(
      AContexte.Prendre<siRepertoires>(), AContexte.Dossiers, AContexte.Prendre<siPersistance>()));
  portee.Enregistrer(IConfigurationGestionBaseBBEE::IID, AContexte.Prendre<siConfigurationBBEE>());
  AContexte.Donner<siBaseBBEE>(
      Creer<TGestionBaseBBEE>(AContexte.Information, AContexte.JournalAdmin, AContexte.Prendre<siJournalException>(),
                              AContexte.Prendre<siDeconnexions>(), AContexte.Prendre<siConfigurationBBEE>(),
                              AContexte.Dossiers, kTypeClientControleur));
  portee.Enregistrer(IGestionBaseBBEE::IID, AContexte.Prendre<siBaseBBEE>());
  return portee;
}

}  // namespace ql
