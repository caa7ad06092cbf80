/*
 * Moves a value between memory and a formatter as plain bytes, keeping apart the useful bytes that
 * travel and the possibly wider size in memory. Dimensionner sets both sizes and the alignment
 * together, from a constructor's arguments or from a description just read. Clearing covers the
 * full memory size, while reading and writing cover the useful bytes. After a read, a bounded
 * serializer passes the value through BornerValeurLue, which normalises or refuses it.
 */
#include "framework/invocation/serialiseurs/SerialisateurParametreRaw.h"

#include "framework/base/Flux.h"
#include "framework/serialisation/MetaInfo.h"

#include <algorithm>
#include <cstring>

namespace ql {

namespace {

// A size read from a peer: a negative or huge one would make a container of
// absurd size.
int32_t VerifierTailleLue(int32_t ATaille) { return static_cast<int32_t>(VerifierTailleValeurLue(ATaille)); }

struct TInitialisationSerialisateurParametreRaw {
  TInitialisationSerialisateurParametreRaw() { QL_DECLARER_META_INFO_CLASSE(TSerialisateurParametreRaw); }
} const InitialisationSerialisateurParametreRaw;

void EffacerOctetsRaw(void* AAdresse, int32_t ATaille) {
  SelonTailleRaw(ATaille, [&](auto ATailleEffacee) { std::memset(AAdresse, 0, static_cast<size_t>(ATailleEffacee)); });
}

}  // namespace

TSerialisateurParametreRaw::TSerialisateurParametreRaw(bool ALibererALaDerniereReference)
    : TSerialisateurParametre(ALibererALaDerniereReference) {}

TSerialisateurParametreRaw::TSerialisateurParametreRaw(int32_t ATailleUtile, int32_t AAlignement)
    : TSerialisateurParametre(true) {
  Dimensionner(ATailleUtile, AAlignement);
}

int32_t TSerialisateurParametreRaw::TailleDeTailleUtile(int32_t ATailleUtile) {
  if (ATailleUtile > 7) return ATailleUtile;
  // Doubles from 1 until the useful size fits: 3 gives 4, 5 gives 8, and 0 still gives 1.
  int32_t taille = 1;
  while (taille < ATailleUtile) taille *= 2;
  return taille;
}

void TSerialisateurParametreRaw::Dimensionner(int32_t ATailleUtile, int32_t AAlignement) {
  FTailleUtile = ATailleUtile;
  // The memory size is derived here from the useful one, which is why the descriptions carry only
  // the useful size.
  FTaille = TailleDeTailleUtile(ATailleUtile);
  FAlignement = AAlignement == -1 ? ATailleUtile : AAlignement;
}

void TSerialisateurParametreRaw::BornerValeurLue(void* AAdresse) const {
  auto* octets = static_cast<uint8_t*>(AAdresse);
  switch (FBorne.Genre) {
    case TBorneRaw::brAucune:
      return;
    case TBorneRaw::brBooleen:
      // Any byte but 0 is true; a bool holding another value is undefined.
      for (int32_t i = 1; i < FTailleUtile; ++i) {
        // Folds the higher bytes into the first and clears them: a two-byte value 00 02 becomes 02
        // 00, and then 01 00.
        octets[0] |= octets[i];
        octets[i] = 0;
      }
      octets[0] = octets[0] != 0 ? 1 : 0;
      return;
    case TBorneRaw::brEnumeration: {
      // Built from the highest useful byte down, the eighth at most: the bytes 02 01 give 1, then
      // 1 * 256 + 2 = 258.
      uint64_t ordinal = 0;
      // Little-endian, as the values travel.
      for (int32_t i = std::min(FTailleUtile, 8) - 1; i >= 0; --i) ordinal = (ordinal << 8) | octets[i];
      // LireValeur has already stored the bytes when this refuses them, so the destination still
      // holds the refused value as the exception leaves.
      if (ordinal > FBorne.OrdinalMax)
        throw EReadError(ChargerChaineRessource(SerialisateurParametreRaw_RS_ValeurHorsLimites));
      return;
    }
    case TBorneRaw::brEnsemble:
      // Only the last byte can hold members past the end of the type: with a mask of 07, a last
      // byte of 05 passes and 08 is refused.
      if (FTailleUtile > 0 && (octets[FTailleUtile - 1] & ~FBorne.MasqueDernierOctet) != 0)
        throw EReadError(ChargerChaineRessource(SerialisateurParametreRaw_RS_ValeurHorsLimites));
      return;
  }
}

// The release flag has no effect, since raw bytes own nothing. The whole memory size is zeroed: 3
// useful bytes clear 4.
void TSerialisateurParametreRaw::LibererValeur(void* AAdresse, bool) { EffacerOctetsRaw(AAdresse, FTaille); }

void TSerialisateurParametreRaw::InitialiserValeur(void* AAdresse) { EffacerOctetsRaw(AAdresse, FTaille); }

void TSerialisateurParametreRaw::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                        TypeClasseFormatSerialisation, bool) {
  EcrireValeur(AConteneur->GetAdresseValeur(), AFormateur);
}

void TSerialisateurParametreRaw::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                      TypeClasseFormatSerialisation, bool) {
  LireValeur(AConteneur->GetAdresseValeur(), AFormateur);
}

void TSerialisateurParametreRaw::SerialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation) {
  AFormateur.EcrireInteger(FTailleUtile);
  AFormateur.EcrireInteger(FAlignement);
}

void TSerialisateurParametreRaw::DeserialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation) {
  const int32_t tailleUtile = VerifierTailleLue(AFormateur.LireInteger());
  const int32_t alignement = AFormateur.LireInteger();
  // Set only once both integers are read, so that a refused size leaves the serializer as it was.
  Dimensionner(tailleUtile, alignement);
}

void TSerialisateurParametreRaw::SerialiserGeneriqueV1(IFormatter& AFormateur, TypeClasseFormatSerialisation) {
  AFormateur.EcrireInteger(FTailleUtile);
}

// The V1 form carries no alignment: the value is aligned on its own size.
void TSerialisateurParametreRaw::DeserialiserGeneriqueV1(IFormatter& AFormateur, TypeClasseFormatSerialisation) {
  const int32_t tailleUtile = VerifierTailleLue(AFormateur.LireInteger());
  Dimensionner(tailleUtile, TailleDeTailleUtile(tailleUtile));
}

void TSerialisateurParametreRaw::SerialiserPourTrace(IFormatter& AFormateur, TypeClasseFormatSerialisation) {
  EcrireSection(AFormateur, u"TailleUtile", [&] { AFormateur.EcrireInteger(FTailleUtile); });
  EcrireSection(AFormateur, u"Taille", [&] { AFormateur.EcrireInteger(FTaille); });
  EcrireSection(AFormateur, u"Alignement", [&] { AFormateur.EcrireInteger(FAlignement); });
}

}  // namespace ql
