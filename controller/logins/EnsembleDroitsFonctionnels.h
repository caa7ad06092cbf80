// The set of the administrators' functional rights that a user group keeps:
// 256 rights, right N being bit N mod 8 of byte N div 8 of the group's
// stored 32 bytes (right 0 is never used). The bounds that each kind of
// authorisation puts on the set, and the sets new groups start with.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "framework/application/Type_GenreAutorisation.h"

namespace ql {

inline constexpr size_t kNombreDroitsFonctionnels = 256;
inline constexpr size_t kTailleOctetsDroitsFonctionnels = kNombreDroitsFonctionnels / 8;

using TypeEnsembleDroitsFonctionnels = std::bitset<kNombreDroitsFonctionnels>;

// The rights of the inclusive ranges given, for example {{1, 87}, {150, 193}}.
TypeEnsembleDroitsFonctionnels EnsembleDroitsFonctionnels(std::initializer_list<std::pair<size_t, size_t>> APlages);

// The stored bytes read as a set: bytes past the 32nd are ignored, missing
// ones read as no right.
TypeEnsembleDroitsFonctionnels EnsembleDroitsDepuisOctets(const std::vector<uint8_t>& AOctets);
// Always 32 bytes.
std::vector<uint8_t> OctetsDepuisEnsembleDroits(const TypeEnsembleDroitsFonctionnels& AEnsemble);

// 1-87, 150-193 and 220 (the right to change other users' passwords).
const TypeEnsembleDroitsFonctionnels& BorneDroitsAdministrateur();
// 1-87, 150-193.
const TypeEnsembleDroitsFonctionnels& BorneDroitsModification();
// 50-58, 60-87, 100-104, 185.
const TypeEnsembleDroitsFonctionnels& BorneDroitsRestreinte();
// The bound of a group of that authorisation: administrator for GA_Admin,
// modification for GA_Modif, restricted otherwise.
const TypeEnsembleDroitsFonctionnels& BorneDroitsParAutorisation(TypeGenreAutorisation AAutorisation);

// The rights a new group of that authorisation starts with; none holds 220.
const TypeEnsembleDroitsFonctionnels& DroitsFonctionnelsAdminParDefaut(TypeGenreAutorisation AAutorisation);

}  // namespace ql
