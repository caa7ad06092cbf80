#include "controller/application/acces/InstallateurAdministrationADistance.h"

#include "comm/administration/I_GestionAdministrationADistance.h"
#include "controller/administration/GestionAdministrationADistanceCastellan.h"
#include "controller/logins/GestionDroitsFonctionnelsAdmin.h"
#include "controller/logins/I_GestionDroitsFonctionnelsAdmin.h"
#include "controller/administration/I_GestionParametresServiceWebAdmin.h"
#include "controller/messagerie/I_GestionProfilsMessagerie.h"
#include "controller/miseajour/I_GestionnaireMiseAjourFichiers.h"
#include "framework/boucle/I_GestionTraitementDiffere.h"

namespace ql {

TPorteeEnregistrements InstallerAdministrationADistance(TContexteInstallationControleur& AContexte) {
  TComposantsControleur& composants = AContexte.Composants;
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  const TDictionnaireExtensions& dictionnaire = AContexte.Dictionnaire;
  const IPtr<IGestionAdministrationADistance> administration = Creer<TGestionAdministrationADistanceCastellan>(
      AContexte.Information, AContexte.Attente, AContexte.Dossiers, AContexte.Persistance, AContexte.ParametresServices,
      String(kIdentifiantComposantAdministration), AContexte.SessionsHttp, AContexte.Identification,
      TypeCollaborateursAdministrationADistanceCastellan{
          AContexte.JournalAdmin,
          dictionnaire.Get<IListePersistanceParametresApplicatif>(false)->GetPersistance(NDS_Societe),
          IPtr<IClientSvcMaj>(composants.FClientSvcMaj), AContexte.Publication,
          dictionnaire.Get<IGestionProfilsMessagerie>(false), AContexte.NotifieurMessages,
          AContexte.PolitiqueRapportErreur, dictionnaire.Get<IGestionTraitementDiffere>(false),
          AContexte.BaseUtilisateurs, AContexte.BaseUtilisateurs,
          dictionnaire.Get<IGestionParametresServiceWebAdmin>(false), AContexte.BaseBBEE, AContexte.ConfigurationBBEE,
          AContexte.Delegation, AContexte.SessionCourante, AContexte.Sessions,
          dictionnaire.Get<IGestionnaireMiseAjourFichiers>(false)});
  administration->SetPortTcpParDefaut(kPortAdministrationADistance);
  portee.Enregistrer(IGestionAdministrationADistance::IID, administration);
  portee.Enregistrer(IGestionDroitsFonctionnelsAdmin::IID,
                     Creer<TGestionDroitsFonctionnelsAdmin>(AContexte.BaseUtilisateurs));
  return portee;
}

}  // namespace ql
