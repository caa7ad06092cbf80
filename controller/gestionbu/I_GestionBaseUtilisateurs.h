// How the console's session fillers and screens reach a controller's user
// base, and how the controller binds its own to its file.
#pragma once

#include <cstdint>

#include "data/netbase/I_InstanciateurBase.h"
#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

class TBaseXiUTI;

struct IGestionBaseUtilisateurs : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{56456DC1-F35D-45B6-9B82-E6DA9D29EDFE}");

  virtual IPtr<IInstanciateurBase> GetInstanciateurBase() = 0;
  // Nil while no user base is instantiated.
  virtual TBaseXiUTI* GetBase() = 0;
  // A base of kind 1 was instantiated since the main one (kind 0) was.
  virtual bool BaseAnnexeInstanciee() = 0;
  // Bit 0 of the option the manager was created with.
  virtual bool GetOptionCreation() = 0;
};

// What the controller's run phase does with its user base: instantiate it,
// bind it to its file, and let it go.
struct IGestionNetBaseUtilisateurs : virtual IGestionBaseUtilisateurs {
  static constexpr TGUID IID = QL_GUID("{E4BF91CA-B86B-48CF-B198-C6A7ABF57FB4}");

  // The user-base file's full path, empty when the manager has none.
  virtual String GetCheminFichier() = 0;
  // Instantiates the main base (kind 0), replacing the one held.
  virtual void InstancierBase() = 0;
  // Closes the main base and lets it go.
  virtual void LibererBase() = 0;
  // Binds the main base to its file: 0 no file path, 1 opened and loaded,
  // 2 unreadable file copied aside and replaced by a new base, 3 the file
  // could not be opened, 4 no file and a new base was created, 5 no file and
  // the creation failed, 6 the save that was asked for failed.
  virtual int32_t OuvrirFichier(bool ASauver, bool AOptionCreation, bool AOptionOuverture) = 0;
};

}  // namespace ql
