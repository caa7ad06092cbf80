/*
 * Brings the functional rights of user groups up to date when they come from an older file, and
 * completes those of administration groups. The history of the rights is held as data: one table
 * of changes keyed by the form of the file's version, then one keyed by release. MettreAJourDroits
 * runs a group's rights through both in order, and one shared routine applies each change. Later
 * changes test rights that earlier ones gave or took, so the order of the rows is part of the
 * result.
 */
#include "controller/servicesuti/InterventionsBaseUtilisateursKX.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"

namespace ql {

namespace {

// One right, or an inclusive range of them.
struct TPlageDroitsMaj {
  size_t Premier;
  size_t Dernier;
  // Implicit, so that a list reads DroitsMaj({42, P(62, 65)}).
  TPlageDroitsMaj(size_t ADroit) : Premier(ADroit), Dernier(ADroit) {}
  TPlageDroitsMaj(size_t APremier, size_t ADernier) : Premier(APremier), Dernier(ADernier) {}
};

// Gives the union of the listed rights and ranges: {P(42, 49), P(69, 71), 153} makes 8 + 3 + 1 =
// 12 rights. Overlapping ranges do no harm.
TypeEnsembleDroitsFonctionnels DroitsMaj(std::initializer_list<TPlageDroitsMaj> APlages) {
  TypeEnsembleDroitsFonctionnels droits;
  for (const TPlageDroitsMaj& plage : APlages) droits |= EnsembleDroitsFonctionnels({{plage.Premier, plage.Dernier}});
  return droits;
}

// The authorisations a change applies to, one bit per kind.
inline constexpr uint8_t kMajAdmin = 1u << GA_Admin;
inline constexpr uint8_t kMajModif = 1u << GA_Modif;
inline constexpr uint8_t kMajRestreinte = 1u << GA_ModifRestreinte;
inline constexpr uint8_t kMajConsult = 1u << GA_Consult;
inline constexpr uint8_t kMajModifs = kMajModif | kMajRestreinte;
inline constexpr uint8_t kMajSaufConsult = kMajAdmin | kMajModif | kMajRestreinte;
inline constexpr uint8_t kMajTous = kMajSaufConsult | kMajConsult;

// One change of a group's rights: for a group of one of Genres, when it
// holds all of Detenus (one of them with UnSuffit; always when Detenus is
// empty), Ajoutes are added and then Retires removed; otherwise SinonAjoutes
// and SinonRetires.
struct TypeChangementDroitsMaj {
  // The tables fill these fields with designated initialisers, which C++ wants in declaration
  // order, so moving a field breaks them. With the defaults, a row that names just Ajoutes gives
  // its rights to the groups of all four kinds without condition.
  uint8_t Genres = kMajTous;
  TypeEnsembleDroitsFonctionnels Detenus{};
  bool UnSuffit = false;
  TypeEnsembleDroitsFonctionnels Ajoutes{};
  TypeEnsembleDroitsFonctionnels Retires{};
  TypeEnsembleDroitsFonctionnels SinonAjoutes{};
  TypeEnsembleDroitsFonctionnels SinonRetires{};
};

void AppliquerChangementDroitsMaj(const TypeChangementDroitsMaj& AChangement, TypeGenreAutorisation AAutorisation,
                                  TypeEnsembleDroitsFonctionnels& ADroits) {
  // An authorisation above GA_Consult gets no bit, so the next test leaves its group unchanged.
  const unsigned genre = AAutorisation <= GA_Consult ? 1u << AAutorisation : 0u;
  if ((AChangement.Genres & genre) == 0) return;
  // Read before anything is added, so the condition judges the rights as they were on entry to
  // this change.
  const TypeEnsembleDroitsFonctionnels detenus = ADroits & AChangement.Detenus;
  const bool condition =
      AChangement.Detenus.none() || (AChangement.UnSuffit ? detenus.any() : detenus == AChangement.Detenus);
  // Adding comes before removing: a right listed on both sides of the chosen branch ends up
  // removed.
  ADroits |= condition ? AChangement.Ajoutes : AChangement.SinonAjoutes;
  ADroits &= ~(condition ? AChangement.Retires : AChangement.SinonRetires);
}

using TVersionMaj = std::array<uint32_t, 4>;

// The forms of a file's version that call for changes before the releases'.
enum TypeFormeVersionMaj : uint8_t {
  FVM_Un,                    // first number 1
  FVM_UnQuatriemeUn,         // first number 1, fourth 1
  FVM_UnQuatriemeCinqASept,  // first number 1, fourth 5, 6 or 7
  FVM_UnQuatriemeHuit,       // first number 1, fourth 8
  FVM_TroisZeroZeroZero      // exactly 3.0.0.0
};

bool AFormeVersionMaj(const TVersionMaj& AVersion, TypeFormeVersionMaj AForme) {
  const bool un = AVersion[0] == 1;
  switch (AForme) {
    case FVM_Un:
      return un;
    case FVM_UnQuatriemeUn:
      return un && AVersion[3] == 1;
    case FVM_UnQuatriemeCinqASept:
      return un && AVersion[3] >= 5 && AVersion[3] <= 7;
    case FVM_UnQuatriemeHuit:
      return un && AVersion[3] == 8;
    case FVM_TroisZeroZeroZero:
      return AVersion == TVersionMaj{3, 0, 0, 0};
  }
  return false;
}

struct TypeChangementFormeMaj {
  TypeFormeVersionMaj Forme;
  TypeChangementDroitsMaj Changement;
};

// By the form of the file's version, in this order.
const std::vector<TypeChangementFormeMaj>& ChangementsFormeMaj() {
  using P = TPlageDroitsMaj;
  static const std::vector<TypeChangementFormeMaj> kChangements = {
      {FVM_UnQuatriemeUn, {.Ajoutes = DroitsMaj({5})}},
      {FVM_UnQuatriemeCinqASept, {.Genres = kMajAdmin, .Ajoutes = DroitsMaj({34, 35, P(55, 59), 163})}},
      {FVM_UnQuatriemeCinqASept, {.Genres = kMajModif, .Detenus = DroitsMaj({29}), .Ajoutes = DroitsMaj({55})}},
      {FVM_UnQuatriemeCinqASept,
       {.Genres = kMajModif, .Ajoutes = DroitsMaj({35, P(56, 59)}), .Retires = DroitsMaj({34, 163})}},
      {FVM_UnQuatriemeCinqASept,
       {.Genres = kMajRestreinte | kMajConsult, .Ajoutes = DroitsMaj({55}), .Retires = DroitsMaj({P(56, 59)})}},
      {FVM_UnQuatriemeHuit, {.Genres = kMajAdmin | kMajModif, .Ajoutes = DroitsMaj({60})}},
      {FVM_UnQuatriemeHuit, {.Genres = kMajRestreinte | kMajConsult, .Retires = DroitsMaj({60})}},
      {FVM_Un, {.Ajoutes = DroitsMaj({61})}},
      {FVM_TroisZeroZeroZero,
       {.Genres = kMajModif, .Detenus = DroitsMaj({62}), .Ajoutes = DroitsMaj({36}), .Retires = DroitsMaj({62})}},
      {FVM_TroisZeroZeroZero,
       {.Genres = kMajModif, .Detenus = DroitsMaj({63}), .Ajoutes = DroitsMaj({37}), .Retires = DroitsMaj({63})}},
      // Right 37 is turned over.
      {FVM_TroisZeroZeroZero,
       {.Genres = kMajModif, .Detenus = DroitsMaj({37}), .Retires = DroitsMaj({37}), .SinonAjoutes = DroitsMaj({37})}},
  };
  return kChangements;
}

struct TypeChangementVersionMaj {
  TVersionMaj Version;
  TypeChangementDroitsMaj Changement;
};

// The rights each release brought, oldest first: applied to the groups of
// files older than the release.
const std::vector<TypeChangementVersionMaj>& ChangementsVersionsMaj() {
  using P = TPlageDroitsMaj;
  static const std::vector<TypeChangementVersionMaj> kChangements = {
      {{3, 0, 2, 0}, {.Ajoutes = DroitsMaj({42, P(62, 65)})}},
      {{3, 0, 2, 0}, {.Detenus = DroitsMaj({20}), .Ajoutes = DroitsMaj({40})}},
      {{3, 0, 2, 0}, {.Detenus = DroitsMaj({18}), .Ajoutes = DroitsMaj({38})}},
      {{3, 0, 2, 0}, {.Detenus = DroitsMaj({19}), .Ajoutes = DroitsMaj({39})}},
      {{3, 0, 2, 0}, {.Detenus = DroitsMaj({60}), .Ajoutes = DroitsMaj({67, 68})}},
      {{3, 0, 2, 1}, {.Ajoutes = DroitsMaj({P(42, 49), P(69, 71), 153})}},
      {{4, 0, 0, 2}, {.Detenus = DroitsMaj({46}), .Ajoutes = DroitsMaj({153})}},
      {{4, 0, 1, 0}, {.Detenus = DroitsMaj({26}), .Ajoutes = DroitsMaj({155})}},
      {{4, 0, 1, 0}, {.Detenus = DroitsMaj({25}), .Ajoutes = DroitsMaj({156})}},
      {{4, 0, 1, 0}, {.Ajoutes = DroitsMaj({P(75, 79), P(157, 162)})}},
      {{4, 0, 2, 1}, {.Ajoutes = DroitsMaj({164})}},
      {{5, 0, 0, 1}, {.Ajoutes = DroitsMaj({80})}},
      {{5, 0, 0, 2}, {.Ajoutes = DroitsMaj({165, 166})}},
      {{5, 0, 0, 3}, {.Genres = kMajAdmin, .Ajoutes = DroitsMaj({81, 167})}},
      {{5, 0, 0, 3}, {.Genres = kMajModifs | kMajConsult, .Detenus = DroitsMaj({66, 74}), .Ajoutes = DroitsMaj({81})}},
      {{5, 0, 0, 3}, {.Genres = kMajModif, .Detenus = DroitsMaj({41, 154}), .Ajoutes = DroitsMaj({167})}},
      {{5, 0, 0, 4}, {.Ajoutes = DroitsMaj({168})}},
      {{5, 0, 0, 5}, {.Detenus = DroitsMaj({14}), .Ajoutes = DroitsMaj({169})}},
      {{5, 0, 0, 5}, {.Detenus = DroitsMaj({17}), .Ajoutes = DroitsMaj({170})}},
      {{5, 0, 0, 5}, {.Ajoutes = DroitsMaj({82})}},
      {{5, 0, 0, 6}, {.Detenus = DroitsMaj({157}), .Ajoutes = DroitsMaj({171})}},
      {{5, 0, 0, 7}, {.Detenus = DroitsMaj({157}), .Ajoutes = DroitsMaj({172})}},
      {{5, 0, 1, 1}, {.Retires = DroitsMaj({220})}},
      {{6, 0, 1, 1}, {.Genres = kMajConsult, .Retires = DroitsMaj({59})}},
      {{6, 0, 1, 1}, {.Detenus = DroitsMaj({41, 154, 167}), .Ajoutes = DroitsMaj({173})}},
      {{6, 0, 1, 1}, {.Ajoutes = DroitsMaj({175})}},
      {{8, 0, 6, 1}, {.Ajoutes = DroitsMaj({83})}},
      {{8, 0, 6, 1}, {.Genres = kMajSaufConsult, .Ajoutes = DroitsMaj({176})}},
      {{8, 0, 7, 1}, {.Genres = kMajAdmin, .Ajoutes = DroitsMaj({179})}},
      {{8, 0, 7, 1}, {.Ajoutes = DroitsMaj({84})}},
      {{8, 0, 7, 1}, {.Genres = kMajSaufConsult, .Ajoutes = DroitsMaj({177, 178})}},
      {{8, 0, 7, 2}, {.Genres = kMajSaufConsult, .Ajoutes = DroitsMaj({180})}},
      {{8, 0, 7, 2}, {.Genres = kMajConsult, .Ajoutes = DroitsMaj({81})}},
      {{8, 0, 8, 2}, {.Genres = kMajModifs, .Ajoutes = DroitsMaj({181})}},
      {{8, 0, 8, 3},
       {.Genres = kMajModifs, .Detenus = DroitsMaj({24, 26}), .UnSuffit = true, .Ajoutes = DroitsMaj({182})}},
      {{8, 0, 8, 4}, {.Genres = kMajModifs, .Retires = DroitsMaj({P(183, 189)})}},
      {{8, 0, 8, 4}, {.Genres = kMajModifs, .Detenus = DroitsMaj({180}), .Ajoutes = DroitsMaj({184, 185, 187})}},
      {{8, 0, 8, 5},
       {.Genres = kMajModifs,
        .Detenus = DroitsMaj({43}),
        .Ajoutes = DroitsMaj({183}),
        .SinonRetires = DroitsMaj({183})}},
      {{8, 0, 8, 6}, {.Ajoutes = DroitsMaj({85})}},
      {{10, 0, 0, 1}, {.Genres = kMajModifs, .Retires = DroitsMaj({193})}},
  };
  return kChangements;
}

}  // namespace

void TInterventionsBaseUtilisateursKX::SurGroupeAdministration(TNetBaseUTI&, TypeGroupeUtilisateurs& AGroupe,
                                                               const std::vector<uint8_t>&,
                                                               const std::vector<uint8_t>&) {
  // A union, so rights the group already holds beyond the defaults are kept. The defaults are
  // those of GA_Admin, whatever the group's own authorisation says.
  AGroupe.Droits = OctetsDepuisEnsembleDroits(EnsembleDroitsDepuisOctets(AGroupe.Droits) |
                                              DroitsFonctionnelsAdminParDefaut(GA_Admin));
}

void TInterventionsBaseUtilisateursKX::SurGroupeFormatAnterieur(TNetBaseUTI& ABase, TypeGroupeUtilisateurs& AGroupe) {
  AGroupe.Droits = OctetsDepuisEnsembleDroits(MettreAJourDroits(ABase.GetVersionFichierLu(), AGroupe.Autorisations,
                                                                EnsembleDroitsDepuisOctets(AGroupe.Droits)));
}

TypeEnsembleDroitsFonctionnels TInterventionsBaseUtilisateursKX::MettreAJourDroits(
    const TypeVersion& AVersionFichier, TypeGenreAutorisation AAutorisation, TypeEnsembleDroitsFonctionnels ADroits) {
  // The version is brought to four numbers first, because the copy below reads exactly four and
  // the tables compare four.
  const TypeVersion quatre = TypeVersion::Create(AVersionFichier, 4, true);
  TVersionMaj version{};
  std::copy_n(quatre.Numeros.begin(), version.size(), version.begin());
  for (const TypeChangementFormeMaj& changement : ChangementsFormeMaj()) {
    if (AFormeVersionMaj(version, changement.Forme))
      AppliquerChangementDroitsMaj(changement.Changement, AAutorisation, ADroits);
  }
  for (const TypeChangementVersionMaj& changement : ChangementsVersionsMaj()) {
    if (version < changement.Version) AppliquerChangementDroitsMaj(changement.Changement, AAutorisation, ADroits);
  }
  return ADroits;
}

}  // namespace ql
