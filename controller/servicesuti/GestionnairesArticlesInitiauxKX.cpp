/*
 * Adds to a new user base the groups and security policies it lacks. Each manager looks for an
 * article first and creates only what is absent, so a repeated run adds just what an earlier one
 * could not. Groups go through the inherited search-or-create step, policies through the base's
 * policy service.
 */
#include "controller/servicesuti/GestionnairesArticlesInitiauxKX.h"

#include <exception>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/logins/EnsembleDroitsFonctionnels.h"
#include "controller/servicesuti/securite/PolitiquesSecuriteParDefaut.h"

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
  // Runs before the test of AMode, so the inherited step receives both modes and decides for
  // itself what to do during a replay.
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

// Gives the rights in the byte form that group creation takes; the authorisation alone determines
// them.
std::vector<uint8_t> TGestionnaireGroupesUtilisateursInitiauxKX::GetDroitsGroupe(
    TypeGenreAutorisation AAutorisation) const {
  return OctetsDepuisEnsembleDroits(DroitsFonctionnelsAdminParDefaut(AAutorisation));
}

void TGestionnairePolitiqueSecuriteKX::AssurerArticlesInitiaux(bool AMode) {
  if (AMode) return;
  const TXiPolitiqueSecurite* politiques = GetBase()->GetTable<TXiPolitiqueSecurite>();
  // Without the policies' table, what exists cannot be known, so nothing is created.
  if (politiques == nullptr) return;
  for (const TypePolitiqueSecurite& politique : PolitiquesSecuriteParDefaut()) {
    // The test is by kind alone: an existing policy is kept even when its settings differ from the
    // default.
    if (politiques->ExistePolitique(politique.GenreIndividuAuthentifiable)) continue;
    try {
      // The try is inside the loop so that one kind's failure does not deprive the following kinds
      // of their policy.
      CreerPolitiqueSecuriteDepuis(*GetServicePolitiqueSecurite(*GetBase()), politique);
    } catch (const std::exception&) {
      // The kind stays without policy; the next opening tries again.
    }
  }
}

}  // namespace ql
