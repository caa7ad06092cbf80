// The delegation parameters every configuration shares: the TLS certificate
// of the controller's delegated-login end points (stored as its SHA-1
// thumbprint and found again in the machine's "MY" store), the controller's
// entity id as service provider, whether configurations may force their own,
// and one public address template per protocol. The delegation holder owns
// the one instance, at the head of its settings section, and hands copies to
// the product's applications.
//
// Reading the settings never fails on the certificate: a damaged or unknown
// thumbprint leaves it as it was. The binary form comes from a peer: its
// thumbprint (the UTF-8 bytes of its hexadecimal text) is refused beyond
// kTailleMaxEmpreinteCommunDelegation bytes, and the object changes only
// once every value is read.
#pragma once

#include "controller/delegation/cadre/I_ParametresDelegationAuthentification.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/serialisation/ObjetSerialisable.h"

namespace ql {

QL_RESOURCESTRING(ParametresCommunDelegationAuthentification_RS_EmpreinteTropLongue_D,
                  u"L'empreinte du certificat dépasse %d octets.")

// The hexadecimal text of the longest thumbprint a store looks up (SHA-256).
inline constexpr int32_t kTailleMaxEmpreinteCommunDelegation = 64;

class TParametresCommunDelegationAuthentification
    : public TImplemente<TObjetSerialisable, IParametresCommunDelegationAuthentification> {
  QL_CLASSE(TParametresCommunDelegationAuthentification, TObjetSerialisable)

 public:
  // Empty; the deserialisation creates it as well.
  explicit TParametresCommunDelegationAuthentification(bool ALibererALaDerniereReference = true);

  IPtr<ICertificat> GetCertificat() override { return FCertificat; }
  void SetCertificat(IPtr<ICertificat> ACertificat) override { FCertificat = std::move(ACertificat); }
  String GetEntityId() override { return FEntityId; }
  void SetEntityId(StringView AEntityId) override { FEntityId = String(AEntityId); }
  TypeUrlPubliquesModeles GetUrlPubliquesModeles() override { return FUrlPubliquesModeles; }
  void SetUrlPubliquesModeles(const TypeUrlPubliquesModeles& AModeles) override { FUrlPubliquesModeles = AModeles; }
  bool GetGereEntityIdForce() override { return FGereEntityIdForce; }
  void SetGereEntityIdForce(bool AValeur) override { FGereEntityIdForce = AValeur; }
  // Children "EmpreinteSHA1CertificatTLS", every "UrlPubliqueModele" naming
  // a protocol in its "Protocole" (the last one of a protocol wins; others
  // are skipped), "EntityId" (the current value when absent) and
  // "GereEntityIdForce" (false when absent).
  void LireXML(const platform::TNoeudXml& ANoeud) override;
  // The same children, in that order: the thumbprint in upper-case
  // hexadecimal when there is a certificate, the non-empty templates in
  // protocol order, "EntityId" always, "GereEntityIdForce" only when true.
  void EcrireXML(const platform::TNoeudXml& ANoeudPere) override;

  // Thumbprint bytes (empty without certificate), entity id, the flag, the
  // five templates. Reading looks the certificate up in the machine's "MY"
  // store (nil when absent) and raises "Valeur héxadécimale incorrecte" for
  // a thumbprint that is not hexadecimal.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  IPtr<ICertificat> FCertificat;
  String FEntityId;
  bool FGereEntityIdForce = false;
  TypeUrlPubliquesModeles FUrlPubliquesModeles;
};

}  // namespace ql
