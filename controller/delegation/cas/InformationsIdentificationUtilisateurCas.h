// The CAS identification information and results: immutable values, made
// filled and read through their interfaces. Both information classes answer
// the login method ML_Standard.
//
// The results take three user numbers: the published-base number is A for
// user kind 0 and B for any other; TResultatIdentificationCas answers C as
// the user number when C is not 0 and the published-base number otherwise,
// TResultatIdentificationSamlCas answers C always.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "controller/delegation/cas/I_InformationsIdentificationUtilisateurCas.h"
#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// Carries a challenge and its enciphered form from TLogueurCompletCas::IdentifierUtilisateurCas to
// the identification manager. The fields are const and set by the constructor alone, so the
// getters give the same answers for the object's whole life, and the object cannot be assigned to.
class TInformationsIdentificationUtilisateurCas
    : public TImplemente<TObjetInterfacable, IInformationsIdentificationUtilisateurCas> {
  QL_CLASSE(TInformationsIdentificationUtilisateurCas, TObjetInterfacable)

 public:
  // The two byte vectors are taken by value and moved into the fields: a caller passing its own
  // variable pays one copy and keeps its vector, and later changes to that vector do not reach
  // this object. Neither length is checked here, so empty vectors are accepted as they are.
  TInformationsIdentificationUtilisateurCas(TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeDeLogin,
                                            std::vector<uint8_t> ADefi, std::vector<uint8_t> ADefiChiffre)
      : TImplemente(true),
        FGenreClient(AGenreClient),
        FModeDeLogin(AModeDeLogin),
        FDefi(std::move(ADefi)),
        FDefiChiffre(std::move(ADefiChiffre)) {}

  TypeGenreApplicationQuorlane GetGenreClient() override { return FGenreClient; }
  TypeModeDeLogin GetModeDeLogin() override { return FModeDeLogin; }
  TypeMethodeDeLogin GetMethodeDeLogin() override { return ML_Standard; }
  // Returns a new copy at each call; a caller that reads the bytes several times does better to
  // keep the result.
  std::vector<uint8_t> GetDefi() override { return FDefi; }
  std::vector<uint8_t> GetDefiChiffre() override { return FDefiChiffre; }

 private:
  const TypeGenreApplicationQuorlane FGenreClient;
  const TypeModeDeLogin FModeDeLogin;
  const std::vector<uint8_t> FDefi;
  const std::vector<uint8_t> FDefiChiffre;
};

// The SAML counterpart carries no challenge: the user is to be found from a node of the CAS
// server's answer, together with the kind and identifier of the base asked for.
class TInformationsIdentificationUtilisateurSamlCas
    : public TImplemente<TObjetInterfacable, IInformationsIdentificationUtilisateurSamlCas> {
  QL_CLASSE(TInformationsIdentificationUtilisateurSamlCas, TObjetInterfacable)

 public:
  // AValidation is a node of ADocument, which the object keeps.
  TInformationsIdentificationUtilisateurSamlCas(TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeDeLogin,
                                                TDocumentDOM ADocument, TNoeudDOM AValidation, bool ASaml,
                                                TypeGenreBaseDemandee AGenreBaseDemandee, String AIdentifiantBase)
      : TImplemente(true),
        FGenreClient(AGenreClient),
        FModeDeLogin(AModeDeLogin),
        FDocument(std::move(ADocument)),
        FValidation(AValidation),
        FSaml(ASaml),
        FGenreBaseDemandee(AGenreBaseDemandee),
        FIdentifiantBase(std::move(AIdentifiantBase)) {}

  TypeGenreApplicationQuorlane GetGenreClient() override { return FGenreClient; }
  TypeModeDeLogin GetModeDeLogin() override { return FModeDeLogin; }
  TypeMethodeDeLogin GetMethodeDeLogin() override { return ML_Standard; }
  // The node belongs to the document held in FDocument, for which this class has no getter, so a
  // caller should hold this object for as long as it reads the node.
  TNoeudDOM GetValidation() override { return FValidation; }
  bool GetSaml() override { return FSaml; }
  TypeGenreBaseDemandee GetGenreBaseDemandee() override { return FGenreBaseDemandee; }
  String GetIdentifiantBase() override { return FIdentifiantBase; }

 private:
  const TypeGenreApplicationQuorlane FGenreClient;
  const TypeModeDeLogin FModeDeLogin;
  const TDocumentDOM FDocument;
  // Declared after FDocument, hence destroyed before it; keep this order so that the node does not
  // outlive the document held here.
  const TNoeudDOM FValidation;
  const bool FSaml;
  const TypeGenreBaseDemandee FGenreBaseDemandee;
  const String FIdentifiantBase;
};

// What both CAS results hold.
template <class I>
class TResultatIdentificationCasDe : public TImplemente<TObjetInterfacable, I> {
 public:
  uint8_t GetGenreUtilisateur() override { return FGenreUtilisateur; }
  // This number was already chosen by the derived class, whereas the published-base number is
  // chosen by the constructor below. The two can differ.
  uint32_t GetIdentUtilisateurBaseDemandee() override { return FIdentBaseDemandee; }
  uint32_t GetIdentUtilisateurBasePubliee() override { return FIdentBasePubliee; }
  String GetStrIdentite() override { return FStrIdentite; }
  TypeSecretAuthentification GetSecretAuth() override { return FSecretAuth; }

 protected:
  // Protected, so that only the derived results are built. With A = 12 and B = 40, kind 0 gives 12
  // as the published-base number, and kinds 1 or 2 give 40. The base is written with its template
  // arguments in the initialiser list because it depends on I.
  TResultatIdentificationCasDe(uint8_t AGenreUtilisateur, uint32_t AIdentA, uint32_t AIdentB,
                               uint32_t AIdentBaseDemandee, String AStrIdentite,
                               const TypeSecretAuthentification& ASecretAuth)
      : TImplemente<TObjetInterfacable, I>(true),
        FGenreUtilisateur(AGenreUtilisateur),
        FIdentBasePubliee(AGenreUtilisateur == 0 ? AIdentA : AIdentB),
        FIdentBaseDemandee(AIdentBaseDemandee),
        FStrIdentite(std::move(AStrIdentite)),
        FSecretAuth(ASecretAuth) {}

 private:
  const uint8_t FGenreUtilisateur;
  // Fields are initialised in the order of their declaration; neither number is computed from the
  // other, so each must be given its full expression.
  const uint32_t FIdentBasePubliee;
  const uint32_t FIdentBaseDemandee;
  const String FStrIdentite;
  const TypeSecretAuthentification FSecretAuth;
};

// The result that TLogueurCompletCas looks for: an answer lacking its interface counts there as no
// user recognised.
class TResultatIdentificationCas : public TResultatIdentificationCasDe<IResultatIdentificationCas> {
  QL_CLASSE(TResultatIdentificationCas, TObjetInterfacable)

 public:
  // With kind 1, A = 12 and B = 40, C = 7 gives 7 as the user number and 40 as the published-base
  // one, while C = 0 gives 40 for both. The choice by kind is repeated here because the base's
  // fields do not exist yet when its arguments are computed, so a change to that rule must be made
  // in both constructors.
  TResultatIdentificationCas(uint8_t AGenreUtilisateur, uint32_t AIdentA, uint32_t AIdentB, uint32_t AIdentC,
                             String AStrIdentite, const TypeSecretAuthentification& ASecretAuth, String AIdentifiantCas)
      : TResultatIdentificationCasDe(AGenreUtilisateur, AIdentA, AIdentB,
                                     AIdentC != 0 ? AIdentC : (AGenreUtilisateur == 0 ? AIdentA : AIdentB),
                                     std::move(AStrIdentite), ASecretAuth),
        FIdentifiantCas(std::move(AIdentifiantCas)) {}

  String GetIdentifiantCas() override { return FIdentifiantCas; }

 private:
  const String FIdentifiantCas;
};

// Adds a failure flag to the common values, where the other result adds the CAS identifier.
class TResultatIdentificationSamlCas : public TResultatIdentificationCasDe<IResultatIdentificationSamlCas> {
  QL_CLASSE(TResultatIdentificationSamlCas, TObjetInterfacable)

 public:
  // C is passed on even when it is 0: kind 1 with A = 12, B = 40 and C = 0 answers 0 as the user
  // number and 40 as the published-base one. A caller can thus see the 0, which
  // TResultatIdentificationCas would replace.
  TResultatIdentificationSamlCas(uint8_t AGenreUtilisateur, uint32_t AIdentA, uint32_t AIdentB, uint32_t AIdentC,
                                 String AStrIdentite, const TypeSecretAuthentification& ASecretAuth, bool AEchec)
      : TResultatIdentificationCasDe(AGenreUtilisateur, AIdentA, AIdentB, AIdentC, std::move(AStrIdentite),
                                     ASecretAuth),
        FEchec(AEchec) {}

  bool GetEchec() override { return FEchec; }

 private:
  // Stored as given: nothing here ties it to the numbers, so read it through GetEchec and do not
  // deduce it from a number being 0.
  const bool FEchec;
};

}  // namespace ql
