#include "controller/logins/DroitsAdministratifsUTI.h"

// Provisional answers: every question is refused until the rights read the
// user base.

namespace ql {

bool TDroitGestionSecuriteUTIAdministratif::PeutGererSecuriteCompte(uint32_t) { return false; }
bool TDroitGestionSecuriteUTIAdministratif::PeutReinitialiserSecurite() { return false; }
bool TDroitGestionSecuriteUTIAdministratif::PeutModifierIdentification(uint32_t) { return false; }
bool TDroitGestionSecuriteUTIAdministratif::PeutGererPolitiqueSecurite() { return false; }
bool TDroitGestionSecuriteUTIAdministratifKX::EstAdminBasePotentiel() { return false; }
bool TDroitGestionSecuriteUTIAdministratifKX::PeutAffecterMotDePasse(uint32_t, uint32_t) { return false; }
bool TDroitGestionSecuriteUTIAdministratifKX::PeutForcerChangementMotDePasse(uint32_t, uint32_t) { return false; }

bool TDroitGestionServeurAdministratifKX::PeutCreerServeur() { return false; }
bool TDroitGestionServeurAdministratifKX::PeutGererAffectations(uint32_t) { return false; }
bool TDroitGestionServeurAdministratifKX::PeutAffecterAuGroupe(uint32_t, uint32_t) { return false; }
bool TDroitGestionServeurAdministratifKX::PeutModifierServeurDonnees(uint32_t) { return false; }
bool TDroitGestionServeurAdministratifKX::PeutModifierServeurSecondaire(uint32_t) { return false; }
bool TDroitGestionServeurAdministratifKX::AdministreServeurDonnees(uint32_t) { return false; }

bool TDroitGestionNotifsApplicativesAdministratif::PeutCreer(std::span<const uint32_t>) { return false; }
bool TDroitGestionNotifsApplicativesAdministratif::PeutSupprimer(std::span<const uint32_t>) { return false; }
bool TDroitGestionNotifsApplicativesAdministratif::PeutGererCible(uint32_t) { return false; }

bool TDroitsAdministrationAdministratifConnecte::EstSuperAdministrateur() { return false; }

bool TDroitsAdministrationMetierAdministratif::PossedeDroit(uint32_t) { return false; }
uint8_t TDroitsAdministrationMetierAdministratif::GenreControle(uint32_t) { return 0; }
uint8_t TDroitsAdministrationMetierAdministratifKX::GenreControle(uint32_t) { return 0; }

bool TDroitHebergementAdministratif::PeutAccederConsoleHebergement() { return false; }

}  // namespace ql
