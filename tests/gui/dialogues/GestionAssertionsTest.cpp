/*
 * Checks the assertion handler that asks the developer what to do in a message box, with the mode
 * chosen separately for the main thread and the others. The box blocks the code that failed, so
 * each test queues its answers on the pilot first, then triggers the assertion and reads the
 * recorded boxes. The fixture fakes the absence of a debugger. The cases that need one, including
 * a stop that kills the process, are disabled "role" tests which the last test runs in child
 * processes of this same executable, judging them by their output lines and exit status.
 */
#include "gui/dialogues/GestionAssertions.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "framework/base/Format.h"
#include "framework/boucle/ThreadsProcessus.h"
#include "framework/diagnostic/Assertion.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "gui/boucle/LiaisonBoucleQt.h"
#include "platform/systeme/Processus.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/ThreadCompteurDeTest.h"
#include "tests/gui/PiloteDialogues.h"

namespace ql::test_GestionAssertions {
namespace {

// Limit for the event loop of the worker test, 60 s; that loop normally ends as soon as the worker
// is done.
constexpr int kAttenteMaxMs = 60000;

// Fixed answers put in place of the real test, so the results are the same when the tests
// themselves run under a debugger.
bool SansDebogueur() { return false; }
bool AvecDebogueur() { return true; }

// Used both to find the button to click and to check the captions, which must match to the letter
// and in this order.
const QString kArreter = "Arrêter (INT3)";
const QString kContinuer = "Continuer";
const QString kIgnorer = "Tjs ignorer";

// The handler installed over the default one, the options set per test, no
// debugger; everything put back at the end.
class GestionAssertions : public testing::Test {
 protected:
  void SetUp() override {
    // Saved before anything is changed; TearDown puts back these options and the former debugger
    // test after removing the handler.
    FOptions = OptionsLibrairies().assertions;
    FTest = RemplacerTestDebogueur(&SansDebogueur);
    InstallerGestionAssertions();
  }
  void TearDown() override {
    RetirerGestionAssertions();
    (void)RemplacerTestDebogueur(FTest);
    OptionsLibrairies().assertions = FOptions;
  }
  // Sets both options on each call: Mode(cAssertDialogue) also returns the other threads to the
  // standard mode.
  static void Mode(TypeOptionAssert APrincipal, TypeOptionAssert AAutre = cAssertStd) {
    OptionsLibrairies().assertions.OptionAssertThreadPrincipal = APrincipal;
    OptionsLibrairies().assertions.OptionAssertAutreThread = AAutre;
  }

 private:
  TypeOptionsLibrairiesAssertions FOptions;
  TTestDebogueur FTest = nullptr;
};

// Every call goes through this one macro line, so all its messages share a single call site.
// Silencing it once silences them all, while EchouerAilleurs stays a separate site.
void Echouer(const String& AMessage) { QL_ASSERTION(false, AMessage); }
// Gives the line of the function just below, so the two must stay on adjacent lines: anything
// inserted between them makes the expected place wrong.
int LigneSansMessage() { return __LINE__ + 1; }
void EchouerSansMessage() { QL_ASSERTION(1 + 1 == 3); }
void EchouerAilleurs() { QL_ASSERTION(false, u"ailleurs"); }

TEST_F(GestionAssertions, TheBoxTitlesTheDefaultMessageAnotherMessageAndNoMessageAsTheDeveloperReadsThem) {
  Mode(cAssertDialogue);
  test::TPiloteDialogues pilote;
  pilote.Cliquer(kContinuer).Cliquer(kContinuer).Cliquer(kContinuer);
  // The default message adds nothing for the reader, so the title is the plain failure text,
  // without the message or the place.
  Echouer(ChargerChaineRessource(Assertion_RS_EchecAssertion));
  Echouer(u"x vaut 3");
  EchouerSansMessage();
  ASSERT_EQ(pilote.Vus().size(), 3u);
  const QString place = QString("GestionAssertionsTest.cpp (ligne %1)").arg(LigneSansMessage());
  EXPECT_EQ(pilote.Vus()[0].Titre, "Echec de l'assertion");
  EXPECT_EQ(pilote.Vus()[1].Titre, "Assertion non valide : x vaut 3");
  EXPECT_TRUE(pilote.Vus()[1].Texte.endsWith("\n\nx vaut 3"));
  EXPECT_EQ(pilote.Vus()[2].Titre, "Assertion non valide : " + place);
  // Without a message, the file name and line stand in for it in the title, and the text says so
  // explicitly.
  EXPECT_EQ(pilote.Vus()[2].Texte, place + "\n\n(Aucun message)");
  for (const test::TDialogueVu& vu : pilote.Vus()) {
    EXPECT_FALSE(vu.Inattendu);
    EXPECT_EQ(vu.Icone, QMessageBox::Critical);
    EXPECT_EQ(vu.Boutons, QStringList({kArreter, kContinuer, kIgnorer}));
  }
}

TEST_F(GestionAssertions, AlwaysIgnoreConfirmedSilencesThatCallSiteOnlyAndNoGoesBackToTheBox) {
  Mode(cAssertDialogue);
  test::TPiloteDialogues pilote;
  // "Non" in the confirmation shows the box again; then "Oui" silences it.
  pilote.Cliquer(kIgnorer).Cliquer("Non").Cliquer(kIgnorer).Cliquer("Oui").Cliquer(kContinuer);
  Echouer(u"une fois");
  Echouer(u"deux fois");  // the same call site: silenced
  EchouerAilleurs();      // another one: still asks
  ASSERT_EQ(pilote.Vus().size(), 5u);
  EXPECT_TRUE(pilote.ScriptFini());
  EXPECT_EQ(pilote.Vus()[0].Titre, "Assertion non valide : une fois");
  const test::TDialogueVu& confirmation = pilote.Vus()[1];
  EXPECT_EQ(confirmation.Titre, "Confirmation");
  EXPECT_EQ(confirmation.Icone, QMessageBox::Question);
  EXPECT_TRUE(confirmation.Texte.startsWith("Etes vous certains de vouloir désactiver cette assertion ?\n\n"));
  // The confirmation gives the file with its folder, where the title seen in the previous test has
  // the bare name.
  EXPECT_TRUE(confirmation.Texte.contains("/GestionAssertionsTest.cpp\nLigne : "));
  EXPECT_TRUE(confirmation.Texte.endsWith("\n\n(Cliquez sur \"Non\" pour revenir à l'écran précédent)"));
  EXPECT_EQ(pilote.Vus()[2].Titre, "Assertion non valide : une fois");
  EXPECT_EQ(pilote.Vus()[4].Titre, "Assertion non valide : ailleurs");
  // Reinstalling empties the silenced set.
  RetirerGestionAssertions();
  InstallerGestionAssertions();
  // Same call site as "une fois", yet it asks again, which brings the count to six.
  pilote.Cliquer(kContinuer);
  Echouer(u"trois fois");
  EXPECT_EQ(pilote.Vus().size(), 6u);
}

TEST_F(GestionAssertions, StopWithoutADebuggerSaysSoWithTheProgramAndItsNumberThenAsksAgain) {
  Mode(cAssertDialogue);
  test::TPiloteDialogues pilote;
  pilote.Cliquer(kArreter).Cliquer("OK").Cliquer(kContinuer);
  Echouer(u"arrêt");
  ASSERT_EQ(pilote.Vus().size(), 3u);
  EXPECT_TRUE(pilote.ScriptFini());
  const test::TDialogueVu& impossible = pilote.Vus()[1];
  EXPECT_EQ(impossible.Titre, "Opération impossible");
  EXPECT_EQ(impossible.Icone, QMessageBox::Critical);
  // Only the name after the last slash is expected: "/a/b/essai" gives "essai". Without a slash,
  // rfind gives npos, and adding 1 wraps to 0, which keeps the whole string.
  const std::string programme = platform::CheminExecutable();
  const QString attendu = QString("Aucun débugger n'a été détecté.\r\nVeuiller attacher un debugger au processus "
                                  "actuel.\r\n\r\n%1 (%2)")
                              .arg(QString::fromStdString(programme.substr(programme.rfind('/') + 1)))
                              .arg(platform::IdentifiantProcessusCourant());
  EXPECT_EQ(impossible.Texte, attendu);
  EXPECT_EQ(pilote.Vus()[2].Titre, "Assertion non valide : arrêt");
}

TEST_F(GestionAssertions, StandardModeRaisesThroughThePreviousHandlerAndRemovalPutsItBack) {
  Mode(cAssertStd);
  test::TPiloteDialogues pilote;
  EXPECT_THROW(Echouer(u"levée"), EAssertionEchouee);
  // The debugger-stop mode without a debugger is silent.
  Mode(cAssertAsmInt3);
  // Neither throws nor opens a box: an exception here would fail the test.
  Echouer(u"muette");
  EXPECT_TRUE(pilote.Vus().empty());
  // Installed once: a second call does not chain ours behind itself.
  const TGestionAssertion notre = GestionAssertion();
  InstallerGestionAssertions();
  EXPECT_EQ(GestionAssertion(), notre);
  RetirerGestionAssertions();
  // One removal is enough to get back to the default handler although installation was asked for
  // twice.
  EXPECT_EQ(GestionAssertion(), &GestionAssertionParDefaut);
  Mode(cAssertDialogue);
  // The default handler throws even though the dialogue mode is set: with ours removed, no box
  // opens.
  EXPECT_THROW(Echouer(u"sans boîte"), EAssertionEchouee);
  // Removal leaves a handler installed after ours alone.
  InstallerGestionAssertions();
  // Takes our handler out by hand and keeps it, so that the removal below runs while another one
  // is current.
  const TGestionAssertion nous = EchangerGestionAssertion(nullptr);
  RetirerGestionAssertions();
  EXPECT_EQ(GestionAssertion(), &GestionAssertionParDefaut);
  (void)EchangerGestionAssertion(nous);
  RetirerGestionAssertions();
  EXPECT_EQ(GestionAssertion(), &GestionAssertionParDefaut);
  // Leaves the handler in place as SetUp did, for TearDown to remove.
  InstallerGestionAssertions();
}

TEST_F(GestionAssertions, WhileTheBoxIsOpenTheWorkersStandStillAndANestedBoxDoesNotFreezeAgain) {
  Mode(cAssertDialogue);
  test::TThreadCompteur compteur;
  compteur.Start();
  compteur.AttendreFinInitialisation();
  // Shows that the counter is running beforehand; otherwise finding it still during the box would
  // prove nothing.
  ASSERT_TRUE(compteur.Avance());
  bool immobile = false;
  int32_t imbricationDansLaBoite = 0;
  int32_t imbricationImbriquee = 0;
  bool immobileApresImbriquee = false;
  test::TPiloteDialogues pilote;
  pilote.Puis([&](QWidget* ADialogue) {
    immobile = compteur.Immobile(50);
    imbricationDansLaBoite = ImbricationSuspension();
    // An assertion inside the box's own time: its box asks too.
    Echouer(u"imbriquée");
    immobileApresImbriquee = compteur.Immobile(30);
    QTest::mouseClick(test::BoutonDeLegende(ADialogue, kContinuer), Qt::LeftButton);
  });
  pilote.Puis([&](QWidget* ADialogue) {
    imbricationImbriquee = ImbricationSuspension();
    QTest::mouseClick(test::BoutonDeLegende(ADialogue, kContinuer), Qt::LeftButton);
  });
  Echouer(u"extérieure");
  EXPECT_EQ(pilote.Vus().size(), 2u);
  EXPECT_TRUE(immobile);
  EXPECT_GE(imbricationDansLaBoite, 1);
  EXPECT_GT(imbricationImbriquee, imbricationDansLaBoite);
  // The nested box's end let nothing go: only the outer one does.
  EXPECT_TRUE(immobileApresImbriquee);
  EXPECT_TRUE(compteur.Avance());
  // Each suspension has been matched by a release, the nested one included.
  EXPECT_EQ(ImbricationSuspension(), 0);
}

TEST_F(GestionAssertions, AnAssertionOnAWorkerAsksOnTheMainThreadWhileTheWorkerWaits) {
  Mode(cAssertStd, cAssertDialogue);
  const TLiaisonBoucleQt liaison;
  // Written by the worker and read by the main thread, hence atomic. It is still false while the
  // box is open because the worker has not come back from Echouer.
  std::atomic<bool> ouvrierFini{false};
  bool ouvrierEnAttente = false;
  test::TPiloteDialogues pilote;
  pilote.Puis([&](QWidget* ADialogue) {
    ouvrierEnAttente = !ouvrierFini.load();
    QTest::mouseClick(test::BoutonDeLegende(ADialogue, kContinuer), Qt::LeftButton);
  });
  std::thread ouvrier([&] {
    Echouer(u"sur un ouvrier");
    ouvrierFini = true;
  });
  // The main thread must process events here: joining at once would leave it waiting for a worker
  // that is itself waiting for the box.
  QEventLoop boucle;
  QTimer controle;
  QObject::connect(&controle, &QTimer::timeout, [&] {
    if (ouvrierFini.load()) boucle.quit();
  });
  controle.start(5);
  QTimer::singleShot(kAttenteMaxMs, &boucle, [&] { boucle.quit(); });
  boucle.exec();
  ouvrier.join();
  EXPECT_TRUE(ouvrierFini.load());
  EXPECT_TRUE(ouvrierEnAttente);
  ASSERT_EQ(pilote.Vus().size(), 1u);
  EXPECT_EQ(pilote.Vus()[0].Titre, "Assertion non valide : sur un ouvrier");
  // The main thread's option is the standard one.
  EXPECT_THROW(Echouer(u"principal"), EAssertionEchouee);
}

// The child roles: a debugger is said to be attached.
TEST(GestionAssertionsRole, DISABLED_StopInTheDebugger) {
  (void)RemplacerTestDebogueur(&AvecDebogueur);
  InstallerGestionAssertions();
  OptionsLibrairies().assertions.OptionAssertThreadPrincipal = cAssertAsmInt3;
  // The trap ends the process by a signal, and a zero limit keeps it from leaving a core file.
  const rlimit sansCoeur{0, 0};
  (void)::setrlimit(RLIMIT_CORE, &sansCoeur);
  test::SignalerAuParent("avant");
  Echouer(u"point d'arrêt");
  // Must not be reached: the parent checks that this line is missing while "avant" is there.
  test::SignalerAuParent("après");
}

TEST(GestionAssertionsRole, DISABLED_DialogueWritesToTheDebuggerFirst) {
  (void)RemplacerTestDebogueur(&AvecDebogueur);
  InstallerGestionAssertions();
  OptionsLibrairies().assertions.OptionAssertThreadPrincipal = cAssertDialogue;
  test::TPiloteDialogues pilote;
  pilote.Cliquer(kContinuer);
  Echouer(u"message au débogueur");
  test::SignalerAuParent(pilote.Vus().size() == 1 ? "boîte vue" : "pas de boîte");
}

// Reads until there are no more lines, and is called before Attendre so that the child's output is
// drained while it runs. The loop tests whether a line was received, so an empty line does not end
// it.
std::vector<std::string> LignesEnfant(platform::TProcessusEnfant& AEnfant) {
  std::vector<std::string> lignes;
  while (std::optional<std::string> ligne = AEnfant.LireLigne()) lignes.push_back(*ligne);
  return lignes;
}

TEST(GestionAssertionsEnfant, WithADebuggerTheDebuggerStopEndsTheProgramBySigtrapAndTheBoxWritesToItFirst) {
  const std::string programme = platform::CheminExecutable();
  {
    platform::TProcessusEnfant enfant(programme,
                                      {programme, "--gtest_filter=GestionAssertionsRole.DISABLED_StopInTheDebugger",
                                       "--gtest_also_run_disabled_tests"});
    const std::vector<std::string> lignes = LignesEnfant(enfant);
    const int statut = enfant.Attendre();
    EXPECT_NE(std::find(lignes.begin(), lignes.end(), "@@avant"), lignes.end());
    EXPECT_EQ(std::find(lignes.begin(), lignes.end(), "@@après"), lignes.end());
    // Death by a signal is reported as 128 plus its number: 128 + 5 = 133.
    EXPECT_EQ(statut, 128 + 5);  // SIGTRAP
  }
  {
    platform::TProcessusEnfant enfant(
        programme,
        {programme, "--gtest_filter=GestionAssertionsRole.DISABLED_DialogueWritesToTheDebuggerFirst",
         "--gtest_also_run_disabled_tests"},
        true);
    const std::vector<std::string> lignes = LignesEnfant(enfant);
    EXPECT_EQ(enfant.Attendre(), 0);
    // rfind with position 0 can match only at the start of the line, so this is a prefix test.
    const auto trace = std::find_if(lignes.begin(), lignes.end(), [](const std::string& ALigne) {
      return ALigne.rfind("Assertion non valide ", 0) == 0;
    });
    ASSERT_NE(trace, lignes.end());
    EXPECT_NE(trace->find("/GestionAssertionsTest.cpp("), std::string::npos);
    EXPECT_NE(trace->find(") :message au débogueur"), std::string::npos);
    const auto boite = std::find(lignes.begin(), lignes.end(), "@@boîte vue");
    ASSERT_NE(boite, lignes.end());
    // Both iterators point into the same list, so their offsets give the order in which the lines
    // were received.
    EXPECT_LT(trace - lignes.begin(), boite - lignes.begin());
  }
}

}  // namespace
}  // namespace ql::test_GestionAssertions
