// Who a client session of a user of the user base stands for: a TQuiUTI of
// the user, for the sessions of executables and HTTP clients whose user is
// of kind 0 and not one of the controller's reserved administrators.
#pragma once

#include <utility>

#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "framework/invocation/sessions/I_InstanciateurQui.h"
#include "framework/invocation/sessions/I_RemplisseurSessionUtilisateur.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TQuiUTI;

class TInstanciateurQuiAdministratif : public TImplemente<TObjetInterfacable, IInstanciateurQui> {
  QL_CLASSE(TInstanciateurQuiAdministratif, TObjetInterfacable)

 public:
  explicit TInstanciateurQuiAdministratif(IPtr<IGestionBaseUtilisateurs> AGestion)
      : TImplemente(true), FGestion(std::move(AGestion)) {}

  bool AccepteSession(TypeGenreSession AGenre, const TGUID& AIdSession, uint8_t AGenreUtilisateur,
                      int32_t AIdentUtilisateur) override;
  std::unique_ptr<TQui> CreerQui(TypeGenreSession AGenre, const TGUID& AIdSession, uint8_t AGenreUtilisateur,
                                 int32_t AIdentUtilisateur, uint32_t AValeur) override;

 private:
  IPtr<IGestionBaseUtilisateurs> FGestion;
};

// The filler of the sessions of the user base's users: concerned by a
// TQuiUTI, ready once the manager holds a loaded user base. It gives, in
// this order: the administration right of the connected user, the
// controller's administration right to a super-administrator only, the
// sent-mail base marker, the application notifications right.
//
//   gestion->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdministratifBaseUTIKX>(gestionBase));
class TRemplisseurSessionAdministratifBaseUTI : public TImplemente<TObjetInterfacable, IRemplisseurSessionUtilisateur> {
  QL_CLASSE(TRemplisseurSessionAdministratifBaseUTI, TObjetInterfacable)

 public:
  explicit TRemplisseurSessionAdministratifBaseUTI(IPtr<IGestionBaseUtilisateurs> AGestion)
      : TImplemente(true), FGestion(std::move(AGestion)) {}

  bool ConcerneSession(const IPtr<ISessionUtilisateur>& ASession) override;
  bool PeutRemplir(const IPtr<ISessionUtilisateur>& ASession) override;
  // Raises EInvalidCast when the session's who-object is no TQuiUTI
  // (ConcerneSession keeps such sessions away).
  void RemplirSession(const IPtr<ISessionUtilisateur>& ASession) override;

 protected:
  const IPtr<IGestionBaseUtilisateurs>& GetGestion() const { return FGestion; }
  // The session's who-object as a TQuiUTI; EInvalidCast otherwise.
  static TQuiUTI& QuiUTI(const IPtr<ISessionUtilisateur>& ASession);

 private:
  IPtr<IGestionBaseUtilisateurs> FGestion;
};

// The product's, the one the controller registers: its parent's rights,
// then server management, user-base security, the users' administration
// (to a holder of FU_AdminBasePotentiel only), business administration and
// hosting (mode 0).
class TRemplisseurSessionAdministratifBaseUTIKX : public TRemplisseurSessionAdministratifBaseUTI {
  QL_CLASSE(TRemplisseurSessionAdministratifBaseUTIKX, TRemplisseurSessionAdministratifBaseUTI)

 public:
  using TRemplisseurSessionAdministratifBaseUTI::TRemplisseurSessionAdministratifBaseUTI;

  void RemplirSession(const IPtr<ISessionUtilisateur>& ASession) override;
};

}  // namespace ql
