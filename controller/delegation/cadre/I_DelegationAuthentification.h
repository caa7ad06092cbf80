// A live delegation: the object through which an outside identity provider
// identifies, for one kind of client, the users of one delegation
// configuration. The delegation manager hands them out
// (IGestionDelegationDAuthentification::GetDelegation); each protocol's
// delegation answers the protocol's own interface besides this one.
// Optional capabilities (a certificate, a TLS context manager) are
// decorations attached to it and found on it by their interface.
#pragma once

#include "comm/tls/GestionnaireContextesSecuriteTLS.h"
#include <vector>

#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/authentification/Type_ParamAuthWsFed.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/objets/Interface.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_Journal.h"
#include "security/login/I_IdentificationUtilisateur.h"

namespace ql {

struct IDelegationAuthentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{09457E3F-123F-4F84-8F56-AD5F97D6F877}");

  // The identifier of the configuration the delegation was made from.
  virtual TGUID GetId() = 0;
  virtual TypeDelegationAuthentification GetProtocole() = 0;
  // The configuration's name.
  virtual String GetNom() = 0;
  // The configuration's identifier source.
  virtual TGUID GetIdSourceIdentifiant() = 0;
  // The delegation's SSO journal.
  virtual IPtr<ICustomJournal> GetJournal() = 0;
  // Attaches ADecoration under AIID; see TDelegationAuthentification.
  virtual void AjouterDecoration(const TGUID& AIID, const IPtr<IInterface>& ADecoration) = 0;
  // The user of the identification information; nil when none.
  [[nodiscard]] virtual IPtr<IResultatIdentification> Identifier(
      const IPtr<IInformationsIdentificationUtilisateur>& AInformations) = 0;
  // The user of an identity vector and the client's connection information;
  // nil when none.
  [[nodiscard]] virtual IPtr<IResultatIdentification> IdentifierDepuisVecteur(
      const TypeVecteurIdentite& AVecteur, const IPtr<IInformationsConnexionProduit>& AInformationsConnexion) = 0;
};

// The marker of a delegation's decorations.
struct IDecorationDelegationAuthentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3E7C5A90-21B4-4F6D-8A0E-9C4D12F7B365}");
};

// A delegation that deciphers with the certificate of its configuration.
struct IDelegationAuthentificationAvecChiffrement : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8D2F4B61-7A39-4E05-B1C8-5F06A3E9D274}");
  virtual void SetCertificat(IPtr<ICertificat> ACertificat) = 0;
  virtual IPtr<ICertificat> GetCertificat() = 0;
};

// A delegation whose clients reach it through TLS contexts of its own.
struct IDelegationAuthentificationAvecContexteSecurite : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{496E6F72-BD74-4704-9F81-DE434BD1AF2F}");
  // The manager, made on the first call from the certificate; nil without
  // certificate. It lives as long as the delegation.
  virtual TGestionnaireContextesSecuriteTLS* GetGestionnaireContextes() = 0;
};

class TClientWsFed;

// A WS-Federation delegation.
struct IDelegationAuthentificationWsFed : virtual IDelegationAuthentification {
  static constexpr TGUID IID = QL_GUID("{9F578B2A-BB99-4327-9CA1-2F27E080D74B}");

  // Nil until set; owned by the delegation.
  virtual TClientWsFed* GetClient() = 0;
  // Frees the current client and keeps AClient.
  virtual void SetClient(TObjetPossede<TClientWsFed> AClient) = 0;
  virtual TypeParamAuthWsFed GetParamAuthWsFed() = 0;
  // The certificate of the encryption decoration; nil without.
  virtual IPtr<ICertificat> GetCertificatChiffrement() = 0;
  virtual std::vector<IPtr<ICertificat>> GetCertificatsSignature() = 0;
  virtual String GetUrlService() = 0;
  // The WS-Federation metadata the controller publishes for this
  // delegation: an XML document whose root element is "EntityDescriptor".
  virtual String GetFederationMetadata() = 0;
  // Where a user is sent to sign in; AParametre travels in the reply
  // address's "param".
  virtual String GetUrlConnexion(StringView AParametre) = 0;
};

}  // namespace ql
