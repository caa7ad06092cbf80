// A local tick count in milliseconds (a deadline, a time stamp) that stays
// right across machines whose tick counters differ: it travels as an absolute
// UTC time or as an offset from now, and is turned back into the receiver's
// own tick count on reading, rounded to the precision asked.
#pragma once

#include <cstdint>

#include "framework/base/TypeInfo.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRaw.h"

namespace ql {

QL_ENUMERATION(TypeGenreConversionTickCountRel, gctTickCountAbsolu, gctRelatifAMaintenant)

class TSerialisateurParametreTickCountRel : public TSerialisateurParametreRaw {
  QL_CLASSE(TSerialisateurParametreTickCountRel, TSerialisateurParametreRaw)

 public:
  explicit TSerialisateurParametreTickCountRel(bool ALibererALaDerniereReference);
  // APrecision 0: no rounding on reading.
  TSerialisateurParametreTickCountRel(TypeGenreConversionTickCountRel AGenre, int64_t APrecision);

  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
              bool AContenuSeul) override;
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
            bool AContenuSeul) override;

  TypeGenreConversionTickCountRel Genre() const { return FGenre; }
  int64_t Precision() const { return FPrecision; }

  // AValeur rounded to the nearest multiple of APrecision, a half away from
  // zero for positive values (1499 -> 1000, 1500 -> 2000 for 1000); unchanged
  // for a precision of 0.
  static int64_t ArrondirAPrecision(int64_t AValeur, int64_t APrecision);
  // What travels for AValeur (a local tick count) by AGenre, and back.
  static int64_t ValeurTransmise(TypeGenreConversionTickCountRel AGenre, int64_t AValeur);
  static int64_t ValeurRecue(TypeGenreConversionTickCountRel AGenre, int64_t AValeur);

 protected:
  void SerialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  TypeGenreConversionTickCountRel FGenre = gctTickCountAbsolu;
  int64_t FPrecision = 0;
};

}  // namespace ql
