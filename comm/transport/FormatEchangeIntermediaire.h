// The exchange format of the channels between interlocutors: how an
// intermediary turns an exchange (source, target, number, flags, payload)
// into bytes and back. Little-endian throughout.
//
// Version 17: one channel message is a packet (version 17, item count N,
// then N items of a 32-bit length and its bytes); an item is the flags word
// in clear then the protected block: the 44-byte-headed exchange block
// (flags, source GUID, target GUID, number, payload length, payload),
// compressed (zlib) when 0x400 is set, then enciphered with the fixed
// cipher (0x100) or the channel's.
//
// Version 3, spoken to the machine's update service: one exchange per
// message behind a 36-byte head (version 3, flags, number, block length,
// kind byte, 3 filler bytes, marker GUID); requests carry a marker before
// their payload and responses put their 32-bit length before their status.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"
#include "framework/chiffrement/I_Chiffreur.h"

namespace ql {

QL_RESOURCESTRING(FormatEchangeIntermediaire_RS_FormatIncorrect, u"Les données reçues ont un format incorrect")
QL_RESOURCESTRING(FormatEchangeIntermediaire_RS_CleNonDefinie, u"Clé de chiffrement non définie.")

// The transport bits of the flags word (the kind bits are the interlocutor's).
inline constexpr uint32_t kEchangeEnLot = 0x20;
inline constexpr uint32_t kEchangeCleFixe = 0x100;
inline constexpr uint32_t kEchangeCompresse = 0x400;
// With a client-server notification (0x10): dropped while no channel key is
// set.
inline constexpr uint32_t kEchangeAbandonnableSansCle = 0x1000000;

inline constexpr int32_t kVersionPaquetIntermediaire = 17;
inline constexpr int32_t kVersionEchangeV3 = 3;
inline constexpr size_t kTailleEnTetePaquet = 8;
inline constexpr size_t kTailleEnTeteBlocEchange = 44;
inline constexpr size_t kTailleEnTeteMessageV3 = 36;
// The version-3 head's marker, and the marker before a request's payload.
inline constexpr TGUID kMarqueurFormatV3 = QL_GUID("{7ADC2E09-730C-4963-8A5E-92A1C1D75FB8}");
inline constexpr TGUID kMarqueurRequeteV3 = QL_GUID("{1776CAEA-EAFE-41E1-B08C-067413C03608}");

struct TypeEchangeIntermediaire {
  TGUID Source{};
  TGUID Cible{};
  int32_t Numero = 0;
  uint32_t Flags = 0;
  std::vector<uint8_t> Donnees;
};

// What protects the blocks: the channel cipher (nil until a key is set), the
// fixed cipher of 0x100 exchanges, and the most bytes a block may inflate to.
struct TProtectionEchanges {
  IChiffreur* Canal = nullptr;
  IChiffreur* Fixe = nullptr;
  uint64_t LimiteDecompression = 0;
};

// Raises Exception "Les données reçues ont un format incorrect".
[[noreturn]] void LeverFormatEchangeIncorrect();

// Compresses (0x400) then enciphers (fixed cipher with 0x100, else the
// channel's; none raises "Clé de chiffrement non définie.").
std::vector<uint8_t> ProtegerBlocEchange(std::vector<uint8_t> ABloc, uint32_t AFlags,
                                         const TProtectionEchanges& AProtection);
// The reverse. Without channel cipher, a block flagged 0x10 comes back empty
// (the reader then refuses it); another raises "Clé de chiffrement non
// définie.". A block that does not decipher raises the cipher's exception,
// one that inflates past the cap "Erreur de Decompression.".
std::vector<uint8_t> DeprotegerBlocEchange(std::span<const uint8_t> ABloc, uint32_t AFlags,
                                           const TProtectionEchanges& AProtection);

// ---- Version 17
std::vector<uint8_t> EcrireBlocEchange(const TypeEchangeIntermediaire& AEchange);
// Checks the 44-byte head, its flags against AFlagsEnClair and the payload
// length against what remains.
TypeEchangeIntermediaire LireBlocEchange(std::span<const uint8_t> ABloc, uint32_t AFlagsEnClair);
// The flags in clear, then the protected block.
std::vector<uint8_t> EcrireItemEchange(const TypeEchangeIntermediaire& AEchange,
                                       const TProtectionEchanges& AProtection);
// An item must be longer than its flags word.
TypeEchangeIntermediaire LireItemEchange(std::span<const uint8_t> AItem, const TProtectionEchanges& AProtection);
std::vector<uint8_t> EcrirePaquetIntermediaire(const std::vector<std::vector<uint8_t>>& AItems);
// The items, in order, inside APaquet: the version must be 17, the count
// between 0 and (size - 8) / 4, each length non-negative and within what
// remains, no byte after the last item.
std::vector<std::span<const uint8_t>> LirePaquetIntermediaire(std::span<const uint8_t> APaquet);

// ---- Version 3
// A request's payload with its marker in front.
std::vector<uint8_t> PayloadRequeteV3(const std::vector<uint8_t>& ADonnees);
// A response's payload (status S, 32-bit L, rest) as L, S, 3 filler bytes,
// rest; fewer than 5 bytes is a format error.
std::vector<uint8_t> PayloadReponseV3(const std::vector<uint8_t>& ADonnees);
// The head then the protected payload.
std::vector<uint8_t> EcrireMessageV3(uint32_t AFlags, int32_t ANumero, bool AReponse,
                                     const std::vector<uint8_t>& APayloadV3, const TProtectionEchanges& AProtection);

struct TypeMessageV3 {
  uint32_t Flags = 0;  // the head's, with 0x100 and the kind bit (0x4 or 0x8) added
  int32_t Numero = 0;
  bool Reponse = false;
  std::vector<uint8_t> Donnees;  // in the version-17 layout
};
// Reads one message (the version is checked by the caller): its length,
// the fixed cipher, then the payload's layout. The marker GUID of the head
// is not checked.
TypeMessageV3 LireMessageV3(std::span<const uint8_t> AMessage, const TProtectionEchanges& AProtection);

}  // namespace ql
