/*
 * Builds sets of functional rights from number ranges, converts them to and from their stored
 * bytes, and picks the bound or the starting set for an authorisation. The constant sets are built
 * at the first call and then shared by reference. Each starting set lies within the bound of the
 * same authorisation; keep this when changing a range.
 */
#include "controller/logins/EnsembleDroitsFonctionnels.h"

namespace ql {

TypeEnsembleDroitsFonctionnels EnsembleDroitsFonctionnels(std::initializer_list<std::pair<size_t, size_t>> APlages) {
  TypeEnsembleDroitsFonctionnels ensemble;
  for (const auto& [premier, dernier] : APlages) {
    // The second test stops at right 255, since set() throws beyond the bitset's size. A range
    // whose first number exceeds its last adds nothing.
    for (size_t droit = premier; droit <= dernier && droit < kNombreDroitsFonctionnels; ++droit) ensemble.set(droit);
  }
  return ensemble;
}

TypeEnsembleDroitsFonctionnels EnsembleDroitsDepuisOctets(const std::vector<uint8_t>& AOctets) {
  TypeEnsembleDroitsFonctionnels ensemble;
  const size_t taille = AOctets.size() < kTailleOctetsDroitsFonctionnels ? AOctets.size() : kTailleOctetsDroitsFonctionnels;
  for (size_t octet = 0; octet < taille; ++octet) {
    for (size_t bit = 0; bit < 8; ++bit) {
      // The lowest bit comes first: byte 27 holding 0x10 has bit 4 set, which gives right 27 * 8 +
      // 4 = 220.
      if ((AOctets[octet] >> bit) & 1u) ensemble.set(octet * 8 + bit);
    }
  }
  return ensemble;
}

std::vector<uint8_t> OctetsDepuisEnsembleDroits(const TypeEnsembleDroitsFonctionnels& AEnsemble) {
  std::vector<uint8_t> octets(kTailleOctetsDroitsFonctionnels, 0);
  for (size_t droit = 0; droit < kNombreDroitsFonctionnels; ++droit) {
    // The inverse of the reading above: right 87 goes to byte 10, bit 7, that is 0x80.
    if (AEnsemble.test(droit)) octets[droit / 8] = static_cast<uint8_t>(octets[droit / 8] | (1u << (droit % 8)));
  }
  return octets;
}

const TypeEnsembleDroitsFonctionnels& BorneDroitsAdministrateur() {
  static const TypeEnsembleDroitsFonctionnels kBorne = EnsembleDroitsFonctionnels({{1, 87}, {150, 193}, {220, 220}});
  return kBorne;
}

const TypeEnsembleDroitsFonctionnels& BorneDroitsModification() {
  static const TypeEnsembleDroitsFonctionnels kBorne = EnsembleDroitsFonctionnels({{1, 87}, {150, 193}});
  return kBorne;
}

const TypeEnsembleDroitsFonctionnels& BorneDroitsRestreinte() {
  // Not a subset of the other bounds: 100 to 104 appear only here, so a group moved to GA_Modif no
  // longer has them within its bound.
  static const TypeEnsembleDroitsFonctionnels kBorne =
      EnsembleDroitsFonctionnels({{50, 58}, {60, 87}, {100, 104}, {185, 185}});
  return kBorne;
}

const TypeEnsembleDroitsFonctionnels& BorneDroitsParAutorisation(TypeGenreAutorisation AAutorisation) {
  switch (AAutorisation) {
    case GA_Admin:
      return BorneDroitsAdministrateur();
    case GA_Modif:
      return BorneDroitsModification();
    case GA_ModifRestreinte:
    case GA_Consult:
      break;
  }
  // A value that matches no case also ends here and gets the restricted bound.
  return BorneDroitsRestreinte();
}

const TypeEnsembleDroitsFonctionnels& DroitsFonctionnelsAdminParDefaut(TypeGenreAutorisation AAutorisation) {
  static const TypeEnsembleDroitsFonctionnels kModification = EnsembleDroitsFonctionnels(
      {{1, 33}, {38, 40}, {42, 65}, {67, 71}, {73, 73}, {75, 87}, {150, 153}, {155, 161}, {164, 172}, {175, 178},
       {180, 180}, {183, 183}, {190, 192}});
  static const TypeEnsembleDroitsFonctionnels kRestreinte =
      EnsembleDroitsFonctionnels({{50, 55}, {62, 65}, {67, 71}, {75, 87}, {100, 104}, {185, 185}});
  switch (AAutorisation) {
    case GA_Admin:
      // One right short of the administrators' own bound: 220 has to be granted separately.
      return BorneDroitsModification();
    case GA_Modif:
      return kModification;
    case GA_ModifRestreinte:
    case GA_Consult:
      break;
  }
  return kRestreinte;
}

}  // namespace ql
