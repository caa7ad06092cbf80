// The console's (administration service's) descriptions of the SAML
// delegation and of one SAML parameter set, carried by the binary
// formatter between controller and console.
#pragma once

#include <vector>

#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/authentification/Type_MethodesDeLogin.h"
#include "framework/base/Chaine.h"
#include "framework/base/Classe.h"
#include "security/delegation/Type_StatutContactServeur.h"

namespace ql {

struct IDelegationSamlAS : virtual IDelegationAuthentificationAS {
  static constexpr TGUID IID = QL_GUID("{0D62C1CF-6475-432D-A67A-15E5FE6A1ABA}");
  // The public address template of the SAML protocol.
  virtual String GetUrlPubliqueModele() = 0;
};

struct IParametresASDelegationSaml : virtual IParametresASDelegation {
  static constexpr TGUID IID = QL_GUID("{F4106E3D-9A36-4E8E-B67F-B588F7BC8A13}");
  virtual String UrlDeService() = 0;
  virtual TypeStatutContactServeur StatutContactServeur() = 0;
  // Carried with the other flags, never filled by the controller: the
  // console decides what it shows.
  virtual bool FDrapeauComplementaire() = 0;
  virtual bool LoginDirect() = 0;
  virtual bool LoginDirectToutLeTemps() = 0;
  virtual bool LoginDirectPasDeReponse() = 0;
  virtual String IdentifiantUnique() = 0;
  virtual String URLMetadataServeur() = 0;
  virtual String UrlLogin() = 0;
  virtual std::vector<TypeClaim> Claims() = 0;
};

class TDelegationSamlAS : public TImplemente<TDelegationAuthentificationAS, IDelegationSamlAS> {
  QL_CLASSE(TDelegationSamlAS, TDelegationAuthentificationAS)

 public:
  // Empty: the form deserialization creates.
  explicit TDelegationSamlAS(bool ALibererALaDerniereReference);
  // Protocol daSAML, several configurations, no forced entity identifiers.
  TDelegationSamlAS(StringView AUrlPubliqueModele, TypeModesDeLogin AModesDeLogin,
                    const TypeOrdinauxEspaces& AEspaces, std::vector<IPtr<IParametresASDelegation>> AParametres);

  String GetUrlPubliqueModele() override { return FUrlPubliqueModele; }

  // The base's data, then the template.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  String FUrlPubliqueModele;
};

// The values of a SAML parameter set besides the common ones.
struct TypeValeursParametresSaml {
  String UrlDeService;
  String UrlLogin;
  String URLMetadataServeur;
  String IdentifiantUnique;
  TypeStatutContactServeur StatutContactServeur = scs_Inconnu;
  bool LoginDirect = false;
  bool LoginDirectToutLeTemps = false;
  bool LoginDirectPasDeReponse = false;
  bool FDrapeauComplementaire = false;
  std::vector<TypeClaim> Claims;
};

class TParametresASDelegationSaml
    : public TImplemente<TParametresASDelegationAuthentification, IParametresASDelegationSaml> {
  QL_CLASSE(TParametresASDelegationSaml, TParametresASDelegationAuthentification)

 public:
  // Empty: the form deserialization creates.
  explicit TParametresASDelegationSaml(bool ALibererALaDerniereReference);
  // From a server-side parameter set: the common fields from AParametres,
  // which must also be a IParametresDelegationAuthentificationSaml (else
  // EInvalidCast "Interface non supportée"); the service address from its
  // IDecorationParametresAvecUrlDeService decoration, empty without one.
  explicit TParametresASDelegationSaml(const IPtr<IParametresASDelegation>& AParametres);
  // The common fields and the SAML values as given.
  TParametresASDelegationSaml(const IPtr<IParametresASDelegation>& ACommuns, TypeValeursParametresSaml AValeurs);

  String UrlDeService() override { return FValeurs.UrlDeService; }
  TypeStatutContactServeur StatutContactServeur() override { return FValeurs.StatutContactServeur; }
  bool FDrapeauComplementaire() override { return FValeurs.FDrapeauComplementaire; }
  bool LoginDirect() override { return FValeurs.LoginDirect; }
  bool LoginDirectToutLeTemps() override { return FValeurs.LoginDirectToutLeTemps; }
  bool LoginDirectPasDeReponse() override { return FValeurs.LoginDirectPasDeReponse; }
  String IdentifiantUnique() override { return FValeurs.IdentifiantUnique; }
  String URLMetadataServeur() override { return FValeurs.URLMetadataServeur; }
  String UrlLogin() override { return FValeurs.UrlLogin; }
  std::vector<TypeClaim> Claims() override { return FValeurs.Claims; }

  // The base's data; the four flags (FDrapeauComplementaire, LoginDirect,
  // LoginDirectToutLeTemps, LoginDirectPasDeReponse); the texts UrlDeService,
  // UrlLogin, URLMetadataServeur, IdentifiantUnique; the contact state; the
  // count of claims, then each claim's Uri and Description.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // Refuses a count of claims beyond the data left, before allocating.
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  TypeValeursParametresSaml FValeurs;
};

}  // namespace ql
