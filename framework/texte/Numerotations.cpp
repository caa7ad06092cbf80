/*
 * Turns an integer into list numbering text, IntToTypeNumerotation choosing the kind. Letters are
 * found from last to first, Roman digits are written from the thousands down. No state is kept
 * between calls.
 */
#include "framework/texte/Numerotations.h"

#include "framework/base/Format.h"

namespace ql {

namespace {

String NumeroEnLettres(uint16_t AValeur) {
  String resultat;
  uint32_t v = AValeur;
  while (v != 0) {
    const uint32_t reste = v % 26;
    // Bijective base 26: the digits run from 1 (A) to 26 (Z), no zero.
    const uint32_t chiffre = reste != 0 ? reste : 26;
    resultat.insert(resultat.begin(), static_cast<char16_t>(u'A' + chiffre - 1));
    // Taking the digit off first makes the division exact: 52 gives Z, then (52 - 26) / 26 = 1
    // gives A, hence AZ.
    v = (v - chiffre) / 26;
  }
  return resultat;
}

// One decimal digit with its one-, five- and ten-letters.
void AjouterChiffreRomain(String& AResultat, uint32_t AChiffre, char16_t AUn, char16_t ACinq, char16_t ADix) {
  if (AChiffre == 9) {
    AResultat += AUn;
    AResultat += ADix;
  } else if (AChiffre == 4) {
    AResultat += AUn;
    AResultat += ACinq;
  } else {
    if (AChiffre >= 5) AResultat += ACinq;
    // 5 adds no unit after its five-letter, 8 adds three (VIII), 0 writes nothing.
    AResultat.append(AChiffre % 5, AUn);
  }
}

String NumeroEnRomain(int32_t AValeur) {
  if (AValeur <= 0) return String();
  const auto v = static_cast<uint32_t>(AValeur);
  // Thousands have no upper bound: 4000 gives MMMM.
  String resultat(v / 1000, u'M');
  AjouterChiffreRomain(resultat, v / 100 % 10, u'C', u'D', u'M');
  AjouterChiffreRomain(resultat, v / 10 % 10, u'X', u'L', u'C');
  AjouterChiffreRomain(resultat, v % 10, u'I', u'V', u'X');
  return resultat;
}

}  // namespace

String TNumerotation::IntToTypeNumerotation(int32_t AValue, int32_t AFormat) {
  switch (AFormat) {
    case kNumerotationDecimale:
      return Format(u"%d", AValue);
    case kNumerotationLettres:
      return NumeroEnLettres(static_cast<uint16_t>(AValue));
    case kNumerotationRomaine:
      return NumeroEnRomain(AValue);
    default:
      return String();
  }
}

}  // namespace ql
