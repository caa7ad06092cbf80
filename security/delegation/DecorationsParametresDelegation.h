// Decorations of a delegation's parameter set: optional pieces attached to
// the parameter-set object and found on it by their interface (Supports).
// The certificate and the entity identifier live only in memory (never in
// the delegation's XML settings); the service address is written as the
// child element "UrlDeService".
#pragma once

#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Classe.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

inline constexpr char16_t kNoeudUrlDeService[] = u"UrlDeService";

struct IDecorationParametresDelegationAuthentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{052AA032-96A5-468D-8AA1-DB48151885BB}");
  // Writes the decoration under AParent (the parameter set's element).
  virtual void EcrireXml(const platform::TNoeudXml& AParent) = 0;
  // Reads it from ANoeud (the parameter set's element).
  virtual void LireXml(const platform::TNoeudXml& ANoeud) = 0;
};

struct IDecorationParametresAvecCertificat : virtual IDecorationParametresDelegationAuthentification {
  static constexpr TGUID IID = QL_GUID("{044A59B8-4807-481A-A369-487A4616EE2C}");
  virtual IPtr<ICertificat> GetCertificat() = 0;
  virtual void SetCertificat(IPtr<ICertificat> ACertificat) = 0;
  // The certificate's SHA-1 thumbprint; empty without certificate.
  virtual std::vector<uint8_t> GetEmpreinteCertificat() = 0;
};

struct IDecorationParametresAvecEntityId : virtual IDecorationParametresDelegationAuthentification {
  static constexpr TGUID IID = QL_GUID("{C8E19EEC-1F45-4265-B27A-8C385586BC94}");
  virtual String GetEntityId() = 0;
  virtual void SetEntityId(StringView AEntityId) = 0;
};

struct IDecorationParametresAvecUrlDeService : virtual IDecorationParametresDelegationAuthentification {
  static constexpr TGUID IID = QL_GUID("{5ED7D881-33DB-48B5-8BBC-DE100A722615}");
  virtual String GetUrlDeService() = 0;
};

// The base of the decorations.
class TDecorateurParametresDelegationAuthentification
    : public TImplemente<TObjetInterfacable, IDecorationParametresDelegationAuthentification> {
  QL_CLASSE(TDecorateurParametresDelegationAuthentification, TObjetInterfacable)

 public:
  TDecorateurParametresDelegationAuthentification() : TImplemente(true) {}
  // Whether AElement is this decoration's element in the settings.
  [[nodiscard]] virtual bool ReconnaitNoeud(const platform::TNoeudXml& AElement) = 0;
};

class TDecorationParametresAvecCertificat
    : public TImplemente<TDecorateurParametresDelegationAuthentification, IDecorationParametresAvecCertificat> {
  QL_CLASSE(TDecorationParametresAvecCertificat, TDecorateurParametresDelegationAuthentification)

 public:
  explicit TDecorationParametresAvecCertificat(IPtr<ICertificat> ACertificat) : FCertificat(std::move(ACertificat)) {}

  void EcrireXml(const platform::TNoeudXml&) override {}
  void LireXml(const platform::TNoeudXml&) override {}
  [[nodiscard]] bool ReconnaitNoeud(const platform::TNoeudXml&) override { return false; }
  IPtr<ICertificat> GetCertificat() override { return FCertificat; }
  void SetCertificat(IPtr<ICertificat> ACertificat) override { FCertificat = std::move(ACertificat); }
  std::vector<uint8_t> GetEmpreinteCertificat() override;

 private:
  IPtr<ICertificat> FCertificat;
};

class TDecorationParametresAvecEntityId
    : public TImplemente<TDecorateurParametresDelegationAuthentification, IDecorationParametresAvecEntityId> {
  QL_CLASSE(TDecorationParametresAvecEntityId, TDecorateurParametresDelegationAuthentification)

 public:
  explicit TDecorationParametresAvecEntityId(StringView AEntityId) : FEntityId(AEntityId) {}

  void EcrireXml(const platform::TNoeudXml&) override {}
  void LireXml(const platform::TNoeudXml&) override {}
  [[nodiscard]] bool ReconnaitNoeud(const platform::TNoeudXml&) override { return false; }
  String GetEntityId() override { return FEntityId; }
  void SetEntityId(StringView AEntityId) override { FEntityId = String(AEntityId); }

 private:
  String FEntityId;
};

class TDecorationParametresAvecUrlDeService
    : public TImplemente<TDecorateurParametresDelegationAuthentification, IDecorationParametresAvecUrlDeService> {
  QL_CLASSE(TDecorationParametresAvecUrlDeService, TDecorateurParametresDelegationAuthentification)

 public:
  explicit TDecorationParametresAvecUrlDeService(StringView AUrl = {}) : FUrl(AUrl) {}

  // The child "UrlDeService" holding the address (empty: no text).
  void EcrireXml(const platform::TNoeudXml& AParent) override;
  // The text of the child "UrlDeService"; empty when absent.
  void LireXml(const platform::TNoeudXml& ANoeud) override;
  [[nodiscard]] bool ReconnaitNoeud(const platform::TNoeudXml& AElement) override;
  String GetUrlDeService() override { return FUrl; }

 private:
  String FUrl;
};

}  // namespace ql
