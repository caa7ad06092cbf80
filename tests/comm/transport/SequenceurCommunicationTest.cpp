/*
 * Tests how a sequencer cuts a byte stream into messages, sizes its reads, reports sends and
 * errors, and stops. The frame extraction is first called directly on prepared buffers. The
 * fixture then repeats its tests over a pipe and over TCP: SetUp starts a server and waits for its
 * activation, Connecter attaches a raw peer, and the tests write bytes by hand and read what the
 * subscriber recorded. Whatever touches the running sequencer goes through the bench's Executer. A
 * last test checks that an attach point is held by one sequencer at a time.
 */
#include "comm/transport/SequenceurCommunication.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "comm/transport/PointDAttacheSockets.h"
#include "comm/transport/PointDAttacheTubesNommes.h"
#include "framework/base/AccesNonAligne.h"
#include "framework/reseau/SignatureTrame.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_SequenceurCommunication {
namespace {

using test::GenreNotification;
using test::TBancSequenceur;
using test::TPairBrut;

// Fills a recognisable pattern that wraps at 256: Octets(3, 1) gives 1, 8, 15. Different starting
// values tell two messages apart.
std::vector<uint8_t> Octets(size_t ATaille, uint8_t ADepart = 0) {
  std::vector<uint8_t> octets(ATaille);
  for (size_t i = 0; i < ATaille; ++i) octets[i] = static_cast<uint8_t>(ADepart + i * 7);
  return octets;
}

// Builds a bare 16-byte header, an 8-byte signature and then an 8-byte little-endian length word.
// The word is written as given, so tests can announce lengths that EncapsulerMessageCanal would
// not produce.
std::vector<uint8_t> EnTete(uint64_t AMotLongueur) {
  std::vector<uint8_t> tete(16);
  EcrirePetitBoutiste64(tete.data(), SignatureTrame(kDrapeauTrameCanal));
  EcrirePetitBoutiste64(tete.data() + 8, AMotLongueur);
  return tete;
}

// A is taken by value, so the caller's vector is left alone while this copy grows.
std::vector<uint8_t> Concatener(std::vector<uint8_t> A, const std::vector<uint8_t>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

TEST(SequenceurCommunicationTrame, EnTeteEnOctetsEtExtractionDesCasLimites) {
  const std::vector<uint8_t> trame = EncapsulerMessageCanal({1, 2, 3});
  // The length word holds the payload length times 47, here 3 * 47 = 141, which fits in its first
  // byte. A word that 47 does not divide therefore cannot be a length.
  const std::vector<uint8_t> attendu = {0xA0, 'Q', 'u', 'o', 'r', 'l', 'a', 'n', 3 * 47, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3};
  EXPECT_EQ(trame, attendu);

  struct TCas {
    const char* Nom;
    std::vector<uint8_t> Recus;
    ResultatExtractionTrame Resultat;
    uint32_t TailleLecture;
  };
  std::vector<uint8_t> signatureFausse = EncapsulerMessageCanal({1});
  // One flipped bit in the signature is enough to make the header wrong.
  signatureFausse[1] ^= 1;
  // 1234 is the read size passed in, so finding it afterwards means it was left alone, as with a
  // partial or wrong header. A complete message sets the basic size again. For the partial
  // payload, 100016 bytes are due and 16384 are there: the 83632 missing round up to 6 * 16384 =
  // 98304. The 200 MiB message would ask for far more and is held at the cap.
  const TCas cas[] = {
      {"tête incomplète", std::vector<uint8_t>(trame.begin(), trame.begin() + 10), ResultatExtractionTrame::Incomplet,
       1234},
      {"message vide seul", EncapsulerMessageCanal({}), ResultatExtractionTrame::Message, kTailleLectureCanal},
      {"charge incomplète", Concatener(EnTete(100000ull * 47), Octets(16368)), ResultatExtractionTrame::Incomplet,
       98304},
      {"lecture plafonnée", EnTete(200ull * 1024 * 1024 * 47), ResultatExtractionTrame::Incomplet,
       kTailleMaxLectureCanal},
      {"signature", signatureFausse, ResultatExtractionTrame::EnTeteIncorrect, 1234},
      {"pas un multiple", EnTete(47 * 3 + 1), ResultatExtractionTrame::EnTeteIncorrect, 1234},
      {"négatif sur 32 bits", EnTete(0x80000000ull * 47), ResultatExtractionTrame::EnTeteIncorrect, 1234},
      {"au-delà du maximum", EnTete((kTailleMaxMessageCanalDefaut + 1) * 47), ResultatExtractionTrame::EnTeteIncorrect,
       1234},
  };
  for (const TCas& c : cas) {
    size_t position = 0;
    uint32_t taille = 1234;
    std::vector<uint8_t> message;
    EXPECT_EQ(ExtraireMessageCanal(c.Recus, position, kTailleMaxMessageCanalDefaut, taille, message), c.Resultat)
        << c.Nom;
    EXPECT_EQ(taille, c.TailleLecture) << c.Nom;
  }
}

// The transports a framed sequencer serves: a byte-mode pipe and TCP.
enum class Transport { Tube, Tcp };

class SequenceurCommunicationServeur : public ::testing::TestWithParam<Transport> {
 protected:
  void SetUp() override {
    // Static, so the count goes on from one test to the next; with the process number it gives
    // each test a pipe name of its own, even when several test processes run together.
    static std::atomic<int> compteur{0};
    FNomTube = "\\\\.\\pipe\\Quorlane\\Test\\" + std::to_string(::getpid()) + "\\" + std::to_string(++compteur);
    if (GetParam() == Transport::Tube) {
      FPointDAttache = Creer<TPointDAttacheServeurTubesNommes>(
          Utf8VersString(FNomTube), kPipeAccessDuplex | kFileFlagOverlapped | kFileFlagFirstPipeInstance, 0,
          kPipeUnlimitedInstances, 65536, 65536, 50, u"D:(D;;GA;;;NU)(A;;GA;;;WD)");
    } else {
      FServeurTcp = Creer<TPointDAttacheServeurSockets>(
          *platform::AdresseSocketDepuisTexte(platform::kFamilleIPv4, "127.0.0.1:0"), IPtr<IFiltreSockets>(),
          2147483647);
      // The same object under two types: the bench takes the interface, while Connecter needs the
      // concrete server to ask for its address.
      FPointDAttache = FServeurTcp;
    }
    FBanc = std::make_unique<TBancSequenceur>(FPointDAttache);
    // A fatal failure here makes the framework skip the test body, so the tests can count on an
    // active server.
    ASSERT_TRUE(FBanc->Abonne->Attendre(GenreNotification::Activation));
  }

  void TearDown() override {
    // The bench has to go here and not with the members. The folder and the variable are declared
    // after it, so they would be destroyed first, while the server still ran.
    FPair.Fermer();
    FBanc.reset();
  }

  // Connects the raw peer and waits for the server's channel.
  uint64_t Connecter() {
    if (GetParam() == Transport::Tube) {
      // EXPECT and not ASSERT: the fatal form returns without a value, which a function returning
      // a channel number cannot do.
      EXPECT_EQ(FPair.ConnecterTube(FNomTube), platform::ERROR_SUCCESS);
    } else {
      platform::TAdresseSocket adresse;
      FBanc->Executer([&](TSequenceurCommunication&) { adresse = FServeurTcp->AdresseEcoute(); });
      EXPECT_EQ(FPair.ConnecterTcp(adresse), platform::ERROR_SUCCESS);
    }
    return FBanc->PremierCanal();
  }

  // Long enough in practice for the server to read what was just written, so that the next write
  // arrives as a separate read.
  void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

  std::vector<std::vector<uint8_t>> Recus() {
    std::vector<std::vector<uint8_t>> recus;
    for (const test::TNotification& n : FBanc->Abonne->DeGenre(GenreNotification::Reception))
      recus.push_back(n.Donnees);
    return recus;
  }

  // What a wrong header must lead to: one error on the channel, then its closure, and no message
  // delivered.
  void VerifierEnTeteIncorrect(uint64_t ACanal) {
    ASSERT_TRUE(FBanc->Abonne->Attendre(GenreNotification::Fermeture));
    const auto erreurs = FBanc->Abonne->DeGenre(GenreNotification::Erreur);
    ASSERT_EQ(erreurs.size(), 1u);
    EXPECT_EQ(erreurs[0].Texte, u"En-tête de message incorrect.");
    EXPECT_EQ(erreurs[0].Nombre, 2);
    EXPECT_EQ(erreurs[0].Canal, ACanal);
    EXPECT_EQ(FBanc->Abonne->DeGenre(GenreNotification::Fermeture)[0].Canal, ACanal);
    EXPECT_TRUE(Recus().empty());
  }

  std::string FNomTube;
  IPtr<IPointDAttacheCanauxCommunication> FPointDAttache;
  // Stays null when the transport is the pipe.
  IPtr<TPointDAttacheServeurSockets> FServeurTcp;
  std::unique_ptr<TBancSequenceur> FBanc;
  TPairBrut FPair;
  TDossierTemporaireTest FDossier;
  // Takes its path from FDossier, so it must stay declared after it. Both exist before SetUp
  // starts the server.
  TVariableEnvironnementTemporaire FVariableTubes{"QL_EXECUTION", FDossier.Chemin().c_str()};
};

TEST_P(SequenceurCommunicationServeur, TeteEnDeuxLecturesPuisChargeDonneUnSeulMessage) {
  const uint64_t canal = Connecter();
  ASSERT_NE(canal, kCanalAucun);
  const std::vector<uint8_t> trame = EncapsulerMessageCanal(Octets(300));
  // The 16-byte header is cut after 10 bytes, completed by 6 more, and the payload comes last. The
  // pauses keep the pieces from being read together.
  ASSERT_EQ(FPair.Ecrire({trame.begin(), trame.begin() + 10}), 0);
  Pause();
  ASSERT_EQ(FPair.Ecrire({trame.begin() + 10, trame.begin() + 16}), 0);
  Pause();
  EXPECT_TRUE(Recus().empty());
  ASSERT_EQ(FPair.Ecrire({trame.begin() + 16, trame.end()}), 0);
  ASSERT_TRUE(FBanc->Abonne->Attendre(GenreNotification::Reception));
  // Leaves time for a second message to show up, should the frame be delivered twice.
  Pause();
  EXPECT_EQ(Recus(), std::vector<std::vector<uint8_t>>{Octets(300)});
}

TEST_P(SequenceurCommunicationServeur, DeuxTramesEnUneLectureDonnentDeuxMessagesDansLOrdre) {
  Connecter();
  // Both frames leave in one write, so what remains after the first message must be examined
  // without waiting for more bytes.
  ASSERT_EQ(FPair.Ecrire(Concatener(EncapsulerMessageCanal(Octets(5, 1)), EncapsulerMessageCanal(Octets(9, 2)))), 0);
  ASSERT_TRUE(FBanc->Abonne->Attendre(GenreNotification::Reception, 2));
  EXPECT_EQ(Recus(), (std::vector<std::vector<uint8_t>>{Octets(5, 1), Octets(9, 2)}));
}

TEST_P(SequenceurCommunicationServeur, GrandMessageLuEnLecturesAjustees) {
  Connecter();
  const std::vector<uint8_t> trame = EncapsulerMessageCanal(Octets(100000));
  // Exactly the size of a first read, so the read that follows is already adjusted to what is
  // missing.
  ASSERT_EQ(FPair.Ecrire({trame.begin(), trame.begin() + kTailleLectureCanal}), 0);
  Pause();
  // 100016 - 16384 = 83632 missing, rounded up to 16384.
  EXPECT_EQ(FBanc->TaillesLecturesEnCours(), std::vector<size_t>{98304});
  ASSERT_EQ(FPair.Ecrire({trame.begin() + kTailleLectureCanal, trame.end()}), 0);
  ASSERT_TRUE(FBanc->Abonne->Attendre(GenreNotification::Reception));
  EXPECT_EQ(Recus(), std::vector<std::vector<uint8_t>>{Octets(100000)});
  // Once the message is delivered, the next read goes back to the basic size.
  EXPECT_EQ(FBanc->TaillesLecturesEnCours(), std::vector<size_t>{kTailleLectureCanal});
}

TEST_P(SequenceurCommunicationServeur, LongueurPasMultipleDuFacteurFermeLeCanal) {
  const uint64_t canal = Connecter();
  // The word is 193, which leaves 5 when divided by 47. The four bytes that follow must not be
  // delivered.
  ASSERT_EQ(FPair.Ecrire(Concatener(EnTete(47 * 4 + 5), Octets(4))), 0);
  VerifierEnTeteIncorrect(canal);
}

TEST_P(SequenceurCommunicationServeur, LongueurNegativeSur32BitsFermeLeCanal) {
  const uint64_t canal = Connecter();
  // 2 GiB: negative as a signed 32-bit length.
  ASSERT_EQ(FPair.Ecrire(EnTete(0x80000000ull * 47)), 0);
  VerifierEnTeteIncorrect(canal);
}

TEST_P(SequenceurCommunicationServeur, MessageAnnonceAuDelaDuMaximumFermeLeCanalSansRienAllouer) {
  const uint64_t canal = Connecter();
  // The limit is lowered on the sequencer's thread before the header is sent, so it applies when
  // the header is read. The announced length is one byte over it.
  FBanc->Executer([](TSequenceurCommunication& ASequenceur) { ASequenceur.SetTailleMaxMessage(1024 * 1024); });
  ASSERT_EQ(FPair.Ecrire(EnTete((1024 * 1024 + 1) * 47ull)), 0);
  VerifierEnTeteIncorrect(canal);
}

TEST_P(SequenceurCommunicationServeur, LaLectureDUnLongMessageNeCroitQuAvecLesOctetsRecus) {
  Connecter();
  // 200 MiB announced, within the maximum: the next read asks for no more
  // than its cap, whatever the announced length.
  ASSERT_EQ(FPair.Ecrire(EnTete(200ull * 1024 * 1024 * 47)), 0);
  Pause();
  EXPECT_EQ(FBanc->TaillesLecturesEnCours(), std::vector<size_t>{kTailleMaxLectureCanal});
}

TEST_P(SequenceurCommunicationServeur, SeulUnEnvoiNumeroteEstNotifie) {
  const uint64_t canal = Connecter();
  FBanc->Executer([&](TSequenceurCommunication& ASequenceur) {
    // Number 0 asks for no notification; the second send, numbered 7, shows that the sequencer did
    // get through both.
    ASequenceur.DemanderEnvoiDonnees(canal, Octets(10), 0);
    ASequenceur.DemanderEnvoiDonnees(canal, Octets(20), 7);
  });
  ASSERT_TRUE(FBanc->Abonne->Attendre(GenreNotification::Envoi));
  const std::optional<std::vector<uint8_t>> recus = FPair.Lire(1000);
  ASSERT_TRUE(recus);
  Pause();
  const auto envois = FBanc->Abonne->DeGenre(GenreNotification::Envoi);
  ASSERT_EQ(envois.size(), 1u);
  EXPECT_EQ(envois[0].Nombre, 7);
  EXPECT_EQ(envois[0].Canal, canal);
}

TEST_P(SequenceurCommunicationServeur, ArretNonForceLaisseOuvertUnCanalQuiEcrit) {
  const uint64_t canal = Connecter();
  // More than the socket buffers hold: the write stays in progress while
  // the peer reads nothing.
  FBanc->Executer([&](TSequenceurCommunication& ASequenceur) {
    ASequenceur.DemanderEnvoiDonnees(canal, Octets(16 * 1024 * 1024), 1);
  });
  std::vector<uint64_t> canaux;
  FBanc->Executer([&](TSequenceurCommunication& ASequenceur) {
    // The stop and the list of channels are taken in the same call, so nothing else runs on that
    // thread between them.
    ASequenceur.DemanderArret(false);
    canaux = ASequenceur.Canaux();
  });
  // The channel must still be listed, and the empty list of sends below confirms that its write
  // had not finished.
  EXPECT_EQ(canaux, std::vector<uint64_t>{canal});
  EXPECT_TRUE(FBanc->Abonne->DeGenre(GenreNotification::Envoi).empty());
}

TEST_P(SequenceurCommunicationServeur, UnServeurGardeToujoursDeuxOuverturesEnCours) {
  EXPECT_EQ(FBanc->NombreOuverturesEnCours(), 2u);
  Connecter();
  // The connection used one of the two pending openings, so another must have been started in its
  // place.
  EXPECT_EQ(FBanc->NombreOuverturesEnCours(), 2u);
}

TEST_P(SequenceurCommunicationServeur, EcrireSurUnCanalFermeEstSignaleSansFermeture) {
  // No peer is connected, so this number matches no channel. The error is expected as soon as the
  // call returns, without waiting.
  FBanc->Executer([](TSequenceurCommunication& ASequenceur) { ASequenceur.DemanderEnvoiDonnees(123456789, {1}, 3); });
  const auto erreurs = FBanc->Abonne->DeGenre(GenreNotification::Erreur);
  ASSERT_EQ(erreurs.size(), 1u);
  EXPECT_EQ(erreurs[0].Texte, u"Impossible d'accéder à un canal de communication fermé.");
  EXPECT_EQ(erreurs[0].Nombre, 0);
  EXPECT_TRUE(FBanc->Abonne->DeGenre(GenreNotification::Fermeture).empty());
}

TEST_P(SequenceurCommunicationServeur, FinDuFluxFermeLeCanalSansErreurEtLArretTermine) {
  const uint64_t canal = Connecter();
  FPair.Fermer();
  ASSERT_TRUE(FBanc->Abonne->Attendre(GenreNotification::Fermeture));
  EXPECT_EQ(FBanc->Abonne->DeGenre(GenreNotification::Fermeture)[0].Canal, canal);
  FBanc->Arreter();
  EXPECT_TRUE(FBanc->Abonne->DeGenre(GenreNotification::Erreur).empty());
  EXPECT_EQ(FBanc->Abonne->DeGenre(GenreNotification::Desactivation).size(), 1u);
  // The loop must also have ended without an exception.
  EXPECT_EQ(FBanc->Erreur(), "");
}

TEST_P(SequenceurCommunicationServeur, UnSignalementInconnuEstTrace) {
  TOverlapped inconnu;
  // Signals an operation that the sequencer never started, so it cannot be matched to one in
  // progress.
  FBanc->Executer([&](TSequenceurCommunication& ASequenceur) { ASequenceur.SignalerPtrOverlapped(&inconnu); });
  // An empty call that gives the sequencer's thread a turn after the signal; the test counts on
  // the trace being recorded when it returns.
  FBanc->Executer([](TSequenceurCommunication&) {});
  const auto traces = FBanc->Abonne->DeGenre(GenreNotification::Trace);
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0].Texte,
            u"{\"Event\":\"Com_Erreur\",\"Message\":\"Signalement inattendu de fin d'opération overlapped\"}");
}

INSTANTIATE_TEST_SUITE_P(Transports, SequenceurCommunicationServeur, ::testing::Values(Transport::Tube, Transport::Tcp),
                         [](const ::testing::TestParamInfo<Transport>& AInfo) {
                           // Names the variants by transport; the framework accepts only letters,
                           // digits and underscores here, and no duplicates.
                           return AInfo.param == Transport::Tube ? "Tube" : "Tcp";
                         });

TEST(SequenceurCommunication, UnPointDAttacheNeSertQuUnSequenceur) {
  // The pipe does not exist, which does not matter: the sequencers are built but never run.
  auto point = Creer<TPointDAttacheClientTubeNomme>(u"\\\\.\\pipe\\Quorlane\\Absent", kGenericReadWrite, 0);
  auto abonne = Creer<test::TAbonneEnregistreur>();
  {
    TSequenceurCommunication premier(point, abonne, true);
    // Construction takes the lock, and the end of the block must give it back.
    EXPECT_TRUE(point->GetVerrouille());
    try {
      // The constructor must throw. The first sequencer is still alive at this point, so the
      // refusal comes from its lock.
      TSequenceurCommunication second(point, abonne, true);
      ADD_FAILURE() << "second sequencer accepted";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(),
                u"Impossible d'accéder aux mêmes canaux de communication depuis plusieurs threads.");
    }
  }
  EXPECT_FALSE(point->GetVerrouille());
}

}  // namespace
}  // namespace ql::test_SequenceurCommunication
