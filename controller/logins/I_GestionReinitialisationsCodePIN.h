// The one-time codes that let a user who forgot the PIN choose a new one:
// a code is asked for a user and a mail address, sent to that address, and
// checked when the user types it. One store serves the whole controller, on
// the main thread.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

// One pending reset request.
struct TypeDemandeReinitialisationPIN {
  uint8_t GenreUtilisateur = 0;
  uint32_t IdentUtilisateur = 0;
  String AdresseMail;
  int64_t TickcountMax = 0;  // expiry, on the injected tick clock (ms)
  bool Valide = false;
  TypeMotDePasseOffusque Code;
};

struct IGestionReinitialisationsCodePIN : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{F86AAF6F-CB06-4C74-876E-B940FB56BF3D}");

  // Draws a new code for the user, valid 30 minutes, and sends it by mail
  // to AAdresseMail. Raises ECourrierHtml for an address a mail cannot be
  // sent to (nothing kept then).
  virtual void DemanderCodeReinitialisation(uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
                                            const String& AAdresseMail) = 0;
  // True when a code asked for this user and exactly this address, still
  // valid and not expired, has the value ACode; with AInvalider the code
  // matched is used up.
  [[nodiscard]] virtual bool VerifierCodeReinitialisation(uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
                                                          const String& AAdresseMail,
                                                          const TypeMotDePasseOffusque& ACode, bool AInvalider) = 0;
};

}  // namespace ql
