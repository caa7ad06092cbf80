// Decorations of a delegation configuration: optional pieces attached to the
// configuration object as extensions under their interface identifier, and
// found on it by that interface (Supports). Each writes itself into and reads
// itself from the configuration's element of the settings. The certificate
// and the entity identifier live only in memory; the service address is the
// child element "UrlDeService", always held in lower case.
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
  static constexpr TGUID IID = QL_GUID("{A8CBA4FB-C9D6-4C5F-90D7-E461039D6168}");
  // Writes the decoration under AParent (the configuration's element).
  virtual void EcrireXml(const platform::TNoeudXml& AParent) = 0;
  // Reads it from ANoeud (the configuration's element).
  virtual void LireXml(const platform::TNoeudXml& ANoeud) = 0;
};

struct IDecorationParametresAvecCertificat : virtual IDecorationParametresDelegationAuthentification {
  static constexpr TGUID IID = QL_GUID("{15D20382-354C-4311-B26D-EAB00C914C3F}");
  virtual IPtr<ICertificat> GetCertificat() = 0;
  virtual void SetCertificat(IPtr<ICertificat> ACertificat) = 0;
  // The certificate's SHA-1 thumbprint; empty without certificate.
  virtual std::vector<uint8_t> GetEmpreinteCertificat() = 0;
};

struct IDecorationParametresAvecEntityId : virtual IDecorationParametresDelegationAuthentification {
  static constexpr TGUID IID = QL_GUID("{B212889D-DB2A-4EDD-AD07-3D98FDBDD859}");
  virtual String GetEntityId() = 0;
  virtual void SetEntityId(StringView AEntityId) = 0;
};

struct IDecorationParametresAvecUrlDeService : virtual IDecorationParametresDelegationAuthentification {
  static constexpr TGUID IID = QL_GUID("{0EC6ABB1-AE45-4AC1-8534-7987916F9B6F}");
  virtual String GetUrlDeService() = 0;
  // Stores AUrl in lower case (accented capitals included).
  virtual void SetUrlDeService(StringView AUrl) = 0;
};

// The service address of a configuration's IDecorationParametresAvecUrlDeService
// decoration; empty without one (or for nil).
String UrlDeServiceDecoree(IInterface* AParametres);

// The base of the decorations, created empty.
class TDecorateurParametresDelegationAuthentification
    : public TImplemente<TObjetInterfacable, IDecorationParametresDelegationAuthentification> {
  QL_CLASSE(TDecorateurParametresDelegationAuthentification, TObjetInterfacable)

 public:
  TDecorateurParametresDelegationAuthentification() : TImplemente(true) {}
  // Whether a configuration's element holds the decoration: never for the
  // base; each decoration stored in the settings hides it with its own.
  static bool EstPresent(const platform::TNoeudXml&) { return false; }
};

class TDecorationParametresAvecCertificat
    : public TImplemente<TDecorateurParametresDelegationAuthentification, IDecorationParametresAvecCertificat> {
  QL_CLASSE(TDecorationParametresAvecCertificat, TDecorateurParametresDelegationAuthentification)

 public:
  explicit TDecorationParametresAvecCertificat(IPtr<ICertificat> ACertificat) : FCertificat(std::move(ACertificat)) {}

  void EcrireXml(const platform::TNoeudXml&) override {}
  void LireXml(const platform::TNoeudXml&) override {}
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
  String GetEntityId() override { return FEntityId; }
  void SetEntityId(StringView AEntityId) override { FEntityId = String(AEntityId); }

 private:
  String FEntityId;
};

class TDecorationParametresAvecUrlDeService
    : public TImplemente<TDecorateurParametresDelegationAuthentification, IDecorationParametresAvecUrlDeService> {
  QL_CLASSE(TDecorationParametresAvecUrlDeService, TDecorateurParametresDelegationAuthentification)

 public:
  // Empty; SetUrlDeService or LireXml gives it its address.
  TDecorationParametresAvecUrlDeService() = default;

  // Appends the child "UrlDeService" holding the address; nothing for an
  // empty address, so that the configuration reads back without it.
  void EcrireXml(const platform::TNoeudXml& AParent) override;
  // The text of the first child "UrlDeService", in lower case (an empty
  // child gives the empty address); the address is kept without one.
  void LireXml(const platform::TNoeudXml& ANoeud) override;
  String GetUrlDeService() override { return FUrl; }
  void SetUrlDeService(StringView AUrl) override;

  // Whether AElement has a child "UrlDeService".
  static bool EstPresent(const platform::TNoeudXml& AElement);

 private:
  String FUrl;
};

}  // namespace ql
