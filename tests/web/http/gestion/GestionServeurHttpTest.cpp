/*
 * Checks the class that manages an HTTP server: its listen URL, its journals, its stored options,
 * who may reach the journal pages, and how it starts and stops. Most tests take a configuration
 * from the bench, adjust it, have the bench create the server, then look at its state, its
 * messages, the application journal or the answers curl receives. Options go through an XML
 * parameters file that is read when a server is built and written by the setters, so tests running
 * several servers on one bench share that file. Its content is checked with xmllint, independently
 * of the code that writes it.
 */
#include "web/http/gestion/GestionServeurHttp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/base/Format.h"
#include "framework/configuration/RecuperateurConfiguration.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/web/http/gestion/ServeurHttpGereDeTest.h"

namespace ql::test_GestionServeurHttp {
namespace {

using test::TBancServeurHttpGere;
using test::TConfigurationServeurHttpGereDeTest;
using test::TServeurHttpGereDeTest;
using test::TTraitementTexteDeTest;

// What xmllint reads at an XPath of a file: its output, without end of
// line, and its exit status.
struct TLectureXmllint {
  std::string Texte;
  // Stays at -1 until the child process has ended, so a reading that never completed cannot pass
  // for a success.
  int Statut = -1;
};
// Starts xmllint through env, which finds it on the PATH, and bars it from the network. The output
// is read to its end before the wait for the exit status.
TLectureXmllint LireXPath(const std::string& AFichier, const std::string& AXPath) {
  platform::TProcessusEnfant xmllint("/usr/bin/env", {"env", "xmllint", "--nonet", "--xpath", AXPath, AFichier});
  TLectureXmllint lecture;
  while (const std::optional<std::string> ligne = xmllint.LireLigne()) {
    // The separator goes before a line, not after it, so the text has no trailing line end and
    // compares directly with a plain value.
    if (!lecture.Texte.empty()) lecture.Texte += "\n";
    lecture.Texte += *ligne;
  }
  lecture.Statut = xmllint.Attendre();
  return lecture;
}

// Only the client address matters to the access checks that use this exchange; the path is a fixed
// filler.
IPtr<TEchangeConnexionHttp> EchangeDe(const String& AAdresseClient) {
  return test::EchangeGetDeTest("/log.html", AAdresseClient);
}

// An allowed-address provider with a fixed list.
class TFournisseurIPDeTest final : public TImplemente<TObjetInterfacable, IFournisseurIPAutorisees> {
 public:
  // Both values are fixed at construction. The list is kept as given, invalid entries included, so
  // the server has to sort them out itself.
  TFournisseurIPDeTest(bool AActif, std::vector<String> AListe)
      : TImplemente(true), FActif(AActif), FListe(std::move(AListe)) {}
  bool EstActif() override { return FActif; }
  std::vector<String> GetListeIP() override { return FListe; }

 private:
  const bool FActif;
  const std::vector<String> FListe;
};

TEST(GestionServeurHttpUrl, TheListenUrlPutsPlusForEveryAddressAndASlashBeforeTheRoot) {
  const struct {
    bool Chiffre;
    const char16_t* Adresse;
    uint16_t Port;
    const char16_t* Racine;
    const char16_t* Url;
  } cas[] = {
      {false, u"0.0.0.0", 8080, u"", u"http://+:8080/"},
      {false, u"", 8080, u"kx", u"http://+:8080/kx/"},
      {false, u"127.0.0.1", 80, u"adm", u"http://127.0.0.1:80/adm/"},
      {false, u"127.0.0.1", 80, u"/adm", u"http://127.0.0.1:80/adm/"},
      {true, u"192.168.1.2", 443, u"", u"https://192.168.1.2:443/"},
      {true, u"::", 8443, u"a/b", u"https://[::]:8443/a/b/"},
      {false, u"::1", 8080, u"/kx/", u"http://[::1]:8080/kx/"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(TGestionServeurHttp::UrlEcoute(c.Chiffre, c.Adresse, c.Port, c.Racine), c.Url)
        << StringVersUtf8(c.Adresse) << " " << StringVersUtf8(c.Racine);
  }
}

TEST(GestionServeurHttpUrl, TheOptionsNodeIsNamedAfterTheIdentifierInUpperCase) {
  // This name is also the XML element that holds the options, which is why the XPaths further down
  // look for GESTIONSERVEURHTTP_ADMIN and GESTIONSERVEURHTTP_ESSAI.
  EXPECT_EQ(TGestionServeurHttp::NomNoeudOptions(u"admin"), u"GESTIONSERVEURHTTP_ADMIN");
  EXPECT_EQ(TGestionServeurHttp::NomNoeudOptions(u"Admin_2"), u"GESTIONSERVEURHTTP_ADMIN_2");
}

TEST(GestionServeurHttpUrl, TheJournalPagesBlocksAddTheSupportBlocksBetweenTheLoopbacksOnlyWhenAllowed) {
  const std::vector<TypeBlocIp> support = {ChaineEnBlocIp(u"198.51.100.0/22"), ChaineEnBlocIp(u"203.0.113.0/24")};
  const std::vector<TypeBlocIp> boucles = {ChaineEnBlocIp(u"127.0.0.0/8"), ChaineEnBlocIp(u"::1/128")};
  // With the flag off, the support blocks are ignored even though they are given; with it on and
  // no blocks, the loopbacks remain alone.
  EXPECT_EQ(TGestionServeurHttp::BlocsPagesJournaux(false, support), boucles);
  EXPECT_EQ(TGestionServeurHttp::BlocsPagesJournaux(true, {}), boucles);
  // The comparison is on whole vectors, so the order is part of the result: IPv4 loopback, support
  // blocks in their given order, IPv6 loopback.
  const std::vector<TypeBlocIp> tous = {boucles[0], support[0], support[1], boucles[1]};
  EXPECT_EQ(TGestionServeurHttp::BlocsPagesJournaux(true, support), tous);
}

TEST(UtilitaireGestionServeurHttp, TheExceptionJournalIsAnActiveDailyJsonJournalUnderExceptions) {
  TDossierTemporaireTest dossier;
  // The trailing slash is needed because the expected file name is the root followed directly by
  // "Exceptions/".
  const String racine = Utf8VersString(dossier.Chemin().string()) + u"/";
  const IPtr<IAdministrationJournal> journal = TUtilitaireGestionServeurHttp::InstancierJournalException(racine);
  ASSERT_TRUE(journal);
  EXPECT_EQ(journal->GetNom(), u"Exceptions");
  EXPECT_TRUE(journal->GetActif());
  const String fichier = journal->GetNomFichier();
  EXPECT_TRUE(fichier.starts_with(racine + u"Exceptions/")) << StringVersUtf8(fichier);
  EXPECT_TRUE(fichier.ends_with(u".log")) << StringVersUtf8(fichier);
  journal->EcrireJson(TValeurJson::object({{"message", "panne"}}));
  // The file is read while the journal is still open, so the entry must have reached the disk as
  // soon as EcrireJson returns.
  std::ifstream lecture(StringVersUtf8(fichier));
  std::string ligne;
  ASSERT_TRUE(std::getline(lecture, ligne));
  EXPECT_NE(ligne.find("\"message\":\"panne\""), std::string::npos) << ligne;
}

class GestionServeurHttp : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the bench and the files under it are not
  // carried from one test to the next.
  TBancServeurHttpGere FBanc;
};

TEST_F(GestionServeurHttp, ConstructionNamesTheJournalsFolderAndWritesNothingNorAtStart) {
  TServeurHttpGereDeTest& serveur = FBanc.CreerServeur(FBanc.Configuration());
  EXPECT_EQ(serveur.DossierJournauxServeur, Utf8VersString(FBanc.Chemin("journaux/essai/")));
  ASSERT_NE(serveur.GetTraitementConsultationJournal(), nullptr);
  EXPECT_TRUE(serveur.GetJournalApplication());
  EXPECT_TRUE(serveur.GetJournalExceptions());
  EXPECT_FALSE(serveur.EstActif());
  EXPECT_TRUE(serveur.Messages.empty());
  // Building a server reads the options but must not create the parameters file when there is
  // nothing to store.
  EXPECT_FALSE(std::filesystem::exists(FBanc.FichierParametres()));
  serveur.Demarrer();
  ASSERT_TRUE(serveur.EstActif());
  // With no options node anywhere, the start writes nothing either.
  EXPECT_FALSE(std::filesystem::exists(FBanc.FichierParametres()));
}

// The journal pages and each server's pages are routed; whatever the mode,
// they answer a super-administrator's session only.
TEST_F(GestionServeurHttp, TheJournalPagesAndTheServersPagesAnswerAnAuthorisedSessionInEveryMode) {
  // One object plays two parts: it supplies the sessions and decides which of them may read the
  // journals.
  const IPtr<test::TSessionsJournauxServeurDeTest> sessions = Creer<test::TSessionsJournauxServeurDeTest>();
  for (const uint8_t mode : {kModeJournauxHttpOuverts, kModeJournauxHttpControles}) {
    SCOPED_TRACE(testing::Message() << "mode " << int(mode));
    TConfigurationServeurHttpGereDeTest configuration = FBanc.Configuration(u"", mode);
    configuration.Impersonnalisation = sessions;
    configuration.AutorisationJournaux = sessions;
    // The callback adds a second set of pages under the name SRV, which then appears at the end of
    // their addresses, as in "/TestSRV.html".
    configuration.AjouterJournauxServeurs = [&](TTraitementRequeteConsultationJournalHttp& APages) {
      APages.AddListeJournaux(u"SRV", configuration.ListeJournaux, new TTraitementTexteDeTest(u"connexions", false),
                              new TTraitementTexteDeTest(u"blacklist", false),
                              new TTraitementTexteDeTest(u"test", false), new TTraitementTexteDeTest(u"cas", false));
    };
    TServeurHttpGereDeTest& serveur = FBanc.CreerServeur(configuration);
    serveur.Demarrer();
    ASSERT_TRUE(serveur.EstActif());
    // A null body marks the page built by the journal handler itself, for which a word of its
    // content is checked; the others return the fixed text given above.
    const struct {
      const char* Chemin;
      const char* Corps;
    } pages[] = {
        {"/log.html", nullptr},
        {"/ConnexionEnCoursSRV.html", "connexions"},
        {"/BlacklistEnCoursSRV.html", "blacklist"},
        {"/TestSRV.html", "test"},
        {"/diagnosticCASSRV.xml", "cas"},
    };
    for (const auto& page : pages) {
      // Three callers are tried on each page: one without a session, one whose session is known as
      // "potentiel", and the super-administrator. The first two get 403 although they call from
      // the local machine, so the address alone does not open the pages.
      EXPECT_EQ(FBanc.Demander(FBanc.Url(page.Chemin)).Code, 403) << page.Chemin;
      EXPECT_EQ(FBanc.Demander(FBanc.Url(page.Chemin), {"-H", "X-IdSessionAdministrateur: potentiel"}).Code, 403)
          << page.Chemin;
      const test::TReponseCurl reponse =
          FBanc.Demander(FBanc.Url(page.Chemin), {"-H", "X-IdSessionAdministrateur: super"});
      EXPECT_EQ(reponse.Code, 200) << page.Chemin;
      if (page.Corps) {
        EXPECT_EQ(reponse.Corps, page.Corps);
      } else {
        EXPECT_NE(reponse.Corps.find("Application"), std::string::npos) << reponse.Corps;
      }
    }
  }
}

TEST_F(GestionServeurHttp, TheFirstOptionSetCreatesTheNodeWithItsFourValuesAndTheNextServerReadsThem) {
  TConfigurationServeurHttpGereDeTest configuration = FBanc.Configuration(u"", kModeJournauxHttpControles);
  configuration.Identifiant = u"admin";
  TServeurHttpGereDeTest& serveur = FBanc.CreerServeur(configuration);
  // Setting the remote option to its value writes nothing.
  EXPECT_TRUE(serveur.SetAutoriserLogADistance(false));
  EXPECT_FALSE(std::filesystem::exists(FBanc.FichierParametres()));

  // The first real change writes the whole node, including the three values that were not touched.
  EXPECT_TRUE(serveur.SetGenreCollectivite(7));
  const std::string fichier = FBanc.FichierParametres();
  const std::string noeud = "/ROOT/GESTIONSERVEURHTTP_ADMIN";
  // The two logo addresses are checked with count() because string() gives an empty text both for
  // an empty element and for an absent one.
  const struct {
    std::string XPath;
    std::string Valeur;
  } premiers[] = {
      {"string(" + noeud + "/@VERSION)", "1"},
      {"string(" + noeud + "/OPTIONS/AUTORISERLOGADISTANCE)", "0"},
      {"count(" + noeud + "/LOGODEPARTEMENT/URLIMAGE)", "1"},
      {"count(" + noeud + "/LOGODEPARTEMENT/URLLIEN)", "1"},
      {"string(" + noeud + "/COLLECTIVITE/GENRECOLLECTIVITE)", "7"},
  };
  for (const auto& c : premiers) {
    const TLectureXmllint lecture = LireXPath(fichier, c.XPath);
    EXPECT_EQ(lecture.Statut, 0) << c.XPath;
    EXPECT_EQ(lecture.Texte, c.Valeur) << c.XPath;
  }

  // These changes rewrite a node that already exists; the genre set earlier must still be 7
  // afterwards.
  EXPECT_TRUE(serveur.SetLogoDepartement(u"https://exemple.fr/logo.png", u"https://exemple.fr/"));
  EXPECT_TRUE(serveur.SetAutoriserLogADistance(true));
  // Three children are expected under the node, OPTIONS, LOGODEPARTEMENT and COLLECTIVITE, and one
  // node under ROOT: a rewrite replaces elements and does not append copies.
  const struct {
    std::string XPath;
    std::string Valeur;
  } suivants[] = {
      {"string(" + noeud + "/OPTIONS/AUTORISERLOGADISTANCE)", "1"},
      {"string(" + noeud + "/LOGODEPARTEMENT/URLIMAGE)", "https://exemple.fr/logo.png"},
      {"string(" + noeud + "/LOGODEPARTEMENT/URLLIEN)", "https://exemple.fr/"},
      {"string(" + noeud + "/COLLECTIVITE/GENRECOLLECTIVITE)", "7"},
      // Each element is written once, however many times it was rewritten.
      {"count(" + noeud + "/*)", "3"},
      {"count(/ROOT/*)", "1"},
  };
  for (const auto& c : suivants) EXPECT_EQ(LireXPath(fichier, c.XPath).Texte, c.Valeur) << c.XPath;

  // A second server with the same identifier finds the same node, which proves that the values
  // come back from the file and not from the first server's memory.
  TServeurHttpGereDeTest& relu = FBanc.CreerServeur(configuration);
  EXPECT_TRUE(relu.GetAutoriserLogADistance());
  EXPECT_EQ(relu.GetUrlImageLogo(), u"https://exemple.fr/logo.png");
  EXPECT_EQ(relu.GetUrlLienLogo(), u"https://exemple.fr/");
  EXPECT_EQ(relu.GetGenreCollectivite(), 7u);
}

TEST_F(GestionServeurHttp, OptionsAreReadFromVersionOneOnlyAndTheRemoteFlagFromItsLowByte) {
  // The flag is cut to its low byte: 256 is 0x100, whose low byte is 0, so it reads as false,
  // while 257 is 0x101 and reads as true. Text that is not a number gives false. Version 2 is not
  // read at all, so even the genre stays 0, whereas a node without a version is read like version
  // 1.
  const struct {
    const char* Version;
    const char* Autoriser;
    bool Attendu;
    uint32_t Genre;
  } cas[] = {
      {"1", "1", true, 12},   {"1", "256", false, 12}, {"1", "257", true, 12},
      {"1", "abc", false, 12}, {"2", "1", false, 0},   {nullptr, "1", true, 12},
  };
  for (const auto& c : cas) {
    {
      // The inner block closes the stream, and so flushes the file, before the server below reads
      // it. Truncation removes the previous case's content.
      std::ofstream ecriture(FBanc.FichierParametres(), std::ios::binary | std::ios::trunc);
      ecriture << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT VERSION=\"1.0\"><GESTIONSERVEURHTTP_ESSAI"
               << (c.Version ? std::string(" VERSION=\"") + c.Version + "\"" : std::string())
               << "><OPTIONS><AUTORISERLOGADISTANCE>" << c.Autoriser
               << "</AUTORISERLOGADISTANCE></OPTIONS><COLLECTIVITE><GENRECOLLECTIVITE>12</GENRECOLLECTIVITE>"
                  "</COLLECTIVITE></GESTIONSERVEURHTTP_ESSAI></ROOT>";
    }
    TServeurHttpGereDeTest& serveur = FBanc.CreerServeur(FBanc.Configuration(u"", kModeJournauxHttpControles));
    EXPECT_EQ(serveur.GetAutoriserLogADistance(), c.Attendu) << c.Autoriser << " v" << (c.Version ? c.Version : "-");
    EXPECT_EQ(serveur.GetGenreCollectivite(), c.Genre) << (c.Version ? c.Version : "-");
    // The logo elements are absent from the file, which must give an empty address and not an
    // error.
    EXPECT_EQ(serveur.GetUrlImageLogo(), u"");
  }
}

TEST_F(GestionServeurHttp, ANodeFoundOnlyInTheModelIsNotReadButWrittenAtOnceWithTheCurrentValues) {
  const std::string modele = FBanc.Chemin("modele.xcfg");
  // The model holds 1 and 9, values that differ from the defaults, so that reading it by mistake
  // would show in the checks below.
  std::ofstream(modele, std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT><GESTIONSERVEURHTTP_ESSAI VERSION=\"1\"><OPTIONS>"
         "<AUTORISERLOGADISTANCE>1</AUTORISERLOGADISTANCE></OPTIONS><COLLECTIVITE><GENRECOLLECTIVITE>9"
         "</GENRECOLLECTIVITE></COLLECTIVITE></GESTIONSERVEURHTTP_ESSAI></ROOT>";
  TConfigurationServeurHttpGereDeTest configuration = FBanc.Configuration(u"", kModeJournauxHttpControles);
  // The persistence gets two sources: the parameters file, which does not exist yet, and the model
  // behind it.
  configuration.Persistance = Creer<TPersistanceParametresApplicatif>(
      Utf8VersString(FBanc.FichierParametres()), Creer<TRecuperateurConfigurationFichier>(Utf8VersString(modele)),
      u"1.0");
  TServeurHttpGereDeTest& serveur = FBanc.CreerServeur(configuration);
  EXPECT_FALSE(serveur.GetAutoriserLogADistance());
  EXPECT_EQ(serveur.GetGenreCollectivite(), 0u);
  const std::string noeud = "/ROOT/GESTIONSERVEURHTTP_ESSAI";
  // The file now exists although no setter was called, and it holds the server's current zeros,
  // not the model's 1 and 9.
  EXPECT_EQ(LireXPath(FBanc.FichierParametres(), "string(" + noeud + "/OPTIONS/AUTORISERLOGADISTANCE)").Texte, "0");
  EXPECT_EQ(LireXPath(FBanc.FichierParametres(), "string(" + noeud + "/COLLECTIVITE/GENRECOLLECTIVITE)").Texte,
            "0");
}

// For each mode and stored option, checks whether the pages exist, what the remote flag reports,
// and which addresses pass Verifier. No request is sent: the handlers are questioned directly with
// made-up client addresses.
TEST_F(GestionServeurHttp, EachJournalModeDecidesThePagesAndWhoReachesThem) {
  const std::vector<TypeBlocIp> support = {ChaineEnBlocIp(u"203.0.113.0/24")};
  const struct {
    uint8_t Mode;
    bool Option;
    bool Page;
    bool Distant;         // GetAutoriserLogADistance
    bool SupportAccepte;  // a caller of the support block
    bool AutreAccepte;    // any other remote caller
  } cas[] = {
      {kModeJournauxHttpOuverts, false, true, true, true, true},
      {kModeJournauxHttpSansPages, true, false, false, false, false},
      {kModeJournauxHttpControles, false, true, false, false, false},
      {kModeJournauxHttpControles, true, true, true, true, false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.Mode) << " option " << c.Option);
    TConfigurationServeurHttpGereDeTest configuration = FBanc.Configuration(u"", c.Mode);
    // Stays null unless the callback runs, which is how the case without pages shows that the
    // pages were never declared.
    TTraitementRequeteHttp* connexions = nullptr;
    configuration.AjouterJournauxServeurs = [&](TTraitementRequeteConsultationJournalHttp& APages) {
      connexions = new TTraitementTexteDeTest(u"connexions", false);
      APages.AddListeJournaux(u"SRV", configuration.ListeJournaux, connexions);
    };
    TServeurHttpGereDeTest& serveur = FBanc.CreerServeur(configuration);
    // The support blocks and the option are set after construction, so the handlers already
    // declared have to follow the change.
    serveur.SetBlocsSupportDistant(support);
    static_cast<void>(serveur.SetAutoriserLogADistance(c.Option));
    EXPECT_EQ(serveur.GetAutoriserLogADistance(), c.Distant);
    TTraitementRequeteHttp* page = serveur.GetTraitementConsultationJournal();
    ASSERT_EQ(page != nullptr, c.Page);
    if (!page) {
      EXPECT_EQ(connexions, nullptr);
      continue;
    }
    // The same rules must hold for the main page and for the page added by the callback.
    for (TTraitementRequeteHttp* traitement : {page, connexions}) {
      // The second address shows that the whole IPv4 loopback block is local, not just its usual
      // first address.
      for (const char16_t* local : {u"127.0.0.1", u"127.200.3.4", u"::1"}) {
        EXPECT_TRUE(traitement->Verifier(*EchangeDe(local))) << StringVersUtf8(local);
      }
      EXPECT_EQ(traitement->Verifier(*EchangeDe(u"203.0.113.9")), c.SupportAccepte);
      EXPECT_EQ(traitement->Verifier(*EchangeDe(u"198.51.100.7")), c.AutreAccepte);
      EXPECT_EQ(traitement->Verifier(*EchangeDe(u"2001:db8::1")), c.AutreAccepte);
    }
  }
  // Removes the option stored by this case, so that the next server does not start from it. The
  // case without pages leaves the loop earlier, by continue, but the next one sets its option
  // itself.
  std::filesystem::remove(FBanc.FichierParametres());
}

TEST_F(GestionServeurHttp, StartStopAndStartAgainServeRequestsAndJournalEachStep) {
  TServeurHttpGereDeTest& serveur = FBanc.CreerServeur(FBanc.Configuration());
  serveur.Demarrer();
  ASSERT_TRUE(serveur.EstActif()) << (serveur.Messages.empty() ? "" : StringVersUtf8(serveur.Messages[0].second));
  EXPECT_EQ(serveur.GetUrlEcoute(), Utf8VersString(FBanc.Url("/")));
  const test::TReponseCurl premiere = FBanc.Demander(FBanc.Url("/page.html"));
  EXPECT_EQ(premiere.Code, 200);
  EXPECT_EQ(premiere.Corps, "<p>page</p>");

  // With false the server stops but keeps its routes, which is why the page is served again after
  // the next start.
  serveur.Arreter(false);
  EXPECT_FALSE(serveur.EstActif());
  // Code 0 means that curl received no HTTP answer at all: the port is no longer served, which
  // differs from a 404.
  EXPECT_EQ(FBanc.Demander(FBanc.Url("/page.html")).Code, 0);

  serveur.Demarrer();
  ASSERT_TRUE(serveur.EstActif());
  EXPECT_EQ(FBanc.Demander(FBanc.Url("/page.html")).Corps, "<p>page</p>");
  EXPECT_EQ(serveur.Demarrages, 2);
  EXPECT_TRUE(serveur.Messages.empty());
  // The journal is compared whole and in order, so an extra or missing line fails the test. It is
  // read before the last stop and start, whose lines are not expected here.
  const std::vector<std::string> attendues = {"Démarrage serveur http", "Arrêt serveur http essai",
                                              "Démarrage serveur http"};
  EXPECT_EQ(FBanc.LignesJournalApplication(), attendues);

  // Emptying the dispatcher takes the routes away: started again, the
  // server answers 404.
  serveur.Arreter(true);
  // The journal handler belonged to the emptied dispatcher, so its getter must return null and not
  // a dangling pointer.
  EXPECT_EQ(serveur.GetTraitementConsultationJournal(), nullptr);
  serveur.Demarrer();
  EXPECT_EQ(FBanc.Demander(FBanc.Url("/page.html")).Code, 404);
}

// A subscriber counting the starts and stops of the server's thread.
class TAbonneDeTest final : public TImplemente<TObjetInterfacable, IAbonneServeurHttp> {
 public:
  TAbonneDeTest() : TImplemente(true) {}
  void TraiterFinInitialisation() override { ++Initialisations; }
  void TraiterTrace(const String&) override {}
  void TraiterErreur(const String&) override {}
  void TraiterArret(int32_t) override { ++Arrets; }
  // Plain counters, which the test compares after it has let the notifications through.
  int Initialisations = 0;
  int Arrets = 0;
};

TEST_F(GestionServeurHttp, SubscribersFollowTheServerMadeAgainForItsListenUrl) {
  TServeurHttpGereDeTest& serveur = FBanc.CreerServeur(FBanc.Configuration());
  const IPtr<TAbonneDeTest> abonne = Creer<TAbonneDeTest>();
  const IPtr<TAbonneDeTest> retire = Creer<TAbonneDeTest>();
  ASSERT_TRUE(serveur.AjouterAbonne(abonne));
  // Adding the same subscriber twice succeeds but must not register it twice: the counts below
  // would be 2 instead of 1.
  ASSERT_TRUE(serveur.AjouterAbonne(abonne));
  ASSERT_TRUE(serveur.AjouterAbonne(retire));
  // Removed before the start, this subscriber must see neither the start nor the stop.
  serveur.RetirerAbonne(retire);
  serveur.Demarrer();
  ASSERT_TRUE(serveur.EstActif());
  // The notification may come after Demarrer has returned, so the test runs the services until it
  // arrives rather than checking at once.
  EXPECT_TRUE(test::TournerServicesJusqua([&] { return abonne->Initialisations > 0; }));
  serveur.Arreter(false);
  EXPECT_TRUE(test::TournerServicesJusqua([&] { return abonne->Arrets > 0; }));
  EXPECT_EQ(abonne->Initialisations, 1);
  EXPECT_EQ(abonne->Arrets, 1);
  EXPECT_EQ(retire->Initialisations, 0);
  EXPECT_EQ(retire->Arrets, 0);
}

TEST_F(GestionServeurHttp, TheRootIsServedWithItsSlashes) {
  // The address with its root is reserved before the server tries to listen on it; the other tests
  // use the root address "/".
  FBanc.ReserverUrl(FBanc.Url("/adm/"));
  TServeurHttpGereDeTest& serveur = FBanc.CreerServeur(FBanc.Configuration(u"adm"));
  serveur.Demarrer();
  ASSERT_TRUE(serveur.EstActif()) << (serveur.Messages.empty() ? "" : StringVersUtf8(serveur.Messages[0].second));
  EXPECT_EQ(serveur.GetUrlEcoute(), Utf8VersString(FBanc.Url("/adm/")));
  EXPECT_EQ(FBanc.Demander(FBanc.Url("/adm/page.html")).Corps, "<p>page</p>");
  // A path outside the root is answered 404 even though the same page exists under "/adm/".
  EXPECT_EQ(FBanc.Demander(FBanc.Url("/page.html")).Code, 404);
}

TEST_F(GestionServeurHttp, ASecurePortWithoutBindingFailsTheStartUnderPublicationImpossible) {
  TConfigurationServeurHttpGereDeTest configuration = FBanc.Configuration();
  // The first argument asks for a secure server, on a port for which no certificate binding has
  // been made.
  configuration.ParametresPublication =
      Creer<TParametresPublicationServeurHttpSimple>(true, FBanc.Port(), u"127.0.0.1", u"");
  TServeurHttpGereDeTest& serveur = FBanc.CreerServeur(configuration);
  // Demarrer does not let the error out: the caller learns of it through EstActif, the displayed
  // message and the application journal.
  EXPECT_NO_THROW(serveur.Demarrer());
  EXPECT_FALSE(serveur.EstActif());
  const String message = Format(u"Aucune liaison avec un certificat n'a été définie pour le port %d.",
                                static_cast<int32_t>(FBanc.Port()));
  ASSERT_EQ(serveur.Messages.size(), 1u);
  EXPECT_EQ(serveur.Messages[0].first, u"Publication impossible");
  EXPECT_EQ(serveur.Messages[0].second, message);
  // The same text goes to both places, with the server's identifier in front of it in the journal.
  // No ordinary start line is written when the start fails.
  const std::vector<std::string> attendues = {StringVersUtf8(u"Erreur Démarrage serveurhttp essai " + message)};
  EXPECT_EQ(FBanc.LignesJournalApplication(), attendues);
}

TEST_F(GestionServeurHttp, ProjectLoadingErrorsAreShownAndTheStartGoesOn) {
  TConfigurationServeurHttpGereDeTest configuration = FBanc.Configuration();
  // One project that the program holds is loaded next to one that it does not, to show that the
  // second does not prevent the first.
  configuration.Projets = {TypeProjetHttp::Create(u"EssaiProduction", u"", nullptr, nullptr, {}),
                           TypeProjetHttp::Create(u"Absent", u"", nullptr, nullptr, {})};
  TServeurHttpGereDeTest& serveur = FBanc.CreerServeur(configuration);
  EXPECT_TRUE(serveur.GetConteneurProjets().ExisteProjet(u"EssaiProduction", true));
  EXPECT_TRUE(serveur.GetConteneurProjets().ExisteProjet(u"Absent", true));
  // The project that failed to load is still found when the second argument is true; with false,
  // the answer follows the debug option.
  EXPECT_EQ(serveur.GetConteneurProjets().ExisteProjet(u"Absent", false), OptionsLibrairies().debug);
  serveur.Demarrer();
  EXPECT_TRUE(serveur.EstActif());
  // Loading took place at construction, but its errors are shown by Demarrer, under the same title
  // as a failed listen although the server does start.
  ASSERT_EQ(serveur.Messages.size(), 1u);
  EXPECT_EQ(serveur.Messages[0].first, u"Publication impossible");
  EXPECT_NE(serveur.Messages[0].second.find(u"Absent"), String::npos);
  EXPECT_EQ(serveur.Messages[0].second.find(u"EssaiProduction"), String::npos);
  // The errors stay until read: each start shows them.
  serveur.Arreter(false);
  serveur.Demarrer();
  EXPECT_EQ(serveur.Messages.size(), 2u);
}

// A type of its own gives the journal line a class name that no other failure could produce.
QL_DECLARER_EXCEPTION(EPanneViderCacheDeTest, Exception)

// A virtual file whose cache cannot be emptied.
class TFichierVirtuelEnPanne final : public TImplemente<TObjetInterfacable, IFichierVirtuelProjetHttp> {
 public:
  TFichierVirtuelEnPanne() : TImplemente(true) {}
  String GetNom() override { return u"panne.js"; }
  String GetContenu(uint32_t, const String&, const TListeFichiersTraduction&) override { return {}; }
  String GetCRC(uint32_t, const String&, const TListeFichiersTraduction&) override { return {}; }
  bool EstActif() override { return true; }
  // Emptying the cache is part of stopping the projects, so this throw strikes in the middle of
  // Arreter; the other methods return harmless values.
  void ViderCache() override { throw EPanneViderCacheDeTest(u"cache bloqué"); }
};

TEST_F(GestionServeurHttp, AFailingStopOfTheProjectsIsJournalledAndTheServerStillStops) {
  TConfigurationServeurHttpGereDeTest configuration = FBanc.Configuration();
  configuration.Projets = {TypeProjetHttp::Create(u"EssaiProduction", u"", nullptr, nullptr,
                                                  {Creer<TFichierVirtuelEnPanne>()})};
  TServeurHttpGereDeTest& serveur = FBanc.CreerServeur(configuration);
  serveur.Demarrer();
  ASSERT_TRUE(serveur.EstActif());
  // The exception must stay inside Arreter, and the server must be inactive afterwards: a failing
  // project cannot keep the port open.
  EXPECT_NO_THROW(serveur.Arreter(false));
  EXPECT_FALSE(serveur.EstActif());
  const std::vector<std::string> lignes = FBanc.LignesJournalApplication();
  // Expects the start line, then the stop line, then the failure with its class name and message.
  // The stop is therefore journalled before the projects are stopped.
  ASSERT_EQ(lignes.size(), 3u);
  EXPECT_EQ(lignes[1], "Arrêt serveur http essai");
  EXPECT_EQ(lignes[2], "Exception arrêt ConteneurProjetsHttp EPanneViderCacheDeTest - cache bloqué");
}

TEST_F(GestionServeurHttp, TheAllowedAddressProviderFiltersTheServerWhenActive) {
  // An inactive provider is ignored, even though its list leaves out the caller. An active one
  // skips the entries that are not addresses: the second case still finds the loopback address and
  // answers 200, while in the third no entry matches and the caller gets 403.
  const struct {
    bool Actif;
    std::vector<String> Liste;
    int Code;
  } cas[] = {
      {false, {u"10.9.9.9"}, 200},
      {true, {u"pas une adresse", u"", u"127.0.0.1"}, 200},
      {true, {u"10.9.9.9", u"pas une adresse"}, 403},
  };
  for (const auto& c : cas) {
    TConfigurationServeurHttpGereDeTest configuration = FBanc.Configuration();
    configuration.FournisseurIPAutorisees = Creer<TFournisseurIPDeTest>(c.Actif, c.Liste);
    TServeurHttpGereDeTest& serveur = FBanc.CreerServeur(configuration);
    // The server starts normally in all three cases; a refused address shows in the answer, not in
    // the start.
    serveur.Demarrer();
    ASSERT_TRUE(serveur.EstActif());
    EXPECT_EQ(FBanc.Demander(FBanc.Url("/page.html")).Code, c.Code) << c.Actif << " " << c.Liste.size();
  }
}

}  // namespace
}  // namespace ql::test_GestionServeurHttp
