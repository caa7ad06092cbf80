/*
 * Does the arithmetic that turns decimal text into big-endian bytes. Parsing multiplies the
 * running value by a power of ten and adds the next chunk, through the byte-wise product and sum
 * below. Both pass their raw bytes to Normalise, so equal results have equal bytes. Construire,
 * Vider and SetOctet bypass it: a value they leave with leading zero bytes compares unequal to its
 * normalised form.
 */
#include "security/certificats/Type_GrandEntier.h"

#include <algorithm>
#include <utility>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/texte/Chaine.h"

namespace ql {

namespace {

// Nine digits are the most that fit an int32_t whatever they are: 999,999,999 and the multiplier
// 1,000,000,000 both stay below 2,147,483,647.
constexpr size_t kChiffresParMorceau = 9;

[[noreturn]] void LeverGrandEntierIncorrect(StringView ATexte) {
  throw EConvertError(Format(TextesBibliotheque_RS_EntierIncorrect, String(ATexte)));
}

}  // namespace

TypeGrandEntier TypeGrandEntier::Construire(int32_t ALongueur) {
  return TypeGrandEntier(std::vector<uint8_t>(static_cast<size_t>(std::max(ALongueur, 0)), 0));
}

TypeGrandEntier TypeGrandEntier::ConstruireDepuis(int32_t AValeur) {
  const auto valeur = static_cast<uint32_t>(AValeur);
  // 256 gives 00 00 01 00, kept as 01 00; -1 gives FF FF FF FF, that is 4,294,967,295.
  return Normalise({static_cast<uint8_t>(valeur >> 24), static_cast<uint8_t>(valeur >> 16),
                    static_cast<uint8_t>(valeur >> 8), static_cast<uint8_t>(valeur)});
}

TypeGrandEntier TypeGrandEntier::ConstruireDepuis(StringView ATexte) {
  if (ATexte.size() > kChiffresDecimauxMax) LeverGrandEntierIncorrect(ATexte);
  TypeGrandEntier resultat;
  for (size_t debut = 0; debut < ATexte.size(); debut += kChiffresParMorceau) {
    const StringView morceau = ATexte.substr(debut, kChiffresParMorceau);
    int32_t valeur = 0;
    // Digits only: no sign, blank or other base within a decimal number.
    if (!std::all_of(morceau.begin(), morceau.end(), EstChiffre) || !TryChaineEnEntier(morceau, valeur)) {
      LeverGrandEntierIncorrect(morceau);
    }
    // The multiplier follows the chunk's own length, since the last chunk may be shorter:
    // "12345678901" is read as 123456789, then multiplied by 100 with 1 added.
    int32_t puissance = 1;
    for (size_t i = 0; i < morceau.size(); ++i) puissance *= 10;
    resultat = resultat * puissance + valeur;
  }
  return resultat;
}

void TypeGrandEntier::Vider() { std::fill(FOctets.begin(), FOctets.end(), 0); }

size_t TypeGrandEntier::IndiceVerifie(int32_t AIndice) const {
  if (AIndice < 0 || static_cast<size_t>(AIndice) >= FOctets.size()) {
    throw ERangeError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurVerificationEtendue));
  }
  return static_cast<size_t>(AIndice);
}

uint8_t TypeGrandEntier::Octet(int32_t AIndice) const { return FOctets[IndiceVerifie(AIndice)]; }

void TypeGrandEntier::SetOctet(int32_t AIndice, uint8_t AValeur) { FOctets[IndiceVerifie(AIndice)] = AValeur; }

TypeGrandEntier TypeGrandEntier::Normalise(std::vector<uint8_t> AOctets) {
  const auto premier = std::find_if(AOctets.begin(), AOctets.end(), [](uint8_t o) { return o != 0; });
  // No bytes at all and nothing but zeros both end as the single byte 0.
  if (premier == AOctets.end()) return TypeGrandEntier();
  AOctets.erase(AOctets.begin(), premier);
  return TypeGrandEntier(std::move(AOctets));
}

TypeGrandEntier operator+(const TypeGrandEntier& A, const TypeGrandEntier& B) {
  // Least significant bytes first, one byte more for the last carry.
  const size_t taille = std::max(A.FOctets.size(), B.FOctets.size()) + 1;
  std::vector<uint8_t> somme(taille, 0);
  unsigned retenue = 0;
  for (size_t i = 0; i < taille; ++i) {
    // Past its top byte the shorter operand counts as 0, and so does an operand of no bytes.
    const unsigned a = i < A.FOctets.size() ? A.FOctets[A.FOctets.size() - 1 - i] : 0;
    const unsigned b = i < B.FOctets.size() ? B.FOctets[B.FOctets.size() - 1 - i] : 0;
    const unsigned total = a + b + retenue;
    somme[taille - 1 - i] = static_cast<uint8_t>(total);
    // The carry is 0 or 1, as a column is at most 255 + 255 + 1 = 511. FF + 01 gives 00 with carry
    // 1, then 01: the bytes 01 00.
    retenue = total >> 8;
  }
  return TypeGrandEntier::Normalise(std::move(somme));
}

TypeGrandEntier operator*(const TypeGrandEntier& A, const TypeGrandEntier& B) {
  // Schoolbook: each byte of A, from the least significant, times B, shifted
  // by whole bytes, added into the product.
  const size_t taille = A.FOctets.size() + B.FOctets.size();
  // Least significant byte first, the reverse of the operands; the last loop turns it round.
  std::vector<uint32_t> produit(taille, 0);
  for (size_t i = 0; i < A.FOctets.size(); ++i) {
    const uint32_t a = A.FOctets[A.FOctets.size() - 1 - i];
    uint32_t retenue = 0;
    for (size_t j = 0; j < B.FOctets.size(); ++j) {
      // Fits easily in 32 bits: at most 255 + 255 * 255 + 255 = 65,535, which leaves a carry of at
      // most 255.
      const uint32_t total = produit[i + j] + a * B.FOctets[B.FOctets.size() - 1 - j] + retenue;
      produit[i + j] = total & 0xFF;
      retenue = total >> 8;
    }
    // Needs no bound on k: earlier rows have not reached this cell, so it still holds 0, takes the
    // whole carry and ends the loop.
    for (size_t k = i + B.FOctets.size(); retenue != 0; ++k) {
      const uint32_t total = produit[k] + retenue;
      produit[k] = total & 0xFF;
      retenue = total >> 8;
    }
  }
  std::vector<uint8_t> octets(taille);
  for (size_t i = 0; i < taille; ++i) octets[taille - 1 - i] = static_cast<uint8_t>(produit[i]);
  return TypeGrandEntier::Normalise(std::move(octets));
}

}  // namespace ql
