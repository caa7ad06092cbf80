// The who-object creators and session fillers the console registers on the
// session manager of each administered controller: the anonymous
// administrator (user -2, right kDroitAdminServeurAnonyme: nothing), the
// administrator of the first connection (user -1, right
// kDroitAdminServeurPremiereConnexion: creating the first super
// administrator only, on a controller only), and the
// administrator known by the user base, whose rights wait for the base to be
// open. Each creator accepts executable and HTTP client sessions whose third
// access byte is 0.
//
//   gestion->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdministratifASUTI>(gestionBase));
//   gestion->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdministratifASUTIKX>(gestionBase));
//   gestion->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdminServeurAnonyme>());
//   gestion->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdminServeurAnonyme>());
#pragma once

#include <cstdint>
#include <memory>

#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "framework/invocation/sessions/I_InstanciateurQui.h"
#include "framework/invocation/sessions/I_RemplisseurSessionUtilisateur.h"
#include "framework/objets/ObjetInterfacable.h"
#include "security/droits/DroitsAdministrationServeur.h"

namespace ql {

// The reserved user identifiers, which never name a user of the user base
// (0xFFFFFFFE and 0xFFFFFFFF as the unsigned identifiers of the sessions):
// the console admitted without a password outside the first connection while
// the user base has no valid super-administrator, and the administrator of
// the first connection. The controller makes no who-object for the former.
inline constexpr int32_t kIdentAdminServeurAnonyme = -2;
inline constexpr int32_t kIdentAdminServeurPremiereConnexion = -1;

// A client session (an executable's or an HTTP client's) of a user of kind
// 0 who is not one of the reserved administrators.
bool SessionUtilisateurBase(TypeGenreSession AGenre, uint8_t AGenreUtilisateur, int32_t AIdentUtilisateur);

// The administrator of the controller itself, known by its reserved user
// identifier (AIdentReserve).
class TInstanciateurQuiAdminServeurReserve : public TImplemente<TObjetInterfacable, IInstanciateurQui> {
  QL_CLASSE(TInstanciateurQuiAdminServeurReserve, TObjetInterfacable)

 public:
  explicit TInstanciateurQuiAdminServeurReserve(int32_t AIdentReserve) : TImplemente(true), FIdent(AIdentReserve) {}
  bool AccepteSession(TypeGenreSession AGenre, const TGUID& AIdSession, uint8_t AGenreUtilisateur,
                      int32_t AIdentUtilisateur) override;
  // A TQuiAdminServeur.
  std::unique_ptr<TQui> CreerQui(TypeGenreSession AGenre, const TGUID& AIdSession, uint8_t AGenreUtilisateur,
                                 int32_t AIdentUtilisateur, uint32_t AValeur) override;

 private:
  int32_t FIdent;
};

// Gives a TQuiAdminServeur of the reserved identifier its administration
// right of AValeur, at once.
class TRemplisseurSessionAdminServeurReserve : public TImplemente<TObjetInterfacable, IRemplisseurSessionUtilisateur> {
  QL_CLASSE(TRemplisseurSessionAdminServeurReserve, TObjetInterfacable)

 public:
  TRemplisseurSessionAdminServeurReserve(int32_t AIdentReserve, uint32_t AValeur)
      : TImplemente(true), FIdent(AIdentReserve), FValeur(AValeur) {}
  bool ConcerneSession(const IPtr<ISessionUtilisateur>& ASession) override;
  bool PeutRemplir(const IPtr<ISessionUtilisateur>&) override { return true; }
  void RemplirSession(const IPtr<ISessionUtilisateur>& ASession) override;

 private:
  int32_t FIdent;
  uint32_t FValeur;
};

class TInstanciateurQuiAdminServeurAnonyme : public TInstanciateurQuiAdminServeurReserve {
  QL_CLASSE(TInstanciateurQuiAdminServeurAnonyme, TInstanciateurQuiAdminServeurReserve)

 public:
  TInstanciateurQuiAdminServeurAnonyme() : TInstanciateurQuiAdminServeurReserve(kIdentAdminServeurAnonyme) {}
};

class TRemplisseurSessionAdminServeurAnonyme : public TRemplisseurSessionAdminServeurReserve {
  QL_CLASSE(TRemplisseurSessionAdminServeurAnonyme, TRemplisseurSessionAdminServeurReserve)

 public:
  TRemplisseurSessionAdminServeurAnonyme()
      : TRemplisseurSessionAdminServeurReserve(kIdentAdminServeurAnonyme, kDroitAdminServeurAnonyme) {}
};

// AClientsHttpSeuls: only HTTP client sessions (the controller's own, whose
// first connection is made on its administration HTTP server alone), never
// an executable's session, whatever its login.
class TInstanciateurQuiAdminServeurPremiereConnexion : public TInstanciateurQuiAdminServeurReserve {
  QL_CLASSE(TInstanciateurQuiAdminServeurPremiereConnexion, TInstanciateurQuiAdminServeurReserve)

 public:
  explicit TInstanciateurQuiAdminServeurPremiereConnexion(bool AClientsHttpSeuls = false)
      : TInstanciateurQuiAdminServeurReserve(kIdentAdminServeurPremiereConnexion), FClientsHttpSeuls(AClientsHttpSeuls) {}
  bool AccepteSession(TypeGenreSession AGenre, const TGUID& AIdSession, uint8_t AGenreUtilisateur,
                      int32_t AIdentUtilisateur) override {
    return (!FClientsHttpSeuls || AGenre == gsClientHttp) &&
           TInstanciateurQuiAdminServeurReserve::AccepteSession(AGenre, AIdSession, AGenreUtilisateur,
                                                                AIdentUtilisateur);
  }

 private:
  bool FClientsHttpSeuls;
};

class TRemplisseurSessionAdminServeurPremiereConnexion : public TRemplisseurSessionAdminServeurReserve {
  QL_CLASSE(TRemplisseurSessionAdminServeurPremiereConnexion, TRemplisseurSessionAdminServeurReserve)

 public:
  TRemplisseurSessionAdminServeurPremiereConnexion()
      : TRemplisseurSessionAdminServeurReserve(kIdentAdminServeurPremiereConnexion,
                                               kDroitAdminServeurPremiereConnexion) {}
};

// Any other user identifier: a TQuiAdminServeurUTI of the user-base manager.
class TInstanciateurQuiAdministratifASUTI : public TImplemente<TObjetInterfacable, IInstanciateurQui> {
  QL_CLASSE(TInstanciateurQuiAdministratifASUTI, TObjetInterfacable)

 public:
  explicit TInstanciateurQuiAdministratifASUTI(IPtr<IGestionBaseUtilisateurs> AGestion);
  bool AccepteSession(TypeGenreSession AGenre, const TGUID& AIdSession, uint8_t AGenreUtilisateur,
                      int32_t AIdentUtilisateur) override;
  std::unique_ptr<TQui> CreerQui(TypeGenreSession AGenre, const TGUID& AIdSession, uint8_t AGenreUtilisateur,
                                 int32_t AIdentUtilisateur, uint32_t AValeur) override;

 private:
  IPtr<IGestionBaseUtilisateurs> FGestion;
};

// Fills the sessions of TQuiAdminServeurUTI once the manager's base is open:
// the server-management right, then, when the base holds the user with
// FU_SuperAdministrateur, the super administrator's right.
class TRemplisseurSessionAdministratifASUTI : public TImplemente<TObjetInterfacable, IRemplisseurSessionUtilisateur> {
  QL_CLASSE(TRemplisseurSessionAdministratifASUTI, TObjetInterfacable)

 public:
  explicit TRemplisseurSessionAdministratifASUTI(IPtr<IGestionBaseUtilisateurs> AGestion);
  bool ConcerneSession(const IPtr<ISessionUtilisateur>& ASession) override;
  bool PeutRemplir(const IPtr<ISessionUtilisateur>& ASession) override;
  void RemplirSession(const IPtr<ISessionUtilisateur>& ASession) override;

 protected:
  const IPtr<IGestionBaseUtilisateurs>& GetGestion() const { return FGestion; }

 private:
  IPtr<IGestionBaseUtilisateurs> FGestion;
};

// The product's: after its parent's rights, the user-base security right,
// the users' administration for a potential base administrator, the
// business administration and the hosting right.
class TRemplisseurSessionAdministratifASUTIKX : public TRemplisseurSessionAdministratifASUTI {
  QL_CLASSE(TRemplisseurSessionAdministratifASUTIKX, TRemplisseurSessionAdministratifASUTI)

 public:
  using TRemplisseurSessionAdministratifASUTI::TRemplisseurSessionAdministratifASUTI;
  void RemplirSession(const IPtr<ISessionUtilisateur>& ASession) override;
};

}  // namespace ql
