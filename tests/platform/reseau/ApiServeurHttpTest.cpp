/*
 * Drives the HTTP server layer end to end: a small server built on its calls runs on the test's
 * own event loop, while real clients (curl, python, openssl) run as child processes. A receive
 * fills a buffer, its completion reads the record and picks an answer from the path's ending, and
 * the completion of the answer ends the exchange. The server advances while the loop turns, so
 * tests start a client, then turn the loop until a condition holds. They observe the server
 * through its traces and its count of live exchanges. The last tests check the request record
 * alone, without a network.
 */
#include "platform/reseau/ApiServeurHttp.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/ErreurPlateforme.h"
#include "platform/chiffrement/AlgorithmeEvp.h"
#include "platform/chiffrement/MagasinCertificats.h"
#include "platform/reseau/ConfigurationServeurHttp.h"
#include "platform/reseau/Sddl.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/FixturesGenerees.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::platform::test_ApiServeurHttp {
namespace {

// Gives the digest as lower-case hexadecimal, two digits a byte, high half first: 0x3A becomes
// "3a". SHA-256 fills 32 of the 64 bytes, hence 64 characters. The server answers bodies with this
// text, and the tests compute it again from the bytes they sent.
std::string Sha256Hexa(const std::string& AOctets) {
  const TAlgorithmeEvp sha256("SHA256");
  unsigned char empreinte[64];
  unsigned int taille = 0;
  EVP_Digest(AOctets.data(), AOctets.size(), empreinte, &taille, sha256.Empreinte(), nullptr);
  static constexpr char kHexa[] = "0123456789abcdef";
  std::string texte;
  for (unsigned int i = 0; i < taille; ++i) {
    texte += kHexa[empreinte[i] >> 4];
    texte += kHexa[empreinte[i] & 0xF];
  }
  return texte;
}

// The TCP_NODELAY option of each connection open in this process that was
// accepted on APort: the descriptors of /proc/self/fd bound to that port
// that have a peer (the listener has none).
std::vector<int> SansDelaiConnexionsAcceptees(uint16_t APort) {
  std::vector<int> options;
  for (const auto& entree : std::filesystem::directory_iterator("/proc/self/fd")) {
    // The entries of this folder are named by descriptor number. The one opened to read the folder
    // is listed too, and falls out below because it is not a socket.
    const int descripteur = std::stoi(entree.path().filename().string());
    sockaddr_in local{};
    sockaddr_in distant{};
    socklen_t tailleLocal = sizeof local;
    socklen_t tailleDistant = sizeof distant;
    // The order of the conditions does the sorting: getsockname fails on what is not a socket,
    // then family and port keep the server's side, and getpeername fails on the listener. The
    // clients run in other processes, so their ends do not show up here.
    if (::getsockname(descripteur, reinterpret_cast<sockaddr*>(&local), &tailleLocal) != 0 ||
        local.sin_family != AF_INET || ntohs(local.sin_port) != APort ||
        ::getpeername(descripteur, reinterpret_cast<sockaddr*>(&distant), &tailleDistant) != 0)
      continue;
    int valeur = -1;
    socklen_t tailleValeur = sizeof valeur;
    if (::getsockopt(descripteur, IPPROTO_TCP, TCP_NODELAY, &valeur, &tailleValeur) == 0) options.push_back(valeur);
  }
  return options;
}

using test::PortLibreDeTest;
using TClientDeTest = test::TProgrammeEnFond;

// Builds the arguments for the script of the fixtures folder: port, action, then the optional
// argument, left out when empty. The first word must stay "python3", as Executer picks the
// interpreter from it.
std::vector<std::string> ClientPython(uint16_t APort, const std::string& AAction, const std::string& AArgument = "") {
  std::vector<std::string> arguments = {"python3", (DossierFixtures() / "client_serveur_http.py").string(),
                                        std::to_string(APort), AAction};
  if (!AArgument.empty()) arguments.push_back(AArgument);
  return arguments;
}

// The body a path ending "/morceaux" gets, in pieces of 64 KiB: over a
// megabyte, its last piece shorter.
std::string CorpsEnMorceauxDeTest() {
  // 16 pieces of 65536 bytes and one of 1234: 1049810 bytes, 17 pieces. The bytes depend on the
  // index alone, so the server and the tests can build the same body separately, and a lost or
  // swapped piece changes the comparison.
  std::string octets(16 * 65536 + 1234, '\0');
  for (size_t i = 0; i < octets.size(); ++i) octets[i] = static_cast<char>((i * 2654435761u) >> 11);
  return octets;
}
inline constexpr size_t kMorceauDeTest = 65536;

// A minimal server over the layer, on the test's loop: ten receives
// pending; a GET is answered "ok <path>"; a POST or PUT is read in chunks
// and answered with its SHA-256 (one ending "/arrive" first read at once,
// when it came whole with its headers); a path ending "/refus" is answered 413
// before its body is read; one ending "/morceaux" gets CorpsEnMorceauxDeTest
// in pieces, all given at once after the headers, one ending "/coupe"
// the first half of those pieces, then the abandon, and one ending
// "/depart" its first piece, the others once the test calls
// ContinuerMorceaux. What happens is noted in Traces.
class TServeurDeTest {
 public:
  // What one request needs from its receive to the end of its answer. The callbacks of the
  // receives, the body reads and the sends hold it by shared pointer, which keeps the buffers
  // given to the layer alive until the operation completes.
  struct TEchange {
    std::vector<uint8_t> Tampon = std::vector<uint8_t>(kTailleTamponRequeteHttp);
    std::vector<uint8_t> Morceau;
    std::string Corps;
    TRequeteHttpRecue Requete;
    std::string Reponse;
  };

  TServeurDeTest(TBoucleEvenements& ABoucle, TParametresServeurHttp AParametres)
      : FBoucle(ABoucle), FParametres(std::move(AParametres)) {}
  ~TServeurDeTest() { Arreter(); }

  // The first failing step's operation and code, or ERROR_SUCCESS.
  int32_t Demarrer(const std::string& APrefixe, OperationHttp& AEtape) {
    // The steps build on each other: the group and the queue need the session, and the group must
    // exist before it takes a prefix or is bound to the queue. AEtape is written on failure alone.
    // A failed start leaves the session open, so the caller calls Arreter before trying again.
    int32_t code = ERROR_SUCCESS;
    if ((code = CreerSessionServeurHttp(FBoucle, FParametres, FSession)) != ERROR_SUCCESS) {
      AEtape = OperationHttp::CreateServerSession;
      return code;
    }
    if ((code = CreerGroupeUrlHttp(FBoucle, FSession, FGroupe)) != ERROR_SUCCESS) {
      AEtape = OperationHttp::CreateUrlGroup;
      return code;
    }
    if ((code = AjouterUrlGroupeHttp(FBoucle, FGroupe, APrefixe)) != ERROR_SUCCESS) {
      AEtape = OperationHttp::AddUrlToUrlGroup;
      return code;
    }
    if ((code = CreerFileRequetesHttp(FBoucle, FSession, FFile)) != ERROR_SUCCESS) {
      AEtape = OperationHttp::CreateRequestQueue;
      return code;
    }
    if ((code = LierGroupeFileHttp(FBoucle, FGroupe, FFile)) != ERROR_SUCCESS) {
      AEtape = OperationHttp::SetUrlGroupProperty;
      return code;
    }
    // Comes before the first receives are posted, so that these are the ones that meet the
    // injected failures.
    InjecterEchecsReceptionHttp(FBoucle, FFile, EchecsAInjecter);
    // Tests rely on this number: once the server is at rest, EchangesVivants() must be back to 10.
    for (int i = 0; i < 10; ++i) NouvelleReception();
    return ERROR_SUCCESS;
  }

  void Arreter() {
    // Set before the session is closed, so that receives ended by the closing are not replaced by
    // new ones. A second call finds the session handle at 0 and closes nothing, which lets the
    // destructor follow an explicit stop.
    FArret = true;
    if (FSession != 0) static_cast<void>(FermerHandleHttp(FBoucle, FSession));  // closes its group and queue
    FSession = FGroupe = FFile = 0;
  }

  THandleHttp File() const { return FFile; }
  std::size_t EchangesVivants() const { return FVivants; }
  std::size_t Compter(const std::string& ATrace) const {
    return static_cast<std::size_t>(std::count(Traces.begin(), Traces.end(), ATrace));
  }
  // Hands the pieces of a "/depart" answer held back after its first.
  void ContinuerMorceaux() {
    ASSERT_TRUE(FSuiteMorceaux);
    // The stored function is taken out before it runs, so the pieces cannot be handed twice, and
    // the exchange it holds is let go once it has run.
    std::exchange(FSuiteMorceaux, nullptr)();
  }

  // Receives that fail (fault injection) once the queue exists.
  uint32_t EchecsAInjecter = 0;
  // Changes each response before it is sent.
  std::function<void(TReponseHttpEnvoyee&)> Modifier;
  // Short words added as things happen, in that order: "envoyee" for an answer sent, "morceau" for
  // a piece sent, "annulee" for a cancelled receive, and so on. Tests count them, or compare the
  // whole list, so a new word or a changed order can break them.
  std::vector<std::string> Traces;
  // The last request received, as copied from its record.
  std::string DernierVerbe, DerniereUrl, DernierHote, DernierChemin, DerniereRequete;
  bool DerniereSecurisee = false;
  VerbeHttp DernierNumeroVerbe = VerbeHttp::Inconnu;
  std::vector<std::pair<std::string, std::string>> DerniersAutres;
  std::string DerniereAdresseDistante;

 private:
  void NouvelleReception() {
    auto echange = std::make_shared<TEchange>();
    // Counted from the posting of the receive, not from the arrival of a request: a server at rest
    // with ten receives has ten live exchanges.
    ++FVivants;
    Recevoir(echange);
  }

  // Lowers the count alone; the memory goes with the last shared pointer. A path that forgot this
  // call, or made it twice, would show in the tests that expect ten live exchanges.
  void Liberer() { --FVivants; }

  void Recevoir(const std::shared_ptr<TEchange>& AEchange) {
    // A new buffer is filled with zeros and gives identifier 0, which asks for the next request.
    // After ERROR_MORE_DATA the enlarged buffer still holds its first bytes, from which the
    // identifier of the request that did not fit is read, so the same request is asked for again.
    const TIdRequeteHttp id = IdRequeteDuTampon(AEchange->Tampon.data(), AEchange->Tampon.size());
    const int32_t code =
        RecevoirRequeteHttp(FBoucle, FFile, id, AEchange->Tampon.data(), static_cast<uint32_t>(AEchange->Tampon.size()),
                            [this, AEchange](int32_t ACode, uint32_t ANbOctets) { RequeteRecue(AEchange, ACode, ANbOctets); });
    ASSERT_EQ(code, ERROR_IO_PENDING);
  }

  void RequeteRecue(const std::shared_ptr<TEchange>& AEchange, int32_t ACode, uint32_t ANbOctets) {
    if (ACode == ERROR_MORE_DATA) {
      Traces.push_back("agrandi");
      // Grows by the count that came with the code and receives again with the same exchange, so
      // the number of live exchanges does not move. The data pointer may change with the resize;
      // Recevoir reads it afresh.
      AEchange->Tampon.resize(AEchange->Tampon.size() + ANbOctets);
      Recevoir(AEchange);
      return;
    }
    if (ACode != ERROR_SUCCESS) {
      // A cancelled receive and a failed one are told apart because the cancelled one must not be
      // replaced: otherwise cancelling the queue would post as many receives as it ended.
      Traces.push_back(ACode == ERROR_OPERATION_ABORTED ? "annulee" : "echec");
      Liberer();
      // A failed receive is replaced, so that ten stay pending.
      if (!FArret && ACode != ERROR_OPERATION_ABORTED) NouvelleReception();
      return;
    }
    // The replacement is posted before this request is handled, so ten receives keep waiting
    // however long the body or the answer takes.
    if (!FArret) NouvelleReception();
    ASSERT_TRUE(LireRequeteHttpRecue(AEchange->Tampon.data(), ANbOctets, AEchange->Requete));
    const TRequeteHttpRecue& requete = AEchange->Requete;
    DernierVerbe = requete.TexteVerbe;
    DernierNumeroVerbe = requete.Verbe;
    DerniereUrl = requete.UrlComplete;
    DerniereSecurisee = requete.Securisee;
    // Index 28 is "Host" in the table of request header names.
    DernierHote = requete.EntetesConnus[28];
    DernierChemin = requete.Chemin;
    DerniereRequete = requete.Requete;
    DerniersAutres.assign(requete.AutresEntetes.begin(), requete.AutresEntetes.end());
    DerniereAdresseDistante = AdresseEnTexte(requete.AdresseDistante);
    const std::string chemin(requete.Chemin);
    // This test comes before those on the verb: a POST to such a path must be answered while its
    // body is still unread. "/arrive" is tested before the verb for a similar reason, since it is
    // a POST that must not go straight to the chunked reads.
    if (chemin.size() >= 6 && chemin.substr(chemin.size() - 6) == "/refus") {
      Repondre(AEchange, 413, "refus");
      return;
    }
    if (chemin.ends_with("/arrive")) {
      LireCorpsArrive(AEchange);
      return;
    }
    if (requete.Verbe == VerbeHttp::Post || requete.Verbe == VerbeHttp::Put) {
      LireCorps(AEchange);
      return;
    }
    if (chemin.ends_with("/morceaux") || chemin.ends_with("/coupe") || chemin.ends_with("/depart")) {
      RepondreEnMorceaux(AEchange, chemin.ends_with("/coupe"), chemin.ends_with("/depart"));
      return;
    }
    Repondre(AEchange, 200, "ok " + chemin + "\n");
  }

  // Sends the headers, then the pieces, without waiting for one send to complete before giving the
  // next; the layer must keep them in order. With ACouper half of the body goes and the answer is
  // abandoned, with ADifferer the pieces after the first wait for ContinuerMorceaux.
  void RepondreEnMorceaux(const std::shared_ptr<TEchange>& AEchange, bool ACouper, bool ADifferer) {
    AEchange->Reponse = CorpsEnMorceauxDeTest();
    TReponseHttpEnvoyee reponse;
    reponse.Raison = "OK";
    // Index 12 is Content-Type among the response headers. No length is given: the flag on the
    // send tells that more follows, and the client sees a chunked body or, in HTTP/1.0, one ended
    // by the close.
    reponse.EntetesConnus[12] = "application/octet-stream";
    const TIdRequeteHttp id = AEchange->Requete.IdRequete;
    ASSERT_EQ(EnvoyerReponseHttp(FBoucle, FFile, id, HTTP_SEND_RESPONSE_FLAG_MORE_DATA, reponse,
                                 [this](int32_t ACode, uint32_t) {
                                   Traces.push_back(ACode == ERROR_SUCCESS ? "entetes" : "echec entetes");
                                 }),
              ERROR_IO_PENDING);
    // Rounded up into pieces below: the whole body, 1049810 bytes, makes 17, and its half, 524905
    // bytes, makes 9, the last of 617 bytes. The tests expect these two numbers.
    const size_t taille = ACouper ? AEchange->Reponse.size() / 2 : AEchange->Reponse.size();
    // The exchange goes once every piece completed.
    auto restants = std::make_shared<size_t>((taille + kMorceauDeTest - 1) / kMorceauDeTest);
    // Hands the pieces from ADebut on; a piece held back until its
    // connection is gone may be refused at once: it fails as well.
    auto envoyer = [this, AEchange, restants, taille, ACouper, id](size_t ADebut, size_t AFin, bool AEnAttente) {
      for (size_t debut = ADebut; debut < AFin; debut += kMorceauDeTest) {
        const size_t longueur = std::min(kMorceauDeTest, taille - debut);
        // The piece that reaches the end goes without the "more data" flag, which ends the body. A
        // cut body has no such piece, so the client can tell it is incomplete.
        const bool dernier = !ACouper && debut + longueur == taille;
        const int32_t code = EnvoyerCorpsEntiteHttp(
            FBoucle, FFile, id, dernier ? 0 : HTTP_SEND_RESPONSE_FLAG_MORE_DATA,
            reinterpret_cast<const uint8_t*>(AEchange->Reponse.data()) + debut, longueur,
            [this, AEchange, restants, longueur](int32_t ACode, uint32_t ANbOctets) {
              // A success with another byte count is noted as a failure. The counter is shared by
              // the callbacks because they run after this function has returned.
              Traces.push_back(ACode == ERROR_SUCCESS && ANbOctets == longueur ? "morceau" : "echec morceau");
              if (--*restants == 0) Liberer();
            });
        if (code == ERROR_IO_PENDING) continue;
        // A piece refused at once gets no callback, so its trace and its share of the count are
        // handled here. That is accepted for held-back pieces, whose connection may be gone, but
        // not for those given while the request is live.
        ASSERT_FALSE(AEnAttente) << code;
        Traces.push_back("echec morceau");
        if (--*restants == 0) Liberer();
      }
    };
    if (ADifferer) {
      // The range [0, 65536) is one piece. The stored function takes the rest, from 65536 to the
      // end, and its copy of the lambda keeps the exchange and its body alive meanwhile.
      envoyer(0, kMorceauDeTest, true);
      FSuiteMorceaux = [envoyer, taille] { envoyer(kMorceauDeTest, taille, false); };
      return;
    }
    envoyer(0, taille, true);
    if (ACouper) {
      // Abandoned after its pieces were handed over: these still complete, and the connection then
      // closes without the mark that ends a chunked body.
      ASSERT_EQ(AbandonnerReponseHttp(FBoucle, FFile, id), ERROR_SUCCESS);
    }
    // The body's end was given: the request takes no more pieces.
    EXPECT_EQ(EnvoyerCorpsEntiteHttp(FBoucle, FFile, id, 0, nullptr, 0, [](int32_t, uint32_t) {}),
              ERROR_INVALID_PARAMETER);
  }

  // The body at once when it came whole ("arrive <size>"; "plus" when the
  // chunk had to grow first), else in chunks ("en morceaux").
  void LireCorpsArrive(const std::shared_ptr<TEchange>& AEchange) {
    uint32_t taille = 0;
    // Reads the chunk's address and size at the time of the call, so the second call sees the
    // enlarged buffer and not the one the resize replaced.
    const auto lire = [&] {
      return LireCorpsRequeteHttpArrive(FBoucle, FFile, AEchange->Requete.IdRequete, AEchange->Morceau.data(),
                                        static_cast<uint32_t>(AEchange->Morceau.size()), taille);
    };
    // The chunk starts empty, so this first call asks for the size: an empty body ends at once
    // with ERROR_HANDLE_EOF, and one that arrived whole gives ERROR_MORE_DATA with its size in
    // taille, for instance 1000.
    int32_t code = lire();
    if (code == ERROR_MORE_DATA) {
      Traces.push_back("plus");
      AEchange->Morceau.resize(taille);
      code = lire();
    }
    // The body did not arrive whole. Nothing was taken from it, so the chunked reads begin at its
    // first byte.
    if (code == ERROR_IO_INCOMPLETE) {
      Traces.push_back("en morceaux");
      LireCorps(AEchange);
      return;
    }
    ASSERT_EQ(code, ERROR_HANDLE_EOF);
    Traces.push_back("arrive " + std::to_string(taille));
    AEchange->Corps.assign(reinterpret_cast<const char*>(AEchange->Morceau.data()), taille);
    Repondre(AEchange, 200, Sha256Hexa(AEchange->Corps) + "\n");
  }

  void LireCorps(const std::shared_ptr<TEchange>& AEchange) {
    // One chunk of 16 KiB serves the whole body, which allows one read at a time: the next is
    // posted after the bytes of the last were copied out.
    AEchange->Morceau.resize(16384);
    const int32_t code = RecevoirCorpsRequeteHttp(
        FBoucle, FFile, AEchange->Requete.IdRequete, AEchange->Morceau.data(), 16384,
        [this, AEchange](int32_t ACode, uint32_t ANbOctets) {
          // Copied before the code is looked at, so that bytes delivered together with the end of
          // the body are kept.
          AEchange->Corps.append(reinterpret_cast<const char*>(AEchange->Morceau.data()), ANbOctets);
          if (ACode == ERROR_SUCCESS) {
            LireCorps(AEchange);
          } else if (ACode == ERROR_HANDLE_EOF) {
            Repondre(AEchange, 200, Sha256Hexa(AEchange->Corps) + "\n");
          } else {
            // A lost connection or a cancelled read is the expected end of a client that leaves;
            // another code gets its own word, so a test that counts "abandon" does not take it for
            // one. The exchange ends here without an answer.
            Traces.push_back(ACode == ERROR_CONNECTION_INVALID || ACode == ERROR_OPERATION_ABORTED ? "abandon"
                                                                                                   : "echec corps");
            Liberer();
          }
        });
    ASSERT_EQ(code, ERROR_IO_PENDING);
  }

  void Repondre(const std::shared_ptr<TEchange>& AEchange, uint16_t AStatut, std::string ACorps) {
    // The response holds a bare pointer to its body. Moving the text into the exchange, which the
    // send's callback keeps, makes it outlive this function.
    AEchange->Reponse = std::move(ACorps);
    TReponseHttpEnvoyee reponse;
    reponse.Statut = AStatut;
    reponse.Raison = AStatut == 200 ? "OK" : "Payload Too Large";
    reponse.EntetesConnus[12] = "text/plain";
    // The empty header is there to be left out by the layer, and X-Chemin shows the client which
    // path was read.
    reponse.AutresEntetes = {{"X-Vide", ""}, {"X-Chemin", std::string(AEchange->Requete.Chemin)}};
    reponse.Corps = reinterpret_cast<const uint8_t*>(AEchange->Reponse.data());
    reponse.TailleCorps = AEchange->Reponse.size();
    // Runs last, so a test can replace whatever was filled in above: reason, headers or body.
    if (Modifier) Modifier(reponse);
    const int32_t code = EnvoyerReponseHttp(FBoucle, FFile, AEchange->Requete.IdRequete,
                                            HTTP_SEND_RESPONSE_FLAG_BUFFER_DATA, reponse,
                                            [this, AEchange](int32_t ACode, uint32_t) {
                                              Traces.push_back(ACode == ERROR_SUCCESS ? "envoyee" : "echec envoi");
                                              Liberer();
                                            });
    ASSERT_EQ(code, ERROR_IO_PENDING);
  }

  TBoucleEvenements& FBoucle;
  TParametresServeurHttp FParametres;
  THandleHttp FSession = 0;
  THandleHttp FGroupe = 0;
  THandleHttp FFile = 0;
  std::size_t FVivants = 0;
  bool FArret = false;
  // The pieces of a "/depart" answer held back after its first.
  std::function<void()> FSuiteMorceaux;
};

// Gives each test its own configuration folder, event loop and port, with a prefix reserved for
// the current user. gtest builds a new object for each test, so neither traces nor reservations
// pass from one to the next.
class ApiServeurHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    FParametres.DossierConfiguration = FDossier.Chemin().string();
    FPort = PortLibreDeTest();
    FPrefixe = "http://127.0.0.1:" + std::to_string(FPort) + "/a/";
    // Needed before a server can start: a prefix without a reservation that grants the user access
    // is refused with ERROR_ACCESS_DENIED. The entry allows GX to the SID made from the effective
    // user id.
    Reserver(FPrefixe, "D:(A;;GX;;;" + SidUtilisateurLocal(::geteuid()) + ")");
  }

  void Reserver(const std::string& APrefixe, const std::string& ASddl) {
    // Written to the folder that FParametres.DossierConfiguration names, which is how the servers
    // started later find it.
    TConfigurationServeurHttp configuration(FDossier.Chemin().string());
    ASSERT_EQ(configuration.AjouterReservation({APrefixe, ASddl}), ERROR_SUCCESS);
  }

  TServeurDeTest& Demarrer() {
    // The server takes a copy of the parameters, so a test changes FParametres before this call.
    // An earlier server is destroyed by the assignment, which gives its prefix back before the new
    // one asks for it.
    FServeur = std::make_unique<TServeurDeTest>(FBoucle, FParametres);
    OperationHttp etape{};
    EXPECT_EQ(FServeur->Demarrer(FPrefixe, etape), ERROR_SUCCESS) << NomOperationHttp(etape);
    return *FServeur;
  }

  // Runs the loop until ACondition holds (60 s at most).
  template <typename TCondition>
  bool Tourner(TCondition ACondition) {
    // The loop runs on the test's thread in turns of 20 ms, with the condition tested between
    // turns. The server makes no progress outside it; a test that waited for a client in another
    // way would block both. The steady clock keeps the limit independent of clock changes.
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ACondition()) {
      if (std::chrono::steady_clock::now() > fin) return false;
      FBoucle.ExecuterPendant(20);
    }
    return true;
  }

  // Runs a client to its end while the loop serves; its output.
  std::string Executer(std::vector<std::string> AArguments) {
    // Debian's python3 for the python clients; the other tools from PATH.
    const bool python = AArguments[0] == "python3";
    // env finds the tool in PATH; the inserted word becomes the program's own name, and the tool's
    // name its first argument.
    if (!python) AArguments.insert(AArguments.begin(), "env");
    TClientDeTest client(python ? "/usr/bin/python3" : "/usr/bin/env", AArguments);
    EXPECT_TRUE(Tourner([&] { return client.Fini(); }));
    EXPECT_EQ(client.Statut(), 0) << client.Sortie();
    return client.Sortie();
  }

  std::string Url(const std::string& AChemin) const { return "http://127.0.0.1:" + std::to_string(FPort) + AChemin; }

  TDossierTemporaireTest FDossier;
  TBoucleEvenements FBoucle;
  TParametresServeurHttp FParametres;
  uint16_t FPort = 0;
  std::string FPrefixe;
  // Declared last, so destroyed first: its destructor closes the session on the loop, which must
  // still exist.
  std::unique_ptr<TServeurDeTest> FServeur;
};

TEST_F(ApiServeurHttp, AnswersAGetWithTheRequestRecordFilled) {
  TServeurDeTest& serveur = Demarrer();
  const std::string sortie = Executer({"curl", "-s", "-i", "-H", "X-Premier: 1", "-H", "X-Second: 2",
                                       Url("/a/chemin?q=1")});
  EXPECT_NE(sortie.find("HTTP/1.1 200 OK"), std::string::npos) << sortie;
  EXPECT_NE(sortie.find("Content-Type: text/plain"), std::string::npos);
  EXPECT_NE(sortie.find("X-Chemin: /a/chemin"), std::string::npos);
  EXPECT_EQ(sortie.find("X-Vide"), std::string::npos) << "an empty header is not sent";
  EXPECT_NE(sortie.find("ok /a/chemin\n"), std::string::npos);
  EXPECT_EQ(serveur.DernierVerbe, "GET");
  EXPECT_EQ(serveur.DernierNumeroVerbe, VerbeHttp::Get);
  EXPECT_EQ(serveur.DernierHote, "127.0.0.1:" + std::to_string(FPort));
  EXPECT_EQ(serveur.DerniereUrl, Url("/a/chemin?q=1"));
  EXPECT_FALSE(serveur.DerniereSecurisee);
  EXPECT_EQ(serveur.DernierChemin, "/a/chemin");
  EXPECT_EQ(serveur.DerniereRequete, "?q=1");
  // The port is the one the system gave to curl and cannot be known, so the test compares the
  // beginning alone.
  EXPECT_EQ(serveur.DerniereAdresseDistante.rfind("127.0.0.1:", 0), 0u);
  // Order and spelling are kept. The headers curl adds by itself, such as User-Agent, must not
  // appear here: they belong to the known headers.
  const std::vector<std::pair<std::string, std::string>> autres = {{"X-Premier", "1"}, {"X-Second", "2"}};
  EXPECT_EQ(serveur.DerniersAutres, autres);
}

TEST_F(ApiServeurHttp, AResponseTextHoldingALineBreakOrANulIsRefusedWithABare500) {
  TServeurDeTest& serveur = Demarrer();
  // Each case puts a character that ends a line, a NUL or a colon in a name where the text would
  // go out as it is. With "OK\r\nSet-Cookie: injecte=1" as reason, the client would read a header
  // that the layer was never given as such. The whole response must be replaced by a bare 500,
  // body included.
  const struct {
    const char* Cas;
    std::function<void(TReponseHttpEnvoyee&)> Modifier;
  } cas[] = {
      {"reason CR LF", [](TReponseHttpEnvoyee& R) { R.Raison = "OK\r\nSet-Cookie: injecte=1"; }},
      {"known header LF", [](TReponseHttpEnvoyee& R) { R.EntetesConnus[12] = "text/plain\nSet-Cookie: injecte=1"; }},
      {"known header CR", [](TReponseHttpEnvoyee& R) { R.EntetesConnus[23] = "/a/\rSet-Cookie: injecte=1"; }},
      {"other header NUL", [](TReponseHttpEnvoyee& R) { R.AutresEntetes.emplace_back("X-Nul", std::string("a\0b", 3)); }},
      {"other header CR LF",
       [](TReponseHttpEnvoyee& R) { R.AutresEntetes.emplace_back("X-Retour", "a\r\n\r\n<html>injecte</html>"); }},
      {"other header name", [](TReponseHttpEnvoyee& R) { R.AutresEntetes.emplace_back("X-Nom\r\nSet-Cookie", "1"); }},
      {"other header name colon", [](TReponseHttpEnvoyee& R) { R.AutresEntetes.emplace_back("Set-Cookie: a", "1"); }},
  };
  // Traces are not emptied between cases, so each case must add exactly one failure to the number
  // seen so far.
  std::size_t echecs = 0;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    serveur.Modifier = c.Modifier;
    const std::string sortie = Executer({"curl", "-s", "-i", Url("/a/chemin")});
    EXPECT_EQ(sortie.rfind("HTTP/1.1 500 Internal Server Error\r\n", 0), 0u) << sortie;
    EXPECT_EQ(sortie.find("injecte"), std::string::npos) << sortie;
    EXPECT_EQ(sortie.find("ok /a/chemin"), std::string::npos) << "the body goes with the refused headers";
    // curl may finish before the loop has run the completion of the send, so the trace is awaited
    // rather than read at once.
    EXPECT_TRUE(Tourner([&] { return serveur.Compter("echec envoi") == echecs + 1; }));
    echecs = serveur.Compter("echec envoi");
  }
  // A clean response on the same server is sent as it is.
  serveur.Modifier = nullptr;
  EXPECT_NE(Executer({"curl", "-s", "-i", Url("/a/chemin")}).find("ok /a/chemin"), std::string::npos);
}

// Hostile requests sent as raw bytes, the sending side then closed: what
// the server answers. A request hidden in another's body (smuggled) must
// never be answered: "ok /a/passager" never appears.
TEST_F(ApiServeurHttp, HostileBytesAreRefusedAndNothingIsSmuggled) {
  TServeurDeTest& serveur = Demarrer();
  // The bytes go through a file: ten thousand headers pass what one argument
  // may hold.
  const auto envoyer = [&](const std::string& AOctets) {
    // One file serves all cases: it is rewritten for each, and the client has ended before the
    // next begins.
    const std::string chemin = (FDossier.Chemin() / "requete.bin").string();
    std::ofstream(chemin, std::ios::binary | std::ios::trunc) << AOctets;
    return Executer(ClientPython(FPort, "brut", chemin));
  };
  // A complete, well-formed request put behind the malformed ones. If the server took the wrong
  // end for a body, these bytes would be read as a request and answered with the word "passager".
  const std::string passager = "GET /a/passager HTTP/1.1\r\nHost: h\r\n\r\n";
  std::string dixMille;
  // Names of one to four digits make 88890 bytes in all, more than the 70000 of the single long
  // header, which is refused as well.
  for (int i = 0; i < 10000; ++i) dixMille += "a" + std::to_string(i) + ":b\r\n";
  // In "two differing lengths" the first length is 0 and the second 37, the size of the hidden
  // request. One reading makes those bytes a second request, the other a body; since both cannot
  // be right, the answer must be 400 and the connection must close. The cases with both a length
  // and a transfer coding rest on the same doubt.
  const struct {
    const char* Cas;
    // The request with a NUL gives its size in full, 19 + 9 + 10 + 2 = 40 bytes, for a plain
    // literal would end at the NUL.
    std::string Octets;
    // Faults in the chunks are met after the headers were accepted, while the body is being read;
    // the connection then closes without an answer, hence the empty text.
    const char* Attendu;  // the start of the answer; "" for none
  } cas[] = {
      {"length then transfer coding",
       "POST /a/x HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + passager,
       "HTTP/1.1 400"},
      {"transfer coding then length",
       "POST /a/x HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n" + passager,
       "HTTP/1.1 400"},
      {"transfer coding not ending chunked, with a length",
       "POST /a/x HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked,x\r\nContent-Length: 3\r\n\r\n0\r\n\r\n" + passager,
       "HTTP/1.1 400"},
      {"transfer coding not ending chunked",
       "POST /a/x HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked, identity\r\n\r\n0\r\n\r\n" + passager,
       "HTTP/1.1 400"},
      {"transfer coding in two headers, with a length",
       "POST /a/x HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: identity\r\nTransfer-Encoding: chunked\r\n"
       "Content-Length: 5\r\n\r\n0\r\n\r\n" + passager,
       "HTTP/1.1 400"},
      {"blank before the colon",
       "POST /a/x HTTP/1.1\r\nHost: h\r\nTransfer-Encoding : chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n" + passager,
       "HTTP/1.1 400"},
      {"two differing lengths",
       "POST /a/x HTTP/1.1\r\nHost: h\r\nContent-Length: 0\r\nContent-Length: " + std::to_string(passager.size()) +
           "\r\n\r\n" + passager,
       "HTTP/1.1 400"},
      {"two equal lengths",
       "POST /a/x HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\nContent-Length: 3\r\n\r\nabc" + passager,
       "HTTP/1.1 400"},
      {"negative length", "POST /a/x HTTP/1.1\r\nHost: h\r\nContent-Length: -1\r\n\r\n" + passager, "HTTP/1.1 400"},
      {"signed length", "POST /a/x HTTP/1.1\r\nHost: h\r\nContent-Length: +3\r\n\r\nabc" + passager, "HTTP/1.1 400"},
      {"chunk longer than what follows",
       "POST /a/x HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n40\r\nabc\r\n0\r\n\r\n" + passager, ""},
      {"chunk size past 64 bits",
       "POST /a/x HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\nfffffffffffffffff\r\nabc\r\n0\r\n\r\n" +
           passager,
       ""},
      {"chunk size not hexadecimal",
       "POST /a/x HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n" + passager, ""},
      {"chunk without its line end",
       "POST /a/x HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabcX0\r\n\r\n" + passager, ""},
      {"header block past the cap", "GET /a/x HTTP/1.1\r\nHost: h\r\nX-Grand: " + std::string(70000, 'x') + "\r\n\r\n",
       "HTTP/1.1 431"},
      {"ten thousand headers", "GET /a/x HTTP/1.1\r\nHost: h\r\n" + dixMille + "\r\n", "HTTP/1.1 431"},
      {"bare line feed in a header", "GET /a/x HTTP/1.1\r\nHost: h\r\nX-A: a\nSet-Cookie: x=1\r\n\r\n" + passager,
       "HTTP/1.1 400"},
      // A folded line reads as one value, its break made a blank.
      {"folded header", "GET /a/x HTTP/1.1\r\nHost: h\r\nX-A: a\r\n Set-Cookie: x=1\r\n\r\n", "HTTP/1.1 200"},
      {"NUL in a header", std::string("GET /a/x HTTP/1.1\r\nHost: h\r\nX-A: a\0b\r\n\r\n", 40) + passager,
       "HTTP/1.1 400"},
      {"two Host headers", "GET /a/x HTTP/1.1\r\nHost: h\r\nHost: autre\r\n\r\n" + passager, "HTTP/1.1 400"},
      {"Host with a path", "GET /a/x HTTP/1.1\r\nHost: h/a?\r\n\r\n" + passager, "HTTP/1.1 400"},
      {"Host with a blank", "GET /a/x HTTP/1.1\r\nHost: h h\r\n\r\n" + passager, "HTTP/1.1 400"},
      {"blank in the target", "GET /a/x y HTTP/1.1\r\nHost: h\r\n\r\n" + passager, "HTTP/1.1 400"},
      {"CR in the target", "GET /a/x\ry HTTP/1.1\r\nHost: h\r\n\r\n" + passager, "HTTP/1.1 400"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    const std::string sortie = envoyer(c.Octets);
    if (*c.Attendu)
      EXPECT_EQ(sortie.rfind(c.Attendu, 0), 0u) << sortie.substr(0, 200);
    else
      EXPECT_EQ(sortie.find("HTTP/1.1"), std::string::npos) << sortie.substr(0, 200);
    // The search starts at index 1 to step over the beginning of the first answer; a match further
    // on would be a second one.
    EXPECT_EQ(sortie.find("HTTP/1.1", 1), std::string::npos) << "one answer at most: " << sortie.substr(0, 400);
    EXPECT_EQ(sortie.find("passager"), std::string::npos);
    EXPECT_NE(sortie.find("\nfermee"), std::string::npos) << "the connection closes";
  }
  // The same server still answers well-formed requests, pipelined after a
  // body.
  const std::string sortie =
      envoyer("POST /a/x HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\n\r\nabcGET /a/suivant HTTP/1.1\r\nHost: h\r\n\r\n");
  // The second request follows "abc" directly: its first byte is the fourth after the headers.
  // Both answers show that the body's end was found exactly, and that the refusals above did not
  // harm the server.
  EXPECT_NE(sortie.find(Sha256Hexa("abc")), std::string::npos) << sortie;
  EXPECT_NE(sortie.find("ok /a/suivant"), std::string::npos) << sortie;
  // The refusals come from the layer itself; no answer of the test's server failed.
  EXPECT_EQ(serveur.Compter("echec envoi"), 0u);
}

TEST_F(ApiServeurHttp, KeepsAConnectionAliveUntilAskedToClose) {
  Demarrer();
  const std::string sortie = Executer(ClientPython(FPort, "connexion"));
  EXPECT_EQ(sortie,
            "HTTP/1.1 200 OK|ok /a/un\n"
            "HTTP/1.1 200 OK|ok /a/deux\n"
            "HTTP/1.1 200 OK|ok /a/trois\n"
            "fermee\n");
  // No further turn of the loop is needed: the client ended after it saw the connection close.
  EXPECT_EQ(NombreConnexionsHttp(FBoucle), 0u);
}

TEST_F(ApiServeurHttp, AnswersPathsOutsideThePrefixWithNotFound) {
  Demarrer();
  EXPECT_EQ(Executer({"curl", "-s", "-o", "/dev/null", "-w", "%{http_code}", Url("/b/x")}), "404\n");
  // The prefix "/a/" also takes "/a" without its final slash, while "/b/x" is answered 404 without
  // reaching the server's callback.
  EXPECT_EQ(Executer({"curl", "-s", Url("/a")}), "ok /a\n");
}

TEST_F(ApiServeurHttp, GrowsTheBufferForLargeHeadersAndRefusesThemPastTheCap) {
  TServeurDeTest& serveur = Demarrer();
  EXPECT_EQ(Executer(ClientPython(FPort, "entetes", "20000")), "HTTP/1.1 200 OK\n");
  // One growth is enough, because the count given with ERROR_MORE_DATA covers what was lacking.
  // The second request below is answered by the layer and leaves the number at 1.
  EXPECT_EQ(serveur.Compter("agrandi"), 1u);
  EXPECT_EQ(Executer(ClientPython(FPort, "entetes", "70000")), "HTTP/1.1 431 Request Header Fields Too Large\nfermee\n");
  EXPECT_EQ(serveur.Compter("agrandi"), 1u) << "a refused request never reaches the caller";
}

TEST_F(ApiServeurHttp, AssemblesLargeBodiesInOrderWithLengthOrChunked) {
  TServeurDeTest& serveur = Demarrer();
  std::string corps;
  // Rising numbers do not repeat over the length of a chunk, so a chunk lost, doubled or swapped
  // changes the digest. The resize cuts the text to 3 MiB exactly, far more than one read of 16
  // KiB.
  for (int i = 0; corps.size() < 3 * 1024 * 1024; ++i) corps += std::to_string(i) + ",";
  corps.resize(3 * 1024 * 1024);
  const std::filesystem::path fichier = FDossier.Chemin() / "corps.bin";
  std::ofstream(fichier, std::ios::binary) << corps;
  const std::string attendue = Sha256Hexa(corps) + "\n";
  EXPECT_EQ(Executer({"curl", "-s", "--data-binary", "@" + fichier.string(), Url("/a/corps")}), attendue);
  EXPECT_EQ(Executer({"curl", "-s", "-H", "Transfer-Encoding: chunked", "--data-binary", "@" + fichier.string(),
                      Url("/a/corps")}),
            attendue);
  // A POST without a body must end its first read at once and be answered with the digest of no
  // bytes.
  EXPECT_EQ(Executer({"curl", "-s", "-X", "POST", Url("/a/vide")}), Sha256Hexa("") + "\n");
  EXPECT_EQ(serveur.Compter("envoyee"), 3u);
}

// A prepared body larger than the socket's buffers goes whole from its file,
// twice on one kept connection; a HEAD gets its length alone.
TEST_F(ApiServeurHttp, APreparedBodyGoesWholeFromItsFileAndTheConnectionGoesOn) {
  TServeurDeTest& serveur = Demarrer();
  std::vector<uint8_t> octets(8 * 1024 * 1024);
  for (size_t i = 0; i < octets.size(); ++i) octets[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
  // Copied before the vector is moved into the prepared body on the next line.
  const std::string attendu(octets.begin(), octets.end());
  const auto prepare = std::make_shared<const TCorpsPrepareHttp>(std::move(octets));
  // Without a descriptor the body would not come from a file, and the test would pass without
  // covering that way of sending.
  ASSERT_GE(prepare->Descripteur(), 0);
  // The pointer and the size are set as for an ordinary body, and the shared pointer ties the
  // bytes to the response. The lambda refers to a local variable, so the server must not answer
  // once this test's body has ended.
  serveur.Modifier = [&](TReponseHttpEnvoyee& AReponse) {
    AReponse.Corps = prepare->Octets().data();
    AReponse.TailleCorps = prepare->Octets().size();
    AReponse.CorpsPrepare = prepare;
  };
  const std::filesystem::path premier = FDossier.Chemin() / "premier.bin";
  const std::filesystem::path second = FDossier.Chemin() / "second.bin";
  // A single curl command with two URLs uses the connection again for the second one, which works
  // if the first body ended at its exact length.
  Executer({"curl", "-s", "-o", premier.string(), Url("/a/prepare"), "-o", second.string(), Url("/a/prepare")});
  for (const std::filesystem::path& fichier : {premier, second}) {
    const std::string recu = ::ql::test::ContenuFichier(fichier);
    EXPECT_EQ(recu.size(), attendu.size());
    EXPECT_EQ(Sha256Hexa(recu), Sha256Hexa(attendu));
  }
  const std::string tete = Executer({"curl", "-s", "-I", Url("/a/prepare")});
  // A HEAD answer announces 8388608 bytes and carries none; it counts as a sent answer like the
  // two others.
  EXPECT_NE(tete.find("Content-Length: " + std::to_string(attendu.size())), std::string::npos) << tete;
  EXPECT_EQ(serveur.Compter("envoyee"), 3u);
}

// A response's writes leave at once: its last segment never waits for the
// peer's delayed acknowledgement of the ones before it (Nagle), which held
// answers for up to 40 ms.
TEST_F(ApiServeurHttp, AcceptedConnectionsSendWithoutNagleDelay) {
  TServeurDeTest& serveur = Demarrer();
  std::vector<int> options;
  // Used as a hook and changes nothing in the response: it runs just before the send, when the
  // accepted connection is certainly open.
  serveur.Modifier = [&](TReponseHttpEnvoyee&) { options = SansDelaiConnexionsAcceptees(FPort); };
  EXPECT_EQ(Executer({"curl", "-s", Url("/a/x")}), "ok /a/x\n");
  // One value means one accepted connection, and 1 means that the option is on for it.
  EXPECT_EQ(options, std::vector<int>{1});
}

// A python client of the standard library: reads the answer of APath, with
// AVersion, a pause of ADelai seconds every 16 KiB (a slow reader), and
// prints its length, its SHA-256 and whether it came chunked.
std::vector<std::string> ClientPythonMorceaux(uint16_t APort, const std::string& AChemin,
                                              const std::string& AVersion = "HTTP/1.1",
                                              const std::string& ADelai = "0") {
  // After "-c" and the program, the words become sys.argv[1] to [4]: port, path, version and
  // pause. http.client has no public way to ask for HTTP/1.0, so the program sets its two private
  // version fields before the request.
  return {"python3", "-c",
          "import hashlib, http.client, sys, time\n"
          "c = http.client.HTTPConnection('127.0.0.1', int(sys.argv[1]))\n"
          "if sys.argv[3] == 'HTTP/1.0':\n"
          "    c._http_vsn, c._http_vsn_str = 10, 'HTTP/1.0'\n"
          "c.request('GET', sys.argv[2])\n"
          "r = c.getresponse()\n"
          "corps = b''\n"
          "while True:\n"
          "    morceau = r.read(16384)\n"
          "    if not morceau: break\n"
          "    corps += morceau\n"
          "    time.sleep(float(sys.argv[4]))\n"
          "print(len(corps), hashlib.sha256(corps).hexdigest(), r.getheader('Transfer-Encoding'),\n"
          "      r.getheader('Content-Length'))\n",
          std::to_string(APort), AChemin, AVersion, ADelai};
}

// The line the python client prints for a full body: "1049810", the digest, the transfer coding
// and "None" for the absent Content-Length. Without chunks the coding prints as "None" too.
std::string EmpreinteCorpsEnMorceaux(const std::string& ACodage) {
  const std::string attendu = CorpsEnMorceauxDeTest();
  return std::to_string(attendu.size()) + " " + Sha256Hexa(attendu) + " " + ACodage + " None\n";
}

TEST_F(ApiServeurHttp, ABodyInPiecesGoesChunkedInOrderAndTheConnectionGoesOn) {
  TServeurDeTest& serveur = Demarrer();
  const std::filesystem::path premier = FDossier.Chemin() / "premier.bin";
  const std::filesystem::path second = FDossier.Chemin() / "second.bin";
  // Twice on one connection: the second request is read after the last chunk.
  const std::string entetes = Executer({"curl", "-s", "-D", "-", "-o", premier.string(), Url("/a/morceaux"), "-o",
                                        second.string(), Url("/a/x/morceaux")});
  EXPECT_NE(entetes.find("Transfer-Encoding: chunked"), std::string::npos) << entetes;
  EXPECT_EQ(entetes.find("Content-Length"), std::string::npos) << entetes;
  EXPECT_EQ(entetes.find("Connection: close"), std::string::npos) << entetes;
  for (const std::filesystem::path& fichier : {premier, second})
    EXPECT_EQ(::ql::test::ContenuFichier(fichier), CorpsEnMorceauxDeTest());
  EXPECT_EQ(Executer(ClientPythonMorceaux(FPort, "/a/morceaux")), EmpreinteCorpsEnMorceaux("chunked"));
  EXPECT_EQ(serveur.Compter("entetes"), 3u);
  // Three answers of 17 pieces: 51 completions, one for each piece.
  EXPECT_EQ(serveur.Compter("morceau"), 3u * 17u);
  EXPECT_EQ(serveur.Compter("echec morceau"), 0u);
  // The three exchanges ended and their replacements wait, so the number is back to that of the
  // receives.
  EXPECT_EQ(serveur.EchangesVivants(), 10u);
}

TEST_F(ApiServeurHttp, ABodyInPiecesToAnHttp10RequestEndsWithTheConnection) {
  TServeurDeTest& serveur = Demarrer();
  EXPECT_EQ(Executer(ClientPythonMorceaux(FPort, "/a/morceaux", "HTTP/1.0")), EmpreinteCorpsEnMorceaux("None"));
  // HTTP/1.0 knows no chunks, so the close marks the end of the body; the connection must go
  // although the client did not ask for it.
  EXPECT_TRUE(Tourner([&] { return NombreConnexionsHttp(FBoucle) == 0; }));
  EXPECT_EQ(serveur.Compter("morceau"), 17u);
}

TEST_F(ApiServeurHttp, ASlowReaderGetsEveryPieceWhileOthersAreServed) {
  TServeurDeTest& serveur = Demarrer();
  // At 16 KiB a read, the body takes at least 65 reads with 10 ms after each: more than half a
  // second. The client is started apart from Executer so that curl can be served while it is still
  // running.
  TClientDeTest lent("/usr/bin/python3", ClientPythonMorceaux(FPort, "/a/morceaux", "HTTP/1.1", "0.01"));
  EXPECT_EQ(Executer({"curl", "-s", Url("/a/pendant")}), "ok /a/pendant\n");
  EXPECT_TRUE(Tourner([&] { return lent.Fini(); }));
  EXPECT_EQ(lent.Statut(), 0);
  EXPECT_EQ(lent.Sortie(), EmpreinteCorpsEnMorceaux("chunked"));
  EXPECT_EQ(serveur.Compter("morceau"), 17u);
}

TEST_F(ApiServeurHttp, AClientGoneDuringABodyInPiecesFailsTheRestAndOthersAreServed) {
  TServeurDeTest& serveur = Demarrer();
  // Reads the headers and a little of the body, then resets the
  // connection; the server hands the rest of the body once it is gone (the
  // kernel's buffers could otherwise take the whole megabyte first).
  EXPECT_EQ(Executer({"python3", "-c",
                      "import socket, struct, sys\n"
                      "s = socket.create_connection(('127.0.0.1', int(sys.argv[1])))\n"
                      "s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)\n"
                      "s.sendall(b'GET /a/depart HTTP/1.1\\r\\nHost: t\\r\\n\\r\\n')\n"
                      "recu = s.recv(4096)\n"
                      "s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack('ii', 1, 0))\n"
                      "s.close()\n"
                      "print(b'chunked' in recu)\n",
                      std::to_string(FPort)}),
            "True\n");
  // Called after the client process has ended, so these sixteen pieces meet a connection that is
  // being lost or already gone.
  serveur.ContinuerMorceaux();
  // Every piece completes, the ones not sent with a failure; the exchange goes.
  EXPECT_TRUE(Tourner([&] { return serveur.Compter("morceau") + serveur.Compter("echec morceau") == 17u; }));
  // How many fail is not fixed: some may still be accepted before the reset is noticed. What is
  // fixed is the sum of 17, since the exchange ends when its last piece is counted.
  EXPECT_GT(serveur.Compter("echec morceau"), 0u) << ::testing::PrintToString(serveur.Traces);
  EXPECT_EQ(Executer({"curl", "-s", Url("/a/apres")}), "ok /a/apres\n");
  EXPECT_TRUE(Tourner([&] { return serveur.EchangesVivants() == 10u; }));
}

TEST_F(ApiServeurHttp, AnAbandonedBodyInPiecesClosesTheConnectionWithoutItsEnd) {
  TServeurDeTest& serveur = Demarrer();
  // curl reports the broken chunked body (18: partial transfer), never a whole answer.
  EXPECT_EQ(Executer({"sh", "-c", "curl -s -o /dev/null " + Url("/a/coupe") + "; echo $?"}), "18\n");
  // Half of the body is 524905 bytes, nine pieces, which were handed over before the abandon and
  // complete as sent.
  EXPECT_EQ(serveur.Compter("morceau"), 9u);
  EXPECT_TRUE(Tourner([&] { return NombreConnexionsHttp(FBoucle) == 0; }));
  EXPECT_EQ(Executer({"curl", "-s", Url("/a/apres")}), "ok /a/apres\n");
}

TEST_F(ApiServeurHttp, AResponseDecidedBeforeTheBodyClosesTheConnection) {
  TServeurDeTest& serveur = Demarrer();
  std::string corps(1024 * 1024, 'z');
  const std::filesystem::path fichier = FDossier.Chemin() / "corps.bin";
  std::ofstream(fichier, std::ios::binary) << corps;
  // The empty "Expect:" stops curl from asking for "100 Continue" and waiting, so the body is on
  // its way while the server answers.
  const std::string sortie = Executer({"curl", "-s", "-i", "-H", "Expect:", "--data-binary", "@" + fichier.string(),
                                       Url("/a/refus")});
  EXPECT_NE(sortie.find("HTTP/1.1 413"), std::string::npos) << sortie;
  EXPECT_NE(sortie.find("Connection: close"), std::string::npos);
  // The megabyte left unread would otherwise be taken for the next request, so the connection
  // cannot be kept.
  EXPECT_TRUE(Tourner([&] { return NombreConnexionsHttp(FBoucle) == 0; }));
  EXPECT_EQ(serveur.EchangesVivants(), 10u);
}

// A body of a known length whose bytes all arrived with the headers, in
// the layer's buffer or still in the socket's, is read at once; any other
// (sent later, in part, chunked, awaiting "100 Continue", past the
// connection's buffer) is left whole to the chunked reads.
TEST_F(ApiServeurHttp, ABodyThatArrivedWithItsHeadersIsReadAtOnce) {
  TServeurDeTest& serveur = Demarrer();
  // Bytes that depend on the index, so that a body put together in the wrong order gives another
  // digest.
  const auto octets = [](std::size_t ATaille) {
    std::string corps(ATaille, '\0');
    for (std::size_t i = 0; i < ATaille; ++i) corps[i] = static_cast<char>((i * 2654435761u) >> 13);
    return corps;
  };
  const std::string petit = octets(1000);
  const std::string moyen = octets(40000);  // past the first read of the headers
  const std::string grand = octets(200000);  // past the connection's buffer
  const auto avecLongueur = [](const std::string& ACorps, const std::string& AEntetes = "") {
    return "POST /a/arrive HTTP/1.1\r\nHost: h\r\n" + AEntetes + "Content-Length: " +
           std::to_string(ACorps.size()) + "\r\n\r\n";
  };
  // Each row gives what is sent and the traces it must leave. "plus" appears where the empty chunk
  // had to grow, so not for the empty body, and "en morceaux" where the direct read gave way to
  // the chunked ones. In the chunked row, 3e8 is 1000 in hexadecimal, the size of the small body.
  const struct {
    const char* Cas;
    std::string Entetes;
    std::string Corps;
    std::string Envoye;   // what goes after the headers
    // Counted from the first byte of the headers: the headers' size alone holds back the whole
    // body, and that size + 20000 holds back the second half of the 40000 bytes.
    std::size_t Coupure;  // bytes sent before a pause of 300 ms; 0: all at once
    std::vector<std::string> Traces;
    bool Continuer;  // "100 Continue" answered first
  } cas[] = {
      {"in the headers' read", avecLongueur(petit), petit, petit, 0, {"plus", "arrive 1000"}, false},
      {"still in the socket", avecLongueur(moyen), moyen, moyen, 0, {"plus", "arrive 40000"}, false},
      {"no body", avecLongueur(""), "", "", 0, {"arrive 0"}, false},
      {"sent later", avecLongueur(petit), petit, petit, avecLongueur(petit).size(), {"en morceaux"}, false},
      {"half of it later", avecLongueur(moyen), moyen, moyen, avecLongueur(moyen).size() + 20000, {"en morceaux"},
       false},
      {"chunked", "POST /a/arrive HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n", petit,
       "3e8\r\n" + petit + "\r\n0\r\n\r\n", 0, {"en morceaux"}, false},
      {"awaiting 100 Continue", avecLongueur(petit, "Expect: 100-continue\r\n"), petit, petit, 0, {"en morceaux"},
       true},
      {"past the connection's buffer", avecLongueur(grand), grand, grand, 0, {"en morceaux"}, false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    const std::filesystem::path fichier = FDossier.Chemin() / "requete.bin";
    std::ofstream(fichier, std::ios::binary | std::ios::trunc) << c.Entetes << c.Envoye;
    std::vector<std::string> client = ClientPython(FPort, "brut", fichier.string());
    // The client script takes two more words here: the number of bytes before the pause, and the
    // pause in seconds.
    if (c.Coupure > 0) client.insert(client.end(), {std::to_string(c.Coupure), "0.3"});
    // Emptied for each case, since the whole list is compared below and not a count.
    serveur.Traces.clear();
    const std::string sortie = Executer(client);
    EXPECT_EQ(sortie.find("HTTP/1.1 100 Continue\r\n\r\n") == 0, c.Continuer) << sortie;
    EXPECT_NE(sortie.find("HTTP/1.1 200 OK\r\n"), std::string::npos) << sortie;
    EXPECT_NE(sortie.find("\r\n\r\n" + Sha256Hexa(c.Corps) + "\n"), std::string::npos) << sortie;
    // Whichever way the body was read, it was read to its end, so the connection can be kept.
    EXPECT_EQ(sortie.find("Connection: close"), std::string::npos) << sortie;
    std::vector<std::string> traces = c.Traces;
    traces.push_back("envoyee");
    EXPECT_EQ(serveur.Traces, traces);
  }
  EXPECT_TRUE(Tourner([&] { return NombreConnexionsHttp(FBoucle) == 0; }));
  EXPECT_EQ(serveur.EchangesVivants(), 10u);
}

TEST_F(ApiServeurHttp, AClientGoneDuringTheBodyIsDroppedAndOthersAreServed) {
  TServeurDeTest& serveur = Demarrer();
  EXPECT_EQ(Executer(ClientPython(FPort, "abandon")), "envoye\n");
  // Awaited, because the client may have ended before the loop notices that the connection is
  // gone.
  EXPECT_TRUE(Tourner([&] { return serveur.Compter("abandon") == 1; }));
  EXPECT_EQ(serveur.Compter("envoyee"), 0u);
  EXPECT_EQ(Executer({"curl", "-s", Url("/a/apres")}), "ok /a/apres\n");
  // The exchange of the lost client was given up without an answer, and its receive had been
  // replaced on arrival.
  EXPECT_EQ(serveur.EchangesVivants(), 10u);
}

TEST_F(ApiServeurHttp, AddingAPrefixAnswersWhatStandsInTheWay) {
  TServeurDeTest serveur(FBoucle, FParametres);
  OperationHttp etape{};
  // Not reserved, reserved for another user, or denied.
  const uint16_t autrePort = PortLibreDeTest();
  EXPECT_EQ(serveur.Demarrer("http://127.0.0.1:" + std::to_string(autrePort) + "/a/", etape), ERROR_ACCESS_DENIED);
  EXPECT_STREQ(NomOperationHttp(etape), "HttpAddUrlToUrlGroup");
  // A failed start keeps its session open, so the same object is stopped before it tries the next
  // prefix.
  serveur.Arreter();
  Reserver("http://+:" + std::to_string(autrePort) + "/autre/", "D:(A;;GX;;;" + SidUtilisateurLocal(::geteuid() + 1) + ")");
  EXPECT_EQ(serveur.Demarrer("http://127.0.0.1:" + std::to_string(autrePort) + "/autre/", etape), ERROR_ACCESS_DENIED);
  serveur.Arreter();
  // Reserved for any host: granted.
  Reserver("http://+:" + std::to_string(autrePort) + "/tous/", "D:(A;;GX;;;WD)");
  EXPECT_EQ(serveur.Demarrer("http://127.0.0.1:" + std::to_string(autrePort) + "/tous/", etape), ERROR_SUCCESS);
  serveur.Arreter();

  // Listened to by another server of the process.
  TServeurDeTest premier(FBoucle, FParametres);
  ASSERT_EQ(premier.Demarrer(FPrefixe, etape), ERROR_SUCCESS);
  // Two servers on one loop compete for the same prefix here; the port itself is already open in
  // this process, which sets this case apart from the next one.
  EXPECT_EQ(serveur.Demarrer(FPrefixe, etape), ERROR_ALREADY_EXISTS);
  serveur.Arreter();
  premier.Arreter();

  // The port held by another process.
  TProcessusEnfant tenant("/usr/bin/python3",
                          {"python3", "-c",
                           "import socket,sys\ns=socket.socket()\ns.bind(('127.0.0.1'," + std::to_string(FPort) +
                               "))\ns.listen()\nprint('pret',flush=True)\nsys.stdin.read()"});
  // The child prints this line once it listens, so the port is surely taken when the server tries
  // it. It then reads its input and keeps the port until that input is closed.
  ASSERT_EQ(tenant.LireLigne(), "pret");
  EXPECT_EQ(serveur.Demarrer(FPrefixe, etape), ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(MessageSysteme(ERROR_SHARING_VIOLATION).empty());
  serveur.Arreter();
  tenant.FermerEntree();
  // The wait for the child's end comes before the last start: the port is free once the process is
  // gone.
  EXPECT_EQ(tenant.Attendre(), 0);
  // Free again, and the prefix given back by the servers that stopped.
  EXPECT_EQ(serveur.Demarrer(FPrefixe, etape), ERROR_SUCCESS);
}

TEST_F(ApiServeurHttp, HttpsPrefixesSpeakTlsWithTheBoundCertificate) {
  // The test PKI, the server's certificate with its key and the
  // intermediate in the store, the root for the clients.
  const std::filesystem::path pki = FDossier.Chemin() / "pki";
  std::filesystem::create_directory(pki);
  test::RemplirDossierParScript(pki, "pki-tls", DossierFixtures() / "pki-tls.sh");
  // The helper that runs the script reports trouble as a gtest failure and not by a result, so the
  // test stops here rather than go on without certificates.
  ASSERT_FALSE(HasFailure());
  // Set before the servers are built, because each takes its own copy of the parameters.
  FParametres.DossierMagasinCertificats = (FDossier.Chemin() / "MY").string();
  TMagasinCertificatsFichiers magasin(FParametres.DossierMagasinCertificats, true);
  const auto certificat = magasin.AjouterFichier((pki / "serveur.exemple.pem").string());
  static_cast<void>(magasin.AjouterFichier((pki / "inter.crt").string()));
  const std::string port = std::to_string(FPort);
  FPrefixe = "https://127.0.0.1:" + port + "/s/";
  Reserver(FPrefixe, "D:(A;;GX;;;WD)");

  // Without a binding of its port, a secure prefix is refused.
  TServeurDeTest sansLiaison(FBoucle, FParametres);
  OperationHttp etape{};
  // The prefix was reserved above, so the refusal comes from the missing certificate binding and
  // not from the access check.
  EXPECT_EQ(sansLiaison.Demarrer(FPrefixe, etape), ERROR_FILE_NOT_FOUND);
  sansLiaison.Arreter();

  TConfigurationServeurHttp configuration(FDossier.Chemin().string());
  TLiaisonCertificatHttp liaison;
  liaison.Adresse = *AdresseSocketDepuisTexte(kFamilleIPv4, "127.0.0.1:" + port);
  // The binding names the certificate by its SHA-1 print; the certificate and its key stay in the
  // store.
  liaison.Empreinte = certificat->Empreinte(TAlgorithmeEmpreinte::Sha1);
  ASSERT_EQ(configuration.AjouterLiaisonIp(liaison), ERROR_SUCCESS);
  TServeurDeTest& serveur = Demarrer();
  // The client is given the root alone, so the chain can be verified if the server sends the
  // intermediate with its certificate.
  EXPECT_EQ(Executer({"curl", "-s", "--cacert", (pki / "racine.crt").string(), "https://127.0.0.1:" + port + "/s/tls"}),
            "ok /s/tls\n");
  // With "sh -c", the word after the script becomes $0; the path of the root certificate goes in
  // that way and needs no quoting inside the script.
  const std::string sortie = Executer(
      {"sh", "-c",
       "printf 'GET /s/s HTTP/1.1\\r\\nHost: h\\r\\nConnection: close\\r\\n\\r\\n' | openssl s_client -quiet "
       "-ign_eof -verify_return_error -CAfile \"$0\" -connect 127.0.0.1:" + port,
       (pki / "racine.crt").string()});
  EXPECT_NE(sortie.find("ok /s/s"), std::string::npos) << sortie;
  // A request over TLS reads as https.
  EXPECT_EQ(serveur.DerniereUrl, "https://h/s/s");
  EXPECT_TRUE(serveur.DerniereSecurisee);
  // Plain HTTP on the secure port gets nothing.
  EXPECT_NE(Executer({"sh", "-c", "curl -s -m 5 http://127.0.0.1:" + port + "/s/clair; echo $?"}), "0\n");
  // The two requests over TLS; the one in clear text did not reach the server's callback.
  EXPECT_EQ(serveur.Compter("envoyee"), 2u);
}

TEST_F(ApiServeurHttp, CancelEndsThePendingReceivesAndTheServerStartsAgain) {
  {
    TServeurDeTest& serveur = Demarrer();
    ASSERT_EQ(AnnulerESHttp(FBoucle, serveur.File()), ERROR_SUCCESS);
    // Ten receives end as cancelled and none is replaced, which is why the count of live exchanges
    // falls to 0 below.
    EXPECT_TRUE(Tourner([&] { return serveur.Compter("annulee") == 10; }));
    EXPECT_EQ(serveur.EchangesVivants(), 0u);
    serveur.Arreter();
  }
  // Builds a new server on the same loop and prefix, which the stop above must have given back.
  Demarrer();
  EXPECT_EQ(Executer({"curl", "-s", Url("/a/encore")}), "ok /a/encore\n");
}

TEST_F(ApiServeurHttp, FailedReceivesAreReplacedSoThatRequestsAreStillServed) {
  // Built by hand instead of with Demarrer(), since the number of failures must be set before the
  // start posts its receives.
  FServeur = std::make_unique<TServeurDeTest>(FBoucle, FParametres);
  FServeur->EchecsAInjecter = 20;
  OperationHttp etape{};
  ASSERT_EQ(FServeur->Demarrer(FPrefixe, etape), ERROR_SUCCESS);
  // With ten receives pending, twenty failures use up the first ten and their ten replacements;
  // the next ten stay pending and serve the request below.
  EXPECT_TRUE(Tourner([&] { return FServeur->Compter("echec") == 20; }));
  EXPECT_EQ(Executer({"curl", "-s", Url("/a/servie")}), "ok /a/servie\n");
  EXPECT_EQ(FServeur->EchangesVivants(), 10u);
}

TEST_F(ApiServeurHttp, StalledAndIdleConnectionsTimeOutWhileOthersAreServed) {
  // Both delays are cut to one second, and before the server is built, so that the slow
  // connections end well within the loop's 60 s.
  FParametres.DelaiEntetesMs = 1000;
  FParametres.DelaiInactiviteMs = 1000;
  Demarrer();
  TClientDeTest lents("/usr/bin/python3", ClientPython(FPort, "lents", "20"), "ouvertes");
  // The client's end is accepted too, so that a client that fails before printing "ouvertes" does
  // not keep the loop turning until its limit.
  ASSERT_TRUE(Tourner([&] { return lents.Marque() || lents.Fini(); }));
  EXPECT_EQ(Executer({"curl", "-s", Url("/a/pendant")}), "ok /a/pendant\n");
  ASSERT_TRUE(Tourner([&] { return lents.Fini(); }));
  EXPECT_EQ(lents.Sortie(), "ouvertes\nfermees 20\n");
  EXPECT_TRUE(Tourner([&] { return NombreConnexionsHttp(FBoucle) == 0; }));
}

TEST_F(ApiServeurHttp, PipelinedHeadersThatStallTimeOut) {
  FParametres.DelaiEntetesMs = 1000;
  Demarrer();
  // The first request is answered and the connection then closes, without the inactivity delay
  // having been changed: the headers' delay applies to a later request of a connection as well.
  EXPECT_EQ(Executer(ClientPython(FPort, "pipeline")), "HTTP/1.1 200 OK|ok /a/un\nfermee\n");
}

TEST_F(ApiServeurHttp, ClosingTheSessionClosesItsIdleConnections) {
  TServeurDeTest& serveur = Demarrer();
  TClientDeTest client("/usr/bin/python3", ClientPython(FPort, "inactive"), "reponse");
  ASSERT_TRUE(Tourner([&] { return client.Marque() || client.Fini(); }));
  // Stopped while the client holds an open connection with no request in progress. The loop must
  // still turn afterwards, for the client to see the close and end.
  serveur.Arreter();
  ASSERT_TRUE(Tourner([&] { return client.Fini(); }));
  EXPECT_EQ(client.Sortie(), "reponse\nfermee\n");
}

TEST_F(ApiServeurHttp, ConnectionsBeyondTheBoundAreRefusedAtAccept) {
  FParametres.NombreMaxConnexions = 3;
  Demarrer();
  // Five attempts with a bound of 3: the first three are open, the two others are refused. The
  // request below shows that closed connections give their places back.
  EXPECT_EQ(Executer(ClientPython(FPort, "surnombre", "5")), "ouverte\nouverte\nouverte\nrefusee\nrefusee\n");
  EXPECT_TRUE(Tourner([&] { return NombreConnexionsHttp(FBoucle) == 0; }));
  EXPECT_EQ(Executer({"curl", "-s", Url("/a/ensuite")}), "ok /a/ensuite\n");
}

TEST_F(ApiServeurHttp, ManyClientsAreAllAnswered) {
  TServeurDeTest& serveur = Demarrer();
  const test::TClientsCurlEnSerie clients(Url("/a"));
  ASSERT_TRUE(Tourner([&] { return clients.Finis(); }));
  clients.VerifierReponses("/a");
  // The number must match what the helper's clients send in all; changing the helper means
  // changing it here.
  EXPECT_EQ(serveur.Compter("envoyee"), 1600u);
  EXPECT_EQ(serveur.EchangesVivants(), 10u);
}

TEST(ApiServeurHttpEnregistrement, RefusesARecordThatDoesNotFit) {
  // Filled with 0xFF, so that whatever sizes or positions the record holds are far beyond its 64
  // bytes. The reader must refuse it instead of following them.
  std::vector<uint8_t> tampon(64, 0xFF);
  TRequeteHttpRecue requete;
  EXPECT_FALSE(LireRequeteHttpRecue(tampon.data(), tampon.size(), requete));
  // The receive of the test's server relies on this: a buffer of zeros must give 0, the request
  // for whichever comes next.
  EXPECT_EQ(IdRequeteDuTampon(std::vector<uint8_t>(16384).data(), 16384), 0u);
  EXPECT_EQ(NomEnteteReponseHttp(19), "Last-Modified");
  // Request and response names have separate tables, so an index has a meaning within one of them
  // alone. The values checked include the Host index that the test's server uses.
  EXPECT_EQ(NomEnteteReponseHttp(20), "Accept-Ranges");
  EXPECT_EQ(NomEnteteReponseHttp(29), "WWW-Authenticate");
  EXPECT_EQ(kNomsEntetesRequeteHttp[28], "Host");
  EXPECT_EQ(kNomsEntetesRequeteHttp[40], "User-Agent");
}

TEST(ApiServeurHttpEnregistrement, TheKeyOfARecordLeavesOutItsIdentifierAndTheRemotePort) {
  TRequeteHttpRecue requete;
  requete.IdRequete = 7;
  requete.Verbe = VerbeHttp::Get;
  requete.TexteVerbe = "GET";
  requete.UrlBrute = "/a/description.wsdl";
  requete.EntetesConnus[28] = "127.0.0.1:8080";
  requete.AdresseLocale = AdresseDepuisOctets({127, 0, 0, 1}, 8080);
  requete.AdresseDistante = AdresseDepuisOctets({127, 0, 0, 1}, 40001);
  // Goes through the written form, as the key is computed from a record's bytes and not from the
  // structure.
  const auto cle = [](const TRequeteHttpRecue& ARequete) {
    const std::vector<uint8_t> enregistrement = EcrireRequeteHttpRecue(ARequete);
    std::string resultat;
    EXPECT_TRUE(CleRequeteHttpRecue(enregistrement.data(), enregistrement.size(), resultat));
    return resultat;
  };
  const std::string reference = cle(requete);
  TRequeteHttpRecue autreConnexion = requete;
  autreConnexion.IdRequete = 8;
  // The same client asking the same thing on another connection: identifier and port differ, and
  // the key must not. The cases below change the client's address, a header and the local port one
  // at a time, and each must change the key.
  DefinirPortAdresse(autreConnexion.AdresseDistante, 40002);
  EXPECT_EQ(cle(autreConnexion), reference);
  TRequeteHttpRecue autreClient = requete;
  autreClient.AdresseDistante = AdresseDepuisOctets({127, 0, 0, 2}, 40001);
  EXPECT_NE(cle(autreClient), reference);
  TRequeteHttpRecue autreEntete = requete;
  autreEntete.AutresEntetes.emplace_back("X-Autre", "1");
  EXPECT_NE(cle(autreEntete), reference);
  TRequeteHttpRecue autrePort = requete;
  autrePort.AdresseLocale = AdresseDepuisOctets({127, 0, 0, 1}, 8081);
  EXPECT_NE(cle(autrePort), reference);

  // A buffer that holds no whole record gives no key.
  const std::vector<uint8_t> enregistrement = EcrireRequeteHttpRecue(requete);
  std::string resultat;
  // One byte short of the whole record is enough for a refusal, as is a buffer cut to its first 16
  // bytes.
  EXPECT_FALSE(CleRequeteHttpRecue(enregistrement.data(), enregistrement.size() - 1, resultat));
  EXPECT_FALSE(CleRequeteHttpRecue(enregistrement.data(), 16, resultat));
}

}  // namespace
}  // namespace ql::platform::test_ApiServeurHttp
