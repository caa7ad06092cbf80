#include "controller/baseutilisateurs/fichier/TablesFichierUTI.h"

#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/NetXiBaseUtilisateurs.h"
#include "controller/baseutilisateurs/fichier/NetSecuriteNotificationsBU.h"
#include "controller/baseutilisateurs/fichier/NetServeursGroupesBU.h"
#include "controller/baseutilisateurs/fichier/NetUtilisateur.h"

namespace ql {

TCorpsTablesFichierUTI InstancierTablesFichierUTI(TNetBaseUTI& ANetBase) {
  // Each table with its average record size, in the order of the file's blocks.
  return {
      TInstanciateurCompteExpediteur::Instancier(ANetBase, 96, false),
      TInstanciateurFamilleBU::Instancier(ANetBase, 29, false),
      TInstanciateurGroupeUtilisateurs::Instancier(ANetBase, 50, false),
      TInstanciateurModeleServeurDonnees::Instancier(ANetBase, 50, false),
      TInstanciateurNotificationApplicative::Instancier(ANetBase, 274, false),
      TInstanciateurPaysBU::Instancier(ANetBase, 37, false),
      TInstanciateurPolitiqueSecurite::Instancier(ANetBase, 16, false),
      TInstanciateurRegionBU::Instancier(ANetBase, 15, false),
      TInstanciateurServeurDonnees::Instancier(ANetBase, 260, false),
      TInstanciateurServeurSecondaire::Instancier(ANetBase, 120, false),
      TInstanciateurSousFamilleBU::Instancier(ANetBase, 33, false),
      TInstanciateurUtilisateurServeurDonnees::Instancier(ANetBase, 148, false),
      TInstanciateurVilleBU::Instancier(ANetBase, 31, false),
      TInstanciateurUtilisateur::Instancier(ANetBase, 148, false),
      TInstanciateurAffectationUtilisateur::Instancier(ANetBase, 16, false),
      TInstanciateurCibleNotificationApplicative::Instancier(ANetBase, 110, false),
      TInstanciateurContexteNotificationApplicative::Instancier(ANetBase, 110, false),
      TInstanciateurIdSourceIdentifiant::Instancier(ANetBase, 128, false),
      TInstanciateurInformationsExpediteur::Instancier(ANetBase, 96, false),
      TInstanciateurModeleAffectationUtilisateur::Instancier(ANetBase, 16, false),
      TInstanciateurRelationFamilleBU::Instancier(ANetBase, 17, false),
      TInstanciateurSourceConnexionConnue::Instancier(ANetBase, 20, false),
  };
}

void RemettreInterventionsCorpsUTI(TNetXi* ACorps, const IPtr<IInterventionsBaseUtilisateurs>& AInterventions) {
  if (auto* corps = dynamic_cast<TNetXiBaseUtilisateurs*>(ACorps)) corps->SetInterventions(AInterventions);
}

}  // namespace ql
