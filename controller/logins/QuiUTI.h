// Who a session of a user of the user base stands for: the user's number in
// the users table is found by its identifier, and the user's record read
// from the base the manager holds at each question.
#pragma once

#include <cstdint>

#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "framework/invocation/sessions/Qui.h"

namespace ql {

class TQuiUTI : public TQui {
  QL_CLASSE(TQuiUTI, TQui)

 public:
  // AGestion is held; AIdentUtilisateur is the user's identifier (Ident).
  TQuiUTI(IPtr<IGestionBaseUtilisateurs> AGestion, int32_t AIdentUtilisateur);

  uint32_t GetIdentUtilisateur() override { return static_cast<uint32_t>(FIdentUtilisateur); }
  // The user's number (GetNumeroUtilisateur).
  uint32_t GetIdentSecondaire() override { return GetNumeroUtilisateur(); }
  uint8_t GetGenreIndividu() override { return 0; }
  // The user's name; empty when the base does not hold the user.
  String GetIdentite(int32_t AForme) override;
  // The user's login; empty when the base does not hold the user.
  TypeLoginOffusque GetLogin() override;
  // Empty: the users table keeps no password secret yet.
  TypeMotDePasseOffusque GetEmpreinteMotDePasse() override { return {}; }
  // The user's functions hold FU_SuperAdministrateur.
  bool EstSuperAdministrateur() override;

  // The user's number in the users table; 0 without base or user.
  uint32_t GetNumeroUtilisateur() const;
  // False without base or user.
  bool LireUtilisateur(TypeUtilisateur& AUtilisateur) const;
  // The user's functions hold FU_AdminBasePotentiel.
  bool EstAdminBasePotentiel() const;
  const IPtr<IGestionBaseUtilisateurs>& GetGestion() const { return FGestion; }

 private:
  IPtr<IGestionBaseUtilisateurs> FGestion;
  int32_t FIdentUtilisateur;
};

// A console's administrator known by the user base.
class TQuiAdminServeurUTI : public TQuiUTI {
  QL_CLASSE(TQuiAdminServeurUTI, TQuiUTI)

 public:
  using TQuiUTI::TQuiUTI;
};

}  // namespace ql
