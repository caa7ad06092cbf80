// Identifying a user: what a login step knows of the client and its request
// (identification information), who the user turned out to be (an
// identification result, with the user's authentication secret and the
// login result code), the identification methods of the delegated logins and
// the manager that asks them in turn. The information and result objects are
// made once and never changed; they copy what they are given.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/authentification/Type_MethodesDeLogin.h"
#include "framework/base/Chaine.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/objets/Interface.h"
#include "security/login/Type_DonneesLogin.h"
#include "security/login/Type_ResultatsLogin.h"
#include "security/secrets/Type_SecretAuthentification.h"

namespace ql {

// ---- Identification information ----

struct IInformationsIdentificationUtilisateur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A8EDE5D7-2AD8-4BE6-A639-AAA7EF1911E1}");

  virtual TypeGenreApplicationQuorlane GetGenreClient() = 0;
  virtual TypeModeDeLogin GetModeDeLogin() = 0;
  virtual TypeMethodeDeLogin GetMethodeDeLogin() = 0;
};

// The own login method's: the challenge, the client's answer and the base
// asked for.
struct IInformationsIdentificationUtilisateurQuorlane : virtual IInformationsIdentificationUtilisateur {
  static constexpr TGUID IID = QL_GUID("{F534B453-E6A8-4631-A68B-78B35E0E6600}");

  virtual std::vector<uint8_t> GetDefiIdentification() = 0;
  virtual std::vector<uint8_t> GetReponseDefiIdentification() = 0;
  virtual String GetGUIDService() = 0;
  virtual TypeGenreBaseDemandee GetGenreBaseDemandee() = 0;
  virtual String GetIdentifiantBase() = 0;
};

// A login by a SAML token (WS-Federation).
struct IInformationsIdentificationUtilisateurSaml : virtual IInformationsIdentificationUtilisateur {
  static constexpr TGUID IID = QL_GUID("{2F4240DC-CC09-4116-ABDB-D7A653744C21}");

  virtual TDocumentDOM GetJetonSaml() = 0;
  virtual TypeGenreBaseDemandee GetGenreBaseDemandee() = 0;
  virtual String GetIdentifiantBase() = 0;
};

// What a product's client asked for when it connects (a marker).
struct IInformationsConnexionProduit : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{63ACB3A0-12ED-4C64-A9F1-67A41F1E59D0}");
};

struct IInformationsConnexionProduitClientLourd : virtual IInformationsConnexionProduit {
  static constexpr TGUID IID = QL_GUID("{C33CD0C7-5F94-4E49-94D4-5C2A53976E95}");

  virtual TypeGenreApplicationQuorlane GetGenreClient() = 0;
  virtual TypeModeDeLogin GetModeDeLogin() = 0;
  virtual TypeGenreBaseDemandee GetGenreBaseDemandee() = 0;
  virtual String GetIdentifiantBase() = 0;
};

// ---- Identification results ----

struct IResultatIdentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{93256044-298C-4FD8-B221-E43436C51BEB}");

  virtual uint8_t GetGenreUtilisateur() = 0;
  virtual uint32_t GetIdentUtilisateurBaseDemandee() = 0;
  virtual uint32_t GetIdentUtilisateurBasePubliee() = 0;
  // How the user is named in journals and events.
  virtual String GetStrIdentite() = 0;
  // A copy of the user's authentication secret.
  virtual TypeSecretAuthentification GetSecretAuth() = 0;
};

struct IResultatIdentificationQuorlane : virtual IResultatIdentification {
  static constexpr TGUID IID = QL_GUID("{61A3813A-1693-415A-8C1D-6458FC8C3050}");

  virtual TypeResultatReponseLogin GetResultatReponseLogin() = 0;
};

// A WS-Federation identification.
struct IResultatIdentificationSaml : virtual IResultatIdentification {
  static constexpr TGUID IID = QL_GUID("{AFC0450B-E967-471B-B780-2A33FC1F8771}");

  virtual TypeResultatReponseLogin GetResultatReponseLogin() = 0;
};

// An identification from SAML assertion data.
struct IResultatIdentificationSamlAssertion : virtual IResultatIdentification {
  static constexpr TGUID IID = QL_GUID("{329FB094-862E-46DE-9E03-12C164ED3C29}");

  virtual TypeResultatReponseLogin GetResultatReponseLogin() = 0;
};

// The answer of a login and password verification.
struct IResultatVerificationUtilisateurQuorlane : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E561B188-6A6E-479B-8DEC-B453B81C5E90}");

  virtual TypeResultatReponseLogin GetResultatReponseLogin() = 0;
};

// ---- Methods and managers ----

// One way of finding the user from delegated identity data; nil when it
// does not recognise the user.
struct IMethodeIdentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{38D00AF0-9EEF-48E7-A981-BCCD0BDF2F2B}");

  [[nodiscard]] virtual IPtr<IResultatIdentification> IdentifierDepuisResultat(const TResultatAuthentification& AResultat) = 0;
  [[nodiscard]] virtual IPtr<IResultatIdentification> IdentifierDepuisVecteur(const TypeVecteurIdentite& AVecteur) = 0;
};

struct IGestionnaireIdentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3672EE33-E541-47BC-AC0E-07061A48D93B}");

  [[nodiscard]] virtual IPtr<IResultatIdentification> Identifier(const IPtr<IInformationsIdentificationUtilisateur>& AInformations) = 0;
  [[nodiscard]] virtual IPtr<IResultatIdentification> IdentifierDepuisVecteur(const TypeVecteurIdentite& AVecteur) = 0;
};

// The own login method's login and password check, carried by its login
// sequence. Its one operation comes with the login managers that implement
// it.
struct IGestionnaireVerificationLoginMotDePasse : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{171E6138-5A2B-4876-8036-0C44E8953ACB}");
};

}  // namespace ql
