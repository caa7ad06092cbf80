/*
 * Opens message boxes, answers them through a scripted pilot, then compares the returned result
 * with the button used and checks the title, text, icon and captions the pilot recorded. A box
 * call blocks until the box is closed, so the steps are queued on the pilot before the call and
 * its record is read after it. The last test asks from a worker thread, which needs the main
 * thread to run an event loop meanwhile.
 */
#include "gui/dialogues/BoitesMessage.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>
#include <vector>

#include "framework/base/Format.h"
#include "framework/boucle/ThreadsProcessus.h"
#include "gui/boucle/LiaisonBoucleQt.h"
#include "tests/commun/ThreadCompteurDeTest.h"
#include "tests/gui/PiloteDialogues.h"

namespace ql::test_BoitesMessage {
namespace {

// Bounds the event loop of the worker test, so that a box never answered does not keep it running
// for good.
constexpr int kAttenteMaxMs = 60000;

TEST(BoitesMessage, ShowsTheCaptionsGivenAndAnswersTheResultOfTheButtonClicked) {
  TypeNomsBoutons noms;
  // Captions are indexed by the button's result minus one: IDYES is 6, so its caption goes in slot
  // 5.
  noms.Nom[IDYES - 1] = u"Enregistrer";
  noms.Nom[IDNO - 1] = u"Abandonner les changements";
  test::TPiloteDialogues pilote;
  pilote.Cliquer("Enregistrer");
  EXPECT_EQ(MessageBoxBoutons(u"Fiche modifiée", u"Enregistrer la fiche ?", MB_YESNOCANCEL | MB_ICONQUESTION, noms),
            IDYES);
  // ASSERT, not EXPECT: the next line indexes the record and needs the box to be there.
  ASSERT_EQ(pilote.Vus().size(), 1u);
  const test::TDialogueVu& vu = pilote.Vus()[0];
  EXPECT_FALSE(vu.Inattendu);
  EXPECT_EQ(vu.Titre, "Fiche modifiée");
  EXPECT_EQ(vu.Texte, "Enregistrer la fiche ?");
  EXPECT_EQ(vu.Icone, QMessageBox::Question);
  // The third keeps the system's caption, in French.
  EXPECT_EQ(vu.Boutons.size(), 3);
  EXPECT_TRUE(vu.Boutons.contains("Enregistrer"));
  EXPECT_TRUE(vu.Boutons.contains("Abandonner les changements"));
  EXPECT_TRUE(vu.Boutons.contains("Annuler"));
}

TEST(BoitesMessage, EachKindOfBoxHasItsButtonsAndEachAnswersItsResult) {
  struct TCas {
    uint32_t Genre;
    std::vector<int32_t> Resultats;
    QMessageBox::Icon Icone;
    uint32_t DrapeauIcone;
  };
  const TCas cas[] = {
      {MB_OK, {IDOK}, QMessageBox::NoIcon, 0},
      {MB_OKCANCEL, {IDOK, IDCANCEL}, QMessageBox::Information, MB_ICONINFORMATION},
      {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, QMessageBox::Warning, MB_ICONWARNING},
      {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, QMessageBox::Critical, MB_ICONERROR},
      {MB_YESNO, {IDYES, IDNO}, QMessageBox::Question, MB_ICONQUESTION},
      {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, QMessageBox::NoIcon, 0},
      {MB_CANCELTRYCONTINUE, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, QMessageBox::NoIcon, 0},
  };
  TypeNomsBoutons noms;
  // Each caption carries its own result, so a click on "Bouton 6" must answer 6. Results 1 to 11
  // cover the buttons of the kinds listed above.
  for (int32_t id = 1; id <= 11; ++id) noms.Nom[id - 1] = u"Bouton " + Format(u"%d", id);
  for (const TCas& c : cas) {
    for (int32_t resultat : c.Resultats) {
      SCOPED_TRACE(testing::Message() << "genre " << c.Genre << ", bouton " << resultat);
      // A new pilot for each button keeps the record at one box, which the checks on index 0 rely
      // on.
      test::TPiloteDialogues pilote;
      pilote.Cliquer(QString("Bouton %1").arg(resultat));
      EXPECT_EQ(MessageBoxBoutons(u"Titre", u"Texte", c.Genre | c.DrapeauIcone, noms), resultat);
      ASSERT_EQ(pilote.Vus().size(), 1u);
      EXPECT_FALSE(pilote.Vus()[0].Inattendu);
      EXPECT_EQ(pilote.Vus()[0].Boutons.size(), static_cast<qsizetype>(c.Resultats.size()));
      EXPECT_EQ(pilote.Vus()[0].Icone, c.Icone);
    }
  }
}

TEST(BoitesMessage, WithoutNamesTheSystemsFrenchCaptionsShowAndEscapeAnswersCancel) {
  test::TPiloteDialogues pilote;
  pilote.Cliquer("Non").Puis([](QWidget* ADialogue) {
    // The default button is the second one asked for.
    auto* boite = qobject_cast<QMessageBox*>(ADialogue);
    ASSERT_NE(boite, nullptr);
    ASSERT_NE(boite->defaultButton(), nullptr);
    EXPECT_EQ(test::SansAccelerateur(boite->defaultButton()->text()), "Non");
    QTest::keyClick(ADialogue, Qt::Key_Escape);
  });
  EXPECT_EQ(MessageBoxSansBoutonsNommes(u"Confirmation", u"Continuer ?", MB_YESNO), IDNO);
  // The box has a cancel button, so Escape answers IDCANCEL even though "Non" is the default.
  EXPECT_EQ(MessageBoxSansBoutonsNommes(u"Confirmation", u"Continuer ?", MB_YESNOCANCEL | MB_DEFBUTTON2), IDCANCEL);
  ASSERT_EQ(pilote.Vus().size(), 2u);
  EXPECT_EQ(pilote.Vus()[0].Boutons, QStringList({"Oui", "Non"}));
  EXPECT_EQ(pilote.Vus()[1].Boutons, QStringList({"Oui", "Non", "Annuler"}));
}

TEST(BoitesMessage, ABoxAskedOnAWorkerShowsOnTheMainThreadWhileTheProgramsThreadsStandStill) {
  const TLiaisonBoucleQt liaison;
  test::TThreadCompteur compteur;
  compteur.Start();
  compteur.AttendreFinInitialisation();
  // The counter has to be seen moving first, otherwise standing still during the box would prove
  // nothing.
  ASSERT_TRUE(compteur.Avance());
  bool immobile = false;
  bool surThreadPrincipal = false;
  test::TPiloteDialogues pilote;
  pilote.Puis([&](QWidget* ADialogue) {
    surThreadPrincipal = ADialogue->thread() == QApplication::instance()->thread();
    immobile = compteur.Immobile(50);
    QTest::mouseClick(test::BoutonDeLegende(ADialogue, "OK"), Qt::LeftButton);
  });
  // Written by the worker and read by the main thread, hence atomic. -1 is no button's result and
  // means "not answered yet".
  std::atomic<int32_t> resultat{-1};
  std::thread ouvrier([&] { resultat = MessageBoxSansBoutonsNommes(u"Sauvegarde", u"Terminée", MB_OK); });
  // The main thread has to process events here: joining the worker directly would leave its box
  // with no loop to show it, and both threads would wait for each other.
  QEventLoop boucle;
  QTimer controle;
  // The timer's slot runs on the main thread, so the worker never touches the loop; it only stores
  // its result, seen within about 5 ms.
  QObject::connect(&controle, &QTimer::timeout, [&] {
    if (resultat.load() != -1) boucle.quit();
  });
  controle.start(5);
  QTimer::singleShot(kAttenteMaxMs, &boucle, [&] { boucle.quit(); });
  boucle.exec();
  ouvrier.join();
  EXPECT_EQ(resultat.load(), IDOK);
  EXPECT_TRUE(surThreadPrincipal);
  EXPECT_TRUE(immobile);
  // Once the box is closed the counter must run again and the suspension depth must be back to 0.
  EXPECT_TRUE(compteur.Avance());
  EXPECT_EQ(ImbricationSuspension(), 0);
}

}  // namespace
}  // namespace ql::test_BoitesMessage
