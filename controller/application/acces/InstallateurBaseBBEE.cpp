#include "controller/application/acces/InstallateurBaseBBEE.h"

#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "controller/messagerie/ConfigurationGestionBaseBBEE.h"
#include "controller/messagerie/GestionBaseBBEE.h"
#include "controller/administration/NotifieurMessagesServeur.h"

namespace ql {

TPorteeEnregistrements InstallerBaseBBEE(TContexteInstallationControleur& AContexte) {
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  AContexte.NotifieurMessages = Creer<TNotifieurMessagesServeur>();
  portee.Enregistrer(INotifieurMessagesServeur::IID, AContexte.NotifieurMessages);
  AContexte.ConfigurationBBEE =
      Creer<TConfigurationGestionBaseBBEE>(AContexte.Repertoires, AContexte.Dossiers, AContexte.Persistance);
  portee.Enregistrer(IConfigurationGestionBaseBBEE::IID, AContexte.ConfigurationBBEE);
  AContexte.BaseBBEE =
      Creer<TGestionBaseBBEE>(AContexte.Information, AContexte.JournalAdmin, AContexte.JournalException,
                              AContexte.Deconnexions, AContexte.ConfigurationBBEE, AContexte.Dossiers,
                              kTypeClientControleur);
  portee.Enregistrer(IGestionBaseBBEE::IID, AContexte.BaseBBEE);
  return portee;
}

}  // namespace ql
