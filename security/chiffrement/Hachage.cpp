/*
 * Computes digests over raw buffers, byte vectors, text and streams. Byte vectors, texts and
 * memory streams all end in HacherTampon, while other streams are read piece by piece into an
 * incremental digest. The functions tied to one algorithm call these general forms with a constant
 * handle and pass the result through a length check. The handle is resolved before the platform
 * call is wrapped, so a bad handle raises its own error and not the hashing failure.
 */
#include "security/chiffrement/Hachage.h"

#include <string>

#include "framework/base/Flux.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/systeme/Type_RestrictionsApiWindows.h"
#include "platform/chiffrement/Md5.h"
#include "security/chiffrement/ChiffreurSymetrique.h"

namespace ql {
namespace {

[[noreturn]] void LeverTailleEmpreinteHachage() {
  throw Exception(ChargerChaineRessource(ChiffreurSymetrique_RS_TailleHachageIncorrecte));
}

// AlgorithmeDuHandle resolves cipher handles too, so the kind is tested here before a caller takes
// a digest length or starts a digest from the result.
const platform::TAlgorithmeEvp& EmpreinteDuHandle(THandleAlgorithme AAlgorithme) {
  const platform::TAlgorithmeEvp& algorithme = AlgorithmeDuHandle(AAlgorithme);
  if (!algorithme.EstEmpreinte()) LeverTailleEmpreinteHachage();
  return algorithme;
}

// The return type is deduced from the call, so one wrapper serves any lambda while the exception
// class and message stay the same for each hashing operation.
template <class TAppel>
auto AppelerPlateformeHachage(TAppel AAppel) {
  return AppelerPlateformeChiffrement<Exception>(Chiffreur_RS_EchecHachage_DSS, AAppel);
}

// The digest of the fixed algorithm, checked against its length.
std::vector<uint8_t> EmpreinteDeLongueur(std::vector<uint8_t> AEmpreinte, size_t ALongueur) {
  // For example, a 20-byte result where SHA-256 promises 32 raises here and never reaches the
  // caller.
  if (AEmpreinte.size() != ALongueur) LeverTailleEmpreinteHachage();
  return AEmpreinte;
}

}  // namespace

uint32_t LongueurEmpreinteAlgorithme(THandleAlgorithme AAlgorithme) {
  return static_cast<uint32_t>(EmpreinteDuHandle(AAlgorithme).TailleEmpreinte());
}

std::vector<uint8_t> HacherTampon(THandleAlgorithme AAlgorithme, const void* ATampon, size_t ALongueur) {
  const platform::TAlgorithmeEvp& algorithme = EmpreinteDuHandle(AAlgorithme);
  return AppelerPlateformeHachage([&] {
    // Both branches give the same digest, since feeding a hash in pieces equals hashing the whole
    // at once. The lambda declares no return type, so both returns must keep exactly the same
    // type.
    if (!RestrictionsApiWindows().SansSupportPseudoHandlesBCrypt)
      return platform::Empreinte(algorithme, ATampon, ALongueur);
    platform::TEmpreinteIncrementale empreinte(algorithme);
    empreinte.Ajouter(ATampon, ALongueur);
    return empreinte.Terminer();
  });
}

std::vector<uint8_t> HacherOctets(THandleAlgorithme AAlgorithme, const std::vector<uint8_t>& AOctets) {
  return HacherTampon(AAlgorithme, AOctets.data(), AOctets.size());
}

std::vector<uint8_t> HacherChaine(THandleAlgorithme AAlgorithme, StringView ATexte) {
  // The digest covers the UTF-8 form, so "é" counts as the two bytes C3 A9. The converted text
  // needs a name because HacherTampon receives only a pointer into it.
  const std::string utf8 = StringVersUtf8(ATexte);
  return HacherTampon(AAlgorithme, utf8.data(), utf8.size());
}

std::vector<uint8_t> HacherFlux(THandleAlgorithme AAlgorithme, TStream& AFlux) {
  // The whole buffer is taken from its start whatever the current position, so this path has no
  // position to rewind or restore.
  if (TMemoryStream* memoire = AFlux.EnMemoire())
    return HacherTampon(AAlgorithme, memoire->Memory(), static_cast<size_t>(memoire->GetSize()));
  const platform::TAlgorithmeEvp& algorithme = EmpreinteDuHandle(AAlgorithme);
  // Must be built before the rewind: it holds the caller's position for restoring on scope exit,
  // and built one line later it would find 0.
  TRetourPositionFlux position(AFlux);
  AFlux.SetPosition(0);
  std::vector<uint8_t> morceau(kTailleMorceauHachageFlux);
  return AppelerPlateformeHachage([&] {
    platform::TEmpreinteIncrementale empreinte(algorithme);
    for (;;) {
      const int64_t lus = AFlux.Read(morceau.data(), static_cast<int64_t>(morceau.size()));
      // Only the bytes really read are added, so short reads do no harm. With full reads, a
      // 40000-byte stream gives 16384, 16384 and 7232 bytes, then 0 ends the loop; an empty stream
      // gives the digest of no bytes.
      if (lus <= 0) break;
      empreinte.Ajouter(morceau.data(), static_cast<size_t>(lus));
    }
    return empreinte.Terminer();
  });
}

std::vector<uint8_t> HacherSHA256(const std::vector<uint8_t>& AOctets) {
  return EmpreinteDeLongueur(HacherOctets(kAlgorithmeEmpreinteSHA256, AOctets), 32);
}

std::vector<uint8_t> HacherSHA256Chaine(StringView ATexte) {
  return EmpreinteDeLongueur(HacherChaine(kAlgorithmeEmpreinteSHA256, ATexte), 32);
}

std::vector<uint8_t> HacherSHA256Flux(TStream& AFlux) {
  return EmpreinteDeLongueur(HacherFlux(kAlgorithmeEmpreinteSHA256, AFlux), 32);
}

std::vector<uint8_t> HacherMD5Tampon(const void* ATampon, size_t ALongueur) {
  return EmpreinteDeLongueur(HacherTampon(kAlgorithmeEmpreinteMD5, ATampon, ALongueur), 16);
}

std::vector<uint8_t> HacherMD5(const std::vector<uint8_t>& AOctets) {
  // The 16-byte length check is already made in HacherMD5Tampon.
  return HacherMD5Tampon(AOctets.data(), AOctets.size());
}

std::vector<uint8_t> HacherMD5Chaine(StringView ATexte) {
  return EmpreinteDeLongueur(HacherChaine(kAlgorithmeEmpreinteMD5, ATexte), 16);
}

std::vector<uint8_t> HacherMD5Flux(TStream& AFlux) {
  return EmpreinteDeLongueur(HacherFlux(kAlgorithmeEmpreinteMD5, AFlux), 16);
}

std::vector<uint8_t> HacherSHA1Chaine(StringView ATexte) {
  return EmpreinteDeLongueur(HacherChaine(kAlgorithmeEmpreinteSHA1, ATexte), 20);
}

bool MemesOctets(const std::vector<uint8_t>& AGauche, const std::vector<uint8_t>& ADroite) {
  return AGauche == ADroite;
}

}  // namespace ql
