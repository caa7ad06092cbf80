// The remote service that puts users into user groups inside data-server
// models, so that a data server made from a model receives its assignments:
// one record per (model, user), changed in place when the user moves to
// another group. A GA_Admin group takes only potential administrators
// (FU_AdminBasePotentiel) whatever the base's options. Every operation asks
// the session's IDroitGestionServeur whether it may create servers; nothing
// is announced to the data servers.
#pragma once

#include <cstdint>

#include "controller/baseutilisateurs/contrats/I_ServicesGroupesAffectations.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

class TXiModeleAffectationUtilisateur;

QL_RESOURCESTRING(ServiceModeleAffectationUtilisateur_RS_UtilisateurNonAdministrateur,
                  u"utilisateur non administrateur !!!")

class TServiceModeleAffectationUtilisateur
    : public TImplemente<TServiceBaseUtilisateurs, IServiceModeleAffectationUtilisateur> {
  QL_CLASSE(TServiceModeleAffectationUtilisateur, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  void Supprimer(uint32_t ANumeroModeleAffectationUtilisateur) override;
  // The user's record in the model is created, or moved to the group;
  // ANumeroCreeOuModifie: its number.
  void AffecterUtilisateurAuGroupe(uint32_t ANumeroModeleServeurDonnees, uint32_t ANumeroUtilisateur,
                                   uint32_t ANumeroGroupe, uint32_t& ANumeroCreeOuModifie) override;

 protected:
  void DeclarerProxies() override;

 private:
  TXiModeleAffectationUtilisateur& Modeles() const;
  // The user's record in the model; 0 when none.
  uint32_t Chercher(uint32_t ANumeroModeleServeurDonnees, uint32_t ANumeroUtilisateur) const;
  uint32_t Creer(uint32_t ANumeroModeleServeurDonnees, uint32_t ANumeroUtilisateur, uint32_t ANumeroGroupe);
  void Deplacer(uint32_t ANumeroModeleAffectation, uint32_t ANumeroGroupe);
};

}  // namespace ql
