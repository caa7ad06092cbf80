#include "platform/chiffrement/MoteurTLS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::platform::test_MoteurTLS {
namespace {

// A self-signed P-256 certificate with its key, made once by openssl.
std::shared_ptr<const TCertificatX509> CertificatServeur() {
  static const TDossierTemporaireTest dossier;
  static const std::shared_ptr<const TCertificatX509> certificat = [] {
    TProcessusEnfant openssl("/bin/sh", {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\" 2>/dev/null",
                                         dossier.Chemin().string(), "/usr/bin/openssl", "req", "-x509", "-newkey",
                                         "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout", "k.pem",
                                         "-out", "c.pem", "-subj", "/CN=serveur.exemple", "-days", "30"});
    while (openssl.LireLigne()) {
    }
    EXPECT_EQ(openssl.Attendre(), 0);
    std::ofstream(dossier.Chemin() / "avec-cle.pem")
        << std::ifstream(dossier.Chemin() / "c.pem").rdbuf() << std::ifstream(dossier.Chemin() / "k.pem").rdbuf();
    TMagasinCertificatsFichiers lecture((dossier.Chemin() / "lecture").string(), true);
    return lecture.AjouterFichier((dossier.Chemin() / "avec-cle.pem").string());
  }();
  return certificat;
}

// A client and a server session, their handshake done in memory.
struct TPaireTLS {
  TPaireTLS()
      : Serveur(std::make_shared<const TConfigurationTLS>(ParametresServeur())),
        Client(std::make_shared<const TConfigurationTLS>(ParametresClient())) {
    std::vector<uint8_t> clair;
    uint32_t statutClient = SEC_I_CONTINUE_NEEDED, statutServeur = SEC_I_CONTINUE_NEEDED;
    for (int tour = 0; tour < 10 && (statutClient != SEC_E_OK || statutServeur != SEC_E_OK); ++tour) {
      statutClient = Client.Negocier(clair);
      Transferer(Client, Serveur);
      statutServeur = Serveur.Negocier(clair);
      Transferer(Serveur, Client);
    }
    EXPECT_EQ(statutClient, SEC_E_OK);
    EXPECT_EQ(statutServeur, SEC_E_OK);
  }

  static TParametresTLS ParametresServeur() {
    TParametresTLS parametres;
    parametres.Client = false;
    parametres.Certificat = CertificatServeur();
    return parametres;
  }
  static TParametresTLS ParametresClient() {
    TParametresTLS parametres;
    parametres.NomServeur = "serveur.exemple";
    parametres.VerifierServeur = false;
    return parametres;
  }
  static void Transferer(TSessionTLS& ADe, TSessionTLS& AVers) {
    std::vector<uint8_t> octets;
    ADe.ExtraireAEnvoyer(octets);
    AVers.AjouterRecu(octets.data(), octets.size());
  }

  TSessionTLS Serveur;
  TSessionTLS Client;
};

std::vector<uint8_t> OctetsAuHasard(std::size_t ATaille, uint32_t AGraine) {
  std::vector<uint8_t> octets(ATaille);
  std::mt19937 alea(AGraine);
  for (uint8_t& o : octets) o = static_cast<uint8_t>(alea());
  return octets;
}

// The lengths of the records in AOctets, headers included.
std::vector<std::size_t> LongueursEnregistrements(const std::vector<uint8_t>& AOctets) {
  std::vector<std::size_t> longueurs;
  for (std::size_t i = 0; i + 5 <= AOctets.size();) {
    longueurs.push_back(5 + (std::size_t{AOctets[i + 3]} << 8 | AOctets[i + 4]));
    i += longueurs.back();
  }
  return longueurs;
}

// What the server decrypts of AChiffre given in pieces of the lengths
// ADecoupe draws, each piece decrypted as it comes: a partial record waits,
// a complete one gives its bytes.
std::vector<uint8_t> RecevoirParMorceaux(TSessionTLS& AServeur, const std::vector<uint8_t>& AChiffre,
                                         const std::function<std::size_t()>& ADecoupe) {
  std::vector<uint8_t> clair;
  for (std::size_t i = 0; i < AChiffre.size();) {
    const std::size_t morceau = std::min(ADecoupe(), AChiffre.size() - i);
    AServeur.AjouterRecu(AChiffre.data() + i, morceau);
    i += morceau;
    const std::size_t avant = clair.size();
    const uint32_t statut = AServeur.Dechiffrer(clair);
    EXPECT_EQ(statut, clair.size() > avant ? SEC_E_OK : SEC_E_INCOMPLETE_MESSAGE) << i;
  }
  return clair;
}

// A long message, many records, reaches the server whole however the bytes
// are cut: all at once, in pieces of a few bytes, of any length, and
// exactly a record at a time (nothing left to read after each).
TEST(MoteurTLS, LongMessageAcrossManyRecordsArrivesWholeHoweverCut) {
  struct Cas {
    const char* Nom;
    std::size_t Taille;
    std::size_t Morceau;  // 0: at random, 1 to 40000 bytes
  };
  const Cas cas[] = {
      {"d'un coup", 1u << 20, SIZE_MAX},
      {"par 7 octets", 70000, 7},
      {"au hasard", 1u << 20, 0},
  };
  for (const Cas& c : cas) {
    TPaireTLS paire;
    const std::vector<uint8_t> message = OctetsAuHasard(c.Taille, 42);
    ASSERT_EQ(paire.Client.Chiffrer(message.data(), message.size()), SEC_E_OK);
    std::vector<uint8_t> chiffre;
    paire.Client.ExtraireAEnvoyer(chiffre);
    EXPECT_GE(LongueursEnregistrements(chiffre).size(), c.Taille / kTailleMaxMessageTLS);
    std::mt19937 alea(7);
    const std::vector<uint8_t> clair = RecevoirParMorceaux(paire.Serveur, chiffre, [&] {
      return c.Morceau != 0 ? c.Morceau : 1 + alea() % 40000;
    });
    EXPECT_EQ(clair, message) << c.Nom;
  }
  // A record at a time, records of every length up to the largest.
  TPaireTLS paire;
  std::vector<uint8_t> message;
  for (const std::size_t taille : {std::size_t{1}, std::size_t{1024}, kTailleMaxMessageTLS - 1, kTailleMaxMessageTLS,
                                   std::size_t{3 * kTailleMaxMessageTLS + 5}}) {
    const std::vector<uint8_t> partie = OctetsAuHasard(taille, static_cast<uint32_t>(taille));
    ASSERT_EQ(paire.Client.Chiffrer(partie.data(), partie.size()), SEC_E_OK);
    message.insert(message.end(), partie.begin(), partie.end());
  }
  std::vector<uint8_t> chiffre;
  paire.Client.ExtraireAEnvoyer(chiffre);
  const std::vector<std::size_t> longueurs = LongueursEnregistrements(chiffre);
  ASSERT_EQ(longueurs.size(), 8u);
  std::size_t suivant = 0;
  EXPECT_EQ(RecevoirParMorceaux(paire.Serveur, chiffre, [&] { return longueurs[suivant++]; }), message);
}

// Two connections served by one thread, their records interleaved: each
// gets its own bytes.
TEST(MoteurTLS, InterleavedSessionsOfOneThreadKeepTheirOwnBytes) {
  TPaireTLS a, b;
  const std::vector<uint8_t> messageA = OctetsAuHasard(100000, 1), messageB = OctetsAuHasard(90000, 2);
  std::vector<uint8_t> chiffreA, chiffreB, clairA, clairB;
  ASSERT_EQ(a.Client.Chiffrer(messageA.data(), messageA.size()), SEC_E_OK);
  ASSERT_EQ(b.Client.Chiffrer(messageB.data(), messageB.size()), SEC_E_OK);
  a.Client.ExtraireAEnvoyer(chiffreA);
  b.Client.ExtraireAEnvoyer(chiffreB);
  for (std::size_t i = 0; i < std::max(chiffreA.size(), chiffreB.size()); i += 5000) {
    for (auto [session, chiffre, clair] :
         {std::tuple{&a.Serveur, &chiffreA, &clairA}, std::tuple{&b.Serveur, &chiffreB, &clairB}}) {
      if (i >= chiffre->size()) continue;
      session->AjouterRecu(chiffre->data() + i, std::min<std::size_t>(5000, chiffre->size() - i));
      const uint32_t statut = session->Dechiffrer(*clair);
      EXPECT_TRUE(statut == SEC_E_OK || statut == SEC_E_INCOMPLETE_MESSAGE) << statut;
    }
  }
  EXPECT_EQ(clairA, messageA);
  EXPECT_EQ(clairB, messageB);
}

// The peer's last records and its close notification in one batch: the
// data are all read, then the close is told.
TEST(MoteurTLS, DataThenCloseNotificationInOneBatch) {
  TPaireTLS paire;
  const std::vector<uint8_t> message = OctetsAuHasard(50000, 3);
  ASSERT_EQ(paire.Client.Chiffrer(message.data(), message.size()), SEC_E_OK);
  EXPECT_EQ(paire.Client.Fermer(), SEC_I_CONTINUE_NEEDED);
  TPaireTLS::Transferer(paire.Client, paire.Serveur);
  std::vector<uint8_t> clair;
  EXPECT_EQ(paire.Serveur.Dechiffrer(clair), SEC_I_CONTEXT_EXPIRED);
  EXPECT_EQ(clair, message);
}

}  // namespace
}  // namespace ql::platform::test_MoteurTLS
