// Who a client session of a user of the user base stands for: a TQuiUTI of
// the user, for the sessions of executables and HTTP clients whose user is
// of kind 0 and not one of the controller's reserved administrators.
#pragma once

#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "framework/invocation/sessions/I_InstanciateurQui.h"
#include "framework/invocation/sessions/I_RemplisseurSessionUtilisateur.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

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
// TQuiUTI, ready once the user base is loaded. For now it gives nothing: the
// administrative rights come with the rights of each subsystem.
class TRemplisseurSessionAdministratifBaseUTIKX
    : public TImplemente<TObjetInterfacable, IRemplisseurSessionUtilisateur> {
  QL_CLASSE(TRemplisseurSessionAdministratifBaseUTIKX, TObjetInterfacable)

 public:
  explicit TRemplisseurSessionAdministratifBaseUTIKX(IPtr<IGestionBaseUtilisateurs> AGestion)
      : TImplemente(true), FGestion(std::move(AGestion)) {}

  bool ConcerneSession(const IPtr<ISessionUtilisateur>& ASession) override;
  bool PeutRemplir(const IPtr<ISessionUtilisateur>& ASession) override;
  void RemplirSession(const IPtr<ISessionUtilisateur>&) override {}

 private:
  IPtr<IGestionBaseUtilisateurs> FGestion;
};

}  // namespace ql
