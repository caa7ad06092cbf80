/*
 * Reads and stores the functional rights of a user group, and works out those of a user on a data
 * server. Stored bytes are cut down at reading to the bound of the group's authorisation, and a
 * user's rights are normally those of his group, so the user's question ends in the group's. When
 * there is no base or no group to read, the modification bound serves as the answer.
 */
#include "controller/logins/GestionDroitsFonctionnelsAdmin.h"

#include <utility>
#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"

namespace ql {

TGestionDroitsFonctionnelsAdmin::TGestionDroitsFonctionnelsAdmin(IPtr<IGestionBaseUtilisateurs> AGestionBaseUtilisateurs)
    : TImplemente(true), FGestionBaseUtilisateurs(std::move(AGestionBaseUtilisateurs)) {}

TypeDetailDroitsFonctionnels TGestionDroitsFonctionnelsAdmin::GetDroitsGroupe(uint32_t ANumeroGroupe) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const TBaseXiUTI* const base = FGestionBaseUtilisateurs ? FGestionBaseUtilisateurs->GetBase() : nullptr;
  const TXiGroupeUtilisateurs* const groupes = base != nullptr ? base->GetTable<TXiGroupeUtilisateurs>() : nullptr;
  if (groupes == nullptr) return DetailDepuisEnsembleDroits(BorneDroitsModification());
  const TypeGroupeUtilisateurs groupe = groupes->GetArticle(ANumeroGroupe);
  // The mask acts on the answer, not on the stored bytes: a stored right 220 shows for a GA_Admin
  // group and is dropped for a GA_Modif one.
  return DetailDepuisEnsembleDroits(EnsembleDroitsDepuisOctets(groupe.Droits) &
                                    BorneDroitsParAutorisation(groupe.Autorisations));
}

bool TGestionDroitsFonctionnelsAdmin::SetDroitsGroupe(uint32_t ANumeroGroupe,
                                                      const TypeDetailDroitsFonctionnels& ADroits) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Covers the conversion as well as the storing. Only Exception and its descendants become false;
  // anything else thrown reaches the caller.
  try {
    const std::vector<uint8_t> octets = OctetsDepuisEnsembleDroits(EnsembleDepuisDetailDroits(ADroits));
    TBaseXiUTI* const base = FGestionBaseUtilisateurs ? FGestionBaseUtilisateurs->GetBase() : nullptr;
    if (base == nullptr) return false;
    GetServiceGroupeUtilisateurs(*base)->ModifierDroits(ANumeroGroupe, octets);
    return true;
  } catch (const Exception&) {
    // The caller only learns that the rights were not stored.
    return false;
  }
}

TypeDetailDroitsFonctionnels TGestionDroitsFonctionnelsAdmin::GetDroitsUtilisateur(uint32_t ANumeroUtilisateur,
                                                                                  uint32_t ANumeroServeurDonnees) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const TBaseXiUTI* const base = FGestionBaseUtilisateurs ? FGestionBaseUtilisateurs->GetBase() : nullptr;
  const TXiUtilisateur* const utilisateurs = base != nullptr ? base->GetTable<TXiUtilisateur>() : nullptr;
  // Answered before the assignments are read: this user gets the administrator's bound, 220
  // included, whatever his group.
  if (utilisateurs != nullptr && utilisateurs->EstSPR(ANumeroUtilisateur))
    return DetailDepuisEnsembleDroits(BorneDroitsAdministrateur());
  const TXiAffectationUtilisateur* const affectations =
      base != nullptr ? base->GetTable<TXiAffectationUtilisateur>() : nullptr;
  const uint32_t groupe =
      affectations != nullptr ? affectations->GetNumeroGroupe(ANumeroUtilisateur, ANumeroServeurDonnees) : 0;
  // 0 stands both for no open base and for no group found on this data server, and must not be
  // passed on as a group number.
  if (groupe == 0) return DetailDepuisEnsembleDroits(BorneDroitsModification());
  return GetDroitsGroupe(groupe);
}

}  // namespace ql
