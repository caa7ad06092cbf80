// Values carried as their bytes: integers, characters, enumerations, sets,
// GUIDs and records without managed fields. Only the useful bytes travel;
// the value may be wider in memory (3 useful bytes lie in 4).
//
// A serializer built from an enumeration's or a set's type bounds what it
// reads: an ordinal past the last value, or a member past the last one, is
// refused ("Valeur reçue hors des limites de son type"), so that no table
// indexed by an enumeration is read past its end; a Boolean reads any byte
// other than 0 as true. The bound is the reader's own: it does not travel
// with the serializer's description.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "framework/base/ChaineRessource.h"
#include "framework/invocation/serialiseurs/SerialisateurParametre.h"

namespace ql {

QL_RESOURCESTRING(SerialisateurParametreRaw_RS_ValeurHorsLimites, u"Valeur reçue hors des limites de son type")

// What a raw value read may hold.
struct TBorneRaw {
  enum TGenre : uint8_t { brAucune, brEnumeration, brBooleen, brEnsemble };
  TGenre Genre = brAucune;
  // brEnumeration: the last ordinal.
  uint64_t OrdinalMax = 0;
  // brEnsemble: the members the last stored byte may hold.
  uint8_t MasqueDernierOctet = 0xFF;
};

// Runs AOperation on ATaille, a constant (std::integral_constant) for the
// sizes of scalars (1, 2, 4 and 8 bytes), so that the bytes it copies are
// copied inline; other sizes as an int32_t, through the library.
template <class TOperation>
[[gnu::always_inline]] inline void SelonTailleRaw(int32_t ATaille, TOperation&& AOperation) {
  switch (ATaille) {
    case 1: AOperation(std::integral_constant<int32_t, 1>{}); return;
    case 2: AOperation(std::integral_constant<int32_t, 2>{}); return;
    case 4: AOperation(std::integral_constant<int32_t, 4>{}); return;
    case 8: AOperation(std::integral_constant<int32_t, 8>{}); return;
    default: AOperation(ATaille);
  }
}

// ATaille bytes from ASource to ADestination (they may overlap).
inline void CopierOctetsRaw(void* ADestination, const void* ASource, int32_t ATaille) {
  SelonTailleRaw(ATaille, [&](auto ATailleCopiee) {
    std::memmove(ADestination, ASource, static_cast<size_t>(ATailleCopiee));
  });
}

class TSerialisateurParametreRaw : public TSerialisateurParametre {
  QL_CLASSE(TSerialisateurParametreRaw, TSerialisateurParametre)

 public:
  // The virtual constructor, for reading (sizes come from the stream).
  explicit TSerialisateurParametreRaw(bool ALibererALaDerniereReference);
  // ATailleUtile bytes that travel; AAlignement -1 aligns on ATailleUtile.
  TSerialisateurParametreRaw(int32_t ATailleUtile, int32_t AAlignement);

  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
              bool AContenuSeul) override;
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
            bool AContenuSeul) override;
  int32_t Taille() override { return FTaille; }
  int32_t Alignement() override { return FAlignement; }
  // The base's byte operations on the size held here, without a virtual
  // call to Taille() for each (a call copies and clears its values several
  // times).
  void CopierValeur(const void* ASource, void* ADestination, bool /*ALiberer*/) override {
    if (ASource != ADestination) CopierOctetsRaw(ADestination, ASource, FTaille);
  }
  void LibererValeur(void* AAdresse, bool ALiberer) override;
  void InitialiserValeur(void* AAdresse) override;

  int32_t TailleUtile() const { return FTailleUtile; }
  // Writes the value at AAdresse, as Ecrire does from a container.
  void EcrireValeur(const void* AAdresse, IFormatter& AFormateur) {
    SelonTailleRaw(FTailleUtile, [&](auto ATaille) { AFormateur.EcrireOctetsBruts(AAdresse, ATaille); });
  }
  // Reads the value into AAdresse (Taille() bytes), as Lire does into a
  // container.
  void LireValeur(void* AAdresse, IFormatter& AFormateur) {
    auto* octets = static_cast<uint8_t*>(AAdresse);
    SelonTailleRaw(FTailleUtile, [&](auto ATaille) { AFormateur.LireOctetsBruts(octets, ATaille); });
    if (FTaille > FTailleUtile) std::memset(octets + FTailleUtile, 0, static_cast<size_t>(FTaille - FTailleUtile));
    if (FBorne.Genre != TBorneRaw::brAucune) [[unlikely]]
      BornerValeurLue(octets);
  }

  // Bounds what this serializer reads from now on (see the file's comment).
  void DefinirBorne(const TBorneRaw& ABorne) { FBorne = ABorne; }
  bool EstBorne() const { return FBorne.Genre != TBorneRaw::brAucune; }
  // The value read at AAdresse (its useful bytes) checked against the
  // bound: a Boolean made 0 or 1, an enumeration or a set out of range
  // refused with EReadError.
  void BornerValeurLue(void* AAdresse) const;

  // The memory size of ATailleUtile useful bytes: itself above 7, else the
  // smallest power of two not below it.
  static int32_t TailleDeTailleUtile(int32_t ATailleUtile);

 protected:
  bool AFormeGeneriqueV1() const override { return true; }
  void SerialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserGeneriqueV1(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserGeneriqueV1(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  void Dimensionner(int32_t ATailleUtile, int32_t AAlignement);

  int32_t FTailleUtile = 0;
  int32_t FTaille = 0;
  int32_t FAlignement = 1;
  TBorneRaw FBorne;
};

// A raw value that travels in another form than its bytes, converted from
// the value alone (an article number travels as its Ident). A serializer
// derived from TSerialisateurParametreRaw that converts so derives from this
// too, with the same conversions as its Ecrire and Lire: a call marshalled
// without containers then writes an input passed by value from its slot in
// the frame and reads it back into the served frame's slot.
class TConversionRawEnPlace {
 public:
  // Writes the value at AValeur in its travelling form.
  virtual void EcrireValeurConvertie(const void* AValeur, IFormatter& AFormateur) = 0;
  // Reads the travelling form into AValeur (Taille() zeroed bytes).
  virtual void LireValeurConvertie(void* AValeur, IFormatter& AFormateur) = 0;

 protected:
  TConversionRawEnPlace() = default;
  TConversionRawEnPlace(const TConversionRawEnPlace&) = default;
  TConversionRawEnPlace& operator=(const TConversionRawEnPlace&) = default;
  virtual ~TConversionRawEnPlace() = default;
};

}  // namespace ql
