/*
 * Exercises two separate parts of the services: the checks that refuse to change or delete an
 * article, and the rights that a base and a service with session read from the current user
 * session. The article checks run as function pointers over two tables that differ only in how
 * they answer for article 1. The rights tests share a fixture whose accessor hands out whatever
 * session the test stored in it, so one assignment changes what both the base and the service
 * answer. The rights objects say yes to everything, because only their presence in the session is
 * tested.
 */
#include "data/resultats/ServiceBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "data/bases/BaseXi.h"
#include "data/resultats/NetResultat.h"
#include "data/tables/XiCS.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ServiceBase {
namespace {

struct TElement {
  uint32_t Ident = 0;
  int32_t Valeur = 0;
};
QL_ARTICLE(TElement, Ident, Valeur)

class TXiLibre : public TXiClientServeur<TElement> {
  QL_CLASSE(TXiLibre, TXiClientServeur_)
};

// Article 1 is a default article: neither deleted nor changed.
class TXiAvecDefaut : public TXiClientServeur<TElement> {
  QL_CLASSE(TXiAvecDefaut, TXiClientServeur_)

 public:
  bool ArticleModifiable(uint32_t ANumero) override { return ANumero != 1; }
  bool ArticleSupprimable(uint32_t ANumero) override { return ANumero != 1; }
};

using FVerification = void (*)(TCustomXi&, uint32_t);

// Whether the check raised the default-article result's exception.
bool RefuseCommeParDefaut(FVerification AVerifier, TCustomXi& ATable, uint32_t ANumero) {
  // No exception, or an EResultat that carries another kind of result, gives false. An exception
  // of an unrelated type is not caught here and fails the calling test.
  try {
    AVerifier(ATable, ANumero);
  } catch (EResultat& e) {
    return dynamic_cast<TResultatBaseArticleParDefaut*>(e.GetResultat().Get()) != nullptr;
  }
  return false;
}

TEST(ServiceBase, DefaultArticlesAreRefusedAndMissingOnesFailTheExistenceCheckFirst) {
  const IPtr<TXiLibre> libre = Creer<TXiLibre>();
  const IPtr<TXiAvecDefaut> avecDefaut = Creer<TXiAvecDefaut>();
  // Both tables hold articles 1 and 2, which makes 0 and 3 missing identifiers below.
  for (uint32_t ident : {1u, 2u}) {
    const TElement element{ident, 0};
    libre->AjouterArticle(&element);
    avecDefaut->AjouterArticle(&element);
  }
  // The two checks have the same signature, so one loop holds deletion and modification to the
  // same expectations.
  for (const FVerification verifier : {&TServiceBase::VerifierArticleSupprimable,
                                       &TServiceBase::VerifierArticleModifiable}) {
    // The table would answer true for article 0, since 0 != 1, so this exception can only come
    // from the existence check.
    EXPECT_THROW(verifier(*avecDefaut, 0), EExceptionArticleInexistant);
    EXPECT_THROW(verifier(*libre, 3), EExceptionArticleInexistant);
    // Article 1 exists, so the refusal comes from the table's own answer: 1 != 1 is false.
    EXPECT_TRUE(RefuseCommeParDefaut(verifier, *avecDefaut, 1));
    EXPECT_NO_THROW(verifier(*avecDefaut, 2));
    // A table without its own answers lets every article go.
    EXPECT_NO_THROW(verifier(*libre, 1));
    EXPECT_NO_THROW(verifier(*libre, 2));
  }
}

class TBaseSessionEssai : public TBaseXiAvecSession {
  QL_CLASSE(TBaseSessionEssai, TBaseXiAvecSession)

 public:
  using TBaseXiAvecSession::TBaseXiAvecSession;

 protected:
  // Nothing here reads a table; the base is asked only about rights.
  void CreerTables() override {}
};

// The session of the call in progress, set by the test.
class TAccesseurSessionEssai : public TImplemente<TObjetInterfacable, IAccesseurLectureSessionCourante> {
  QL_CLASSE(TAccesseurSessionEssai, TObjetInterfacable)

 public:
  TAccesseurSessionEssai() : TImplemente(true) {}
  // Reads the field at each call, so a session stored after the base was built is seen at the next
  // question.
  void GetSessionCourante(IPtr<ISessionUtilisateur>& ASession) override { ASession = Session; }
  // Null until a test fills it, which is the case of a call without a session.
  IPtr<ISessionUtilisateur> Session;
};

class TDroitServeurEssai : public TImplemente<TObjetInterfacable, IDroitGestionServeur> {
  QL_CLASSE(TDroitServeurEssai, TObjetInterfacable)

 public:
  TDroitServeurEssai() : TImplemente(true) {}
  bool PeutCreerServeur() override { return true; }
  bool PeutGererAffectations(uint32_t) override { return true; }
  bool PeutAffecterAuGroupe(uint32_t, uint32_t) override { return true; }
  bool PeutModifierServeurDonnees(uint32_t) override { return true; }
  bool PeutModifierServeurSecondaire(uint32_t) override { return true; }
};

class TDroitSecuriteEssai : public TImplemente<TObjetInterfacable, IDroitGestionSecuriteUTI> {
  QL_CLASSE(TDroitSecuriteEssai, TObjetInterfacable)

 public:
  TDroitSecuriteEssai() : TImplemente(true) {}
  bool PeutGererSecuriteCompte(uint32_t) override { return true; }
  bool PeutReinitialiserSecurite() override { return true; }
  bool PeutModifierIdentification(uint32_t) override { return true; }
  bool PeutAffecterMotDePasse(uint32_t, uint32_t) override { return true; }
  bool PeutForcerChangementMotDePasse(uint32_t, uint32_t) override { return true; }
  bool PeutGererPolitiqueSecurite() override { return true; }
};

class TServiceAvecSessionEssai : public TServiceBaseAvecSession {
  QL_CLASSE(TServiceAvecSessionEssai, TServiceBaseAvecSession)

 public:
  using TServiceBaseAvecSession::TServiceBaseAvecSession;

 protected:
  void DeclarerProxies() override {}
};

class ServiceBaseAvecSession : public ::testing::Test {
 protected:
  // The answers of PossedeDroit and of the three TryGet... for the rights
  // of the frame, in order: server management, user security,
  // server administration.
  std::vector<bool> Reponses() const {
    // The pointers start null, so the comparisons further down show whether each TryGet filled its
    // own.
    IPtr<IDroitGestionServeur> serveur;
    IPtr<IDroitGestionSecuriteUTI> securite;
    IPtr<IDroitAdministrationServeur> administration;
    // PossedeDroit is asked both by interface type and by identifier. The elements of a braced
    // list are evaluated in order, and all the TryGet calls are done before their pointers are
    // compared.
    std::vector<bool> reponses{Service->PossedeDroit<IDroitGestionServeur>(),
                               Service->PossedeDroit<IDroitGestionSecuriteUTI>(),
                               Service->PossedeDroit(IDroitAdministrationServeur::IID),
                               Base->TryGetDroitGestionServeur(serveur), Base->TryGetDroitGestionSecuriteUTI(securite),
                               Base->TryGetDroitAdministrationServeur(administration)};
    // A false answer gives no object.
    EXPECT_EQ(reponses[3], serveur != nullptr);
    EXPECT_EQ(reponses[4], securite != nullptr);
    EXPECT_EQ(reponses[5], administration != nullptr);
    return reponses;
  }

  // The order of these three members matters: the base is built on the accessor and the service on
  // the raw pointer of the base. They are destroyed in reverse, so the service's pointer is
  // released before the base it refers to.
  IPtr<TAccesseurSessionEssai> Accesseur = Creer<TAccesseurSessionEssai>();
  std::unique_ptr<TBaseSessionEssai> Base = CreerBaseXi<TBaseSessionEssai>(0, Accesseur, nullptr);
  IPtr<TServiceAvecSessionEssai> Service = Creer<TServiceAvecSessionEssai>(nullptr, Base.get());
};

TEST_F(ServiceBaseAvecSession, WithoutASessionNoRightIsHeldAndEveryGetterRefuses) {
  // The absence of a session is an ordinary answer here, a null pointer and not an exception.
  EXPECT_EQ(Service->GetSessionCourante(), nullptr);
  EXPECT_EQ(Reponses(), std::vector<bool>(6, false));
  // VerifierDroit(false) is in the list because it must refuse with the same message as the
  // getters.
  for (const auto& lire : std::vector<std::function<void()>>{[&] { Base->GetDroitGestionServeur(); },
                                                             [&] { Base->GetDroitGestionSecuriteUTI(); },
                                                             [&] { Base->GetDroitAdministrationServeur(); },
                                                             [&] { TServiceAvecSessionEssai::VerifierDroit(false); }})
    EXPECT_EQ(MessageLeve(lire), u"Droits insuffisants");
  EXPECT_NO_THROW(TServiceAvecSessionEssai::VerifierDroit(true));
}

TEST_F(ServiceBaseAvecSession, TheSessionAnswersFromItsTemporaryThenPermanentRights) {
  const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer({});
  Accesseur->Session = session;
  EXPECT_EQ(Service->GetSessionCourante(), session);
  // A session without extensions grants nothing, just like no session at all.
  EXPECT_EQ(Reponses(), std::vector<bool>(6, false));

  const IPtr<TDroitServeurEssai> serveur = Creer<TDroitServeurEssai>();
  // One right goes into the permanent extensions and the other into the temporary ones; both must
  // be found, and only server administration stays false in each group of three.
  session->AjouterExtension(IDroitGestionServeur::IID, serveur);
  session->AjouterExtensionVolatile(IDroitGestionSecuriteUTI::IID, Creer<TDroitSecuriteEssai>());
  EXPECT_EQ(Reponses(), (std::vector<bool>{true, true, false, true, true, false}));
  // The getter must return the registered object itself. The cast gives the address of its
  // interface part, which is what the getter's pointer holds.
  EXPECT_EQ(Base->GetDroitGestionServeur().Get(), static_cast<IDroitGestionServeur*>(serveur.Get()));
  EXPECT_EQ(MessageLeve([&] { Base->GetDroitAdministrationServeur(); }), u"Droits insuffisants");

  // An extension registered under a right's identifier that does not
  // implement it is no right.
  session->AjouterExtension(IDroitAdministrationServeur::IID, Creer<TDroitServeurEssai>());
  IPtr<IDroitAdministrationServeur> administration;
  EXPECT_FALSE(Base->TryGetDroitAdministrationServeur(administration));
}

}  // namespace
}  // namespace ql::test_ServiceBase
