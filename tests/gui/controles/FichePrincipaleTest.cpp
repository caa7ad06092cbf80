#include "gui/controles/FichePrincipale.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <QWidget>

namespace ql::test_FichePrincipale {
namespace {

// The main form put back to none at the end.
struct TFichePrincipaleTemporaire {
  explicit TFichePrincipaleTemporaire(QWidget* AFiche) { DefinirFichePrincipale(AFiche); }
  ~TFichePrincipaleTemporaire() { DefinirFichePrincipale(nullptr); }
};

TEST(FichePrincipale, ADialogsParentIsTheModalFormAboveTheMainOneNeverTheOneGiven) {
  QWidget principale;
  principale.resize(300, 200);
  const TFichePrincipaleTemporaire fiche(&principale);
  principale.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&principale));
  EXPECT_EQ(GetFicheParentDialogue(nullptr), &principale);
  EXPECT_EQ(GetProprietaireDialogue(), &principale);

  QDialog modale(&principale);
  modale.setWindowModality(Qt::ApplicationModal);
  modale.open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&modale));
  EXPECT_EQ(GetFicheParentDialogue(nullptr), &modale);
  EXPECT_EQ(GetFicheParentDialogue(&modale), &principale);
  // A non-modal window shown above counts for nothing.
  QWidget outil;
  outil.show();
  EXPECT_EQ(GetFicheParentDialogue(nullptr), &modale);
  modale.close();
  EXPECT_EQ(GetFicheParentDialogue(nullptr), &principale);
}

TEST(FichePrincipale, WithoutAMainFormTheActiveModalFormOwnsTheDialog) {
  ASSERT_EQ(FichePrincipale(), nullptr);
  EXPECT_EQ(GetProprietaireDialogue(), nullptr);
  QDialog modale;
  modale.setWindowModality(Qt::ApplicationModal);
  modale.open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&modale));
  modale.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&modale));
  EXPECT_EQ(GetFicheParentDialogue(nullptr), &modale);
  EXPECT_EQ(GetFicheParentDialogue(&modale), nullptr);
  modale.close();
}

}  // namespace
}  // namespace ql::test_FichePrincipale
