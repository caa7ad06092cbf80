// The check the publication administration runs before putting the user base
// into service: at least one super administrator must be able to log in, a
// user with FU_SuperAdministrateur, not deactivated, holding a password.
#pragma once

#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "data/administration/I_AbonneGestionPublication.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(ControleurUtilisateursAvantMiseEnService_RS_AucunSuperAdministrateur,
                  u"Vous devez attribuer un mot de passe à au moins un superadministrateur pour mettre la base en "
                  u"service.")
QL_RESOURCESTRING(ControleurUtilisateursAvantMiseEnService_RS_IdentifiantsAdministratifs,
                  u"De même, définissez, pour les utilisateurs administratifs, un identifiant et un mot de passe "
                  u"indispensables pour se connecter à la base.")

class TControleurUtilisateursAvantMiseEnService : public TImplemente<TObjetInterfacable, IAbonneGestionPublication> {
  QL_CLASSE(TControleurUtilisateursAvantMiseEnService, TObjetInterfacable)

 public:
  explicit TControleurUtilisateursAvantMiseEnService(IPtr<IGestionBaseUtilisateurs> AGestionBase)
      : TImplemente(true), FGestionBase(std::move(AGestionBase)) {}

  void SurPreMiseEnService() override {}
  // Raises EErreurMiseEnServiceMdPAdminNonValide, untitled, when no super
  // administrator can log in (or no base is loaded).
  void QueryActivation(const TypeContexteActivation& AContexte) override;
  void QueryDesactivation(const TypeContexteDesactivation&) override {}
  void SurChangementPublication(bool) override {}

  const IPtr<IGestionBaseUtilisateurs>& GetGestionBase() const { return FGestionBase; }

 private:
  const IPtr<IGestionBaseUtilisateurs> FGestionBase;
};

}  // namespace ql
