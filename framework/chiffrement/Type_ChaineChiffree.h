// Texts kept encrypted, field by field: personal data of the user base and
// the settings (addresses, telephone numbers, PIN codes...).
//
// A value is the cipher's encryption of 4 random bytes followed by the
// UTF-8 bytes of the text trimmed at both ends: two encryptions of one text
// differ. An empty (or blank) text is an empty value. Ordinary data take the
// provider's cipher for normal data (TypeChaineChiffree), sensitive data its
// cipher for sensitive data (TypeChaineChiffreeSensible).
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/TypeInfo.h"
#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/chiffrement/I_FournisseurChiffreurs.h"

namespace ql {

// The encrypted value of ATexte trimmed at both ends (characters of code 32
// or less): empty for an empty result, else the encryption of 4 bytes from
// the cryptographic generator then the text's UTF-8 bytes.
std::vector<uint8_t> ChiffrerTexte(StringView ATexte, IChiffreur& AChiffreur);
// The text of an encrypted value: empty for an empty value, else the UTF-8
// bytes after the first 4 of its decryption. The cipher's failures pass
// through; a decryption shorter than the prefix raises
// EArgumentOutOfRangeException "Argument hors limites".
String DechiffrerTexte(const std::vector<uint8_t>& AValeurChiffree, IChiffreur& AChiffreur);
// Two encrypted values: 0 for the same bytes, otherwise the order of their
// texts ignoring case, in the user's locale (-1, 0 or 1).
int32_t ComparerValeursChiffrees(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B,
                                 IChiffreur& AChiffreur);

// The cipher held; a provider or a comparer that answers none is refused
// with EArgumentException "Argument non valide".
IChiffreur& ChiffreurNonNul(const IPtr<IChiffreur>& AChiffreur);
// The cipher of a provider for a sensitivity, checked by ChiffreurNonNul.
IPtr<IChiffreur> ChiffreurDeSensibilite(IFournisseurChiffreurs& AFournisseur, TypeSensibiliteDonnees ASensibilite,
                                        bool AStocke);

// The enciphered bytes AValeur, made by ASource, made by ACible instead: the
// same bytes when both are one cipher, else deciphered and the clear bytes
// enciphered again, then wiped. With AVerifier, the result is deciphered
// once by ACible as a check, so that a damaged value raises here rather than
// at its first use. Empty stays empty; the ciphers' failures pass through.
[[nodiscard]] std::vector<uint8_t> ConvertirValeurChiffree(const std::vector<uint8_t>& AValeur, IChiffreur& ASource,
                                                           IChiffreur& ACible, bool AVerifier);

// An encrypted text whose cipher is the provider's cipher for ASensibilite.
template <TypeSensibiliteDonnees ASensibilite>
class TChaineChiffreeDe {
 public:
  static constexpr TypeSensibiliteDonnees Sensibilite = ASensibilite;

  TChaineChiffreeDe() = default;

  // Wraps bytes already encrypted (read from a base or a file).
  static TChaineChiffreeDe CreateValChiffree(std::vector<uint8_t> AValeurChiffre) {
    TChaineChiffreeDe valeur;
    valeur.FValeurChiffree = std::move(AValeurChiffre);
    return valeur;
  }

  bool IsEmpty() const { return FValeurChiffree.empty(); }
  const std::vector<uint8_t>& ValeurChiffree() const { return FValeurChiffree; }

  // Decrypts with AAncien and encrypts again with ANouveau, with a new
  // random prefix: used when the keys of a base change.
  void ModifierChiffrement(IChiffreur& AAncien, IChiffreur& ANouveau) {
    FValeurChiffree = ChiffrerTexte(DechiffrerTexte(FValeurChiffree, AAncien), ANouveau);
  }

  friend bool operator==(const TChaineChiffreeDe&, const TChaineChiffreeDe&) = default;

 private:
  std::vector<uint8_t> FValeurChiffree;
};

using TypeChaineChiffree = TChaineChiffreeDe<SD_Normale>;
using TypeChaineChiffreeSensible = TChaineChiffreeDe<SD_Sensible>;

// Record kind, named "TypeChaineChiffree" and "TypeChaineChiffreeSensible",
// so that a record declared with QL_ARTICLE holds them as fields. They carry
// no comparer: the table that holds them gives its fields one that deciphers
// with its own provider.
const TTypeInfo* QlTypeInfo(const TypeChaineChiffree*);
const TTypeInfo* QlTypeInfo(const TypeChaineChiffreeSensible*);

// A field comparer (ComparateurChaineChiffree.h) reads a value's bytes at
// the value's own address.
static_assert(std::is_standard_layout_v<TypeChaineChiffree> && std::is_standard_layout_v<TypeChaineChiffreeSensible>);

// With the provider's cipher for normal data; AStocke is handed to the
// provider (the cipher values were stored with, during a change of keys).
TypeChaineChiffree ChiffrerChaine(StringView ATexte, IFournisseurChiffreurs& AFournisseur, bool AStocke = false);
String DechiffrerChaine(const TypeChaineChiffree& AValeur, IFournisseurChiffreurs& AFournisseur,
                        bool AStocke = false);
int32_t ComparerChainesChiffrees(const TypeChaineChiffree& A, const TypeChaineChiffree& B,
                                 IFournisseurChiffreurs& AFournisseur);

// The same with the provider's cipher for sensitive data.
TypeChaineChiffreeSensible ChiffrerChaineSensible(StringView ATexte, IFournisseurChiffreurs& AFournisseur,
                                                  bool AStocke = false);
String DechiffrerChaineSensible(const TypeChaineChiffreeSensible& AValeur, IFournisseurChiffreurs& AFournisseur,
                                bool AStocke = false);
int32_t ComparerChainesChiffreesSensibles(const TypeChaineChiffreeSensible& A, const TypeChaineChiffreeSensible& B,
                                          IFournisseurChiffreurs& AFournisseur);

}  // namespace ql
