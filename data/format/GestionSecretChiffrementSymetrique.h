// The symmetric secret of a base as its file header carries it.
//
// Stand-in until the security library's secret manager exists: the secret
// travels in the header as an opaque block that this manager seals with the
// secret source's cipher (any IChiffreur; none leaves the block unsealed),
// after a clear prefix of its option byte, its write mode byte and its date
// limit. Files written with it need not stay readable once the real manager
// replaces it.
#pragma once

#include <cstdint>
#include <vector>

#include "data/netdonnees/NetException.h"
#include "framework/base/ChaineRessource.h"
#include "framework/chiffrement/I_GestionSecretChiffrementSymetrique.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

QL_RESOURCESTRING(GestionSecretChiffrementSymetrique_RS_BlocInvalide, u"Bloc de secret de la base invalide")
QL_RESOURCESTRING(GestionSecretChiffrementSymetrique_RS_BaseSAVPerimee,
                  u"La date limite d'accès à cette base client est dépassée")

// A client base opened in support context whose access date limit passed.
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionBaseSAVPerimee, EExceptionNet)

// Bit 0 of the option byte: the base is written as a copy; bit 1: the date
// limit is the marker of a support base.
inline constexpr uint8_t kOptionSecretEcritEnCopie = 1u << 0;
inline constexpr uint8_t kOptionSecretBaseSAV = 1u << 1;
// The date limit that marks a support base.
inline constexpr TDateTime kDateLimiteMarqueBaseSAV = -693594.0;
// Bit 0 of the header kind byte of a read: the base is opened in support
// context, where a passed date limit refuses it.
inline constexpr uint8_t kGenreEnteteContexteSAV = 1u << 0;

class TGestionSecretChiffrementSymetrique
    : public TImplemente<TObjetInterfacable, IGestionSecretChiffrementSymetrique> {
  QL_CLASSE(TGestionSecretChiffrementSymetrique, TObjetInterfacable)

 public:
  // A new random secret (a new base).
  explicit TGestionSecretChiffrementSymetrique(IPtr<IInterface> ASource);
  // From two stored byte strings: the built-in default secret
  // (AStockeDansFichier false) or the two parts a file stores.
  TGestionSecretChiffrementSymetrique(IPtr<IInterface> ASource, std::vector<uint8_t> APartie1,
                                      std::vector<uint8_t> APartie2, bool AStockeDansFichier);
  // From a header's block. A block too short or that the source's cipher
  // does not open raises EExceptionLectureStream; a support base opened in
  // support context (AGenreEntete) past its date limit raises
  // EExceptionBaseSAVPerimee. AFournisseur, the base's current provider, is
  // not needed by this stand-in.
  static IPtr<IGestionSecretChiffrementSymetrique> DepuisBloc(const IPtr<IInterface>& ASource,
                                                               const std::vector<uint8_t>& ABloc,
                                                               uint8_t AGenreEntete,
                                                               const IPtr<IInterface>& AFournisseur);

  // The stand-in keeps one secret: no rotation is ever under way.
  bool RotationEnCours() override { return false; }
  void TerminerRotation() override {}

  std::vector<uint8_t> BlocSecret(TDateTime ADateLimite, uint8_t AModeEcriture, uint8_t AOptions) override;
  std::vector<uint8_t> GetSecret() override { return FSecret; }
  TDateTime GetDateLimite() override { return FDateLimite; }
  bool GetStockeDansFichier() const { return FStockeDansFichier; }

 private:
  IPtr<IInterface> FSource;
  std::vector<uint8_t> FSecret;
  TDateTime FDateLimite = 0;
  bool FStockeDansFichier = false;
};

}  // namespace ql
