/*
 * Ranks two doubles by sorting their bit patterns into classes first, then comparing values or
 * patterns within a shared class. Identical patterns answer 0 before anything else, so a
 * not-a-number equals itself here, which the == operator denies.
 */
#include "framework/base/OrdreDouble.h"

#include <bit>

namespace ql {

namespace {

constexpr uint64_t kPlusInfini = 0x7FF0000000000000;
constexpr uint64_t kBitSigne = 0x8000000000000000;
constexpr uint64_t kMoinsInfini = 0xFFF0000000000000;

constexpr int kClasseFinie = 2;
constexpr int kClasseNanPositif = 4;

int Signe(bool AInferieur) { return AInferieur ? -1 : 1; }

}  // namespace

int ClasseDouble(uint64_t ABits) {
  // The tests climb through the unsigned patterns, each relying on those above having returned.
  // For example -1.0, 0xBFF0000000000000, fails the first three and is below kMoinsInfini, hence
  // finite.
  if (ABits < kPlusInfini) return kClasseFinie;
  if (ABits == kPlusInfini) return 3;
  if (ABits < kBitSigne) return kClasseNanPositif;
  if (ABits < kMoinsInfini) return kClasseFinie;
  if (ABits == kMoinsInfini) return 1;
  return 0;
}

int ComparerDoubleOrdreTotal(double A, double B) {
  const uint64_t bitsA = DoubleEnBits(A);
  const uint64_t bitsB = DoubleEnBits(B);
  if (bitsA == bitsB) return 0;
  const int classeA = ClasseDouble(bitsA);
  const int classeB = ClasseDouble(bitsB);
  if (classeA != classeB) return Signe(classeA < classeB);
  switch (classeA) {
    // -0 and +0 have different patterns, so their equality is settled here.
    case kClasseFinie: return A == B ? 0 : Signe(A < B);
    case kClasseNanPositif: return Signe(bitsA < bitsB);
    // Negative not-a-numbers: the larger pattern is the smaller value.
    // (The infinities have one pattern each, settled above.)
    default: return Signe(bitsA > bitsB);
  }
}

bool DoublesEgaux(double A, double B) { return ComparerDoubleOrdreTotal(A, B) == 0; }

uint64_t DoubleEnBits(double AValeur) { return std::bit_cast<uint64_t>(AValeur); }

double BitsEnDouble(uint64_t ABits) { return std::bit_cast<double>(ABits); }

}  // namespace ql
