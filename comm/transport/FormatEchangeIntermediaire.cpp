/*
 * Converts exchanges to and from protected bytes in two layouts. In version 17 an exchange becomes
 * a block, the block is protected into an item, and items are gathered into a packet; reading
 * undoes these steps in reverse. In version 3 a payload is rearranged, protected and put behind
 * its own head, and reading restores the version-17 layout. Both share the same protection step,
 * where the flags choose the cipher and the compression. Readers check each length against the
 * bytes present before using it, and malformed input ends in the format exception.
 */
#include "comm/transport/FormatEchangeIntermediaire.h"

#include <algorithm>
#include <limits>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "data/utilitaires/CompressionOctets.h"
#include "framework/base/AccesNonAligne.h"
#include "framework/base/Exception.h"

namespace ql {
namespace {

// Grows the array by four bytes and writes the value there, low byte first: 17 is appended as 11
// 00 00 00 in hexadecimal.
void AjouterEntierEchange(std::vector<uint8_t>& AOctets, uint32_t AValeur) {
  const size_t position = AOctets.size();
  AOctets.resize(position + 4);
  EcrirePetitBoutiste32(AOctets.data() + position, AValeur);
}

void AjouterGuidEchange(std::vector<uint8_t>& AOctets, const TGUID& AGuid) {
  const std::array<uint8_t, 16> octets = AGuid.EnOctets();
  AOctets.insert(AOctets.end(), octets.begin(), octets.end());
}

TGUID LireGuidEchange(const uint8_t* AOctets) {
  std::array<uint8_t, 16> octets;
  std::copy(AOctets, AOctets + 16, octets.begin());
  return TGUID::DepuisOctets(octets);
}

int32_t LireEntierSigneEchange(const uint8_t* AOctets) { return static_cast<int32_t>(LirePetitBoutiste32(AOctets)); }

// The number of bytes as a 32-bit length; a block too large for one is
// refused before anything is written.
uint32_t LongueurEchange(size_t ATaille) {
  // The readers take lengths as signed and refuse negative ones, so the cap is 2147483647: a
  // length of 2147483648 would be read back as -2147483648.
  if (ATaille > static_cast<size_t>(std::numeric_limits<int32_t>::max())) LeverFormatEchangeIncorrect();
  return static_cast<uint32_t>(ATaille);
}

[[noreturn]] void LeverCleEchangeNonDefinie() {
  throw Exception(ChargerChaineRessource(FormatEchangeIntermediaire_RS_CleNonDefinie));
}

}  // namespace

void LeverFormatEchangeIncorrect() {
  throw Exception(ChargerChaineRessource(FormatEchangeIntermediaire_RS_FormatIncorrect));
}

std::vector<uint8_t> ProtegerBlocEchange(std::vector<uint8_t> ABloc, uint32_t AFlags,
                                         const TProtectionEchanges& AProtection) {
  // The flags alone choose the cipher, and the reader makes the same choice from the flags sent in
  // clear.
  IChiffreur* chiffreur = (AFlags & kEchangeCleFixe) != 0 ? AProtection.Fixe : AProtection.Canal;
  if (chiffreur == nullptr) LeverCleEchangeNonDefinie();
  // Compression must come first, since enciphered bytes hardly compress; the reader deciphers,
  // then inflates.
  if ((AFlags & kEchangeCompresse) != 0) CompresserOctets(ABloc, fcoZlib);
  return chiffreur->Chiffrer(ABloc);
}

std::vector<uint8_t> DeprotegerBlocEchange(std::span<const uint8_t> ABloc, uint32_t AFlags,
                                           const TProtectionEchanges& AProtection) {
  IChiffreur* chiffreur = (AFlags & kEchangeCleFixe) != 0 ? AProtection.Fixe : AProtection.Canal;
  if (chiffreur == nullptr) {
    // The empty result makes LireBlocEchange raise the format exception, as it is shorter than the
    // 44-byte head.
    if ((AFlags & kMessageNotificationCS) != 0) return {};
    LeverCleEchangeNonDefinie();
  }
  std::vector<uint8_t> bloc = chiffreur->DechiffrerTampon(ABloc.data(), static_cast<int32_t>(LongueurEchange(ABloc.size())));
  // The cap bounds the memory that a small block can claim by inflating.
  if ((AFlags & kEchangeCompresse) != 0) DecompresserOctets(bloc, fcoZlib, AProtection.LimiteDecompression);
  return bloc;
}

std::vector<uint8_t> EcrireBlocEchange(const TypeEchangeIntermediaire& AEchange) {
  std::vector<uint8_t> bloc;
  bloc.reserve(kTailleEnTeteBlocEchange + AEchange.Donnees.size());
  AjouterEntierEchange(bloc, AEchange.Flags);
  AjouterGuidEchange(bloc, AEchange.Source);
  AjouterGuidEchange(bloc, AEchange.Cible);
  // The signed number keeps its bit pattern through the cast, so a negative one is read back
  // unchanged.
  AjouterEntierEchange(bloc, static_cast<uint32_t>(AEchange.Numero));
  AjouterEntierEchange(bloc, LongueurEchange(AEchange.Donnees.size()));
  bloc.insert(bloc.end(), AEchange.Donnees.begin(), AEchange.Donnees.end());
  return bloc;
}

TypeEchangeIntermediaire LireBlocEchange(std::span<const uint8_t> ABloc, uint32_t AFlagsEnClair) {
  if (ABloc.size() < kTailleEnTeteBlocEchange) LeverFormatEchangeIncorrect();
  const uint8_t* octets = ABloc.data();
  TypeEchangeIntermediaire echange;
  echange.Flags = LirePetitBoutiste32(octets);
  // The payload length sits at offset 40, after flags (4), two GUIDs (32) and number (4).
  const int32_t longueur = LireEntierSigneEchange(octets + 40);
  // The clear flags have already chosen the cipher and the inflation, so the copy inside the block
  // must agree with them. The length must match exactly: a 54-byte block has to announce 10.
  if (echange.Flags != AFlagsEnClair || longueur < 0 ||
      static_cast<size_t>(longueur) != ABloc.size() - kTailleEnTeteBlocEchange) {
    LeverFormatEchangeIncorrect();
  }
  echange.Source = LireGuidEchange(octets + 4);
  echange.Cible = LireGuidEchange(octets + 20);
  echange.Numero = LireEntierSigneEchange(octets + 36);
  echange.Donnees.assign(ABloc.begin() + kTailleEnTeteBlocEchange, ABloc.end());
  return echange;
}

std::vector<uint8_t> EcrireItemEchange(const TypeEchangeIntermediaire& AEchange,
                                       const TProtectionEchanges& AProtection) {
  // The flags go into the block as well as in front of it, which lets LireBlocEchange compare the
  // two copies.
  const std::vector<uint8_t> protege = ProtegerBlocEchange(EcrireBlocEchange(AEchange), AEchange.Flags, AProtection);
  std::vector<uint8_t> item;
  item.reserve(4 + protege.size());
  AjouterEntierEchange(item, AEchange.Flags);
  item.insert(item.end(), protege.begin(), protege.end());
  return item;
}

TypeEchangeIntermediaire LireItemEchange(std::span<const uint8_t> AItem, const TProtectionEchanges& AProtection) {
  // Four bytes would be the flags word with no block behind it.
  if (AItem.size() <= 4) LeverFormatEchangeIncorrect();
  const uint32_t flags = LirePetitBoutiste32(AItem.data());
  return LireBlocEchange(DeprotegerBlocEchange(AItem.subspan(4), flags, AProtection), flags);
}

std::vector<uint8_t> EcrirePaquetIntermediaire(const std::vector<std::vector<uint8_t>>& AItems) {
  size_t taille = kTailleEnTetePaquet;
  // Gives the exact final size, so the appends do not reallocate: items of 10 and 20 bytes need 8
  // + 14 + 24 = 46.
  for (const std::vector<uint8_t>& item : AItems) taille += 4 + item.size();
  std::vector<uint8_t> paquet;
  paquet.reserve(taille);
  AjouterEntierEchange(paquet, kVersionPaquetIntermediaire);
  AjouterEntierEchange(paquet, LongueurEchange(AItems.size()));
  for (const std::vector<uint8_t>& item : AItems) {
    AjouterEntierEchange(paquet, LongueurEchange(item.size()));
    paquet.insert(paquet.end(), item.begin(), item.end());
  }
  return paquet;
}

std::vector<std::span<const uint8_t>> LirePaquetIntermediaire(std::span<const uint8_t> APaquet) {
  if (APaquet.size() < kTailleEnTetePaquet || LireEntierSigneEchange(APaquet.data()) != kVersionPaquetIntermediaire)
    LeverFormatEchangeIncorrect();
  const int32_t nombre = LireEntierSigneEchange(APaquet.data() + 4);
  // Every item takes at least its length: the count is bounded before the
  // list is made.
  if (nombre < 0 || static_cast<size_t>(nombre) > (APaquet.size() - kTailleEnTetePaquet) / 4)
    LeverFormatEchangeIncorrect();
  std::vector<std::span<const uint8_t>> items;
  items.reserve(static_cast<size_t>(nombre));
  size_t position = kTailleEnTetePaquet;
  for (int32_t i = 0; i < nombre; ++i) {
    // Position never passes the end, so this subtraction cannot wrap, whereas adding an announced
    // length to position might.
    if (APaquet.size() - position < 4) LeverFormatEchangeIncorrect();
    const int32_t longueur = LireEntierSigneEchange(APaquet.data() + position);
    position += 4;
    if (longueur < 0 || static_cast<size_t>(longueur) > APaquet.size() - position) LeverFormatEchangeIncorrect();
    // The spans point into the caller's packet, which must outlive them; an item of length zero is
    // accepted here and refused later by LireItemEchange.
    items.push_back(APaquet.subspan(position, static_cast<size_t>(longueur)));
    position += static_cast<size_t>(longueur);
  }
  if (position != APaquet.size()) LeverFormatEchangeIncorrect();
  return items;
}

std::vector<uint8_t> PayloadRequeteV3(const std::vector<uint8_t>& ADonnees) {
  std::vector<uint8_t> payload;
  payload.reserve(16 + ADonnees.size());
  AjouterGuidEchange(payload, kMarqueurRequeteV3);
  payload.insert(payload.end(), ADonnees.begin(), ADonnees.end());
  return payload;
}

std::vector<uint8_t> PayloadReponseV3(const std::vector<uint8_t>& ADonnees) {
  // Status and length take five bytes, and the copies below read them without further checks.
  if (ADonnees.size() < kTailleEnTeteReponse) LeverFormatEchangeIncorrect();
  // Bytes 1 to 4, byte 0, three zeros, then the rest; written in place
  // (g++ 12 warns wrongly on the same inserts after a reserve).
  std::vector<uint8_t> payload(ADonnees.size() + 3, uint8_t{0});
  // With status 2 and length 10, the bytes 02 0A 00 00 00 become 0A 00 00 00 02 00 00 00, and the
  // rest follows from offset 8.
  std::copy(ADonnees.begin() + 1, ADonnees.begin() + 5, payload.begin());
  payload[4] = ADonnees[0];
  std::copy(ADonnees.begin() + 5, ADonnees.end(), payload.begin() + 8);
  return payload;
}

std::vector<uint8_t> EcrireMessageV3(uint32_t AFlags, int32_t ANumero, bool AReponse,
                                     const std::vector<uint8_t>& APayloadV3, const TProtectionEchanges& AProtection) {
  const std::vector<uint8_t> protege = ProtegerBlocEchange(APayloadV3, AFlags, AProtection);
  std::vector<uint8_t> message;
  message.reserve(kTailleEnTeteMessageV3 + protege.size());
  AjouterEntierEchange(message, kVersionEchangeV3);
  AjouterEntierEchange(message, AFlags);
  AjouterEntierEchange(message, static_cast<uint32_t>(ANumero));
  // The length is that of the protected block, after compression and enciphering, not of the
  // payload passed in.
  AjouterEntierEchange(message, LongueurEchange(protege.size()));
  message.push_back(AReponse ? 1 : 0);
  // The filler brings the marker GUID to offset 20 and the block to offset 36.
  message.insert(message.end(), 3, uint8_t{0});
  AjouterGuidEchange(message, kMarqueurFormatV3);
  message.insert(message.end(), protege.begin(), protege.end());
  return message;
}

TypeMessageV3 LireMessageV3(std::span<const uint8_t> AMessage, const TProtectionEchanges& AProtection) {
  if (AMessage.size() < kTailleEnTeteMessageV3) LeverFormatEchangeIncorrect();
  const uint8_t* octets = AMessage.data();
  const int32_t longueur = LireEntierSigneEchange(octets + 12);
  // The message must hold exactly one block: 100 bytes must announce 64.
  if (longueur < 0 || static_cast<size_t>(longueur) != AMessage.size() - kTailleEnTeteMessageV3)
    LeverFormatEchangeIncorrect();
  TypeMessageV3 message;
  // The fixed cipher is used whatever the head says, since the added bit steers
  // DeprotegerBlocEchange; the compression bit still comes from the head.
  message.Flags = LirePetitBoutiste32(octets + 4) | kEchangeCleFixe;
  message.Numero = LireEntierSigneEchange(octets + 8);
  message.Reponse = octets[16] != 0;
  const std::vector<uint8_t> payload =
      DeprotegerBlocEchange(AMessage.subspan(kTailleEnTeteMessageV3), message.Flags, AProtection);
  if (message.Reponse) {
    message.Flags |= kMessageReponse;
    if (payload.size() < kTailleEnTeteReponse) LeverFormatEchangeIncorrect();
    // L, S, up to 3 filler bytes, rest -> S, L, rest.
    const size_t debutReste = std::min<size_t>(payload.size(), 8);
    // A payload of 5 to 7 bytes ends within the filler, so debutReste equals its size and the rest
    // is empty; from 8 bytes on, the rest starts at offset 8.
    message.Donnees.reserve(kTailleEnTeteReponse + payload.size() - debutReste);
    message.Donnees.push_back(payload[4]);
    message.Donnees.insert(message.Donnees.end(), payload.begin(), payload.begin() + 4);
    message.Donnees.insert(message.Donnees.end(), payload.begin() + static_cast<ptrdiff_t>(debutReste), payload.end());
  } else {
    message.Flags |= kMessageRequete;
    if (payload.size() < 16) LeverFormatEchangeIncorrect();
    // The first 16 bytes are the request marker, skipped without being compared.
    message.Donnees.assign(payload.begin() + 16, payload.end());
  }
  return message;
}

}  // namespace ql
