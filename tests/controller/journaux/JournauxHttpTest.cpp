// The HTTP journals on their real files: the XML event journal, checked by
// xmllint, rendered by xsltproc through the stylesheet its files name and
// read back by python's xml.etree; the request trace; the journal manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "web/http/GestionnaireJournauxHttp.h"
#include "controller/journaux/JournauxHttp.h"
#include "framework/base/Exception.h"
#include "framework/base/ValeurJson.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/RegexDeTest.h"
#include "tests/commun/ThreadsDeTest.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/VerdictJq.h"
#include "tests/commun/VerdictXmllint.h"

namespace ql::test_JournauxHttp {
namespace {

using Paires = std::vector<std::pair<std::string, std::string>>;

constexpr char kEnteteEvenements[] =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml-stylesheet href=\"Journaux/Evenements.xsl\" "
    "type=\"text/xsl\"?><Evenements>\r\n";
constexpr char kFermetureEvenements[] = "\r\n</Evenements>\r\n";

// What a child tool prints, and its exit status.
struct TSortieOutil {
  std::vector<std::string> Lignes;
  int Statut = -1;
};

TSortieOutil Executer(const std::string& AProgramme, const std::vector<std::string>& AArguments) {
  platform::TProcessusEnfant outil(AProgramme, AArguments, true);
  outil.FermerEntree();
  TSortieOutil sortie;
  while (std::optional<std::string> ligne = outil.LireLigne()) sortie.Lignes.push_back(*ligne);
  sortie.Statut = outil.Attendre();
  return sortie;
}

// Each element of the journal file as python's xml.etree reads it back:
// its name ("#") then its attributes, in order.
std::vector<Paires> ElementsRelus(const std::filesystem::path& AFichier) {
  const std::string script = (DossierFixtures() / "attributs_journal_http.py").string();
  const TSortieOutil sortie = Executer("/usr/bin/python3", {"python3", script, AFichier.string()});
  EXPECT_EQ(sortie.Statut, 0);
  std::vector<Paires> elements;
  for (const std::string& ligne : sortie.Lignes) {
    Paires paires;
    for (const auto& paire : test::LireJson(ligne)) {
      paires.emplace_back(paire[0].get<std::string>(), paire[1].get<std::string>());
    }
    elements.push_back(std::move(paires));
  }
  return elements;
}

std::vector<std::string> Noms(const Paires& APaires) {
  std::vector<std::string> noms;
  for (const auto& [nom, valeur] : APaires) noms.push_back(nom);
  return noms;
}

std::string Valeur(const Paires& APaires, const std::string& ANom) {
  for (const auto& [nom, valeur] : APaires) {
    if (nom == ANom) return valeur;
  }
  return "<absent>";
}

class JournauxHttp : public ::testing::Test {
 protected:
  void SetUp() override { FMaintenant = test::HorodatageUtc(2026, 3, 14, 11, 5, 9); }

  // A journal of the folder's sub-folder ANom, on the test's clock.
  template <class TJournal, class... A>
  IPtr<TJournal> Journal(const char* ANom, A&&... aArgs) {
    const String chemin = Utf8VersString((FDossier.Chemin() / ANom).string()) + u"/.log";
    IPtr<TJournal> journal = Creer<TJournal>(Utf8VersString(ANom), chemin, std::forward<A>(aArgs)...);
    journal->SetHorloge([this] { return FMaintenant; });
    return journal;
  }
  IPtr<TJournalHttpEvenements> Evenements() {
    IPtr<TJournalHttpEvenements> journal = Journal<TJournalHttpEvenements>("Evenements", u"", 1, 1, 5, 1, u"");
    journal->SetActif(true);
    return journal;
  }
  IPtr<TTraceHttpCommun> Trace() {
    IPtr<TTraceHttpCommun> journal = Journal<TTraceHttpCommun>("Traces", 1, 1, 5, 1, u"");
    journal->SetActif(true);
    return journal;
  }
  static std::filesystem::path Fichier(const IPtr<IAdministrationJournal>& AJournal) {
    return StringVersUtf8(AJournal->GetNomFichier());
  }
  static void Enregistrer(const IPtr<IJournalHttp>& AJournal, TypeGenreEvenementHttp AGenre,
                          TEchangeConnexionHttp* AEchange, std::string ADonnees = {}) {
    TEvenementHttp evenement{AGenre, AEchange, std::move(ADonnees)};
    ASSERT_TRUE(AJournal->AccepteEvenement(evenement));
    AJournal->EnregistrerEvenement(evenement);
  }
  static IPtr<TEchangeConnexionHttp> Requete(int64_t ANumero, const char16_t* AMethode, const char16_t* AChemin,
                                              const char16_t* ARequete = u"") {
    IPtr<TEchangeConnexionHttp> echange = Creer<TEchangeConnexionHttp>(ANumero);
    echange->Methode = AMethode;
    echange->CheminRelatif = AChemin;
    echange->Requete = ARequete;
    echange->AdresseClient = u"127.0.0.1";
    return echange;
  }

  TDossierTemporaireTest FDossier;
  tests::TFuseauTemporaire FFuseau{"Europe/Paris"};
  int64_t FMaintenant = 0;
};

// After every line the file is a whole XML document: byte-order mark,
// declaration, stylesheet instruction and opening element, the lines each
// ended by CR LF, then the closing element; xmllint accepts it and xsltproc
// renders it through the stylesheet the instruction names, as the program's
// resources hold it.
TEST_F(JournauxHttp, EventFileIsWholeAfterEveryLineAndRendersWithItsStylesheet) {
  const auto journal = Evenements();
  const std::filesystem::path fichier = Fichier(journal);
  // The stylesheet where the instruction's relative address leads.
  const std::span<const uint8_t> xsl = RessourceProgramme(u"Journaux/Evenements.xsl");
  std::filesystem::create_directories(fichier.parent_path() / "Journaux");
  std::ofstream(fichier.parent_path() / "Journaux" / "Evenements.xsl", std::ios::binary)
      .write(reinterpret_cast<const char*>(xsl.data()), static_cast<std::streamsize>(xsl.size()));

  std::string attendu = kEnteteEvenements;
  for (int i = 1; i <= 3; ++i) {
    const IPtr<TEchangeConnexionHttp> echangeTenu = Requete(i, u"GET", Format(u"/page%d", i).c_str());
    TEchangeConnexionHttp& echange = *echangeTenu;
    echange.AdresseClient = Format(u"10.0.0.%d", i);
    Enregistrer(journal, GEH_Reponse, &echange);
    if (i > 1) attendu += "\r\n";
    attendu += "<E H=\"12:05:09\" IP=\"10.0.0." + std::to_string(i) + "\" M=\"GET\" URI=\"\\\\page" + std::to_string(i) +
               "\" />";
    const std::string octets = test::ContenuFichier(fichier);
    ASSERT_EQ(octets, attendu + kFermetureEvenements) << "after line " << i;
    EXPECT_EQ(tests::VerdictXmllint(octets), 0);
    const TSortieOutil rendu = Executer("/usr/bin/xsltproc", {"xsltproc", "--nonet", fichier.string()});
    ASSERT_EQ(rendu.Statut, 0);
    int cellules = 0;
    for (const std::string& ligne : rendu.Lignes) cellules += ligne.find("<td>\\\\page") != std::string::npos ? 1 : 0;
    EXPECT_EQ(cellules, i);
  }
  EXPECT_EQ(journal->GetTypeMime(), u"application/xml");
}

// The attributes of a response's element, read back by python's xml.etree:
// only those with something to say, texts from the request or the serving
// code given back exactly, or filtered where they are.
TEST_F(JournauxHttp, ResponseElementsHoldTheirAttributesReadBackExactly) {
  struct Cas {
    const char* Nom;
    void (*Preparer)(TEchangeConnexionHttp&);
    std::vector<std::string> NomsAttendus;
    Paires ValeursAttendues;
  };
  const std::vector<Cas> cas = {
      {"status 200 without tracking data", [](TEchangeConnexionHttp&) {},
       {"#", "H", "IP", "M", "URI"},
       {{"IP", "127.0.0.1"}, {"M", "GET"}, {"URI", "\\\\admin\\\\page"}}},
      {"hostile texts in every field",
       [](TEchangeConnexionHttp& E) {
         E.Methode = u"GE T";
         E.Statut = 500;
         E.AdresseClient = u"\"<&'";
         E.AjouterEntete(u"x-forwarded-for", u"10.1.2.3, <script>");
         E.Suivi.NomAppel = u"Appel\"<&'";
         E.Suivi.Erreur = u"ligne 1\r\nligne 2\t\"<&'";
         E.Suivi.MessageException = u"Échec \x01<b>";
         E.Suivi.NumeroSession = 12;
         E.Suivi.NumeroOrdre = 3;
       },
       {"#", "H", "IP", "M", "S", "X", "NS", "NO", "A", "ERR", "E"},
       {{"IP", "\"<&'"},
        {"M", "GE?T"},
        {"S", "500"},
        {"X", "10.1.2.3? ????????"},
        {"NS", "12"},
        {"NO", "3"},
        {"A", "Appel\"<&'"},
        {"ERR", "ligne 1\r\nligne 2\t\"<&'"},
        {"E", "\xC3\x89" "chec ?<b>"}}},
      {"a path holding markup",
       [](TEchangeConnexionHttp& E) { E.CheminRelatif = u"/a\"b<c>&d'e f"; },
       {"#", "H", "IP", "M", "URI"},
       {{"URI", "\\\\a?b?c??d?e?f"}}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TDossierTemporaireTest dossier;
    const auto journal = Creer<TJournalHttpEvenements>(
        u"Evenements", Utf8VersString(dossier.Chemin().string()) + u"/.log", u"", 1, 1, 5, 1, u"");
    journal->SetActif(true);
    const IPtr<TEchangeConnexionHttp> echangeTenu = Requete(1, u"GET", u"/admin/page");
    TEchangeConnexionHttp& echange = *echangeTenu;
    c.Preparer(echange);
    Enregistrer(journal, GEH_Reponse, &echange);
    EXPECT_EQ(tests::VerdictXmllint(test::ContenuFichier(Fichier(journal))), 0);
    const std::vector<Paires> elements = ElementsRelus(Fichier(journal));
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(Noms(elements[0]), c.NomsAttendus);
    EXPECT_TRUE(test::TRegexDeTest("[0-9]{2}:[0-9]{2}:[0-9]{2}").Correspond(Valeur(elements[0], "H")));
    for (const auto& [nom, valeur] : c.ValeursAttendues) EXPECT_EQ(Valeur(elements[0], nom), valeur) << nom;
    // The tracking record is reset once the element is written.
    EXPECT_TRUE(echange.Suivi.NomAppel.empty());
    EXPECT_EQ(echange.Suivi.NumeroSession, 0);
  }
}

// An exchange whose tracking record asks to be ignored writes nothing, and
// is reset; nor do the listening events the journal accepts.
TEST_F(JournauxHttp, IgnoredExchangeAndListeningEventsWriteNothing) {
  const auto journal = Evenements();
  for (const TypeGenreEvenementHttp genre : {GEH_Activation, GEH_ErreurActivation, GEH_Desativation}) {
    Enregistrer(journal, genre, nullptr);
  }
  const IPtr<TEchangeConnexionHttp> echangeTenu = Requete(1, u"GET", u"/");
  TEchangeConnexionHttp& echange = *echangeTenu;
  echange.Suivi.IgnorerSuivi = true;
  echange.Suivi.NomAppel = u"Ignore";
  Enregistrer(journal, GEH_Reponse, &echange);
  EXPECT_FALSE(std::filesystem::exists(Fichier(journal)));
  EXPECT_FALSE(echange.Suivi.IgnorerSuivi);
  EXPECT_TRUE(echange.Suivi.NomAppel.empty());
  // The request events are the trace's, not this journal's.
  for (const TypeGenreEvenementHttp genre : {GEH_LigneEnteteLue, GEH_EnteteRequete, GEH_DonneesRequete}) {
    EXPECT_FALSE(journal->AccepteEvenement(TEvenementHttp{genre, &echange, {}}));
  }
}

// A GET gives the marker and the request line; a POST adds its headers and
// one line for its body; the trace's own page is not traced.
TEST_F(JournauxHttp, TraceWritesTwoLinesForAGetAndAddsHeadersAndBodyForAPost) {
  const auto trace = Trace();
  const std::string marqueur = std::string(49, '<');
  const IPtr<TEchangeConnexionHttp> getTenu = Requete(7, u"GET", u"/admin/page", u"x=1&y=2");
  TEchangeConnexionHttp& get = *getTenu;
  get.VersionMineure = 0;
  Enregistrer(trace, GEH_EnteteRequete, &get);
  EXPECT_EQ(tests::LignesFichier(Fichier(trace)),
            (std::vector<std::string>{"12:05:09 (#7), " + marqueur, "GET /admin/page?x=1&y=2 HTTP/1.0"}));

  for (const char16_t* requete : {u"n=Traces", u"a=1&n=traces"}) {
    const IPtr<TEchangeConnexionHttp> pageTenu = Requete(8, u"GET", u"/Journaux", requete);
    TEchangeConnexionHttp& page = *pageTenu;
    Enregistrer(trace, GEH_EnteteRequete, &page);
    Enregistrer(trace, GEH_DonneesRequete, &page, "x");
  }
  EXPECT_EQ(tests::LignesFichier(Fichier(trace)).size(), 2u);

  const IPtr<TEchangeConnexionHttp> postTenu = Requete(9, u"POST", u"/soap");
  TEchangeConnexionHttp& post = *postTenu;
  post.AjouterEntete(u"X-Autre", u"valeur");
  post.AjouterEntete(u"host", u"127.0.0.1:8295");
  post.AjouterEntete(u"Content-Type", u"text/xml");
  Enregistrer(trace, GEH_EnteteRequete, &post);
  Enregistrer(trace, GEH_DonneesRequete, &post, std::string(1234, 'a'));
  const std::vector<std::string> lignes = tests::LignesFichier(Fichier(trace));
  // Known headers first, in the server's order, then the others.
  EXPECT_EQ(std::vector<std::string>(lignes.begin() + 2, lignes.end()),
            (std::vector<std::string>{"12:05:09 (#9), " + marqueur, "POST /soap HTTP/1.1", "Content-Type : text/xml",
                                      "Host : 127.0.0.1:8295", "X-Autre : valeur", "",
                                      "Corps de la requête : 1234 octets"}));
  EXPECT_EQ(trace->GetTypeMime(), u"text/plain");
}

// Credentials in the headers and the body of a POST never reach the trace:
// neither the password nor its Base64 form, nor the cookie, nor the
// administration session's identifier.
TEST_F(JournauxHttp, TraceNeverHoldsCredentials) {
  const auto trace = Trace();
  // "admin:Mot2Passe!Secret" in Base64.
  const char16_t* base64 = u"YWRtaW46TW90MlBhc3NlIVNlY3JldA==";
  const IPtr<TEchangeConnexionHttp> postTenu = Requete(3, u"POST", u"/login");
  TEchangeConnexionHttp& post = *postTenu;
  post.AjouterEntete(u"Authorization", String(u"Basic ") + base64);
  post.AjouterEntete(u"proxy-authorization", String(u"Basic ") + base64);
  post.AjouterEntete(u"Cookie", u"session=JetonDeSession42");
  post.AjouterEntete(u"Set-Cookie", u"session=JetonDeSession42");
  post.AjouterEntete(u"x-idsessionadministrateur", u"{6F1D2C3B-0A9E-4F8D-B7C6-5E4D3C2B1A09}");
  post.AjouterEntete(u"Content-Type", u"application/x-www-form-urlencoded");
  Enregistrer(trace, GEH_EnteteRequete, &post);
  const std::string corps = "login=admin&password=Mot2Passe%21Secret";
  Enregistrer(trace, GEH_DonneesRequete, &post, corps);
  const std::string octets = test::ContenuFichier(Fichier(trace));
  for (const char* secret : {"Mot2Passe", "YWRtaW46TW90MlBhc3NlIVNlY3JldA", "TW90MlBhc3Nl", "JetonDeSession42",
                             "6F1D2C3B"}) {
    EXPECT_EQ(octets.find(secret), std::string::npos) << secret;
  }
  EXPECT_NE(octets.find("Authorization : ***\r\n"), std::string::npos);
  EXPECT_NE(octets.find("Proxy-Authorization : ***\r\n"), std::string::npos);
  EXPECT_NE(octets.find("Set-Cookie : ***\r\n"), std::string::npos);
  EXPECT_NE(octets.find("x-idsessionadministrateur : ***\r\n"), std::string::npos);
  EXPECT_NE(octets.find("Corps de la requête : " + std::to_string(corps.size()) + " octets\r\n"), std::string::npos);
}

// Requests traced from several threads at once keep each its marker,
// request line and headers together.
TEST_F(JournauxHttp, TraceKeepsTheLinesOfEachRequestTogether) {
  const auto trace = Trace();
  constexpr int kThreads = 4;
  constexpr int kRequetes = 50;
  test::EnMemeTemps(kThreads, [&trace](int AThread) {
    for (int i = 0; i < kRequetes; ++i) {
      const int numero = AThread * kRequetes + i;
      const IPtr<TEchangeConnexionHttp> postTenu = Requete(numero, u"POST", Format(u"/r%d", numero).c_str());
      TEchangeConnexionHttp& post = *postTenu;
      post.AjouterEntete(u"X-Numero", Format(u"%d", numero));
      Enregistrer(trace, GEH_EnteteRequete, &post);
    }
  });
  const std::vector<std::string> lignes = tests::LignesFichier(Fichier(trace));
  ASSERT_EQ(lignes.size(), static_cast<size_t>(kThreads * kRequetes * 4));
  for (size_t i = 0; i < lignes.size(); i += 4) {
    const std::optional<std::vector<std::string>> numero =
        test::TRegexDeTest("12:05:09 \\(#([0-9]+)\\), <{49}").Groupes(lignes[i]);
    EXPECT_TRUE(numero) << lignes[i];
    ASSERT_TRUE(numero);
    EXPECT_EQ(lignes[i + 1], "POST /r" + (*numero)[1] + " HTTP/1.1");
    EXPECT_EQ(lignes[i + 2], "X-Numero : " + (*numero)[1]);
    EXPECT_EQ(lignes[i + 3], "");
  }
}

// The files are named by the prefix and the local date, one a day or a
// month; the statistics provider answers the file of a day back.
TEST_F(JournauxHttp, FilesAreNamedByPrefixAndLocalDate) {
  const auto quotidien = Journal<TJournalHttpEvenementsStats>("Stats", u"", u"EvenementsConsole", 1, 1, 5, 1, u"web-");
  const auto mensuel = Journal<TTraceHttpCommun>("Mensuel", 0, 1, 5, 1, u"");
  const std::string dossier = FDossier.Chemin().string();
  EXPECT_EQ(StringVersUtf8(quotidien->GetNomFichier()), dossier + "/Stats/web-2026-03-14.log");
  EXPECT_EQ(StringVersUtf8(mensuel->GetNomFichier()), dossier + "/Mensuel/2026-03.log");
  IPtr<IFournisseurLogStatistiques> fournisseur;
  ASSERT_TRUE(Supports(quotidien, fournisseur));
  EXPECT_EQ(fournisseur->GetFichiersDuJour(0), std::vector<String>{quotidien->GetNomFichier()});
  EXPECT_EQ(fournisseur->GetFichiersDuJour(14),
            std::vector<String>{Utf8VersString(dossier + "/Stats/web-2026-02-28.log")});
  EXPECT_EQ(fournisseur->GetNomDossier(), u"EvenementsConsole");
}

// A journal whose recording raises is cut off from the others: the manager
// gives the event to each active journal that accepts it, and to no other.
class TJournalHttpQuiLeve : public TImplemente<TJournalHttpCommun, IJournalHttp> {
  QL_CLASSE(TJournalHttpQuiLeve, TJournalHttpCommun)

 public:
  using TImplemente::TImplemente;
  bool AccepteEvenement(const TEvenementHttp&) override { return true; }
  void EnregistrerEvenement(TEvenementHttp&) override {
    ++Appels;
    throw EArgumentException(u"refusé");
  }
  int Appels = 0;
};

TEST_F(JournauxHttp, ManagerGivesEventsToActiveAcceptingJournalsAndSwallowsTheirErrors) {
  const auto leve = Journal<TJournalHttpQuiLeve>("Leve", 1, 1, 5, 1, u"");
  leve->SetActif(true);
  const auto actif = Evenements();
  const auto inactif = Journal<TJournalHttpEvenements>("Inactif", u"", 1, 1, 5, 1, u"");
  const auto trace = Trace();
  TGestionnaireJournauxHttp gestionnaire;
  for (const IPtr<IJournalHttp>& journal : {IPtr<IJournalHttp>(leve), IPtr<IJournalHttp>(actif),
                                            IPtr<IJournalHttp>(inactif), IPtr<IJournalHttp>(trace)}) {
    gestionnaire.AjouterJournal(journal);
  }
  const IPtr<TEchangeConnexionHttp> echangeTenu = Requete(1, u"GET", u"/");
  TEchangeConnexionHttp& echange = *echangeTenu;
  gestionnaire.EnregistrerPuisLibererEvenement(std::make_unique<TEvenementHttp>(TEvenementHttp{GEH_Reponse, &echange, {}}));
  EXPECT_EQ(leve->Appels, 1);
  EXPECT_EQ(ElementsRelus(Fichier(actif)).size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(Fichier(inactif)));
  EXPECT_FALSE(std::filesystem::exists(Fichier(trace)));  // the trace takes requests only
}

}  // namespace
}  // namespace ql::test_JournauxHttp
