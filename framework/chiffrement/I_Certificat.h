// X.509 certificates and certificate stores, as the settings, the HTTPS
// bindings and the TLS server see them. The store behind them is
// platform/chiffrement/MagasinCertificats; the implementation and OuvrirMagasinCertificats
// are in framework/configuration/ImplMagasinCertificats.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/Interface.h"

namespace ql::platform {
class TCertificatX509;
}  // namespace ql::platform

namespace ql {

QL_RESOURCESTRING(Certificat_RS_TailleHachageIncorrecte, u"La valeur de hachage n'a pas la taille attendue")
QL_RESOURCESTRING(Certificat_RS_HorsPeriodeValidite,
                  u"Le certificat ne peut pas être utilisé hors de sa période de validité.")
QL_RESOURCESTRING(Certificat_RS_ClePriveeInaccessible, u"Impossible d'accéder à la clé privée du certificat.")
QL_RESOURCESTRING(Certificat_RS_FonctionnaliteNonImplementee, u"Fonctionnalité non implémentée")

// Name forms of NomSujet and NomEmetteur.
inline constexpr uint32_t CERT_SIMPLE_NAME_STR = 1;  // the values alone, joined by ", "
inline constexpr uint32_t CERT_X500_NAME_STR = 3;    // "CN=..., O=..."

// Thumbprint algorithms of Empreinte, and the digests of the system.
inline constexpr uint32_t kAlgorithmeEmpreinteMD5 = 0x21;
inline constexpr uint32_t kAlgorithmeEmpreinteSHA1 = 0x31;
inline constexpr uint32_t kAlgorithmeEmpreinteSHA256 = 0x41;
inline constexpr uint32_t kAlgorithmeEmpreinteSHA384 = 0x51;

// Extended usages (UsagesEtendus).
inline constexpr uint32_t kUsageEtenduAuthentificationClient = 1;
inline constexpr uint32_t kUsageEtenduAuthentificationServeur = 2;
inline constexpr uint32_t kUsageEtenduConnexionCarteAPuce = 4;

struct ICertificat : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4B874E05-3674-4486-A202-ED29CC1A5BA1}");

  virtual String NomEmetteur(uint32_t ATypeChaine) = 0;
  virtual String NomSujet(uint32_t ATypeChaine) = 0;
  // From the extended key usage extension; 0 when absent.
  virtual uint32_t UsagesEtendus() = 0;
  virtual bool PossedeClePrivee() = 0;
  // Milliseconds since 1601-01-01 UTC.
  virtual int64_t DebutValidite() = 0;
  virtual int64_t FinValidite() = 0;
  // MD5 (16 bytes), SHA-1 (20) or SHA-256 (32); another algorithm raises
  // Certificat_RS_FonctionnaliteNonImplementee.
  virtual std::vector<uint8_t> Empreinte(uint32_t AAlgorithme) = 0;
  virtual IPtr<ICertificat> Dupliquer() = 0;
  // DebutValidite <= AMoment < FinValidite.
  virtual bool EstValideLe(int64_t AMoment) = 0;
  // True when valid now; raises Certificat_RS_HorsPeriodeValidite otherwise.
  virtual bool VerifierValidite() = 0;
  // Raises Certificat_RS_ClePriveeInaccessible without a private key.
  virtual void VerifierClePrivee() = 0;
  // The system's certificate, for the TLS engine and chain building.
  virtual std::shared_ptr<const platform::TCertificatX509> Contexte() = 0;
};

struct IMagasinCertificats : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{EFB255D9-8E5D-4655-94E5-687C46936CA1}");

  virtual std::vector<IPtr<ICertificat>> Certificats() = 0;
  // By a thumbprint of 16 (MD5), 20 (SHA-1) or 32 (SHA-256) bytes; nil when
  // absent. Another length raises Certificat_RS_TailleHachageIncorrecte.
  virtual IPtr<ICertificat> ParEmpreinte(const std::vector<uint8_t>& AEmpreinte) = 0;
  // Adds the certificate (with its private key when it has one), replacing
  // the store's copy.
  virtual void Ajouter(const IPtr<ICertificat>& ACertificat) = 0;
};

}  // namespace ql
