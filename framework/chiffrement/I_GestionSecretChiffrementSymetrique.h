// The symmetric secret of a product base: its two AES keys (slot 0 for
// values of normal sensitivity, slot 1 for sensitive ones), the keys the
// file was stored with and those values are written with from now on (they
// differ while the keys rotate), and the 1,024-byte secret block the base
// file's header carries.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Flux.h"
#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/chiffrement/Type_StrategieCertificatChiffrement.h"
#include "framework/objets/Interface.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

// Options of ConstruireBloc.
// Keep the filler, cut or extended with zero bytes, rather than draw a new
// one when its length changes.
inline constexpr uint8_t kOptionBlocSecretGarderRemplissage = 1u << 0;
// The support key block may give the keys when the client key block cannot
// be opened.
inline constexpr uint8_t kOptionBlocSecretSecoursSupport = 1u << 1;

// Support deadlines of ConstruireBloc: 0 leaves the support access as it
// is, 1.0 withdraws it; any other value grants it until then.
inline constexpr TDateTime kDateLimiteSupportInchangee = 0.0;
inline constexpr TDateTime kDateLimiteSupportRetiree = 1.0;

struct IGestionSecretChiffrementSymetrique : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6E3761ED-F75D-447E-80AA-0B34C8B151A7}");

  // The 1,024-byte block of the secret, its client key block wrapped for the
  // certificate the strategy chooses, its support access set by the
  // deadline.
  virtual std::vector<uint8_t> ConstruireBloc(TDateTime ADateLimiteSupport,
                                              TypeStrategieCertificatChiffrement AStrategie, uint8_t AOptions) = 0;
  // The digest (SHA-256) of the block last read or built; empty before.
  virtual std::vector<uint8_t> GetEmpreinte() = 0;
  // The cipher of a slot (0 or 1) values were stored with; none when no
  // key was read or the rotation ended.
  virtual IPtr<IChiffreur> GetChiffreurStocke(int32_t AIndice) = 0;
  // The cipher of a slot values are written with.
  virtual IPtr<IChiffreur> GetChiffreurCourant(int32_t AIndice) = 0;
  // The stored cipher of slot 0 exists and is not the current one.
  virtual bool RotationEnCours() = 0;
  // Forgets the stored ciphers of both slots.
  virtual void TerminerRotation() = 0;
  // Copies of the client key block, the support key block, the filler and
  // the thumbprint of the certificate of the client key block.
  virtual void GetBlocs(std::vector<uint8_t>& ABlocClient, std::vector<uint8_t>& ABlocSupport,
                        std::vector<uint8_t>& ARemplissage, std::vector<uint8_t>& AEmpreinteCertificat) = 0;
  // Whether the client key block must be wrapped again for the strategy.
  virtual bool CertificatAChanger(TypeStrategieCertificatChiffrement AStrategie) = 0;
  // Writes into ACible a copy of ASource whose block is a new one; ASource's
  // position is restored.
  virtual void RecrireBloc(TStream& ASource, TStream& ACible, TypeStrategieCertificatChiffrement AStrategie,
                           TDateTime ADateLimiteSupport) = 0;
  // Reads the block of AFlux and writes a new one over it when its
  // certificate must change or a deadline is given; true when written.
  // Without a marker: false when ATolererSansMarqueur, else raises.
  virtual bool MettreAJourBloc(TStream& AFlux, TypeStrategieCertificatChiffrement AStrategie,
                               TDateTime ADateLimiteSupport, bool ATolererSansMarqueur,
                               bool APermettreSecoursSupport) = 0;
};

}  // namespace ql
