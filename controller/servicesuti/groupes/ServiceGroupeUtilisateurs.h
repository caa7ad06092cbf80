// The remote service that creates, duplicates, changes and deletes the user
// groups (the profiles of the console) of the user base. Every operation
// needs IDroitAdministrationUtilisateurs. Under bit 0 of the base's option
// byte the administration group is unique and may be neither renamed nor
// given another authorisation, other rights or other client kinds; without
// it, the last administration group may still be neither turned into
// another kind nor deleted. Deleting a group removes, in the same
// transaction, its members' assignments, its assignment templates and its
// family relations, through the sibling services of the base:
//
//   uint32_t numero = 0;
//   service->Creer(GA_Modif, u"Profs", connexions, droits, numero);
//   std::vector<uint32_t> copies;
//   static_cast<void>(service->DupliquerTableau(std::vector{numero}, copies, OOT_AnnulerSiErreur));
//   // copies: the group "Profs - Copie"
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/contrats/I_ServicesGroupesAffectations.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(ServiceGroupeUtilisateurs_RS_GroupeAdminExisteDeja,
                  u"un groupe utilisateurs de type \"Admin\" existe déjà !!")
QL_RESOURCESTRING(ServiceGroupeUtilisateurs_RS_GroupeAdministrationProtege,
                  u"Impossible de modifier le groupe \"Administration\"")
QL_RESOURCESTRING(ServiceGroupeUtilisateurs_RS_EnleverUtilisateursAvantAdministration,
                  u"Vous devez enlever les utilisateurs du profil avant de le transformer en \"Administration\".")
QL_RESOURCESTRING(ServiceGroupeUtilisateurs_RS_ModificationDernierGroupeAdministration,
                  u"Impossible de modifier le dernier groupe utilisateur de type Administration")
QL_RESOURCESTRING(ServiceGroupeUtilisateurs_RS_SuppressionDernierGroupeAdministration,
                  u"Impossible de supprimer le dernier groupe utilisateur de type Administration")
QL_RESOURCESTRING(ServiceGroupeUtilisateurs_RS_ValeurHorsEnumeration_DS, u"Valeur %d hors des valeurs de %s.")

// Longest name of a copy, and how many names are tried for it.
inline constexpr int32_t kLongueurMaxNomCopieGroupe = 32;
inline constexpr int32_t kNombreMaxEssaisNomCopieGroupe = 100;

class TServiceGroupeUtilisateurs : public TImplemente<TServiceBaseUtilisateurs, IServiceGroupeUtilisateurs> {
  QL_CLASSE(TServiceGroupeUtilisateurs, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  // A group created by a user (OCGU_Utilisateur).
  void Creer(TypeGenreAutorisation AAutorisation, const String& ANom,
             const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee,
             const TypeDroitsGenreClientMetier& ADroits, uint32_t& ANumeroCree) override;
  // Neither the emptiness nor the uniqueness of the name is checked here
  // (the table refuses a name another group has).
  void CreerAvecOrigineCreation(TypeGenreAutorisation AAutorisation,
                                TypeOrigineCreationGroupeUtilisateur AOrigineCreation, const String& ANom,
                                const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee,
                                const TypeDroitsGenreClientMetier& ADroits, uint32_t& ANumeroCree) override;
  // Each group in order, each in a transaction of its own: a copy named
  // "<name> - Copie", then "<name> - Copie (n)", within 32 characters. The
  // first failure ends the call with its exception; the copies made before
  // stay. AOption is not used; the answer is always nil.
  [[nodiscard]] IPtr<IResultat> DupliquerTableau(std::span<const uint32_t> ATableauGroupeUtilisateurs,
                                                 std::vector<uint32_t>& ATableauGroupesDupliques,
                                                 TypeOptionOperationTableau AOption) override;
  void ModifierAutorisation(uint32_t ANumeroGroupeUtilisateurs, TypeGenreAutorisation AAutorisation) override;
  void ModifierNom(uint32_t ANumeroGroupeUtilisateurs, const String& ANom) override;
  void ModifierDroits(uint32_t ANumeroGroupeUtilisateurs, const TypeDroitsGenreClientMetier& ADroits) override;
  void ModifierConnexionAutorisee(uint32_t ANumeroGroupeUtilisateurs, TypeGenreClientMetier AGenreClientMetier,
                                  bool AAutorise) override;
  // Allowed on the protected administration group.
  void ModifierOptionsDeconnexionAutomatique(uint32_t ANumeroGroupeUtilisateurs, bool AActive,
                                             int32_t ADelai) override;
  void Supprimer(uint32_t ANumeroGroupeUtilisateurs) override;
  // With OOT_AnnulerSiErreur the whole call is one transaction: the first
  // failure undoes every deletion of the call.
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauGroupesUtilisateurs,
                                                 TypeOptionOperationTableau AOption) override;

 protected:
  void DeclarerProxies() override;

 private:
  TXiGroupeUtilisateurs& Groupes() const;
  // Bit 0 of the base's option byte: a single administration group, which
  // may not be changed.
  bool AvecGroupeAdministrationUnique() const;
  // The group; raises "Impossible de modifier le groupe "Administration""
  // when it is protected.
  TypeGroupeUtilisateurs LireGroupeModifiable(uint32_t ANumero) const;
  bool EstDernierGroupeAdministration(uint32_t ANumero, const TypeGroupeUtilisateurs& AGroupe) const;
  uint32_t CreerGroupe(TypeGenreAutorisation AAutorisation, TypeOrigineCreationGroupeUtilisateur AOrigine,
                       const String& ANom, const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee,
                       const TypeDroitsGenreClientMetier& ADroits);
  uint32_t DupliquerGroupe(uint32_t ANumero);
  void SupprimerGroupe(uint32_t ANumero);
};

}  // namespace ql
