// The login data: the opaque block in which the controller hands a client's
// login request back to the client between two login steps, so that it keeps
// no state of its own between them.
//
// A block is the request with its expiry (30 s on the tick clock) and 16
// random bytes, enciphered with AES-256-GCM under a random key made once by
// the store: a fresh nonce per block, and the tag checked before anything is
// read, so that a client can neither read nor alter the user numbers or the
// expiry inside the block it hands back. The key never leaves the process:
// a block is read only by the run of the controller that made it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "framework/base/GUID.h"
#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "security/login/Type_DonneesLogin.h"

namespace ql {

// How long a block is accepted after it was made.
inline constexpr int64_t kDureeValiditeDonneesLoginMs = 30000;

struct IGestionDonneesLogin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{BE255FA8-89AC-4EB8-B987-6005D1969A2E}");

  // The opaque block of ADonnees.
  virtual std::vector<uint8_t> CreerDonneesOpaques(const TypeDonneesClientLogin& ADonnees) = 0;
  // The request of a block this store made less than 30 s ago into ADonnees,
  // and true; otherwise (another store's block, an altered, cut or expired
  // one) false with ADonnees emptied. Never raises for the block's content.
  [[nodiscard]] virtual bool LireDonneesOpaques(std::span<const uint8_t> AOctets, TypeDonneesClientLogin& ADonnees) = 0;
};

// Any thread: the cipher and the clock are.
class TGestionDonneesLogin : public TImplemente<TObjetInterfacable, IGestionDonneesLogin> {
  QL_CLASSE(TGestionDonneesLogin, TObjetInterfacable)

 public:
  // AHorloge: the tick clock of the expiry; nil for the system's.
  explicit TGestionDonneesLogin(IPtr<IHorlogeTicks> AHorloge = nullptr);

  std::vector<uint8_t> CreerDonneesOpaques(const TypeDonneesClientLogin& ADonnees) override;
  [[nodiscard]] bool LireDonneesOpaques(std::span<const uint8_t> AOctets, TypeDonneesClientLogin& ADonnees) override;

 private:
  IPtr<IChiffreur> FChiffreur;
  IPtr<IHorlogeTicks> FHorloge;
};

}  // namespace ql
