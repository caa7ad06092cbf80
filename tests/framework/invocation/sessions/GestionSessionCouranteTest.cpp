/*
 * Checks the holder of the current session: what is set through one accessor interface is read
 * through the other, a temporary session gives way to the previous one when its scope is left, and
 * use from a second thread is refused. Each test creates its own holder, so no state passes
 * between them.
 */
#include "framework/invocation/sessions/GestionSessionCourante.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/invocation/sessions/SessionUtilisateurSimple.h"
#include "tests/commun/ThreadsDeTest.h"

namespace ql::test_GestionSessionCourante {
namespace {

TEST(GestionSessionCourante, AnswersBothAccessorInterfacesOnOneSlot) {
  IPtr<IAccesseurLectureEcritureSessionCourante> ecriture = Creer<TGestionSessionCourante>();
  IPtr<IAccesseurLectureSessionCourante> lecture;
  ASSERT_TRUE(Supports<IAccesseurLectureSessionCourante>(ecriture, lecture));

  IPtr<ISessionUtilisateur> session = Creer<TSessionUtilisateurSimple>();
  ecriture->SetSessionCourante(session);
  IPtr<ISessionUtilisateur> lue;
  lecture->GetSessionCourante(lue);
  EXPECT_EQ(lue, session);
}

TEST(GestionSessionCourante, TheTemporarySessionIsRestoredWhenTheRequestRaises) {
  IPtr<TGestionSessionCourante> gestion = Creer<TGestionSessionCourante>();
  IPtr<ISessionUtilisateur> precedente = Creer<TSessionUtilisateurSimple>();
  IPtr<ISessionUtilisateur> requete = Creer<TSessionUtilisateurSimple>();
  gestion->SetSessionCourante(precedente);
  try {
    // Sets requete on construction and puts the previous session back on destruction, so unwinding
    // from the throw below restores precedente before the catch block is entered.
    TSessionCouranteTemporaire courante(gestion, requete);
    IPtr<ISessionUtilisateur> lue;
    gestion->GetSessionCourante(lue);
    EXPECT_EQ(lue, requete);
    throw std::runtime_error("échec de la requête");
  } catch (const std::runtime_error&) {
  }
  IPtr<ISessionUtilisateur> lue;
  gestion->GetSessionCourante(lue);
  EXPECT_EQ(lue, precedente);

  // Without a manager, nothing happens.
  EXPECT_NO_THROW(TSessionCouranteTemporaire(nullptr, requete));
}

// The slot belongs to the thread that serves the end point: the first one
// that reads or sets it.
TEST(GestionSessionCourante, BelongsToTheThreadThatServesTheEndPoint) {
  IPtr<TGestionSessionCourante> gestion = Creer<TGestionSessionCourante>();
  IPtr<ISessionUtilisateur> session = Creer<TSessionUtilisateurSimple>();
  // This first use ties the slot to the other thread, which makes the read below, from the test's
  // own thread, the foreign one.
  test::SurUnAutreThread([&] { gestion->SetSessionCourante(session); });
  IPtr<ISessionUtilisateur> lue;
  QL_EXPECT_MAUVAIS_THREAD(gestion->GetSessionCourante(lue), "thread [0-9]+\\.");
}

}  // namespace
}  // namespace ql::test_GestionSessionCourante
