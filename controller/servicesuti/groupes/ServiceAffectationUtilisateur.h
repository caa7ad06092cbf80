// The remote service that puts users into user groups on data servers: one
// assignment record per (data server, user), changed in place when the user
// moves to another group. It keeps the rules between super administrators,
// potential administrators and administration groups:
//   - a GA_Admin group takes only potential administrators (FU_AdminBasePotentiel)
//     when bit 1 of the user base's options is set;
//   - a super administrator belongs only to GA_Admin groups.
// Its single-record operations ask the session's IDroitGestionServeur about
// the data server (and group); its array operations only need the right to
// be present and leave the questions to the single operations. Each change
// tells the data servers to resynchronise their users.
//
//   CreerService<TServiceAffectationUtilisateur>(liste, base, netBase);
//   GetServiceAffectationUtilisateur(*base)->AffecterUtilisateurAuGroupe(serveur, utilisateur, groupe, numero);
#pragma once

#include <cstdint>
#include <span>

#include "controller/baseutilisateurs/contrats/I_ServicesGroupesAffectations.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

class TXiAffectationUtilisateur;

QL_RESOURCESTRING(ServiceAffectationUtilisateur_RS_UtilisateurNonAdministrateur, u"Utilisateur non administrateur !!!")
QL_RESOURCESTRING(ServiceAffectationUtilisateur_RS_SuperAdministrateurHorsAdministration,
                  u"Un SuperAdministrateur ne peut appartenir qu'à un groupe d'administration !!!")
QL_RESOURCESTRING(ServiceAffectationUtilisateur_RS_GroupeDeTypeInconnu, u"Groupe de type inconnu")

// Bit of the user base's second options byte: a GA_Admin group takes only
// potential administrators.
inline constexpr uint8_t kOptionBaseUTIAdministrateursPotentielsSeuls = 0x02;

class TServiceAffectationUtilisateur : public TImplemente<TServiceBaseUtilisateurs, IServiceAffectationUtilisateur> {
  QL_CLASSE(TServiceAffectationUtilisateur, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  // Asks PeutGererAffectations with the assignment's data server.
  void Supprimer(uint32_t ANumeroAffectationUtilisateur) override;
  // Supprimer for each number, under the caller's option.
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauAffectationsUtilisateur,
                                                 TypeOptionOperationTableau AOption) override;
  // Asks PeutAffecterAuGroupe. The user's assignment on the data server is
  // created, or moved to the group; when it is already in that group,
  // nothing is written. ANumeroCreeOuModifie: the assignment's number.
  void AffecterUtilisateurAuGroupe(uint32_t ANumeroServeurDonnees, uint32_t ANumeroUtilisateur,
                                   uint32_t ANumeroGroupe, uint32_t& ANumeroCreeOuModifie) override;
  // AffecterUtilisateurAuGroupe for each user; a user refused is skipped
  // without a word.
  void AffecterTableauUtilisateursAuGroupe(uint32_t ANumeroServeurDonnees,
                                           std::span<const uint32_t> ATableauUtilisateurs,
                                           uint32_t ANumeroGroupe) override;
  // Supprimer of the user's assignment on the data server when it is in
  // that group; nothing otherwise.
  void RetirerUtilisateurDuGroupe(uint32_t ANumeroServeurDonnees, uint32_t ANumeroUtilisateur,
                                  uint32_t ANumeroGroupe) override;
  // RetirerUtilisateurDuGroupe for each user; a user refused is skipped
  // without a word.
  void RetirerTableauUtilisateursDuGroupe(uint32_t ANumeroServeurDonnees,
                                          std::span<const uint32_t> ATableauUtilisateurs,
                                          uint32_t ANumeroGroupe) override;

 protected:
  void DeclarerProxies() override;

 private:
  TXiAffectationUtilisateur& Affectations() const;
  // Raises the membership rule's message when the user may not belong to
  // the group; EExceptionArticleInexistant when either does not exist.
  void VerifierAppartenance(uint32_t ANumeroUtilisateur, uint32_t ANumeroGroupe) const;
  uint32_t Creer(uint32_t ANumeroServeurDonnees, uint32_t ANumeroUtilisateur, uint32_t ANumeroGroupe);
  void Deplacer(uint32_t ANumeroAffectation, uint32_t ANumeroGroupe);
};

}  // namespace ql
