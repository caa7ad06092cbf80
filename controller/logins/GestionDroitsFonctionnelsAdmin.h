// The functional rights of the administrators, read from and written to the
// user groups of the user base its manager holds open. Bounds apply when
// reading: a group's stored rights are kept within the bound of its
// authorisation (only GA_Admin groups can carry the password right), the
// supervisor gets the administrator bound on every data server and a user
// without group there the modification bound. Writing stores the record as
// it is, through the base's group service. Stateless: every answer reads the
// base open at that moment. Main thread only.
#pragma once

#include <cstdint>

#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/logins/I_GestionDroitsFonctionnelsAdmin.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TGestionDroitsFonctionnelsAdmin : public TImplemente<TObjetInterfacable, IGestionDroitsFonctionnelsAdmin> {
  QL_CLASSE(TGestionDroitsFonctionnelsAdmin, TObjetInterfacable)

 public:
  explicit TGestionDroitsFonctionnelsAdmin(IPtr<IGestionBaseUtilisateurs> AGestionBaseUtilisateurs);

  // Without base or groups table: the modification bound. Raises the
  // groups table's EExceptionArticleInexistant for an absent group.
  TypeDetailDroitsFonctionnels GetDroitsGroupe(uint32_t ANumeroGroupe) override;
  // Through ModifierDroits of the base's group service, as 32 bytes; false,
  // the cause swallowed, when anything raised (no base, no service, the
  // service's refusal).
  [[nodiscard]] bool SetDroitsGroupe(uint32_t ANumeroGroupe, const TypeDetailDroitsFonctionnels& ADroits) override;
  // The supervisor: the administrator bound. Else the rights of the user's
  // group on the data server, the modification bound when it has none there
  // (or without base).
  TypeDetailDroitsFonctionnels GetDroitsUtilisateur(uint32_t ANumeroUtilisateur,
                                                    uint32_t ANumeroServeurDonnees) override;
  [[nodiscard]] bool OperationReservee4() override { return true; }
  [[nodiscard]] bool OperationReservee5() override { return true; }
  [[nodiscard]] bool OperationReservee6() override { return true; }
  [[nodiscard]] bool OperationReservee7() override { return true; }

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUtilisateurs;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
