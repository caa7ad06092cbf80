/*
 * Generates AES keys and keeps them as enciphered blocks: a client block for the current
 * certificate, dated with its generation, and a support block for the support certificate, whose
 * date is a deadline. Opening a block reads the thumbprint at its head, has the certificate-key
 * access decipher the rest, and turns the payload back into keys, from which ciphers are made.
 * Opened client blocks are cached under a lock; support blocks are not. Clear payloads and keys
 * are wiped as their scopes end.
 */
#include "security/GestionChiffrementAsymSecretChiffrementSymetriqueServeur.h"

#include <algorithm>
#include <utility>

#include "framework/base/Exception.h"
#include "framework/valeurs/Horodatage.h"
#include "security/chiffrement/CertificatsEnRessource.h"
#include "security/chiffrement/ChiffreurCertificat.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/secretsbase/ExceptionBaseSAVPerimee.h"

namespace ql {

namespace {

// The thumbprint stands at the head of a block with a fixed length, so one of another size is
// refused before a block is built with it.
void VerifierEmpreinteSecretsServeur(const std::vector<uint8_t>& AEmpreinte) {
  if (AEmpreinte.size() != kTailleEmpreinteBlocCles)
    throw Exception(ChargerChaineRessource(ChiffreurSymetrique_RS_TailleHachageIncorrecte));
}

// The flag is handed on as it is: generation dates are taken with false, while the support
// deadline is compared with a time taken with true.
TDateTime MaintenantSecretsServeur(bool AUtc) { return HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), AUtc); }

// Only the contents are zeroed; the vectors keep their lengths. A wiped key thus still looks like
// a key by its size and must not be used again.
void EffacerClesSecretsServeur(TypeClesAES& ACles) {
  for (TypeCleAES& cle : ACles) {
    EffacerOctets(cle.Cle);
    EffacerOctets(cle.VecteurInitialisation);
  }
}

// Wipes a payload or keys when its scope ends, however it ends.
class TEffaceurSecretsServeur {
 public:
  // It keeps a pointer, not a copy, and wipes what the target holds when the scope ends. Declare
  // it after its target, so that it is destroyed first, and before or after the target is filled,
  // as suits.
  explicit TEffaceurSecretsServeur(std::vector<uint8_t>& AOctets) : FOctets(&AOctets) {}
  explicit TEffaceurSecretsServeur(TypeClesAES& ACles) : FCles(&ACles) {}
  ~TEffaceurSecretsServeur() {
    if (FOctets != nullptr) EffacerOctets(*FOctets);
    if (FCles != nullptr) EffacerClesSecretsServeur(*FCles);
  }
  // A copy would wipe the same target as soon as the first of the two ended, while the other scope
  // still used it.
  TEffaceurSecretsServeur(const TEffaceurSecretsServeur&) = delete;
  TEffaceurSecretsServeur& operator=(const TEffaceurSecretsServeur&) = delete;

 private:
  std::vector<uint8_t>* FOctets = nullptr;
  TypeClesAES* FCles = nullptr;
};

// A null argument selects the certificate loaded by ChargerCertificatTicketSav. The constructor
// uses the result at once, without a test.
IPtr<ICertificat> CertificatSupportOuLivre(IPtr<ICertificat> ACertificat) {
  return ACertificat ? std::move(ACertificat) : ChargerCertificatTicketSav();
}

}  // namespace

// The thumbprint and the cipher are computed from FCertificatSupport, so that member must stay
// declared before them in the class: members are initialised in the order of declaration, not of
// this list.
TGestionChiffrementAsymSecretChiffrementSymetriqueServeur::TGestionChiffrementAsymSecretChiffrementSymetriqueServeur(
    IPtr<IGestionChiffrementAsymCertificatBasNiveauLocal> ACertificats, IPtr<ICertificat> ACertificatSupport,
    bool APosteSupport)
    : TImplemente(true),
      FCertificats(std::move(ACertificats)),
      FCertificatSupport(CertificatSupportOuLivre(std::move(ACertificatSupport))),
      FEmpreinteSupport(FCertificatSupport->Empreinte(kAlgorithmeEmpreinteSHA1)),
      FChiffreurSupport(CreerChiffreurCertificatOaep(FCertificatSupport)),
      FPosteSupport(APosteSupport) {}

// The cache keeps clear keys for the life of the object; they are zeroed here before their memory
// is released.
TGestionChiffrementAsymSecretChiffrementSymetriqueServeur::~TGestionChiffrementAsymSecretChiffrementSymetriqueServeur() {
  platform::TPriseMutex prise(FVerrouCache);
  for (TypeCacheBlocClient& entree : FCacheBlocs) EffacerClesSecretsServeur(entree.Cles);
}

void TGestionChiffrementAsymSecretChiffrementSymetriqueServeur::LireParametresRotation(bool& AActive,
                                                                                      int32_t& APeriode) {
  APeriode = FCertificats->PeriodeRotationCles();
  // A period of 0 or less turns rotation off; 0 is also what the certificate access answers when
  // it has no persistence. APeriode is filled in either case.
  AActive = APeriode > 0;
}

// Builds the payload from the keys and the present time, enciphers it, and puts the thumbprint of
// the certificate really used in front.
std::vector<uint8_t> TGestionChiffrementAsymSecretChiffrementSymetriqueServeur::EnvelopperPourCertificatActuel(
    const TypeClesAES& ACles, TypeStrategieCertificatChiffrement AStrategie, std::vector<uint8_t>& AEmpreinte) {
  std::vector<uint8_t> charge = ConstruireChargeCles(ACles, MaintenantSecretsServeur(false));
  const TEffaceurSecretsServeur effaceur(charge);
  std::vector<uint8_t> empreinte;
  const std::vector<uint8_t> chiffre = FCertificats->ChiffrerAvecCertificatActuel(charge, AStrategie, empreinte);
  // Checked after enciphering because the thumbprint is known only then: the certificate access
  // chooses the certificate. AEmpreinte is assigned last, so an exception leaves the caller's
  // value alone.
  VerifierEmpreinteSecretsServeur(empreinte);
  std::vector<uint8_t> bloc = ConstruireBlocCles(empreinte, chiffre);
  AEmpreinte = std::move(empreinte);
  return bloc;
}

// The date field that holds the generation time in a client block holds the end of validity here.
// The layout is the same, so OuvrirBloc reads both kinds.
std::vector<uint8_t> TGestionChiffrementAsymSecretChiffrementSymetriqueServeur::EnvelopperPourSupport(
    const TypeClesAES& ACles, TDateTime ADateFin) {
  VerifierEmpreinteSecretsServeur(FEmpreinteSupport);
  return EnvelopperCles(*FChiffreurSupport, FEmpreinteSupport, ACles, ADateFin);
}

void TGestionChiffrementAsymSecretChiffrementSymetriqueServeur::OuvrirBloc(const std::vector<uint8_t>& ABloc,
                                                                          const TypeTableauTailleCles& ATailleCles,
                                                                          int32_t ATailleIV,
                                                                          std::vector<uint8_t>& AEmpreinte,
                                                                          TypeClesAES& ACles, TDateTime& ADate) {
  std::vector<uint8_t> empreinte;
  std::vector<uint8_t> chiffre;
  // The thumbprint comes out of the block itself, so the caller need not know which certificate
  // enciphered it. If that certificate is not found, the next call raises
  // EExceptionCertificatInconnu.
  LireBlocCles(ABloc, empreinte, chiffre);
  std::vector<uint8_t> charge = FCertificats->DechiffrerAvecCertificat(chiffre, empreinte);
  const TEffaceurSecretsServeur effaceur(charge);
  LireChargeCles(charge, ATailleCles, ATailleIV, ACles, ADate);
  AEmpreinte = std::move(empreinte);
}

// Checks the head of the block, opens it, then compares the deadline with the present time. The
// size test comes before the comparison, which would otherwise read past the end of a short block.
TypeClesAES TGestionChiffrementAsymSecretChiffrementSymetriqueServeur::OuvrirBlocSupport(
    const std::vector<uint8_t>& ABloc, const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV) {
  // Only the support certificate's blocks carry a support deadline: keys
  // wrapped for another certificate are not support keys.
  if (ABloc.size() < FEmpreinteSupport.size() ||
      !std::equal(FEmpreinteSupport.begin(), FEmpreinteSupport.end(), ABloc.begin()))
    throw Exception(ChargerChaineRessource(BlocClesChiffrees_RS_AutreCertificat));
  std::vector<uint8_t> empreinte;
  TypeClesAES cles;
  TDateTime dateFin = 0;
  OuvrirBloc(ABloc, ATailleCles, ATailleIV, empreinte, cles, dateFin);
  // A deadline that is no number refuses the access as well.
  if (!(MaintenantSecretsServeur(true) <= dateFin)) {
    // Wiped by hand because the keys are this method's result, so no eraser watches them. A block
    // made with deadline 0 ends here: a present-day date is greater than 0, so the test above
    // fails.
    EffacerClesSecretsServeur(cles);
    LeverBaseSAVPerimee();
  }
  return cles;
}

// Draws the keys once and wraps them twice, so both blocks open to the same keys. The outputs are
// assigned only after both wrappings have succeeded: a failure there leaves the caller's variables
// as they were.
void TGestionChiffrementAsymSecretChiffrementSymetriqueServeur::GenererSecret(
    const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV, TypeStrategieCertificatChiffrement AStrategie,
    std::vector<uint8_t>& AEmpreinteSha1CertificatUtilise, TypeTableauChiffreurs& AChiffreursSymetrique,
    std::vector<uint8_t>& ABlocClient, std::vector<uint8_t>& ABlocSAV) {
  TypeClesAES cles = GenererClesAES(ATailleCles, ATailleIV);
  const TEffaceurSecretsServeur effaceur(cles);
  std::vector<uint8_t> empreinte;
  std::vector<uint8_t> blocClient = EnvelopperPourCertificatActuel(cles, AStrategie, empreinte);
  // Deadline 0: the support block is kept but opens for nobody until a
  // deadline is set.
  std::vector<uint8_t> blocSupport = EnvelopperPourSupport(cles, 0);
  // The ciphers must be made before the scope ends, when the eraser zeroes the keys.
  AChiffreursSymetrique = ChiffreursDesCles(cles);
  AEmpreinteSha1CertificatUtilise = std::move(empreinte);
  ABlocClient = std::move(blocClient);
  ABlocSAV = std::move(blocSupport);
}

// The result points into FCacheBlocs, so it is valid only while the caller holds the lock: an
// entry added by another thread may move the whole vector.
const TGestionChiffrementAsymSecretChiffrementSymetriqueServeur::TypeCacheBlocClient*
TGestionChiffrementAsymSecretChiffrementSymetriqueServeur::EntreeCache(const std::vector<uint8_t>& AEmpreinteSecret,
                                                                       const std::vector<uint8_t>& ABloc,
                                                                       const TypeTableauTailleCles& ATailleCles,
                                                                       int32_t ATailleIV) const {
  // The lengths asked are part of the key: the same block read with other
  // lengths is refused by its payload's length, not served.
  const auto entree = std::ranges::find_if(FCacheBlocs, [&](const TypeCacheBlocClient& AEntree) {
    // The whole block is compared as well as the secret's thumbprint, so a block that has been
    // wrapped again misses its old entry and is opened anew. A negative length becomes a huge
    // unsigned number and matches nothing.
    return AEntree.EmpreinteSecret == AEmpreinteSecret && AEntree.BlocClient == ABloc &&
           AEntree.Cles[0].Cle.size() == static_cast<size_t>(ATailleCles[0]) &&
           AEntree.Cles[1].Cle.size() == static_cast<size_t>(ATailleCles[1]) &&
           AEntree.Cles[0].VecteurInitialisation.size() == static_cast<size_t>(ATailleIV);
  });
  return entree == FCacheBlocs.end() ? nullptr : &*entree;
}

void TGestionChiffrementAsymSecretChiffrementSymetriqueServeur::DechiffrerBlocClient(
    int32_t, const std::vector<uint8_t>& AEmpreinteSecret, const std::vector<uint8_t>& AContenuChiffre,
    const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV, std::vector<uint8_t>& AEmpreinteSha1CertificatLu,
    TDateTime& ADateGenerationClesSym, TypeTableauChiffreurs& AChiffreursSymetrique) {
  {
    // Everything is copied out of the entry before the lock is released. The cache holds keys
    // rather than ciphers, so ciphers are made at each call.
    platform::TPriseMutex prise(FVerrouCache);
    if (const TypeCacheBlocClient* entree = EntreeCache(AEmpreinteSecret, AContenuChiffre, ATailleCles, ATailleIV)) {
      AEmpreinteSha1CertificatLu = entree->EmpreinteCertificat;
      ADateGenerationClesSym = entree->DateGeneration;
      AChiffreursSymetrique = ChiffreursDesCles(entree->Cles);
      return;
    }
  }
  // Opened without the lock: the certificate-key access reads stores and
  // deciphers with RSA.
  TypeCacheBlocClient nouvelle{AEmpreinteSecret, AContenuChiffre, {}, 0, {}};
  // An exception here leaves the cache unchanged, so a later call tries the block again.
  OuvrirBloc(AContenuChiffre, ATailleCles, ATailleIV, nouvelle.EmpreinteCertificat, nouvelle.Cles,
             nouvelle.DateGeneration);
  // The outputs are taken before the entry is moved into the cache, after which the local one no
  // longer holds the keys.
  AEmpreinteSha1CertificatLu = nouvelle.EmpreinteCertificat;
  ADateGenerationClesSym = nouvelle.DateGeneration;
  AChiffreursSymetrique = ChiffreursDesCles(nouvelle.Cles);
  platform::TPriseMutex prise(FVerrouCache);
  // Another thread may have opened the same block meanwhile: one entry.
  if (EntreeCache(AEmpreinteSecret, AContenuChiffre, ATailleCles, ATailleIV) == nullptr) {
    FCacheBlocs.push_back(std::move(nouvelle));
  } else {
    // The entry already cached stays, and this second copy of the keys is wiped instead of being
    // left in freed memory.
    EffacerClesSecretsServeur(nouvelle.Cles);
  }
}

void TGestionChiffrementAsymSecretChiffrementSymetriqueServeur::DechiffrerBlocSupport(
    int32_t, const std::vector<uint8_t>& AContenuChiffre, const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
    TypeTableauChiffreurs& AChiffreursSymetrique) {
  // Support blocks bypass the cache, so the deadline is tested at each call. A cached entry would
  // go on serving keys after the end of validity.
  TypeClesAES cles = OuvrirBlocSupport(AContenuChiffre, ATailleCles, ATailleIV);
  const TEffaceurSecretsServeur effaceur(cles);
  AChiffreursSymetrique = ChiffreursDesCles(cles);
}

std::vector<uint8_t> TGestionChiffrementAsymSecretChiffrementSymetriqueServeur::ReconstruireBlocSupport(
    const std::vector<uint8_t>& AContenuChiffreClient, const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
    TDateTime ADateFinValidite) {
  std::vector<uint8_t> empreinte;
  TypeClesAES cles;
  // Set up while the keys are still empty, so that it also covers what OuvrirBloc writes into them
  // if a later step raises.
  const TEffaceurSecretsServeur effaceur(cles);
  TDateTime date = 0;
  // The date read is the client block's generation time; it is ignored, and the new block takes
  // ADateFinValidite instead.
  OuvrirBloc(AContenuChiffreClient, ATailleCles, ATailleIV, empreinte, cles, date);
  return EnvelopperPourSupport(cles, ADateFinValidite);
}

std::vector<uint8_t> TGestionChiffrementAsymSecretChiffrementSymetriqueServeur::MettreAJourBlocClient(
    TypeStrategieCertificatChiffrement AStrategie, const std::vector<uint8_t>& AContenuChiffreClient,
    const std::vector<uint8_t>& ABlocSAV, const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
    std::vector<uint8_t>& AEmpreinteSha1CertificatUtilise) {
  // AEmpreinteSha1CertificatUtilise is both input and output: on entry the thumbprint the block is
  // wrapped for, on return that of the block returned. When the certificate has not changed, the
  // block comes back as it was and nothing is deciphered.
  if (!CertificatDifferent(AEmpreinteSha1CertificatUtilise, AStrategie)) return AContenuChiffreClient;
  TypeClesAES cles;
  const TEffaceurSecretsServeur effaceur(cles);
  try {
    std::vector<uint8_t> empreinte;
    TDateTime date = 0;
    OuvrirBloc(AContenuChiffreClient, ATailleCles, ATailleIV, empreinte, cles, date);
  } catch (const EExceptionCertificatInconnu&) {
    // Only an unknown certificate leads to the support block. Without one, the original exception
    // goes on to the caller.
    if (ABlocSAV.empty()) throw;
    // This path obeys the support rules too: an expired deadline or a block for another
    // certificate is refused. The keys being replaced are still empty, as the unknown certificate
    // was met before any payload was read.
    cles = OuvrirBlocSupport(ABlocSAV, ATailleCles, ATailleIV);
  }
  return EnvelopperPourCertificatActuel(cles, AStrategie, AEmpreinteSha1CertificatUtilise);
}

// Compares the thumbprint a block was wrapped for with the one the strategy now calls for. True
// makes MettreAJourBlocClient wrap the keys again.
bool TGestionChiffrementAsymSecretChiffrementSymetriqueServeur::CertificatDifferent(
    const std::vector<uint8_t>& AEmpreinteSha1CertificatActuelle, TypeStrategieCertificatChiffrement AStrategie) {
  switch (AStrategie) {
    case SCC_CertificatConfigure: {
      const std::vector<uint8_t> configure = FCertificats->EmpreinteCertificatConfigure();
      // A configured thumbprint decides alone. With A configured, a block wrapped for B gives true
      // and one for A gives false; with none configured, the resource thumbprint takes the place
      // of A.
      if (!configure.empty()) return AEmpreinteSha1CertificatActuelle != configure;
      return AEmpreinteSha1CertificatActuelle != FCertificats->EmpreinteCertificatRessource();
    }
    case SCC_ForcerCertificatRessource:
      return AEmpreinteSha1CertificatActuelle != FCertificats->EmpreinteCertificatRessource();
    default:
      // With a strategy not handled above, the block counts as up to date and is left alone.
      return false;
  }
}

}  // namespace ql
