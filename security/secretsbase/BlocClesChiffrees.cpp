/*
 * Packs a set of AES keys and initialisation vectors with a date into one clear payload, encrypts
 * it, and wraps the result in a block headed by a fingerprint and a length. Writing goes from
 * ConstruireChargeCles through EnvelopperCles to ConstruireBlocCles; reading goes back through
 * LireBlocCles, DesenvelopperCles and LireChargeCles. The payload carries no key sizes, so both
 * sides must agree on the same ATailleCles and ATailleIV. The functions share no state, and the
 * certificate variants add the choice of cipher and the fingerprint check.
 */
#include "security/secretsbase/BlocClesChiffrees.h"

#include <bit>
#include <cstring>

#include "framework/base/AccesNonAligne.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "security/chiffrement/ChiffreurAESSerialisable.h"
#include "security/chiffrement/ChiffreurCertificat.h"
#include "security/chiffrement/ChiffreurSymetrique.h"

namespace ql {

namespace {

// The lengths a payload asks for, checked before anything is allocated.
size_t TailleChargeClesVerifiee(const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV) {
  // The date is counted first, then each pair: a 32-byte key with a 16-byte vector adds 48 bytes
  // to the date's 8.
  size_t taille = sizeof(TDateTime);
  for (const int32_t tailleCle : ATailleCles) {
    // Checked before the casts below, since a negative size turned into size_t would become huge.
    if (tailleCle < 1 || tailleCle > kTailleMaxCleAES || ATailleIV < 1 || ATailleIV > kTailleMaxCleAES) {
      throw Exception(ChargerChaineRessource(BlocClesChiffrees_RS_TaillesClesRefusees));
    }
    taille += static_cast<size_t>(tailleCle) + static_cast<size_t>(ATailleIV);
  }
  return taille;
}

[[noreturn]] void LeverBlocClesEndommage() {
  throw Exception(ChargerChaineRessource(BlocClesChiffrees_RS_BlocClesEndommage));
}

}  // namespace

TypeClesAES GenererClesAES(const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV) {
  // Called only for its exception: the sizes are refused before random bytes are drawn.
  static_cast<void>(TailleChargeClesVerifiee(ATailleCles, ATailleIV));
  TypeClesAES cles;
  for (size_t i = 0; i < cles.size(); ++i) {
    cles[i].Cle = OctetsAleatoires(static_cast<size_t>(ATailleCles[i]));
    cles[i].VecteurInitialisation = OctetsAleatoires(static_cast<size_t>(ATailleIV));
  }
  return cles;
}

TypeTableauChiffreurs ChiffreursDesCles(const TypeClesAES& ACles) {
  TypeTableauChiffreurs chiffreurs;
  for (size_t i = 0; i < ACles.size(); ++i) {
    chiffreurs[i] = Creer<TChiffreurAESSerialisable>(ACles[i].Cle, ACles[i].VecteurInitialisation);
  }
  return chiffreurs;
}

std::vector<uint8_t> ConstruireChargeCles(const TypeClesAES& ACles, TDateTime ADate) {
  std::vector<uint8_t> charge;
  for (const TypeCleAES& cle : ACles) {
    charge.insert(charge.end(), cle.Cle.begin(), cle.Cle.end());
    charge.insert(charge.end(), cle.VecteurInitialisation.begin(), cle.VecteurInitialisation.end());
  }
  uint8_t date[sizeof(TDateTime)];
  EcrirePetitBoutiste64(date, std::bit_cast<uint64_t>(ADate));
  charge.insert(charge.end(), std::begin(date), std::end(date));
  return charge;
}

void LireChargeCles(const std::vector<uint8_t>& ACharge, const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                    TypeClesAES& ACles, TDateTime& ADate) {
  const size_t attendue = TailleChargeClesVerifiee(ATailleCles, ATailleIV);
  // An exact match is required, which keeps the iterators below within the payload and leaves
  // exactly the date after the last vector.
  if (ACharge.size() != attendue) {
    throw Exception(Format(BlocClesChiffrees_RS_TailleChargeCles_DD, static_cast<int32_t>(ACharge.size()),
                           static_cast<int32_t>(attendue)));
  }
  // Filled locally and moved out at the end, so a refused payload leaves ACles and ADate
  // untouched.
  TypeClesAES cles;
  auto position = ACharge.begin();
  for (size_t i = 0; i < cles.size(); ++i) {
    cles[i].Cle.assign(position, position + ATailleCles[i]);
    position += ATailleCles[i];
    cles[i].VecteurInitialisation.assign(position, position + ATailleIV);
    position += ATailleIV;
  }
  ADate = std::bit_cast<TDateTime>(LirePetitBoutiste64(&*position));
  ACles = std::move(cles);
}

std::vector<uint8_t> ConstruireBlocCles(const std::vector<uint8_t>& AEmpreinte, const std::vector<uint8_t>& AChiffre) {
  if (AEmpreinte.size() != kTailleEmpreinteBlocCles) {
    throw Exception(ChargerChaineRessource(ChiffreurSymetrique_RS_TailleHachageIncorrecte));
  }
  // The block starts as a copy of the fingerprint, grows to the header size, and has its
  // little-endian ciphertext length written just after the fingerprint.
  std::vector<uint8_t> bloc(AEmpreinte);
  bloc.resize(kTailleEnteteBlocCles);
  EcrirePetitBoutiste32(bloc.data() + kTailleEmpreinteBlocCles, static_cast<uint32_t>(AChiffre.size()));
  bloc.insert(bloc.end(), AChiffre.begin(), AChiffre.end());
  return bloc;
}

void LireBlocCles(const std::vector<uint8_t>& ABloc, std::vector<uint8_t>& AEmpreinte,
                  std::vector<uint8_t>& AChiffre) {
  // Must come first: it makes the length field readable and keeps the subtraction below from
  // wrapping.
  if (ABloc.size() < kTailleEnteteBlocCles) LeverBlocClesEndommage();
  const auto longueur = static_cast<int32_t>(LirePetitBoutiste32(ABloc.data() + kTailleEmpreinteBlocCles));
  // The stored length must equal what follows the header, so both a truncated block and one with
  // extra bytes are refused. A value of 2^31 or more reads as negative and is refused too.
  if (longueur < 0 || static_cast<size_t>(longueur) != ABloc.size() - kTailleEnteteBlocCles) {
    LeverBlocClesEndommage();
  }
  AEmpreinte.assign(ABloc.begin(), ABloc.begin() + kTailleEmpreinteBlocCles);
  AChiffre.assign(ABloc.begin() + kTailleEnteteBlocCles, ABloc.end());
}

std::vector<uint8_t> EnvelopperCles(IChiffreur& AChiffreur, const std::vector<uint8_t>& AEmpreinte,
                                    const TypeClesAES& ACles, TDateTime ADate) {
  std::vector<uint8_t> charge = ConstruireChargeCles(ACles, ADate);
  std::vector<uint8_t> chiffre = AChiffreur.Chiffrer(charge);
  // The clear payload holds the keys, so it is wiped once the ciphertext exists.
  EffacerOctets(charge);
  return ConstruireBlocCles(AEmpreinte, chiffre);
}

std::vector<uint8_t> EnvelopperClesPourCertificat(const IPtr<ICertificat>& ACertificat, const TypeClesAES& ACles,
                                                  TDateTime ADate) {
  const IPtr<IChiffreur> chiffreur = CreerChiffreurCertificatOaep(ACertificat);
  // The SHA-1 fingerprint names the certificate in the header, where OuvrirBlocClesAvecCertificat
  // compares it.
  return EnvelopperCles(*chiffreur, ACertificat->Empreinte(kAlgorithmeEmpreinteSHA1), ACles, ADate);
}

void DesenvelopperCles(IChiffreur& AChiffreur, const std::vector<uint8_t>& AChiffre,
                       const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV, TypeClesAES& ACles,
                       TDateTime& ADate) {
  std::vector<uint8_t> charge = AChiffreur.Dechiffrer(AChiffre);
  // A payload refused by LireChargeCles is wiped as well before the exception goes on.
  try {
    LireChargeCles(charge, ATailleCles, ATailleIV, ACles, ADate);
  } catch (...) {
    EffacerOctets(charge);
    throw;
  }
  EffacerOctets(charge);
}

void OuvrirBlocClesAvecCertificat(const IPtr<ICertificat>& ACertificat, const std::vector<uint8_t>& ABloc,
                                  const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV, TypeClesAES& ACles,
                                  TDateTime& ADate) {
  std::vector<uint8_t> empreinte;
  std::vector<uint8_t> chiffre;
  LireBlocCles(ABloc, empreinte, chiffre);
  // Compared before decrypting, so a block made for another certificate gets its own message
  // instead of a decryption failure.
  if (empreinte != ACertificat->Empreinte(kAlgorithmeEmpreinteSHA1)) {
    throw Exception(ChargerChaineRessource(BlocClesChiffrees_RS_AutreCertificat));
  }
  const IPtr<IChiffreur> chiffreur = CreerChiffreurCertificatOaep(ACertificat);
  DesenvelopperCles(*chiffreur, chiffre, ATailleCles, ATailleIV, ACles, ADate);
}

}  // namespace ql
