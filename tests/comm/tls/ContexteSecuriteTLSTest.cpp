/*
 * Exercises a TLS context that is fed and drained through byte buffers: received bytes go in by
 * AjouterDonneesRecues, bytes to send come out by ExtraireDonneesAEnvoyer, and plain text passes
 * through Chiffrer and ExtraireDonneesDechiffrees. The first tests join a client and a server
 * context in memory with Pomper. The later ones put an openssl process at the other end and carry
 * the bytes over a loopback socket with TLiaisonSocket. In both cases Demarrer must come first,
 * and the handshake must finish before Chiffrer is accepted.
 */
#include "comm/tls/ContexteSecuriteTLS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "framework/base/Exception.h"
#include "platform/reseau/SocketTcp.h"
#include "platform/systeme/Processus.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ContexteSecuriteTLS {
namespace {

constexpr uint32_t kExigencesClient = 0x801C;
constexpr uint32_t kExigencesServeur = 0x1001C;
// The number in parentheses is the state the context was in when it refused the call: 1 during the
// handshake, while a call on an abandoned context reports 5.
const String kMessageEtat1 =
    u"L'échange ne peut pas être sécurisé avec TLS car le contexte de sécurité SChannel n'est pas dans l'état "
    u"attendu (1).";

std::vector<uint8_t> Octets(std::string_view ATexte) { return {ATexte.begin(), ATexte.end()}; }
std::string Texte(const std::vector<uint8_t>& AOctets) { return {AOctets.begin(), AOctets.end()}; }

// Moves what each context has to send to the other until a round moves
// nothing.
void Pomper(IContexteSecuriteTLS& A, IContexteSecuriteTLS& B) {
  // The loop ends only after a full round in which neither side had anything to send. An exception
  // from either context passes through to the caller, which the failure tests rely on.
  for (bool deplace = true; deplace;) {
    deplace = false;
    // A sends first, so what B answers to it already travels back in the same round.
    for (auto [source, destination] : {std::pair{&A, &B}, std::pair{&B, &A}}) {
      const std::vector<uint8_t> octets = source->ExtraireDonneesAEnvoyer();
      if (octets.empty()) continue;
      destination->AjouterDonneesRecues(octets);
      deplace = true;
    }
  }
}

// The sizes of the application-data records in TLS bytes.
std::vector<std::size_t> TaillesEnregistrements(const std::vector<uint8_t>& AOctets) {
  std::vector<std::size_t> tailles;
  // A record starts with five bytes: type, two of version, then the length with its high byte
  // first. Length bytes 0x40 and 0x11 give 64 * 256 + 17 = 16401, and the next header is 16406
  // bytes further on. Fewer than five bytes left end the loop.
  for (std::size_t i = 0; i + 5 <= AOctets.size();) {
    const std::size_t taille = (std::size_t{AOctets[i + 3]} << 8) | AOctets[i + 4];
    // Type 23 is application data. TLS 1.3 also gives this outer type to encrypted handshake
    // messages, so the bytes passed in must be taken after the handshake has been drained.
    if (AOctets[i] == 23) tailles.push_back(taille);
    i += 5 + taille;
  }
  return tailles;
}

// Gives each test a new client and server that have not been started. A test may replace either
// one before Etablir, for instance to change the expected name or to drop an abandoned context.
class ContexteSecuriteTLS : public ::testing::Test {
 protected:
  void SetUp() override {
    FMagasins.InstallerAutorites();
    FServeur = Serveur();
    FClient = Client();
  }

  IPtr<IContexteSecuriteTLS> Serveur(bool AAnciennes = false) {
    return CreerContexteSecuriteTLS(
        CreerInfoIdentificationTLSServeur(CertificatTLSDeTest("serveur.exemple.pem"), AAnciennes, kExigencesServeur));
  }
  // ANom is the name the client expects to find in the server's certificate.
  IPtr<IContexteSecuriteTLS> Client(StringView ANom = u"serveur.exemple") {
    return CreerContexteSecuriteTLS(CreerInfoIdentificationTLSClient(ANom, false, nullptr, kExigencesClient));
  }
  // A client and a server in state 2.
  void Etablir() {
    // A failed ASSERT leaves only this helper; the calling test carries on after it.
    FServeur->Demarrer();
    FClient->Demarrer();
    Pomper(*FClient, *FServeur);
    ASSERT_EQ(FClient->GetEtat(), kEtatTLSEtabli);
    ASSERT_EQ(FServeur->GetEtat(), kEtatTLSEtabli);
  }

  // Declared before the contexts, so it is destroyed after them and the installed certificates
  // outlast their users.
  TMagasinsCertificatsDeTest FMagasins;
  IPtr<IContexteSecuriteTLS> FServeur;
  IPtr<IContexteSecuriteTLS> FClient;
};

TEST_F(ContexteSecuriteTLS, EchangeCompletEnMemoire) {
  EXPECT_EQ(FClient->GetEtat(), kEtatTLSNonDemarre);
  Etablir();
  // Starts with the opposite of the expected value, which proves that the call writes it.
  bool obsolete = true;
  EXPECT_EQ(FClient->GetDescriptionProtocole(obsolete), u"TLS 1.3, TLS_AES_256_GCM_SHA384 (0x1302)");
  EXPECT_FALSE(obsolete);

  FClient->Chiffrer(Octets("Bonjour"));
  FServeur->AjouterDonneesRecues(FClient->ExtraireDonneesAEnvoyer());
  EXPECT_EQ(Texte(FServeur->ExtraireDonneesDechiffrees()), "Bonjour");
  FServeur->Chiffrer(Octets("Au revoir"));
  Pomper(*FServeur, *FClient);
  EXPECT_EQ(Texte(FClient->ExtraireDonneesDechiffrees()), "Au revoir");

  FClient->Terminer();
  // Terminer only prepares the closure. The client reaches the closed state once its message has
  // gone out and the server's answer has come back through the pump.
  EXPECT_EQ(FClient->GetEtat(), kEtatTLSFermeture);
  Pomper(*FClient, *FServeur);
  EXPECT_EQ(FServeur->GetEtat(), kEtatTLSFerme);
  EXPECT_EQ(FClient->GetEtat(), kEtatTLSFerme);

  // A closed context starts again, on a new connection.
  FServeur->Demarrer();
  FClient->Demarrer();
  Pomper(*FClient, *FServeur);
  EXPECT_EQ(FClient->GetEtat(), kEtatTLSEtabli);
}

TEST_F(ContexteSecuriteTLS, PremierMessageEnDeuxMoities) {
  FServeur->Demarrer();
  FClient->Demarrer();
  // Taken by hand rather than through Pomper, so that the message can be cut in two.
  const std::vector<uint8_t> hello = FClient->ExtraireDonneesAEnvoyer();
  ASSERT_GT(hello.size(), 10u);
  const std::size_t moitie = hello.size() / 2;
  // Half a message is neither an error nor something to answer: the server keeps the bytes and
  // stays in negotiation until the rest arrives. In these tests the result is false for incomplete
  // input and true when decrypted data came out.
  EXPECT_FALSE(FServeur->AjouterDonneesRecues({hello.begin(), hello.begin() + static_cast<std::ptrdiff_t>(moitie)}));
  EXPECT_TRUE(FServeur->ExtraireDonneesAEnvoyer().empty());
  EXPECT_EQ(FServeur->GetEtat(), kEtatTLSNegociation);
  FServeur->AjouterDonneesRecues({hello.begin() + static_cast<std::ptrdiff_t>(moitie), hello.end()});
  const std::vector<uint8_t> reponse = FServeur->ExtraireDonneesAEnvoyer();
  EXPECT_FALSE(reponse.empty());
  FClient->AjouterDonneesRecues(reponse);
  Pomper(*FClient, *FServeur);
  EXPECT_EQ(FServeur->GetEtat(), kEtatTLSEtabli);
}

TEST_F(ContexteSecuriteTLS, FinDeNegociationEtPremierEnregistrementEnUnAppel) {
  FServeur->Demarrer();
  FClient->Demarrer();
  FServeur->AjouterDonneesRecues(FClient->ExtraireDonneesAEnvoyer());
  // The client is established as soon as it has read the server's messages, while its own last
  // handshake message still waits to be sent. That lets the next Chiffrer put a record right
  // behind it.
  FClient->AjouterDonneesRecues(FServeur->ExtraireDonneesAEnvoyer());
  ASSERT_EQ(FClient->GetEtat(), kEtatTLSEtabli);
  // The client's last handshake message and its first record together.
  FClient->Chiffrer(Octets("tout de suite"));
  EXPECT_TRUE(FServeur->AjouterDonneesRecues(FClient->ExtraireDonneesAEnvoyer()));
  EXPECT_EQ(FServeur->GetEtat(), kEtatTLSEtabli);
  EXPECT_EQ(Texte(FServeur->ExtraireDonneesDechiffrees()), "tout de suite");
}

TEST_F(ContexteSecuriteTLS, MessageLongEnPlusieursEnregistrements) {
  Etablir();
  // TLS allows at most 16384 bytes of plain text in a record, so 40000 bytes need three: 16384 +
  // 16384 + 7232.
  std::vector<uint8_t> long_(40000);
  for (std::size_t i = 0; i < long_.size(); ++i) long_[i] = static_cast<uint8_t>(i * 7);
  FClient->Chiffrer(long_);
  // An empty message must add no record; the count of three below would show one.
  FClient->Chiffrer({});
  const std::vector<uint8_t> enregistrements = FClient->ExtraireDonneesAEnvoyer();
  const std::vector<std::size_t> tailles = TaillesEnregistrements(enregistrements);
  ASSERT_EQ(tailles.size(), 3u);
  // 256 bytes is the room TLS 1.3 grants for encryption overhead, which puts the limit at 16640.
  for (std::size_t taille : tailles) EXPECT_LE(taille, 16384u + 256u);
  // A partial record waits for its end.
  const auto milieu = enregistrements.begin() + 100;
  EXPECT_FALSE(FServeur->AjouterDonneesRecues({enregistrements.begin(), milieu}));
  EXPECT_TRUE(FServeur->AjouterDonneesRecues({milieu, enregistrements.end()}));
  EXPECT_EQ(FServeur->ExtraireDonneesDechiffrees(), long_);
}

TEST_F(ContexteSecuriteTLS, EtatsRefuses) {
  // No server answers here, so the client stays in the handshake state, where encrypting is
  // refused.
  FClient->Demarrer();
  EXPECT_EQ(MessageLeve([&] { FClient->Chiffrer(Octets("trop tot")); }), kMessageEtat1);
  EXPECT_EQ(FClient->GetEtat(), kEtatTLSAbandonne);
  // The first handshake message that Demarrer had prepared is dropped when the context is
  // abandoned.
  EXPECT_TRUE(FClient->ExtraireDonneesAEnvoyer().empty());
  // Unlike a closed context, an abandoned one cannot be started again; a new object is needed.
  EXPECT_NE(MessageLeve([&] { FClient->Demarrer(); }).find(u"(5)."), String::npos);
  EXPECT_EQ(FClient->GetEtat(), kEtatTLSAbandonne);

  // Terminer does nothing in states 0, 3, 4 and 5.
  FClient->Terminer();
  EXPECT_EQ(FClient->GetEtat(), kEtatTLSAbandonne);
  IPtr<IContexteSecuriteTLS> neuf = Client();
  neuf->Terminer();
  EXPECT_EQ(neuf->GetEtat(), kEtatTLSNonDemarre);
  FClient = Client();
  Etablir();
  FServeur->Terminer();
  const std::vector<uint8_t> fermeture = FServeur->ExtraireDonneesAEnvoyer();
  // The first closure message has already been taken out, so anything extracted after this second
  // call would be a duplicate.
  FServeur->Terminer();
  EXPECT_EQ(FServeur->GetEtat(), kEtatTLSFermeture);
  EXPECT_TRUE(FServeur->ExtraireDonneesAEnvoyer().empty());
  FClient->AjouterDonneesRecues(fermeture);
  EXPECT_EQ(FClient->GetEtat(), kEtatTLSFerme);
  FClient->Terminer();
  EXPECT_EQ(FClient->GetEtat(), kEtatTLSFerme);

  // Terminer during the handshake abandons.
  IPtr<IContexteSecuriteTLS> enCours = Client();
  enCours->Demarrer();
  EXPECT_EQ(MessageLeve([&] { enCours->Terminer(); }), kMessageEtat1);
  EXPECT_EQ(enCours->GetEtat(), kEtatTLSAbandonne);
}

TEST_F(ContexteSecuriteTLS, EchecsDuMoteur) {
  // A name the certificate does not carry.
  FClient = Client(u"autre.exemple");
  FServeur->Demarrer();
  FClient->Demarrer();
  // The client's refusal leaves Pomper as an exception, and MessageLeve returns its text.
  const String message = MessageLeve([&] { Pomper(*FClient, *FServeur); });
  EXPECT_TRUE(message.starts_with(u"Impossible de sécuriser l'échange avec TLS (0x80090322 - ")) << StringVersUtf8(message);
  EXPECT_EQ(FClient->GetEtat(), kEtatTLSAbandonne);

  // A damaged record: the data already decrypted stay.
  FClient = Client();
  FServeur = Serveur();
  Etablir();
  FClient->Chiffrer(Octets("intact"));
  // The decrypted text is deliberately left in the server here and read only after the failure.
  FServeur->AjouterDonneesRecues(FClient->ExtraireDonneesAEnvoyer());
  FClient->Chiffrer(Octets("abime"));
  std::vector<uint8_t> abime = FClient->ExtraireDonneesAEnvoyer();
  // The record ends with its authentication tag, so one flipped bit there is enough to make
  // decryption fail.
  abime.back() ^= 1;
  EXPECT_TRUE(MessageLeve([&] { FServeur->AjouterDonneesRecues(abime); })
                  .starts_with(u"Impossible de sécuriser l'échange avec TLS (0x"));
  EXPECT_EQ(FServeur->GetEtat(), kEtatTLSAbandonne);
  EXPECT_EQ(Texte(FServeur->ExtraireDonneesDechiffrees()), "intact");

  // A server certificate without its key.
  EXPECT_TRUE(MessageLeve([&] {
                // The .crt file is used here in place of the .pem that Serveur loads. The failure
                // comes while the credentials are created, before there is any context.
                CreerInfoIdentificationTLSServeur(CertificatTLSDeTest("serveur.exemple.crt"), false, kExigencesServeur);
              }).starts_with(u"Impossible de sécuriser l'échange avec TLS (0x8009030E - "));
}

// The processes of process group AGroupe that have not ended.
std::vector<uint32_t> ProcessusDuGroupe(uint32_t AGroupe) {
  std::vector<uint32_t> membres;
  for (const uint32_t pid : platform::IdentifiantsProcessus()) {
    // A process may end between the listing and this read. The line then stays empty, no
    // parenthesis is found, and the process is skipped.
    std::ifstream fichier("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(fichier, stat);
    // "pid (name) state parent group ...": the name may hold anything.
    const std::size_t finNom = stat.rfind(')');
    if (finNom == std::string::npos) continue;
    // Reading starts after the last parenthesis, so a name cannot shift the fields: "42 (a) b) S 1
    // 40" leaves "S 1 40", that is state S, parent 1 and group 40.
    std::istringstream champs(stat.substr(finNom + 1));
    char etat = 0;
    uint32_t parent = 0;
    uint32_t groupe = 0;
    // State Z is a process that has ended but has not been collected by its parent, so it does not
    // count as running.
    if (champs >> etat >> parent >> groupe && groupe == AGroupe && etat != 'Z') membres.push_back(pid);
  }
  return membres;
}

// openssl s_server or s_client on 127.0.0.1, ended after 30 s at most even
// when the test program dies (timeout), and with the pair object otherwise.
class TPairOpenssl {
 public:
  explicit TPairOpenssl(std::vector<std::string> AArguments) {
    // The shell receives the folder as $0 and the openssl arguments as "$@", so none of them is
    // parsed again as shell text. Because of exec, timeout takes the shell's place, leaving two
    // processes: timeout and openssl.
    std::vector<std::string> commande = {"/bin/sh", "-c", "cd \"$0\" && exec timeout 30 openssl \"$@\"",
                                         DossierPkiTLS().string()};
    commande.insert(commande.end(), AArguments.begin(), AArguments.end());
    FProcessus.emplace("/bin/sh", commande, true);
  }

  // Reads its output up to the first line that holds AMarque; the lines
  // read, or nothing when it ends first.
  std::optional<std::vector<std::string>> LireJusqua(std::string_view AMarque) {
    std::vector<std::string> lignes;
    // Lines are consumed as they are read, so the next call carries on after the marker. Tests
    // must therefore wait for markers in the order openssl prints them.
    while (std::optional<std::string> ligne = FProcessus->LireLigne()) {
      lignes.push_back(*ligne);
      if (ligne->find(AMarque) != std::string::npos) return lignes;
    }
    ADD_FAILURE() << "openssl ended before \"" << AMarque << "\"";
    return std::nullopt;
  }
  void Ecrire(const std::string& ATexte) { EXPECT_TRUE(FProcessus->EcrireEntree(ATexte)); }
  // Its processes still running: the wrapper and openssl, in the wrapper's
  // process group.
  std::vector<uint32_t> Processus() const {
    // The child's process number is used as the group number, which requires the child to lead its
    // own group.
    return ProcessusDuGroupe(static_cast<uint32_t>(FProcessus->Identifiant()));
  }

 private:
  std::optional<platform::TProcessusEnfant> FProcessus;
};

// Carries bytes between a context and its peer's socket.
class TLiaisonSocket {
 public:
  TLiaisonSocket(platform::TSocketTcp ASocket, IContexteSecuriteTLS& AContexte)
      : FSocket(std::move(ASocket)), FContexte(AContexte) {}

  // Pumps until ACondition holds (false after 10 s or when the peer closes
  // first); every state the context goes through is noted in Etats.
  bool PomperJusqua(const std::function<bool()>& ACondition) {
    // A steady clock keeps the limit right even if the system time is changed.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < limite) {
      std::vector<uint8_t> aEnvoyer = FContexte.ExtraireDonneesAEnvoyer();
      // The socket may take only part of the data, or none. With 1000 bytes of which 600 are
      // taken, the next write starts at offset 600 with 400 left; a write of 0 bytes waits 1 ms
      // and tries again.
      for (std::size_t envoyes = 0; envoyes < aEnvoyer.size();) {
        const std::size_t n = FSocket.EcrireUnePartie(aEnvoyer.data() + envoyes, aEnvoyer.size() - envoyes);
        if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        envoyes += n;
      }
      // Tested only once everything pending is sent, so a condition that is always true turns the
      // call into a plain flush.
      if (ACondition()) return true;
      uint8_t tampon[65536];
      const std::size_t lus = FSocket.LireUnePartie(tampon, sizeof tampon);
      if (lus > 0) {
        FContexte.AjouterDonneesRecues({tampon, tampon + lus});
        // Noted after each read that brought data, so a passing state remains visible after the
        // context has left it.
        Etats.insert(FContexte.GetEtat());
        continue;
      }
      // Reading nothing means either that no data has come yet or that the peer has closed. Only
      // the second ends the loop, with a last look at the condition because the final bytes may
      // have met it.
      if (FSocket.FinDeFlux()) return ACondition();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  std::set<uint8_t> Etats;

 private:
  platform::TSocketTcp FSocket;
  // Not owned: once a test has replaced FClient or FServeur, a link built on the old context must
  // not pump again.
  IContexteSecuriteTLS& FContexte;
};

// Port 0 lets the system choose a free port. The temporary listener is destroyed before the caller
// gets the number, which leaves the port open for s_server to bind.
uint16_t PortLibre() { return platform::TEcouteurTcp("127.0.0.1", 0).Port(); }

// Adds one openssl peer at a time to the in-memory fixture. Starting another replaces FPair, so
// process numbers are also collected in a list that outlasts the pair.
class ContexteSecuriteTLSOpenssl : public ContexteSecuriteTLS {
 protected:
  // Every openssl a test started has ended with the test: a server left
  // listening would outlive the test program.
  void TearDown() override {
    // The processes must be listed before the reset, because afterwards the pair can no longer
    // name them.
    if (FPair) Noter(FPair->Processus());
    FPair.reset();
    for (const uint32_t pid : FProcessusOpenssl) {
      if (platform::AttendreFinProcessus(pid, 10000)) continue;
      ADD_FAILURE() << "process " << pid << " of an openssl peer still runs";
      // The test has already failed at this point; killing the process keeps it from staying
      // behind.
      platform::TuerProcessus(pid);
    }
  }
  void Noter(const std::vector<uint32_t>& AProcessus) {
    FProcessusOpenssl.insert(FProcessusOpenssl.end(), AProcessus.begin(), AProcessus.end());
  }

  // Our client on an s_server started with AOptions.
  std::unique_ptr<TLiaisonSocket> ConnecterAServeur(const std::vector<std::string>& AOptions) {
    const std::string port = std::to_string(PortLibre());
    std::vector<std::string> arguments = {"s_server", "-accept", "127.0.0.1:" + port, "-cert", "serveur.exemple.crt",
                                          "-key", "serveur.exemple.key", "-cert_chain", "inter.crt"};
    arguments.insert(arguments.end(), AOptions.begin(), AOptions.end());
    FPair.emplace(arguments);
    // Connecting before s_server listens would be refused, hence the wait for its marker. The null
    // result is why callers assert on the link first.
    if (!FPair->LireJusqua("ACCEPT")) return nullptr;
    // Listening: the wrapper and s_server run.
    const std::vector<uint32_t> processus = FPair->Processus();
    // These are timeout and openssl, since the shell has been replaced by exec.
    EXPECT_EQ(processus.size(), 2u);
    Noter(processus);
    auto liaison = std::make_unique<TLiaisonSocket>(
        platform::TSocketTcp::Connecter("127.0.0.1", static_cast<uint16_t>(std::stoi(port))), *FClient);
    // The first handshake message is only prepared here; it leaves with the first PomperJusqua.
    FClient->Demarrer();
    return liaison;
  }
  // Our server for an s_client started with AOptions.
  std::unique_ptr<TLiaisonSocket> AccepterClient(const std::vector<std::string>& AOptions) {
    // The listener opens before s_client starts, so the connection has somewhere to arrive. It is
    // local to this method, and only the accepted socket lives on in the link.
    platform::TEcouteurTcp ecouteur("127.0.0.1", 0);
    std::vector<std::string> arguments = {"s_client", "-connect", "127.0.0.1:" + std::to_string(ecouteur.Port()),
                                          "-servername", "serveur.exemple", "-CAfile", "racine.crt",
                                          "-verify_return_error"};
    arguments.insert(arguments.end(), AOptions.begin(), AOptions.end());
    FPair.emplace(arguments);
    auto liaison = std::make_unique<TLiaisonSocket>(ecouteur.Accepter(), *FServeur);
    Noter(FPair->Processus());
    FServeur->Demarrer();
    return liaison;
  }
  // The context is captured by reference, so the condition must not be used after that context has
  // been replaced.
  std::function<bool()> Etat(IContexteSecuriteTLS& AContexte, uint8_t AEtat) {
    return [&AContexte, AEtat] { return AContexte.GetEtat() == AEtat; };
  }
  // The text can arrive in several pieces, and each extraction hands over only what is new, so the
  // pieces are added up. The shared pointer keeps one total across copies of the function object.
  // The match is exact: a surplus byte makes it fail for good.
  std::function<bool()> Recu(IContexteSecuriteTLS& AContexte, const std::string& ATexte) {
    return [&AContexte, ATexte, recu = std::make_shared<std::string>()] {
      *recu += Texte(AContexte.ExtraireDonneesDechiffrees());
      return *recu == ATexte;
    };
  }

  std::optional<TPairOpenssl> FPair;
  // The processes of every peer started, checked in TearDown.
  std::vector<uint32_t> FProcessusOpenssl;
};

TEST_F(ContexteSecuriteTLSOpenssl, NotreClientEtSServer) {
  // TLS 1.2 is forced because TLS 1.3 has no renegotiation, which this test asks for further down.
  auto liaison = ConnecterAServeur({"-tls1_2"});
  ASSERT_TRUE(liaison);
  ASSERT_TRUE(liaison->PomperJusqua(Etat(*FClient, kEtatTLSEtabli)));
  bool obsolete = true;
  const String description = FClient->GetDescriptionProtocole(obsolete);
  EXPECT_EQ(description, u"TLS 1.2, TLS_ECDHE_ECDSA_WITH_AES_256_GCM_SHA384 (0xC02C)");
  EXPECT_FALSE(obsolete);

  FClient->Chiffrer(Octets("bonjour du client\n"));
  // Sends the encrypted text and returns without waiting for an answer.
  ASSERT_TRUE(liaison->PomperJusqua([] { return true; }));
  EXPECT_TRUE(FPair->LireJusqua("bonjour du client"));
  FPair->Ecrire("bonjour du serveur\n");
  EXPECT_TRUE(liaison->PomperJusqua(Recu(*FClient, "bonjour du serveur\n")));

  // The server asks a new handshake.
  liaison->Etats.clear();
  // A line starting with r is a command to s_server, which starts a new handshake instead of
  // sending the text.
  FPair->Ecrire("r\n");
  // Being established is not enough, as that already holds before the request is read; the
  // negotiation state must also have been seen since Etats was cleared.
  EXPECT_TRUE(liaison->PomperJusqua([&] { return liaison->Etats.contains(kEtatTLSNegociation) &&
                                                 FClient->GetEtat() == kEtatTLSEtabli; }));
  FPair->Ecrire("apres\n");
  EXPECT_TRUE(liaison->PomperJusqua(Recu(*FClient, "apres\n")));

  FClient->Terminer();
  EXPECT_TRUE(liaison->PomperJusqua(Etat(*FClient, kEtatTLSFerme)));
}

TEST_F(ContexteSecuriteTLSOpenssl, NotreServeurEtSClient) {
  auto liaison = AccepterClient({"-tls1_2"});
  ASSERT_TRUE(liaison->PomperJusqua(Etat(*FServeur, kEtatTLSEtabli)));
  // Confirms that the client accepted the server's certificate chain, not merely that the
  // handshake ended.
  ASSERT_TRUE(FPair->LireJusqua("Verify return code: 0 (ok)"));
  FPair->Ecrire("bonjour du client\n");
  EXPECT_TRUE(liaison->PomperJusqua(Recu(*FServeur, "bonjour du client\n")));
  FServeur->Chiffrer(Octets("bonjour du serveur\n"));
  ASSERT_TRUE(liaison->PomperJusqua([] { return true; }));
  EXPECT_TRUE(FPair->LireJusqua("bonjour du serveur"));

  FServeur->Terminer();
  EXPECT_TRUE(liaison->PomperJusqua(Etat(*FServeur, kEtatTLSFerme)));
}

// A new handshake asked by the client is refused: the server never starts
// one, and the client, refused, ends the connection.
TEST_F(ContexteSecuriteTLSOpenssl, RenegociationDemandeeParLeClientRefusee) {
  auto liaison = AccepterClient({"-tls1_2"});
  ASSERT_TRUE(liaison->PomperJusqua(Etat(*FServeur, kEtatTLSEtabli)));
  ASSERT_TRUE(FPair->LireJusqua("Verify return code: 0 (ok)"));

  liaison->Etats.clear();
  // R is the s_client command that asks for a new handshake.
  FPair->Ecrire("R\n");
  ASSERT_TRUE(FPair->LireJusqua("RENEGOTIATING"));
  FPair->Ecrire("apres\n");
  // The pump may raise an exception or simply stop when the client leaves. Neither outcome is
  // asserted; the text only helps to explain a failure below.
  const String message = MessageLeve([&] { liaison->PomperJusqua(Recu(*FServeur, "apres\n")); });
  EXPECT_FALSE(liaison->Etats.contains(kEtatTLSNegociation)) << StringVersUtf8(message);
  EXPECT_NE(FServeur->GetEtat(), kEtatTLSEtabli);
}

TEST_F(ContexteSecuriteTLSOpenssl, Tls10SeulementSiLesAnciennesVersionsSontPermises) {
  // OpenSSL's higher security levels rule out TLS 1.0, so level 0 is needed for the client to
  // offer it at all.
  const std::vector<std::string> tls10 = {"-tls1", "-cipher", "DEFAULT:@SECLEVEL=0"};
  auto refuse = AccepterClient(tls10);
  EXPECT_TRUE(MessageLeve([&] { refuse->PomperJusqua(Etat(*FServeur, kEtatTLSEtabli)); })
                  .starts_with(u"Impossible de sécuriser l'échange avec TLS (0x80090331 - "));
  EXPECT_EQ(FServeur->GetEtat(), kEtatTLSAbandonne);

  // The first server is abandoned by its refusal, so a new one is created, this time with the old
  // versions permitted.
  FServeur = Serveur(true);
  auto permis = AccepterClient(tls10);
  ASSERT_TRUE(permis->PomperJusqua(Etat(*FServeur, kEtatTLSEtabli)));
  // Starts false so that the expected true can only come from the call.
  bool obsolete = false;
  EXPECT_TRUE(FServeur->GetDescriptionProtocole(obsolete).starts_with(u"TLS 1.0, TLS_ECDHE_ECDSA_WITH_"));
  EXPECT_TRUE(obsolete);
}

TEST_F(ContexteSecuriteTLSOpenssl, CertificatClientChercheDansMY) {
  // "MY" holds no certificate of the server's authorities: the handshake
  // goes on without one.
  FMagasins.Installer(u"MY", false, "autosigne.pem");
  // With -verify, s_server asks for a client certificate but accepts a client that has none.
  auto sans = ConnecterAServeur({"-verify", "1", "-CAfile", "racine.crt"});
  ASSERT_TRUE(sans);
  EXPECT_TRUE(sans->PomperJusqua(Etat(*FClient, kEtatTLSEtabli)));
  // s_server prints the client's certificate before this marker, so the lines read up to it show
  // whether one was presented.
  const auto lignesSans = FPair->LireJusqua("CIPHER is");
  ASSERT_TRUE(lignesSans);
  EXPECT_TRUE(std::none_of(lignesSans->begin(), lignesSans->end(),
                           [](const std::string& L) { return L.find("CN = client") != std::string::npos; }));

  // The root's client certificate is found and presented.
  FMagasins.Installer(u"MY", false, "client.pem");
  // A new client is needed because the previous one is already connected; it is created after the
  // certificate has been installed.
  FClient = Client();
  auto avec = ConnecterAServeur({"-verify", "1", "-CAfile", "racine.crt"});
  ASSERT_TRUE(avec);
  EXPECT_TRUE(avec->PomperJusqua(Etat(*FClient, kEtatTLSEtabli)));
  const auto lignesAvec = FPair->LireJusqua("CIPHER is");
  ASSERT_TRUE(lignesAvec);
  EXPECT_TRUE(std::any_of(lignesAvec->begin(), lignesAvec->end(),
                          [](const std::string& L) { return L.find("CN = client") != std::string::npos; }));
}

}  // namespace
}  // namespace ql::test_ContexteSecuriteTLS
