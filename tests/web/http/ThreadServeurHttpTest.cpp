/*
 * Runs the HTTP server thread against real clients such as curl, openssl and a Python script,
 * while the test's own thread plays the main thread. What the server thread queues is fetched by
 * Pomper, which passes the entries to the test's handler; Tourner repeats this until a condition
 * holds. A request is therefore handled only while a test is pumping, and a plain blocking wait
 * for a client's answer would hang. The number of live exchanges, kept by the factory, tells the
 * tests when the server is back at rest or has released everything.
 */
#include "web/http/ThreadServeurHttp.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/fichiers/Descripteur.h"
#include "platform/fichiers/Fichier.h"
#include "platform/reseau/ConfigurationServeurHttp.h"
#include "platform/reseau/Sddl.h"
#include "security/chiffrement/Hachage.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_ThreadServeurHttp {
namespace {

// Only counts the wake-ups: the test's thread polls the queues in Tourner and needs no waking. The
// counter is atomic so that the test can read it while another thread raises it.
struct TReveilDeTest final : TImplemente<TObjetInterfacable, IReveilThread> {
  TReveilDeTest() : TImplemente(true) {}
  void Reveiller(TQLThread*) override { Nombre.fetch_add(1); }
  std::atomic<int> Nombre{0};
};

// Called on the I/O thread: counts the live exchanges.
struct TFabriqueDeTest final : TImplemente<TObjetInterfacable, IFabriqueEchangesServeurHttp> {
  TFabriqueDeTest() : TImplemente(true) {}
  IPtr<TEchangeServeurHttp> CreerEchange() override {
    Vivants.fetch_add(1);
    return Creer<TEchangeServeurHttp>();
  }
  // Nothing is destroyed here, only the count goes down. At rest it equals
  // kNombreReceptionsServeurHttp; each request waiting on the main side adds one, so 3 kept
  // requests give kNombreReceptionsServeurHttp + 3.
  void LibererEchange(TEchangeServeurHttp*) override { Vivants.fetch_sub(1); }
  std::atomic<int> Vivants{0};
};

// Gives an empty path when the exchange has no request, so that a step can still be noted and none
// of the path comparisons match.
std::string CheminDe(const TEchangeServeurHttp& AEchange) {
  const TRequeteServeurHttp* requete = AEchange.GetRequete();
  return requete ? std::string(requete->Chemin()) : std::string();
}

// The main thread's side, as a server would be: a GET answered "ok <path>",
// a POST answered with its body's SHA-256 ("/refuse" refused by its headers,
// "/borne" bounded to 10 bytes and answered 413 past them), "/panne"
// raising, and the requests held back while Retenir is set. Each handling
// is noted in Etapes with the pass of the main loop it ran in.
class TPrincipalDeTest final
    : public TImplemente<TObjetInterfacable, IGestionServeurHttp, IAbonneSequenceurServeurHttp> {
 public:
  TPrincipalDeTest() : TImplemente(true) {}

  // The file "/fichier" answers with, streamed; none when empty.
  std::string FichierServi;

  struct TEtape {
    std::string Nom;  // "entetes" or "corps"
    std::string Chemin;
    // Value of Passes during the handling: two steps with the same number were served by the same
    // call of Pomper.
    int Passe;
    uint64_t CorpsVu;  // the body bytes the handling saw
  };
  std::vector<TEtape> Etapes;
  int Passes = 0;

  // The step is noted before anything else, so refused and raising requests appear in Etapes too.
  // Paths are compared by their end, which lets the same handler serve under "/a/" and "/s/".
  // Returning without a status, as for a POST or "/borne", leaves the answer to
  // TraiterCorpsRequete.
  void TraiterEntetesRequete(TEchangeServeurHttp* AEchange) override {
    const std::string chemin = CheminDe(*AEchange);
    Etapes.push_back({"entetes", chemin, Passes, AEchange->TailleCorpsRecu()});
    if (chemin.ends_with("/refuse")) {
      AEchange->SetStatut(403, u"Forbidden");
      return;
    }
    // The bound has to be set at this step, before the body is handled: 3000 bytes sent against a
    // bound of 10 then make CorpsDepasseLimite true in TraiterCorpsRequete.
    if (chemin.ends_with("/borne")) {
      AEchange->SetTailleMaxCorps(10);
      return;
    }
    // Pomper catches this and keeps the text in Levees. The markup and quotes in it make a leak
    // into the error page easy to notice.
    if (chemin.ends_with("/panne")) throw Exception(u"Panne <b>grave</b> & \"r\u00e9elle\"");
    if (chemin.ends_with("/fichier") && !FichierServi.empty()) {
      auto fichier = std::make_shared<platform::TFichier>(platform::OuvrirFichierOrdinaireLecture(FichierServi));
      // The size is read before the pointer is moved into the answer; after the move fichier is
      // null and could not be asked.
      const auto taille = static_cast<uint64_t>(fichier->Taille());
      AEchange->SetStatut(200, u"OK");
      AEchange->SetFichierReponse({std::move(fichier), taille}, u"application/octet-stream");
      return;
    }
    const TRequeteServeurHttp* requete = AEchange->GetRequete();
    // On failure this ASSERT returns from the method at once, so the request is left without a
    // status instead of dereferencing a null pointer.
    ASSERT_NE(requete, nullptr);
    if (requete->Verbe() == platform::VerbeHttp::Post) return;  // the body is read
    Repondre(*AEchange, "ok " + chemin + "\n");
  }
  void TraiterCorpsRequete(TEchangeServeurHttp* AEchange) override {
    Etapes.push_back({"corps", CheminDe(*AEchange), Passes, AEchange->TailleCorpsRecu()});
    // The bound is checked before the body is hashed, so an oversized body gets its 413 and no
    // digest.
    if (AEchange->CorpsDepasseLimite()) {
      AEchange->SetStatut(413, u"Payload Too Large");
      return;
    }
    const String empreinte = TableauOctetsEnHexa(HacherSHA256(std::vector<uint8_t>(AEchange->CorpsRecu().begin(), AEchange->CorpsRecu().end())), false);
    Repondre(*AEchange, StringVersUtf8(empreinte) + "\n");
  }
  // The requests held back go back unhandled.
  void AnnulerTraitementsEnCours() override {
    // Each request is notified while Retenus still owns it, and counted before the list is
    // emptied. Clearing first would destroy the parameters without notifying them and leave
    // Annulees at 0.
    for (auto& param : Retenus) param->NotifierAnnulation();
    Annulees += static_cast<int>(Retenus.size());
    Retenus.clear();
  }

  void TraiterFinInitialisation() override { Initialise = true; }
  void TraiterTrace(const String& ATrace) override { Traces.push_back(ATrace); }
  void TraiterErreur(const String& AErreur) override { Erreurs.push_back(AErreur); }

  // What the main loop does with what the thread queued.
  void Pomper(TThreadServeurHttp& AThread) {
    TPileObjetsEmpilables abonne;
    TPileObjetsEmpilables gestion;
    // Both lists are taken in one call, then Passes goes up before any entry is handled, so
    // everything fetched together shares one number. The subscriber's notifications (traces,
    // errors, end of the initialisation) are delivered before the requests are handled.
    AThread.RecupererParamPourService(abonne, gestion);
    ++Passes;
    while (auto param = DepilerParamAbonneServeurHttp(abonne)) param->InvoquerAbonne(*this);
    while (auto param = DepilerParamGestionServeurHttp(gestion)) {
      // A held request moves to Retenus and stays unanswered. The cancelling parameter is let
      // through even while Retenir is set, because it is what leads to AnnulerTraitementsEnCours;
      // held back as well, it would leave the requests in Retenus with nobody to return them.
      if (Retenir && dynamic_cast<TParamAnnulerTraitementsEnCours*>(param.get()) == nullptr) {
        Retenus.push_back(std::move(param));
        continue;
      }
      try {
        static_cast<void>(param->InvoquerGestion(*this));
      } catch (const Exception& e) {
        // A raising handler does not end the pass: the text is kept and the loop goes on with the
        // next parameter. Only Exception is caught, so another type would leave Pomper and fail
        // the test.
        Levees.push_back(e.Message());
      }
    }
  }

  // Compares whole texts, so a trace that carries a variable part, such as a byte count, has to be
  // looked for by prefix instead.
  std::size_t Compter(const String& ATrace) const {
    return static_cast<std::size_t>(std::count(Traces.begin(), Traces.end(), ATrace));
  }

  bool Retenir = false;
  bool Initialise = false;
  int Annulees = 0;
  std::vector<String> Traces, Erreurs, Levees;
  std::vector<std::unique_ptr<TParamGestionServeurHttp>> Retenus;

 private:
  static void Repondre(TEchangeServeurHttp& AEchange, const std::string& ACorps) {
    AEchange.SetStatut(200, u"OK");
    AEchange.SetCorpsReponse(std::vector<uint8_t>(ACorps.begin(), ACorps.end()), u"text/plain");
  }
};

// Gives each test its own configuration folder, port and reservation, and owns the thread under
// test. FThread is declared last and so destroyed first, while the wake-up, the factory and the
// handler still exist.
class ThreadServeurHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    FParametres.DossierConfiguration = FDossier.Chemin().string();
    FPort = test::PortLibreDeTest();
    FPrefixe = "http://127.0.0.1:" + std::to_string(FPort) + "/a/";
    platform::TConfigurationServeurHttp configuration(FDossier.Chemin().string());
    // The reservation grants GX on the "/a/" prefix to the user running the tests; a start on a
    // prefix without one ends with access denied. If this ASSERT fails the test body is skipped,
    // but TearDown still runs and finds no thread to stop.
    ASSERT_EQ(configuration.AjouterReservation(
                  {FPrefixe, "D:(A;;GX;;;" + platform::SidUtilisateurLocal(::geteuid()) + ")"}),
              platform::ERROR_SUCCESS);
  }

  void TearDown() override { Arreter(); }

  void Demarrer(const std::string& APrefixe, uint32_t AEchecs = 0,
                uint32_t ADelaiArretMs = kDelaiArretThreadServeurHttpMs) {
    // A new handler makes Traces, Erreurs and the other lists start empty on each start. FReveil
    // and FFabrique are kept, so wake-ups are measured as a difference from an earlier reading.
    // Tests that start twice reset FThread beforehand, because reset(new ...) builds the new
    // thread object before it destroys the old one.
    FPrincipal = Creer<TPrincipalDeTest>();
    FThread.reset(new TThreadServeurHttp(FReveil, Utf8VersString(APrefixe), FParametres, FFabrique, ADelaiArretMs));
    // The number of receives to fail is set before Start, so the thread finds it in place from its
    // first receives.
    FThread->InjecterEchecsReception(AEchecs);
    FThread->Start();
  }

  // Stops the thread as its owner does and waits for its end.
  void Arreter() {
    // Does nothing when the test has already destroyed the thread itself, which lets TearDown call
    // it in every case.
    if (!FThread) return;
    FThread->DemanderArret();
    // The queues are still served during the stop, since requests waiting on the main side have to
    // be handed back for the thread to end. The extra Pomper afterwards collects what was queued
    // between the last pass and the end.
    EXPECT_TRUE(Tourner([&] { return FThread->EstTermine(); }));
    FPrincipal->Pomper(*FThread);
    FThread.reset();
  }

  // Serves the queues until ACondition holds (60 s at most).
  template <typename TCondition>
  bool Tourner(TCondition ACondition) {
    // The condition is tested before the deadline and before pumping, so one that already holds
    // costs no pass and succeeds even late. The thread must exist, since each round that finds the
    // condition false dereferences FThread. A condition written with == has to be seen at its
    // exact value: a count that jumps past it runs into the 60 seconds.
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ACondition()) {
      if (std::chrono::steady_clock::now() > fin) return false;
      FPrincipal->Pomper(*FThread);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  std::string Executer(std::vector<std::string> AArguments) {
    // Debian's python3 for the python clients; the other tools from PATH.
    const bool python = AArguments[0] == "python3";
    // The list includes argv[0], so {"curl", "-s"} becomes {"env", "curl", "-s"} and env finds
    // curl in PATH.
    if (!python) AArguments.insert(AArguments.begin(), "env");
    test::TProgrammeEnFond client(python ? "/usr/bin/python3" : "/usr/bin/env", std::move(AArguments));
    // Waits by pumping, because the answer the client is waiting for is produced by this same
    // thread. A timeout or a non-zero exit is recorded without stopping the test, and the output
    // is returned all the same.
    EXPECT_TRUE(Tourner([&] { return client.Fini(); }));
    EXPECT_EQ(client.Statut(), 0) << client.Sortie();
    return client.Sortie();
  }

  std::string Url(const std::string& AChemin) const { return "http://127.0.0.1:" + std::to_string(FPort) + AChemin; }

  // Only builds the command line, which Executer then runs: script, port, action and, when it is
  // not empty, one argument. Callers may append more before running it.
  std::vector<std::string> ClientPython(const std::string& AAction, const std::string& AArgument = "") const {
    std::vector<std::string> arguments = {"python3", (DossierFixtures() / "client_serveur_http.py").string(),
                                          std::to_string(FPort), AAction};
    if (!AArgument.empty()) arguments.push_back(AArgument);
    return arguments;
  }

  TDossierTemporaireTest FDossier;
  platform::TParametresServeurHttp FParametres;
  uint16_t FPort = 0;
  std::string FPrefixe;
  IPtr<TReveilDeTest> FReveil = Creer<TReveilDeTest>();
  IPtr<TFabriqueDeTest> FFabrique = Creer<TFabriqueDeTest>();
  IPtr<TPrincipalDeTest> FPrincipal = Creer<TPrincipalDeTest>();
  std::unique_ptr<TThreadServeurHttp> FThread;
};

TEST_F(ThreadServeurHttp, ServesRequestsThroughTheMainThread) {
  Demarrer(FPrefixe);
  ASSERT_TRUE(Tourner([&] { return FPrincipal->Initialise; }));
  EXPECT_EQ(FFabrique->Vivants.load(), kNombreReceptionsServeurHttp);
  EXPECT_EQ(Executer({"curl", "-s", Url("/a/un")}), "ok /a/un\n");
  // The script's output lists three answers and then the closing, so the order of the answers is
  // checked along with their content.
  EXPECT_EQ(Executer(ClientPython("connexion")),
            "HTTP/1.1 200 OK|ok /a/un\nHTTP/1.1 200 OK|ok /a/deux\nHTTP/1.1 200 OK|ok /a/trois\nfermee\n");
  EXPECT_TRUE(std::any_of(FPrincipal->Traces.begin(), FPrincipal->Traces.end(), [](const String& ATrace) {
    return ATrace.starts_with(u"Réponse envoyée (") && ATrace.ends_with(u" octets)");
  }));

  // Headers past the first buffer.
  EXPECT_EQ(Executer(ClientPython("entetes", "20000")), "HTTP/1.1 200 OK\n");
  // The thread's traces reach the main thread through its queue, which may
  // still hold them when the client has its answer.
  EXPECT_TRUE(Tourner([&] { return FPrincipal->Compter(u"Requête entrante - Buffer agrandi") == 1u; }));

  // A body of several chunks, and an empty one.
  std::string corps;
  // The text "0;1;2;..." grows past 3 MiB without repeating a block, so a chunk lost, doubled or
  // swapped changes the digest.
  for (int i = 0; corps.size() < 3 * 1024 * 1024; ++i) corps += std::to_string(i) + ";";
  const std::filesystem::path fichier = FDossier.Chemin() / "corps.bin";
  // The stream is a temporary, closed at the end of this statement, so the file is complete on
  // disk before curl opens it.
  std::ofstream(fichier, std::ios::binary) << corps;
  const std::string empreinte =
      StringVersUtf8(TableauOctetsEnHexa(HacherSHA256(std::vector<uint8_t>(corps.begin(), corps.end())), false));
  // The same file is sent with a known length and then with chunked encoding; both have to give
  // the digest computed here from the original bytes.
  EXPECT_EQ(Executer({"curl", "-s", "--data-binary", "@" + fichier.string(), Url("/a/corps")}), empreinte + "\n");
  EXPECT_EQ(Executer({"curl", "-s", "-H", "Transfer-Encoding: chunked", "--data-binary", "@" + fichier.string(),
                      Url("/a/corps")}),
            empreinte + "\n");
  EXPECT_EQ(Executer({"curl", "-s", "-X", "POST", Url("/a/vide")}),
            StringVersUtf8(TableauOctetsEnHexa(HacherSHA256({}), false)) + "\n");
  // The 3 stands for the three POSTs above; the requests before them add none of these traces.
  EXPECT_TRUE(Tourner([&] { return FPrincipal->Compter(u"Réponse prête à être envoyée") == 3u; }));
  EXPECT_TRUE(FPrincipal->Erreurs.empty());
  EXPECT_TRUE(Tourner([&] { return FFabrique->Vivants.load() == kNombreReceptionsServeurHttp; }));
}

// A request wakes the main thread once, for its headers: its "sent" trace
// waits in the list for the main thread's next pass instead of waking it a
// second time, and reaches it all the same.
TEST_F(ThreadServeurHttp, ARequestWakesTheMainThreadOnceAndItsTraceFollows) {
  Demarrer(FPrefixe);
  ASSERT_TRUE(Tourner([&] { return FPrincipal->Initialise; }));
  // Read after the initialisation, so the wake-ups of the start itself are left out of the
  // difference.
  const int reveilsAvant = FReveil->Nombre.load();
  const size_t envoyeesAvant = static_cast<size_t>(std::count_if(
      FPrincipal->Traces.begin(), FPrincipal->Traces.end(),
      [](const String& ATrace) { return ATrace.starts_with(u"Réponse envoyée ("); }));
  EXPECT_EQ(Executer({"curl", "-s", Url("/a/un")}), "ok /a/un\n");
  // The trace is awaited before the wake-ups are counted; counting as soon as curl ends could miss
  // a second wake-up arriving with the trace.
  EXPECT_TRUE(Tourner([&] {
    return static_cast<size_t>(std::count_if(FPrincipal->Traces.begin(), FPrincipal->Traces.end(),
                                             [](const String& ATrace) {
                                               return ATrace.starts_with(u"Réponse envoyée (");
                                             })) == envoyeesAvant + 1;
  }));
  EXPECT_EQ(FReveil->Nombre.load() - reveilsAvant, 1);
  EXPECT_TRUE(FPrincipal->Erreurs.empty());
}

// A body that came whole with its headers goes to the main thread with
// them: one wake-up, the headers handled first (without the body), then the
// body in the same pass. A refusal by the headers still keeps the body from
// its handling and closes the connection as when the body is left unread;
// a body past its bound is handled as a step of its own, and one sent
// later goes the two-step way.
TEST_F(ThreadServeurHttp, ABodyThatCameWithItsHeadersIsHandledWithThemInOnePass) {
  Demarrer(FPrefixe);
  ASSERT_TRUE(Tourner([&] { return FPrincipal->Initialise; }));
  // The bytes run from 'a' to 'w' and start again at index 23. No power of two is a multiple of
  // 23, so a block shifted by a buffer size such as 4096 changes the digest.
  std::string corps(30000, '\0');
  for (size_t i = 0; i < corps.size(); ++i) corps[i] = static_cast<char>('a' + i % 23);
  const auto empreinte = [](const std::string& AOctets) {
    return StringVersUtf8(TableauOctetsEnHexa(HacherSHA256(std::vector<uint8_t>(AOctets.begin(), AOctets.end())), false));
  };
  const struct {
    const char* Cas;
    std::string Chemin;
    std::size_t Taille;
    bool PlusTard;  // the body sent 300 ms after the headers
    std::string Statut;
    // Left empty for the 403 and 413 rows, where only the status line and the connection header
    // are checked.
    std::string Reponse;
    std::vector<std::string> Etapes;  // the handlings, and whether the body's came in the headers' pass
    // Read only when two steps were noted, so its value has no effect in the row refused by its
    // headers.
    bool MemePasse;
    int Reveils;
    bool Fermee;  // "Connection: close" in the answer
  } cas[] = {
      {"the whole body with its headers", "/a/corps", corps.size(), false, "200 OK", empreinte(corps),
       {"entetes", "corps"}, true, 1, false},
      {"no body", "/a/vide", 0, false, "200 OK", empreinte(""), {"entetes", "corps"}, true, 1, false},
      {"the body sent later", "/a/corps", corps.size(), true, "200 OK", empreinte(corps), {"entetes", "corps"}, false,
       2, false},
      {"refused by its headers", "/a/refuse", 3000, false, "403 Forbidden", "", {"entetes"}, false, 1, true},
      {"past its bound", "/a/borne", 3000, false, "413 Payload Too Large", "", {"entetes", "corps"}, false, 2, false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    const std::string entetes = "POST " + c.Chemin + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                                std::to_string(c.Taille) + "\r\n\r\n";
    const std::filesystem::path fichier = FDossier.Chemin() / "requete.bin";
    std::ofstream(fichier, std::ios::binary | std::ios::trunc) << entetes << corps.substr(0, c.Taille);
    std::vector<std::string> client = ClientPython("brut", fichier.string());
    // Tells the client where to cut the file and how long to pause there: the offset is the length
    // of the headers, so they leave alone and the body follows 0.3 seconds later.
    if (c.PlusTard) client.insert(client.end(), {std::to_string(entetes.size()), "0.3"});
    // The rows share one thread and one handler, so the steps are cleared and the wake-ups read
    // again before each request.
    FPrincipal->Etapes.clear();
    const int reveilsAvant = FReveil->Nombre.load();
    const std::string sortie = Executer(client);
    // rfind with position 0 can match only at the start, so a result of 0 means that the output
    // begins with this status line.
    EXPECT_EQ(sortie.rfind("HTTP/1.1 " + c.Statut + "\r\n", 0), 0u) << sortie;
    EXPECT_EQ(sortie.find("Connection: close") != std::string::npos, c.Fermee) << sortie;
    if (!c.Reponse.empty()) {
      EXPECT_NE(sortie.find("\r\n\r\n" + c.Reponse + "\n"), std::string::npos) << sortie;
    }
    // Waiting for the exchange to be released lets the request run its full course before its
    // wake-ups and steps are compared.
    EXPECT_TRUE(Tourner([&] { return FFabrique->Vivants.load() == kNombreReceptionsServeurHttp; }));
    EXPECT_EQ(FReveil->Nombre.load() - reveilsAvant, c.Reveils);
    std::vector<std::string> noms;
    for (const auto& etape : FPrincipal->Etapes) noms.push_back(etape.Nom);
    EXPECT_EQ(noms, c.Etapes);
    // Guards the index below: a missing step has already been reported by the comparison of the
    // names.
    if (FPrincipal->Etapes.empty()) continue;
    EXPECT_EQ(FPrincipal->Etapes[0].CorpsVu, 0u) << "the headers are handled without the body";
    if (FPrincipal->Etapes.size() == 2) {
      EXPECT_EQ(FPrincipal->Etapes[1].Passe == FPrincipal->Etapes[0].Passe, c.MemePasse);
      // Holds for "/borne" as well: the body step sees a size of 3000 although the bound is 10.
      EXPECT_EQ(FPrincipal->Etapes[1].CorpsVu, c.Taille);
    }
  }
  EXPECT_TRUE(FPrincipal->Erreurs.empty());
}

TEST_F(ThreadServeurHttp, AFailingHandlingIsAnsweredWithAGenericErrorPage) {
  Demarrer(FPrefixe);
  ASSERT_TRUE(Tourner([&] { return FPrincipal->Initialise; }));
  // The -i option puts the status line and headers in the output, where the 500 is looked for.
  const std::string sortie = Executer({"curl", "-s", "-i", Url("/a/panne")});
  EXPECT_NE(sortie.find("HTTP/1.1 500 Internal Server Error"), std::string::npos) << sortie;
  // The failure's text is traced, never sent: the client may hold no session.
  EXPECT_NE(sortie.find("<p>Internal Server Error</p>"), std::string::npos) << sortie;
  EXPECT_EQ(sortie.find("Panne"), std::string::npos) << sortie;
  ASSERT_EQ(FPrincipal->Levees.size(), 1u);
}

TEST_F(ThreadServeurHttp, AClientGoneDuringItsBodyGetsNoAnswer) {
  Demarrer(FPrefixe);
  ASSERT_TRUE(Tourner([&] { return FPrincipal->Initialise; }));
  EXPECT_EQ(Executer(ClientPython("abandon")), "envoye\n");
  EXPECT_TRUE(Tourner([&] { return FPrincipal->Compter(u"Requête abandonnée car la connexion est fermée") == 1; }));
  // A further request, and then the count back at rest, show that the dropped connection cost the
  // server neither its service nor an exchange.
  EXPECT_EQ(Executer({"curl", "-s", Url("/a/apres")}), "ok /a/apres\n");
  EXPECT_TRUE(Tourner([&] { return FFabrique->Vivants.load() == kNombreReceptionsServeurHttp; }));
}

TEST_F(ThreadServeurHttp, APrefixNotReservedIsReportedWithItsReasons) {
  // SetUp reserved only "/a/" on this port, so this path has no reservation.
  const std::string prefixe = "http://127.0.0.1:" + std::to_string(FPort) + "/nonreserve/";
  Demarrer(prefixe);
  // No stop is requested here: the thread has to end by itself after the failed start. The Pomper
  // that follows fetches an error queued after the last pass of Tourner.
  EXPECT_TRUE(Tourner([&] { return FThread->EstTermine(); }));
  FPrincipal->Pomper(*FThread);
  ASSERT_EQ(FPrincipal->Erreurs.size(), 1u);
  EXPECT_EQ(FPrincipal->Erreurs[0],
            u"Erreur du serveur HTTP (HttpAddUrlToUrlGroup, 0x00000005) : Accès refusé.\r\n"
            u"Les raisons possibles sont :\r\n- Le préfixe d'URL " +
                Utf8VersString(prefixe) +
                u" n'est pas réservé ou vous n'avez pas les droits nécessaires\r\n"
                u"- Une autre application écoute actuellement sur la même adresse");
  EXPECT_FALSE(FPrincipal->Initialise);
  EXPECT_EQ(FFabrique->Vivants.load(), 0);
}

TEST_F(ThreadServeurHttp, APortHeldByAnotherProcessIsReported) {
  platform::TProcessusEnfant tenant("/usr/bin/python3",
                                    {"python3", "-c",
                                     "import socket,sys\ns=socket.socket()\ns.bind(('127.0.0.1'," +
                                         std::to_string(FPort) + "))\ns.listen()\nprint('pret',flush=True)\n"
                                                                 "sys.stdin.read()"});
  // The child prints "pret" only after listen(), so reading that line guarantees that the port is
  // taken before the server starts. It then blocks on its standard input until FermerEntree closes
  // it, which is what lets Attendre return 0.
  ASSERT_EQ(tenant.LireLigne(), "pret");
  Demarrer(FPrefixe);
  EXPECT_TRUE(Tourner([&] { return FThread->EstTermine(); }));
  FPrincipal->Pomper(*FThread);
  ASSERT_EQ(FPrincipal->Erreurs.size(), 1u);
  EXPECT_EQ(FPrincipal->Erreurs[0].rfind(MessageErreurServeurHttp(platform::OperationHttp::AddUrlToUrlGroup,
                                                                   platform::ERROR_SHARING_VIOLATION) +
                                             u"\r\nLes raisons possibles sont :",
                                         0),
            0u)
      << StringVersUtf8(FPrincipal->Erreurs[0]);
  tenant.FermerEntree();
  EXPECT_EQ(tenant.Attendre(), 0);
}

TEST_F(ThreadServeurHttp, HttpsNeedsABindingAndIsServedWithItsCertificate) {
  TMagasinsCertificatsDeTest magasins;
  magasins.InstallerAutorites();
  magasins.Installer(u"MY", true, "serveur.exemple.pem");
  magasins.Installer(u"MY", true, "inter.crt");
  const std::string port = std::to_string(FPort);
  const std::string prefixe = "https://127.0.0.1:" + port + "/s/";
  platform::TConfigurationServeurHttp configuration(FDossier.Chemin().string());
  // The https prefix needs a reservation of its own, granted to everyone (WD). With it in place,
  // the first start below can fail only for want of a certificate binding, which is the error
  // expected.
  ASSERT_EQ(configuration.AjouterReservation({prefixe, "D:(A;;GX;;;WD)"}), platform::ERROR_SUCCESS);

  Demarrer(prefixe);
  EXPECT_TRUE(Tourner([&] { return FThread->EstTermine(); }));
  FPrincipal->Pomper(*FThread);
  ASSERT_EQ(FPrincipal->Erreurs.size(), 1u);
  EXPECT_EQ(FPrincipal->Erreurs[0], u"Aucune liaison avec un certificat n'a été définie pour le port " +
                                        Utf8VersString(port) + u".");
  // The first thread has ended, but its object is destroyed before Demarrer replaces the handler
  // and builds the second one.
  FThread.reset();

  platform::TMagasinCertificatsFichiers lecture((DossierPkiTLS() / "lecture").string(), true);
  platform::TLiaisonCertificatHttp liaison;
  liaison.Adresse = *platform::AdresseSocketDepuisTexte(platform::kFamilleIPv4, "127.0.0.1:" + port);
  // The binding names the certificate by its SHA-1 thumbprint, computed from the same PEM file
  // that was installed in "MY" above.
  liaison.Empreinte = lecture.AjouterFichier((DossierPkiTLS() / "serveur.exemple.pem").string())
                          ->Empreinte(platform::TAlgorithmeEmpreinte::Sha1);
  ASSERT_EQ(configuration.AjouterLiaisonIp(liaison), platform::ERROR_SUCCESS);
  Demarrer(prefixe);
  ASSERT_TRUE(Tourner([&] { return FPrincipal->Initialise; }));
  const std::string racine = (DossierPkiTLS() / "racine.crt").string();
  EXPECT_EQ(Executer({"curl", "-s", "--cacert", racine, "https://127.0.0.1:" + port + "/s/tls"}), "ok /s/tls\n");
  // The CA path is passed as $0, so it needs no quoting inside the script, and the doubled
  // backslashes leave \r\n for printf to expand. The request ends the input of s_client at once;
  // -ign_eof keeps it reading, and "Connection: close" lets it finish after the answer.
  const std::string sortie = Executer(
      {"sh", "-c",
       "printf 'GET /s/ssl HTTP/1.1\\r\\nHost: h\\r\\nConnection: close\\r\\n\\r\\n' | openssl s_client -quiet "
       "-ign_eof -verify_return_error -CAfile \"$0\" -connect 127.0.0.1:" + port,
       racine});
  EXPECT_NE(sortie.find("ok /s/ssl"), std::string::npos) << sortie;

  // A file streamed in chunks over TLS arrives whole.
  std::vector<uint8_t> octets(200000);
  uint32_t etat = 7;
  // A fixed seed gives the same bytes on each run. The state wraps modulo 2^32 and its top byte is
  // kept: from 7, the first state is 7 * 1664525 + 1013904223 = 1025555898, whose top byte is 61.
  for (uint8_t& octet : octets) {
    etat = etat * 1664525u + 1013904223u;
    octet = static_cast<uint8_t>(etat >> 24);
  }
  const std::string servi = (FDossier.Chemin() / "servi.bin").string();
  std::ofstream(servi, std::ios::binary).write(reinterpret_cast<const char*>(octets.data()),
                                               static_cast<std::streamsize>(octets.size()));
  FPrincipal->FichierServi = servi;
  std::string attendue = StringVersUtf8(TableauOctetsEnHexa(HacherSHA256(octets), false));
  // sha256sum prints lower-case digits, so the expected digest is brought to the same case. On the
  // client side, cut keeps the 64 digits and drops the file name column.
  std::transform(attendue.begin(), attendue.end(), attendue.begin(), [](char c) { return std::tolower(c); });
  EXPECT_EQ(Executer({"sh", "-c", "curl -s --cacert \"$0\" \"$1\" | sha256sum | cut -c1-64", racine,
                      "https://127.0.0.1:" + port + "/s/fichier"}),
            attendue + "\n");
}

TEST_F(ThreadServeurHttp, FailedReceivesAreReplaced) {
  Demarrer(FPrefixe, 20);
  // Both conditions are awaited together, since the 20 errors may reach the handler in a later
  // pass than the end of the initialisation.
  ASSERT_TRUE(Tourner([&] { return FPrincipal->Initialise && FPrincipal->Erreurs.size() == 20; }));
  EXPECT_EQ(FPrincipal->Erreurs[0], MessageErreurServeurHttp(platform::OperationHttp::ReceiveHttpRequest,
                                                             platform::ERROR_IO_DEVICE));
  EXPECT_EQ(Executer({"curl", "-s", Url("/a/servie")}), "ok /a/servie\n");
  EXPECT_TRUE(Tourner([&] { return FFabrique->Vivants.load() == kNombreReceptionsServeurHttp; }));
}

TEST_F(ThreadServeurHttp, StoppingHandsBackTheRequestsWaitingForTheMainThread) {
  Demarrer(FPrefixe);
  ASSERT_TRUE(Tourner([&] { return FPrincipal->Initialise; }));
  FPrincipal->Retenir = true;
  std::vector<std::unique_ptr<test::TProgrammeEnFond>> clients;
  for (int i = 0; i < 3; ++i)
    clients.push_back(std::make_unique<test::TProgrammeEnFond>(
        "/usr/bin/curl", std::vector<std::string>{"curl", "-s", "-o", "/dev/null", "-w", "%{http_code}",
                                                  Url("/a/" + std::to_string(i))}));
  // The stop is requested only once all three requests are held, so that it really meets requests
  // waiting on the main side.
  ASSERT_TRUE(Tourner([&] { return FPrincipal->Retenus.size() == 3; }));
  FThread->DemanderArret();
  EXPECT_TRUE(Tourner([&] { return FThread->EstTermine(); }));
  // Retenir is still set, so these three were returned by the cancelling parameter that Pomper
  // lets through while Tourner waits for the end.
  EXPECT_EQ(FPrincipal->Annulees, 3);
  EXPECT_EQ(FPrincipal->Compter(u"Réponse prête à être envoyée"), 0u);
  FThread.reset();
  EXPECT_EQ(FFabrique->Vivants.load(), 0);
  for (auto& client : clients) {
    while (!client->Fini()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // curl writes 000 as the status code when it received no HTTP response.
    EXPECT_EQ(client->Sortie(), "000\n") << "closed without an answer";
  }
  // The prefix is free again.
  Demarrer(FPrefixe);
  ASSERT_TRUE(Tourner([&] { return FPrincipal->Initialise; }));
  EXPECT_EQ(Executer({"curl", "-s", Url("/a/encore")}), "ok /a/encore\n");
}

// While the main side groups the hand-backs, the handled requests stay
// unanswered; they go together when it sends them, stops grouping or has a
// full group, and a destruction meanwhile sends what was kept before it waits
// for the thread.
TEST_F(ThreadServeurHttp, GroupedHandBacksGoTogetherWhenSentOrWhenGroupingStops) {
  Demarrer(FPrefixe);
  ASSERT_TRUE(Tourner([&] { return FPrincipal->Initialise; }));
  // Each client asks for its own path, such as "/a/e0" or "/a/e1", so an answer delivered to the
  // wrong client shows in the comparison.
  const auto lancer = [&](int ANombre, const std::string& ANom) {
    std::vector<std::unique_ptr<test::TProgrammeEnFond>> clients;
    for (int i = 0; i < ANombre; ++i)
      clients.push_back(std::make_unique<test::TProgrammeEnFond>(
          "/usr/bin/curl", std::vector<std::string>{"curl", "-s", Url("/a/" + ANom + std::to_string(i))}));
    return clients;
  };
  const auto tousFinis = [](const std::vector<std::unique_ptr<test::TProgrammeEnFond>>& AClients) {
    return std::all_of(AClients.begin(), AClients.end(), [](const auto& AClient) { return AClient->Fini(); });
  };
  for (const bool parEnvoi : {true, false}) {
    SCOPED_TRACE(parEnvoi ? "sent" : "grouping stopped");
    FThread->GrouperRetours(true);
    const auto clients = lancer(3, parEnvoi ? "e" : "g");
    // Each kept request still holds its exchange while the receives are back at their full number,
    // hence the sum.
    ASSERT_TRUE(Tourner([&] { return FFabrique->Vivants.load() == kNombreReceptionsServeurHttp + 3; }));
    // Handled, kept: no answer comes during a silence.
    const auto silence = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    // Pumping goes on during the silence so that the requests are certainly handled; otherwise the
    // lack of an answer could just mean that they were still queued.
    while (std::chrono::steady_clock::now() < silence) {
      FPrincipal->Pomper(*FThread);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(std::any_of(clients.begin(), clients.end(), [](const auto& AClient) { return AClient->Fini(); }));
    if (parEnvoi)
      FThread->EnvoyerRetours();
    else
      FThread->GrouperRetours(false);
    ASSERT_TRUE(Tourner([&] { return tousFinis(clients); }));
    for (size_t i = 0; i < clients.size(); ++i)
      EXPECT_EQ(clients[i]->Sortie(), "ok /a/" + std::string(parEnvoi ? "e" : "g") + std::to_string(i) + "\n");
    ASSERT_TRUE(Tourner([&] { return FFabrique->Vivants.load() == kNombreReceptionsServeurHttp; }));
  }

  // A full group goes by itself.
  {
    FThread->GrouperRetours(true);
    // Exactly one full group is started, and the answers are awaited before grouping is turned
    // off, so only the group's own limit can have sent them.
    const auto clients = lancer(static_cast<int>(kRetoursGroupesMaxServeurHttp), "p");
    ASSERT_TRUE(Tourner([&] { return tousFinis(clients); }));
    for (size_t i = 0; i < clients.size(); ++i) EXPECT_EQ(clients[i]->Sortie(), "ok /a/p" + std::to_string(i) + "\n");
    ASSERT_TRUE(Tourner([&] { return FFabrique->Vivants.load() == kNombreReceptionsServeurHttp; }));
    FThread->GrouperRetours(false);
  }

  FThread->GrouperRetours(true);
  const auto clients = lancer(2, "d");
  ASSERT_TRUE(Tourner([&] { return FFabrique->Vivants.load() == kNombreReceptionsServeurHttp + 2; }));
  const auto attente = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  // The count above shows that the two requests came in, not that they were handled. Pumping for
  // 200 ms gets their answers into the group before the destruction.
  while (std::chrono::steady_clock::now() < attente) {
    FPrincipal->Pomper(*FThread);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  FThread.reset();
  for (auto& client : clients) {
    while (!client->Fini()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_NE(client->Sortie(), "") << "closed without an answer";
  }
  EXPECT_EQ(FFabrique->Vivants.load(), 0);
}

// The destructor waits for the I/O thread's end on an event, not by
// polling: while a request the main side holds keeps the thread 300 ms, the
// destroying thread sleeps through instead of waking every millisecond
// (its voluntary context switches are counted), and it ends once the request
// is handed back. Past its bound it says once on the debug output that the
// stop is late, and still waits for the request.
TEST_F(ThreadServeurHttp, TheDestructorWaitsForTheThreadsEndWithoutPollingAndSaysWhenItIsLate) {
  // Both rows hold the request for 300 ms: the normal bound is expected to pass in silence, while
  // the bound of 100 ms is exceeded and has to be announced.
  const struct {
    uint32_t DelaiArretMs;
    bool Annonce;
  } cas[] = {{kDelaiArretThreadServeurHttpMs, false}, {100, true}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.DelaiArretMs);
    Demarrer(FPrefixe, 0, c.DelaiArretMs);
    ASSERT_TRUE(Tourner([&] { return FPrincipal->Initialise; }));
    FPrincipal->Retenir = true;
    test::TProgrammeEnFond client("/usr/bin/curl", std::vector<std::string>{"curl", "-s", "-o", "/dev/null", "-w",
                                                                          "%{http_code}", Url("/a/retenu")});
    ASSERT_TRUE(Tourner([&] { return FPrincipal->Retenus.size() == 1; }));
    // A borrowed pointer: Retenus keeps the ownership and must not be cleared before rendre is
    // joined, since that thread still uses the parameter.
    TParamGestionServeurHttp* const retenu = FPrincipal->Retenus.front().get();
    // The hand-back needs a thread of its own, because this one is blocked in the destructor and
    // no longer pumps.
    std::thread rendre([retenu] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      retenu->NotifierAnnulation();
    });
    const auto commutations = [] {
      rusage usage{};
      ::getrusage(RUSAGE_THREAD, &usage);
      return usage.ru_nvcsw;
    };
    testing::internal::CaptureStderr();
    const auto avant = commutations();
    const auto debut = std::chrono::steady_clock::now();
    FThread.reset();
    const auto duree = std::chrono::steady_clock::now() - debut;
    const auto reveils = commutations() - avant;
    const std::string sortie = testing::internal::GetCapturedStderr();
    rendre.join();
    FPrincipal->Retenus.clear();
    // The limit is 250 and not 300 ms because the other thread starts its sleep before debut is
    // taken.
    EXPECT_GE(duree, std::chrono::milliseconds(250));
    EXPECT_LT(reveils, 30) << "the destructor polled";
    EXPECT_EQ(sortie.find("ne s'est pas arrêté en 100 ms, l'attente continue") != std::string::npos, c.Annonce)
        << sortie;
    EXPECT_EQ(FFabrique->Vivants.load(), 0);
    while (!client.Fini()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(client.Sortie(), "000\n");
  }
}

TEST_F(ThreadServeurHttp, EightThreadsOfClientsAreAllAnswered) {
  Demarrer(FPrefixe);
  ASSERT_TRUE(Tourner([&] { return FPrincipal->Initialise; }));
  const test::TClientsCurlEnSerie clients(Url("/a"));
  // The clients run at the same time, but their requests are all handled by this thread inside
  // Pomper, so it has to pump until the last client has finished.
  ASSERT_TRUE(Tourner([&] { return clients.Finis(); }));
  clients.VerifierReponses("/a");
  EXPECT_TRUE(Tourner([&] { return FFabrique->Vivants.load() == kNombreReceptionsServeurHttp; }));
}

}  // namespace
}  // namespace ql::test_ThreadServeurHttp
