/*
 * Checks how a secondary server is named and created when a data server is published. The
 * fixture's service notes each creation request, then inserts the record in the same user base
 * that the naming code consults, so each publication affects the name of the next. Failures of a
 * creation come back as 0 together with a message, which a handler registered in the process's
 * dictionary collects. The tests compare the names, the journal, the table and the collected
 * messages.
 */
#include "controller/gestionbu/PublicationServeurSecondaire.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "framework/configuration/PileGestionMessageSimple.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/objets/PorteeEnregistrements.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/serveurs/ServicesServeursDeTest.h"
#include "tests/commun/ThreadsDeTest.h"
#include "tests/data/netbase/InterlocuteurEnregistreur.h"
#include "tests/commun/GestionMessageSimpleDeTest.h"

namespace ql::test_PublicationServeurSecondaire {
namespace {

using test::TJournalAppels;

// The secondary-server service as the user base has it for these tests: the
// call is written down, then the record is created in the table, whose
// indexes refuse a taken identifier.
class TServeurSecondaireEnTable : public test::TServeurSecondaire {
 public:
  // Only a reference to the table is kept, so the table must outlive the service.
  TServeurSecondaireEnTable(TListeProxiesServicesInvocables* AListe, TJournalAppels& AJournal,
                            TXiServeurSecondaire& ATable)
      : TServeurSecondaire(AListe, AJournal), FTable(ATable) {}
  // ARacine reaches the journal only; the record is built without it. A test of the root must
  // therefore look at the journal or at RacinePublication, not at the table.
  void CreerAvecGUID(uint32_t ANumeroServeurDonnees, const String& AGUID, TypeGenreServeurSecondaire AGenre,
                     const String& ANomPublie, const String& ARacine, uint32_t& ANumeroCree) override {
    // The inherited call comes first, so the journal keeps the request even when the table then
    // refuses the record. The number it may leave in ANumeroCree is replaced by the one of the
    // record created, which callers use to read the record back.
    TServeurSecondaire::CreerAvecGUID(ANumeroServeurDonnees, AGUID, AGenre, ANomPublie, ARacine, ANumeroCree);
    ANumeroCree = FTable.CreerArticle(
        TBaseUtilisateursDeTest::ServeurSecondaire(AGUID, ANomPublie, AGenre, ANumeroServeurDonnees));
  }

 private:
  TXiServeurSecondaire& FTable;
};

// Each message shown, its caption first: "caption|message".
class TMessagesNotes : public test::TGestionMessageSimpleDeTest<> {
 public:
  // Answers OK at once, so a test that provokes an error goes on without anyone closing a message.
  int32_t Afficher(StringView AMessage, StringView ATitre) override {
    Messages.push_back(String(ATitre) + u"|" + String(AMessage));
    return kResultatMessageOk;
  }
  bool GetIndicateur() override { return true; }
  std::vector<String> Messages;
};

// The same text is expected for each failure tested, whether the identifier is taken or the base
// is absent.
const String kEchecAffiche = u"Création impossible !|Une publication de ce nom existe déjà.";

// A user base with the data servers SRV1 and SRV2, whose services offer the
// secondary-server one, and a simple-message handler in the process's
// dictionary for the time of the test.
class PublicationServeurSecondaire : public ::testing::Test {
 protected:
  void SetUp() override {
    Srv1 = ServeursDonnees->CreerArticle(TBaseUtilisateursDeTest::ServeurDonnees(u"{G1}", u"SRV1"));
    Srv2 = ServeursDonnees->CreerArticle(TBaseUtilisateursDeTest::ServeurDonnees(u"{G2}", u"SRV2"));
    // The service is given the table of the same base that Hote exposes. With another table,
    // created names would not count as taken and the numbering test would fail.
    CreerService<TServeurSecondaireEnTable>(Interlocuteur->GetServices(), Journal, *Secondaires);
    TSetupBaseXi::SetFournisseurServices(*Base.Base, Interlocuteur, nullptr);
    Portee.Enregistrer(IPileGestionMessageSimple::IID, Creer<TPileGestionMessageSimple>(Messages));
  }

  // A secondary server already published under that name.
  void Existant(uint32_t AServeur, TypeGenreServeurSecondaire AGenre, String ANom) {
    // The counter gives {E1}, {E2} and so on, because the table refuses a taken identifier. The E
    // prefix keeps these apart from the {S1} style used by the tests for their own publications.
    const String guid = u"{E" + Utf8VersString(std::to_string(++NbExistants)) + u"}";
    (void)Secondaires->CreerArticle(TBaseUtilisateursDeTest::ServeurSecondaire(guid, std::move(ANom), AGenre, AServeur));
  }

  TBaseUtilisateursDeTest Base;
  // The table pointers come from Base, so they must stay declared after it: members are
  // initialised in declaration order.
  TXiServeurDonnees* ServeursDonnees = Base.Base->GetTable<TXiServeurDonnees>();
  TXiServeurSecondaire* Secondaires = Base.Base->GetTable<TXiServeurSecondaire>();
  uint32_t Srv1 = 0;
  uint32_t Srv2 = 0;
  int NbExistants = 0;
  IPtr<TInterlocuteurEnregistreur> Interlocuteur =
      Creer<TInterlocuteurEnregistreur>("A", 8, std::make_shared<TJournalInterlocuteurs>());
  TJournalAppels Journal;
  IPtr<TGestionBaseUtilisateursDeTest> Hote = Creer<TGestionBaseUtilisateursDeTest>(Base.Base.get());
  IPtr<TMessagesNotes> Messages = Creer<TMessagesNotes>();
  // Declared last and so destroyed first, while Messages and the rest of the fixture still exist.
  TPorteeEnregistrements Portee{TSingletonDictionnaireExtensions::GetDictionnaireExtensions()};
};

TEST_F(PublicationServeurSecondaire, EachKindHasItsRootAndNameWord) {
  // The name is the data server's name, " - " and a word for the kind. A relay has neither root
  // nor name, not even the data server's prefix. No publication exists yet, so no number is added.
  const struct {
    TypeGenreServeurSecondaire Genre;
    const char16_t* Racine;
    const char16_t* Nom;
  } cas[] = {
      {GSS_ServeurHttp, u"kx", u"SRV1 - NET"},
      {GSS_ServeurServiceWeb, u"kxsw", u"SRV1 - SW"},
      {GSS_ClientEchangeData, u"", u"SRV1 - DATA"},
      {GSS_Relais, u"", u""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(static_cast<int>(c.Genre));
    EXPECT_EQ(RacinePublication(c.Genre), c.Racine);
    EXPECT_EQ(NomPublicationUnique(*Hote, Srv1, c.Genre), c.Nom);
  }
  EXPECT_TRUE(Messages->Messages.empty());
}

TEST_F(PublicationServeurSecondaire, SuccessivePublicationsOfADataServerAreNumbered) {
  std::vector<String> noms;
  for (const char16_t* guid : {u"{S1}", u"{S2}", u"{S3}"}) {
    // Each pass uses the same data server and kind, and the record it creates takes the name the
    // next pass would have had. The identifiers must differ, or the table would refuse the second
    // record.
    const uint32_t numero = CreerPublicationServeurSecondaire(*Hote, Srv1, guid, GSS_ServeurHttp);
    ASSERT_NE(numero, 0u);
    const TypeServeurSecondaire cree = Secondaires->GetArticle(numero);
    EXPECT_EQ(cree.GUID, guid);
    noms.push_back(cree.NomPublie);
  }
  EXPECT_EQ(noms, (std::vector<String>{u"SRV1 - NET", u"SRV1 - NET (1)", u"SRV1 - NET (2)"}));
  // The arguments follow the order of CreerAvecGUID, so #0 is the kind. The root stays kx for all
  // three: only the name is numbered.
  EXPECT_EQ(Journal, (TJournalAppels{
                         "CreerAvecGUID(" + std::to_string(Srv1) + ", '{S1}', #0, 'SRV1 - NET', 'kx')",
                         "CreerAvecGUID(" + std::to_string(Srv1) + ", '{S2}', #0, 'SRV1 - NET (1)', 'kx')",
                         "CreerAvecGUID(" + std::to_string(Srv1) + ", '{S3}', #0, 'SRV1 - NET (2)', 'kx')",
                     }));
  EXPECT_TRUE(Messages->Messages.empty());
}

TEST_F(PublicationServeurSecondaire, OnlyANameOfTheSameDataServerAndKindCounts) {
  // The same name under another kind or another data server is free.
  Existant(Srv1, GSS_ServeurServiceWeb, u"SRV1 - NET");
  Existant(Srv2, GSS_ServeurHttp, u"SRV1 - NET");
  // Both records above carry the wanted name, yet it comes back without a number: the first
  // differs by kind, the second by data server.
  EXPECT_EQ(NomPublicationUnique(*Hote, Srv1, GSS_ServeurHttp), u"SRV1 - NET");
  // Names compare without regard to case; the first free number is taken.
  Existant(Srv1, GSS_ServeurHttp, u"srv1 - net");
  Existant(Srv1, GSS_ServeurHttp, u"SRV1 - NET (2)");
  // The plain name is taken by its lower-case form and (2) is taken too, so the gap at (1) is
  // filled rather than continuing at (3).
  EXPECT_EQ(NomPublicationUnique(*Hote, Srv1, GSS_ServeurHttp), u"SRV1 - NET (1)");
  Existant(Srv1, GSS_ServeurHttp, u"SRV1 - NET (1)");
  EXPECT_EQ(NomPublicationUnique(*Hote, Srv1, GSS_ServeurHttp), u"SRV1 - NET (3)");
  // A relay's empty name is numbered once taken.
  Existant(Srv1, GSS_Relais, u"");
  // The suffix is a space and the number in brackets, added to an empty name, hence the leading
  // space.
  EXPECT_EQ(NomPublicationUnique(*Hote, Srv1, GSS_Relais), u" (1)");
  // Asking for a name under an unknown data server raises and shows nothing, whereas creating a
  // publication for one shows the error and answers 0, as the next test checks.
  EXPECT_THROW((void)NomPublicationUnique(*Hote, 999, GSS_ServeurHttp), EExceptionArticleInexistant);
  EXPECT_TRUE(Messages->Messages.empty());
}

TEST_F(PublicationServeurSecondaire, AFailedCreationShowsTheErrorAndAnswersZero) {
  // Takes the identifier {S1} for the first row below. The name is no obstacle there, since a
  // second publication would be called SRV1 - NET (1).
  ASSERT_NE(CreerPublicationServeurSecondaire(*Hote, Srv1, u"{S1}", GSS_ServeurHttp), 0u);
  const int32_t avant = Secondaires->GetNbArticles();
  const IPtr<TGestionBaseUtilisateursDeTest> sansBase = Creer<TGestionBaseUtilisateursDeTest>(nullptr);
  TBaseUtilisateursDeTest sansService;
  const IPtr<TInterlocuteurEnregistreur> fournisseurVide =
      Creer<TInterlocuteurEnregistreur>("B", 8, std::make_shared<TJournalInterlocuteurs>());
  TSetupBaseXi::SetFournisseurServices(*sansService.Base, fournisseurVide, nullptr);
  const IPtr<TGestionBaseUtilisateursDeTest> hoteSansService =
      Creer<TGestionBaseUtilisateursDeTest>(sansService.Base.get());
  // This second base gets its own data server, so that a name can be made and the absent service
  // is the only reason to fail.
  const uint32_t serveurSansService = sansService.Base->GetTable<TXiServeurDonnees>()->CreerArticle(
      TBaseUtilisateursDeTest::ServeurDonnees(u"{G1}", u"SRV1"));
  const struct {
    const char* Cas;
    // A reference, so the hosts named in the rows must live until the loop ends.
    IGestionBaseUtilisateurs& Hote;
    uint32_t Serveur;
    const char16_t* GUID;
  } cas[] = {
      {"identifier taken", *Hote, Srv1, u"{S1}"},
      {"unknown data server", *Hote, 999, u"{S2}"},
      {"no base", *sansBase, Srv1, u"{S3}"},
      {"no secondary-server service", *hoteSansService, serveurSansService, u"{S4}"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    // Cleared for each row so that the comparison below proves exactly one message per failure.
    Messages->Messages.clear();
    EXPECT_EQ(CreerPublicationServeurSecondaire(c.Hote, c.Serveur, c.GUID, GSS_ServeurHttp), 0u);
    EXPECT_EQ(Messages->Messages, std::vector<String>{kEchecAffiche});
  }
  // The count was taken after the successful creation, so equality shows that no failed row left a
  // record in the fixture's table.
  EXPECT_EQ(Secondaires->GetNbArticles(), avant);

  // Without a base no name can be made: the same error, an empty name.
  Messages->Messages.clear();
  EXPECT_EQ(NomPublicationUnique(*sansBase, Srv1, GSS_ServeurHttp), u"");
  EXPECT_EQ(Messages->Messages, std::vector<String>{kEchecAffiche});
}

TEST_F(PublicationServeurSecondaire, ACallFromAnotherThreadStops) {
  // The arguments are ones that succeed on the main thread, as the numbering test shows, so the
  // thread is the only reason for the stop.
  QL_EXPECT_MAUVAIS_THREAD(test::SurUnAutreThread([&] {
                             (void)CreerPublicationServeurSecondaire(*Hote, Srv1, u"{S1}", GSS_ServeurHttp);
                           }),
                           "the main thread");
}

}  // namespace
}  // namespace ql::test_PublicationServeurSecondaire
