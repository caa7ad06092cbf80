// The controller's manager of authentication delegations (CAS, WS-Federation,
// SAML): their settings and the logins they hand over.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/delegation/cadre/I_DelegationAuthentification.h"
#include "controller/delegation/cadre/I_InstanciateursDelegation.h"
#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/base/Chaine.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IGestionDelegationDAuthentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{BA47A4C0-2B6B-472A-B0B2-AD7EA6B8B4B1}");

  // Ends the delegations; ASauver: whether their state is saved first.
  virtual void Fermer(bool ASauver) = 0;
  // The delegations' certificate (nil: none).
  virtual void SetCertificat(IPtr<ICertificat> ACertificat) = 0;
  // Its SHA-1 thumbprint; empty without certificate.
  virtual std::vector<uint8_t> GetEmpreinteCertificat() = 0;
  // The public address template of a protocol.
  virtual String GetUrlPubliqueModele(TypeDelegationAuthentification AProtocole) = 0;
  // Sets it, journals "SetUrlPubliqueModele %s : %s" and gives every
  // parameter set of that protocol a service-address decoration holding it.
  virtual void SetUrlPubliqueModele(TypeDelegationAuthentification AProtocole, StringView AUrl) = 0;
  // The live delegation of that protocol chosen for that kind of client (the
  // first one when several are live); nil when none is chosen.
  [[nodiscard]] virtual IPtr<IDelegationAuthentification> GetDelegation(TypeDelegationClient ATypeClient,
                                                                        TypeDelegationAuthentification AProtocole) = 0;
  // Makes and records, for that kind of client, the delegation of every
  // active parameter set that serves at least one login mode; raises the
  // first failure (the sets made before it stay recorded).
  virtual void InstancierDelegationsActives(TypeDelegationClient ATypeClient) = 0;
  // Removes every delegation recorded for that kind of client.
  virtual void RetirerDelegations(TypeDelegationClient ATypeClient) = 0;
};

}  // namespace ql
