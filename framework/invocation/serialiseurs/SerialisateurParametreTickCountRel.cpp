/*
 * Converts a local tick count to a form another machine can use, and back. Ecrire passes the value
 * through ValeurTransmise; Lire applies ValeurRecue, its inverse, then rounds. Both ends need the
 * same kind, since the number sent does not tell whether it is a UTC time or an offset; kind and
 * precision travel with the serializer's own description.
 */
#include "framework/invocation/serialiseurs/SerialisateurParametreTickCountRel.h"

#include "framework/serialisation/MetaInfo.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

namespace {

struct TInitialisationSerialisateurParametreTickCountRel {
  TInitialisationSerialisateurParametreTickCountRel() {
    QL_DECLARER_META_INFO_CLASSE(TSerialisateurParametreTickCountRel);
  }
} const InitialisationSerialisateurParametreTickCountRel;

}  // namespace

TSerialisateurParametreTickCountRel::TSerialisateurParametreTickCountRel(bool ALibererALaDerniereReference)
    : TSerialisateurParametreRaw(ALibererALaDerniereReference) {}

// Size and alignment are both 8, those of the int64_t that Ecrire and Lire copy.
TSerialisateurParametreTickCountRel::TSerialisateurParametreTickCountRel(TypeGenreConversionTickCountRel AGenre,
                                                                         int64_t APrecision)
    : TSerialisateurParametreRaw(8, 8), FGenre(AGenre), FPrecision(APrecision) {}

int64_t TSerialisateurParametreTickCountRel::ArrondirAPrecision(int64_t AValeur, int64_t APrecision) {
  // Also keeps the remainder below from dividing by zero.
  if (APrecision == 0) return AValeur;
  // Adding half a step and then cutting down to a multiple rounds to the nearest: 2700 by 1000
  // gives 3200, less its remainder 200, so 3000.
  const int64_t decale = AValeur + APrecision / 2;
  return decale - decale % APrecision;
}

int64_t TSerialisateurParametreTickCountRel::ValeurTransmise(TypeGenreConversionTickCountRel AGenre,
                                                             int64_t AValeur) {
  switch (AGenre) {
    case gctTickCountAbsolu:
      return TickCountEnHorodatageUtcMs(AValeur);
    case gctRelatifAMaintenant:
      // A deadline of 5000 sent when the counter shows 4000 travels as 1000; a receiver whose
      // counter shows 90000 makes it 91000. Time spent on the way is not deducted, so the deadline
      // moves later by that much.
      return AValeur - GetTickCountMs();
  }
  // Reached only when AGenre is neither of the two kinds; ValeurRecue answers 0 in the same way.
  return 0;
}

int64_t TSerialisateurParametreTickCountRel::ValeurRecue(TypeGenreConversionTickCountRel AGenre, int64_t AValeur) {
  switch (AGenre) {
    case gctTickCountAbsolu:
      return HorodatageUtcMsEnTickCount(AValeur);
    case gctRelatifAMaintenant:
      // Uses the receiver's counter at the moment of reading, so a delay before reading shifts the
      // result too.
      return AValeur + GetTickCountMs();
  }
  return 0;
}

void TSerialisateurParametreTickCountRel::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                                 TypeClasseFormatSerialisation, bool) {
  int64_t valeur = 0;
  // Copied to a local first, so the conversion leaves the container's value as it was.
  CopierValeur(AConteneur->GetAdresseValeur(), &valeur, false);
  AFormateur.EcrireInt64(ValeurTransmise(FGenre, valeur));
}

void TSerialisateurParametreTickCountRel::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                               TypeClasseFormatSerialisation, bool) {
  // Rounding comes after the conversion, so the result is a multiple of the precision on the
  // receiver's own counter, not in UTC time or in the offset sent.
  const int64_t valeur = ArrondirAPrecision(ValeurRecue(FGenre, AFormateur.LireInt64()), FPrecision);
  CopierValeur(&valeur, AConteneur->GetAdresseValeur(), false);
}

// The kind travels by its name, through the formatter's generic value writer.
void TSerialisateurParametreTickCountRel::SerialiserTout(IFormatter& AFormateur,
                                                         TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::SerialiserTout(AFormateur, AFormat);
  // Kind, then precision: DeserialiserTout reads them in this order after the base part.
  AFormateur.GetMethodesParametrees()->Ecrire(&FGenre, ofParNom, TypeInfo<TypeGenreConversionTickCountRel>());
  AFormateur.EcrireInt64(FPrecision);
}

void TSerialisateurParametreTickCountRel::DeserialiserTout(IFormatter& AFormateur,
                                                           TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::DeserialiserTout(AFormateur, AFormat);
  AFormateur.GetMethodesParametrees()->Lire(&FGenre, ofParNom, TypeInfo<TypeGenreConversionTickCountRel>());
  FPrecision = AFormateur.LireInt64();
}

void TSerialisateurParametreTickCountRel::SerialiserPourTrace(IFormatter& AFormateur,
                                                              TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::SerialiserPourTrace(AFormateur, AFormat);
  EcrireSection(AFormateur, u"Genre", [&] {
    AFormateur.GetMethodesParametrees()->Ecrire(&FGenre, ofParNom, TypeInfo<TypeGenreConversionTickCountRel>());
  });
  // Named sections, unlike the bare sequence of SerialiserTout.
  EcrireSection(AFormateur, u"Precision", [&] { AFormateur.EcrireInt64(FPrecision); });
}

}  // namespace ql
