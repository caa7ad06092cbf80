// The sealed secret of a base whose storage layer has no secret-wrapping
// service (its secret source is not an
// IGestionChiffrementAsymSecretChiffrementSymetrique): the secret travels in
// the header as an opaque block that this manager seals with the secret
// source's cipher (any IChiffreur; none leaves the block unsealed), after a
// clear prefix of its option byte, its write mode byte and its date limit.
// It holds no keys of its own (the base's cipher provider keeps its
// in-memory ones), no key blocks and never rotates. A source that is a
// secret-wrapping service gives the security library's manager instead
// (SecretNetBase.h).
#pragma once

#include <cstdint>
#include <vector>

#include "data/netdonnees/NetException.h"
#include "security/secretsbase/BlocSecretDansFlux.h"
#include "security/secretsbase/ExceptionBaseSAVPerimee.h"
#include "framework/base/ChaineRessource.h"
#include "framework/chiffrement/I_GestionSecretChiffrementSymetrique.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

QL_RESOURCESTRING(GestionSecretChiffrementSymetrique_RS_BlocInvalide, u"Bloc de secret de la base invalide")
QL_RESOURCESTRING(GestionSecretChiffrementSymetrique_RS_SansBlocCles,
                  u"Ce secret de base n'a pas de bloc de clés à réécrire")

// Bit 0 of the option byte: the base is written as a copy; bit 1: the date
// limit is the marker of a support base.
inline constexpr uint8_t kOptionSecretEcritEnCopie = 1u << 0;
inline constexpr uint8_t kOptionSecretBaseSAV = 1u << 1;
// The date limit that marks a support base.
inline constexpr TDateTime kDateLimiteMarqueBaseSAV = -693594.0;
// Bit 0 of the header kind byte of a read: the base is opened in support
// context, where a passed date limit refuses it.
inline constexpr uint8_t kGenreEnteteContexteSAV = 1u << 0;

class TSecretNetBaseScelle : public TImplemente<TObjetInterfacable, IGestionSecretChiffrementSymetrique> {
  QL_CLASSE(TSecretNetBaseScelle, TObjetInterfacable)

 public:
  // A new random secret (a new base).
  explicit TSecretNetBaseScelle(IPtr<IInterface> ASource);
  // From two stored byte strings: the built-in default secret
  // (AStockeDansFichier false) or the two parts a file stores.
  TSecretNetBaseScelle(IPtr<IInterface> ASource, std::vector<uint8_t> APartie1, std::vector<uint8_t> APartie2,
                       bool AStockeDansFichier);
  // From a header's block. A block too short or that the source's cipher
  // does not open raises EExceptionLectureStream; a support base opened in
  // support context (AGenreEntete) past its date limit raises
  // EExceptionBaseSAVPerimee. AFournisseur, the base's current provider, is
  // not needed by this stand-in.
  static IPtr<IGestionSecretChiffrementSymetrique> DepuisBloc(const IPtr<IInterface>& ASource,
                                                               const std::vector<uint8_t>& ABloc,
                                                               uint8_t AGenreEntete,
                                                               const IPtr<IInterface>& AFournisseur);

  // The manager when it is a sealed secret, else none.
  static TSecretNetBaseScelle* De(const IPtr<IGestionSecretChiffrementSymetrique>& AGestion);

  // ---- IGestionSecretChiffrementSymetrique: the sealed block with the
  // deadline as its date limit; no digest, ciphers nor key blocks; one
  // secret, so no rotation; RecrireBloc and MettreAJourBloc raise "Ce
  // secret de base n'a pas de bloc de clés à réécrire" (the latter answers
  // false when the marker is tolerated).
  std::vector<uint8_t> ConstruireBloc(TDateTime ADateLimiteSupport, TypeStrategieCertificatChiffrement,
                                      uint8_t) override {
    return BlocSecret(ADateLimiteSupport, 0, 0);
  }
  std::vector<uint8_t> GetEmpreinte() override { return {}; }
  IPtr<IChiffreur> GetChiffreurStocke(int32_t) override { return nullptr; }
  IPtr<IChiffreur> GetChiffreurCourant(int32_t) override { return nullptr; }
  bool RotationEnCours() override { return false; }
  void TerminerRotation() override {}
  void GetBlocs(std::vector<uint8_t>& ABlocClient, std::vector<uint8_t>& ABlocSupport,
                std::vector<uint8_t>& ARemplissage, std::vector<uint8_t>& AEmpreinteCertificat) override;
  bool CertificatAChanger(TypeStrategieCertificatChiffrement) override { return false; }
  void RecrireBloc(TStream&, TStream&, TypeStrategieCertificatChiffrement, TDateTime) override;
  bool MettreAJourBloc(TStream&, TypeStrategieCertificatChiffrement, TDateTime, bool ATolererSansMarqueur,
                       bool) override;

  // The header's block: the option byte, the write mode byte, the date
  // limit and the sealed secret.
  std::vector<uint8_t> BlocSecret(TDateTime ADateLimite, uint8_t AModeEcriture, uint8_t AOptions);
  std::vector<uint8_t> GetSecret() const { return FSecret; }
  TDateTime GetDateLimite() const { return FDateLimite; }
  bool GetStockeDansFichier() const { return FStockeDansFichier; }

 private:
  IPtr<IInterface> FSource;
  std::vector<uint8_t> FSecret;
  TDateTime FDateLimite = 0;
  bool FStockeDansFichier = false;
};

// The secret of a new base: the security library's manager with new keys
// (SCC_CertificatConfigure) when ASource is a secret-wrapping service, else
// a new sealed secret.
IPtr<IGestionSecretChiffrementSymetrique> NouveauSecretNetBase(const IPtr<IInterface>& ASource,
                                                               const TypeMarqueurBlocSecret& AMarqueur);
// The secret of a header's block, the same way; AOuvert, the base's open
// manager, is reused when its digest is the block's, and keys due for
// rotation are renewed.
IPtr<IGestionSecretChiffrementSymetrique> SecretNetBaseDepuisBloc(
    const IPtr<IInterface>& ASource, const std::vector<uint8_t>& ABloc, uint8_t AGenreEntete,
    const IPtr<IGestionSecretChiffrementSymetrique>& AOuvert, const TypeMarqueurBlocSecret& AMarqueur);
// The secret of a header of the older layout: one key and one IV. A
// secret-wrapping service as ASource gives the security library's manager
// over that historical key (the key replaced by its MD5 digest when
// AHacherMD5), rotating to new keys; AStockeDansFichier tells whether the
// two parts are the obfuscated forms the header stores (sub-version 5) or
// the built-in default secret in clear (the sub-versions before). Without
// such a service, the sealed secret of the two parts.
IPtr<IGestionSecretChiffrementSymetrique> SecretNetBaseDepuisCleHistorique(const IPtr<IInterface>& ASource,
                                                                           std::vector<uint8_t> APartie1,
                                                                           std::vector<uint8_t> APartie2,
                                                                           bool AStockeDansFichier, bool AHacherMD5,
                                                                           const TypeMarqueurBlocSecret& AMarqueur);
// The block a header stores: a sealed secret's BlocSecret, else the
// manager's 1,024-byte block with its client key block kept as it is.
std::vector<uint8_t> BlocSecretNetBase(IGestionSecretChiffrementSymetrique& AGestion, TDateTime ADateLimite,
                                       uint8_t AModeEcriture, uint8_t AOptions);

}  // namespace ql
