/*
 * Builds the tree of serializers for a type by walking its run-time type information.
 * CreerSerialisateurParametre chooses by kind: simple kinds give a leaf at once, while records and
 * arrays call it again for their parts, with the list of enclosing types extended by their own.
 * Parts held in place by a record or static array pass first through SerialisateurEnPlace, which
 * treats vectors differently from a parameter standing alone. The special types and the bounding
 * flag travel unchanged down the whole recursion. Records and static arrays then compare the
 * computed layout with the declared one and raise if they differ.
 */
#include "framework/invocation/serialiseurs/CreerSerialisateurParametre.h"

#include <algorithm>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreFlottant.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreInterface.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreObject.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreOctets.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRaw.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRecord.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreString.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreTableauDynamique.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreTableauTailleFixe.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreVecteur.h"

namespace ql {

namespace {

IPtr<ISerialisateurParametre> Raw(int32_t ATailleUtile, int32_t AAlignement) {
  return Creer<TSerialisateurParametreRaw>(ATailleUtile, AAlignement);
}

// The alignment of bytes whose type is unknown: the largest power of two
// (up to 8) dividing their size.
int32_t AlignementPresume(uint32_t ATaille) {
  // A size of 12 gives 4: it divides by 2 and by 4, but not by 8. An odd size stays at 1, 6 gives
  // 2, and 16 stops at the ceiling of 8.
  int32_t alignement = 1;
  while (alignement < 8 && ATaille % static_cast<uint32_t>(alignement * 2) == 0) alignement *= 2;
  return alignement;
}

String NomType(const TTypeInfo* ATypeInfo) { return Latin1VersString(ATypeInfo->Name); }

// A value of the type AType held in place by a record or a static array.
IPtr<ISerialisateurParametre> SerialisateurEnPlace(const TTypeInfo* AType,
                                                   const std::vector<const TTypeInfo*>& AEnglobants,
                                                   std::span<const TSerialisateurTypeSpecial> ASpeciaux, bool ABorner) {
  // A record holds a byte array as the vector itself, not as a counted block.
  if (AType == TypeInfo<std::vector<uint8_t>>()) return Creer<TSerialisateurParametreOctets>(true);
  // So is any other std::vector whose elements have a serializer (texts,
  // records); a dynamic array without the vector's operations is a counted
  // block.
  if (AType->Kind == TTypeKind::tkDynArray && AType->Redimensionner != nullptr && AType->ElementType != nullptr) {
    // AEnglobants is passed on as it is: a record holding a vector of itself is already in it, so
    // building the elements raises instead of recursing without end. The elements do not come back
    // through this function, so one that is itself a dynamic array becomes a counted block.
    IPtr<TSerialisateurParametreVecteur> vecteur = Creer<TSerialisateurParametreVecteur>(true);
    vecteur->DefinirSerialisateurElements(
        CreerSerialisateurParametre(AType->ElementType, AEnglobants, ASpeciaux, ABorner));
    return vecteur;
  }
  return CreerSerialisateurParametre(AType, AEnglobants, ASpeciaux, ABorner);
}

IPtr<ISerialisateurParametre> SerialisateurChamp(const TDeclarationChamp& AChamp,
                                                 const std::vector<const TTypeInfo*>& AEnglobants,
                                                 std::span<const TSerialisateurTypeSpecial> ASpeciaux, bool ABorner) {
  const TTypeInfo* type = AChamp.TypeInfo();
  // Without type information only the size is known: 6 bytes become a Raw of 6 aligned on 2. The
  // alignment is a presumption, but one that moves a field away from its declared offset is
  // refused by the checks in SerialisateurEnregistrement.
  if (type == nullptr) return Raw(static_cast<int32_t>(AChamp.Taille), AlignementPresume(AChamp.Taille));
  return SerialisateurEnPlace(type, AEnglobants, ASpeciaux, ABorner);
}

IPtr<ISerialisateurParametre> SerialisateurEnregistrement(const TTypeInfo* ATypeInfo, const TDonneesArticle& AArticle,
                                                          const std::vector<const TTypeInfo*>& AEnglobants,
                                                          std::span<const TSerialisateurTypeSpecial> ASpeciaux,
                                                          bool ABorner) {
  // Made before the kind of record is known, because both outcomes need them: a variant record for
  // their alignments, an ordinary one as its fields. A field type without a serializer therefore
  // refuses a variant record too.
  std::vector<IPtr<ISerialisateurParametre>> serialisateurs;
  for (const TDeclarationChamp& champ : AArticle.Champs)
    serialisateurs.push_back(SerialisateurChamp(champ, AEnglobants, ASpeciaux, ABorner));

  // Two fields or more with the last one at offset 0: a variant record,
  // carried as its bytes.
  if (AArticle.Champs.size() >= 2 && AArticle.Champs.back().Offset == 0) {
    // The bytes must be aligned as strictly as the most demanding field. A 4-byte integer and a
    // Double both at offset 0, in a record of 8 bytes, give a Raw of 8 aligned on 8. A single
    // field at offset 0 does not come here: it is an ordinary record.
    int32_t alignement = 1;
    for (const auto& serialisateur : serialisateurs) alignement = std::max(alignement, serialisateur->Alignement());
    return Raw(static_cast<int32_t>(AArticle.Taille), alignement);
  }

  IPtr<TSerialisateurParametreRecord> enregistrement = Creer<TSerialisateurParametreRecord>(true);
  for (size_t i = 0; i < AArticle.Champs.size(); ++i) {
    // Fields are added in declaration order, which the offset check below relies on when it pairs
    // them by index.
    TInfoParametreServiceInvocable* champ = enregistrement->GetChamp(enregistrement->AjouterChamps(1));
    champ->Nom = Utf8VersString(AArticle.Champs[i].Nom);
    champ->DefinirSerialisateur(serialisateurs[i]);
  }
  // The aligned layout is tried first, and the compact one only if the size differs. A byte
  // followed by a 4-byte integer takes 8 bytes aligned; if the record declares 5, the first
  // comparison fails and the compact layout is computed. The second CalculerDisposition is needed
  // for the sizes and offsets to reflect the new setting.
  enregistrement->CalculerDisposition();
  if (enregistrement->Taille() != static_cast<int32_t>(AArticle.Taille)) {
    enregistrement->SetEstCompacte(true);
    enregistrement->CalculerDisposition();
  }
  if (enregistrement->Taille() != static_cast<int32_t>(AArticle.Taille))
    throw Exception(Format(CreerSerialisateurParametre_RS_TailleEnregistrement_S, NomType(ATypeInfo)));
  // Equal sizes do not prove equal offsets. A byte declared at offset 1 and a 4-byte integer at 4,
  // in 8 bytes, match in size, yet the byte is laid out at 0. Without this check the serializer
  // would read and write the wrong bytes of the record.
  for (size_t i = 0; i < AArticle.Champs.size(); ++i)
    if (enregistrement->GetChamp(static_cast<int32_t>(i))->Offset != AArticle.Champs[i].Offset)
      throw Exception(Format(CreerSerialisateurParametre_RS_DecalageChamp_SS, NomType(ATypeInfo),
                             Utf8VersString(AArticle.Champs[i].Nom)));
  return enregistrement;
}

IPtr<ISerialisateurParametre> SerialisateurTableauStatique(const TDonneesTableauStatique& ATableau,
                                                           const std::vector<const TTypeInfo*>& AEnglobants,
                                                           std::span<const TSerialisateurTypeSpecial> ASpeciaux,
                                                           bool ABorner) {
  // The whole array travels as one block, but its alignment comes from one element: four elements
  // of 2 bytes give a Raw of 8 aligned on 2, where the total size would have suggested 8.
  if (ATableau.TypeElement == nullptr)
    return Raw(static_cast<int32_t>(ATableau.Taille), AlignementPresume(ATableau.TailleElement));
  IPtr<TSerialisateurParametreTableauTailleFixe> tableau =
      Creer<TSerialisateurParametreTableauTailleFixe>(static_cast<int32_t>(ATableau.NombreElements));
  // Its elements are in place, as a record's fields.
  tableau->DefinirSerialisateurElements(SerialisateurEnPlace(ATableau.TypeElement, AEnglobants, ASpeciaux, ABorner));
  // The computed size depends on the elements' serializer, so a difference means that elements
  // after the first would be looked for at the wrong place.
  if (tableau->Taille() != static_cast<int32_t>(ATableau.Taille))
    throw Exception(ChargerChaineRessource(CreerSerialisateurParametre_RS_TailleTableauFixe));
  return tableau;
}

IPtr<ISerialisateurParametre> SerialisateurTableauDynamique(const TTypeInfo* ATypeInfo,
                                                            const std::vector<const TTypeInfo*>& AEnglobants,
                                                            std::span<const TSerialisateurTypeSpecial> ASpeciaux,
                                                            bool ABorner) {
  // A static array of unknown elements can fall back on its declared byte size; a dynamic one has
  // no fixed size to fall back on, so it is refused.
  if (ATypeInfo->ElementType == nullptr)
    throw EArgumentException(Format(CreerSerialisateurParametre_RS_TypeNonGere_S, NomType(ATypeInfo)));
  IPtr<TSerialisateurParametreTableauDynamique> tableau = Creer<TSerialisateurParametreTableauDynamique>(true);
  tableau->DefinirSerialisateurElements(
      CreerSerialisateurParametre(ATypeInfo->ElementType, AEnglobants, ASpeciaux, ABorner));
  return tableau;
}

// Bounded, an enumeration's ordinals stop at its last value and a Boolean
// is 0 or 1.
IPtr<ISerialisateurParametre> SerialisateurEnumeration(const TTypeInfo* ATypeInfo, bool ABorner) {
  // The ordinal size also serves as the alignment, so an enumeration stored in 2 bytes is aligned
  // on 2.
  const int32_t taille = TailleOrdType(ATypeInfo->OrdType);
  IPtr<TSerialisateurParametreRaw> brut = Creer<TSerialisateurParametreRaw>(taille, taille);
  if (!ABorner) return brut;
  // The Boolean is recognized by its type information before the range test, so it gets its own
  // kind of bound. An enumeration running from 0 to 9 gets OrdinalMax 9. One with a negative first
  // value stays unbounded even when bounds are asked for, since OrdinalMax is unsigned.
  if (ATypeInfo == TypeInfo<bool>())
    brut->DefinirBorne({.Genre = TBorneRaw::brBooleen});
  else if (ATypeInfo->MinValue >= 0 && ATypeInfo->MaxValue >= ATypeInfo->MinValue)
    brut->DefinirBorne({.Genre = TBorneRaw::brEnumeration, .OrdinalMax = static_cast<uint64_t>(ATypeInfo->MaxValue)});
  return brut;
}

// Bounded, a set holds no member past its element type's last value.
IPtr<ISerialisateurParametre> SerialisateurEnsemble(const TTypeInfo* ATypeInfo, bool ABorner) {
  IPtr<TSerialisateurParametreRaw> brut = Creer<TSerialisateurParametreRaw>(ATypeInfo->TailleStockage, 1);
  const TTypeInfo* element = ATypeInfo->ElementType;
  if (ABorner && element != nullptr && element->MinValue >= 0 && element->MaxValue >= element->MinValue) {
    // Finds the last member's bit within its byte, then sets that bit and those below it. With a
    // last value of 9, 9 % 8 is 1 and the mask is (1 << 2) - 1 = 3, which admits members 8 and 9.
    // With 7 the mask is 255: the shift by 8 is done on 32 bits, so nothing is lost before the
    // narrowing.
    const auto dernier = static_cast<uint32_t>(element->MaxValue % 8);
    brut->DefinirBorne(
        {.Genre = TBorneRaw::brEnsemble, .MasqueDernierOctet = static_cast<uint8_t>((1u << (dernier + 1)) - 1u)});
  }
  return brut;
}

IPtr<ISerialisateurParametre> SerialisateurFlottant(const TTypeInfo* ATypeInfo) {
  switch (ATypeInfo->FloatType) {
    case TFloatType::ftSingle:
      return Creer<TSerialisateurParametreFlottant>(4, 4);
    case TFloatType::ftDouble:
      return Creer<TSerialisateurParametreFlottant>(8, 8);
    // The remaining float types are carried as 8 uninterpreted bytes, not through the Flottant
    // serializer.
    default:
      return Raw(8, 8);
  }
}

}  // namespace

IPtr<ISerialisateurParametre> CreerSerialisateurParametre(const TTypeInfo* ATypeInfo,
                                                          const std::vector<const TTypeInfo*>& ATypesEnglobants,
                                                          std::span<const TSerialisateurTypeSpecial> ATypesSpeciaux,
                                                          bool ABornerValeurs) {
  if (ATypeInfo == nullptr) throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  // Looked up first, so a caller's serializer replaces the one the kind would give and is exempt
  // from the enclosing-type check. Types are compared by the address of their information, and the
  // first match wins.
  for (const TSerialisateurTypeSpecial& special : ATypesSpeciaux)
    if (special.Type == ATypeInfo) return special.Fabrique();
  // Stops a recursion that would not end. For a record A holding a dynamic array of A, the fields
  // are built with A in the list; the array's element is A again, found here and refused.
  if (std::find(ATypesEnglobants.begin(), ATypesEnglobants.end(), ATypeInfo) != ATypesEnglobants.end())
    throw Exception(ChargerChaineRessource(CreerSerialisateurParametre_RS_TypeInterdit));
  // The types a composite's parts are made within: only composites make
  // parts, so a plain value copies nothing.
  const auto englobants = [&] {
    // Each composite works on its own copy, so the list holds only the chain leading to a part.
    // Two neighbouring fields of the same record type are thus both accepted.
    std::vector<const TTypeInfo*> types;
    types.reserve(ATypesEnglobants.size() + 1);
    types.assign(ATypesEnglobants.begin(), ATypesEnglobants.end());
    types.push_back(ATypeInfo);
    return types;
  };

  switch (ATypeInfo->Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar: {
      // Plain ordinals are aligned on their size, 4 on 4 for a 32-bit integer, and get no bound
      // even when ABornerValeurs is true.
      const int32_t taille = TailleOrdType(ATypeInfo->OrdType);
      return Raw(taille, taille);
    }
    case TTypeKind::tkEnumeration:
      return SerialisateurEnumeration(ATypeInfo, ABornerValeurs);
    case TTypeKind::tkFloat:
      return SerialisateurFlottant(ATypeInfo);
    case TTypeKind::tkInt64:
      return Raw(8, 8);
    case TTypeKind::tkSet:
      return SerialisateurEnsemble(ATypeInfo, ABornerValeurs);
    case TTypeKind::tkClass:
      // Only the class is handed over; its members are not walked here, so the enclosing types are
      // not needed. The same holds for an interface and its GUID.
      return Creer<TSerialisateurParametreObject>(ATypeInfo->Classe);
    case TTypeKind::tkInterface:
      return Creer<TSerialisateurParametreInterface>(ATypeInfo->Guid);
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
      return Creer<TSerialisateurParametreString>(true);
    case TTypeKind::tkArray:
      if (const TDonneesTableauStatique* tableau = DonneesTableauStatique(ATypeInfo))
        return SerialisateurTableauStatique(*tableau, englobants(), ATypesSpeciaux, ABornerValeurs);
      // A static array without its descriptive data leaves the switch and is refused by the final
      // raise.
      break;
    case TTypeKind::tkDynArray:
      return SerialisateurTableauDynamique(ATypeInfo, englobants(), ATypesSpeciaux, ABornerValeurs);
    case TTypeKind::tkRecord:
    case TTypeKind::tkMRecord:
      // Tested before the record data is looked up, so TGUID needs no field declaration. Its
      // widest member is a 32-bit integer, hence the alignment of 4 for 16 bytes.
      if (ATypeInfo == TypeInfo<TGUID>()) return Raw(16, 4);
      if (const TDonneesArticle* article = DonneesArticle(ATypeInfo))
        return SerialisateurEnregistrement(ATypeInfo, *article, englobants(), ATypesSpeciaux, ABornerValeurs);
      break;
    default:
      break;
  }
  // Reached by the kinds without a case above, and by arrays and records whose data was not found;
  // the message names the type.
  throw EArgumentException(Format(CreerSerialisateurParametre_RS_TypeNonGere_S, NomType(ATypeInfo)));
}

}  // namespace ql
