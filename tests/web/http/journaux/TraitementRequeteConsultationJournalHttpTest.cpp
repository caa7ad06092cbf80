// The journal pages served by a real HTTP server on 127.0.0.1 to curl: who
// may see them, the overview and journal pages read back by python's HTML
// parser, the switches kept in the settings, and the files sent and erased
// only by the names the journal lists.
#include "web/http/journaux/TraitementRequeteConsultationJournalHttp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/traces/JournalHttpPeriodiqueSimple.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/reseau/ConfigurationServeurHttp.h"
#include "platform/reseau/Sddl.h"
#include "web/http/ServeurConnexionHttp.h"
#include "tests/commun/ClientCurlDeTest.h"
#include "tests/commun/LectureHtml.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_TraitementRequeteConsultationJournalHttp {
namespace {

constexpr char kEnteteSession[] = "X-IdSessionAdministrateur";

// Sessions by the value of the session header: "super" (a super
// administrator) and "potentiel" (an administrator without that role) are
// administration sessions, anything else is none. The authorisation accepts
// the first only, as long as the request runs under it.
class TSessionsJournauxDeTest final
    : public TImplemente<TObjetInterfacable, IImpersonnalisationUtilisateur, IAutorisationJournauxHttp> {
 public:
  TSessionsJournauxDeTest() : TImplemente(true) {}

  std::unique_ptr<TObject> Impersonnaliser(TEchangeServeurHttp& AEchange) override {
    const String valeur = AEchange.GetEnteteRequeteParNom(u"X-IdSessionAdministrateur");
    if (valeur != u"super" && valeur != u"potentiel") return nullptr;
    Courante = valeur;
    return std::make_unique<TObject>();
  }
  void Desimpersonnaliser(std::unique_ptr<TObject>& AContexte) override {
    Courante.clear();
    AContexte.reset();
  }
  bool SessionCouranteAutorisee() override { return Courante == u"super"; }

  String Courante;
};

// A journal of real files whose media type is its own.
class TJournalEssai final : public TJournalHttpPeriodiqueSimple {
 public:
  TJournalEssai(String ANom, const std::filesystem::path& ADossier)
      : TJournalHttpPeriodiqueSimple(std::move(ANom), Utf8VersString((ADossier / ".log").string()), hjAucun, 0) {}
  String GetTypeMime() override { return u"application/x-journal-essai"; }
};

// The journals of one server; the activations saved are noted, and a journal
// added with a key keeps its state.
class TListeJournauxDeTest final : public TImplemente<TObjetInterfacable, IListeJournauxHttp> {
 public:
  TListeJournauxDeTest() : TImplemente(true) {}

  IPtr<IAdministrationJournal> GetJournal(StringView ANom) override {
    for (const auto& [journal, cle] : FJournaux) {
      if (journal->GetNom() == ANom) return journal;
    }
    return nullptr;
  }
  bool SauvegarderEtat(StringView ANom) override {
    Sauvegardes.push_back(String(ANom) + (GetJournal(ANom)->GetActif() ? u"=1" : u"=0"));
    return true;
  }
  std::vector<IPtr<IAdministrationJournal>> GetListe() override {
    std::vector<IPtr<IAdministrationJournal>> liste;
    for (const auto& [journal, cle] : FJournaux) liste.push_back(journal);
    std::sort(liste.begin(), liste.end(), [](const auto& A, const auto& B) { return A->GetNom() < B->GetNom(); });
    return liste;
  }
  String GetNomNoeudSauvegarde(StringView ANom) override {
    for (const auto& [journal, cle] : FJournaux) {
      if (journal->GetNom() == ANom) return cle;
    }
    return {};
  }
  void AjouterJournal(const IPtr<IAdministrationJournal>& AJournal, StringView ANomNoeud) override {
    FJournaux.emplace_back(AJournal, String(ANomNoeud));
  }

  std::vector<String> Sauvegardes;

 private:
  std::vector<std::pair<IPtr<IAdministrationJournal>, String>> FJournaux;
};

// A page handler of a server that the journal page links to.
class TTraitementPageDeTest final : public TTraitementRequeteHttp {
 public:
  void ComposerReponse(TEchangeConnexionHttp& AEchange) override { AEchange.SetReponse(u"page"); }
};

class TraitementRequeteConsultationJournalHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    FParametres.DossierConfiguration = FDossier.Chemin().string();
    FPort = test::PortLibreDeTest();
    platform::TConfigurationServeurHttp configuration(FDossier.Chemin().string());
    ASSERT_EQ(configuration.AjouterReservation(
                  {Url(""), "D:(A;;GX;;;" + platform::SidUtilisateurLocal(::geteuid()) + ")"}),
              platform::ERROR_SUCCESS);
    auto page = std::make_unique<TTraitementRequeteConsultationJournalHttp>(
        IPtr<IAutorisationJournauxHttp>(FSessions));
    FPageJournaux = page.get();
    FAiguilleur.AjouterLienUrl(GRH_Get, u"log.html", std::move(page));
  }

  void TearDown() override {
    if (FServeur) FServeur->Fermer();
    FServeur = nullptr;
  }

  // A journal of AListe named ANom in its own folder, holding the files
  // given (name, size).
  IPtr<TJournalEssai> Journal(TListeJournauxDeTest& AListe, const String& ANom, StringView ACle,
                              const std::vector<std::pair<std::string, size_t>>& AFichiers, bool AActif = true) {
    const std::filesystem::path dossier = FDossier.Chemin() / "journaux" / ("j" + std::to_string(FNombreJournaux++));
    std::filesystem::create_directories(dossier);
    for (const auto& [nom, taille] : AFichiers) std::ofstream(dossier / nom, std::ios::binary) << std::string(taille, 'x');
    const IPtr<TJournalEssai> journal = Creer<TJournalEssai>(ANom, dossier);
    journal->SetActif(AActif);
    AListe.AjouterJournal(journal, ACle);
    return journal;
  }
  // One server "S1" with the journals "Http" (kept in the settings, two
  // files) and "Exceptions" (not kept, off, no file).
  void UnServeur() {
    FHttp = Journal(*FListe, u"Http", u"HTTP", {{"2026-12-15.log", 5000}, {"2026-12-16.log", 1023}});
    FExceptions = Journal(*FListe, u"Exceptions", u"", {}, false);
    FPageJournaux->AddListeJournaux(u"S1", IPtr<IListeJournauxHttp>(FListe));
  }

  void Demarrer() {
    FServeur = Creer<TServeurConnexionHttp>(Utf8VersString(Url("")), &FAiguilleur, nullptr, nullptr,
                                            IPtr<IImpersonnalisationUtilisateur>(FSessions), nullptr,
                                            EnsembleVerbesHttp({kVerbeHttpGet}), FParametres);
    FServeur->SetActif(true);
  }

  std::string Url(const std::string& AChemin) const {
    return "http://127.0.0.1:" + std::to_string(FPort) + "/" + AChemin;
  }

  // GET of FPage with the query given, under the session ASession (none
  // when empty), by curl.
  test::TReponseCurl Demander(const std::string& ARequete, const std::string& ASession = "super",
                              std::vector<std::string> AArguments = {}) {
    AArguments.push_back("-g");
    if (!ASession.empty()) AArguments.insert(AArguments.end(), {"-H", std::string(kEnteteSession) + ": " + ASession});
    return test::DemanderParCurl(FDossier.Chemin(), AArguments,
                                 Url(FPage) + (ARequete.empty() ? "" : "?" + ARequete));
  }

  // The page's elements and texts, one a line, as python's parser reads them.
  static std::string Lecture(const std::string& APage) {
    std::string lecture;
    for (const std::string& ligne : test::LectureHtml(APage)) lecture += ligne + "\n";
    return lecture;
  }

  TDossierTemporaireTest FDossier;
  platform::TParametresServeurHttp FParametres;
  uint16_t FPort = 0;
  test::TAttenteServicesEnregistreeDeTest FAttente;
  IPtr<TSessionsJournauxDeTest> FSessions = Creer<TSessionsJournauxDeTest>();
  IPtr<TListeJournauxDeTest> FListe = Creer<TListeJournauxDeTest>();
  IPtr<TJournalEssai> FHttp;
  IPtr<TJournalEssai> FExceptions;
  TAiguilleurHttp FAiguilleur;
  TTraitementRequeteConsultationJournalHttp* FPageJournaux = nullptr;
  IPtr<TServeurConnexionHttp> FServeur;
  int FNombreJournaux = 0;
  std::string FPage = "log.html";
};


// Whatever the address rules (checked or not, as the server's modes set
// them), no session, a session the authorisation refuses, or a handler
// without authorisation gets 403 for every request, and nothing changes.
TEST_F(TraitementRequeteConsultationJournalHttp, OnlyAnAuthorisedSessionSeesOrChangesThePages) {
  UnServeur();
  FAiguilleur.AjouterLienUrl(GRH_Get, u"sansautorisation.html",
                             std::make_unique<TTraitementRequeteConsultationJournalHttp>(nullptr));
  Demarrer();
  const std::filesystem::path fichier = FDossier.Chemin() / "journaux" / "j0" / "2026-12-15.log";
  const char* const requetes[] = {"",
                                  "j=S1&n=Http",
                                  "j=S1&n=Http&a=desactiver",
                                  "j=S1&n=Exceptions&a=activer",
                                  "j=S1&n=Http&a=effacer&d=2026-12-15",
                                  "j=S1&n=Http&d=2026-12-15",
                                  "j=S1&n=Http&a=autre"};
  for (const bool controleAdresses : {false, true}) {
    FPageJournaux->SetAvecControleIPAutorisees(controleAdresses);
    for (const char* session : {"", "potentiel", "inconnue"}) {
      for (const char* requete : requetes) {
        const test::TReponseCurl reponse = Demander(requete, session);
        EXPECT_EQ(reponse.Code, 403) << controleAdresses << " " << session << " " << requete;
        EXPECT_EQ(reponse.Corps.find("journal"), std::string::npos);
      }
    }
  }
  FPage = "sansautorisation.html";
  EXPECT_EQ(Demander("").Code, 403);
  EXPECT_EQ(Demander("j=S1&n=Http&a=effacer&d=2026-12-15").Code, 403);
  EXPECT_TRUE(FHttp->GetActif());
  EXPECT_FALSE(FExceptions->GetActif());
  EXPECT_TRUE(FListe->Sauvegardes.empty());
  EXPECT_TRUE(std::filesystem::exists(fichier));

  FPage = "log.html";
  for (const bool controleAdresses : {false, true}) {
    FPageJournaux->SetAvecControleIPAutorisees(controleAdresses);
    EXPECT_EQ(Demander("").Code, 200);
  }
}

// The loopback blocks by default; a caller outside the blocks the server
// gives is not found, unless the address check is off.
TEST_F(TraitementRequeteConsultationJournalHttp, CallersOutsideTheAllowedBlocksAreNotFound) {
  UnServeur();
  Demarrer();
  EXPECT_EQ(Demander("").Code, 200);
  const TypeBlocIp ailleurs[] = {ChaineEnBlocIp(u"10.0.0.0/8"), ChaineEnBlocIp(u"::1/128")};
  FPageJournaux->FiltrerAppelants(ailleurs);
  EXPECT_EQ(Demander("").Code, 404);
  EXPECT_EQ(Demander("j=S1&n=Http&a=desactiver").Code, 404);
  EXPECT_TRUE(FHttp->GetActif());
  FPageJournaux->SetAvecControleIPAutorisees(false);
  EXPECT_EQ(Demander("").Code, 200);
}

TEST_F(TraitementRequeteConsultationJournalHttp, WithoutServerEveryRequestIsNotFound) {
  Demarrer();
  EXPECT_EQ(Demander("").Code, 404);
  EXPECT_EQ(Demander("j=S1&n=Http").Code, 404);
}

// One server: its journals by name, each one's state and switch, no
// heading; the server's own type and charset.
TEST_F(TraitementRequeteConsultationJournalHttp, TheOverviewListsTheJournalsOfTheOnlyServer) {
  UnServeur();
  Demarrer();
  const test::TReponseCurl reponse = Demander("");
  ASSERT_EQ(reponse.Code, 200);
  EXPECT_EQ(reponse.Entete("content-type"), "text/html; charset=UTF-8");
  EXPECT_EQ(reponse.Corps,
            "<B>Journaux disponibles : </B><BR><table style=\"border:none\">"
            "<tr><td><a href=/log.html?j=S1&n=Exceptions><B>Exceptions</B></a></td>"
            "<td style=\"color:gray\">Le journal est d\xC3\xA9sactiv\xC3\xA9.</td>"
            "<td> <a href=/log.html?j=S1&n=Exceptions&a=activer>Activer</a>"
            "<span style=\"font-size:0.7em\"> (non sauvegard\xC3\xA9)</span></td></tr>"
            "<tr><td><a href=/log.html?j=S1&n=Http><B>Http</B></a></td>"
            "<td>Le journal est activ\xC3\xA9.</td>"
            "<td> <a href=/log.html?j=S1&n=Http&a=desactiver>D\xC3\xA9sactiver</a>"
            "<span style=\"font-size:0.7em\"></span></td></tr>"
            "</table><BR>");
  EXPECT_EQ(Lecture(reponse.Corps),
            "ELEMENT\tb\nTEXTE\tJournaux disponibles : \nELEMENT\tbr\nELEMENT\ttable\n"
            "ELEMENT\ttr\nELEMENT\ttd\nELEMENT\ta\nELEMENT\tb\nTEXTE\tExceptions\n"
            "ELEMENT\ttd\nTEXTE\tLe journal est d\xC3\xA9sactiv\xC3\xA9.\n"
            "ELEMENT\ttd\nTEXTE\t \nELEMENT\ta\nTEXTE\tActiver\nELEMENT\tspan\nTEXTE\t (non sauvegard\xC3\xA9)\n"
            "ELEMENT\ttr\nELEMENT\ttd\nELEMENT\ta\nELEMENT\tb\nTEXTE\tHttp\n"
            "ELEMENT\ttd\nTEXTE\tLe journal est activ\xC3\xA9.\n"
            "ELEMENT\ttd\nTEXTE\t \nELEMENT\ta\nTEXTE\tD\xC3\xA9sactiver\nELEMENT\tspan\n"
            "ELEMENT\tbr\n");
}

// Several servers: a heading each, "no journal" for an empty list, and the
// server's pages only when it has a connections or blacklist page.
TEST_F(TraitementRequeteConsultationJournalHttp, TheOverviewHeadsEachOfSeveralServersAndLinksTheirPages) {
  UnServeur();
  TTraitementPageDeTest connexions, blacklist, test, cas;
  FPageJournaux->AddListeJournaux(u"S2", Creer<TListeJournauxDeTest>(), &connexions, nullptr, &test, &cas);
  FPageJournaux->AddListeJournaux(u"S3", Creer<TListeJournauxDeTest>(), nullptr, &blacklist);
  FPageJournaux->AddListeJournaux(u"S4", Creer<TListeJournauxDeTest>(), nullptr, nullptr, &test, &cas);
  EXPECT_EQ(FPageJournaux->GetListeJournauxServeur()[1].GetTraitements(),
            (std::vector<TTraitementRequeteHttp*>{&connexions, &test, &cas}));
  Demarrer();
  const test::TReponseCurl reponse = Demander("");
  ASSERT_EQ(reponse.Code, 200);
  const std::string corps = reponse.Corps;
  EXPECT_EQ(corps.find("<B>Serveur - S1 : </B><BR><B>Journaux disponibles : </B>"), 0u);
  EXPECT_NE(corps.find("</table><BR><B>Serveur - S2 : </B><BR>Aucun journaux trouv\xC3\xA9<B>Serveur - S3 : </B>"),
            std::string::npos)
      << corps;
  // An empty list shows no pages, whatever handlers it has.
  EXPECT_EQ(corps.find("Pages disponibles"), std::string::npos);

  const auto liste = Creer<TListeJournauxDeTest>();
  Journal(*liste, u"Securite", u"SEC", {});
  FPageJournaux->AddListeJournaux(u"S5", liste, &connexions, &blacklist, &test, &cas);
  FPageJournaux->AddListeJournaux(u"S6", liste, nullptr, &blacklist);
  FPageJournaux->AddListeJournaux(u"S7", liste, nullptr, nullptr, &test, &cas);
  const std::string pages = Demander("").Corps;
  const auto bloc = [&pages](const std::string& AServeur) {
    const size_t debut = pages.find("<B>Serveur - " + AServeur + " : </B>");
    const size_t fin = pages.find("<B>Serveur - ", debut + 1);
    const std::string partie = pages.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
    return partie.substr(partie.find("</table><BR>") + 12);
  };
  EXPECT_EQ(bloc("S5"),
            "<B>Pages disponibles : </B><BR>"
            "- <a href=\"ConnexionEnCoursS5.html\" target=\"_blank\"><b>Connexions en cours</b></a><br>"
            "- <a href=\"BlacklistEnCoursS5.html\" target=\"_blank\"><b>Blacklist en cours</b></a><br>"
            "- <a href=\"TestS5.html?detail=1\" target=\"_blank\"><b>Informations</b></a><br>"
            "- <a href=\"Journaux/Stat.html?j=S5\" target=\"_blank\"><b>Statistiques navigateurs</b></a><br>"
            "- <a href=\"Journaux/Analyse.html?j=S5\" target=\"_blank\"><b>Analyse connexion</b></a><br>"
            "- <a href=\"diagnosticCASS5.xml\" target=\"_blank\"><b>diagnostic CAS</b></a><br>"
            "<BR>");
  EXPECT_EQ(bloc("S6"),
            "<B>Pages disponibles : </B><BR>"
            "- <a href=\"BlacklistEnCoursS6.html\" target=\"_blank\"><b>Blacklist en cours</b></a><br><BR>");
  EXPECT_EQ(bloc("S7"), "");
}

// A switch (the server's id in any case) changes the journal, keeps its
// state in the settings and shows the overview with the journal's new state.
TEST_F(TraitementRequeteConsultationJournalHttp, ASwitchChangesSavesAndShowsTheJournal) {
  UnServeur();
  Demarrer();
  const test::TReponseCurl desactive = Demander("j=s1&n=Http&a=desactiver");
  ASSERT_EQ(desactive.Code, 200);
  EXPECT_FALSE(FHttp->GetActif());
  EXPECT_EQ(FListe->Sauvegardes, std::vector<String>{u"Http=0"});
  EXPECT_NE(desactive.Corps.find("<tr><td><a href=/log.html?j=S1&n=Http><B>Http</B></a></td>"
                                 "<td style=\"color:gray\">Le journal est d\xC3\xA9sactiv\xC3\xA9.</td>"
                                 "<td> <a href=/log.html?j=S1&n=Http&a=activer>Activer</a>"),
            std::string::npos)
      << desactive.Corps;

  const test::TReponseCurl active = Demander("j=S1&n=Exceptions&a=activer");
  ASSERT_EQ(active.Code, 200);
  EXPECT_TRUE(FExceptions->GetActif());
  EXPECT_EQ(FListe->Sauvegardes, (std::vector<String>{u"Http=0", u"Exceptions=1"}));
  EXPECT_NE(active.Corps.find("<td>Le journal est activ\xC3\xA9.</td>"
                              "<td> <a href=/log.html?j=S1&n=Exceptions&a=desactiver>D\xC3\xA9sactiver</a>"
                              "<span style=\"font-size:0.7em\"> (non sauvegard\xC3\xA9)</span>"),
            std::string::npos)
      << active.Corps;

  // Any other action is not acceptable and changes nothing; an action on a
  // journal the server does not have finds nothing.
  for (const char* action : {"supprimer", "Activer", "DESACTIVER", "effacer2"}) {
    EXPECT_EQ(Demander(std::string("j=S1&n=Exceptions&a=") + action).Code, 406) << action;
  }
  EXPECT_EQ(Demander("j=S1&n=Inconnu&a=activer").Code, 404);
  EXPECT_EQ(Demander("j=S9&n=Http&a=activer").Code, 404);
  EXPECT_TRUE(FExceptions->GetActif());
  EXPECT_FALSE(FHttp->GetActif());
  EXPECT_EQ(FListe->Sauvegardes.size(), 2u);
}

// A journal's page (its server's id in any case): its files by name without
// extension with their sizes in Ko, those whose name is unfit for a file
// name left out, each with its link and its erasing link.
TEST_F(TraitementRequeteConsultationJournalHttp, AJournalPageListsItsFilesWithTheirSizes) {
  UnServeur();
  std::ofstream(FDossier.Chemin() / "journaux" / "j0" / "mal nom.log") << "x";
  std::ofstream(FDossier.Chemin() / "journaux" / "j0" / "autre.txt") << "x";
  Demarrer();
  const test::TReponseCurl reponse = Demander("j=s1&n=Http");
  ASSERT_EQ(reponse.Code, 200);
  EXPECT_EQ(reponse.Corps,
            "<B>Http</B><BR>"
            "- <a href=/log.html?j=s1&n=Http&d=2026-12-15>log du 2026-12-15</a> (4 Ko) "
            "(<a href=/log.html?j=s1&n=Http&a=effacer&d=2026-12-15>effacer</a> ce log)<BR>"
            "- <a href=/log.html?j=s1&n=Http&d=2026-12-16>log du 2026-12-16</a> (0 Ko) "
            "(<a href=/log.html?j=s1&n=Http&a=effacer&d=2026-12-16>effacer</a> ce log)<BR>"
            "<BR><a href=/log.html>Revenir aux journaux</a>");
  EXPECT_EQ(Lecture(reponse.Corps),
            "ELEMENT\tb\nTEXTE\tHttp\nELEMENT\tbr\n"
            "TEXTE\t- \nELEMENT\ta\nTEXTE\tlog du 2026-12-15\nTEXTE\t (4 Ko) (\nELEMENT\ta\nTEXTE\teffacer\n"
            "TEXTE\t ce log)\nELEMENT\tbr\n"
            "TEXTE\t- \nELEMENT\ta\nTEXTE\tlog du 2026-12-16\nTEXTE\t (0 Ko) (\nELEMENT\ta\nTEXTE\teffacer\n"
            "TEXTE\t ce log)\nELEMENT\tbr\n"
            "ELEMENT\tbr\nELEMENT\ta\nTEXTE\tRevenir aux journaux\n");

  EXPECT_EQ(Demander("j=S1&n=Exceptions").Corps,
            "<B>Exceptions</B><BR>Aucun fichier trouv\xC3\xA9<BR><a href=/log.html>Revenir aux journaux</a>");
  // A journal or a server the page does not know: not found, no page.
  for (const char* requete : {"j=S1&n=Inconnu", "j=S1&n=http", "j=S9&n=Http", "n=Http"}) {
    const test::TReponseCurl inconnu = Demander(requete);
    EXPECT_EQ(inconnu.Code, 404) << requete;
    EXPECT_EQ(inconnu.Corps.find("Http"), std::string::npos) << requete;
  }
}

// A file is sent as it stands with the journal's media type, never answered
// as unchanged; erasing one erases it alone and lists the others.
TEST_F(TraitementRequeteConsultationJournalHttp, AFileIsSentOrErasedByItsListedName) {
  UnServeur();
  const std::filesystem::path dossier = FDossier.Chemin() / "journaux" / "j0";
  std::ofstream(dossier / "2026-12-16.log", std::ios::binary) << "ligne 1\r\nligne \xC3\xA9\r\n";
  Demarrer();
  for (const char* depuis : {"Thu, 01 Jan 2099 00:00:00 GMT", "Sun, 06 Nov 1994 08:49:37 GMT"}) {
    const test::TReponseCurl reponse =
        Demander("j=S1&n=Http&d=2026-12-16", "super", {"-H", std::string("If-Modified-Since: ") + depuis});
    EXPECT_EQ(reponse.Code, 200) << depuis;
    EXPECT_EQ(reponse.Entete("content-type"), "application/x-journal-essai; charset=UTF-8");
    EXPECT_EQ(reponse.Corps, "ligne 1\r\nligne \xC3\xA9\r\n");
  }
  EXPECT_EQ(Demander("j=S1&n=Http&d=2026-12-15").Corps, std::string(5000, 'x'));

  const test::TReponseCurl efface = Demander("j=S1&n=Http&a=effacer&d=2026-12-15");
  ASSERT_EQ(efface.Code, 200);
  EXPECT_FALSE(std::filesystem::exists(dossier / "2026-12-15.log"));
  EXPECT_TRUE(std::filesystem::exists(dossier / "2026-12-16.log"));
  EXPECT_EQ(efface.Corps,
            "<B>Http</B><BR>"
            "- <a href=/log.html?j=S1&n=Http&d=2026-12-16>log du 2026-12-16</a> (0 Ko) "
            "(<a href=/log.html?j=S1&n=Http&a=effacer&d=2026-12-16>effacer</a> ce log)<BR>"
            "<BR><a href=/log.html>Revenir aux journaux</a>");
  // Gone: neither sent nor erased again.
  EXPECT_EQ(Demander("j=S1&n=Http&d=2026-12-15").Code, 404);
  EXPECT_EQ(Demander("j=S1&n=Http&a=effacer&d=2026-12-15").Code, 404);
  // Erasing without a file name erases nothing.
  EXPECT_EQ(Demander("j=S1&n=Http&a=effacer").Code, 200);
  EXPECT_TRUE(std::filesystem::exists(dossier / "2026-12-16.log"));
}

// A file name that is not exactly one the journal lists sends nothing and
// erases nothing: the canaries outside the journal's folder, with the
// journal's extension, survive every attempt, and so do the journal's files.
TEST_F(TraitementRequeteConsultationJournalHttp, NamesOtherThanTheListedOnesReachNoFile) {
  UnServeur();
  const std::filesystem::path dossier = FDossier.Chemin() / "journaux" / "j0";
  const std::filesystem::path canaris[] = {FDossier.Chemin() / "journaux" / "canari.log",
                                           FDossier.Chemin() / "canari.log", FDossier.Chemin() / "canari"};
  for (const auto& canari : canaris) std::ofstream(canari) << "canari";
  Demarrer();
  std::string absolu;
  for (const char c : (FDossier.Chemin() / "canari").string()) absolu += c == '/' ? std::string("%2F") : std::string(1, c);
  const std::string tentatives[] = {
      "..%5C..%5Ccanari",                        // ..\..\canari
      "../canari",                               //
      "../../canari",                            //
      "../../../../../../etc/passwd",            //
      "%2e%2e%2fcanari",                         // ../canari, encoded
      "%2E%2E%2F%2E%2E%2Fcanari",                // ../../canari, encoded
      "%252e%252e%252fcanari",                   // encoded twice
      "..%2f..%2fcanari",                        //
      "..",                                      //
      ".",                                       //
      "../j0/2026-12-15",                        // the journal's own file, by a path
      "./2026-12-15",                            //
      "2026-12-15.log",                          // with its extension
      "2026-12-15%00",                           // a NUL byte
      "2026-12-15%00../canari",                  //
      "2026-12-15%2F..%2F..%2Fcanari",           //
      "2026-12-15%20",                           //
      "mal%20nom",                               // unfit names are not listed
      absolu,                                    // an absolute path
      absolu + "%00",                            //
  };
  for (const std::string& tentative : tentatives) {
    for (const char* action : {"&a=effacer", ""}) {
      const test::TReponseCurl reponse = Demander("j=S1&n=Http" + std::string(action) + "&d=" + tentative);
      EXPECT_EQ(reponse.Code, 404) << tentative << action;
      EXPECT_EQ(reponse.Corps.find("canari"), std::string::npos) << tentative << action;
      EXPECT_EQ(reponse.Corps.find("root:"), std::string::npos) << tentative << action;
    }
  }
  for (const auto& canari : canaris) EXPECT_TRUE(std::filesystem::exists(canari)) << canari;
  EXPECT_TRUE(std::filesystem::exists(dossier / "2026-12-15.log"));
  EXPECT_TRUE(std::filesystem::exists(dossier / "2026-12-16.log"));
}

// Names and identifiers reach the pages as text: HTML-escaped where shown,
// URL-encoded in links (their unquoted values then hold no space, double
// quote or angle bracket); an unknown name is not shown at all.
TEST_F(TraitementRequeteConsultationJournalHttp, NamesAndIdentifiersReachThePagesAsText) {
  UnServeur();
  const auto liste = Creer<TListeJournauxDeTest>();
  Journal(*liste, u"<i>\"J&'</i>", u"", {{"2026-12-01.log", 2048}});
  FPageJournaux->AddListeJournaux(u"S<b>2", liste);
  Demarrer();

  const test::TReponseCurl apercu = Demander("");
  ASSERT_EQ(apercu.Code, 200);
  const std::string lecture = Lecture(apercu.Corps);
  EXPECT_NE(lecture.find("TEXTE\tServeur - S<b>2 : \nELEMENT\tbr\n"), std::string::npos) << lecture;
  EXPECT_NE(lecture.find("ELEMENT\ta\nELEMENT\tb\nTEXTE\t<i>\"J&'</i>\nELEMENT\ttd\n"), std::string::npos) << lecture;
  EXPECT_EQ(lecture.find("ELEMENT\ti"), std::string::npos);
  EXPECT_NE(apercu.Corps.find("href=/log.html?j=S%3Cb%3E2&n=%3Ci%3E%22J%26'%3C%2Fi%3E&a=desactiver>"),
            std::string::npos)
      << apercu.Corps;

  const test::TReponseCurl page = Demander("j=s%3Cb%3E2&n=%3Ci%3E%22J%26%27%3C%2Fi%3E");
  ASSERT_EQ(page.Code, 200);
  EXPECT_EQ(Lecture(page.Corps),
            "ELEMENT\tb\nTEXTE\t<i>\"J&'</i>\nELEMENT\tbr\n"
            "TEXTE\t- \nELEMENT\ta\nTEXTE\tlog du 2026-12-01\nTEXTE\t (2 Ko) (\nELEMENT\ta\nTEXTE\teffacer\n"
            "TEXTE\t ce log)\nELEMENT\tbr\n"
            "ELEMENT\tbr\nELEMENT\ta\nTEXTE\tRevenir aux journaux\n");
  EXPECT_NE(page.Corps.find("href=/log.html?j=s%3Cb%3E2&n=%3Ci%3E%22J%26'%3C%2Fi%3E&d=2026-12-01>"),
            std::string::npos)
      << page.Corps;

  // A name the server does not know is never written back.
  const test::TReponseCurl inconnu = Demander("j=S1&n=%3Cscript%3Ealert(1)%3C%2Fscript%3E");
  EXPECT_EQ(inconnu.Code, 404);
  EXPECT_EQ(inconnu.Corps.find("<script>"), std::string::npos);
}

}  // namespace
}  // namespace ql::test_TraitementRequeteConsultationJournalHttp
