#include "controller/baseutilisateurs/ItemsAdministrationUtilisateurs.h"

#include <iterator>

namespace ql {

namespace {

using TDroitAdministration = bool TypeDroitsAdministrationUtilisateurs::*;
using TDroits = TypeDroitsAdministrationUtilisateurs;

// One item: its label and its right (nil for a heading).
struct TDescriptionItemAdministration {
  const TResourceString* Libelle;
  TDroitAdministration Droit;
};

// In the order of TypeUA_Modif_Ens.
constexpr TDescriptionItemAdministration kItemsEnseignants[] = {
    {&ItemsAdministrationUtilisateurs_RS_Enseignants, nullptr},
    {&ItemsAdministrationUtilisateurs_RS_CreerEnseignants, &TDroits::CreerEnseignants},
    {&ItemsAdministrationUtilisateurs_RS_ModifierEnseignants, &TDroits::ModifierEnseignants},
    {&ItemsAdministrationUtilisateurs_RS_SupprimerEnseignants, &TDroits::SupprimerEnseignants},
    {&ItemsAdministrationUtilisateurs_RS_RazMdpEnseignants, &TDroits::ReinitialiserMotsDePasseEnseignants},
    {&ItemsAdministrationUtilisateurs_RS_ApportDepassable, &TDroits::DepasserApportProfesseur},
    {&ItemsAdministrationUtilisateurs_RS_Personnels, nullptr},
    {&ItemsAdministrationUtilisateurs_RS_VoirGererPersonnel, &TDroits::VoirGererPersonnels},
};
static_assert(std::size(kItemsEnseignants) == TUAMEns_Ens_VoirGererPersonnel + 1);

// In the order of TypeUA_Modif_Etu.
constexpr TDescriptionItemAdministration kItemsEtudiants[] = {
    {&ItemsAdministrationUtilisateurs_RS_Etudiants, nullptr},
    {&ItemsAdministrationUtilisateurs_RS_CreerEtudiants, &TDroits::CreerEtudiants},
    {&ItemsAdministrationUtilisateurs_RS_ModifierEtudiants, &TDroits::ModifierEtudiants},
    {&ItemsAdministrationUtilisateurs_RS_SupprimerEtudiants, &TDroits::SupprimerEtudiants},
    {&ItemsAdministrationUtilisateurs_RS_RazMdpEtudiants, &TDroits::ReinitialiserMotsDePasseEtudiants},
    {&ItemsAdministrationUtilisateurs_RS_Organismes, nullptr},
    {&ItemsAdministrationUtilisateurs_RS_ConsulterFinancements, &TDroits::ConsulterOrganismesFinancements},
    {&ItemsAdministrationUtilisateurs_RS_SaisirFinancements, &TDroits::SaisirOrganismesFinancements},
    {&ItemsAdministrationUtilisateurs_RS_Parents, nullptr},
    {&ItemsAdministrationUtilisateurs_RS_CreerParents, &TDroits::CreerParents},
    {&ItemsAdministrationUtilisateurs_RS_ModifierParents, &TDroits::ModifierParents},
    {&ItemsAdministrationUtilisateurs_RS_SupprimerParents, &TDroits::SupprimerParents},
    {&ItemsAdministrationUtilisateurs_RS_RazMdpParents, &TDroits::ReinitialiserMotsDePasseParents},
};
static_assert(std::size(kItemsEtudiants) == TUAMEtu_Par_Raz_mdp + 1);

// The item of each row of an administrator profile.
constexpr TypeUA_Modif_Ens kItemsLignesAdminEns[] = {
    TUAMEns__Ens_Enseignant,      TUAMEns_Ens_Creer,      TUAMEns_Ens_Modif,
    TUAMEns_Ens_Suppr,            TUAMEns_Ens_ApportDepassable, TUAMEns__Ens_Personnel,
    TUAMEns_Ens_VoirGererPersonnel,
};
static_assert(std::size(kItemsLignesAdminEns) == TUAAEns_Ens_VoirGererPersonnel + 1);

constexpr TypeUA_Modif_Etu kItemsLignesAdminEtu[] = {
    TUAMEtu__Etu,          TUAMEtu_Etu_Creer,  TUAMEtu_Etu_Modif, TUAMEtu_Etu_Suppr,
    TUAMEtu__Org,          TUAMEtu_Fin_Consulter, TUAMEtu_Fin_Editer, TUAMEtu__Par,
    TUAMEtu_Par_Creer,     TUAMEtu_Par_Modif,  TUAMEtu_Par_Suppr,
};
static_assert(std::size(kItemsLignesAdminEtu) == TUAAEtu_Par_Suppr + 1);

// The description of an item; nil outside its table.
template <size_t N>
const TDescriptionItemAdministration* DescriptionItemAdministration(const TDescriptionItemAdministration (&ATable)[N],
                                                                    size_t AItem) {
  return AItem < N ? &ATable[AItem] : nullptr;
}

String LibelleDansTable(const TDescriptionItemAdministration* AItem) {
  return AItem ? ChargerChaineRessource(*AItem->Libelle) : String();
}

void LireDansTable(const TDescriptionItemAdministration* AItem, bool& AValeur, const TDroits& ADroits) {
  if (AItem && AItem->Droit) AValeur = ADroits.*(AItem->Droit);
}

void EcrireDansTable(const TDescriptionItemAdministration* AItem, TDroits& ADroits, bool AValeur) {
  if (AItem && AItem->Droit) ADroits.*(AItem->Droit) = AValeur;
}

}  // namespace

TypeUA_Modif_Ens ItemAdministration(TypeUA_Admin_Ens ALigne) {
  return ALigne < std::size(kItemsLignesAdminEns) ? kItemsLignesAdminEns[ALigne] : TUAMEns__Ens_Enseignant;
}

TypeUA_Modif_Etu ItemAdministration(TypeUA_Admin_Etu ALigne) {
  return ALigne < std::size(kItemsLignesAdminEtu) ? kItemsLignesAdminEtu[ALigne] : TUAMEtu__Etu;
}

TypeUA_Modif_Ens ItemAdministrationEnsDeLigne(TypeGenreAutorisation AGenre, uint8_t ALigne) {
  return AGenre == GA_Admin ? ItemAdministration(static_cast<TypeUA_Admin_Ens>(ALigne))
                            : static_cast<TypeUA_Modif_Ens>(ALigne);
}

TypeUA_Modif_Etu ItemAdministrationEtuDeLigne(TypeGenreAutorisation AGenre, uint8_t ALigne) {
  return AGenre == GA_Admin ? ItemAdministration(static_cast<TypeUA_Admin_Etu>(ALigne))
                            : static_cast<TypeUA_Modif_Etu>(ALigne);
}

String LibelleItemAdministration(TypeUA_Modif_Ens AItem) {
  return LibelleDansTable(DescriptionItemAdministration(kItemsEnseignants, AItem));
}
String LibelleItemAdministration(TypeUA_Modif_Etu AItem) {
  return LibelleDansTable(DescriptionItemAdministration(kItemsEtudiants, AItem));
}
String LibelleItemAdministration(TypeUA_Admin_Ens ALigne) {
  return LibelleItemAdministration(ItemAdministration(ALigne));
}
String LibelleItemAdministration(TypeUA_Admin_Etu ALigne) {
  return LibelleItemAdministration(ItemAdministration(ALigne));
}

void LireDroitAdministration(TypeUA_Modif_Ens AItem, bool& AValeur, const TDroits& ADroits) {
  LireDansTable(DescriptionItemAdministration(kItemsEnseignants, AItem), AValeur, ADroits);
}
void LireDroitAdministration(TypeUA_Modif_Etu AItem, bool& AValeur, const TDroits& ADroits) {
  LireDansTable(DescriptionItemAdministration(kItemsEtudiants, AItem), AValeur, ADroits);
}
void LireDroitAdministration(TypeUA_Admin_Ens ALigne, bool& AValeur, const TDroits& ADroits) {
  LireDroitAdministration(ItemAdministration(ALigne), AValeur, ADroits);
}
void LireDroitAdministration(TypeUA_Admin_Etu ALigne, bool& AValeur, const TDroits& ADroits) {
  LireDroitAdministration(ItemAdministration(ALigne), AValeur, ADroits);
}

void EcrireDroitAdministration(TypeUA_Modif_Ens AItem, TDroits& ADroits, bool AValeur) {
  EcrireDansTable(DescriptionItemAdministration(kItemsEnseignants, AItem), ADroits, AValeur);
}
void EcrireDroitAdministration(TypeUA_Modif_Etu AItem, TDroits& ADroits, bool AValeur) {
  EcrireDansTable(DescriptionItemAdministration(kItemsEtudiants, AItem), ADroits, AValeur);
  // Entering bodies and fundings needs seeing them.
  if (AItem == TUAMEtu_Fin_Editer && AValeur) ADroits.ConsulterOrganismesFinancements = true;
}
void EcrireDroitAdministration(TypeUA_Admin_Ens ALigne, TDroits& ADroits, bool AValeur) {
  EcrireDroitAdministration(ItemAdministration(ALigne), ADroits, AValeur);
}
void EcrireDroitAdministration(TypeUA_Admin_Etu ALigne, TDroits& ADroits, bool AValeur) {
  EcrireDroitAdministration(ItemAdministration(ALigne), ADroits, AValeur);
}

}  // namespace ql
