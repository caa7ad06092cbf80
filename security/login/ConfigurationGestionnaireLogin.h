// What a delegated login service (CAS, SAML, WS-Federation) tells a client
// before it logs in: one entry for each delegation parameter set it
// publishes, with where to send the user, where the provider sends the user
// back, for which login modes, and whether the controller's own login stays
// offered. Serializable objects, sent from the controller to every client.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfo.h"
#include "framework/serialisation/ObjetSerialisable.h"

namespace ql {

// When the controller's own login is offered beside the delegated one:
// never, always, or only when the identity provider does not answer.
QL_ENUMERATION(TypeAuthentificationControleur, ac_Jamais, ac_ToutLeTemps, ac_PasDeReponse)

// The fields the three entry records share, in their serialized order.
struct TypeConfigurationLogin {
  String UrlLogin;           // the provider's login address
  String DomaineUrlService;  // where (or to which domain) the provider sends the user back
  TypeAuthentificationControleur LoginAlternatif = ac_Jamais;
  TGUID IdentifiantDelegation{};  // the parameter set, sent back in the login data
  TypeModesDeLogin ModesDeLogin;

  TypeConfigurationLogin() = default;
  TypeConfigurationLogin(StringView AUrlLogin, StringView ADomaineUrlService,
                         TypeAuthentificationControleur ALoginAlternatif, const TGUID& AIdentifiantDelegation,
                         TypeModesDeLogin AModesDeLogin)
      : UrlLogin(AUrlLogin),
        DomaineUrlService(ADomaineUrlService),
        LoginAlternatif(ALoginAlternatif),
        IdentifiantDelegation(AIdentifiantDelegation),
        ModesDeLogin(AModesDeLogin) {}
  friend bool operator==(const TypeConfigurationLogin&, const TypeConfigurationLogin&) = default;
};

struct TypeConfigurationLoginCas : TypeConfigurationLogin {
  using TypeConfigurationLogin::TypeConfigurationLogin;
};
struct TypeConfigurationLoginSaml : TypeConfigurationLogin {
  using TypeConfigurationLogin::TypeConfigurationLogin;
};
struct TypeConfigurationLoginWsFed : TypeConfigurationLogin {
  using TypeConfigurationLogin::TypeConfigurationLogin;
};

// What a configurable login service answers; each protocol's class adds its
// entries.
class TConfigurationGestionnaireLogin : public TObjetSerialisable {
  QL_CLASSE(TConfigurationGestionnaireLogin, TObjetSerialisable)

 public:
  explicit TConfigurationGestionnaireLogin(bool ALibererALaDerniereReference)
      : TObjetSerialisable(ALibererALaDerniereReference) {}
};

// The entries of one protocol, in the order they were added.
template <class TEntree>
class TConfigurationGestionnaireLoginDe : public TConfigurationGestionnaireLogin {
 public:
  using TConfigurationGestionnaireLogin::TConfigurationGestionnaireLogin;

  // Appends one entry with these values.
  void Ajouter(StringView AUrlLogin, StringView ADomaineUrlService, TypeAuthentificationControleur ALoginAlternatif,
               const TGUID& AIdentifiantDelegation, TypeModesDeLogin AModesDeLogin) {
    FConfigurations.push_back(
        TEntree(AUrlLogin, ADomaineUrlService, ALoginAlternatif, AIdentifiantDelegation, AModesDeLogin));
  }
  const std::vector<TEntree>& GetConfigurations() const { return FConfigurations; }

  // The count of entries, then each entry's login address, service address,
  // alternative-login setting, delegation identifier and login modes.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // Refuses a count beyond the data left before anything is made; the
  // entries are replaced only once all are read.
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  std::vector<TEntree> FConfigurations;
};

class TConfigurationGestionnaireLoginCAS : public TConfigurationGestionnaireLoginDe<TypeConfigurationLoginCas> {
  QL_CLASSE(TConfigurationGestionnaireLoginCAS, TConfigurationGestionnaireLogin)

 public:
  using TConfigurationGestionnaireLoginDe::TConfigurationGestionnaireLoginDe;
};

class TConfigurationGestionnaireLoginSaml : public TConfigurationGestionnaireLoginDe<TypeConfigurationLoginSaml> {
  QL_CLASSE(TConfigurationGestionnaireLoginSaml, TConfigurationGestionnaireLogin)

 public:
  using TConfigurationGestionnaireLoginDe::TConfigurationGestionnaireLoginDe;
};

class TConfigurationGestionnaireLoginWsFed : public TConfigurationGestionnaireLoginDe<TypeConfigurationLoginWsFed> {
  QL_CLASSE(TConfigurationGestionnaireLoginWsFed, TConfigurationGestionnaireLogin)

 public:
  using TConfigurationGestionnaireLoginDe::TConfigurationGestionnaireLoginDe;
};

extern template class TConfigurationGestionnaireLoginDe<TypeConfigurationLoginCas>;
extern template class TConfigurationGestionnaireLoginDe<TypeConfigurationLoginSaml>;
extern template class TConfigurationGestionnaireLoginDe<TypeConfigurationLoginWsFed>;

}  // namespace ql
