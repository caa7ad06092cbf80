// The frame of the live delegations: the base class each protocol's
// delegation derives from, the decorations that add a capability to a
// delegation at run time, and the base of the objects that read an identity
// provider's answer posted to the controller.
//
// A decoration lives in its delegation's extension dictionary and keeps a
// plain, uncounted reference back to it: the delegation owns the
// decoration, never the reverse.
#pragma once

#include <memory>

#include "comm/tls/GestionnaireContextesSecuriteTLS.h"
#include "controller/delegation/cadre/I_DelegationAuthentification.h"
#include "controller/delegation/cadre/I_ParametresDelegationAuthentification.h"
#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/objets/ObjetInterfacableExtensible.h"
#include "platform/boucle/VerificateurSequence.h"
#include "security/login/Type_ResultatsLogin.h"

namespace ql {

// The TLS requirements of the server credentials a security-context
// decoration builds (its second flag value; the first, 0, keeps the current
// protocol versions only).
inline constexpr uint32_t kExigencesContexteSecuriteDelegation = 65564;

class TDelegationAuthentification
    : public TImplemente<TObjetInterfacableExtensible, IDelegationAuthentification> {
  QL_CLASSE(TDelegationAuthentification, TObjetInterfacable)

 public:
  // Copies the identifier, protocol, name and identifier source of the
  // configuration; nothing else is read.
  explicit TDelegationAuthentification(const IPtr<IParametresDelegationAuthentification>& AParametres);

  TGUID GetId() override { return FId; }
  TypeDelegationAuthentification GetProtocole() override { return FProtocole; }
  String GetNom() override { return FNom; }
  TGUID GetIdSourceIdentifiant() override { return FIdSourceIdentifiant; }
  // ADecoration, when it answers IAvecConteneur, becomes the extension of
  // AIID: asking the delegation for AIID then gives the decoration, and
  // asking the decoration for anything else goes to the delegation. Nothing
  // changes when one is already there or ADecoration does not answer AIID;
  // an object without IAvecConteneur is ignored.
  void AjouterDecoration(const TGUID& AIID, const IPtr<IInterface>& ADecoration) override;

 private:
  const TGUID FId;
  const TypeDelegationAuthentification FProtocole;
  const String FNom;
  const TGUID FIdSourceIdentifiant;
};

// The base of a delegation's decorations.
class TDecorateurDelegationAuthentification
    : public TImplemente<TObjetInterfacable, IDecorationDelegationAuthentification> {
  QL_CLASSE(TDecorateurDelegationAuthentification, TObjetInterfacable)

 public:
  explicit TDecorateurDelegationAuthentification(IDelegationAuthentification* ADelegation)
      : TImplemente(true), FDelegation(ADelegation) {}

 protected:
  // The decorated delegation, uncounted.
  IDelegationAuthentification* Delegation() const { return FDelegation; }

 private:
  IDelegationAuthentification* FDelegation;
};

// The certificate a delegation deciphers with.
class TDecorateurAvecChiffrement
    : public TImplemente<TDecorateurDelegationAuthentification, IDelegationAuthentificationAvecChiffrement> {
  QL_CLASSE(TDecorateurAvecChiffrement, TDecorateurDelegationAuthentification)

 public:
  TDecorateurAvecChiffrement(IDelegationAuthentification* ADelegation, IPtr<ICertificat> ACertificat)
      : TImplemente(ADelegation), FCertificat(std::move(ACertificat)) {}

  void SetCertificat(IPtr<ICertificat> ACertificat) override { FCertificat = std::move(ACertificat); }
  IPtr<ICertificat> GetCertificat() override { return FCertificat; }

 private:
  IPtr<ICertificat> FCertificat;
};

// The TLS contexts of a delegation's clients, over server credentials of
// its certificate. The manager is made on first use and freed with the
// decoration; it is bound to the thread of its first use (the login
// service's), as the manager itself is.
class TDecorateurAvecContexteSecurite
    : public TImplemente<TDecorateurDelegationAuthentification, IDelegationAuthentificationAvecContexteSecurite> {
  QL_CLASSE(TDecorateurAvecContexteSecurite, TDecorateurDelegationAuthentification)

 public:
  TDecorateurAvecContexteSecurite(IDelegationAuthentification* ADelegation, IPtr<ICertificat> ACertificat)
      : TImplemente(ADelegation), FCertificat(std::move(ACertificat)) {}

  // Nil without certificate; the same manager at every later call.
  TGestionnaireContextesSecuriteTLS* GetGestionnaireContextes() override;

 private:
  IPtr<ICertificat> FCertificat;
  std::unique_ptr<TGestionnaireContextesSecuriteTLS> FGestionnaire;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// The base of the readers of an identity provider's answer posted to the
// controller; not counted, freed by its owner.
class TProtocoleAuthentification : public TObject {
  QL_CLASSE(TProtocoleAuthentification, TObject)

 public:
  // Whether AData is an answer this protocol reads.
  [[nodiscard]] virtual bool PeutTraiterLaRequete(StringView AData) = 0;
  // What the answer says of the user; the caller owns the result.
  [[nodiscard]] virtual std::unique_ptr<TResultatAuthentification> Authentifier(StringView AData,
                                                                              const IPtr<ICustomJournal>& AJournal) = 0;
};

}  // namespace ql
