/*
 * Runs a TLS client and a TLS server against each other in memory: the bytes that one context has
 * to send are taken out and handed to the other as received data, with no socket between them. The
 * fixture installs test authorities, then creates one context for each side, and Etablir starts
 * both and pumps until both are established. From there the tests encrypt on one side and read the
 * clear text on the other, cut the byte stream at awkward places, close and restart, and provoke
 * failures. A context moves through numbered states, and a refused call or an engine failure
 * leaves it abandoned.
 */
#include "comm/ContexteSecuriteTLS.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "framework/base/Exception.h"
#include "platform/SocketTcp.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ContexteSecuriteTLS {
namespace {

constexpr uint32_t kExigencesClient = 0x801C;
constexpr uint32_t kExigencesServeur = 0x1001C;
// The number in brackets is the state the context was in when it refused: 1 is a handshake that
// has started and not finished.
const String kMessageEtat1 =
    u"L'échange ne peut pas être sécurisé avec TLS car le contexte de sécurité SChannel n'est pas dans l'état "
    u"attendu (1).";

std::vector<uint8_t> Octets(std::string_view ATexte) { return {ATexte.begin(), ATexte.end()}; }
std::string Texte(const std::vector<uint8_t>& AOctets) { return {AOctets.begin(), AOctets.end()}; }

// Moves what each context has to send to the other until a round moves
// nothing.
void Pomper(IContexteSecuriteTLS& A, IContexteSecuriteTLS& B) {
  // Ends after a round in which neither side had anything to send. The pairs are taken in argument
  // order, so with the client first its hello reaches the server and the answer returns within the
  // same round. An exception from a context leaves the loop at once, which EchecsDuMoteur relies
  // on.
  for (bool deplace = true; deplace;) {
    deplace = false;
    for (auto [source, destination] : {std::pair{&A, &B}, std::pair{&B, &A}}) {
      const std::vector<uint8_t> octets = source->ExtraireDonneesAEnvoyer();
      // An empty extraction must not count as a move, or the loop would not end.
      if (octets.empty()) continue;
      destination->AjouterDonneesRecues(octets);
      deplace = true;
    }
  }
}

// The sizes of the application-data records in TLS bytes.
std::vector<std::size_t> TaillesEnregistrements(const std::vector<uint8_t>& AOctets) {
  std::vector<std::size_t> tailles;
  // A TLS record starts with five bytes: its type, two of version and two of length. The loop
  // stops once fewer than five bytes remain.
  for (std::size_t i = 0; i + 5 <= AOctets.size();) {
    // The length is big-endian and leaves out the header: bytes 0x40 0x11 give 16401.
    const std::size_t taille = (std::size_t{AOctets[i + 3]} << 8) | AOctets[i + 4];
    // Type 23 is application data. TLS 1.3 also gives it to encrypted handshake messages, so a
    // count of data records is exact only on bytes taken after the handshake.
    if (AOctets[i] == 23) tailles.push_back(taille);
    i += 5 + taille;
  }
  return tailles;
}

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
  // ANom is the name the client expects in the server's certificate; the default matches the
  // certificate that Serveur loads.
  IPtr<IContexteSecuriteTLS> Client(StringView ANom = u"serveur.exemple") {
    return CreerContexteSecuriteTLS(CreerInfoIdentificationTLSClient(ANom, false, nullptr, kExigencesClient));
  }
  // A client and a server in state 2.
  void Etablir() {
    FServeur->Demarrer();
    FClient->Demarrer();
    Pomper(*FClient, *FServeur);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(FClient->GetEtat(), kEtatTLSEtabli);
    ASSERT_EQ(FServeur->GetEtat(), kEtatTLSEtabli);
  }

  // Declared before the contexts, so it is destroyed after they are released.
  TMagasinsCertificatsDeTest FMagasins;
  IPtr<IContexteSecuriteTLS> FServeur;
  IPtr<IContexteSecuriteTLS> FClient;
};

TEST_F(ContexteSecuriteTLS, EchangeCompletEnMemoire) {
  EXPECT_EQ(FClient->GetEtat(), kEtatTLSNonDemarre);
  Etablir();
  // Starts at true so that the check below proves the call wrote it.
  bool obsolete = true;
  EXPECT_EQ(FClient->GetDescriptionProtocole(obsolete), u"TLS 1.3, TLS_AES_256_GCM_SHA384 (0x1302)");
  EXPECT_FALSE(obsolete);

  FClient->Chiffrer(Octets("Bonjour"));
  FServeur->AjouterDonneesRecues(FClient->ExtraireDonneesAEnvoyer());
  EXPECT_EQ(Texte(FServeur->ExtraireDonneesDechiffrees()), "Bonjour");
  FServeur->Chiffrer(Octets("Au revoir"));
  Pomper(*FServeur, *FClient);
  EXPECT_EQ(Texte(FClient->ExtraireDonneesDechiffrees()), "Au revoir");

  // The side that closes first waits in kEtatTLSFermeture; the pump then carries the closing
  // bytes, after which both sides are closed.
  FClient->Terminer();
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
  const std::vector<uint8_t> hello = FClient->ExtraireDonneesAEnvoyer();
  ASSERT_GT(hello.size(), 10u);
  const std::size_t moitie = hello.size() / 2;
  // Half a hello yields no answer and no error: the server keeps the bytes and stays in
  // negotiation. The second half is sent alone below, so the handshake can only finish if the
  // first was kept.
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
  FClient->AjouterDonneesRecues(FServeur->ExtraireDonneesAEnvoyer());
  // One round trip is enough for the client, while the server still lacks the client's last
  // handshake message.
  ASSERT_EQ(FClient->GetEtat(), kEtatTLSEtabli);
  // The client's last handshake message and its first record together.
  FClient->Chiffrer(Octets("tout de suite"));
  // The server has to finish its handshake and then decrypt what remains of the same buffer, with
  // no further call to wake it.
  EXPECT_TRUE(FServeur->AjouterDonneesRecues(FClient->ExtraireDonneesAEnvoyer()));
  EXPECT_EQ(FServeur->GetEtat(), kEtatTLSEtabli);
  EXPECT_EQ(Texte(FServeur->ExtraireDonneesDechiffrees()), "tout de suite");
}

TEST_F(ContexteSecuriteTLS, MessageLongEnPlusieursEnregistrements) {
  Etablir();
  std::vector<uint8_t> long_(40000);
  for (std::size_t i = 0; i < long_.size(); ++i) long_[i] = static_cast<uint8_t>(i * 7);
  FClient->Chiffrer(long_);
  // Empty data adds no record, so the count below stays at three: 16384 + 16384 + 7232 = 40000.
  FClient->Chiffrer({});
  const std::vector<uint8_t> enregistrements = FClient->ExtraireDonneesAEnvoyer();
  const std::vector<std::size_t> tailles = TaillesEnregistrements(enregistrements);
  ASSERT_EQ(tailles.size(), 3u);
  // A TLS 1.3 record carries at most 16384 bytes of content, and encryption may add up to 256.
  for (std::size_t taille : tailles) EXPECT_LE(taille, 16384u + 256u);
  // A partial record waits for its end.
  const auto milieu = enregistrements.begin() + 100;
  EXPECT_FALSE(FServeur->AjouterDonneesRecues({enregistrements.begin(), milieu}));
  EXPECT_TRUE(FServeur->AjouterDonneesRecues({milieu, enregistrements.end()}));
  EXPECT_EQ(FServeur->ExtraireDonneesDechiffrees(), long_);
}

TEST_F(ContexteSecuriteTLS, EtatsRefuses) {
  FClient->Demarrer();
  EXPECT_EQ(MessageLeve([&] { FClient->Chiffrer(Octets("trop tot")); }), kMessageEtat1);
  EXPECT_EQ(FClient->GetEtat(), kEtatTLSAbandonne);
  // The hello that was waiting to be sent is dropped with the abandoned context.
  EXPECT_TRUE(FClient->ExtraireDonneesAEnvoyer().empty());
  // An abandoned context (state 5) refuses to start again, unlike a closed one. Its message is
  // compared by its ending only.
  EXPECT_NE(MessageLeve([&] { FClient->Demarrer(); }).find(u"(5)."), String::npos);
  EXPECT_EQ(FClient->GetEtat(), kEtatTLSAbandonne);

  // Terminer does nothing in states 0, 3, 4 and 5.
  FClient->Terminer();
  EXPECT_EQ(FClient->GetEtat(), kEtatTLSAbandonne);
  IPtr<IContexteSecuriteTLS> neuf = Client();
  neuf->Terminer();
  EXPECT_EQ(neuf->GetEtat(), kEtatTLSNonDemarre);
  // Only the client is replaced: the fixture's server has not been started yet in this test.
  FClient = Client();
  Etablir();
  FServeur->Terminer();
  // Taken out before the second Terminer, so that the empty output below shows that this call
  // added nothing.
  const std::vector<uint8_t> fermeture = FServeur->ExtraireDonneesAEnvoyer();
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
  // The client raises the error while it reads the server's answer, and Pomper lets it through.
  const String message = MessageLeve([&] { Pomper(*FClient, *FServeur); });
  EXPECT_TRUE(message.starts_with(u"Impossible de sécuriser l'échange avec TLS (0x80090322 - ")) << StringVersUtf8(message);
  EXPECT_EQ(FClient->GetEtat(), kEtatTLSAbandonne);

  // A damaged record: the data already decrypted stay.
  FClient = Client();
  FServeur = Serveur();
  Etablir();
  FClient->Chiffrer(Octets("intact"));
  FServeur->AjouterDonneesRecues(FClient->ExtraireDonneesAEnvoyer());
  FClient->Chiffrer(Octets("abime"));
  std::vector<uint8_t> abime = FClient->ExtraireDonneesAEnvoyer();
  // The last byte belongs to the record's authentication tag, so flipping one bit makes the
  // decryption fail.
  abime.back() ^= 1;
  EXPECT_TRUE(MessageLeve([&] { FServeur->AjouterDonneesRecues(abime); })
                  .starts_with(u"Impossible de sécuriser l'échange avec TLS (0x"));
  EXPECT_EQ(FServeur->GetEtat(), kEtatTLSAbandonne);
  // This text was decrypted before the failure but not yet taken out. Abandoning keeps it,
  // although it drops output still to be sent.
  EXPECT_EQ(Texte(FServeur->ExtraireDonneesDechiffrees()), "intact");

  // A server certificate without its key.
  EXPECT_TRUE(MessageLeve([&] {
                // The failure comes while the credentials are made, before a context exists.
                CreerInfoIdentificationTLSServeur(CertificatTLSDeTest("serveur.exemple.crt"), false, kExigencesServeur);
              }).starts_with(u"Impossible de sécuriser l'échange avec TLS (0x8009030E - "));
}

}  // namespace
}  // namespace ql::test_ContexteSecuriteTLS
