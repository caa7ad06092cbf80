// The EduConnect delegation configuration (protocol daEduConnect) and its
// instantiator, and the console-side descriptions of the EduConnect kind.
//
// A new configuration asks the delegation factory for a CAS configuration of
// the same identifier, name and identifier source and points it at the
// EduConnect hub (the production address when the common products' option
// "serveurProduction" of "HubDelegationAuthentification" is set, else the
// pre-production one) with LoginDirect set. The inner configuration is never
// stored: it is rebuilt at construction. The element form adds, after the
// base's, "Pilote" (only when true) and one "UrlServiceDeclaree" text child
// per declared address; the binary form is the base's alone.
//
// Read from the settings, more than kNombreMaxUrlsServiceDeclarees declared
// addresses are refused (EConvertError) before the configuration changes;
// the console-side count is checked against the data left before anything
// is allocated.
#pragma once

#include <cstddef>
#include <vector>

#include "controller/delegation/cadre/I_InstanciateursDelegation.h"
#include "controller/delegation/cadre/ParametresDelegationAuthentification.h"
#include "controller/delegation/educonnect/I_ParametresDelegationEduConnect.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/serialisation/I_MetaInfo.h"

namespace ql {

QL_RESOURCESTRING(ParametresDelegationEduConnect_RS_TropDUrls_D,
                  u"La configuration EduConnect déclare plus de %d adresses de service.")

inline constexpr size_t kNombreMaxUrlsServiceDeclarees = 256;
// The name a configuration created without one receives.
inline constexpr char16_t kNomParDefautParametresDelegationEduConnect[] = u"EduConnect";

// The hub's CAS address the option chooses.
String UrlCasHubEduConnect();

class TParametresDelegationEduConnect
    : public TImplemente<TParametresDelegationAuthentification, IParametresDelegationAuthentificationEduConnect> {
  QL_CLASSE(TParametresDelegationEduConnect, TParametresDelegationAuthentification)

 public:
  // Protocol daEduConnect; the inner CAS configuration with empty
  // identifiers, pointed at the hub.
  explicit TParametresDelegationEduConnect(IPtr<IGenreEspaceAdaptateur> AAdaptateur);

  // ---- IParametresDelegationAuthentificationEduConnect ----
  IPtr<IParametresDelegationAuthentificationCAS> GetParametresCas() override { return FParametresCas; }
  std::vector<String> GetUrlsServiceDeclarees() override { return FUrlsServiceDeclarees; }
  bool GetReserveEduConnect() override { return false; }
  bool GetPilote() override { return FPilote; }
  void SetPilote(bool APilote) override { FPilote = APilote; }
  void AjouterUrlServiceDeclaree(StringView AUrl) override;
  void SetUrlsServiceDeclarees(const std::vector<String>& AUrls) override;

  // ---- IParametresDelegationAuthentification ----
  // The inner CAS configuration takes the same identifier, name and
  // identifier source.
  void Initialiser(const TGUID& AIdParametres, StringView ANom, const TGUID& AIdSourceIdentifiant) override;
  void EcrireXML(const platform::TNoeudXml& ANoeud, bool AComplet) override;
  [[nodiscard]] bool LireXML(const platform::TNoeudXml& ANoeud, int32_t AVersion) override;

  // ---- IFSTout ----
  // After the base's form, the inner configuration takes the identifier
  // source read.
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 protected:
  void DeclarerInstanciateur(const IPtr<IMetaInfoClasse>& AMetaInfo) override;

 private:
  IPtr<IParametresDelegationAuthentificationCAS> FParametresCas;
  bool FPilote = false;
  std::vector<String> FUrlsServiceDeclarees;
};

// Makes TParametresDelegationEduConnect: for the factory, named ("EduConnect"
// when the name is empty) with the space adapter it holds; for the class's
// registry entry (IInstanciateur), empty.
class TInstanciateurParametresDelegationEduConnect
    : public TImplemente<TObjetInterfacable, IInstanciateur, IInstanciateurParametresDelegationAuthentification> {
  QL_CLASSE(TInstanciateurParametresDelegationEduConnect, TObjetInterfacable)

 public:
  // Factory use.
  explicit TInstanciateurParametresDelegationEduConnect(IPtr<IGenreEspaceAdaptateur> AAdaptateur = nullptr)
      : TImplemente(true), FAdaptateur(std::move(AAdaptateur)) {}
  // Registry use: the class it instantiates.
  explicit TInstanciateurParametresDelegationEduConnect(TClasse AClasse) : TImplemente(true), FClasse(AClasse) {}

  [[nodiscard]] IPtr<IParametresDelegationAuthentification> Instancier(const TGUID& AIdParametres, StringView ANom,
                                                                      const TGUID& AIdSourceIdentifiant) override;
  TObject* Instancier() override;
  IPtr<IInterface> InstancierInterface() override;

 private:
  TClasse FClasse = nullptr;
  IPtr<IGenreEspaceAdaptateur> FAdaptateur;
};

// The console's description of the EduConnect kind: protocol daEduConnect,
// not parametrable (the administrator sets no provider address).
class TDelegationEduConnectAS : public TDelegationAuthentificationAS {
  QL_CLASSE(TDelegationEduConnectAS, TDelegationAuthentificationAS)

 public:
  // Empty: the form deserialization creates.
  explicit TDelegationEduConnectAS(bool ALibererALaDerniereReference);
  TDelegationEduConnectAS(TypeModesDeLogin AModesDeLogin, const TypeOrdinauxEspaces& AEspaces,
                          std::vector<IPtr<IParametresASDelegation>> AParametres);
};

// One EduConnect configuration for the console: the common fields and the
// declared service addresses (their count, then each address).
class TParametresASDelegationEduConnect
    : public TImplemente<TParametresASDelegationAuthentification, IParametresASDelegationEduConnect> {
  QL_CLASSE(TParametresASDelegationEduConnect, TParametresASDelegationAuthentification)

 public:
  // Empty: the form deserialization creates.
  explicit TParametresASDelegationEduConnect(bool ALibererALaDerniereReference);
  // From a controller configuration, which must be an EduConnect one
  // (EInvalidCast "Interface non supportée" otherwise).
  explicit TParametresASDelegationEduConnect(const IPtr<IParametresASDelegation>& AParametres);

  std::vector<String> GetUrlsServiceDeclarees() override { return FUrlsServiceDeclarees; }

  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  std::vector<String> FUrlsServiceDeclarees;
};

}  // namespace ql
