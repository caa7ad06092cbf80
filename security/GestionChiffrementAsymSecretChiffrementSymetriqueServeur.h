// The controller's wrapping of the symmetric keys of the product's bases:
// it draws a base's keys and builds and opens the base's two key blocks
// (security/secretsbase/BlocClesChiffrees.h) over the certificate-key access
// (IGestionChiffrementAsymCertificatBasNiveauLocal):
// - the client key block, wrapped for the current certificate of the
//   strategy (the configured one, else the base-key certificate of the
//   access) with the keys' generation time (local time);
// - the support key block, wrapped for the maker's support certificate
//   (public key only, the resource CER_TICKETSAVCBC) with a deadline (UTC);
//   a support workstation, which holds that certificate's private key in
//   its stores, opens it until the deadline. The controller is no support
//   workstation (EstPosteSupport false); tests say otherwise at creation.
//
//   IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> secrets =
//       Creer<TGestionChiffrementAsymSecretChiffrementSymetriqueServeur>(certificats);
//   secrets->GenererSecret(kTaillesClesNetBase, kTailleIVNetBase, SCC_CertificatConfigure, empreinte,
//                          chiffreurs, blocClient, blocSupport);
//
// The keys of each client key block opened are kept by the secret's digest
// (with the block's bytes, so that a digest alone never gives keys), so that
// a base opened again costs no RSA decryption; the entries are never
// removed. Bases are opened from several threads: the cache is locked while
// it is read or appended, never while the certificate-key access is called;
// each caller gets ciphers of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/chiffrement/I_Certificat.h"
#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/invocation/I_GestionChiffrementAsymSecretChiffrementSymetrique.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/AnnotationsThreads.h"
#include "security/I_GestionChiffrementAsymCertificatBasNiveau.h"
#include "security/secretsbase/BlocClesChiffrees.h"

namespace ql {

class TGestionChiffrementAsymSecretChiffrementSymetriqueServeur
    : public TImplemente<TObjetInterfacable, IGestionChiffrementAsymSecretChiffrementSymetrique> {
  QL_CLASSE(TGestionChiffrementAsymSecretChiffrementSymetriqueServeur, TObjetInterfacable)

 public:
  // ACertificatSupport nil: the shipped support certificate. APosteSupport:
  // what EstPosteSupport answers.
  explicit TGestionChiffrementAsymSecretChiffrementSymetriqueServeur(
      IPtr<IGestionChiffrementAsymCertificatBasNiveauLocal> ACertificats, IPtr<ICertificat> ACertificatSupport = nullptr,
      bool APosteSupport = false);
  // Wipes the cached keys.
  ~TGestionChiffrementAsymSecretChiffrementSymetriqueServeur() override;

  void LireParametresRotation(bool& AActive, int32_t& APeriode) override;
  // Raises "La valeur de hachage n'a pas la taille attendue" when a
  // certificate's thumbprint does not measure 20 bytes, and as the
  // certificate-key access ("Certificat manquant").
  void GenererSecret(const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                     TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement,
                     std::vector<uint8_t>& AEmpreinteSha1CertificatUtilise, TypeTableauChiffreurs& AChiffreursSymetrique,
                     std::vector<uint8_t>& ABlocClient, std::vector<uint8_t>& ABlocSAV) override;
  // From the cache when it holds the digest with this block; otherwise the
  // block is opened (EExceptionCertificatInconnu when its certificate is
  // neither in the stores nor among the resources) and cached.
  void DechiffrerBlocClient(int32_t AVersion, const std::vector<uint8_t>& AEmpreinteSecret,
                            const std::vector<uint8_t>& AContenuChiffre, const TypeTableauTailleCles& ATailleCles,
                            int32_t ATailleIV, std::vector<uint8_t>& AEmpreinteSha1CertificatLu,
                            TDateTime& ADateGenerationClesSym, TypeTableauChiffreurs& AChiffreursSymetrique) override;
  // Raises EExceptionBaseSAVPerimee when the current UTC time is past the
  // block's deadline (always for a deadline 0 or 1.0), "Ce bloc de clés
  // n'est pas chiffré pour ce certificat." for a block of another
  // certificate than the support one (before any decryption).
  void DechiffrerBlocSupport(int32_t AVersion, const std::vector<uint8_t>& AContenuChiffre,
                             const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                             TypeTableauChiffreurs& AChiffreursSymetrique) override;
  std::vector<uint8_t> ReconstruireBlocSupport(const std::vector<uint8_t>& AContenuChiffreClient,
                                               const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                                               TDateTime ADateFinValidite) override;
  std::vector<uint8_t> MettreAJourBlocClient(TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement,
                                             const std::vector<uint8_t>& AContenuChiffreClient,
                                             const std::vector<uint8_t>& ABlocSAV,
                                             const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                                             std::vector<uint8_t>& AEmpreinteSha1CertificatUtilise) override;
  bool CertificatDifferent(const std::vector<uint8_t>& AEmpreinteSha1CertificatActuelle,
                           TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement) override;
  bool EstPosteSupport() override { return FPosteSupport; }

  // The SHA-1 thumbprint of the support certificate.
  const std::vector<uint8_t>& GetEmpreinteSupport() const { return FEmpreinteSupport; }

 private:
  struct TypeCacheBlocClient {
    std::vector<uint8_t> EmpreinteSecret;
    std::vector<uint8_t> BlocClient;
    std::vector<uint8_t> EmpreinteCertificat;
    TDateTime DateGeneration = 0;
    TypeClesAES Cles;
  };

  // The cache entry of a secret's digest and client key block opened with
  // these lengths; nil when none.
  const TypeCacheBlocClient* EntreeCache(const std::vector<uint8_t>& AEmpreinteSecret,
                                         const std::vector<uint8_t>& ABloc, const TypeTableauTailleCles& ATailleCles,
                                         int32_t ATailleIV) const QL_EXIGE(FVerrouCache);
  // Opens a key block with the certificate-key access; its thumbprint in
  // AEmpreinte.
  void OuvrirBloc(const std::vector<uint8_t>& ABloc, const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                  std::vector<uint8_t>& AEmpreinte, TypeClesAES& ACles, TDateTime& ADate);
  // The keys of a support key block whose deadline has not passed.
  TypeClesAES OuvrirBlocSupport(const std::vector<uint8_t>& ABloc, const TypeTableauTailleCles& ATailleCles,
                                int32_t ATailleIV);
  // A client key block for the current certificate of the strategy.
  std::vector<uint8_t> EnvelopperPourCertificatActuel(const TypeClesAES& ACles,
                                                      TypeStrategieCertificatChiffrement AStrategie,
                                                      std::vector<uint8_t>& AEmpreinte);
  std::vector<uint8_t> EnvelopperPourSupport(const TypeClesAES& ACles, TDateTime ADateFin);

  const IPtr<IGestionChiffrementAsymCertificatBasNiveauLocal> FCertificats;
  const IPtr<ICertificat> FCertificatSupport;
  const std::vector<uint8_t> FEmpreinteSupport;
  // Public key only: it enciphers.
  const IPtr<IChiffreur> FChiffreurSupport;
  const bool FPosteSupport;
  platform::TMutex FVerrouCache;
  // In the order of opening; never emptied.
  std::vector<TypeCacheBlocClient> FCacheBlocs QL_GARDE_PAR(FVerrouCache);
};

}  // namespace ql
