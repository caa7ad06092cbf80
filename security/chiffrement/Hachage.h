// The digests of the system, by algorithm handle (Chiffreur.h: 0x21 MD5,
// 0x31 SHA-1, 0x41 SHA-256, 0x51 SHA-384), over buffers, byte arrays, texts
// (their UTF-8 bytes) and streams. A failure of the platform raises
// Exception "Échec de l'opération de hachage (...)"; a digest of another
// length than its fixed-algorithm function promises raises Exception "La
// valeur de hachage n'a pas la taille attendue".
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "security/chiffrement/Chiffreur.h"

namespace ql {

class TStream;

// The size of a stream's reads while hashing it.
inline constexpr size_t kTailleMorceauHachageFlux = 16384;

// The digest length of the algorithm, in bytes. Raises as AlgorithmeDuHandle
// for a handle that names no algorithm, Exception "La valeur de hachage n'a
// pas la taille attendue" for a cipher.
uint32_t LongueurEmpreinteAlgorithme(THandleAlgorithme AAlgorithme);

// Where the system lacks pseudo-handles, the digest is computed piece by
// piece through the thread's fetched algorithm; otherwise in one call.
std::vector<uint8_t> HacherTampon(THandleAlgorithme AAlgorithme, const void* ATampon, size_t ALongueur);
std::vector<uint8_t> HacherOctets(THandleAlgorithme AAlgorithme, const std::vector<uint8_t>& AOctets);
std::vector<uint8_t> HacherChaine(THandleAlgorithme AAlgorithme, StringView ATexte);
// A memory stream is hashed whole in one piece; any other stream is read
// from its start in pieces of kTailleMorceauHachageFlux bytes, and its
// position is put back afterwards, also when hashing fails.
std::vector<uint8_t> HacherFlux(THandleAlgorithme AAlgorithme, TStream& AFlux);

std::vector<uint8_t> HacherSHA256(const std::vector<uint8_t>& AOctets);
std::vector<uint8_t> HacherSHA256Chaine(StringView ATexte);
std::vector<uint8_t> HacherSHA256Flux(TStream& AFlux);
std::vector<uint8_t> HacherMD5Tampon(const void* ATampon, size_t ALongueur);
std::vector<uint8_t> HacherMD5(const std::vector<uint8_t>& AOctets);
std::vector<uint8_t> HacherMD5Chaine(StringView ATexte);
std::vector<uint8_t> HacherMD5Flux(TStream& AFlux);
std::vector<uint8_t> HacherSHA1Chaine(StringView ATexte);

// The same length and the same bytes.
bool MemesOctets(const std::vector<uint8_t>& AGauche, const std::vector<uint8_t>& ADroite);

}  // namespace ql
