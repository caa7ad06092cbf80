/*
 * Runs a real server on a loopback port and questions it with curl, to check the whole path of a
 * request: routing, session, address control, body limits, completion, compression, kept answers,
 * deferred replies and stop. The fixture reserves the URL, links test handlers to the dispatcher
 * and plugs in fakes that record sessions and journal events; a test then calls Demarrer and
 * Demander. Memory tests come in pairs: a disabled role test runs in a child process, and its
 * parent talks to it line by line. Body bounds, the debug flag and the wait service are
 * process-wide, so what a test changes has to be put back.
 */
#include "tests/commun/ContenuFichier.h"
#include "web/http/ServeurConnexionHttp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/base/ValeurJson.h"
#include "framework/boucle/Attente.h"
#include "framework/internet/MIME.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/reseau/ConfigurationServeurHttp.h"
#include "platform/reseau/Sddl.h"
#include "web/http/CompresseurHttp.h"
#include "web/http/traitements/TraitementRequeteHttpFichier.h"
#include "tests/commun/ClientCurlDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/PicMemoire.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/web/http/EchangeConnexionHttpDeTest.h"

namespace ql::test_ServeurConnexionHttp {
namespace {

// A type of the test's own, so that finding "EPanneDeTest" in the journal proves that the class
// really raised is reported.
QL_DECLARER_EXCEPTION(EPanneDeTest, Exception)

constexpr char16_t kRacine[] = u"/kx/administration/controleur";
// Impersonnaliser spells the same header name again, so the two must change together.
constexpr char kEnteteSession[] = "X-IdSessionAdministrateur";

// Sessions by the value of the session header: "admin" and "autre" are
// administration sessions, "pas-un-guid" raises, anything else is none.
class TImpersonnalisationDeTest final : public TImplemente<TObjetInterfacable, IImpersonnalisationUtilisateur> {
 public:
  TImpersonnalisationDeTest() : TImplemente(true) {}

  // The three outcomes drive the pipeline: a context runs the handler, nullptr makes a handler
  // that is not public answer 403, and an exception becomes an error of the pipeline.
  std::unique_ptr<TObject> Impersonnaliser(TEchangeServeurHttp& AEchange) override {
    const String valeur = AEchange.GetEnteteRequeteParNom(u"X-IdSessionAdministrateur");
    if (valeur == u"pas-un-guid") throw EConvertError(u"\"" + valeur + u"\" n'est pas un GUID valide.");
    if (valeur != u"admin" && valeur != u"autre") return nullptr;
    auto contexte = std::make_unique<TContexte>();
    // The context remembers the session it replaces, so that nested sessions are undone in reverse
    // order.
    contexte->Precedente = Courante;
    Courante = valeur;
    return contexte;
  }
  // AContexte must be a context made by Impersonnaliser: it is cast without a check and read at
  // once, so null is not allowed. The caller's pointer is empty afterwards.
  void Desimpersonnaliser(std::unique_ptr<TObject>& AContexte) override {
    Courante = static_cast<TContexte&>(*AContexte).Precedente;
    AContexte.reset();
    ++Restaurations;
  }

  // The value "aucune" means that no session is in force; tests compare with it after a request to
  // see that the session was given back.
  String Courante = u"aucune";
  int Restaurations = 0;

 private:
  struct TContexte final : TObject {
    String Precedente;
  };
};

// Answers a fixed body of a media type, noting the session it ran under;
// "leve" raises instead; VerifierPost answers as told.
class TTraitementDeTest final : public TTraitementRequeteHttp {
 public:
  // Only a reference to the sessions is kept, so they have to outlive the handler. The fixture
  // ensures it by declaring FSessions before the dispatcher that owns the handlers.
  TTraitementDeTest(String ATypeContenu, std::string ACorps, TImpersonnalisationDeTest& ASessions)
      : FTypeContenu(std::move(ATypeContenu)), FCorps(std::move(ACorps)), FSessions(ASessions) {}

  void ComposerReponse(TEchangeConnexionHttp& AEchange) override {
    // The call and its session are noted before the exception can leave, so a raising handler is
    // counted too.
    ++Appels;
    SessionVue = FSessions.Courante;
    if (Leve) throw EPanneDeTest(u"Panne du traitement");
    AEchange.SetTypeContenu(FTypeContenu);
    // A POST answers the size of the body it received, for example "recu 3" for abc, which lets a
    // test see that all of it arrived.
    if (AEchange.GetVerbe() == kVerbeHttpPost) {
      AEchange.SetReponse(Format(u"recu %d", static_cast<int64_t>(AEchange.GetDonneesPostees().size())));
    } else {
      // Sent as bytes rather than as text, so that a body such as the PNG one goes out unchanged.
      AEchange.SetFluxReponse(std::vector<uint8_t>(FCorps.begin(), FCorps.end()));
    }
  }
  // A refusal here must stop the request before its body is read.
  bool VerifierPost(TEchangeConnexionHttp&) override { return AccepterPost; }

  bool Leve = false;
  bool AccepterPost = true;
  int Appels = 0;
  String SessionVue;

 private:
  String FTypeContenu;
  std::string FCorps;
  TImpersonnalisationDeTest& FSessions;
};

// Composes its answer with a function of the test.
class TTraitementFonction final : public TTraitementRequeteHttp {
 public:
  explicit TTraitementFonction(std::function<void(TEchangeConnexionHttp&)> AFonction)
      : FFonction(std::move(AFonction)) {
    // Public, so that requests reach the function without a session header.
    SetPublic(true);
  }
  void ComposerReponse(TEchangeConnexionHttp& AEchange) override { FFonction(AEchange); }

 private:
  std::function<void(TEchangeConnexionHttp&)> FFonction;
};

// A subscriber of the server keeping its traces and errors.
class TAbonneDeTest final : public TImplemente<TObjetInterfacable, IAbonneServeurHttp> {
 public:
  TAbonneDeTest() : TImplemente(true) {}
  void TraiterFinInitialisation() override { ++Initialisations; }
  void TraiterTrace(const String& ATrace) override { Traces.push_back(ATrace); }
  void TraiterErreur(const String& AErreur) override { Erreurs.push_back(AErreur); }
  void TraiterArret(int32_t) override { ++Arrets; }
  int Initialisations = 0;
  int Arrets = 0;
  std::vector<String> Traces;
  std::vector<String> Erreurs;
};

// What the HTTP journals saw of each response: the status, the tracking
// error and the body bytes the exchange held.
struct TReponseVue {
  // These values are copied when the event arrives, so a test can read them after the exchange has
  // gone.
  int32_t Statut = 0;
  String Erreur;
  String MessageException;
  std::size_t OctetsRecus = 0;
};

class TJournalHttpDeTest final : public TImplemente<tests::TJournalMemoire, IJournalHttp> {
 public:
  bool AccepteEvenement(const TEvenementHttp&) override { return true; }
  void EnregistrerEvenement(TEvenementHttp& AEvenement) override {
    // Each event leaves its kind here, while only responses go further. The order of kinds tells
    // what happened: a header event followed by a response event, with no data event between them,
    // means that the body was never read.
    Genres.push_back(AEvenement.Genre);
    if (AEvenement.Genre != GEH_Reponse) return;
    Reponses.push_back({AEvenement.Echange->Statut, AEvenement.Echange->Suivi.Erreur,
                        AEvenement.Echange->Suivi.MessageException, AEvenement.Echange->GetDonneesPostees().size()});
  }
  std::vector<TypeGenreEvenementHttp> Genres;
  std::vector<TReponseVue> Reponses;
};

class TJournalExceptionsDeTest final : public tests::TJournalMemoire {
 public:
  // Kept as text; the tests parse it again, so the order of the keys does not matter to them.
  void EcrireJson(TValeurJson AJson) override { Json.push_back(AJson.dump()); }
  std::vector<std::string> Json;
};

using TReponseCurl = test::TReponseCurl;

class ServeurConnexionHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dictionary of extensions is shared by the process, so TearDown has to remove this entry
    // or the next test would find a stale one.
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(IAttente::IID, FAttente);
    FParametres.DossierConfiguration = FDossier.Chemin().string();
    FPort = test::PortLibreDeTest();
    // The reservation goes to the directory that FParametres also names, which is where the server
    // looks for it. A server whose prefix has none does not start.
    platform::TConfigurationServeurHttp configuration(FDossier.Chemin().string());
    // The descriptor allows (A) generic execute (GX) to the SID of the user who runs the test, and
    // to nobody else.
    ASSERT_EQ(configuration.AjouterReservation(
                  {Url("/"), "D:(A;;GX;;;" + platform::SidUtilisateurLocal(::geteuid()) + ")"}),
              platform::ERROR_SUCCESS);
    // The only handler whose address is kept by the fixture; it is not public, which the session
    // tests rely on.
    FPage = Lier(GRH_Get, u"/page", u"text/html", Page(), false);
    Lier(GRH_Get, u"/public", u"text/html", "<p>public</p>", true);
    Lier(GRH_Get, u"/image.png", u"image/png", "\x89PNG image", true);
    Lier(GRH_Get, u"/vide", u"text/html", "", true);
    Lier(GRH_Get, u"/leve", u"text/html", "", false)->Leve = true;
    // HEAD has routes of its own, so the page has to be linked a second time for it.
    Lier(GRH_Head, u"/page", u"text/html", Page(), false);
    Lier(GRH_Post, u"/envoi", u"text/plain", "", false);
    Lier(GRH_Post, u"/ouvert", u"text/plain", "", true);
    Lier(GRH_Post, u"/refuse", u"text/plain", "", true)->AccepterPost = false;
    FJournaux.AjouterJournal(FJournalHttp);
    // When the client weighs both codings alike, as with "*", the tests expect gzip, which is the
    // one added first.
    FCompresseurs.AjouterCompresseur(Creer<TCompresseurGZip>());
    FCompresseurs.AjouterCompresseur(Creer<TCompresseurDeflate>());
    FCompresseurs.SetActif(true);
  }

  void TearDown() override {
    // The server holds the addresses of the dispatcher, the compressors and the journals, so it is
    // closed before any of them goes, and before the wait service is withdrawn. A test that never
    // made a server leaves FServeur null.
    if (FServeur) FServeur->Fermer();
    FServeur = nullptr;
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IAttente::IID);
  }

  static std::string Page() {
    std::string page = "<html><body>";
    // Four hundred similar lines make a page that compresses well, which the compression test
    // needs since it asserts that the coded body is the smaller one.
    for (int i = 0; i < 400; ++i) page += "<p>ligne " + std::to_string(i) + " de la page</p>\n";
    return page + "</body></html>";
  }

  TTraitementDeTest* Lier(TypeGenreRequeteHttp AGenre, StringView AUrl, String ATypeContenu, std::string ACorps,
                          bool APublic) {
    auto traitement = std::make_unique<TTraitementDeTest>(std::move(ATypeContenu), std::move(ACorps), *FSessions);
    traitement->SetPublic(APublic);
    // The raw pointer is taken before ownership moves to the dispatcher. It serves to set flags
    // and read counters, and is valid only while the dispatcher keeps the link.
    TTraitementDeTest* brut = traitement.get();
    FAiguilleur.AjouterLienUrl(AGenre, AUrl, std::move(traitement));
    return brut;
  }
  IPtr<TServeurConnexionHttp> CreerServeur(const std::string& APrefixe = {}) {
    // An empty prefix means the reserved root of the test's port. The server is only built here:
    // nothing listens until SetActif(true), and the verbs are those FVerbes holds at this moment,
    // so a test changes them beforehand.
    return Creer<TServeurConnexionHttp>(Utf8VersString(APrefixe.empty() ? Url("/") : APrefixe), &FAiguilleur,
                                        &FCompresseurs, &FJournaux, IPtr<IImpersonnalisationUtilisateur>(FSessions),
                                        IPtr<ICustomJournal>(FJournalExceptions),
                                        FVerbes, FParametres);
  }
  // A started server with the publication root; AAvant sets it up first.
  template <typename TAvant>
  void Demarrer(TAvant AAvant) {
    // A server left from an earlier call holds the same port and prefix, so it is closed before
    // another one is made.
    if (FServeur) FServeur->Fermer();
    FServeur = CreerServeur();
    FServeur->SetRacine(kRacine);
    // Settings are applied before the start, so they already hold for the first request.
    AAvant(*FServeur);
    FServeur->SetActif(true);
  }
  void Demarrer() {
    Demarrer([](TServeurConnexionHttp&) {});
  }

  std::string Url(const std::string& AChemin) const {
    return "http://127.0.0.1:" + std::to_string(FPort) + AChemin;
  }
  // Repeats the path of kRacine; the two have to stay equal.
  std::string UrlRacine(const std::string& AChemin) const { return Url("/kx/administration/controleur" + AChemin); }

  // Runs curl with its arguments and the URL.
  TReponseCurl Demander(const std::vector<std::string>& AArguments, const std::string& AUrl) {
    return test::DemanderParCurl(FDossier.Chemin(), AArguments, AUrl);
  }

  // A file of ATaille bytes.
  std::string Fichier(const std::string& ANom, std::size_t ATaille) {
    const std::filesystem::path chemin = FDossier.Chemin() / ANom;
    std::ofstream ecriture(chemin, std::ios::binary);
    const std::string bloc(1 << 16, 'a');
    // Writes blocks of 64 KiB and then what is left: 10485761 bytes are 160 full blocks and one
    // byte. A size of 0 leaves an empty file.
    for (std::size_t reste = ATaille; reste > 0;) {
      const std::size_t n = std::min(reste, bloc.size());
      ecriture.write(bloc.data(), static_cast<std::streamsize>(n));
      reste -= n;
    }
    return chemin.string();
  }

  // Declared first and so destroyed last, after the server that uses its configuration.
  TDossierTemporaireTest FDossier;
  platform::TParametresServeurHttp FParametres;
  // The verbs the server routes.
  uint32_t FVerbes = EnsembleVerbesHttp({kVerbeHttpGet, kVerbeHttpHead, kVerbeHttpPost});
  uint16_t FPort = 0;
  IPtr<test::TAttenteServicesDeTest> FAttente = Creer<test::TAttenteServicesDeTest>();
  IPtr<TImpersonnalisationDeTest> FSessions = Creer<TImpersonnalisationDeTest>();
  IPtr<TJournalHttpDeTest> FJournalHttp = Creer<TJournalHttpDeTest>();
  IPtr<TJournalExceptionsDeTest> FJournalExceptions = Creer<TJournalExceptionsDeTest>();
  // The dispatcher, the compressors and the journals are declared before FServeur, so the server's
  // reference is released before they are destroyed.
  TAiguilleurHttp FAiguilleur;
  TGestionnaireCompresseursHttp FCompresseurs;
  TGestionnaireJournauxHttp FJournaux;
  IPtr<TServeurConnexionHttp> FServeur;
  // Borrowed: the dispatcher owns the handler.
  TTraitementDeTest* FPage = nullptr;
};

TEST_F(ServeurConnexionHttp, PathsOutsideTheRootAndTheRootWithoutSlashAreAnsweredInOneHop) {
  Demarrer();
  const std::string port = std::to_string(FPort);
  // The root is matched without regard to case but only up to a slash or the end, so controleurX
  // is outside it. The redirect keeps the case and the query the client wrote. An empty Location
  // means that the header must be absent.
  const struct {
    const char* Chemin;
    int Code;
    const char* Location;
  } cas[] = {
      {"/kx/administration/controleur", 301, "/kx/administration/controleur/"},
      {"/kx/administration/controleur?a=1&b=2", 301, "/kx/administration/controleur/?a=1&b=2"},
      {"/KX/Administration/Controleur", 301, "/KX/Administration/Controleur/"},
      {"/kx/administration/controleur/public", 200, ""},
      {"/KX/Administration/Controleur/Public", 200, ""},
      {"/x/kx/administration/controleur/a", 404, ""},
      {"/kx/administration/controleurX/a", 404, ""},
      {"/kx/administration/controleurX", 404, ""},
      {"/kx/administration/controleur/inconnu", 404, ""},
      {"/", 404, ""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Chemin);
    const TReponseCurl reponse = Demander({}, Url(c.Chemin));
    EXPECT_EQ(reponse.Code, c.Code);
    EXPECT_EQ(reponse.Entete("location"), *c.Location ? Url(c.Location) : std::string());
  }
}

TEST_F(ServeurConnexionHttp, TheRootsRedirectNamesTheHostOnlyWhenItIsWellFormed) {
  Demarrer();
  // The local form carries the address and port the client reached, with the root's slash added
  // and the query kept.
  const std::string locale = Url("/kx/administration/controleur/?a=1");
  // A Host that is no URI host is refused before any handler (400); one the
  // URI allows but a public URL does not is replaced by the local address.
  const struct {
    const char* Hote;
    int Code;
    std::string Location;
  } cas[] = {
      {"autre.example:81", 301, "http://autre.example:81/kx/administration/controleur/?a=1"},
      {"autre.example", 301, "http://autre.example/kx/administration/controleur/?a=1"},
      {"a--b.example", 301, locale},
      {"a_b.example", 301, locale},
      {"x'y", 301, locale},
      {"attaquant.example/piege?", 400, ""},
      {"attaquant.example@x", 400, ""},
      {"a\"b", 400, ""},
      {"a b", 400, ""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Hote);
    // The connection still goes to the loopback address and only the Host header changes, so what
    // Location shows comes from that header alone.
    const TReponseCurl reponse =
        Demander({"-H", std::string("Host: ") + c.Hote}, Url("/kx/administration/controleur?a=1"));
    EXPECT_EQ(reponse.Code, c.Code);
    EXPECT_EQ(reponse.Entete("location"), c.Location);
  }
}

TEST_F(ServeurConnexionHttp, VerbsOutsideTheSetAreAnsweredAtOnceWithoutReadingTheirBody) {
  Demarrer();
  // Large enough that reading it before answering would show.
  const std::string gros = Fichier("gros.bin", 50u << 20);
  const struct {
    const char* Nom;
    std::vector<std::string> Arguments;
  } cas[] = {
      {"OPTIONS", {"-X", "OPTIONS"}},
      {"OPTIONS with a 50 MiB chunked body",
       {"-X", "OPTIONS", "-H", "Transfer-Encoding: chunked", "--data-binary", "@" + gros}},
      {"PUT with a body", {"-X", "PUT", "--data-binary", "abc"}},
      {"DELETE", {"-X", "DELETE"}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Events already recorded are counted first, so that only those of this request are compared
    // below.
    const std::size_t avant = FJournalHttp->Genres.size();
    const TReponseCurl reponse = Demander(c.Arguments, UrlRacine("/public"));
    EXPECT_EQ(reponse.Code, 501);
    EXPECT_EQ(reponse.Corps, "501 Unimplemented");
    EXPECT_EQ(reponse.Entete("content-type"), "text/plain");
    const std::vector<TypeGenreEvenementHttp> genres(FJournalHttp->Genres.begin() + static_cast<std::ptrdiff_t>(avant),
                                                     FJournalHttp->Genres.end());
    // There is no GEH_DonneesRequete between the two events: the answer left without the body
    // being taken in.
    EXPECT_EQ(genres, (std::vector<TypeGenreEvenementHttp>{GEH_EnteteRequete, GEH_Reponse}));
  }
  // The bodies left unread must not disturb the server for the client that follows.
  EXPECT_EQ(Demander({}, UrlRacine("/public")).Code, 200);
}

// A verb of the server's set without routes of its own goes to the GET
// links (the answer without body, as for HEAD).
TEST_F(ServeurConnexionHttp, AnAcceptedVerbWithoutRoutesOfItsOwnTakesTheGetLinks) {
  // Set before Demarrer, because the verbs are handed over when the server is built. OPTIONS has
  // no link of its own in this fixture.
  FVerbes = EnsembleVerbesHttp({kVerbeHttpGet, static_cast<int32_t>(platform::VerbeHttp::Options)});
  Demarrer();
  // In /P%75blic the escape %75 is the letter u, so the path decodes to /Public and matches
  // /public without regard to case. HEAD does have a link here, yet the set of verbs is tested
  // first and refuses it with 501.
  const struct {
    const char* Chemin;
    std::vector<std::string> Arguments;
    int Code;
  } cas[] = {
      {"/public", {"-X", "OPTIONS"}, 200},
      {"/P%75blic", {"-X", "OPTIONS"}, 200},
      {"/inconnu", {"-X", "OPTIONS"}, 404},
      {"/public", {"-I"}, 501},  // HEAD is outside this set
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Chemin);
    const TReponseCurl reponse = Demander(c.Arguments, UrlRacine(c.Chemin));
    EXPECT_EQ(reponse.Code, c.Code);
    // Only a success is compared: it must come without the body that the GET handler composed.
    if (c.Code == 200) EXPECT_EQ(reponse.Corps, "");
  }
}

TEST_F(ServeurConnexionHttp, AHandlerNotPublicRunsOnlyUnderTheSessionTheRequestNames) {
  Demarrer();
  TTraitementDeTest* page = FPage;
  // The 403 rows never reach the handler. The last row answers 404 because the exception is a 500,
  // which is hidden outside debug.
  const struct {
    const char* Nom;
    std::string Session;
    int Code;
    const char16_t* SessionVue;  // nullptr: the handler does not run
  } cas[] = {
      {"no header", "", 403, nullptr},
      {"an administration session", "admin", 200, u"admin"},
      {"another administration session", "autre", 200, u"autre"},
      {"no administration session", "client", 403, nullptr},
      {"not a session identifier", "pas-un-guid", 404, nullptr},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    const int appels = page->Appels;
    std::vector<std::string> arguments;
    // A row without a session sends no header at all, rather than an empty one.
    if (!c.Session.empty()) arguments = {"-H", std::string(kEnteteSession) + ": " + c.Session};
    const TReponseCurl reponse = Demander(arguments, UrlRacine("/page"));
    EXPECT_EQ(reponse.Code, c.Code);
    // The counter proves whether the handler ran; the status alone would not.
    EXPECT_EQ(page->Appels, appels + (c.SessionVue ? 1 : 0));
    if (c.SessionVue) {
      EXPECT_EQ(page->SessionVue, c.SessionVue);
      EXPECT_EQ(reponse.Corps, Page());
    }
    // Checked after every row, refusals included: no session may stay in force once a request is
    // over.
    EXPECT_EQ(FSessions->Courante, u"aucune");
  }
  // The identifier that is none is an error of the pipeline.
  // The identifier that is none is an error of the pipeline, whose journals
  // never show the identifier the request wrote.
  ASSERT_EQ(FJournalExceptions->Json.size(), 1u);
  // Impersonnaliser raised its text with pas-un-guid between the quotes; the journal has to show
  // *** in its place and keep the rest.
  EXPECT_EQ(test::LireJson(FJournalExceptions->Json[0]),
            TValeurJson({{"message", "TraiterEntetesRequete"},
                         {"classException", "EConvertError"},
                         {"messageException", "\"***\" n'est pas un GUID valide."}}));
  EXPECT_EQ(FJournalHttp->Reponses.back().MessageException, u"\"***\" n'est pas un GUID valide.");
}

TEST_F(ServeurConnexionHttp, ARaisingHandlerGivesTheErrorAnswerAndOneJsonLineAndItsSessionBack) {
  Demarrer();
  const bool debug = OptionsLibrairies().debug;
  // Both values of the flag are tried, since only the answer to the client depends on it; the
  // journal line and the return of the session must be the same.
  for (const bool enDebug : {false, true}) {
    SCOPED_TRACE(enDebug);
    OptionsLibrairies().debug = enDebug;
    FJournalExceptions->Json.clear();
    const int restaurations = FSessions->Restaurations;
    const TReponseCurl reponse =
        Demander({"-H", std::string(kEnteteSession) + ": admin"}, UrlRacine("/leve"));
    // The same failure is a 500 in debug and is hidden behind a 404 otherwise.
    EXPECT_EQ(reponse.Code, enDebug ? 500 : 404);
    EXPECT_EQ(FSessions->Courante, u"aucune");
    // Exactly one more restoration: the session is given back although the handler left by an
    // exception.
    EXPECT_EQ(FSessions->Restaurations, restaurations + 1);
    ASSERT_EQ(FJournalExceptions->Json.size(), 1u);
    const TValeurJson ligne = test::LireJson(FJournalExceptions->Json[0]);
    // The message names the step of the pipeline in which the exception was caught, not the
    // handler that raised it.
    EXPECT_EQ(ligne, TValeurJson({{"message", "TraiterEntetesRequete"},
                                  {"classException", "EPanneDeTest"},
                                  {"messageException", "Panne du traitement"}}));
    // A raised exception goes to the exceptions' journal; the tracking error stays empty.
    EXPECT_EQ(StringVersUtf8(FJournalHttp->Reponses.back().Erreur), "");
  }
  OptionsLibrairies().debug = debug;
}

TEST_F(ServeurConnexionHttp, MemoryExhaustedInAHandlerIsNotTakenForTheRequestsFailure) {
  // Throws bad_alloc itself, which gives the same path as a real exhaustion without using up the
  // machine's memory.
  FAiguilleur.AjouterLienUrl(GRH_Get, u"/memoire", std::make_unique<TTraitementFonction>([](TEchangeConnexionHttp&) {
                               throw std::bad_alloc();
                             }));
  // The server is built but never started: calling TraiterEntetesRequete directly is what lets the
  // test see an exception leave it.
  FServeur = CreerServeur();
  FServeur->SetRacine(kRacine);
  test::TRequeteDeTest requete;
  requete.Racine = kRacine;
  requete.Chemin = "/kx/administration/controleur/memoire";
  requete.AdresseLocale = requete.AdresseDistante = platform::AdresseDepuisOctets({127, 0, 0, 1}, 8080);
  IPtr<TEchangeConnexionHttp> echange = test::EchangeDeTest(requete);
  // This exception has to go through the pipeline's error handling untouched, whereas EPanneDeTest
  // below is turned into an answer.
  EXPECT_THROW(FServeur->TraiterEntetesRequete(echange.Get()), std::bad_alloc);
  // Another failure stays the request's own: its answer, nothing raised.
  requete.Chemin = "/kx/administration/controleur/leve";
  IPtr<TEchangeConnexionHttp> autre = test::EchangeDeTest(requete);
  EXPECT_NO_THROW(FServeur->TraiterEntetesRequete(autre.Get()));
  EXPECT_NE(autre->GetStatut(), 0);
}

TEST_F(ServeurConnexionHttp, BodiesGoToFilesPastTheMemoryBoundAndAre503PastTheFilesBound) {
  // Process-wide: lowered for this test, put back at its end.
  struct TLimites {
    // Member initialisers run before the constructor's body, so the old bounds are saved before
    // they are lowered. The destructor puts them back however the test ends.
    const int64_t Memoire = LimiteCorpsEnMemoireHttp();
    const int64_t Fichiers = LimiteCorpsEnFichiersHttp();
    TLimites() {
      // 256 KiB in memory and, on the next line, 4 MiB in files: the sizes of the table are chosen
      // around these two values.
      SetLimiteCorpsEnMemoireHttp(int64_t{256} << 10);
      SetLimiteCorpsEnFichiersHttp(int64_t{4} << 20);
    }
    ~TLimites() {
      SetLimiteCorpsEnMemoireHttp(Memoire);
      SetLimiteCorpsEnFichiersHttp(Fichiers);
    }
  } limites;
  Demarrer();
  // 200 KiB fits in memory, 512 KiB passes the 256 KiB bound and goes to a file, 3 MiB is still
  // under the 4 MiB allowed to files, and 5 MiB fits in neither.
  const struct {
    const char* Cas;
    std::size_t Taille;
    int Code;
  } cas[] = {
      {"in memory", 200u << 10, 200},
      {"past the memory bound, in a file", 512u << 10, 200},
      {"past the threshold, in a file", 3u << 20, 200},
      {"past the files' bound", 5u << 20, 503},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    const std::string corps = Fichier("envoi-" + std::to_string(c.Taille) + ".bin", c.Taille);
    const TReponseCurl reponse = Demander({"--data-binary", "@" + corps}, UrlRacine("/ouvert"));
    EXPECT_EQ(reponse.Code, c.Code);
    if (c.Code == 200) {
      // The handler answers the size it received, so a body that went through a file is known to
      // have come back whole.
      EXPECT_EQ(reponse.Corps, "recu " + std::to_string(c.Taille));
    } else {
      // A refusal for want of room is temporary: the client is told when to try again, and the
      // connection closes instead of carrying the rest of the body.
      EXPECT_EQ(reponse.Entete("retry-after"), "5");
      EXPECT_EQ(reponse.Entete("connection"), "close");
      ASSERT_FALSE(FJournalHttp->Reponses.empty());
      EXPECT_EQ(FJournalHttp->Reponses.back().OctetsRecus, 0u) << "what the body held is freed at once";
    }
  }
  // Waited for rather than read once, because the client can have its answer before the server has
  // let go of the exchange and its bytes.
  EXPECT_TRUE(test::TournerServicesJusqua([] { return CorpsEnMemoireHttp() == 0 && CorpsEnFichiersHttp() == 0; }));
}

// A child copy serves 100 uploads sent at once and reports how much its peak
// resident memory grew meanwhile.
TEST_F(ServeurConnexionHttp, DISABLED_RoleUploadsAtOnce) {
  test::LimiterDureeRoleEnfant(300);
  Demarrer();
  // The base is taken with the server running and before the port is announced, so that none of
  // the uploads is already in it.
  const int64_t avant = test::PicMemoireResidente();
  // The parent reads these lines in the order they are sent, the port and then the growth; a line
  // added here has to be read there as well.
  test::SignalerAuParent(std::to_string(FPort));
  // Each upload leaves one response in the journal, so the hundredth marks the end of the work to
  // measure.
  ASSERT_TRUE(test::TournerServicesJusqua([&] { return FJournalHttp->Reponses.size() >= 100; }));
  test::SignalerAuParent(std::to_string(test::PicMemoireResidente() - avant));
}

// 100 bodies past the threshold arrive at once: each goes to a file, and
// what memory holds stays within the bound of bodies in memory
// (kTailleMaxCorpsEnMemoireHttp, counted in bytes received: the buffers
// growing to hold them may reserve up to twice that) plus what each
// connection holds under the sanitizer (its parser, header buffer and
// reads: about 0.4 MiB measured, 0.5 MiB allowed). Bodies just past the threshold, so that the test stays
// within its CPU time under the sanitizer; the end-to-end suite sends 200 of
// 5 MiB (tests/bout-en-bout/TeleversementsTest.cpp).
TEST(ServeurConnexionHttpMemoire, AHundredUploadsAtOnceStayUnderTheBound) {
  // 64 KiB past the threshold sends each body to a file while keeping the volume small.
  constexpr std::size_t kTailleTeleversement = kSeuilCorpsEnFichierHttp + (64u << 10);
  static_assert(kTailleTeleversement > kSeuilCorpsEnFichierHttp);
  // The child is found by the full name of the disabled test, so renaming that test means changing
  // this text.
  const std::unique_ptr<platform::TProcessusEnfant> enfant =
      test::LancerRoleEnfantPourPicMemoire("ServeurConnexionHttp.DISABLED_RoleUploadsAtOnce");
  const std::optional<std::string> port = test::LigneRoleEnfant(*enfant);
  ASSERT_TRUE(port.has_value());
  {
    // The Python client opens the uploads itself; its arguments are the port, the scenario, the
    // number of uploads, the size of each and the path.
    test::TProgrammeEnFond client("/usr/bin/python3",
                                  {"python3", (DossierFixtures() / "client_serveur_http.py").string(),
                                   *port, "televersements", "100", std::to_string(kTailleTeleversement),
                                   "/kx/administration/controleur/ouvert"});
    // 240 seconds, below the 300 given to the child, so a client that hangs is reported while the
    // server is still there.
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (!client.Fini() && std::chrono::steady_clock::now() < fin)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(client.Fini());
    // All hundred answers are 200. One refused with a 503, one with another code and one without
    // an answer would each show in its own count.
    EXPECT_EQ(client.Sortie(), "200:100 503:0 autres:0 sans:0\n");
  }
  const std::optional<std::string> croissance = test::LigneRoleEnfant(*enfant);
  ASSERT_TRUE(croissance.has_value());
  EXPECT_EQ(enfant->Attendre(), 0);
  // 100 x 512 KiB is 50 MiB for the connections, added to twice the bound for bodies in memory.
  const int64_t borne = 2 * kTailleMaxCorpsEnMemoireHttp + 100 * (int64_t{512} << 10);
  EXPECT_LT(std::stoll(*croissance), borne) << *croissance;
}

// A child copy answers one GET with a body of 32 MiB that is not compressed
// and reports how much its peak resident memory grew meanwhile. A first
// small page warms the server's path (its first request brings in some MiB
// of the program's code, which the peak counts); the large one is asked then.
TEST_F(ServeurConnexionHttp, DISABLED_RoleLargeResponse) {
  test::LimiterDureeRoleEnfant(120);
  // The body is made inside the handler, after the base was measured, so its 32 MiB count in the
  // growth.
  FAiguilleur.AjouterLienUrl(GRH_Get, u"/grand", std::make_unique<TTraitementFonction>([](TEchangeConnexionHttp& AEchange) {
                               AEchange.SetTypeContenu(u"image/png");  // not compressed
                               AEchange.SetFluxReponse(std::vector<uint8_t>(32u << 20, 'g'));
                             }));
  Demarrer();
  test::SignalerAuParent(std::to_string(FPort));
  // The first response is the small page; taking the base before it would charge the warming of
  // the code to the large answer.
  ASSERT_TRUE(test::TournerServicesJusqua([&] { return !FJournalHttp->Reponses.empty(); }));
  const int64_t avant = test::PicMemoireResidente();
  // Tells the parent that the base is taken. Without this line the large request could arrive
  // before the measurement and hide its own growth.
  test::SignalerAuParent("pret");
  ASSERT_TRUE(test::TournerServicesJusqua([&] { return FJournalHttp->Reponses.size() >= 2; }));
  test::SignalerAuParent(std::to_string(test::PicMemoireResidente() - avant));
}

// The body a handler composes is handed on, never copied whole: neither by
// the response's completion nor by the server layer, which writes it from
// the exchange's memory. The peak grows by the body once and a little.
TEST(ServeurConnexionHttpMemoire, ALargeResponseIsNotCopiedOnItsWay) {
  const std::unique_ptr<platform::TProcessusEnfant> enfant =
      test::LancerRoleEnfantPourPicMemoire("ServeurConnexionHttp.DISABLED_RoleLargeResponse");
  const std::optional<std::string> port = test::LigneRoleEnfant(*enfant);
  ASSERT_TRUE(port.has_value());
  const std::string base = "http://127.0.0.1:" + *port + "/kx/administration/controleur";
  // The text <p>public</p> is 13 bytes long, and the large body is 32 x 2^20. Curl writes its
  // status and the size it received, so a truncated answer fails here.
  for (const auto& [chemin, attendu] : {std::pair<std::string, std::string>{"/public", "200 13"},
                                        {"/grand", "200 " + std::to_string(32u << 20)}}) {
    if (chemin == "/grand") {
      // The large request has to wait for the child's signal, which follows its measurement.
      ASSERT_EQ(test::LigneRoleEnfant(*enfant), std::optional<std::string>("pret"));
    }
    // The option --noproxy keeps a proxy named in the environment from standing between curl and
    // the child.
    test::TProgrammeEnFond curl("/usr/bin/curl", {"curl", "-s", "--noproxy", "*", "-o", "/dev/null", "-w",
                                                  "%{http_code} %{size_download}", base + chemin});
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!curl.Fini() && std::chrono::steady_clock::now() < fin)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(curl.Fini());
    EXPECT_EQ(curl.Sortie(), attendu + "\n");
  }
  const std::optional<std::string> croissance = test::LigneRoleEnfant(*enfant);
  ASSERT_TRUE(croissance.has_value());
  EXPECT_EQ(enfant->Attendre(), 0);
  // 48 MiB leaves 16 above the body itself, whereas one whole copy more would bring the growth to
  // 64.
  EXPECT_LT(std::stoll(*croissance), int64_t{48} << 20) << *croissance;
}

// Serves one file of the disk, public.
class TTraitementFichierDisque final : public TTraitementRequeteHttpFichier {
 public:
  explicit TTraitementFichierDisque(std::string AChemin) : FChemin(std::move(AChemin)) { SetPublic(true); }
  void ComposerReponse(TEchangeConnexionHttp& AEchange) override { EnvoyerFichier(AEchange); }
  // Supplies the file that EnvoyerFichier sends; the date and the name go back to the caller
  // through the two references.
  std::optional<TFichierReponseHttp> OuvrirFichier(TEchangeConnexionHttp&, TDateTime& ADate, String& ANom) override {
    return OuvrirFichierDisque(Utf8VersString(FChemin), ADate, ANom);
  }

 private:
  std::string FChemin;
};

// Child role: serves a 32 MiB file (bytes varying from chunk to chunk,
// written 64 KiB at a time so that writing it raises no peak), signals
// its port and its path, and reports how much its peak resident memory
// grew while it was sent.
TEST_F(ServeurConnexionHttp, DISABLED_RoleLargeFile) {
  test::LimiterDureeRoleEnfant(120);
  const std::string chemin = (FDossier.Chemin() / "grand.png").string();  // not compressed
  {
    // The inner scope closes the stream, so all the bytes are on the disk before the file is
    // served.
    std::ofstream ecriture(chemin, std::ios::binary);
    std::string bloc(1 << 16, '\0');
    // A fixed start gives the same bytes at each run.
    uint32_t etat = 12345;
    // 512 blocks of 64 KiB make 32 MiB. A single block is reused, so the writing never holds the
    // file in memory.
    for (std::size_t i = 0; i < 512; ++i) {
      for (char& octet : bloc) {
        etat = etat * 1664525u + 1013904223u;
        // The top byte of the state is taken because the low bits of such a generator repeat after
        // few steps.
        octet = static_cast<char>(etat >> 24);
      }
      ecriture.write(bloc.data(), static_cast<std::streamsize>(bloc.size()));
    }
  }
  FAiguilleur.AjouterLienUrl(GRH_Get, u"/fichier", std::make_unique<TTraitementFichierDisque>(chemin));
  Demarrer();
  test::SignalerAuParent(std::to_string(FPort));
  // Second line of the exchange: the parent reads the port, then the path, then "pret", then the
  // growth.
  test::SignalerAuParent(chemin);
  // A first small page warms the server's path; the file is asked then.
  ASSERT_TRUE(test::TournerServicesJusqua([&] { return !FJournalHttp->Reponses.empty(); }));
  // Measured once the small page has been served and before "pret", so that only the sending of
  // the file is counted.
  const int64_t avant = test::PicMemoireResidente();
  test::SignalerAuParent("pret");
  ASSERT_TRUE(test::TournerServicesJusqua([&] { return FJournalHttp->Reponses.size() >= 2; }));
  test::SignalerAuParent(std::to_string(test::PicMemoireResidente() - avant));
}

// A file is streamed from the disk a chunk at a time, never read whole:
// served to curl, 32 MiB arrive whole (same SHA-256) while the peak grows
// by less than half the file (read whole, it would grow by all of it; the
// allocator's caches move the figure by a few MiB on a loaded machine).
TEST(ServeurConnexionHttpMemoire, AFileIsStreamedFromTheDisk) {
  TDossierTemporaireTest dossier;
  const std::string recu = (dossier.Chemin() / "recu.bin").string();
  const std::unique_ptr<platform::TProcessusEnfant> enfant =
      test::LancerRoleEnfantPourPicMemoire("ServeurConnexionHttp.DISABLED_RoleLargeFile");
  const std::optional<std::string> port = test::LigneRoleEnfant(*enfant);
  ASSERT_TRUE(port.has_value());
  const std::optional<std::string> chemin = test::LigneRoleEnfant(*enfant);
  ASSERT_TRUE(chemin.has_value());
  const std::string base = "http://127.0.0.1:" + *port + "/kx/administration/controleur";
  // Returns false when the 60 seconds pass without an end, so the caller can tell a hang from a
  // finished program.
  const auto attendre = [](test::TProgrammeEnFond& AProgramme) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!AProgramme.Fini() && std::chrono::steady_clock::now() < fin)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return AProgramme.Fini();
  };
  const auto empreinte = [&](const std::string& AChemin) {
    test::TProgrammeEnFond sha("/usr/bin/sha256sum", {"sha256sum", AChemin});
    // The tool prints 64 hexadecimal digits followed by the file's name, and only the digits are
    // kept. A program that did not finish in time gives an empty text.
    return attendre(sha) ? sha.Sortie().substr(0, 64) : std::string();
  };
  const std::string attendue = empreinte(*chemin);  // the child removes it when it ends
  // An error message in place of a digest would hold other characters and fail here, before it
  // could serve as the reference.
  EXPECT_EQ(attendue.find_first_not_of("0123456789abcdef"), std::string::npos) << attendue;
  // The small page goes to /dev/null and the file to recu, since only the file is compared
  // afterwards.
  for (const auto& [url, sortie, attendu] :
       {std::tuple<std::string, std::string, std::string>{"/public", "/dev/null", "200 13"},
        {"/fichier", recu, "200 " + std::to_string(32u << 20)}}) {
    if (url == "/fichier") ASSERT_EQ(test::LigneRoleEnfant(*enfant), std::optional<std::string>("pret"));
    test::TProgrammeEnFond curl("/usr/bin/curl", {"curl", "-s", "--noproxy", "*", "-o", sortie, "-w",
                                                  "%{http_code} %{size_download}", base + url});
    ASSERT_TRUE(attendre(curl));
    EXPECT_EQ(curl.Sortie(), attendu + "\n");
  }
  // Equal digests show that no chunk was lost, repeated or put out of order; the size alone would
  // not.
  EXPECT_EQ(empreinte(recu), attendue);
  const std::optional<std::string> croissance = test::LigneRoleEnfant(*enfant);
  ASSERT_TRUE(croissance.has_value());
  EXPECT_EQ(enfant->Attendre(), 0);
  // 16 MiB is half of the 32 MiB file.
  EXPECT_LT(std::stoll(*croissance), int64_t{16} << 20) << *croissance;
}

TEST_F(ServeurConnexionHttp, APostIsCheckedBeforeItsBodyIsRead) {
  Demarrer();
  // 10485760 is exactly 10 MiB, the most a body may hold for this handler; the next file has one
  // byte more.
  const std::string limite = Fichier("limite.bin", 10485760);
  const std::string auDela = Fichier("audela.bin", 10485761);
  const std::string onzeMio = Fichier("onze.bin", 11u << 20);
  const std::string session = std::string(kEnteteSession) + ": admin";
  // Erreur is the beginning expected of the tracking error. The chunked body announces no length,
  // so nothing follows the colon in its error, and it can only be refused once the bytes received
  // pass the limit. The bodies over the limit also cost the client its connection.
  const struct {
    const char* Nom;
    std::vector<std::string> Arguments;
    const char* Url;
    int Code;
    const char* Erreur;
    bool CorpsLu;
    bool Ferme;  // the connection closed after the answer
  } cas[] = {
      {"within the limit", {"-H", session, "--data-binary", "@" + limite}, "/envoi", 200, "", true, false},
      {"one byte over the limit", {"-H", session, "--data-binary", "@" + auDela}, "/envoi", 403,
       "content-length header trop grand : 10485761", false, true},
      {"refused by VerifierPost", {"--data-binary", "abc"}, "/refuse", 403, "Echec VerifierPost", false, false},
      {"without session", {"--data-binary", "abc"}, "/envoi", 403, "", false, false},
      {"public, without session", {"--data-binary", "abc"}, "/ouvert", 200, "", true, false},
      {"11 MiB chunked without Content-Length",
       {"-H", session, "-H", "Transfer-Encoding: chunked", "--data-binary", "@" + onzeMio}, "/envoi", 403,
       "content-length header trop grand : ", false, true},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Cleared so that the count of data events below belongs to this request alone.
    FJournalHttp->Genres.clear();
    const TReponseCurl reponse = Demander(c.Arguments, UrlRacine(c.Url));
    EXPECT_EQ(reponse.Code, c.Code);
    ASSERT_FALSE(FJournalHttp->Reponses.empty());
    const TReponseVue& vue = FJournalHttp->Reponses.back();
    // With a start position of 0, rfind answers 0 only when the text begins with the given one. An
    // empty Erreur therefore accepts any text.
    EXPECT_EQ(StringVersUtf8(vue.Erreur).rfind(c.Erreur, 0), 0u) << StringVersUtf8(vue.Erreur);
    // A data event marks a body that was taken in and given to the handler: one for an accepted
    // POST, none for a refused one.
    EXPECT_EQ(std::count(FJournalHttp->Genres.begin(), FJournalHttp->Genres.end(), GEH_DonneesRequete),
              c.CorpsLu ? 1 : 0);
    // What the server held of a body stays within its limit and one chunk.
    EXPECT_LE(vue.OctetsRecus, 10485760u + kTailleTamponServeurHttp);
    if (c.Ferme) {
      EXPECT_EQ(reponse.Entete("connection"), "close");
    }
  }
  // After several refusals the server must still read an ordinary body.
  EXPECT_EQ(Demander({"--data-binary", "abc"}, UrlRacine("/ouvert")).Corps, "recu 3");
}

TEST_F(ServeurConnexionHttp, TheResponseIsCompletedForItsVerbAndItsMediaType) {
  Demarrer();
  const std::string session = std::string(kEnteteSession) + ": admin";
  const TReponseCurl get = Demander({"-H", session}, UrlRacine("/page"));
  ASSERT_EQ(get.Code, 200);
  EXPECT_EQ(get.Entete("content-type"), "text/html; charset=UTF-8");
  EXPECT_EQ(get.Entete("cache-control"), "no-cache");
  EXPECT_EQ(get.Entete("pragma"), "no-cache");

  const TReponseCurl tete = Demander({"-I", "-H", session}, UrlRacine("/page"));
  EXPECT_EQ(tete.Code, 200);
  // HEAD announces the length of the page it does not send.
  EXPECT_EQ(tete.Entete("content-length"), std::to_string(Page().size()));
  EXPECT_EQ(tete.Entete("content-type"), "");
  // With -I, curl writes the headers where the body would go: nothing follows them.
  ASSERT_NE(tete.Corps.find("\r\n\r\n"), std::string::npos);
  EXPECT_EQ(tete.Corps.substr(tete.Corps.find("\r\n\r\n") + 4), "");

  // No coding available for the client, identity refused: 406.
  const TReponseCurl refuse = Demander({"-H", session, "-H", "Accept-Encoding: br, identity;q=0"}, UrlRacine("/page"));
  // The server offers no br and the client rules out the plain form, so no representation is left
  // to send.
  EXPECT_EQ(refuse.Code, 406);
  // A media type outside the compressible ones is sent as it is.
  const TReponseCurl image = Demander({"-H", "Accept-Encoding: gzip, deflate"}, UrlRacine("/image.png"));
  EXPECT_EQ(image.Code, 200);
  EXPECT_EQ(image.Corps, "\x89PNG image");
  EXPECT_EQ(image.Entete("content-encoding"), "");
  // The charset is added to whatever type the handler gave, an image's included, unless the
  // handler sets an empty one.
  EXPECT_EQ(image.Entete("content-type"), "image/png; charset=UTF-8");
  // An empty body has no Content-Type.
  const TReponseCurl vide = Demander({}, UrlRacine("/vide"));
  EXPECT_EQ(vide.Code, 200);
  EXPECT_EQ(vide.Entete("content-type"), "");
  EXPECT_EQ(vide.Entete("content-length"), "0");
}

// A handler's parameters: a POST's body first (urlencoded or
// multipart/form-data), then the query.
TEST_F(ServeurConnexionHttp, ParametersAreReadFromTheBodyThenFromTheQuery) {
  const auto parametres = [](TEchangeConnexionHttp& AEchange) {
    String texte;
    // Each value stands between brackets on a line of its own, so an absent parameter shows as []
    // and stray spaces would be seen.
    for (const char16_t* nom : {u"x", u"ab", u"texte"}) texte += String(nom) + u"=[" + AEchange.GetValeurParametre(nom) + u"]\n";
    AEchange.SetTypeContenu(u"text/plain");
    AEchange.SetReponse(texte);
  };
  // The same function is linked twice, since GET and POST have separate routes.
  for (const TypeGenreRequeteHttp genre : {GRH_Get, GRH_Post})
    FAiguilleur.AjouterLienUrl(genre, u"/parametres", std::make_unique<TTraitementFonction>(parametres));
  Demarrer();
  // The sign "+" reads as a space and %2B as a plus, in the query and in a urlencoded body alike.
  // With --data-urlencode curl escapes the value, so its "&" stays inside x instead of starting
  // another parameter. A name missing from the body is then sought in the query, as x is in the
  // multipart row.
  const struct {
    const char* Nom;
    std::vector<std::string> Arguments;
    const char* Requete;
    const char* Attendu;
  } cas[] = {
      {"query, a name that another one begins", {}, "?a=1&ab=2", "x=[]\nab=[2]\ntexte=[]\n"},
      {"query, plus and escapes", {}, "?x=a+b%C3%A9", "x=[a b\xC3\xA9]\nab=[]\ntexte=[]\n"},
      {"urlencoded body", {"--data-urlencode", "x=a+b \xC3\xA9&c=d"}, "", "x=[a+b \xC3\xA9&c=d]\nab=[]\ntexte=[]\n"},
      {"a plus sign of the body is a space", {"--data-binary", "x=a+b%2B"}, "", "x=[a b+]\nab=[]\ntexte=[]\n"},
      {"the body's name in any case", {"--data-binary", "AB=1&X=2"}, "", "x=[2]\nab=[1]\ntexte=[]\n"},
      {"the body wins over the query", {"--data-binary", "x=corps"}, "?x=requete", "x=[corps]\nab=[]\ntexte=[]\n"},
      {"the query of a POST", {"--data-binary", "y=1"}, "?x=requete", "x=[requete]\nab=[]\ntexte=[]\n"},
      {"a body of separators alone", {"--data-binary", std::string(4096, '&')}, "?ab=3", "x=[]\nab=[3]\ntexte=[]\n"},
      {"multipart fields", {"-F", "texte=valeur \xC3\xA9t\xC3\xA9", "-F", "ab=2"}, "?x=requete",
       "x=[requete]\nab=[2]\ntexte=[valeur \xC3\xA9t\xC3\xA9]\n"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    const TReponseCurl reponse = Demander(c.Arguments, UrlRacine(std::string("/parametres") + c.Requete));
    EXPECT_EQ(reponse.Code, 200);
    EXPECT_EQ(reponse.Corps, c.Attendu);
  }
}

// A request through the real server is read from its record once, however
// many of its fields the server and its handler read, from the headers'
// step to the body's.
TEST_F(ServeurConnexionHttp, TheRequestIsReadOnceFromItsRecord) {
  // The value -1 would remain if the handler never ran, so the check for 1 also proves that it
  // did.
  int32_t lectures = -1;
  const auto lire = [&lectures](TEchangeConnexionHttp& AEchange) {
    // Reads as many different fields as it can, some only for the effect on the counter, since
    // each of them needs the decoded request.
    String texte = AEchange.GetEnteteConnu(kEnteteHttpHost) + u"|" + AEchange.GetEnteteInconnu(u"x-essai") + u"|" +
                   AEchange.GetUrlComplete() + u"|" + AEchange.GetXForwardedFor() + u"|" +
                   Format(u"%d", AEchange.GetContentLength());
    (void)AEchange.GetFormatsCompressionAcceptes();
    (void)AEchange.EstMultipart();
    (void)AEchange.GetEntetesConnusEnTexte(u"");
    (void)AEchange.GetEntetesInconnusEnTexte();
    // Taken after all the readings, or a late one that decoded the record again would go unseen.
    lectures = AEchange.NombreLecturesRequete();
    AEchange.SetTypeContenu(u"text/plain");
    AEchange.SetReponse(texte);
  };
  for (const TypeGenreRequeteHttp genre : {GRH_Get, GRH_Post})
    FAiguilleur.AjouterLienUrl(genre, u"/lecture", std::make_unique<TTraitementFonction>(lire));
  Demarrer();
  // Host, the X-Essai header and the complete address are followed by an empty field for the
  // absent X-Forwarded-For; the content length then ends the line.
  const std::string prefixe = "127.0.0.1:" + std::to_string(FPort) + "|Essai|http://127.0.0.1:" +
                              std::to_string(FPort) + "/kx/administration/controleur/lecture?q=1||";
  // The GET has no body and reads 0; the POST sends "corps", which is 5 bytes.
  for (const auto& [arguments, longueur] :
       {std::pair<std::vector<std::string>, std::string>{{"-H", "X-Essai: Essai"}, "0"},
        {{"-H", "X-Essai: Essai", "--data-binary", "corps"}, "5"}}) {
    lectures = -1;
    const TReponseCurl reponse = Demander(arguments, UrlRacine("/lecture?q=1"));
    EXPECT_EQ(reponse.Code, 200);
    EXPECT_EQ(reponse.Corps, prefixe + longueur);
    EXPECT_EQ(lectures, 1);
  }
}

// A multipart/form-data body of a test, with its boundary "XyZ".
std::string CorpsMultipartDeTest(const std::vector<std::pair<std::string, std::string>>& AParties,
                                 const std::string& AFin = "--XyZ--\r\n") {
  // Each part is its delimiter, its headers, an empty line, its content and a line end. AFin
  // closes the body, and a test passes another ending to break it.
  std::string corps;
  for (const auto& [entetes, contenu] : AParties) corps += "--XyZ\r\n" + entetes + "\r\n\r\n" + contenu + "\r\n";
  return corps + AFin;
}

TEST_F(ServeurConnexionHttp, PostedFilesAreTakenFromAWellFormedMultipartBodyAlone) {
  // Answers the part "fichier": its bytes, and its file name in
  // Content-Disposition.
  FAiguilleur.AjouterLienUrl(GRH_Post, u"/fichier", std::make_unique<TTraitementFonction>([](TEchangeConnexionHttp& AEchange) {
    // A body that cannot be parsed raises here, inside the handler, which is why the malformed
    // rows expect the error answer.
    TFichierPosteHttp fichier = AEchange.GetFichierPoste(u"fichier");
    AEchange.SetEnteteReponseEtendue(erhContentDisposition, fichier.NomFichier);
    AEchange.SetTypeContenu(u"application/octet-stream");
    AEchange.SetFluxReponse(std::move(fichier.Octets));
  }));
  Demarrer();
  const bool debug = OptionsLibrairies().debug;
  // The expected code follows the debug flag in force, since a 500 is shown as a 404 outside
  // debug.
  const int codeErreur = debug ? 500 : 404;
  // Bytes a body could confuse with its delimiters.
  std::string binaire("debut\r\n--XyZ-\r\n\0\xFF\r\n\r\nfin", 24);
  // The explicit length of 24 above keeps the literal whole past its zero byte. The filling brings
  // the file to 100024 bytes.
  binaire += std::string(100000, '\x07');
  const std::string cheminBinaire = (FDossier.Chemin() / "binaire.bin").string();
  // The temporary stream closes at the end of the statement, so the file is complete before curl
  // reads it.
  std::ofstream(cheminBinaire, std::ios::binary) << binaire;
  const std::string multipart = "Content-Type: multipart/form-data; boundary=XyZ";
  const std::string disposition = "Content-Disposition: form-data; name=\"fichier\"; filename=\"f.txt\"";
  // One part more than the bound, to be refused; the list below ends with the file as exactly the
  // last part allowed.
  std::vector<std::pair<std::string, std::string>> tropDeParties(kNombreMaxPartiesMultipartHttp + 1,
                                                                 {"Content-Disposition: form-data; name=\"p\"", "1"});
  std::vector<std::pair<std::string, std::string>> assezDeParties(kNombreMaxPartiesMultipartHttp - 1,
                                                                  {"Content-Disposition: form-data; name=\"p\"", "1"});
  assezDeParties.push_back({disposition, "contenu"});
  // The valid rows end at 200 even when the part is missing or the request is not multipart: the
  // answer is then an empty file. The others each break one rule of the format, such as a boundary
  // of 71 characters where 70 is the most, and end as an error.
  const struct {
    const char* Nom;
    std::vector<std::string> Arguments;
    int Code;
    std::string Corps;
    const char* NomFichier;
  } cas[] = {
      {"a file sent by curl", {"-F", "autre=1", "-F", "fichier=@" + cheminBinaire + ";filename=donnees.bin"}, 200,
       binaire, "donnees.bin"},
      {"a plain field", {"-F", "fichier=texte"}, 200, "texte", ""},
      {"no such part", {"-F", "autre=1"}, 200, "", ""},
      {"not multipart", {"--data-binary", "fichier=1"}, 200, "", ""},
      {"a quoted boundary, a preamble and an epilogue",
       {"-H", "Content-Type: multipart/form-data; boundary=\"XyZ\"; charset=utf-8", "--data-binary",
        "preambule\r\n" + CorpsMultipartDeTest({{disposition, "contenu"}}) + "epilogue"},
       200, "contenu", "f.txt"},
      {"parts up to the bound", {"-H", multipart, "--data-binary", CorpsMultipartDeTest(assezDeParties)}, 200,
       "contenu", "f.txt"},
      {"no boundary", {"-H", "Content-Type: multipart/form-data", "--data-binary", CorpsMultipartDeTest({{disposition, "x"}})},
       codeErreur, "", ""},
      {"a boundary over 70 characters",
       {"-H", "Content-Type: multipart/form-data; boundary=" + std::string(71, 'b'), "--data-binary",
        "--" + std::string(71, 'b') + "\r\n\r\n\r\nx\r\n--" + std::string(71, 'b') + "--"},
       codeErreur, "", ""},
      {"no delimiter", {"-H", multipart, "--data-binary", "fichier=1"}, codeErreur, "", ""},
      {"a part without its end", {"-H", multipart, "--data-binary", "--XyZ\r\n" + disposition + "\r\n\r\ncontenu"},
       codeErreur, "", ""},
      {"headers without their empty line", {"-H", multipart, "--data-binary", "--XyZ\r\n" + disposition},
       codeErreur, "", ""},
      {"a delimiter followed by other bytes",
       {"-H", multipart, "--data-binary", CorpsMultipartDeTest({{disposition, "x"}}, "--XyZ!")}, codeErreur, "", ""},
      {"part headers over their bound",
       {"-H", multipart, "--data-binary",
        CorpsMultipartDeTest({{disposition + "\r\nX-Long: " + std::string(kTailleMaxEntetesPartieMultipartHttp, 'h'), "x"}})},
       codeErreur, "", ""},
      {"more parts than the bound", {"-H", multipart, "--data-binary", CorpsMultipartDeTest(tropDeParties)}, codeErreur,
       "", ""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    FJournalExceptions->Json.clear();
    const TReponseCurl reponse = Demander(c.Arguments, UrlRacine("/fichier"));
    EXPECT_EQ(reponse.Code, c.Code);
    if (c.Code != 200) {
      ASSERT_EQ(FJournalExceptions->Json.size(), 1u);
      // The class of the exception tells a malformed body from any other failure with the same
      // status.
      EXPECT_EQ(test::LireJson(FJournalExceptions->Json[0])["classException"], "ECorpsMultipartHttp");
      continue;
    }
    EXPECT_EQ(reponse.Corps, c.Corps);
    EXPECT_EQ(reponse.Entete("content-disposition"), c.NomFichier);
    EXPECT_TRUE(FJournalExceptions->Json.empty());
  }
  // A file over the handler's limit is refused before its body is read.
  const std::string gros = Fichier("gros.bin", 11u << 20);
  // 11 MiB passes the 10 MiB limit by its Content-Length alone, so the refusal is the pipeline's
  // and comes before any multipart parsing.
  const TReponseCurl refuse = Demander({"-F", "fichier=@" + gros}, UrlRacine("/fichier"));
  EXPECT_EQ(refuse.Code, 403);
  EXPECT_EQ(StringVersUtf8(FJournalHttp->Reponses.back().Erreur).rfind("content-length header trop grand : ", 0), 0u);
}

TEST_F(ServeurConnexionHttp, HandlersSetTheMediaTypeTheCharsetAndTheCaching) {
  const struct {
    const char16_t* Url;
    std::function<void(TEchangeConnexionHttp&)> Composer;
    const char* TypeContenu;
    const char* CacheControl;
    const char* Pragma;
  } cas[] = {
      {u"/defaut", [](TEchangeConnexionHttp& AEchange) { AEchange.SetReponse(u"texte"); }, "text/html; charset=UTF-8",
       "no-cache", "no-cache"},
      {u"/json",
       [](TEchangeConnexionHttp& AEchange) {
         AEchange.SetTypeContenu(u"application/json");
         AEchange.SetCharset(u"");
         AEchange.SetFluxReponse({'{', '}'});
       },
       "application/json", "no-cache", "no-cache"},
      {u"/latin1",
       [](TEchangeConnexionHttp& AEchange) {
         AEchange.SetTypeContenu(u"text/plain");
         AEchange.SetCharset(u"ISO-8859-1");
         AEchange.SetFluxReponse(std::vector<uint8_t>{0xE9});
       },
       "text/plain; charset=ISO-8859-1", "no-cache", "no-cache"},
      {u"/un-jour",
       [](TEchangeConnexionHttp& AEchange) {
         AEchange.AutoriserMiseEnCache(1.0);
         AEchange.SetReponse(u"texte");
       },
       "text/html; charset=UTF-8", "private, no-transform, max-age=86400", ""},
      {u"/une-heure",
       [](TEchangeConnexionHttp& AEchange) {
         AEchange.AutoriserMiseEnCache(1.0 / 24);
         AEchange.SetReponse(u"texte");
       },
       "text/html; charset=UTF-8", "private, no-transform, max-age=3600", ""},
      {u"/privee",
       [](TEchangeConnexionHttp& AEchange) {
         AEchange.AutoriserMiseEnCachePrivee();
         AEchange.SetReponse(u"texte");
       },
       "text/html; charset=UTF-8", "private, no-transform", ""},
  };
  // Each link takes a copy of the row's function, so the table can be read again below for the
  // expected values.
  for (const auto& c : cas) FAiguilleur.AjouterLienUrl(GRH_Get, c.Url, std::make_unique<TTraitementFonction>(c.Composer));
  Demarrer();
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Url));
    // Asks for the plain form, so that compression plays no part in the headers compared.
    const TReponseCurl reponse = Demander({"-H", "Accept-Encoding: identity"}, UrlRacine(StringVersUtf8(c.Url)));
    EXPECT_EQ(reponse.Code, 200);
    EXPECT_EQ(reponse.Entete("content-type"), c.TypeContenu);
    EXPECT_EQ(reponse.Entete("cache-control"), c.CacheControl);
    EXPECT_EQ(reponse.Entete("pragma"), c.Pragma);
  }
}

// The compressors' table as the pipeline applies it to a text/html page:
// every compressed body decompresses with an outside tool into the page.
TEST_F(ServeurConnexionHttp, TextIsCompressedAsTheClientAcceptsAndImagesNever) {
  Demarrer();
  const std::string session = std::string(kEnteteSession) + ": admin";
  const std::filesystem::path compresse = FDossier.Chemin() / "compresse.bin";
  const std::filesystem::path decompresse = FDossier.Chemin() / "decompresse.bin";
  // The outside readers of each coding: gzip's tool, Python's zlib on raw
  // DEFLATE (window bits -15, no zlib header).
  const std::map<std::string, std::vector<std::string>> lecteurs = {
      {"gzip", {"sh", "-c", "gzip -dc < \"$0\" > \"$1\"", compresse.string(), decompresse.string()}},
      {"deflate",
       {"python3", "-c",
        "import sys,zlib\nopen(sys.argv[2],'wb').write(zlib.decompress(open(sys.argv[1],'rb').read(),-15))",
        compresse.string(), decompresse.string()}},
  };
  // In "gzip;q=0, *" gzip is ruled out by name and the star admits the rest, which leaves deflate.
  // The image keeps its form because of its type, and the empty answer because there is nothing to
  // code.
  const struct {
    const char* AcceptEncoding;
    const char* Url;
    const char* Codage;  // "" for none
  } cas[] = {
      {"gzip", "/page", "gzip"},
      {"deflate", "/page", "deflate"},
      {"gzip, deflate", "/page", "gzip"},
      {"deflate;q=1, gzip;q=0.5", "/page", "deflate"},
      {"gzip;q=0, *", "/page", "deflate"},
      {"*", "/page", "gzip"},
      {"identity", "/page", ""},
      {"gzip, deflate", "/image.png", ""},
      {"gzip, deflate", "/vide", ""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(std::string(c.AcceptEncoding) + " " + c.Url);
    const TReponseCurl reponse =
        Demander({"-H", session, "-H", std::string("Accept-Encoding: ") + c.AcceptEncoding}, UrlRacine(c.Url));
    ASSERT_EQ(reponse.Code, 200);
    EXPECT_EQ(reponse.Entete("content-encoding"), c.Codage);
    // The length announced is that of the bytes sent, after compression, not that of the page.
    EXPECT_EQ(reponse.Entete("content-length"), std::to_string(reponse.Corps.size()));
    const std::string attendu = std::string(c.Url) == "/page" ? Page() : std::string(c.Url) == "/vide" ? "" : "\x89PNG image";
    if (*c.Codage == 0) {
      EXPECT_EQ(reponse.Corps, attendu);
      continue;
    }
    EXPECT_LT(reponse.Corps.size(), attendu.size());
    std::ofstream(compresse, std::ios::binary) << reponse.Corps;
    std::vector<std::string> lecteur = lecteurs.at(c.Codage);
    // Arguments start with the program's own name, so "env" is put in front; env then finds the
    // tool through PATH.
    lecteur.insert(lecteur.begin(), "env");
    test::TProgrammeEnFond outil("/usr/bin/env", lecteur);
    EXPECT_TRUE(test::TournerServicesJusqua([&] { return outil.Fini(); }));
    // A tool that rejects the data ends with another status, and its output is then shown.
    EXPECT_EQ(outil.Statut(), 0) << outil.Sortie();
    // Compared with the original page, which checks the content and not just that the format is
    // readable.
    EXPECT_EQ(test::ContenuFichier(decompresse), attendu);
  }
  // curl decompresses what it asked for.
  for (const char* codage : {"gzip", "deflate"}) {
    const TReponseCurl reponse =
        Demander({"--compressed", "-H", session, "-H", std::string("Accept-Encoding: ") + codage}, UrlRacine("/page"));
    EXPECT_EQ(reponse.Entete("content-encoding"), codage);
    EXPECT_EQ(reponse.Corps, Page());
  }
  // HEAD announces the length the same GET gets.
  const TReponseCurl get = Demander({"-H", session, "-H", "Accept-Encoding: gzip"}, UrlRacine("/page"));
  const TReponseCurl tete = Demander({"-I", "-H", session, "-H", "Accept-Encoding: gzip"}, UrlRacine("/page"));
  // Holds only because both requests carry the same Accept-Encoding: the length is that of the
  // gzip form.
  EXPECT_EQ(tete.Entete("content-length"), std::to_string(get.Corps.size()));
}

// A script of 3 MiB goes whole through the pipeline: as it is for a client
// that accepts no coding of the server's, coded for one that does and read
// back by curl.
TEST_F(ServeurConnexionHttp, ALargeScriptIsSentWholeCodedOrNot) {
  std::string script;
  // The returned numbers vary from line to line, so the script is not one repeated block. The
  // product i * 7919 stays within an int for the lines that 3 MiB can hold.
  for (int i = 0; script.size() < (3u << 20); ++i)
    script += "function f" + std::to_string(i) + "() { return " + std::to_string(i * 7919 % 100003) + "; }\n";
  // The last line may pass the size wanted, so the text is cut to exactly 3 MiB.
  script.resize(3u << 20);
  Lier(GRH_Get, u"/script.js", String(TTypesMIME::C_ApplicationJavascript), script, true);
  Demarrer();
  const struct {
    std::vector<std::string> Arguments;
    const char* Codage;
  } cas[] = {
      {{"-H", "Accept-Encoding: br"}, ""},
      {{"--compressed", "-H", "Accept-Encoding: gzip"}, "gzip"},
      {{"--compressed", "-H", "Accept-Encoding: deflate"}, "deflate"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Codage);
    const TReponseCurl reponse = Demander(c.Arguments, UrlRacine("/script.js"));
    EXPECT_EQ(reponse.Code, 200);
    EXPECT_EQ(reponse.Entete("content-encoding"), c.Codage);
    // With --compressed curl hands over the decoded text, so the coded size can only be read from
    // the header.
    if (*c.Codage) EXPECT_LT(std::stoul(reponse.Entete("content-length")), script.size() / 2);
    // Compared inside EXPECT_TRUE so that a failure does not print two texts of 3 MiB.
    EXPECT_TRUE(reponse.Corps == script);
  }
}

TEST_F(ServeurConnexionHttp, TheCallerIsThePeerUnlessItIsATrustedProxy) {
  const auto blocs = [](std::initializer_list<const char16_t*> ATextes) {
    std::vector<TypeBlocIp> liste;
    for (const char16_t* texte : ATextes) liste.push_back(ChaineEnBlocIp(texte));
    return liste;
  };
  const struct {
    const char* Nom;
    std::vector<TypeBlocIp> Autorises;
    std::vector<TypeBlocIp> Proxys;
    std::string TransmisPour;
    int Code;
  } cas[] = {
      {"the peer allowed", blocs({u"127.0.0.0/8"}), {}, "", 200},
      {"the peer refused whatever it forwards", blocs({u"10.0.0.0/8"}), {}, "10.1.2.3", 403},
      {"a trusted proxy forwarding an allowed caller", blocs({u"127.0.0.2/32"}), blocs({u"127.0.0.1/32"}),
       "10.9.9.9, 127.0.0.2", 200},
      {"the client's own first entry does not count", blocs({u"10.0.0.0/8"}), blocs({u"127.0.0.1/32"}),
       "10.9.9.9, 127.0.0.2", 403},
      {"proxies are skipped from the right", blocs({u"10.0.0.0/8"}), blocs({u"127.0.0.1/32", u"192.168.0.0/16"}),
       "10.1.1.1, 192.168.1.1", 200},
      {"an entry that is no address names nobody", blocs({u"0.0.0.0/0"}), blocs({u"127.0.0.1/32"}), "inconnu", 403},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    // The server is made anew for each row, so no setting passes from one to the next.
    Demarrer([&](TServeurConnexionHttp& AServeur) {
      AServeur.SetControleIPAutorisees(true, c.Autorises);
      AServeur.SetProxysDeConfiance(c.Proxys);
    });
    std::vector<std::string> arguments;
    if (!c.TransmisPour.empty()) arguments = {"-H", "X-Forwarded-For: " + c.TransmisPour};
    EXPECT_EQ(Demander(arguments, UrlRacine("/public")).Code, c.Code);
  }
}

TEST_F(ServeurConnexionHttp, StartFailuresAreRaisedWithTheirTexts) {
  // A prefix without reservation: the layer's text alone.
  const std::string prefixe = Url("/nonreserve/");
  // The fixture reserves a prefix for its own user, yet this one is refused at the start as having
  // no reservation.
  FServeur = CreerServeur(prefixe);
  try {
    FServeur->SetActif(true);
    // Reached only when nothing was raised; without it a start that succeeds would let the test
    // pass.
    ADD_FAILURE() << "the start did not fail";
  } catch (const Exception& e) {
    // The whole text is compared, since it is what an administrator reads: the call that failed,
    // its code, then the possible reasons with the prefix in question.
    EXPECT_EQ(e.Message(), u"Erreur du serveur HTTP (HttpAddUrlToUrlGroup, 0x00000005) : Accès refusé.\r\n"
                           u"Les raisons possibles sont :\r\n- Le préfixe d'URL " +
                               Utf8VersString(prefixe) +
                               u" n'est pas réservé ou vous n'avez pas les droits nécessaires\r\n"
                               u"- Une autre application écoute actuellement sur la même adresse");
  }
  // The failed server may need some turns of the services before it reports itself inactive.
  EXPECT_TRUE(test::TournerServicesJusqua([&] { return !FServeur->EstActif(); }));
  FServeur->Fermer();

  // The application stopping meanwhile.
  FServeur = CreerServeur();
  // The fake wait service now says that the application is stopping, which has to interrupt the
  // start.
  FAttente->Arret = true;
  try {
    FServeur->SetActif(true);
    ADD_FAILURE() << "the start did not fail";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Arrêt de l'application en cours...");
  }
  FAttente->Arret = false;
  // Deactivating after a failed start must be accepted and leave the server able to start again.
  FServeur->SetActif(false);
  EXPECT_FALSE(FServeur->EstActif());
  // Started again, it serves.
  FServeur->SetActif(true);
  // No root was set on this server, so the path is given to the dispatcher as it is, without the
  // administration prefix.
  EXPECT_EQ(Demander({}, Url("/public")).Code, 200);
}

// A handler that waits runs the idle services: the server's nested cycles
// deliver its notifications but leave the other requests queued until the
// handler is over.
TEST_F(ServeurConnexionHttp, RequestsArriveOneAtATimeEvenWhenAHandlerWaits) {
  // Held outside the handler, because the second client has to live on after the handler returns.
  std::unique_ptr<test::TProgrammeEnFond> autre;
  std::size_t entetesPendant = 0;
  FAiguilleur.AjouterLienUrl(GRH_Get, u"/attend", std::make_unique<TTraitementFonction>([&](TEchangeConnexionHttp& AEchange) {
    const std::size_t entetes = std::count(FJournalHttp->Genres.begin(), FJournalHttp->Genres.end(), GEH_EnteteRequete);
    // The second request leaves while this handler is still running, so it can only wait or be
    // served within the nested cycles.
    autre = std::make_unique<test::TProgrammeEnFond>("/usr/bin/curl",
                                                     std::vector<std::string>{"curl", "-s", UrlRacine("/public")});
    // A wait that expects nothing: the other request must not be served.
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < fin) {
      // Turns the services from inside the handler, as a wait would; this is where another request
      // could be let in.
      static_cast<void>(TServicesApplication::Invoquer(dsiIdle));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Counts the requests whose headers were handled during the wait; the test requires none.
    entetesPendant = std::count(FJournalHttp->Genres.begin(), FJournalHttp->Genres.end(), GEH_EnteteRequete) - entetes;
    AEchange.SetReponse(u"fini");
  }));
  const IPtr<TAbonneDeTest> abonne = Creer<TAbonneDeTest>();
  // The subscriber is added before the start, or it would miss the end of the initialisation.
  Demarrer([&](TServeurConnexionHttp& AServeur) { AServeur.AjouterAbonne(abonne); });
  EXPECT_EQ(abonne->Initialisations, 1);
  EXPECT_EQ(Demander({}, UrlRacine("/attend")).Corps, "fini");
  EXPECT_EQ(entetesPendant, 0u);
  ASSERT_TRUE(autre);
  EXPECT_TRUE(test::TournerServicesJusqua([&] { return autre->Fini(); }));
  // The final line end comes with Sortie and not from the page, whose body is <p>public</p>.
  EXPECT_EQ(autre->Sortie(), "<p>public</p>\n");
  // The trace can come after the client already has its answer, so it is waited for.
  EXPECT_TRUE(test::TournerServicesJusqua([&] {
    return std::any_of(abonne->Traces.begin(), abonne->Traces.end(),
                       [](const String& ATrace) { return ATrace.starts_with(u"Réponse envoyée ("); });
  }));
  FServeur->SetActif(false);
  EXPECT_EQ(abonne->Arrets, 1);
  EXPECT_TRUE(abonne->Erreurs.empty());
}

// The application's stop reaching the server while it runs inside a
// nested wait (entered once more, as a wait inside other work enters it),
// where the requests taken from the I/O thread wait unhandled: they go back
// to the thread before it is freed, so its stop ends, and the client is
// closed without an answer.
TEST_F(ServeurConnexionHttp, AStopInsideANestedWaitHandsBackTheQueuedRequestsAndEnds) {
  Demarrer();
  // Stands for the outer work in which the server would be nested; each Entrer needs its Sortir,
  // which comes further down.
  ASSERT_TRUE(FServeur->Entrer());
  test::TProgrammeEnFond client("/usr/bin/curl", std::vector<std::string>{"curl", "-s", "-o", "/dev/null", "-w",
                                                                        "%{http_code}", UrlRacine("/public")});
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  // Half a second of turning gives the request time to arrive and to be queued, without its ever
  // being handled.
  while (std::chrono::steady_clock::now() < fin) {
    static_cast<void>(TServicesApplication::Invoquer(dsiIdle));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(client.Fini()) << "the request was answered inside the nested wait";
  // The stop is asked while the server is still entered, so it cannot finish yet; leaving on the
  // next line lets it end.
  TServicesApplication::Arreter(dsiIdle);
  FServeur->Sortir();
  EXPECT_FALSE(FServeur->EstActif());
  while (!client.Fini()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Curl writes 000 when no HTTP answer was received, which shows that the connection was closed
  // without one.
  EXPECT_EQ(client.Sortie(), "000\n");
  TServicesApplication::Finaliser();
}

// A handler that defers its reply returns at once: while the reply is
// pending the server answers other requests; completed, the reply is
// finished as a direct one (its media type, its compression, its journal
// line) and sent; a completion inside the handler is a direct reply; one
// pending when the server stops is answered 503 and the stop ends.
TEST_F(ServeurConnexionHttp, ADeferredReplyHoldsUpNoOtherRequestAndGoesOnceCompleted) {
  // These references keep the exchanges alive once their handlers have returned; the test
  // completes them later.
  std::vector<IPtr<TEchangeConnexionHttp>> differes;
  FAiguilleur.AjouterLienUrl(GRH_Get, u"/lent", std::make_unique<TTraitementFonction>([&](TEchangeConnexionHttp& AEchange) {
    // Has to be said before the handler returns, otherwise the empty answer would be sent at once.
    AEchange.DiffererReponse();
    differes.push_back(IPtr<TEchangeConnexionHttp>(&AEchange));
  }));
  FAiguilleur.AjouterLienUrl(GRH_Get, u"/aussitot", std::make_unique<TTraitementFonction>([](TEchangeConnexionHttp& AEchange) {
    // The reply is deferred and completed before the handler returns, so nothing may stay pending
    // for it.
    AEchange.DiffererReponse();
    AEchange.SetReponse(u"aussitôt");
    AEchange.TerminerReponseDifferee();
  }));
  Demarrer();
  // Runs in the background, because the client of a deferred reply does not end until the reply is
  // completed. After the body it prints the status and the media type.
  const auto lancer = [&](const std::string& AChemin) {
    return std::make_unique<test::TProgrammeEnFond>(
        "/usr/bin/curl",
        std::vector<std::string>{"curl", "-s", "--compressed", "-w", " %{http_code} %{content_type}", UrlRacine(AChemin)});
  };
  const std::unique_ptr<test::TProgrammeEnFond> lent = lancer("/lent");
  ASSERT_TRUE(test::TournerServicesJusqua([&] { return differes.size() == 1; }));
  EXPECT_EQ(FServeur->NombreReponsesDifferees(), 1u);
  // Twenty answers in a row while one reply is pending show that the server is not held up by it.
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Demander({}, UrlRacine("/public")).Corps, "<p>public</p>");
  }
  EXPECT_EQ(Demander({}, UrlRacine("/aussitot")).Corps, "aussitôt");
  EXPECT_FALSE(lent->Fini());
  // Taken before the completion, to check that the deferred reply adds exactly one line to the
  // journal.
  const std::size_t reponses = FJournalHttp->Reponses.size();
  differes[0]->SetTypeContenu(u"text/plain");
  differes[0]->SetReponse(Utf8VersString(Page()));
  differes[0]->TerminerReponseDifferee();
  // A second completion must do nothing: the count of pending replies stays at 0 and no second
  // response is recorded.
  differes[0]->TerminerReponseDifferee();
  EXPECT_EQ(FServeur->NombreReponsesDifferees(), 0u);
  ASSERT_TRUE(test::TournerServicesJusqua([&] { return lent->Fini(); }));
  // The charset was added and --compressed let curl read the page back, so the completion went
  // through the same steps as a direct reply.
  EXPECT_TRUE(lent->Sortie() == Page() + " 200 text/plain; charset=UTF-8\n") << lent->Sortie().substr(Page().size());
  EXPECT_EQ(FJournalHttp->Reponses.size(), reponses + 1);

  const std::unique_ptr<test::TProgrammeEnFond> arrete = lancer("/lent");
  ASSERT_TRUE(test::TournerServicesJusqua([&] { return differes.size() == 2; }));
  // The stop must not wait for a completion that may never come: it answers the pending reply
  // itself.
  FServeur->SetActif(false);
  EXPECT_FALSE(FServeur->EstActif());
  EXPECT_TRUE(test::TournerServicesJusqua([&] { return arrete->Fini(); }));
  EXPECT_EQ(arrete->Sortie(), "Service Unavailable 503 text/plain; charset=utf-8\n");
  // Completed after the stop: nothing.
  differes[1]->TerminerReponseDifferee();
  // The exchange still exists through the test's reference, but its reply has already gone, so
  // completing it must neither send anything nor disturb the count.
  EXPECT_EQ(FServeur->NombreReponsesDifferees(), 0u);
}

// Answers prepared bytes of application/xml, as a description does, and
// says that its answer depends on the request alone.
class TTraitementGardable final : public TTraitementRequeteHttp {
 public:
  explicit TTraitementGardable(const std::string& ACorps)
      : FCorps(std::make_shared<const platform::TCorpsPrepareHttp>(std::vector<uint8_t>(ACorps.begin(), ACorps.end()))) {
    SetPublic(true);
  }
  void ComposerReponse(TEchangeConnexionHttp& AEchange) override {
    ++Appels;
    AEchange.SetFluxReponsePartage(FCorps);
    AEchange.SetTypeContenu(u"application/xml");
  }
  // This is what lets the server keep the answer and give it again without calling the handler.
  bool ReponseSelonRequeteSeule() const override { return true; }

  int Appels = 0;

 private:
  std::shared_ptr<const platform::TCorpsPrepareHttp> FCorps;
};

// Takes the relative URLs that hold its text.
class TFiltreContenantDeTest final : public TFiltreTraitementRequeteHttp {
 public:
  explicit TFiltreContenantDeTest(String ATexte) : TFiltreTraitementRequeteHttp(GRH_Get), FTexte(std::move(ATexte)) {}
  bool EstConcernePar(TEchangeConnexionHttp&, const String& AUrlRelative) override {
    // The text may stand anywhere in the URL and is compared with regard to case.
    return AUrlRelative.find(FTexte) != String::npos;
  }

 private:
  String FTexte;
};

TEST_F(ServeurConnexionHttp, AnAnswerOfTheRequestAloneIsGivenAgainOnTheIoThreadUntilWhatItDependsOnChanges) {
  // An active journal has to record each request, which sends them all through the pipeline; it is
  // silenced so that answers can be given again from what is kept.
  FJournalHttp->Actif = false;
  const auto lier = [this](StringView AUrl, const std::string& ACorps) {
    auto traitement = std::make_unique<TTraitementGardable>(ACorps);
    TTraitementGardable* brut = traitement.get();
    FAiguilleur.AjouterLienUrl(GRH_Get, AUrl, std::move(traitement));
    return brut;
  };
  TTraitementGardable* description = lier(u"/description", "<d>un</d>");
  auto parDefaut = std::make_unique<TTraitementGardable>("<d>defaut</d>");
  // Answers the GET requests that no link takes, such as /autre below.
  TTraitementGardable* defaut = parDefaut.get();
  FAiguilleur.SetTraitementParDefaut(GRH_Get, std::move(parDefaut));
  Demarrer();

  const TReponseCurl premiere = Demander({}, UrlRacine("/description"));
  EXPECT_EQ(premiere.Code, 200);
  EXPECT_EQ(premiere.Corps, "<d>un</d>");
  EXPECT_EQ(premiere.Entete("content-type"), "application/xml; charset=UTF-8");
  EXPECT_EQ(FServeur->NombreReponsesGardees(), 1u);
  // The same request on another connection: the same status, headers and
  // body, and the handler did not run again.
  const TReponseCurl seconde = Demander({}, UrlRacine("/description"));
  EXPECT_EQ(seconde.Code, premiere.Code);
  // All headers are compared, so the repeated answer cannot be told from the first by the client.
  EXPECT_EQ(seconde.Entetes, premiere.Entetes);
  EXPECT_EQ(seconde.Corps, premiere.Corps);
  EXPECT_EQ(description->Appels, 1);
  // A HEAD has routes of its own, not the GET's kept answer.
  EXPECT_EQ(Demander({"-I"}, UrlRacine("/description")).Code, 404);
  // Another header, a session named: each reaches the handler.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-H", "X-Autre: 1"},
        std::vector<std::string>{"-H", std::string(kEnteteSession) + ": admin"},
        std::vector<std::string>{"-H", std::string(kEnteteSession) + ": admin"}}) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const int avant = description->Appels;
    EXPECT_EQ(Demander(arguments, UrlRacine("/description")).Code, 200);
    // The call count rises each time, even for the second request with the same session: an answer
    // given under a session is not kept for the next one.
    EXPECT_EQ(description->Appels, avant + 1);
  }

  // A route changed: the new handler answers.
  FAiguilleur.Vider();
  // Emptying the dispatcher ended the links made before, so the pointers kept by the test are
  // replaced together with the handlers.
  description = lier(u"/description", "<d>deux</d>");
  parDefaut = std::make_unique<TTraitementGardable>("<d>defaut</d>");
  defaut = parDefaut.get();
  FAiguilleur.SetTraitementParDefaut(GRH_Get, std::move(parDefaut));
  // Changing a route drops the kept answers at once, without waiting for the next request.
  EXPECT_EQ(FServeur->NombreReponsesGardees(), 0u);
  EXPECT_EQ(Demander({}, UrlRacine("/description")).Corps, "<d>deux</d>");
  EXPECT_EQ(Demander({}, UrlRacine("/description")).Corps, "<d>deux</d>");
  // The new handler starts from 0: it answered the first of the two requests, and the second was
  // given again.
  EXPECT_EQ(description->Appels, 1);

  // A filter added takes the requests the default handler answered.
  EXPECT_EQ(Demander({}, UrlRacine("/autre")).Corps, "<d>defaut</d>");
  EXPECT_EQ(Demander({}, UrlRacine("/autre")).Corps, "<d>defaut</d>");
  // Answers of the default handler are kept as well, under the URL that was asked.
  EXPECT_EQ(defaut->Appels, 1);
  FAiguilleur.AjouterFiltre(std::make_unique<TFiltreContenantDeTest>(u"autre"),
                            std::make_unique<TTraitementFonction>([](TEchangeConnexionHttp& AEchange) {
                              AEchange.SetTypeContenu(u"text/plain");
                              AEchange.SetReponse(u"filtre");
                            }));
  // The kept answer for /autre must not hide the filter, which now comes before the default
  // handler.
  EXPECT_EQ(Demander({}, UrlRacine("/autre")).Corps, "filtre");

  // A journal turned on records each request, in order; turned off, the
  // answer is given again by the I/O thread.
  FJournalHttp->Actif = true;
  FJournalHttp->Reponses.clear();
  FJournalHttp->Genres.clear();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Demander({}, UrlRacine("/description")).Corps, "<d>deux</d>");
  // One call from before and two while the journal was active: each recorded request goes through
  // the handler.
  EXPECT_EQ(description->Appels, 3);
  EXPECT_EQ(FJournalHttp->Genres, (std::vector<TypeGenreEvenementHttp>{GEH_EnteteRequete, GEH_Reponse,
                                                                       GEH_EnteteRequete, GEH_Reponse}));
  FJournalHttp->Actif = false;
  EXPECT_EQ(Demander({}, UrlRacine("/description")).Corps, "<d>deux</d>");
  // Still 3: with the journal silent again, the handler is not called.
  EXPECT_EQ(description->Appels, 3);

  // A journal added, and the server's own settings, drop what is kept.
  IPtr<TJournalHttpDeTest> autreJournal = Creer<TJournalHttpDeTest>();
  // Inactive from the beginning, so that dropping the kept answers comes from adding the journal
  // and not from its recording.
  autreJournal->Actif = false;
  FJournaux.AjouterJournal(autreJournal);
  EXPECT_EQ(FServeur->NombreReponsesGardees(), 0u);
  EXPECT_EQ(Demander({}, UrlRacine("/description")).Code, 200);
  // The answer is kept anew, which gives the change of settings below something to drop.
  EXPECT_EQ(FServeur->NombreReponsesGardees(), 1u);
  const std::vector<TypeBlocIp> ailleurs = {ChaineEnBlocIp(u"10.0.0.0/8")};
  FServeur->SetControleIPAutorisees(true, ailleurs);
  EXPECT_EQ(Demander({}, UrlRacine("/description")).Code, 403);
}

}  // namespace
}  // namespace ql::test_ServeurConnexionHttp
