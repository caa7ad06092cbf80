// The persistence of a base's parameter objects, as the database object
// offers it to them. Declared for the parameter objects' sake; nothing in
// this system implements it, and it is not registered by name.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IPersistanceParametresBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3687E391-72A0-466A-B749-50A70439AAAD}");

  // Opens the persistence of the parameter set ANom.
  virtual void Ouvrir(StringView ANom) = 0;
  // Writes the parameter set's current values.
  virtual void Enregistrer() = 0;
  // Reads them back.
  virtual void Relire() = 0;
  // Whether a change is being written now.
  virtual bool EnregistrementEnCours() = 0;
  virtual void Fermer() = 0;
};

}  // namespace ql
