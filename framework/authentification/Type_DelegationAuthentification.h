// What the controller and the console exchange about delegated
// authentication: the protocols, the login modes and spaces assigned to each,
// and the descriptions of each protocol and of its configurations. Each
// protocol's own description and configuration classes derive from the two
// classes below and write their fields after theirs.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"
#include "framework/base/SetOfOctet.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/ObjetSerialisable.h"

namespace ql {

QL_RESOURCESTRING(Type_DelegationAuthentification_RS_CAS, u"CAS")
QL_RESOURCESTRING(Type_DelegationAuthentification_RS_WsFed, u"Ws-Federation")
QL_RESOURCESTRING(Type_DelegationAuthentification_RS_EduConnect, u"EduConnect")
QL_RESOURCESTRING(Type_DelegationAuthentification_RS_SAML, u"SAML2")

QL_ENUMERATION(TypeDelegationAuthentification, daAucune, daCAS, daWsFed, daEduConnect, daSAML)

QL_ENUMERATION(TypeModeDeLogin, ML_ModeAdministratif, ML_ModeEnseignant, ML_VieScolaire)
// One byte, as in the records the service carries.
using TypeModesDeLogin = TSetOfOctet<TypeModeDeLogin>;

// A space, 0 to 255; a set of them takes 32 bytes.
using TypeOrdinalEspace = uint8_t;
using TypeOrdinauxEspaces = TSetOf<TypeOrdinalEspace>;

// The login modes and spaces assigned to one protocol.
struct TypeAffectationsProtocole {
  TypeDelegationAuthentification Protocole = daAucune;
  TypeModesDeLogin ModesDeLogin;
  TypeOrdinauxEspaces Espaces;
};
QL_ARTICLE(TypeAffectationsProtocole, Protocole, ModesDeLogin, Espaces)

// The display name of a protocol: empty for daAucune and for a value outside
// the enumeration.
String LibelleProtocole(TypeDelegationAuthentification AProtocole);
// The value's declared name ("daSAML"), for trace lines; empty outside the
// enumeration.
String NomTypeDelegation(TypeDelegationAuthentification AProtocole);

// A protocol through the formatter's enumerated-value writer and reader (its
// ordinal or its name, as the formatter chooses); reading refuses a value
// outside the enumeration.
void EcrireTypeDelegationAuthentification(IFormatter& AFormateur, TypeDelegationAuthentification AProtocole);
TypeDelegationAuthentification LireTypeDelegationAuthentification(IFormatter& AFormateur);

// One configuration of a protocol, read-only.
struct IParametresASDelegation : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{73D601EF-A022-45A0-A946-E651BC2F0F43}");
  virtual TGUID GetIdentifiant() = 0;
  virtual String GetNom() = 0;
  // Whether the configuration is in use.
  virtual bool GetGenre() = 0;
  virtual TypeModesDeLogin GetModesDeLogin() = 0;
  virtual TypeOrdinauxEspaces GetEspaces() = 0;
  // Whether a forced entity identifier is set and active.
  virtual bool GetRenseigne() = 0;
};

// The description of one protocol, read-only.
struct IDelegationAuthentificationAS : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C69171B0-5141-499D-BEDE-93F98F50A7F5}");
  virtual TypeDelegationAuthentification GetGenreDelegation() = 0;
  virtual TypeModesDeLogin GetModesDeLogin() = 0;
  virtual TypeOrdinauxEspaces GetEspaces() = 0;
  // Whether the protocol accepts several configurations.
  virtual bool GetParametrable() = 0;
  virtual std::vector<IPtr<IParametresASDelegation>> GetParametres() = 0;
  // Whether forced entity identifiers are handled (WS-Federation only).
  virtual bool GetIndicateurCreation() = 0;
};

class TParametresASDelegationAuthentification
    : public TImplemente<TObjetSerialisable, IParametresASDelegation> {
  QL_CLASSE(TParametresASDelegationAuthentification, TObjetSerialisable)

 public:
  // Empty: the form deserialization creates.
  explicit TParametresASDelegationAuthentification(bool ALibererALaDerniereReference);
  TParametresASDelegationAuthentification(const TGUID& AIdentifiant, StringView ANom, bool AActif,
                                          bool AEntityIdForceRenseigne, TypeModesDeLogin AModesDeLogin,
                                          const TypeOrdinauxEspaces& AEspaces);

  TGUID GetIdentifiant() override { return FIdentifiant; }
  String GetNom() override { return FNom; }
  bool GetGenre() override { return FActif; }
  TypeModesDeLogin GetModesDeLogin() override { return FModesDeLogin; }
  TypeOrdinauxEspaces GetEspaces() override { return FEspaces; }
  bool GetRenseigne() override { return FEntityIdForceRenseigne; }

  // Identifier, name, active, forced-entity-identifier set, login modes, spaces.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  TGUID FIdentifiant{};
  String FNom;
  bool FActif = false;
  bool FEntityIdForceRenseigne = false;
  TypeModesDeLogin FModesDeLogin;
  TypeOrdinauxEspaces FEspaces;
};

class TDelegationAuthentificationAS : public TImplemente<TObjetSerialisable, IDelegationAuthentificationAS> {
  QL_CLASSE(TDelegationAuthentificationAS, TObjetSerialisable)

 public:
  // Empty: the form deserialization creates.
  explicit TDelegationAuthentificationAS(bool ALibererALaDerniereReference);
  // The protocol and the several-configurations flag are set by each
  // protocol's descendant (SetProtocole).
  TDelegationAuthentificationAS(TypeModesDeLogin AModesDeLogin, const TypeOrdinauxEspaces& AEspaces,
                                bool AGereEntityIdForce, std::vector<IPtr<IParametresASDelegation>> AParametres);

  TypeDelegationAuthentification GetGenreDelegation() override { return FProtocole; }
  TypeModesDeLogin GetModesDeLogin() override { return FModesDeLogin; }
  TypeOrdinauxEspaces GetEspaces() override { return FEspaces; }
  bool GetParametrable() override { return FParametrable; }
  std::vector<IPtr<IParametresASDelegation>> GetParametres() override { return FParametres; }
  bool GetIndicateurCreation() override { return FGereEntityIdForce; }

  // Protocol, login modes, spaces, several-configurations flag,
  // forced-entity flag, the count of configurations, then each one as an
  // object with its metadata name.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // Refuses a count beyond the data left and an object that is not a
  // configuration; the description changes only once all are read.
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 protected:
  void SetProtocole(TypeDelegationAuthentification AProtocole, bool AParametrable) {
    FProtocole = AProtocole;
    FParametrable = AParametrable;
  }

 private:
  TypeDelegationAuthentification FProtocole = daAucune;
  TypeModesDeLogin FModesDeLogin;
  TypeOrdinauxEspaces FEspaces;
  bool FParametrable = false;
  bool FGereEntityIdForce = false;
  std::vector<IPtr<IParametresASDelegation>> FParametres;
};

}  // namespace ql
