// The rights a console's session receives from its fillers: each is an
// extension of the session under its interface's identifier. Security's
// right objects implement them; their other operations are declared there.
#pragma once

#include <cstdint>
#include <span>

#include "framework/objets/Interface.h"

namespace ql {

// The administration of the controller itself: five capabilities, bits 0
// to 4 of one value, one operation each in the bits' order.
struct IDroitAdministrationServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{25E3ADB4-351E-461F-A611-ECC3B2520674}");

  // Bit 0: configuring the sent-mail base.
  virtual bool PeutConfigurerBaseCourriers() = 0;
  // Bit 1.
  virtual bool PeutAdministrerServeur() = 0;
  // Bit 2: putting the user base into and out of service.
  virtual bool PeutGererMiseEnService() = 0;
  // Bit 3: stopping the controller.
  virtual bool PeutArreterServeur() = 0;
  // Bit 4: creating the first super administrator.
  virtual bool PeutCreerPremierSuperAdministrateur() = 0;
};

// The capabilities of IDroitAdministrationServeur, by their bit.
enum class TypeCapaciteAdministrationServeur : uint8_t {
  ConfigurerBaseCourriers = 0,
  AdministrerServeur = 1,
  GererMiseEnService = 2,
  ArreterServeur = 3,
  CreerPremierSuperAdministrateur = 4,
};

// Whether ADroit grants ACapacite, through the operation of its bit.
bool AccordeCapacite(IDroitAdministrationServeur& ADroit, TypeCapaciteAdministrationServeur ACapacite);

// Data servers, secondary servers and users' assignments to them. Numbers
// are record numbers of the user base.
struct IDroitGestionServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5703DEC5-7F40-49E4-A69D-1D51D2933776}");

  // Creating data servers, secondary servers and models.
  virtual bool PeutCreerServeur() = 0;
  virtual bool PeutGererAffectations(uint32_t ANumeroServeurDonnees) = 0;
  // Putting a user into the group ANumeroGroupe on the data server.
  virtual bool PeutAffecterAuGroupe(uint32_t ANumeroServeurDonnees, uint32_t ANumeroGroupe) = 0;
  virtual bool PeutModifierServeurDonnees(uint32_t ANumeroServeurDonnees) = 0;
  virtual bool PeutModifierServeurSecondaire(uint32_t ANumeroServeurSecondaire) = 0;
};

// The account security of users: logins, passwords, two-factor settings and
// the security policy. Numbers are user record numbers.
struct IDroitGestionSecuriteUTI : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C1E4043C-15CC-4E09-AEE4-AC0EC6D9633C}");

  // Two-factor settings, known devices and the user's own password.
  virtual bool PeutGererSecuriteCompte(uint32_t ANumeroUtilisateur) = 0;
  // Resetting PIN codes and identifier sources.
  virtual bool PeutReinitialiserSecurite() = 0;
  virtual bool PeutModifierIdentification(uint32_t ANumeroUtilisateur) = 0;
  // Setting or clearing the password of ANumeroUtilisateur, by an
  // administrator acting on the data server ANumeroServeurDonneesDuModifiant.
  virtual bool PeutAffecterMotDePasse(uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonneesDuModifiant) = 0;
  virtual bool PeutForcerChangementMotDePasse(uint32_t ANumeroUtilisateur,
                                              uint32_t ANumeroServeurDonneesDuModifiant) = 0;
  virtual bool PeutGererPolitiqueSecurite() = 0;
};

struct IDroitAdministrationUtilisateurs : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{05186F99-023E-4DD9-9810-74E544722F51}");
};

// The product's business administration, by 32-bit right code.
struct IDroitsAdministrationMetier : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C90C7ADC-436D-4B0C-B726-9BF0AE5FF4D4}");

  // Raises "Droit non géré (%x)" for a code it does not know.
  virtual bool PossedeDroit(uint32_t ACode) = 0;
};

struct IDroitHebergement : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{951B6418-A962-4C93-9981-A8329BE84D7D}");

  virtual bool PeutAccederConsoleHebergement() = 0;
};

// Marker: using the sent-mail base.
struct IDroitBEE : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1D13134F-3D08-4AD5-96DD-262A0D0C9F54}");
};

// The rights below are implemented by the login layer from the user base.
// Application notifications: numbers are user record numbers (targets) and
// notification record numbers.
struct IDroitGestionNotifsApplicatives : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{701CD231-8E63-4CC7-A45C-79817769F54C}");

  virtual bool PeutCreer(std::span<const uint32_t> ANumerosCibles) = 0;
  virtual bool PeutSupprimer(std::span<const uint32_t> ANumerosNotifications) = 0;
  // Purging the notifications of a kind.
  virtual bool PeutSupprimerDeGenre() = 0;
  // Marking read or deleting the notifications of the target ANumeroUtilisateur.
  virtual bool PeutGererCible(uint32_t ANumeroUtilisateur) = 0;
};

struct IDroitsAdministration : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1857E434-45B4-4456-8F9D-8A271E0E2BD2}");

  virtual bool EstSuperAdministrateur() = 0;
};

// Importing and exporting product bases: five capabilities whose roles the
// controller does not use, answered for the product's code.
struct IDroitsImportExportBaseProduit : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A64C83D2-9F19-40AC-A989-4996E7CB7097}");

  virtual bool OperationReservee1() = 0;
  virtual bool OperationReservee2() = 0;
  virtual bool OperationReservee3() = 0;
  virtual bool OperationReservee4() = 0;
  virtual bool OperationReservee5() = 0;
};

// Whether a user may change the password of other users; the user base's
// password check finds it in the base's extension dictionary.
struct IGestionnaireDroitModifMdPUtilisateur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{63B0050F-3FB3-4958-9862-F79541D927A8}");

  // For the user AUtilisateur acting on the data server AServeurDonnees.
  [[nodiscard]] virtual bool PeutModifierMotDePasse(uint32_t AUtilisateur, uint32_t AServeurDonnees) = 0;
};

}  // namespace ql
