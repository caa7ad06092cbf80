// The rights a console's session receives from its fillers: each is an
// extension of the session under its interface's identifier. Security's
// right objects implement them; their other operations are declared there.
#pragma once

#include <cstdint>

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

struct IDroitGestionServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5703DEC5-7F40-49E4-A69D-1D51D2933776}");
};

struct IDroitGestionSecuriteUTI : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C1E4043C-15CC-4E09-AEE4-AC0EC6D9633C}");
};

struct IDroitAdministrationUtilisateurs : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{05186F99-023E-4DD9-9810-74E544722F51}");
};

struct IDroitsAdministrationMetier : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C90C7ADC-436D-4B0C-B726-9BF0AE5FF4D4}");
};

struct IDroitHebergement : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{951B6418-A962-4C93-9981-A8329BE84D7D}");
};

// Marker: using the sent-mail base.
struct IDroitBEE : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1D13134F-3D08-4AD5-96DD-262A0D0C9F54}");
};

// The rights below are implemented by the login layer from the user base.
struct IDroitGestionNotifsApplicatives : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{701CD231-8E63-4CC7-A45C-79817769F54C}");
};

struct IDroitsAdministration : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1857E434-45B4-4456-8F9D-8A271E0E2BD2}");
};

struct IDroitsImportExportBaseProduit : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A64C83D2-9F19-40AC-A989-4996E7CB7097}");
};

struct IGestionnaireDroitModifMdPUtilisateur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{998D5741-83FB-4946-A782-CE9D8B951B10}");
};

}  // namespace ql
