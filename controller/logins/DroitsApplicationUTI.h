// The rights of the application's own session and of the temporary session
// an import of another user base runs under: fixed answers.
//
//   ASession->AjouterExtension(IDroitGestionServeur::IID, Creer<TDroitGestionServeurApplication>());
#pragma once

#include <cstdint>
#include <span>

#include "framework/invocation/sessions/DroitsApi.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"

namespace ql {

// A user's own account security is the user's: the application manages
// everything else.
class TDroitGestionSecuriteUTIApplication : public TImplemente<TDroit, IDroitGestionSecuriteUTI> {
  QL_CLASSE(TDroitGestionSecuriteUTIApplication, TDroit)

 public:
  bool PeutGererSecuriteCompte(uint32_t) override { return false; }
  bool PeutReinitialiserSecurite() override { return true; }
  bool PeutModifierIdentification(uint32_t) override { return true; }
  bool PeutAffecterMotDePasse(uint32_t, uint32_t) override { return true; }
  bool PeutForcerChangementMotDePasse(uint32_t, uint32_t) override { return true; }
  bool PeutGererPolitiqueSecurite() override { return true; }
};

// An import brings accounts as they are, but not the security policy.
class TDroitGestionSecuriteUTImportBaseUTI : public TImplemente<TDroit, IDroitGestionSecuriteUTI> {
  QL_CLASSE(TDroitGestionSecuriteUTImportBaseUTI, TDroit)

 public:
  bool PeutGererSecuriteCompte(uint32_t) override { return true; }
  bool PeutReinitialiserSecurite() override { return true; }
  bool PeutModifierIdentification(uint32_t) override { return true; }
  bool PeutAffecterMotDePasse(uint32_t, uint32_t) override { return true; }
  bool PeutForcerChangementMotDePasse(uint32_t, uint32_t) override { return true; }
  bool PeutGererPolitiqueSecurite() override { return false; }
};

class TDroitGestionServeurApplication : public TImplemente<TDroit, IDroitGestionServeur> {
  QL_CLASSE(TDroitGestionServeurApplication, TDroit)

 public:
  bool PeutCreerServeur() override { return true; }
  bool PeutGererAffectations(uint32_t) override { return true; }
  bool PeutAffecterAuGroupe(uint32_t, uint32_t) override { return true; }
  bool PeutModifierServeurDonnees(uint32_t) override { return true; }
  bool PeutModifierServeurSecondaire(uint32_t) override { return true; }
};

// Targets manage their own notifications, never the application.
class TDroitGestionNotifsApplicativesApplication : public TImplemente<TDroit, IDroitGestionNotifsApplicatives> {
  QL_CLASSE(TDroitGestionNotifsApplicativesApplication, TDroit)

 public:
  bool PeutCreer(std::span<const uint32_t>) override { return true; }
  bool PeutSupprimer(std::span<const uint32_t>) override { return true; }
  bool PeutSupprimerDeGenre() override { return true; }
  bool PeutGererCible(uint32_t) override { return false; }
};

class TDroitsImportExportBaseProduitApplication : public TImplemente<TDroit, IDroitsImportExportBaseProduit> {
  QL_CLASSE(TDroitsImportExportBaseProduitApplication, TDroit)

 public:
  bool OperationReservee1() override { return true; }
  bool OperationReservee2() override { return true; }
  bool OperationReservee3() override { return true; }
  bool OperationReservee4() override { return true; }
  bool OperationReservee5() override { return true; }
};

}  // namespace ql
