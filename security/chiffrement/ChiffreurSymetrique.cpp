/*
 * Provides AES and Triple DES in CBC mode, and derives their keys from secrets, logins and
 * passwords. CreerChiffreurSymetrique picks between two implementations, one using the thread's
 * fetched algorithm and one calling the platform's fixed functions with no IV of its own. The
 * derivations all end the same way: a SHA-384 digest is cut into key and IV by
 * ChiffreurAESDepuisEmpreinte, so equal inputs give a cipher that reads the same data. Clear
 * intermediate bytes are overwritten along the way, which is why several helpers take their input
 * by non-const reference and leave it zeroed.
 */
#include "security/chiffrement/ChiffreurSymetrique.h"

#include <algorithm>
#include <atomic>
#include <span>
#include <string>
#include <utility>

#include "framework/base/ExceptionSysteme.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/texte/Chaine.h"
#include "platform/base/Aleatoire.h"
#include "platform/chiffrement/ChiffrementAesGcm.h"
#include "security/chiffrement/Hachage.h"

namespace ql {
namespace {

// Shared by all threads and read only when a cipher is created: changing it does not affect
// ciphers that already exist.
std::atomic<bool> GChiffrementCngNonFiable{false};

// A zero or negative length gives an empty span and the pointer is not used. Without the test, a
// negative length cast to size_t would become enormous.
std::span<const uint8_t> OctetsDuTamponSymetrique(const void* ATampon, int32_t ALongueur) {
  if (ALongueur <= 0) return {};
  return {static_cast<const uint8_t*>(ATampon), static_cast<size_t>(ALongueur)};
}

// The key and IV wiped, then the refusal of a cipher's construction.
[[noreturn]] void RefuserCleSymetrique(std::vector<uint8_t>& ACle, std::vector<uint8_t>& AIv) {
  EffacerOctets(ACle);
  EffacerOctets(AIv);
  LeverEchecChiffrement();
}

// The encrypted length the padding gives, checked against what the platform
// wrote.
std::vector<uint8_t> VerifierTailleChiffre(std::vector<uint8_t> AChiffre, size_t ABloc, int32_t ALongueur) {
  const size_t clair = ALongueur > 0 ? static_cast<size_t>(ALongueur) : 0;
  // The padding adds at least one byte, so a full last block is followed by another. With 16-byte
  // blocks, 15 clear bytes give 16 * (0 + 1) = 16, 16 give 16 * (1 + 1) = 32, and an empty input
  // gives 16.
  if (AChiffre.size() != ABloc * (clair / ABloc + 1)) LeverEchecChiffrement();
  return AChiffre;
}

}  // namespace

void EffacerOctets(std::span<uint8_t> AOctets) {
  // Written through a volatile pointer so that the compiler cannot drop the writes as useless just
  // before the memory is freed.
  volatile uint8_t* octets = AOctets.data();
  for (size_t i = 0; i < AOctets.size(); ++i) octets[i] = 0;
}

TChiffreurSymetriqueCng::TChiffreurSymetriqueCng(THandleAlgorithme AAlgorithme, std::vector<uint8_t> ACle,
                                                 std::optional<std::vector<uint8_t>> AIv)
    : FAlgorithme(AAlgorithme), FCle(std::move(ACle)), FIv(AIv ? std::move(*AIv) : std::vector<uint8_t>()) {
  // The destructor does not run when a constructor raises, so each failing path here has to wipe
  // the key and IV itself.
  const platform::TAlgorithmeEvp* algorithme = nullptr;
  try {
    algorithme = &AlgorithmeDuHandle(FAlgorithme);
  } catch (...) {
    EffacerOctets(FCle);
    EffacerOctets(FIv);
    throw;
  }
  FTailleBloc = algorithme->TailleBloc();
  // AIv still tells whether an IV was given, because moving the vector out does not empty the
  // optional. An absent IV is accepted and leaves FIv empty; a given one must be exactly one block
  // long, so a given empty vector is refused.
  if (FTailleBloc == 0 || !algorithme->ChiffrePourCle(FCle.size()) || (AIv && FIv.size() != FTailleBloc))
    RefuserCleSymetrique(FCle, FIv);
}

// A vector frees its memory without clearing it, hence the wipe first.
TChiffreurSymetriqueCng::~TChiffreurSymetriqueCng() {
  EffacerOctets(FCle);
  EffacerOctets(FIv);
}

std::vector<uint8_t> TChiffreurSymetriqueCng::ChiffrerTampon(const void* ATampon, int32_t ALongueur) {
  // Looked up again at each call instead of keeping the constructor's pointer: that pointer
  // belongs to the cache of the creating thread and dies with it, while the value resolves in
  // whichever thread calls.
  const platform::TAlgorithmeEvp& algorithme = AlgorithmeDuHandle(FAlgorithme);
  return VerifierTailleChiffre(
      AppelerPlateformeChiffrement<EExceptionChiffrement>(
          Chiffreur_RS_ChiffrementImpossible_DSS,
          [&] { return FContextes.Chiffrer(algorithme, FCle, FIv, OctetsDuTamponSymetrique(ATampon, ALongueur)); }),
      FTailleBloc, ALongueur);
}

// The platform's boolean answer is returned as it is, while an error raised by the platform goes
// through AppelerPlateformeChiffrement as an Exception.
bool TChiffreurSymetriqueCng::EssayerDechiffrerTampon(const void* ATampon, int32_t ALongueur,
                                                      std::vector<uint8_t>& AClair) {
  const platform::TAlgorithmeEvp& algorithme = AlgorithmeDuHandle(FAlgorithme);
  return AppelerPlateformeChiffrement<Exception>(ExceptionSysteme_RS_ErreurInterne_DSS, [&] {
    return FContextes.Dechiffrer(algorithme, FCle, FIv, OctetsDuTamponSymetrique(ATampon, ALongueur), AClair);
  });
}

// Compares with the pseudo-handle values themselves, so a handle already substituted by
// SubstituerPseudoHandleBCrypt is refused here, even if it stands for AES.
TChiffreurSymetriqueCapi::TChiffreurSymetriqueCapi(THandleAlgorithme AAlgorithme, std::vector<uint8_t> ACle)
    : FTripleDes(AAlgorithme == kAlgorithmeTripleDesCbc), FCle(std::move(ACle)) {
  // Exists only because RefuserCleSymetrique wipes a key and an IV, and this cipher has no IV.
  std::vector<uint8_t> sansIv;
  if (AAlgorithme == kAlgorithmeAesCbc && platform::EstTailleCleAes(FCle.size())) {
    FTailleBloc = platform::kTailleBlocAes;
  } else if (FTripleDes && FCle.size() == platform::kTailleCleTripleDes) {
    FTailleBloc = platform::kTailleBlocTripleDes;
  } else {
    RefuserCleSymetrique(FCle, sansIv);
  }
}

TChiffreurSymetriqueCapi::~TChiffreurSymetriqueCapi() { EffacerOctets(FCle); }

std::vector<uint8_t> TChiffreurSymetriqueCapi::ChiffrerTampon(const void* ATampon, int32_t ALongueur) {
  const std::span<const uint8_t> clair = OctetsDuTamponSymetrique(ATampon, ALongueur);
  return VerifierTailleChiffre(AppelerPlateformeChiffrement<Exception>(ExceptionSysteme_RS_ErreurInterne_DSS,
                                                                       [&] {
                                                                         return FTripleDes
                                                                                    ? platform::ChiffrerTripleDesCbc(
                                                                                          FCle, {}, clair)
                                                                                    : platform::ChiffrerAesCbc(
                                                                                          FCle, {}, clair);
                                                                       }),
                               FTailleBloc, ALongueur);
}

bool TChiffreurSymetriqueCapi::EssayerDechiffrerTampon(const void* ATampon, int32_t ALongueur,
                                                       std::vector<uint8_t>& AClair) {
  const std::span<const uint8_t> chiffre = OctetsDuTamponSymetrique(ATampon, ALongueur);
  return AppelerPlateformeChiffrement<Exception>(ExceptionSysteme_RS_ErreurInterne_DSS, [&] {
    return FTripleDes ? platform::DechiffrerTripleDesCbc(FCle, {}, chiffre, AClair)
                      : platform::DechiffrerAesCbc(FCle, {}, chiffre, AClair);
  });
}

bool ChiffrementCngNonFiable() { return GChiffrementCngNonFiable.load(std::memory_order_acquire); }

void DefinirChiffrementCngNonFiable(bool ANonFiable) {
  GChiffrementCngNonFiable.store(ANonFiable, std::memory_order_release);
}

IPtr<IChiffreur> CreerChiffreurSymetrique(THandleAlgorithme AAlgorithme, std::vector<uint8_t> ACle,
                                          std::optional<std::vector<uint8_t>> AIv) {
  // The second implementation cannot take an IV, so it is used only when none is given and the
  // flag is set. A cipher with an IV, such as those derived from a digest, goes to the first one
  // whatever the flag says.
  if (!AIv && ChiffrementCngNonFiable()) return Creer<TChiffreurSymetriqueCapi>(AAlgorithme, std::move(ACle));
  return Creer<TChiffreurSymetriqueCng>(AAlgorithme, std::move(ACle), std::move(AIv));
}

IPtr<IChiffreur> CreerChiffreurAES(std::vector<uint8_t> ACle, std::optional<std::vector<uint8_t>> AIv) {
  return CreerChiffreurSymetrique(kAlgorithmeAesCbc, std::move(ACle), std::move(AIv));
}

IPtr<IChiffreur> CreerChiffreur3DES(std::vector<uint8_t> ACle, std::optional<std::vector<uint8_t>> AIv) {
  return CreerChiffreurSymetrique(kAlgorithmeTripleDesCbc, std::move(ACle), std::move(AIv));
}

// Takes the digest over: AEmpreinte is zeroed on both the refusal and the normal path, keeping its
// size, so the caller cannot use it again.
IPtr<IChiffreur> ChiffreurAESDepuisEmpreinte(std::vector<uint8_t>& AEmpreinte) {
  if (AEmpreinte.size() != kTailleEmpreinteSecretAes) {
    EffacerOctets(AEmpreinte);
    throw Exception(ChargerChaineRessource(ChiffreurSymetrique_RS_TailleHachageIncorrecte));
  }
  // A SHA-384 digest has 48 bytes: the first 32 become an AES-256 key and the remaining 16 the IV,
  // exactly one AES block.
  std::vector<uint8_t> cle(AEmpreinte.begin(), AEmpreinte.begin() + 32);
  std::vector<uint8_t> iv(AEmpreinte.begin() + 32, AEmpreinte.end());
  EffacerOctets(AEmpreinte);
  // The cipher takes the key and IV over (moved, not copied).
  return CreerChiffreurAES(std::move(cle), std::move(iv));
}

namespace {

// The cipher of the bytes' SHA-384 digest, computed with the thread's fetched
// algorithm rather than one looked up by name at each call; the digest is
// wiped once the cipher holds its key and IV.
IPtr<IChiffreur> ChiffreurAESDepuisTampon(const void* ATampon, size_t ALongueur) {
  std::vector<uint8_t> empreinte = HacherTampon(kAlgorithmeEmpreinteSHA384, ATampon, ALongueur);
  return ChiffreurAESDepuisEmpreinte(empreinte);
}

}  // namespace

IPtr<IChiffreur> ChiffreurAESDepuisSecret(const std::vector<uint8_t>& ASecret) {
  return ChiffreurAESDepuisTampon(ASecret.data(), ASecret.size());
}

IPtr<IChiffreur> ChiffreurAESDepuisSecretChaine(StringView ASecret) {
  // The UTF-8 bytes are hashed, so this gives the same cipher as ChiffreurAESDepuisSecret called
  // with those bytes.
  std::string utf8 = StringVersUtf8(ASecret);
  IPtr<IChiffreur> chiffreur = ChiffreurAESDepuisTampon(utf8.data(), utf8.size());
  EffacerOctets({reinterpret_cast<uint8_t*>(utf8.data()), utf8.size()});
  return chiffreur;
}

IPtr<IChiffreur> ChiffreurAESAleatoire() {
  // 32 bytes select AES-256. The IV is random as well and is always given, so the flag plays no
  // part in the choice of implementation.
  std::vector<uint8_t> cle = OctetsAleatoires(32);
  return CreerChiffreurAES(std::move(cle), OctetsAleatoires(platform::kTailleBlocAes));
}

namespace {

// The SHA-384 digest of the UTF-8 bytes of "$" + the clear login ALogin
// normalised under AMode (+ "-" + the password) + "$", as
// ChiffreurAESDepuisSecretChaine of that text hashes it: the pieces are
// written one after the other straight into one buffer of the right size,
// so that no intermediate text or piece of it is left behind; every clear
// copy, ALogin's included, is wiped.
std::vector<uint8_t> EmpreinteDuLoginNormalise(String& ALogin, TCompareOptions AMode,
                                               const TypeMotDePasseOffusque* AMotDePasse) {
  // Normalising first makes logins that AMode treats as equal produce the same digest, and so the
  // same key. The clear login is no longer needed after this and is wiped at once.
  String normalise = NormaliserPourComparaison(ALogin, AMode, true);
  EffacerTamponSecret(ALogin);
  String motDePasse = AMotDePasse ? AMotDePasse->GetValeur() : String();
  // The separators are ASCII: the UTF-8 of the pieces is the UTF-8 of the
  // whole text.
  std::vector<uint8_t> secret(OctetsUtf8AuPlus(normalise) + OctetsUtf8AuPlus(motDePasse) + 3);
  char* sortie = reinterpret_cast<char*>(secret.data());
  size_t ecrits = 0;
  sortie[ecrits++] = '$';
  ecrits += EcrireUtf8(sortie + ecrits, normalise);
  // Tests the pointer, not the text: an empty password still writes the dash, so "$jean-$" and
  // "$jean$" give different keys.
  if (AMotDePasse) {
    sortie[ecrits++] = '-';
    ecrits += EcrireUtf8(sortie + ecrits, motDePasse);
  }
  sortie[ecrits++] = '$';
  EffacerTamponSecret(normalise);
  EffacerTamponSecret(motDePasse);
  // Only the bytes written are hashed; taking secret.size() would include the unused end of the
  // buffer and change the key.
  std::vector<uint8_t> empreinte = HacherTampon(kAlgorithmeEmpreinteSHA384, secret.data(), ecrits);
  EffacerOctets(secret);
  return empreinte;
}

// The cipher of that digest.
IPtr<IChiffreur> ChiffreurDuLoginNormalise(const TypeLoginOffusque& ALogin, TCompareOptions AMode,
                                           const TypeMotDePasseOffusque* AMotDePasse) {
  // This clear copy is wiped by EmpreinteDuLoginNormalise, which receives it by reference.
  String login = ALogin.GetValeur();
  std::vector<uint8_t> empreinte = EmpreinteDuLoginNormalise(login, AMode, AMotDePasse);
  return ChiffreurAESDepuisEmpreinte(empreinte);
}

// Shared by ChiffreurDepuisLogin and EssayerEmpreinteCleLogin, whose digests must agree. Changing
// it changes the keys, and data encrypted under the old ones would no longer decrypt.
constexpr TCompareOptions kModeCleIdentification{coIgnoreCase, coIgnoreNonSpace};

}  // namespace

IPtr<IChiffreur> ChiffreurDepuisLogin(const TypeLoginOffusque& ALogin) {
  return ChiffreurDuLoginNormalise(ALogin, kModeCleIdentification, nullptr);
}

// Gives the digest instead of the cipher. Passing these bytes to ChiffreurAESDepuisEmpreinte
// yields the same key and IV as ChiffreurDepuisLogin does for the same login.
bool EssayerEmpreinteCleLogin(const TypeLoginOffusque& ALogin,
                              std::span<uint8_t, kTailleEmpreinteSecretAes> AEmpreinte) {
  String login;
  // A login that cannot be read back answers false, with the output zeroed so that no earlier
  // digest is left in it.
  if (!EssayerDesoffusquerChaine(ALogin.ValeurOffusquee, login)) {
    EffacerOctets(AEmpreinte);
    return false;
  }
  std::vector<uint8_t> empreinte = EmpreinteDuLoginNormalise(login, kModeCleIdentification, nullptr);
  std::copy(empreinte.begin(), empreinte.end(), AEmpreinte.begin());
  EffacerOctets(empreinte);
  return true;
}

// AMode is part of the derivation: for a login containing capitals, a mode that ignores case and
// one that does not can give different keys, so reading needs the mode used for writing.
IPtr<IChiffreur> ChiffreurDepuisLoginEtMotDePasse(const TypeLoginOffusque& ALogin, TCompareOptions AMode,
                                                  const TypeMotDePasseOffusque& AMotDePasse) {
  return ChiffreurDuLoginNormalise(ALogin, AMode, &AMotDePasse);
}

// Uses the comparison mode carried by the login itself.
IPtr<IChiffreur> ChiffreurDepuisLoginEtMotDePasse(const TypeLoginOffusque& ALogin,
                                                  const TypeMotDePasseOffusque& AMotDePasse) {
  return ChiffreurDuLoginNormalise(ALogin, ALogin.ModeComparaison, &AMotDePasse);
}

void GenererAleatoire(void* ATampon, size_t ALongueur) {
  AppelerPlateforme([&] { platform::RemplirAleatoire(static_cast<uint8_t*>(ATampon), ALongueur); });
}

std::vector<uint8_t> OctetsAleatoires(size_t ALongueur) {
  std::vector<uint8_t> octets(ALongueur);
  // The data pointer of an empty vector may be null, so nothing is asked of the generator for a
  // zero length.
  if (ALongueur != 0) GenererAleatoire(octets.data(), ALongueur);
  return octets;
}

}  // namespace ql
