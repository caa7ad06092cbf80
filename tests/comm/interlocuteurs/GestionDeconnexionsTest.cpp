/*
 * Checks who gets told when a watched client leaves an interlocutor, and what the journal of these
 * watches writes. The fixture gives the manager a journal in a temporary folder and one recording
 * subscriber; the tests start and stop watches on two interlocutors, announce departures directly
 * through the interlocutor's own subscribers, and read back the notifications or the journal's
 * lines. The subscriber count of an interlocutor serves to see whether the manager is still
 * attached to it. The journal must be switched on before the events it is to record, and a
 * separate test covers what happens before that.
 */
#include "comm/interlocuteurs/GestionDeconnexions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/JournalGestionDeconnexions.h"
#include "framework/base/Format.h"
#include "framework/base/ValeurJson.h"
#include "framework/systeme/QLPath.h"
#include "tests/commun/RegexDeTest.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/VerdictJq.h"

namespace ql::test_GestionDeconnexions {
namespace {

// The texts of a journal file's lines, after their local time stamp
// "dd/mm/yyyy hh:nn:ss:zzz : ".
std::vector<String> TextesJournal(const String& AFichier) {
  std::vector<String> textes;
  for (const std::string& ligne : tests::LignesFichier(StringVersUtf8(AFichier))) {
    // The stamp takes 10 characters for the date, one space and 12 for the time, 23 in all; the
    // separator fills positions 23 to 25 and the text begins at 26. A line shorter than 23
    // characters makes substr throw.
    EXPECT_EQ(ligne.substr(23, 3), " : ") << ligne;
    textes.push_back(Utf8VersString(ligne.substr(26)));
  }
  return textes;
}

// One notification as received: Serveur tells which callback it came through. The server callback
// names no interlocutor, so IdInterlocuteur is then the zero identifier.
struct TNotification {
  bool Serveur;
  TGUID Identifiant;
  TGUID IdInterlocuteur;
  bool operator==(const TNotification&) const = default;
};

class TAbonneDeconnexionsEssai : public TImplemente<TObjetInterfacable, IAbonneDeconnexions> {
 public:
  TAbonneDeconnexionsEssai() : TImplemente(true) {}
  void SurSuppressionIdentifiantImageClient(const TGUID& AIdInterlocuteur,
                                            const IPtr<IInterlocuteur>& AInterlocuteur) override {
    Recues.push_back({false, AIdInterlocuteur, AInterlocuteur->GetIdentifiant()});
  }
  void SurSuppressionIdentifiantImageServeur(const TGUID& AIdInterlocuteur) override {
    Recues.push_back({true, AIdInterlocuteur, TGUID{}});
  }
  std::vector<TNotification> Recues;
};

class GestionDeconnexionsTest : public testing::Test {
 protected:
  void SetUp() override {
    // Switched on before the manager exists, so the activation line is the first of the file.
    Journal->SetActif(true);
    Gestion = Creer<TGestionDeconnexions>(Journal);
    Gestion->GetAbonnes()->AjouterAbonne(IPtr<IAbonneDeconnexions>(Abonne));
  }
  void TearDown() override { Gestion->GetAbonnes()->RetirerAbonne(IPtr<IAbonneDeconnexions>(Abonne)); }
  // What an interlocutor tells its subscribers when AId leaves its image
  // identifiers.
  static void Retirer(const IPtr<TInterlocuteur>& AInterlocuteur, const TGUID& AId) {
    // Sends the notification alone; the interlocutor's image identifiers are not touched, so the
    // tests can announce the departure of an identifier they did not register there.
    AInterlocuteur->GetAbonnes()->InvocateurDe<IAbonneInterlocuteur>()->SurSuppressionIdentifiantImage(AId);
  }
  static int32_t NombreAbonnes(const IPtr<TInterlocuteur>& AInterlocuteur) {
    return AInterlocuteur->GetAbonnes()->NombreAbonnes();
  }

  // Declared before Journal, whose initialiser builds its path from this folder.
  TDossierTemporaireTest Dossier;
  IPtr<TJournalGestionDeconnexions> Journal = Creer<TJournalGestionDeconnexions>(
      TPath::Combine({Utf8VersString(Dossier.Chemin().string()), u"GestionDeconnexions", u".log"}));
  IPtr<TAbonneDeconnexionsEssai> Abonne = Creer<TAbonneDeconnexionsEssai>();
  IPtr<TGestionDeconnexions> Gestion;
  IPtr<TInterlocuteur> A = Creer<TInterlocuteur>(0x2000);
  IPtr<TInterlocuteur> B = Creer<TInterlocuteur>(0x2000);
  const TGUID X = CreerGUID();
};

TEST_F(GestionDeconnexionsTest, UnClientSurveilleSurDeuxInterlocuteursNEstSignaleQuePourCeluiQuIlQuitte) {
  // A baseline instead of 0, so the checks do not depend on subscribers present from the start; it
  // is used for B too, which is created the same way.
  const int32_t abonnesAvant = NombreAbonnes(A);
  Gestion->SurveillerClient(X, A, u"sur A");
  Gestion->SurveillerClient(X, B, u"sur B");
  EXPECT_EQ(NombreAbonnes(A), abonnesAvant + 1);
  Retirer(B, X);
  EXPECT_EQ(Abonne->Recues, (std::vector<TNotification>{{false, X, B->GetIdentifiant()}}));
  // Another identifier leaving A is nobody's concern.
  Retirer(A, CreerGUID());
  EXPECT_EQ(Abonne->Recues.size(), 1u);

  // Watched twice on A: stopped twice before A is no longer subscribed to.
  Gestion->SurveillerClient(X, A, u"encore");
  // Watches on the same pair are counted: after two starts, the first stop leaves one and the
  // subscription stays, the second leaves none and ends it, and a third does not throw.
  Gestion->ArreterSurveillanceClient(X, A->GetIdentifiant(), u"fin 1");
  EXPECT_EQ(NombreAbonnes(A), abonnesAvant + 1);
  Gestion->ArreterSurveillanceClient(X, A->GetIdentifiant(), u"fin 2");
  EXPECT_EQ(NombreAbonnes(A), abonnesAvant);
  EXPECT_NO_THROW(Gestion->ArreterSurveillanceClient(X, A->GetIdentifiant(), u"fin 3"));
  Retirer(A, X);
  EXPECT_EQ(Abonne->Recues.size(), 1u);
  // Freeing the watchers unsubscribes from the rest.
  Gestion->Vider();
  EXPECT_EQ(NombreAbonnes(B), abonnesAvant);
  Retirer(B, X);
  EXPECT_EQ(Abonne->Recues.size(), 1u);
}

TEST_F(GestionDeconnexionsTest, LeJournalDitChaqueSurveillanceEtChaqueEvenement) {
  const String a = A->GetIdentifiant().EnTexte();
  const String x = X.EnTexte();
  // Server watches concern no particular client; their journal lines show the zero identifier in
  // its place.
  const String zero = TGUID{}.EnTexte();
  Gestion->SurveillerClient(X, A, u"session 1");
  Retirer(A, X);
  // A stop for an identifier not watched only journals.
  const TGUID autre = CreerGUID();
  Gestion->ArreterSurveillanceClient(autre, A->GetIdentifiant(), u"inconnu");
  Gestion->ArreterSurveillanceClient(X, A->GetIdentifiant(), u"fermée");
  Gestion->SurveillerServeur(A, u"serveur");
  Gestion->ArreterSurveillanceServeur(A, u"fin serveur");
  // Eight lines: the activation, the start for X, the departure and its notification, two stops,
  // then the start and stop of the server watch. The stop for the unknown identifier is written
  // like the other.
  EXPECT_EQ(TextesJournal(Journal->GetNomFichier()),
            (std::vector<String>{
                u"Trace activée",
                u"TGestionDeconnexions.TAbonneInterlocuteursClient.DemarrerSurveillance (de \"" + x +
                    u"\" sur l'interlocuteur \"" + a + u"\") session 1",
                u"TGestionDeconnexions.TAbonneInterlocuteurClient.SurSuppressionIdentifiantImage (" + x + u")",
                u"  --> Notification pour interlocuteur " + a,
                u"TGestionDeconnexions.TAbonneInterlocuteursClient.ArreterSurveillance (de \"" + autre.EnTexte() +
                    u"\" sur l'interlocuteur \"" + a + u"\") inconnu",
                u"TGestionDeconnexions.TAbonneInterlocuteursClient.ArreterSurveillance (de \"" + x +
                    u"\" sur l'interlocuteur \"" + a + u"\") fermée",
                u"TGestionDeconnexions.TAbonneInterlocuteursServeur.DemarrerSurveillance (de \"" + zero +
                    u"\" sur l'interlocuteur \"" + a + u"\") serveur",
                u"TGestionDeconnexions.TAbonneInterlocuteursServeur.ArreterSurveillance (de \"" + zero +
                    u"\" sur l'interlocuteur \"" + a + u"\") fin serveur",
            }));
  EXPECT_EQ(Abonne->Recues.size(), 1u);
  // Inactive, the journal writes nothing but its deactivation line.
  Journal->SetActif(false);
  Gestion->SurveillerClient(X, A, u"muet");
  // The eight lines above plus the deactivation line; the watch started just before adds none.
  EXPECT_EQ(TextesJournal(Journal->GetNomFichier()).size(), 9u);
  EXPECT_EQ(TextesJournal(Journal->GetNomFichier()).back(), u"Trace désactivée");
  Gestion->ArreterSurveillanceClient(X, A->GetIdentifiant(), u"muet");
}

TEST_F(GestionDeconnexionsTest, LeSurveillantServeurSignaleTouteImageQuiQuitte) {
  Gestion->SurveillerServeur(A, u"serveur");
  const TGUID premier = CreerGUID();
  const TGUID second = CreerGUID();
  Retirer(A, premier);
  Retirer(A, second);
  Retirer(B, CreerGUID());  // not watched
  EXPECT_EQ(Abonne->Recues, (std::vector<TNotification>{{true, premier, TGUID{}}, {true, second, TGUID{}}}));
  // The client watcher journals nothing of it.
  EXPECT_EQ(TextesJournal(Journal->GetNomFichier()).size(), 2u);
  Gestion->ArreterSurveillanceServeur(A, u"fin");
  // Departures after the stop are no longer reported, so the count stays at 2.
  Retirer(A, premier);
  EXPECT_EQ(Abonne->Recues.size(), 2u);
}

// The journal starts inactive: lines given before it is switched on are
// lost; it writes one file a day in its folder, named by the local date.
TEST(JournalGestionDeconnexions, LinesBeforeActivationAreLost) {
  TDossierTemporaireTest dossier;
  const String chemin = TPath::Combine({Utf8VersString(dossier.Chemin().string()), u"GestionDeconnexions", u".log"});
  const auto journal = Creer<TJournalGestionDeconnexions>(chemin);
  EXPECT_FALSE(journal->GetActif());
  EXPECT_TRUE(journal->GetQuotidien());
  EXPECT_EQ(journal->GetNom(), u"DebugDeconnexions");
  EXPECT_EQ(journal->GetTailleMaxMo(), 5);
  const TGUID id = TGUID::Litteral("{00000000-0000-0000-0000-000000000001}");
  journal->JournaliserNotification(id);
  journal->JournaliserSuppressionIdentifiantImage(id);
  // Not even the folder is created while the journal is inactive.
  EXPECT_FALSE(std::filesystem::exists(dossier.Chemin() / "GestionDeconnexions"));
  journal->SetActif(true);
  journal->JournaliserNotification(id);
  // The two lines given earlier are not kept for later: after the activation line, only the
  // notification that follows it appears.
  EXPECT_EQ(TextesJournal(journal->GetNomFichier()),
            (std::vector<String>{u"Trace activée",
                                 u"  --> Notification pour interlocuteur {00000000-0000-0000-0000-000000000001}"}));
  EXPECT_TRUE(test::TRegexDeTest("\\d{4}-\\d\\d-\\d\\d\\.log").Correspond(StringVersUtf8(TPath::NomDe(journal->GetNomFichier()))));
}

}  // namespace
}  // namespace ql::test_GestionDeconnexions
