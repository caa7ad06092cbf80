// Compression of a byte array in place with zlib, in one of the stream formats
// zlib offers (raw deflate, zlib, gzip). The HTTP server compresses responses
// with it; the SAML redirect binding inflates received messages with it.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"

namespace ql {

QL_RESOURCESTRING(CompressionOctets_RS_ErreurCompression, u"Erreur de compression.")
QL_RESOURCESTRING(CompressionOctets_RS_ErreurDecompression, u"Erreur de Decompression.")

// The stream format: raw deflate (window bits -15), zlib (15), gzip (31), or
// zlib or gzip told by the header (47, decompression only).
QL_ENUMERATION(TypeFormatCompressionOctets, fcoDeflateBrut, fcoZlib, fcoGZip, fcoDetectionAuto)

// The largest output DecompresserOctets produces by default: received data
// must not make the process allocate without bound.
inline constexpr uint64_t kLimiteDecompressionOctetsDefaut = 64ull * 1024 * 1024;

// The process's output cap of DecompresserOctets (kLimiteDecompressionOctetsDefaut
// unless the program's settings change it at start-up).
uint64_t& LimiteDecompressionOctets();

// Replaces AOctets with their compression (fastest level, memory level 9).
// Raises "Erreur de compression." for a format that cannot compress
// (fcoDetectionAuto or any unknown value), leaving AOctets unchanged.
void CompresserOctets(std::vector<uint8_t>& AOctets, TypeFormatCompressionOctets AFormat);

// Replaces AOctets with their decompression. Raises "Erreur de
// Decompression." for damaged or truncated data, bytes after the end of the
// compressed stream, an unknown format, or an output that would pass
// ALimiteSortie bytes (checked before it is allocated), leaving AOctets
// unchanged.
void DecompresserOctets(std::vector<uint8_t>& AOctets, TypeFormatCompressionOctets AFormat,
                        uint64_t ALimiteSortie = LimiteDecompressionOctets());

}  // namespace ql
