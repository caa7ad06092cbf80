// A user's two-factor record, kept in the user base: how connections from
// devices the system does not know are secured (nothing, a notification
// mail, or a PIN to type), and the PIN as a salted, enciphered fingerprint.
//
// The PIN fingerprint is SHA-256 over the UTF-8 bytes of the alea followed
// by the PIN, written as 64 upper-case hexadecimal digits, that text
// enciphered with the provider's cipher for sensitive data. The alea is 20
// characters (digits, letters of both cases, one of each kind at least), and
// a reset PIN 6 characters of "23456789": both secrets, drawn from the
// cryptographic generator (TCustomCodage::GetRandomString). The PIN itself is
// never kept; clear copies made while computing are wiped.
//
// The stored forms (TypeNetGestionDoubleAuthentification and the older
// layout without the temporary flag) hold the two enciphered texts as
// stored; their reads from a file or a peer are checked: an ordinal out of
// range, a length past what remains or past kTailleMaxChaineChiffreeStockee,
// a Boolean that is neither 0 nor 1, a date that is no date or bytes left
// after the record raise, the record being left as it was.
//
// Plain values: callers copy them and guard the table that holds them.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/SetOfOctet.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/chiffrement/I_ChiffreurBase.h"
#include "framework/chiffrement/I_FournisseurChiffreurs.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"
#include "framework/serialisation/DeclarationsSerialisation.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "framework/valeurs/Type_DateTime.h"
#include "security/secrets/Type_NetChaineChiffree.h"

namespace ql {

// The user's choice, stored by ordinal.
QL_ENUMERATION(TypeModeGestionDoubleAuthentification, MGDA_PasEncoreChoisi, MGDA_Inactive,
               MGDA_NotificationSeulement, MGDA_SaisieCodePIN)
// One byte, bit n for ordinal n.
using TypeModesGestionDoubleAuthentification = TSetOfOctet<TypeModeGestionDoubleAuthentification>;

// A PIN shorter than this is ignored.
inline constexpr int32_t kLongueurMinCodePIN = 4;
// The length of a PIN drawn by a reset, and of an alea.
inline constexpr int32_t kLongueurCodePINReinitialise = 6;
inline constexpr int32_t kLongueurAleaCodePIN = 20;
// The longest enciphered text a stored two-factor record may hold: an alea
// or a fingerprint enciphered takes well under 200 bytes.
inline constexpr int32_t kTailleMaxChaineChiffreeStockee = 1024;

struct TypeGestionDoubleAuthentification {
  TypeChaineChiffreeSensible Alea_;
  TDateTime DateModif_ = 0;  // kept by the user services, not by this record
  bool Temporaire_ = false;  // the PIN comes from a reset and must be replaced
  TypeModeGestionDoubleAuthentification Mode = MGDA_PasEncoreChoisi;
  TypeChaineChiffreeSensible EmpreinteCodePIN;

  // Every field empty or zero, mode MGDA_PasEncoreChoisi.
  void Initialiser();
  // A PIN of fewer than kLongueurMinCodePIN characters changes nothing.
  // Otherwise a new alea and the PIN's fingerprint, both enciphered with
  // AFournisseur's sensitive cipher, mode MGDA_SaisieCodePIN, Temporaire_ :=
  // ATemporaire. Raises as the cipher does, the record unchanged.
  void AffecterCodePIN(const TypeMotDePasseOffusque& ACodePIN, IFournisseurChiffreurs& AFournisseur,
                       bool ATemporaire);
  // Whether ACodePIN's fingerprint with the record's alea is the one kept;
  // false when no PIN is kept.
  [[nodiscard]] bool VerifierCodePIN(const TypeMotDePasseOffusque& ACodePIN,
                                     IFournisseurChiffreurs& AFournisseur) const;
  // The alea and the fingerprint emptied; the mode and the rest kept.
  void EffacerCodePIN();
  // A new PIN of kLongueurCodePINReinitialise characters of "23456789", set
  // by AffecterCodePIN as temporary and returned so that it can be sent to
  // the user.
  [[nodiscard]] TypeMotDePasseOffusque ReInitialiserCodePIN(IFournisseurChiffreurs& AFournisseur);
  // The alea and the fingerprint deciphered with AAncien and enciphered with
  // ANouveau; on a failure neither changes.
  void ModifierChiffrement(IChiffreur& AAncien, IChiffreur& ANouveau);
};
QL_ARTICLE(TypeGestionDoubleAuthentification, Alea_, DateModif_, Temporaire_, Mode, EmpreinteCodePIN)

// The PIN fingerprint over clear texts: the 64 upper-case hexadecimal digits
// of SHA-256(UTF-8(alea + PIN)), enciphered with AFournisseur's sensitive
// cipher.
[[nodiscard]] TypeChaineChiffreeSensible CalculerEmpreinteCodePIN(StringView AAlea, StringView ACodePIN,
                                                                  IFournisseurChiffreurs& AFournisseur);

// The stored layout of the current format.
struct TypeNetGestionDoubleAuthentification {
  TypeModeGestionDoubleAuthentification Mode = MGDA_PasEncoreChoisi;
  TypeNetChaineChiffreeSensible Alea;
  TypeNetChaineChiffreeSensible EmpreinteCodePIN;
  TDateTime DateModif = 0;
  bool Temporaire = false;

  // The in-memory record: the mode, date and flag copied, the two texts
  // read with EnChaineChiffreeSensible (ASensibiliteAvant: the sensitivity
  // they were stored with).
  [[nodiscard]] TypeGestionDoubleAuthentification Deserialiser(IChiffreurBase& ABase,
                                                               TypeSensibiliteDonnees ASensibiliteAvant) const;
  [[nodiscard]] static TypeNetGestionDoubleAuthentification Depuis(const TypeGestionDoubleAuthentification& AValeur,
                                                                   IChiffreurBase& ABase);

  // The fields in order through the formatter: the mode as a 4-byte
  // ordinal, each text as a byte array, the date-time, the flag as a byte.
  void Ecrire(IFormatter& AFormateur) const;
  // The same, read with checks (header comment); on a failure the record is
  // unchanged.
  void Lire(IFormatter& AFormateur);
  // Lire over the whole of AOctets: bytes left after the record raise
  // EReadError.
  void LireOctets(const std::vector<uint8_t>& AOctets);
  [[nodiscard]] std::vector<uint8_t> GetOctets() const;
};
QL_ARTICLE(TypeNetGestionDoubleAuthentification, Mode, Alea, EmpreinteCodePIN, DateModif, Temporaire)

// The stored layout before the temporary flag.
struct TypeNetGestionDoubleAuthentificationAvantPINTemporaire {
  TypeModeGestionDoubleAuthentification Mode = MGDA_PasEncoreChoisi;
  TypeNetChaineChiffreeSensible Alea;
  TypeNetChaineChiffreeSensible EmpreinteCodePIN;
  TDateTime DateModif = 0;

  // As the current layout's, the texts read as stored with normal
  // sensitivity, Temporaire_ false.
  [[nodiscard]] TypeGestionDoubleAuthentification Deserialiser(IChiffreurBase& ABase) const;

  void Ecrire(IFormatter& AFormateur) const;
  void Lire(IFormatter& AFormateur);
  void LireOctets(const std::vector<uint8_t>& AOctets);
  [[nodiscard]] std::vector<uint8_t> GetOctets() const;
};
QL_ARTICLE(TypeNetGestionDoubleAuthentificationAvantPINTemporaire, Mode, Alea, EmpreinteCodePIN, DateModif)

}  // namespace ql
