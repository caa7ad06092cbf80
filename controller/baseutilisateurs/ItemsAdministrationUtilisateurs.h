// The user-administration items of a usage profile's rights, as the
// console's rights tree shows them: one section for teachers and staff, one
// for students and parents. Each item is a heading or one right of the
// profile; the rows of an administrator profile (GA_Admin) leave out the
// password-reset items, so a row is first turned into its item.
#pragma once

#include <cstdint>

#include "framework/application/Type_GenreAutorisation.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"

namespace ql {

QL_RESOURCESTRING(ItemsAdministrationUtilisateurs_RS_Enseignants, u"Enseignants")
QL_RESOURCESTRING(ItemsAdministrationUtilisateurs_RS_CreerEnseignants, u"Créer des enseignants")
QL_RESOURCESTRING(ItemsAdministrationUtilisateurs_RS_ModifierEnseignants, u"Modifier des enseignants")
QL_RESOURCESTRING(ItemsAdministrationUtilisateurs_RS_SupprimerEnseignants, u"Supprimer des enseignants")
QL_RESOURCESTRING(ItemsAdministrationUtilisateurs_RS_RazMdpEnseignants,
                  u"Réinitialiser les mots de passe des enseignants")
QL_RESOURCESTRING(ItemsAdministrationUtilisateurs_RS_ApportDepassable,
                  u"Autoriser le dépassement de l'apport d'un professeur")
QL_RESOURCESTRING(ItemsAdministrationUtilisateurs_RS_Personnels, u"Personnels")
QL_RESOURCESTRING(ItemsAdministrationUtilisateurs_RS_VoirGererPersonnel, u"Afficher l'onglet Personnels")
QL_RESOURCESTRING(ItemsAdministrationUtilisateurs_RS_Etudiants, u"Étudiants")
QL_RESOURCESTRING(ItemsAdministrationUtilisateurs_RS_CreerEtudiants, u"Créer des étudiants")
QL_RESOURCESTRING(ItemsAdministrationUtilisateurs_RS_ModifierEtudiants, u"Modifier des étudiants")
QL_RESOURCESTRING(ItemsAdministrationUtilisateurs_RS_SupprimerEtudiants, u"Supprimer des étudiants")
QL_RESOURCESTRING(ItemsAdministrationUtilisateurs_RS_RazMdpEtudiants, u"Réinitialiser les mots de passe des étudiants")
QL_RESOURCESTRING(ItemsAdministrationUtilisateurs_RS_Organismes, u"Organismes et financements")
QL_RESOURCESTRING(ItemsAdministrationUtilisateurs_RS_ConsulterFinancements,
                  u"Consulter les organismes et les financements")
QL_RESOURCESTRING(ItemsAdministrationUtilisateurs_RS_SaisirFinancements, u"Saisir les organismes et financements")
QL_RESOURCESTRING(ItemsAdministrationUtilisateurs_RS_Parents, u"Parents")
QL_RESOURCESTRING(ItemsAdministrationUtilisateurs_RS_CreerParents, u"Créer des parents")
QL_RESOURCESTRING(ItemsAdministrationUtilisateurs_RS_ModifierParents, u"Modifier des parents")
QL_RESOURCESTRING(ItemsAdministrationUtilisateurs_RS_SupprimerParents, u"Supprimer des parents")
QL_RESOURCESTRING(ItemsAdministrationUtilisateurs_RS_RazMdpParents, u"Réinitialiser les mots de passe des parents")

QL_ENUMERATION(TypeUA_Modif_Ens, TUAMEns__Ens_Enseignant, TUAMEns_Ens_Creer, TUAMEns_Ens_Modif, TUAMEns_Ens_Suppr,
               TUAMEns_Ens_Raz_mdp, TUAMEns_Ens_ApportDepassable, TUAMEns__Ens_Personnel,
               TUAMEns_Ens_VoirGererPersonnel)
QL_ENUMERATION(TypeUA_Admin_Ens, TUAAEns__Ens_Enseignant, TUAAEns_Ens_Creer, TUAAEns_Ens_Modif, TUAAEns_Ens_Suppr,
               TUAAEns_Ens_ApportDepassable, TUAAEns__Ens_Personnel, TUAAEns_Ens_VoirGererPersonnel)
QL_ENUMERATION(TypeUA_Modif_Etu, TUAMEtu__Etu, TUAMEtu_Etu_Creer, TUAMEtu_Etu_Modif, TUAMEtu_Etu_Suppr,
               TUAMEtu_Etu_Raz_mdp, TUAMEtu__Org, TUAMEtu_Fin_Consulter, TUAMEtu_Fin_Editer, TUAMEtu__Par,
               TUAMEtu_Par_Creer, TUAMEtu_Par_Modif, TUAMEtu_Par_Suppr, TUAMEtu_Par_Raz_mdp)
QL_ENUMERATION(TypeUA_Admin_Etu, TUAAEtu__Etu, TUAAEtu_Etu_Creer, TUAAEtu_Etu_Modif, TUAAEtu_Etu_Suppr, TUAAEtu__Org,
               TUAAEtu_Fin_Consulter, TUAAEtu_Fin_Editer, TUAAEtu__Par, TUAAEtu_Par_Creer, TUAAEtu_Par_Modif,
               TUAAEtu_Par_Suppr)

// The user-administration rights of a profile, one Boolean per right item.
// Where they sit in the profile's stored rights belongs to the profile
// screens.
struct TypeDroitsAdministrationUtilisateurs {
  bool CreerEnseignants = false;
  bool ModifierEnseignants = false;
  bool SupprimerEnseignants = false;
  bool ReinitialiserMotsDePasseEnseignants = false;
  bool DepasserApportProfesseur = false;
  bool VoirGererPersonnels = false;
  bool CreerEtudiants = false;
  bool ModifierEtudiants = false;
  bool SupprimerEtudiants = false;
  bool ReinitialiserMotsDePasseEtudiants = false;
  bool ConsulterOrganismesFinancements = false;
  bool SaisirOrganismesFinancements = false;
  bool CreerParents = false;
  bool ModifierParents = false;
  bool SupprimerParents = false;
  bool ReinitialiserMotsDePasseParents = false;

  friend bool operator==(const TypeDroitsAdministrationUtilisateurs&,
                         const TypeDroitsAdministrationUtilisateurs&) = default;
};

// The item a row of an administrator profile stands for; a value outside
// the enumeration stands for the section's heading.
TypeUA_Modif_Ens ItemAdministration(TypeUA_Admin_Ens ALigne);
TypeUA_Modif_Etu ItemAdministration(TypeUA_Admin_Etu ALigne);
// The item of row ALigne of a section's tree built for AGenre: the rows of
// GA_Admin skip the password-reset items, those of the other kinds do not.
TypeUA_Modif_Ens ItemAdministrationEnsDeLigne(TypeGenreAutorisation AGenre, uint8_t ALigne);
TypeUA_Modif_Etu ItemAdministrationEtuDeLigne(TypeGenreAutorisation AGenre, uint8_t ALigne);

// The label; empty for a value outside the enumeration.
String LibelleItemAdministration(TypeUA_Modif_Ens AItem);
String LibelleItemAdministration(TypeUA_Modif_Etu AItem);
String LibelleItemAdministration(TypeUA_Admin_Ens ALigne);
String LibelleItemAdministration(TypeUA_Admin_Etu ALigne);

// A right item's value in ADroits; headings and values outside the
// enumeration leave AValeur as it was.
void LireDroitAdministration(TypeUA_Modif_Ens AItem, bool& AValeur, const TypeDroitsAdministrationUtilisateurs& ADroits);
void LireDroitAdministration(TypeUA_Modif_Etu AItem, bool& AValeur, const TypeDroitsAdministrationUtilisateurs& ADroits);
void LireDroitAdministration(TypeUA_Admin_Ens ALigne, bool& AValeur, const TypeDroitsAdministrationUtilisateurs& ADroits);
void LireDroitAdministration(TypeUA_Admin_Etu ALigne, bool& AValeur, const TypeDroitsAdministrationUtilisateurs& ADroits);

// Sets a right item's value in ADroits; headings and values outside the
// enumeration change nothing. Granting the entry of bodies and fundings
// grants their consultation too; withdrawing it keeps the consultation.
void EcrireDroitAdministration(TypeUA_Modif_Ens AItem, TypeDroitsAdministrationUtilisateurs& ADroits, bool AValeur);
void EcrireDroitAdministration(TypeUA_Modif_Etu AItem, TypeDroitsAdministrationUtilisateurs& ADroits, bool AValeur);
void EcrireDroitAdministration(TypeUA_Admin_Ens ALigne, TypeDroitsAdministrationUtilisateurs& ADroits, bool AValeur);
void EcrireDroitAdministration(TypeUA_Admin_Etu ALigne, TypeDroitsAdministrationUtilisateurs& ADroits, bool AValeur);

}  // namespace ql
