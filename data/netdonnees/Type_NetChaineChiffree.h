// An enciphered text as a base file stores it: the bytes the base's cipher
// made (TypeNetChaineChiffree with its cipher for normal data,
// TypeNetChaineChiffreeSensible with its cipher for sensitive data). A
// stored record declares its enciphered fields with these types; the table
// body converts them to the table's in-memory values and back
// (TNetXi::DechiffrerChaine / ChiffrerChaine, data/netbase/NetXi.h):
// - read: deciphered with the cipher the value was stored with, enciphered
//   with the table's current one; the bytes are copied when both are the
//   same cipher (no change of keys under way, no raised sensitivity);
// - written: deciphered with the table's cipher, enciphered with the base's
//   current one (copied when both are the same cipher).
// A field whose sensitivity was raised still holds values stored with the
// cipher for normal data: its reading names the sensitivity they were
// stored with, and they are written back with the cipher for sensitive data.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/TypeInfo.h"
#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"

namespace ql {

template <TypeSensibiliteDonnees ASensibilite>
struct TNetChaineChiffreeDe {
  static constexpr TypeSensibiliteDonnees Sensibilite = ASensibilite;

  // The stored bytes of an in-memory value, copied as they are.
  static TNetChaineChiffreeDe DepuisChaineChiffree(const TChaineChiffreeDe<ASensibilite>& AValeur) {
    return TNetChaineChiffreeDe{AValeur.ValeurChiffree()};
  }

  bool IsEmpty() const { return FValeurChiffree.empty(); }
  friend bool operator==(const TNetChaineChiffreeDe&, const TNetChaineChiffreeDe&) = default;

  std::vector<uint8_t> FValeurChiffree;
};

using TypeNetChaineChiffree = TNetChaineChiffreeDe<SD_Normale>;
using TypeNetChaineChiffreeSensible = TNetChaineChiffreeDe<SD_Sensible>;

// Record kinds "TypeNetChaineChiffree" and "TypeNetChaineChiffreeSensible",
// so that a stored record declared with QL_ARTICLE holds them; stored as a
// byte array (TCustomNetTable::CreerSerialisateurChaineChiffree).
const TTypeInfo* QlTypeInfo(const TypeNetChaineChiffree*);
const TTypeInfo* QlTypeInfo(const TypeNetChaineChiffreeSensible*);

// The enciphered bytes AValeur, made by ASource, made by ACible instead: the
// same bytes when both are one cipher, else deciphered and the clear bytes
// enciphered again. With AVerifier, the result is deciphered once by
// ACible as a check, so that a damaged value raises here rather than when
// it is used. Empty stays empty. The ciphers' failures pass through.
std::vector<uint8_t> ConvertirValeurChiffree(const std::vector<uint8_t>& AValeur, IChiffreur& ASource,
                                             IChiffreur& ACible, bool AVerifier);

}  // namespace ql
