/*
 * Drives the error-report manager with a settable clock, recording journals, a captured console
 * and a factory that keeps the report services it makes, then checks what was journalled, printed
 * and sent. Tests build a manager through the fixture, raise exceptions at chosen dates, and read
 * the outcome from the fixture's own members, which a second manager made in the same test shares.
 * Flags on the doubles make a dependency raise, to show that handling an error lets nothing out.
 * The last two tests go through the application loop instead, whose exception handler is
 * process-wide and has to be handed back.
 */
#include "controller/journaux/GestionRapportErreur.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/application/InformationApplication.h"
#include "framework/base/Exception.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/systeme/AdministrateurLocal.h"
#include "framework/systeme/QLPartition.h"
#include "framework/systeme/Type_RestrictionsApiWindows.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "platform/systeme/Processus.h"
#include "tests/commun/JournalOperationsDeTest.h"

namespace ql::test_GestionRapportErreurTest {
namespace {

// The third class derives from the second so that a test can list only the base and check that the
// match follows inheritance.
QL_DECLARER_EXCEPTION(EErreurJournaliseeTest, Exception)
QL_DECLARER_EXCEPTION(EErreurIgnoreeTest, Exception)
QL_DECLARER_EXCEPTION(EErreurIgnoreeDeriveeTest, EErreurIgnoreeTest)

using TJournalOperationsTest = test::TJournalOperationsDeTest;

// Keeps what it is given as "message @ origin", so one string comparison checks both the text and
// the entry point that reported it.
class TJournalExceptionTest : public TImplemente<TObjetInterfacable, IJournalException> {
 public:
  TJournalExceptionTest() : TImplemente(true) {}
  void JournaliserException(const std::exception& AException, StringView AOrigine) override {
    // Raises a standard exception rather than one of the library's, and before recording, so a
    // failing journal leaves no entry.
    if (Leve) throw std::runtime_error("disque plein");
    Entrees.push_back(MessageException(AException) + u" @ " + String(AOrigine));
  }
  void JournaliserMessage(StringView /*ACategorie*/, StringView /*AMessage*/) override {}
  std::vector<String> Entrees;
  bool Leve = false;
};

// Holds the policy in memory: Active is the answer to a read, and Leve makes the read itself
// raise, which is a different case from a policy that says false.
class TPolitiqueTest : public TImplemente<TObjetInterfacable, IStockagePolitiqueRapportErreur> {
 public:
  explicit TPolitiqueTest(bool AActive) : TImplemente(true), Active(AActive) {}
  bool LirePolitique() override {
    if (Leve) throw Exception(u"fichier illisible");
    return Active;
  }
  void EcrirePolitique(bool AActive) override { Active = AActive; }
  bool Active;
  bool Leve = false;
};

// Supplies a value under the key AffichageCourant, which the report carries in a field of its own,
// along with a second, unrelated key.
class TFournisseurTest : public TImplemente<TObjetInterfacable, IFournisseurInformationsRapportErreur> {
 public:
  TFournisseurTest() : TImplemente(true) {}
  void AjouterInformations(TInformationsRapportErreur& AInformations) override {
    AInformations[u"AffichageCourant"] = u"Liste des utilisateurs";
    AInformations[u"Autre"] = u"x";
  }
};

// 09/08/2025 at hh:nn:ss.
TDateTime Le9Aout(int AHeure, int AMinute, int ASeconde) {
  return EncoderDate(2025, 8, 9) + EncoderHeure(AHeure, AMinute, ASeconde, 0);
}

class GestionRapportErreur : public ::testing::Test {
 protected:
  // The console restriction is a process-wide option: it is saved and forced to false so that
  // console output is expected whatever the setting was, then put back in TearDown for the tests
  // that follow.
  void SetUp() override {
    FServicesSansConsole = RestrictionsApiWindows().ServicesSansConsole;
    RestrictionsApiWindows().ServicesSansConsole = false;
  }
  void TearDown() override { RestrictionsApiWindows().ServicesSansConsole = FServicesSansConsole; }

  // The lambdas capture the fixture, so a manager built with them must not outlive it. They read
  // Maintenant and ServiceLeve at the moment of the call, which lets a test change either after
  // the manager is made.
  TDependancesRapportErreur Dependances() {
    TDependancesRapportErreur dependances;
    dependances.Maintenant = [this] { return Maintenant; };
    dependances.EcrireConsole = [this](StringView ATexte) { Console.emplace_back(ATexte); };
    dependances.CreerServiceRapport = [this](TypeCreationServiceRapportErreur ACreation) {
      // Raises before the service is made and kept, so a failed creation does not count in
      // Services.
      if (ServiceLeve) throw Exception(u"serveur injoignable");
      IPtr<TServiceRapportErreur> service = Creer<TServiceRapportErreur>(std::move(ACreation));
      // The same service is kept here and returned to the manager; that is how a test reads the
      // content of a report after it was sent.
      Services.push_back(service);
      return IPtr<IServiceRapportErreur>(service);
    };
    return dependances;
  }

  // Passing nullptr as APolitique means no policy at all. Both journals are the fixture's, so
  // entries add up across managers unless a test clears them.
  IPtr<TGestionRapportErreurService> Gestion(IPtr<IStockagePolitiqueRapportErreur> APolitique) {
    return Creer<TGestionRapportErreurService>(nullptr, Information, JournalException, Journal, std::move(APolitique),
                                               Dependances());
  }

  // Raises AException at each of the dates.
  void Lever(IGestionRapportErreur& AGestion, const std::exception& AException,
             const std::vector<TDateTime>& ADates) {
    for (TDateTime date : ADates) {
      // The clock moves before the call because the manager dates the error by it; it stays at the
      // last date afterwards.
      Maintenant = date;
      AGestion.GererException(nullptr, AException);
    }
  }

  // In order of creation, which is also the order in which the reports were asked for.
  std::vector<String> Commentaires() const {
    std::vector<String> commentaires;
    for (const auto& service : Services) commentaires.push_back(service->Envoi().Commentaire);
    return commentaires;
  }

  IPtr<IInformationApplication> Information = Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({19, 0, 3, 2}), win64, FRANCE, seAucune);
  IPtr<TJournalExceptionTest> JournalException = Creer<TJournalExceptionTest>();
  IPtr<TJournalOperationsTest> Journal = Creer<TJournalOperationsTest>();
  TDateTime Maintenant = Le9Aout(14, 3, 4);
  std::vector<String> Console;
  std::vector<IPtr<TServiceRapportErreur>> Services;
  bool ServiceLeve = false;

 private:
  bool FServicesSansConsole = false;
};

// The first error is sent at once with no comment. Its four repeats, 14:03:05 to 14:04:01, are
// only counted. A different error at 14:05:00 then causes two reports: the count of the old one,
// then the new one, hence three services in total.
TEST_F(GestionRapportErreur, LesRepetitionsDUneErreurPartentAvecLErreurSuivante) {
  IPtr<TGestionRapportErreurService> gestion = Gestion(Creer<TPolitiqueTest>(true));
  const Exception premiere(u"Index hors limites");
  Lever(*gestion, premiere,
        {Le9Aout(14, 3, 4), Le9Aout(14, 3, 5), Le9Aout(14, 3, 20), Le9Aout(14, 3, 40), Le9Aout(14, 4, 1)});
  ASSERT_EQ(Services.size(), 1u);
  EXPECT_EQ(Services[0]->Envoi().Commentaire, u"");
  EXPECT_EQ(Services[0]->Envoi().Date, Le9Aout(14, 3, 4));

  Lever(*gestion, EConvertError(u"'x' n'est pas un entier"), {Le9Aout(14, 5, 0)});
  ASSERT_EQ(Services.size(), 3u);
  EXPECT_EQ(Services[1]->Envoi().NomClasse, u"Exception");
  EXPECT_EQ(Services[1]->Envoi().Message, u"Index hors limites");
  // The count leaves out the occurrence already sent, and the date is that of the first repeat: 4
  // since 14:03:05, not 5 since 14:03:04.
  EXPECT_EQ(Services[1]->Envoi().Commentaire, u"Cette erreur est apparue 4 fois depuis le 09/08/2025 à 14:03:05");
  EXPECT_EQ(Services[2]->Envoi().NomClasse, u"EConvertError");
  EXPECT_EQ(Services[2]->Envoi().Commentaire, u"");
  EXPECT_EQ(Services[2]->Envoi().Date, Le9Aout(14, 5, 0));
}

// The hour runs from the last report, not from the first repeat: 14:59:59 is 3599 seconds after
// 14:00:00 and sends nothing, while 15:00:01 is 3601 seconds after and sends, though only 50
// minutes have passed since 14:10:00.
TEST_F(GestionRapportErreur, UneRepetitionApresUneHeureEnvoieLeCompte) {
  IPtr<TGestionRapportErreurService> gestion = Gestion(Creer<TPolitiqueTest>(true));
  const Exception erreur(u"Accès refusé");
  Lever(*gestion, erreur, {Le9Aout(14, 0, 0), Le9Aout(14, 10, 0), Le9Aout(14, 59, 59)});
  EXPECT_EQ(Services.size(), 1u);
  Lever(*gestion, erreur, {Le9Aout(15, 0, 1)});
  ASSERT_EQ(Services.size(), 2u);
  // The repeat that triggers the report is counted in it: 14:10:00, 14:59:59 and 15:00:01 make 3.
  EXPECT_EQ(Services[1]->Envoi().Commentaire, u"Cette erreur est apparue 3 fois depuis le 09/08/2025 à 14:10:00");
  // Counting starts again from that report.
  Lever(*gestion, erreur, {Le9Aout(15, 30, 0)});
  // 15:30:00 is under thirty minutes after the report of 15:00:01, so this repeat waits.
  EXPECT_EQ(Services.size(), 2u);
}

// The number of repeats has a ceiling of its own, apart from the hour: 1000 of them at 14:01:00
// send nothing, and one more at 14:02:00 sends the count of 1001 just two minutes after the first
// report.
TEST_F(GestionRapportErreur, La1001eRepetitionDansLHeureEnvoie1001) {
  IPtr<TGestionRapportErreurService> gestion = Gestion(Creer<TPolitiqueTest>(true));
  const Exception erreur(u"Délai dépassé");
  Lever(*gestion, erreur, {Le9Aout(14, 0, 0)});
  for (int i = 0; i < 1000; ++i) Lever(*gestion, erreur, {Le9Aout(14, 1, 0)});
  EXPECT_EQ(Services.size(), 1u);
  Lever(*gestion, erreur, {Le9Aout(14, 2, 0)});
  ASSERT_EQ(Services.size(), 2u);
  EXPECT_EQ(Services[1]->Envoi().Commentaire, u"Cette erreur est apparue 1001 fois depuis le 09/08/2025 à 14:01:00");
}

TEST_F(GestionRapportErreur, SansPolitiqueOuPolitiqueFausseToutEstJournaliseRienNEstEnvoye) {
  for (const bool avecPolitique : {false, true}) {
    SCOPED_TRACE(avecPolitique);
    // Both passes write to the same doubles, so they are emptied for the counts below to concern
    // one manager only.
    Journal->Entrees.clear();
    JournalException->Entrees.clear();
    Console.clear();
    IPtr<TGestionRapportErreurService> gestion =
        Gestion(avecPolitique ? IPtr<IStockagePolitiqueRapportErreur>(Creer<TPolitiqueTest>(false)) : nullptr);
    // The same error twice: grouping repeats applies to reports, not to the journal, so both
    // occurrences must be written.
    Lever(*gestion, EConvertError(u"valeur incorrecte"), {Le9Aout(14, 0, 0), Le9Aout(14, 0, 1)});
    Lever(*gestion, std::runtime_error("hors de la bibliothèque"), {Le9Aout(14, 0, 2)});

    EXPECT_TRUE(Services.empty());
    // Class name, message and exception address, joined by " - ". The console line is this text
    // behind a prefix.
    const String texte = u"EConvertError - valeur incorrecte - 0000000000000000";
    ASSERT_EQ(Journal->Entrees.size(), 3u);
    EXPECT_EQ(Journal->Entrees[0].Categories, TCategoriesJournal{u"TRACE"});
    EXPECT_EQ(Journal->Entrees[0].Message, texte);
    // A standard exception is handled too, and its class is named without its namespace.
    EXPECT_EQ(Journal->Entrees[2].Message, u"runtime_error - hors de la bibliothèque - 0000000000000000");
    ASSERT_EQ(Console.size(), 3u);
    EXPECT_EQ(Console[0], u"EXCEPTION : " + texte);
    EXPECT_EQ(JournalException->Entrees[0], u"valeur incorrecte @ OnGestionExceptionApplication");
  }
}

// Only the console is silenced by the option; the journal still gets its entry.
TEST_F(GestionRapportErreur, SansConsoleRienNEstEcritALaConsole) {
  RestrictionsApiWindows().ServicesSansConsole = true;
  IPtr<TGestionRapportErreurService> gestion = Gestion(nullptr);
  Lever(*gestion, Exception(u"e"), {Le9Aout(14, 0, 0)});
  EXPECT_TRUE(Console.empty());
  EXPECT_EQ(Journal->Entrees.size(), 1u);
}

TEST_F(GestionRapportErreur, ClassesIgnoreesEtJournaliseesSeulement) {
  IPtr<TGestionRapportErreurService> gestion = Gestion(Creer<TPolitiqueTest>(true));
  gestion->AjouterClasseIgnoree(EErreurIgnoreeTest::ClassInfo());
  gestion->AjouterClasseJournaliseeSeulement(EErreurJournaliseeTest::ClassInfo());
  // Only the base class was listed, yet the derived one is ignored as well.
  EXPECT_EQ(gestion->Classer(EErreurIgnoreeDeriveeTest(u"")), kRapportErreurIgnore);
  EXPECT_EQ(gestion->Classer(EErreurJournaliseeTest(u"")), kRapportErreurJournalise);
  // Sending is the default for a class in neither list, including one from outside the library.
  EXPECT_EQ(gestion->Classer(Exception(u"")), kRapportErreurEnvoye);
  EXPECT_EQ(gestion->Classer(std::logic_error("")), kRapportErreurEnvoye);

  Lever(*gestion, EErreurIgnoreeDeriveeTest(u"ignorée"), {Le9Aout(14, 0, 0)});
  // An ignored error leaves no trace in either journal, whereas a journalled-only one is written
  // but makes no report, even with the policy active.
  EXPECT_TRUE(Journal->Entrees.empty());
  EXPECT_TRUE(JournalException->Entrees.empty());
  Lever(*gestion, EErreurJournaliseeTest(u"journalisée"), {Le9Aout(14, 0, 0)});
  EXPECT_EQ(Journal->Entrees.size(), 1u);
  EXPECT_TRUE(Services.empty());

  // The journalled-only list wins over the ignored one.
  gestion->AjouterClasseJournaliseeSeulement(EErreurIgnoreeTest::ClassInfo());
  EXPECT_EQ(gestion->Classer(EErreurIgnoreeDeriveeTest(u"")), kRapportErreurJournalise);
}

// The report service and both journals fail together, then the policy read as well. The messages
// differ so that the errors are not taken for repeats of one another.
TEST_F(GestionRapportErreur, RienNeSortDuGestionnaire) {
  auto politique = Creer<TPolitiqueTest>(true);
  IPtr<TGestionRapportErreurService> gestion = Gestion(politique);
  ServiceLeve = true;
  JournalException->Leve = true;
  Journal->Leve = true;
  EXPECT_NO_THROW(Lever(*gestion, Exception(u"a"), {Le9Aout(14, 0, 0)}));
  EXPECT_NO_THROW(Lever(*gestion, Exception(u"b"), {Le9Aout(14, 0, 1)}));
  politique->Leve = true;
  EXPECT_NO_THROW(Lever(*gestion, Exception(u"c"), {Le9Aout(14, 0, 2)}));
  // The console still had its turn.
  EXPECT_EQ(Console.size(), 3u);

  // A failing service does not make the repeats of the error count as new.
  politique->Leve = false;
  Lever(*gestion, Exception(u"d"), {Le9Aout(14, 0, 3)});
  ServiceLeve = false;
  // The service works again, but this is the second "d" in one second: the failed attempt at
  // 14:00:03 already counted as its report, so the repeat waits and Services stays empty.
  Lever(*gestion, Exception(u"d"), {Le9Aout(14, 0, 4)});
  EXPECT_TRUE(Services.empty());
}

TEST_F(GestionRapportErreur, LeRapportPorteLApplicationLePosteEtLesInformationsDesFournisseurs) {
  // Declared before the errors are raised and alive until the end of the test, so the
  // administrator field has a known value on whatever account runs it.
  TAdministrateurLocalSimule administrateur(true);
  IPtr<TGestionRapportErreurService> gestion = Gestion(Creer<TPolitiqueTest>(true));
  auto fournisseur = Creer<TFournisseurTest>();
  gestion->AjouterFournisseur(fournisseur);
  Lever(*gestion, ERangeError(u"hors limites"), {Le9Aout(14, 3, 5)});
  ASSERT_EQ(Services.size(), 1u);
  const TypeCreationServiceRapportErreur& creation = Services[0]->Creation();
  EXPECT_EQ(creation.IdProduit, u"VELMORA");
  EXPECT_EQ(creation.CodeGenreApplication, Information->CodeGenreApplication());
  EXPECT_EQ(creation.CodePays, u"FR");
  EXPECT_EQ(creation.Version, u"19.0.3.2");
  EXPECT_EQ(creation.Plateforme, LibellePlateforme(win64));
  EXPECT_EQ(creation.AdresseException, u"0000000000000000");
  const TypeEnvoiRapportErreur& envoi = Services[0]->Envoi();
  // Values that depend on the machine are compared with what the library's own functions return
  // here, not with constants.
  EXPECT_EQ(envoi.NomPoste, GetNomDNSPoste());
  EXPECT_FALSE(envoi.VersionOS.empty());
  EXPECT_EQ(envoi.NomClasse, u"ERangeError");
  EXPECT_EQ(envoi.Message, u"hors limites");
  EXPECT_EQ(envoi.AffichageCourant, u"Liste des utilisateurs");
  EXPECT_EQ(envoi.SeparateurDecimal, u',');
  EXPECT_TRUE(envoi.AdministrateurLocal);
  EXPECT_EQ(envoi.DisqueReseau, TQLPartition::EstDisqueDistant(Utf8VersString(platform::CheminExecutable())));

  gestion->RetirerFournisseur(fournisseur);
  // Same class one second later, but another message: that makes it a different error, so it is
  // sent at once and shows the report without the provider.
  Lever(*gestion, ERangeError(u"autre"), {Le9Aout(14, 3, 6)});
  ASSERT_EQ(Services.size(), 2u);
  EXPECT_EQ(Services[1]->Envoi().AffichageCourant, u"");
}

// Calls EnvoyerRapport directly, with no policy: the reports still go out, so the policy is
// consulted before this method and not in it. The date comes from the argument instead of the
// clock.
TEST_F(GestionRapportErreur, LOrigineEntreDansLeCommentaire) {
  IPtr<TGestionRapportErreurService> gestion = Gestion(nullptr);
  const Exception erreur(u"e");
  gestion->EnvoyerRapport(erreur, Le9Aout(14, 0, 0), u"Sauvegarde");
  gestion->EnvoyerRapport(erreur, Le9Aout(14, 0, 1), u"Sauvegarde");
  gestion->EnvoyerRapport(erreur, Le9Aout(14, 0, 2), u"Sauvegarde");
  gestion->EnvoyerRapport(Exception(u"f"), Le9Aout(14, 0, 3), u"Purge");
  // The pending count for "e" leaves with the call that flushed it and takes that call's origin,
  // "Purge", although its repeats came from "Sauvegarde".
  EXPECT_EQ(Commentaires(), (std::vector<String>{u"Sauvegarde",
                                                 u"Purge (Cette erreur est apparue 2 fois depuis le 09/08/2025 à 14:00:01)",
                                                 u"Purge"}));
}

TEST_F(GestionRapportErreur, LeGestionnaireRecoitLesExceptionsDeLaBoucleEtRendLaPlaceEnPartant) {
  bool precedentAppele = false;
  // A marker handler is put in place first, so that the manager has a recognisable predecessor to
  // restore; the handler found before it is kept for the end of the test.
  const TGestionnaireExceptionBoucle avant =
      SetGestionnaireExceptionBoucle([&precedentAppele](std::exception_ptr) { precedentAppele = true; });
  {
    // Building the manager is enough to make it the loop's handler, and leaving this block
    // destroys it.
    IPtr<TGestionRapportErreurService> gestion = Gestion(Creer<TPolitiqueTest>(true));
    TBouclePrincipale::ProgrammerMinuterie(1, [] { throw EConvertError(u"dans la boucle"); });
    // An int is no std::exception and has neither class nor message to read; the manager journals
    // it as "Exception" with "Exception inconnue" and still sends a report.
    TBouclePrincipale::ProgrammerMinuterie(2, [] { throw 42; });
    // The longest delay, so that both throwing timers fire before the loop is asked to end.
    TBouclePrincipale::ProgrammerMinuterie(5, [] { DemanderFinBoucleApplication(); });
    ExecuterBoucleApplication();
    TServicesApplication::Finaliser();
    ASSERT_EQ(Journal->Entrees.size(), 2u);
    EXPECT_EQ(Journal->Entrees[0].Message, u"EConvertError - dans la boucle - 0000000000000000");
    EXPECT_EQ(Journal->Entrees[1].Message, u"Exception - Exception inconnue - 0000000000000000");
    EXPECT_EQ(Services.size(), 2u);
  }
  EXPECT_FALSE(precedentAppele);
  // The handler set before is back.
  const TGestionnaireExceptionBoucle remis = SetGestionnaireExceptionBoucle(avant);
  ASSERT_TRUE(remis);
  // Setting a handler returns the one in place; calling it is how the test recognises the marker.
  remis(std::make_exception_ptr(Exception(u"x")));
  EXPECT_TRUE(precedentAppele);
}

// Two handlers alive at once, the first destroyed first: the second keeps
// handling the loop's exceptions, and once it goes the handler set before
// both is back (none points at a handler gone).
TEST_F(GestionRapportErreur, DeuxGestionnairesDetruitsDansLeDesordreNeLaissentAucunGestionnairePerime) {
  bool precedentAppele = false;
  const TGestionnaireExceptionBoucle avant =
      SetGestionnaireExceptionBoucle([&precedentAppele](std::exception_ptr) { precedentAppele = true; });
  // A separate exception journal for the second manager tells which of the two handled an error;
  // the operations journal is common to both.
  const IPtr<TJournalExceptionTest> journalSecond = Creer<TJournalExceptionTest>();
  IPtr<TGestionRapportErreurService> premier = Gestion(Creer<TPolitiqueTest>(false));
  IPtr<TGestionRapportErreurService> second = Creer<TGestionRapportErreurService>(
      nullptr, Information, journalSecond, Journal, Creer<TPolitiqueTest>(false), Dependances());
  const auto leverDansLaBoucle = [](String AMessage) {
    // The message is captured by value because the timer runs later, from the loop.
    TBouclePrincipale::ProgrammerMinuterie(1, [AMessage] { throw EConvertError(AMessage); });
    TBouclePrincipale::ProgrammerMinuterie(5, [] { DemanderFinBoucleApplication(); });
    ExecuterBoucleApplication();
    TServicesApplication::Finaliser();
  };
  leverDansLaBoucle(u"deux vivants");
  // The first manager goes while the second is still the loop's handler: its departure must not
  // put the marker back over the second.
  premier = nullptr;
  leverDansLaBoucle(u"le second seul");
  // The first manager handled nothing, even while alive: the last one built is the one the loop
  // calls.
  EXPECT_TRUE(JournalException->Entrees.empty());
  EXPECT_EQ(journalSecond->Entrees,
            (std::vector<String>{u"deux vivants @ OnGestionExceptionApplication",
                                 u"le second seul @ OnGestionExceptionApplication"}));
  // The second manager's predecessor no longer exists, so restoring has to skip it and go back to
  // the marker.
  second = nullptr;
  EXPECT_FALSE(precedentAppele);
  const TGestionnaireExceptionBoucle remis = SetGestionnaireExceptionBoucle(avant);
  ASSERT_TRUE(remis);
  remis(std::make_exception_ptr(Exception(u"x")));
  EXPECT_TRUE(precedentAppele);
}

}  // namespace
}  // namespace ql::test_GestionRapportErreurTest
