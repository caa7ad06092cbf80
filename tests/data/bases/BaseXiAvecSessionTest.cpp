/*
 * Checks a base that reaches the user session through two links given at construction, an accessor
 * for the current session and a context holding one value. The value passes straight through to
 * the context, and marking the base as loaded resets it. Either link may be null, in which case
 * reads give zero or null and writes do nothing.
 */
#include "data/bases/BaseXiAvecSession.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/commun/MessageLeve.h"
#include "tests/data/sessions/ContexteSessionDeTest.h"

namespace ql::test_BaseXiAvecSession {
namespace {

class TBaseAvecSessionVide : public TBaseXiAvecSession {
  QL_CLASSE(TBaseAvecSessionVide, TBaseXiAvecSession)

 public:
  using TBaseXiAvecSession::TBaseXiAvecSession;

 protected:
  void CreerTables() override {}
};

using TContexteEssai = tests::TContexteSessionDeTest;

class TAccesseurEssai : public TImplemente<TObjetInterfacable, IAccesseurLectureSessionCourante> {
  QL_CLASSE(TAccesseurEssai, TObjetInterfacable)

 public:
  TAccesseurEssai() : TImplemente(true) {}
  void GetSessionCourante(IPtr<ISessionUtilisateur>& ASession) override {
    // The count shows how often the base asks, and the null session is an answer the base has to
    // cope with.
    ++Appels;
    ASession = nullptr;
  }
  int32_t Appels = 0;
};

TEST(BaseXiAvecSession, TheContextValueIsReadSetAndResetWhenTheBaseIsMarkedLoaded) {
  const IPtr<TContexteEssai> contexte = ql::Creer<TContexteEssai>();
  const IPtr<TAccesseurEssai> accesseur = ql::Creer<TAccesseurEssai>();
  const std::unique_ptr<TBaseAvecSessionVide> base = CreerBaseXi<TBaseAvecSessionVide>(0, accesseur, contexte);
  base->SetValeurContexteSession(7);
  EXPECT_EQ(contexte->Valeur, 7);
  EXPECT_EQ(base->GetValeurContexteSession(), 7);
  // Closing leaves the 7 in place; only the later change to open puts the value back to 0.
  base->SetOuverte(false);
  EXPECT_EQ(contexte->Valeur, 7);
  base->SetOuverte(true);
  EXPECT_TRUE(base->GetOuverte());
  EXPECT_EQ(contexte->Valeur, 0);

  EXPECT_EQ(base->GetSessionCourante(), nullptr);
  EXPECT_EQ(base->GetQuiSessionCourante(), nullptr);
  // One read for each of the two getters: the session is asked for again each time, and nothing
  // earlier in the test asked for it.
  EXPECT_EQ(accesseur->Appels, 2);
}

TEST(BaseXiAvecSession, WithoutLinksNothingIsReadOrSet) {
  const std::unique_ptr<TBaseAvecSessionVide> base = CreerBaseXi<TBaseAvecSessionVide>(0, nullptr, nullptr);
  base->SetValeurContexteSession(7);
  EXPECT_EQ(base->GetValeurContexteSession(), 0);
  // Opening normally resets the context value, so this also exercises that reset with no context.
  base->SetOuverte(true);
  EXPECT_EQ(base->GetSessionCourante(), nullptr);
}

TEST(BaseXiAvecSession, VerifierDroitRefusesWithDroitsInsuffisants) {
  EXPECT_NO_THROW(TBaseXiAvecSession::VerifierDroit(true));
  EXPECT_THROW(TBaseXiAvecSession::VerifierDroit(false), EExceptionDroitsInsuffisants);
  EXPECT_EQ(MessageLeve([] { TBaseXiAvecSession::VerifierDroit(false); }), u"Droits insuffisants");
}

}  // namespace
}  // namespace ql::test_BaseXiAvecSession
