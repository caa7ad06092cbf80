// The 1,024-byte secret block of a product base's file header: the base's
// two AES keys wrapped for the controller's certificate (the client key
// block) and, optionally, for the support certificate (the support key
// block), see BlocClesChiffrees.h.
//
// Layout, little-endian (L1, L2 the lengths of the two key blocks):
//   offset 0            4 bytes        version, 32-bit: 1
//   offset 4            1 byte         support access enabled, 0 or 1
//   offset 5            4 bytes        L1, 32-bit
//   offset 9            L1 bytes       the client key block
//   offset 9 + L1       4 bytes        L2, 32-bit
//   offset 13 + L1      L2 bytes       the support key block
//   offset 13 + L1 + L2 32 bytes       SHA-256 of the bytes before it
//   offset 45 + L1 + L2 979 - L1 - L2  filler up to 1,024 bytes
//
// The digest identifies the block (it is compared with the digests of the
// blocks already open) and is not checked when the block is read. The
// filler is random and kept from one writing to the next while its length
// stays the same.
//
// A block read from a file is hostile: the version is read first, then L1
// and L2 are checked against the 1,024 bytes before anything else is read
// or allocated; a block of another length, a flag other than 0 or 1 or
// lengths past the block fail with a clear error.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(BlocSecretChiffrement_RS_VersionInconnue_D,
                  u"La version du secret de chiffrement (%d) est inconnue")
QL_RESOURCESTRING(BlocSecretChiffrement_RS_BlocEndommage, u"Le bloc du secret de chiffrement est endommagé.")
QL_RESOURCESTRING(BlocSecretChiffrement_RS_BlocsClesTropLongs,
                  u"Les blocs de clés ne tiennent pas dans le bloc du secret de chiffrement.")

inline constexpr int32_t kVersionBlocSecretChiffrement = 1;
inline constexpr size_t kTailleBlocSecretChiffrement = 1024;
inline constexpr size_t kTailleEmpreinteBlocSecret = 32;
// Version, flag, L1 and L2.
inline constexpr size_t kTailleChampsBlocSecret = 4 + 1 + 4 + 4;
// What the two key blocks and the filler share: 979 bytes.
inline constexpr size_t kPlaceBlocsClesSecret =
    kTailleBlocSecretChiffrement - kTailleChampsBlocSecret - kTailleEmpreinteBlocSecret;

// The content of a block.
struct TypeBlocSecretChiffrement {
  bool AccesSupport = false;
  std::vector<uint8_t> BlocClient;
  std::vector<uint8_t> BlocSupport;
  // SHA-256 of the bytes before it, as written or read.
  std::vector<uint8_t> Empreinte;
  std::vector<uint8_t> Remplissage;
};

// The 1,024 bytes of the block (version 1), its digest and filler set in
// ABloc. A filler of the length the block needs is kept; otherwise, a new
// random one is drawn (system cryptographic generator), unless
// AGarderRemplissage, when the filler is cut or extended with zero bytes.
// Raises Exception "Les blocs de clés ne tiennent pas dans le bloc du secret
// de chiffrement." when L1 + L2 passes 979 bytes.
std::vector<uint8_t> EcrireBlocSecretChiffrement(TypeBlocSecretChiffrement& ABloc, bool AGarderRemplissage);

// The content of a block. Raises Exception "La version du secret de
// chiffrement (%d) est inconnue" for a version other than 1, "Le bloc du
// secret de chiffrement est endommagé." for a block that does not measure
// 1,024 bytes, a flag other than 0 or 1, and L1 or L2 negative, past the
// block or summing past 979.
TypeBlocSecretChiffrement LireBlocSecretChiffrement(const std::vector<uint8_t>& AOctets);

}  // namespace ql
