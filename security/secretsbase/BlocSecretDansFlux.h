// The secret block inside a base file: a fixed 16-byte marker, then the
// block as a byte array (a 32-bit length, 1,024, then the 1,024 bytes of
// BlocSecretChiffrement.h), 1,028 bytes after the marker. The storage layer
// chooses the marker (one value for every base) and passes it in.
//
// What a secret manager does with the stream of a base file: find the
// marker, read the block after it, copy a file with a new block in place of
// the old one, and write a new block over the old one. Each operation leaves
// the stream's position where it found it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Flux.h"

namespace ql {

QL_RESOURCESTRING(BlocSecretDansFlux_RS_CanaryIntrouvable, u"Canary chiffrement introuvable")
QL_RESOURCESTRING(BlocSecretDansFlux_RS_IncoherenceTailles, u"Incohérence entre les tailles de bloc de chiffrement")

using TypeMarqueurBlocSecret = std::array<uint8_t, 16>;
// The length field and the block after the marker.
inline constexpr int64_t kTailleBlocSecretEnFlux = 4 + 1024;

// The position just after the first marker from the start of the stream,
// or -1 when no marker starts before the stream's last 16 bytes.
[[nodiscard]] int64_t ChercherMarqueurBlocSecret(TStream& AFlux, const TypeMarqueurBlocSecret& AMarqueur);

// The block at APosition (just after the marker). Raises Exception "Le bloc
// du secret de chiffrement est endommagé." when the length field is not
// 1,024 or the stream ends before the block does.
std::vector<uint8_t> LireBlocSecretEnFlux(TStream& AFlux, int64_t APosition);

// Empties ACible and writes into it ASource up to and including the marker,
// ANouveauBloc as a byte array, and the rest of ASource after the old block
// (the marker's end + 1,028), copied in chunks of 1 MiB. Raises Exception
// "Canary chiffrement introuvable" when ASource has no marker (ACible then
// emptied), and as LireBlocSecretEnFlux when the old block is cut short.
void RecopierAvecBlocSecret(TStream& ASource, TStream& ACible, const TypeMarqueurBlocSecret& AMarqueur,
                            const std::vector<uint8_t>& ANouveauBloc);

// Writes ANouveauBloc over the block at APosition (just after the marker).
// Raises Exception "Incohérence entre les tailles de bloc de chiffrement",
// the stream unchanged, when its length differs from the old block's.
void RemplacerBlocSecretEnFlux(TStream& AFlux, int64_t APosition, const std::vector<uint8_t>& ANouveauBloc);

}  // namespace ql
