/*
 * Checks named pipes carried by local sockets: how a pipe name becomes a socket path, how long
 * messages are cut and how closing ends a read. Accepting, reading and writing answer
 * ERROR_IO_PENDING at once, and their result comes later through a callback while the test runs
 * the event loop. OuvrirTube sets up the listening, client and server handles for the tests that
 * exchange data. Those callbacks write to local variables, so the loop is run until the awaited
 * result is there.
 */
#include "platform/CanauxOverlapped.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <vector>

#include "platform/ErreurPlateforme.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_CanauxOverlapped {
namespace {

using namespace ql::platform;

// A pipe named ANom served in AMode, a client connected to it and the
// server's end of that client's channel, accepted.
void OuvrirTube(TBoucleEvenements& ABoucle, const std::string& ANom, ModeTube AMode, THandleCanal& AEcoute,
                THandleCanal& AClient, THandleCanal& AServeur) {
  // Listening comes first, as the client needs something to connect to. The connection succeeds
  // before it is accepted. A failed ASSERT leaves only this function, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE.
  ASSERT_EQ(EcouterTube(ABoucle, ANom, AMode, 0, 0, false, AEcoute), ERROR_SUCCESS);
  ASSERT_EQ(ConnecterTube(ABoucle, ANom, AMode, AClient), ERROR_SUCCESS);
  std::optional<int32_t> accepte;
  ASSERT_EQ(AccepterCanal(ABoucle, AEcoute, AServeur, [&](int32_t ACode, uint32_t) { accepte = ACode; }),
            ERROR_IO_PENDING);
  while (!accepte) ABoucle.ExecuterPendant(1000);
  ASSERT_EQ(*accepte, ERROR_SUCCESS);
}

TEST(CanauxOverlapped, NomsDeTubesEnCheminsDeSockets) {
  TDossierTemporaireTest dossier;
  // Sends the sockets to the temporary folder. Declared after it, the variable is restored before
  // the folder goes.
  TVariableEnvironnementTemporaire variable("QL_EXECUTION", dossier.Chemin().c_str());
  const std::string racine = dossier.Chemin().string() + "/tubes/";
  // Backslashes become plus signs, while a dot becomes %2E and a real plus sign %2B. So ".." turns
  // into %2E%2E and cannot climb out of the folder, and two different names cannot meet on one
  // path.
  EXPECT_EQ(CheminSocketTube("\\\\.\\pipe\\Quorlane\\a.b\\..\\x+y"),
            racine + "tube+Quorlane+a%2Eb+%2E%2E+x%2By.sock");
  // The pipe prefix is recognised whatever its case.
  EXPECT_EQ(CheminSocketTube("\\\\.\\PIPE\\Quorlane"), racine + "tube+Quorlane.sock");
  const std::string longue = CheminSocketTube("\\\\.\\pipe\\" + std::string(300, 'n'));
  // A name too long for a socket path takes another form, marked by a dash where the plain form
  // has a plus sign, so the two cannot collide.
  EXPECT_EQ(longue.rfind(racine + "tube-", 0), 0u);
  // A Linux socket address has 108 bytes for the path, including the final zero.
  EXPECT_LT(longue.size(), 108u);
  EXPECT_THROW(CheminSocketTube("\\\\serveur\\pipe\\x"), ErreurPlateforme);
}

TEST(CanauxOverlapped, UnMessageLongEstRenduEnMorceauxSansRienPerdre) {
  TDossierTemporaireTest dossier;
  TVariableEnvironnementTemporaire variable("QL_EXECUTION", dossier.Chemin().c_str());
  const std::string nom = "\\\\.\\pipe\\Morceaux\\" + std::to_string(::getpid());
  TBoucleEvenements boucle;
  THandleCanal ecoute = kAucunCanal, client = kAucunCanal, serveur = kAucunCanal;
  ASSERT_NO_FATAL_FAILURE(OuvrirTube(boucle, nom, ModeTube::Messages, ecoute, client, serveur));

  std::vector<uint8_t> message(40000);
  // Neighbouring bytes differ, so a lost or repeated byte shifts the rest and shows in the
  // comparison.
  for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<uint8_t>(i * 31);
  std::optional<int32_t> ecrit;
  ASSERT_EQ(EcrireCanal(boucle, client, message.data(), 40000, [&](int32_t ACode, uint32_t) { ecrit = ACode; }),
            ERROR_IO_PENDING);
  // Queued before anything is read: its 5 bytes must not be joined to the end of the long message.
  ASSERT_EQ(EcrireCanal(boucle, client, message.data(), 5, [](int32_t, uint32_t) {}), ERROR_IO_PENDING);

  // Pieces of 16384 bytes: all but the last with ERROR_MORE_DATA; then the
  // next message alone.
  std::vector<uint8_t> recu;
  std::vector<std::pair<int32_t, uint32_t>> fins;
  std::vector<uint8_t> tampon(16384);
  while (fins.size() < 4) {
    std::optional<std::pair<int32_t, uint32_t>> fin;
    ASSERT_EQ(LireCanal(boucle, serveur, tampon.data(), 16384,
                        [&](int32_t ACode, uint32_t ANb) { fin = std::make_pair(ACode, ANb); }),
              ERROR_IO_PENDING);
    while (!fin) boucle.ExecuterPendant(1000);
    // The first three reads belong to the long message; the fourth is the short one and stays out
    // of the comparison.
    if (fins.size() < 3) recu.insert(recu.end(), tampon.begin(), tampon.begin() + fin->second);
    fins.push_back(*fin);
  }
  EXPECT_EQ(ecrit, ERROR_SUCCESS);
  // 16384 + 16384 + 7232 = 40000. Only the piece that ends a message reports success.
  const std::vector<std::pair<int32_t, uint32_t>> attendues = {
      {ERROR_MORE_DATA, 16384}, {ERROR_MORE_DATA, 16384}, {ERROR_SUCCESS, 7232}, {ERROR_SUCCESS, 5}};
  EXPECT_EQ(fins, attendues);
  EXPECT_EQ(recu, message);

  // Closing ends a pending read with ERROR_OPERATION_ABORTED.
  std::optional<int32_t> annulee;
  ASSERT_EQ(LireCanal(boucle, serveur, tampon.data(), 16384, [&](int32_t ACode, uint32_t) { annulee = ACode; }),
            ERROR_IO_PENDING);
  EXPECT_EQ(FermerHandleCanal(boucle, serveur), ERROR_SUCCESS);
  while (!annulee) boucle.ExecuterPendant(1000);
  EXPECT_EQ(annulee, ERROR_OPERATION_ABORTED);
  // A closed handle is refused in the answer itself, with nothing left pending.
  EXPECT_EQ(LireCanal(boucle, serveur, tampon.data(), 1, [](int32_t, uint32_t) {}), ERROR_INVALID_HANDLE);
  EXPECT_EQ(FermerHandleCanal(boucle, client), ERROR_SUCCESS);
  EXPECT_EQ(FermerHandleCanal(boucle, ecoute), ERROR_SUCCESS);
  // Once its handles are closed, the pipe leaves no socket file behind.
  EXPECT_FALSE(std::filesystem::exists(CheminSocketTube(nom)));
}

// A pipe whose other end closed with bytes it had not read: the read ends
// as a broken pipe, as any closed pipe's, in both modes (the local socket
// under it says reset).
TEST(CanauxOverlapped, UnTubeFermeAvecDesOctetsNonLusSeLitCommeUnTubeCasse) {
  TDossierTemporaireTest dossier;
  TVariableEnvironnementTemporaire variable("QL_EXECUTION", dossier.Chemin().c_str());
  for (const ModeTube mode : {ModeTube::Octets, ModeTube::Messages}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // The process number and the mode keep parallel runs and the two passes on separate pipes.
    const std::string nom = "\\\\.\\pipe\\NonLus\\" + std::to_string(::getpid()) + "-" +
                            std::to_string(static_cast<int>(mode));
    TBoucleEvenements boucle;
    THandleCanal ecoute = kAucunCanal, client = kAucunCanal, serveur = kAucunCanal;
    ASSERT_NO_FATAL_FAILURE(OuvrirTube(boucle, nom, mode, ecoute, client, serveur));

    const uint8_t octets[3] = {1, 2, 3};
    std::optional<int32_t> ecrit;
    // The write must have ended before the server closes, or there might be no unread bytes to
    // meet.
    ASSERT_EQ(EcrireCanal(boucle, client, octets, 3, [&](int32_t ACode, uint32_t) { ecrit = ACode; }),
              ERROR_IO_PENDING);
    while (!ecrit) boucle.ExecuterPendant(1000);
    ASSERT_EQ(ecrit, ERROR_SUCCESS);
    EXPECT_EQ(FermerHandleCanal(boucle, serveur), ERROR_SUCCESS);

    uint8_t tampon[16];
    std::optional<int32_t> lu;
    // The other end is already closed, yet the read still starts as pending and fails through its
    // callback.
    ASSERT_EQ(LireCanal(boucle, client, tampon, sizeof tampon, [&](int32_t ACode, uint32_t) { lu = ACode; }),
              ERROR_IO_PENDING);
    while (!lu) boucle.ExecuterPendant(1000);
    EXPECT_EQ(lu, ERROR_BROKEN_PIPE);
    EXPECT_EQ(FermerHandleCanal(boucle, client), ERROR_SUCCESS);
    EXPECT_EQ(FermerHandleCanal(boucle, ecoute), ERROR_SUCCESS);
  }
}

}  // namespace
}  // namespace ql::test_CanauxOverlapped
