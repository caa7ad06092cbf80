#include "controller/servicesuti/GestionnairesArticlesInitiauxKX.h"

#include <exception>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/logins/EnsembleDroitsFonctionnels.h"

namespace ql {

namespace {

// The client kinds an initial group may connect from.
TypeConnexionAutoriseeGenreClientMetier ConnexionGroupesInitiauxKX() {
  TypeConnexionAutoriseeGenreClientMetier connexion{};
  connexion[GCM_ZTB] = true;
  connexion[GCM_VIESCOLAIRE] = false;
  return connexion;
}

}  // namespace

void TGestionnaireGroupesUtilisateursInitiauxKX::AssurerArticlesInitiaux(bool AMode) {
  TGestionnaireGroupesUtilisateursInitiaux::AssurerArticlesInitiaux(AMode);
  if (AMode) return;
  const TypeConnexionAutoriseeGenreClientMetier connexion = ConnexionGroupesInitiauxKX();
  static_cast<void>(ChercherOuCreerGroupeNomme(false, GA_Modif,
                                               ChargerChaineRessource(GestionnairesArticlesInitiauxKX_RS_Modification),
                                               connexion, GetDroitsGroupe(GA_Modif)));
  static_cast<void>(ChercherOuCreerGroupeNomme(false, GA_Consult,
                                               ChargerChaineRessource(GestionnairesArticlesInitiauxKX_RS_Consultation),
                                               connexion, GetDroitsGroupe(GA_Consult)));
}

std::vector<uint8_t> TGestionnaireGroupesUtilisateursInitiauxKX::GetDroitsGroupe(
    TypeGenreAutorisation AAutorisation) const {
  return OctetsDepuisEnsembleDroits(DroitsFonctionnelsAdminParDefaut(AAutorisation));
}

void TGestionnairePolitiqueSecuriteKX::AssurerArticlesInitiaux(bool) {}

}  // namespace ql
