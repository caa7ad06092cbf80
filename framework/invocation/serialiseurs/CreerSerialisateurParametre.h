// The serializer of a parameter type, chosen by the type's kind from its
// run-time type information (framework/base/TypeInfo.h, records declared with
// QL_ARTICLE, static arrays TTableauStatique):
//   integers, characters, enumerations -> Raw of their ordinal size (bounded
//   enumerations when asked);
//   Single, Double -> Flottant; other floats and 64-bit integers -> Raw 8;
//   sets -> Raw of the set's byte size, alignment 1; TGUID -> Raw 16, align 4;
//   classes -> Object; interfaces -> Interface; texts -> String;
//   static arrays -> TableauTailleFixe; dynamic arrays -> TableauDynamique;
//   records -> Record over their fields, or Raw when their last field lies
//   at offset 0 (a variant part); a record's field std::vector<uint8_t> ->
//   Octets, another std::vector<T> field -> Vecteur of T's serializer.
// A record whose computed layout does not match its declaration is refused.
#pragma once

#include <span>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"
#include "framework/invocation/serialiseurs/I_SerialisateurParametre.h"

namespace ql {

QL_RESOURCESTRING(CreerSerialisateurParametre_RS_TailleTableauFixe,
                  u"Erreur dans le calcul de la taille d'un tableau de taille fixe")
QL_RESOURCESTRING(CreerSerialisateurParametre_RS_TailleEnregistrement_S,
                  u"La taille du type enregisrement %s n'a pas la valeur attendue.")
QL_RESOURCESTRING(CreerSerialisateurParametre_RS_DecalageChamp_SS,
                  u"Le décalage du champ %s.%s n'a pas la valeur attendue.")
QL_RESOURCESTRING(CreerSerialisateurParametre_RS_TypeInterdit, u"Type interdit dans une structure de ce genre")
QL_RESOURCESTRING(CreerSerialisateurParametre_RS_TypeNonGere_S,
                  u"Aucun sérialisateur de paramètre pour le type %s")

// A type whose serializer the caller makes (a kind the generic builder does
// not know, such as an enciphered text): wherever the type occurs, inside
// records and arrays too, Fabrique makes its serializer.
struct TSerialisateurTypeSpecial {
  const TTypeInfo* Type;
  IPtr<ISerialisateurParametre> (*Fabrique)();
};

// ATypesEnglobants: the types being built around this one (a record's own
// type while its fields are built); meeting one again is refused.
// ATypesSpeciaux: the types whose serializers the caller makes.
// ABornerValeurs: the enumerations, Booleans and sets it reads are bounded
// (TBorneRaw, SerialisateurParametreRaw.h), as a peer's call needs; a file's
// reader, which converts what it finds, leaves them unbounded.
IPtr<ISerialisateurParametre> CreerSerialisateurParametre(
    const TTypeInfo* ATypeInfo, const std::vector<const TTypeInfo*>& ATypesEnglobants = {},
    std::span<const TSerialisateurTypeSpecial> ATypesSpeciaux = {}, bool ABornerValeurs = false);
}  // namespace ql
