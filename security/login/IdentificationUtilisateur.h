// The identification information and result objects, and the general
// identification manager, which asks an ordered list of identification
// methods in turn until one recognises the user (I_IdentificationUtilisateur.h).
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"
#include "security/login/I_IdentificationUtilisateur.h"

namespace ql {

// The text of the exception that Identifier raises. It names the refused call and gives no reason,
// so it helps whoever reads a log more than a user.
QL_RESOURCESTRING(IdentificationUtilisateur_RS_GestionnaireIdentifier, u"TGestionnaireIdentification.Identifier")

class TInformationsIdentificationUtilisateurQuorlane
    : public TImplemente<TObjetInterfacable, IInformationsIdentificationUtilisateurQuorlane> {
  QL_CLASSE(TInformationsIdentificationUtilisateurQuorlane, TObjetInterfacable)

 public:
  // The byte vectors and strings come by value and are moved into the fields, so a caller that no
  // longer needs its own can hand them over with std::move and spare a copy. Nothing is checked
  // here: an empty challenge, response or identifier is stored as given.
  TInformationsIdentificationUtilisateurQuorlane(TypeGenreApplicationQuorlane AGenreClient,
                                                 TypeModeDeLogin AModeDeLogin, TypeMethodeDeLogin AMethodeDeLogin,
                                                 std::vector<uint8_t> ADefiIdentification,
                                                 std::vector<uint8_t> AReponseDefiIdentification, String AGUIDService,
                                                 TypeGenreBaseDemandee AGenreBaseDemandee, String AIdentifiantBase)
      : TImplemente(true),
        FGenreClient(AGenreClient),
        FModeDeLogin(AModeDeLogin),
        FMethodeDeLogin(AMethodeDeLogin),
        FDefiIdentification(std::move(ADefiIdentification)),
        FReponseDefiIdentification(std::move(AReponseDefiIdentification)),
        FGUIDService(std::move(AGUIDService)),
        FGenreBaseDemandee(AGenreBaseDemandee),
        FIdentifiantBase(std::move(AIdentifiantBase)) {}

  TypeGenreApplicationQuorlane GetGenreClient() override { return FGenreClient; }
  TypeModeDeLogin GetModeDeLogin() override { return FModeDeLogin; }
  TypeMethodeDeLogin GetMethodeDeLogin() override { return FMethodeDeLogin; }
  // Hands out a copy: changing the returned bytes leaves the stored challenge as it was. Each call
  // copies the whole vector, so a caller that reads it several times should keep the result.
  std::vector<uint8_t> GetDefiIdentification() override { return FDefiIdentification; }
  // The response is stored beside the challenge but not compared with it here; that check is left
  // to the code that reads both.
  std::vector<uint8_t> GetReponseDefiIdentification() override { return FReponseDefiIdentification; }
  String GetGUIDService() override { return FGUIDService; }
  TypeGenreBaseDemandee GetGenreBaseDemandee() override { return FGenreBaseDemandee; }
  String GetIdentifiantBase() override { return FIdentifiantBase; }

 private:
  TypeGenreApplicationQuorlane FGenreClient;
  TypeModeDeLogin FModeDeLogin;
  TypeMethodeDeLogin FMethodeDeLogin;
  // Set by the constructor and without a setter, like the other fields, so the challenge and the
  // response stay the pair that was handed in together.
  std::vector<uint8_t> FDefiIdentification;
  std::vector<uint8_t> FReponseDefiIdentification;
  String FGUIDService;
  TypeGenreBaseDemandee FGenreBaseDemandee;
  String FIdentifiantBase;
};

// Its login method is always ML_Standard.
class TInformationsIdentificationUtilisateurSaml
    : public TImplemente<TObjetInterfacable, IInformationsIdentificationUtilisateurSaml> {
  QL_CLASSE(TInformationsIdentificationUtilisateurSaml, TObjetInterfacable)

 public:
  // Takes the token as a DOM document and not as text, so parsing comes before this object is
  // built. The constructor does not look into the document, and holding one here says nothing
  // about whether its content was verified.
  TInformationsIdentificationUtilisateurSaml(TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeDeLogin,
                                             TypeGenreBaseDemandee AGenreBaseDemandee, String AIdentifiantBase,
                                             TDocumentDOM AJetonSaml)
      : TImplemente(true),
        FGenreClient(AGenreClient),
        FModeDeLogin(AModeDeLogin),
        FJetonSaml(std::move(AJetonSaml)),
        FGenreBaseDemandee(AGenreBaseDemandee),
        FIdentifiantBase(std::move(AIdentifiantBase)) {}

  TypeGenreApplicationQuorlane GetGenreClient() override { return FGenreClient; }
  TypeModeDeLogin GetModeDeLogin() override { return FModeDeLogin; }
  // A constant and not a field: the constructor has no parameter for the login method, so a caller
  // cannot give a SAML identification another one.
  TypeMethodeDeLogin GetMethodeDeLogin() override { return ML_Standard; }
  TDocumentDOM GetJetonSaml() override { return FJetonSaml; }
  TypeGenreBaseDemandee GetGenreBaseDemandee() override { return FGenreBaseDemandee; }
  String GetIdentifiantBase() override { return FIdentifiantBase; }

 private:
  TypeGenreApplicationQuorlane FGenreClient;
  TypeModeDeLogin FModeDeLogin;
  TDocumentDOM FJetonSaml;
  TypeGenreBaseDemandee FGenreBaseDemandee;
  String FIdentifiantBase;
};

// Describes a connection by its client kind, login mode and requested base, with no challenge,
// response or token: it tells where the user connects, not who the user is. One set of getters
// serves both interfaces, so the object gives the same answers through either.
class TInformationsConnexionProduitClientLourd
    : public TImplemente<TObjetInterfacable, IInformationsConnexionProduit, IInformationsConnexionProduitClientLourd> {
  QL_CLASSE(TInformationsConnexionProduitClientLourd, TObjetInterfacable)

 public:
  // AGenreBaseDemandee and AIdentifiantBase together designate the requested base. They are stored
  // without being checked against each other, so the caller has to pass a pair that belongs
  // together.
  TInformationsConnexionProduitClientLourd(TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeDeLogin,
                                           TypeGenreBaseDemandee AGenreBaseDemandee, String AIdentifiantBase)
      : TImplemente(true),
        FGenreClient(AGenreClient),
        FModeDeLogin(AModeDeLogin),
        FGenreBaseDemandee(AGenreBaseDemandee),
        FIdentifiantBase(std::move(AIdentifiantBase)) {}

  TypeGenreApplicationQuorlane GetGenreClient() override { return FGenreClient; }
  TypeModeDeLogin GetModeDeLogin() override { return FModeDeLogin; }
  TypeGenreBaseDemandee GetGenreBaseDemandee() override { return FGenreBaseDemandee; }
  String GetIdentifiantBase() override { return FIdentifiantBase; }

 private:
  TypeGenreApplicationQuorlane FGenreClient;
  TypeModeDeLogin FModeDeLogin;
  TypeGenreBaseDemandee FGenreBaseDemandee;
  String FIdentifiantBase;
};

// What every identification result holds, the secret copied in and out.
template <class I>
class TResultatIdentificationDe : public TImplemente<TObjetInterfacable, I> {
 public:
  uint8_t GetGenreUtilisateur() override { return FGenreUtilisateur; }
  // This number and the published base's one come from different bases and need not be equal. A
  // caller must take the one for the base it is about to query, since both are plain uint32_t and
  // a mix-up compiles.
  uint32_t GetIdentUtilisateurBaseDemandee() override { return FIdentBaseDemandee; }
  uint32_t GetIdentUtilisateurBasePubliee() override { return FIdentBasePubliee; }
  String GetStrIdentite() override { return FStrIdentite; }
  TypeSecretAuthentification GetSecretAuth() override { return FSecretAuth; }
  // The outcome chosen by whoever built the result. The constructor accepts whatever value it is
  // given, so a result that is not nil does not by itself prove a successful login: read this too.
  TypeResultatReponseLogin GetResultatReponseLogin() override { return FResultat; }

 protected:
  // Protected, so results are created through the concrete classes below. The base is written with
  // its template arguments in the initialiser because it depends on I, and a bare TImplemente
  // would not be looked up there.
  TResultatIdentificationDe(uint8_t AGenreUtilisateur, uint32_t AIdentBaseDemandee, uint32_t AIdentBasePubliee,
                            String AStrIdentite, const TypeSecretAuthentification& ASecretAuth,
                            TypeResultatReponseLogin AResultat)
      : TImplemente<TObjetInterfacable, I>(true),
        FGenreUtilisateur(AGenreUtilisateur),
        FIdentBaseDemandee(AIdentBaseDemandee),
        FIdentBasePubliee(AIdentBasePubliee),
        FStrIdentite(std::move(AStrIdentite)),
        FSecretAuth(ASecretAuth),
        FResultat(AResultat) {}

 private:
  uint8_t FGenreUtilisateur;
  uint32_t FIdentBaseDemandee;
  uint32_t FIdentBasePubliee;
  String FStrIdentite;
  TypeSecretAuthentification FSecretAuth;
  TypeResultatReponseLogin FResultat;
};

// Adds no data of its own to the common result: what distinguishes it is the interface it answers.
class TResultatIdentificationQuorlane : public TResultatIdentificationDe<IResultatIdentificationQuorlane> {
  // Names TObjetInterfacable as the parent and not the template in between, as the SAML results
  // below do too.
  QL_CLASSE(TResultatIdentificationQuorlane, TObjetInterfacable)

 public:
  // Passes both numbers on unchanged, the requested base's first and the published base's second.
  // The order matters, as in the base class: with 12 then 7, GetIdentUtilisateurBaseDemandee
  // answers 12 and GetIdentUtilisateurBasePubliee answers 7.
  TResultatIdentificationQuorlane(uint8_t AGenreUtilisateur, uint32_t AIdentBaseDemandee, uint32_t AIdentBasePubliee,
                                  String AStrIdentite, const TypeSecretAuthentification& ASecretAuth,
                                  TypeResultatReponseLogin AResultat)
      : TResultatIdentificationDe(AGenreUtilisateur, AIdentBaseDemandee, AIdentBasePubliee, std::move(AStrIdentite),
                                  ASecretAuth, AResultat) {}
};

// The SAML results take three numbers: C is the number in the requested
// base, A (user kind 0) or B (any other kind) the one in the published base.
template <class I>
class TResultatIdentificationSamlDe : public TResultatIdentificationDe<I> {
 protected:
  // Turns the three numbers into the two the common result holds. With A = 7, B = 9 and C = 12,
  // user kind 0 gives 12 for the requested base and 7 for the published one; user kind 3 gives 12
  // and 9. The number not chosen is dropped and cannot be read back from the result.
  TResultatIdentificationSamlDe(uint8_t AGenreUtilisateur, uint32_t AIdentA, uint32_t AIdentB, uint32_t AIdentC,
                                String AStrIdentite, const TypeSecretAuthentification& ASecretAuth,
                                TypeResultatReponseLogin AResultat)
      : TResultatIdentificationDe<I>(AGenreUtilisateur, AIdentC, AGenreUtilisateur == 0 ? AIdentA : AIdentB,
                                     std::move(AStrIdentite), ASecretAuth, AResultat) {}
};

class TResultatIdentificationSaml : public TResultatIdentificationSamlDe<IResultatIdentificationSaml> {
  QL_CLASSE(TResultatIdentificationSaml, TObjetInterfacable)

 public:
  // Keeps the A, B, C order of its parameters; the choice between A and B is made in the base
  // class alone, so a change of that rule reaches both SAML results.
  TResultatIdentificationSaml(uint8_t AGenreUtilisateur, uint32_t AIdentA, uint32_t AIdentB, uint32_t AIdentC,
                              String AStrIdentite, const TypeSecretAuthentification& ASecretAuth,
                              TypeResultatReponseLogin AResultat)
      : TResultatIdentificationSamlDe(AGenreUtilisateur, AIdentA, AIdentB, AIdentC, std::move(AStrIdentite),
                                      ASecretAuth, AResultat) {}
};

// Holds the same data as TResultatIdentificationSaml and follows the same rule for the numbers.
// Only the interface differs, so code that must tell the two apart has to do it by interface or
// class, not by content.
class TResultatIdentificationSamlAssertion : public TResultatIdentificationSamlDe<IResultatIdentificationSamlAssertion> {
  QL_CLASSE(TResultatIdentificationSamlAssertion, TObjetInterfacable)

 public:
  TResultatIdentificationSamlAssertion(uint8_t AGenreUtilisateur, uint32_t AIdentA, uint32_t AIdentB,
                                       uint32_t AIdentC, String AStrIdentite,
                                       const TypeSecretAuthentification& ASecretAuth,
                                       TypeResultatReponseLogin AResultat)
      : TResultatIdentificationSamlDe(AGenreUtilisateur, AIdentA, AIdentB, AIdentC, std::move(AStrIdentite),
                                      ASecretAuth, AResultat) {}
};

// Carries an outcome and nothing else: no user number, identity text or secret, unlike the
// identification results. It suits a check on a user already known to the caller.
class TResultatVerificationQuorlane
    : public TImplemente<TObjetInterfacable, IResultatVerificationUtilisateurQuorlane> {
  QL_CLASSE(TResultatVerificationQuorlane, TObjetInterfacable)

 public:
  // Explicit, so that a bare TypeResultatReponseLogin is not silently turned into a result object.
  explicit TResultatVerificationQuorlane(TypeResultatReponseLogin AResultat) : TImplemente(true), FResultat(AResultat) {}

  TypeResultatReponseLogin GetResultatReponseLogin() override { return FResultat; }

 private:
  TypeResultatReponseLogin FResultat;
};

// Identifies from identity vectors only: Identifier raises
// ENotSupportedException "TGestionnaireIdentification.Identifier" (the own
// login method's manager identifies from identification information itself).
class TGestionnaireIdentification : public TImplemente<TObjetInterfacable, IGestionnaireIdentification> {
  QL_CLASSE(TGestionnaireIdentification, TObjetInterfacable)

 public:
  // AMethodes: asked in this order.
  explicit TGestionnaireIdentification(std::vector<IPtr<IMethodeIdentification>> AMethodes)
      : TImplemente(true), FMethodes(std::move(AMethodes)) {}

  // Overridden because the interface requires it; AInformations is not read, and no call returns
  // normally. Code holding an IGestionnaireIdentification must therefore know which manager it has
  // before calling this.
  [[nodiscard]] IPtr<IResultatIdentification> Identifier(const IPtr<IInformationsIdentificationUtilisateur>& AInformations) override;
  // The first method's result that is not nil; the methods after it are not
  // asked.
  [[nodiscard]] IPtr<IResultatIdentification> IdentifierDepuisVecteur(const TypeVecteurIdentite& AVecteur) override;

 private:
  // Const, so the list and its order are fixed at construction and cannot change during a search.
  // The pointers must not be nil: IdentifierDepuisVecteur calls through each one without a test.
  // An empty list is allowed and recognises nobody.
  const std::vector<IPtr<IMethodeIdentification>> FMethodes;
};

}  // namespace ql
