/*
 * Runs the named-pipe attach points through sequencer benches, raw peers and child processes. Two
 * disabled tests are roles rather than checks: a parent test sets an environment variable,
 * launches the role by name and exchanges lines with it. One role stands for a server that dies,
 * the other for a client under a foreign account. The remaining tests cover connection errors,
 * message mode, channel descriptions, and the modes that decide who can reach the socket behind a
 * pipe.
 */
#include "comm/transport/PointDAttacheTubesNommes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "comm/transport/SequenceurCommunication.h"
#include "framework/base/Format.h"
#include "platform/systeme/MessagesFenetre.h"
#include "platform/systeme/Processus.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/commun/CompteDeTest.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_PointDAttacheTubesNommes {
namespace {

using test::GenreNotification;
using test::ServeurTube;
using test::TBancSequenceur;
using test::TPairBrut;

// The parent test sets these variables before it launches a child, and the role reads them back,
// so both sides share the names here.
constexpr char kVariableNomTube[] = "QL_TEST_NOM_TUBE";
constexpr char kVariableCheminSocket[] = "QL_TEST_CHEMIN_SOCKET_TUBE";

class PointDAttacheTubesNommes : public ::testing::Test {
 protected:
  test::TTubeDeTest FTube;
  // Copied from FTube, which must stay declared above it.
  const std::string FNom = FTube.Nom;
};

// The role: serves the pipe named by the environment until told to stop,
// then ends without closing anything, as a server that dies.
TEST(PointDAttacheTubesNommesEnfant, DISABLED_ServeurTube) {
  // The DISABLED_ prefix keeps this role out of ordinary runs, where the variable would not be
  // set; the parent asks for it by its full name.
  TBancSequenceur banc(ServeurTube(std::getenv(kVariableNomTube)));
  ASSERT_TRUE(banc.Abonne->Attendre(GenreNotification::Activation));
  // The parent waits for this line, so it is sent after activation, when the pipe is really being
  // served.
  test::SignalerAuParent(banc.Abonne->DeGenre(GenreNotification::Erreur).empty() ? "pret" : "erreur");
  std::string ligne;
  // Blocks until the parent writes a line or closes the input.
  std::getline(std::cin, ligne);
  // _Exit runs no destructors, so the socket file stays on disk. A normal return would let the
  // bench clean up and leave the parent nothing to test.
  std::_Exit(0);
}

TEST_F(PointDAttacheTubesNommes, UnSecondProcessusNePeutServirLeMemeNomEtLaSocketDUnServeurMortEstRemplacee) {
  // Set before the launch, since the child looks for the name in its environment as it starts.
  TVariableEnvironnementTemporaire nom(kVariableNomTube, FNom.c_str());
  auto enfant = test::LancerRoleEnfant("PointDAttacheTubesNommesEnfant.DISABLED_ServeurTube");
  ASSERT_EQ(test::LigneRoleEnfant(*enfant), "pret");
  {
    // The child still holds the name here, so this server never activates and its loop ends by
    // itself.
    TBancSequenceur second(ServeurTube(FNom));
    second.AttendreFin();
    const auto erreurs = second.Abonne->DeGenre(GenreNotification::Erreur);
    ASSERT_EQ(erreurs.size(), 2u);  // both opens
    // Code 5 is ERROR_ACCESS_DENIED: a name already served by another process is refused, not
    // shared.
    EXPECT_EQ(erreurs[0].Texte, u"Erreur de connexion (0x00000005) : Accès refusé");
    EXPECT_EQ(erreurs[0].Nombre, 0);
    EXPECT_EQ(erreurs[0].Canal, kCanalAucun);
    EXPECT_TRUE(second.Abonne->DeGenre(GenreNotification::Activation).empty());
  }
  enfant->EcrireEntree("fin\n");
  // The child must be gone before the next server starts, or the name would still be held as it
  // was above.
  enfant->Attendre();
  // The dead server's socket is still there; the next server replaces it.
  EXPECT_TRUE(std::filesystem::exists(platform::CheminSocketTube(FNom)));
  TBancSequenceur troisieme(ServeurTube(FNom));
  ASSERT_TRUE(troisieme.Abonne->Attendre(GenreNotification::Activation));
  TPairBrut client;
  // Activation alone would not show that the stale socket was replaced; a client that gets a
  // channel does.
  ASSERT_EQ(client.ConnecterTube(FNom), platform::ERROR_SUCCESS);
  ASSERT_NE(troisieme.PremierCanal(), kCanalAucun);
}

TEST_F(PointDAttacheTubesNommes, UnClientDUnTubeAbsentSignaleUneErreurEtNEssaiePlus) {
  TBancSequenceur client(Creer<TPointDAttacheClientTubeNomme>(Utf8VersString(FNom), kGenericReadWrite, 0));
  client.AttendreFin();
  const auto erreurs = client.Abonne->DeGenre(GenreNotification::Erreur);
  ASSERT_EQ(erreurs.size(), 1u);
  // Code 2 is ERROR_FILE_NOT_FOUND. The single error, followed by the end of the loop, shows that
  // the client does not try again.
  EXPECT_EQ(erreurs[0].Texte, u"Erreur de connexion (0x00000002) : Le fichier est introuvable");
  EXPECT_EQ(erreurs[0].Nombre, 0);
  EXPECT_TRUE(client.Abonne->DeGenre(GenreNotification::Ouverture).empty());
  EXPECT_EQ(client.Abonne->DeGenre(GenreNotification::Desactivation).size(), 1u);
}

TEST_F(PointDAttacheTubesNommes, UnClientConnecteAvantLAcceptationEstServi) {
  platform::TBoucleEvenements boucle;
  platform::THandleCanal ecoute = platform::kAucunCanal;
  // Uses the platform layer directly, with no sequencer, so that the test decides when the accept
  // is issued.
  ASSERT_EQ(platform::EcouterTube(boucle, FNom, platform::ModeTube::Octets, 0, 0, false, ecoute), 0);
  TPairBrut client;
  // The connection succeeds although no accept has been made: it waits on the listening socket.
  ASSERT_EQ(client.ConnecterTube(FNom), platform::ERROR_SUCCESS);
  std::optional<int32_t> fin;
  platform::THandleCanal canal = platform::kAucunCanal;
  // Even with a client already waiting, the accept answers that it is pending, and its result
  // comes through the callback when the loop runs.
  ASSERT_EQ(platform::AccepterCanal(boucle, ecoute, canal, [&](int32_t ACode, uint32_t) { fin = ACode; }),
            platform::ERROR_IO_PENDING);
  // Runs the loop until the callback fills fin, giving up after 100 rounds. If it never fires, fin
  // stays empty and the comparison below fails.
  for (int i = 0; i < 100 && !fin; ++i) boucle.ExecuterPendant(50);
  EXPECT_EQ(fin, platform::ERROR_SUCCESS);
  EXPECT_EQ(platform::FermerHandleCanal(boucle, canal), 0);
  EXPECT_EQ(platform::FermerHandleCanal(boucle, ecoute), 0);
  // No handle may be left in the loop once the accepted channel and the listening one are closed.
  EXPECT_EQ(platform::NombreHandlesCanaux(boucle), 0u);
}

// A client that leaves with bytes it never read closes its pipe channel as
// any client does (the pipe is broken), with no error; any error a pipe
// reports is grave.
TEST_F(PointDAttacheTubesNommes, UnClientPartiAvecDesOctetsNonLusFermeLeCanalSansErreur) {
  TBancSequenceur serveur(ServeurTube(FNom));
  ASSERT_TRUE(serveur.Abonne->Attendre(GenreNotification::Activation));
  TPairBrut client;
  ASSERT_EQ(client.ConnecterTube(FNom), platform::ERROR_SUCCESS);
  const uint64_t canal = serveur.PremierCanal();
  serveur.Executer([&](TSequenceurCommunication& ASequenceur) { ASequenceur.DemanderEnvoiDonnees(canal, {1, 2}, 0); });
  // Gives the two bytes time to arrive, so that the client really leaves them unread.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  client.Fermer();
  ASSERT_TRUE(serveur.Abonne->Attendre(GenreNotification::Fermeture));
  EXPECT_TRUE(serveur.Abonne->DeGenre(GenreNotification::Erreur).empty());
  // The same kind of reset on a TCP channel is reported with the number 0; a pipe has no such
  // exception.
  EXPECT_TRUE(ServeurTube(FNom)->EstErreurGrave(platform::WSAECONNRESET));
}

TEST_F(PointDAttacheTubesNommes, UnMessageDe100000OctetsArriveEntierEnModeMessage) {
  TBancSequenceur serveur(ServeurTube(FNom, kPipeTypeMessage));
  // In message mode the pipe itself keeps the message boundaries, so the sequencer adds no frame
  // header.
  EXPECT_FALSE(serveur.Sequenceur->EncapsulerMessages());
  ASSERT_TRUE(serveur.Abonne->Attendre(GenreNotification::Activation));
  TBancSequenceur client(Creer<TPointDAttacheClientTubeNomme>(Utf8VersString(FNom), kGenericReadWrite,
                                                              kPipeReadModeMessage));
  const uint64_t canalClient = client.PremierCanal();
  ASSERT_NE(canalClient, kCanalAucun);
  std::vector<uint8_t> message(100000);
  // The values wrap at 256, so index 20 gives 260, stored as 4. A lost or shifted piece shows up
  // in the comparison, unless the shift is a multiple of 256.
  for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<uint8_t>(i * 13);
  client.Executer([&](TSequenceurCommunication& ASequenceur) {
    ASequenceur.DemanderEnvoiDonnees(canalClient, message, 0);
    // A short message right behind the long one shows that the boundary between them is kept, and
    // their order too.
    ASequenceur.DemanderEnvoiDonnees(canalClient, {9, 8, 7}, 0);
  });
  ASSERT_TRUE(serveur.Abonne->Attendre(GenreNotification::Reception, 2));
  const auto recus = serveur.Abonne->DeGenre(GenreNotification::Reception);
  EXPECT_EQ(recus[0].Donnees, message);
  EXPECT_EQ(recus[1].Donnees, (std::vector<uint8_t>{9, 8, 7}));
}

TEST_F(PointDAttacheTubesNommes, DescriptionsEtDroitsDuTube) {
  TBancSequenceur serveur(ServeurTube(FNom));
  ASSERT_TRUE(serveur.Abonne->Attendre(GenreNotification::Activation));
  TBancSequenceur client(Creer<TPointDAttacheClientTubeNomme>(Utf8VersString(FNom), kGenericReadWrite, 0));
  const uint64_t canalServeur = serveur.PremierCanal();
  const uint64_t canalClient = client.PremierCanal();
  String nomJson = Utf8VersString(FNom);
  // Doubles each backslash, as JSON requires. Inserting at i pushes the original to i + 1, so the
  // step of 2 passes over both. With a name such as a\b, the match is at 1 and the next search
  // starts at 3; a shorter step would find the same backslash again and never end.
  for (size_t i = 0; (i = nomJson.find(u'\\', i)) != String::npos; i += 2) nomJson.insert(i, 1, u'\\');
  EXPECT_EQ(serveur.Abonne->DeGenre(GenreNotification::Ouverture)[0].Texte,
            u"{\"type\":\"namedpipe\",\"role\":\"server\",\"name\":\"" + nomJson + u"\",\"id\":\"CN_" +
                Utf8VersString(std::to_string(canalServeur)) + u"\"}");
  EXPECT_EQ(client.Abonne->DeGenre(GenreNotification::Ouverture)[0].Texte,
            u"{\"type\":\"namedpipe\",\"role\":\"client\",\"name\":\"" + nomJson + u"\",\"id\":\"CN_" +
                Utf8VersString(std::to_string(canalClient)) + u"\"}");

  // Everyone in the text: the service's group here, never the others.
  struct stat etat {};
  ASSERT_EQ(::stat(platform::CheminSocketTube(FNom).c_str(), &etat), 0);
  // Read and write for the owner and the group, nothing for others.
  EXPECT_EQ(etat.st_mode & 0777, 0660u);
  ASSERT_EQ(::stat(platform::DossierTubes().c_str(), &etat), 0);
  // 02710 gives the owner full access and lets the group pass through without listing the folder.
  // The set-group-ID bit makes new entries take the folder's group.
  EXPECT_EQ(etat.st_mode & 07777, 02710u);
}

// The role: as an account outside the group, connects by hand to the
// socket path named by the environment and says what came.
TEST(PointDAttacheTubesNommesEnfant, DISABLED_Etranger) {
  // The account is changed before connecting, since the server judges the process by the identity
  // it has at that moment.
  ASSERT_TRUE(test::DevenirCompteDeTest(test::kCompteEtrangerDeTest, {}));
  test::SignalerAuParent(
      test::ConnecterEtLireSocketLocale(platform::VariableEnvironnement(kVariableCheminSocket).value_or("")));
}

// An account outside the group that reaches the socket (its modes opened to
// everyone by hand) is refused and journalled as an error of the attach
// point; the server serves on. The runtime folder lies where that account
// can reach it.
TEST_F(PointDAttacheTubesNommes, UnClientRefuseEstJournaliseEtLeServeurServiraLeSuivant) {
  // Changing account needs rights that the machine may not give; the test is then skipped with the
  // reason instead of failing.
  if (const std::optional<std::string> raison = test::RaisonSansAutresComptes(test::kComptesDeTest))
    GTEST_SKIP() << *raison;
  // The folder and the variable are declared before the server, so they are in place when it
  // starts and are destroyed after it.
  const TDossierTemporaireTest dossier(*test::TemporaireDesComptes(test::kComptesDeTest));
  const TVariableEnvironnementTemporaire variableExecution("QL_EXECUTION", dossier.Chemin().c_str());
  TBancSequenceur serveur(ServeurTube(FNom));
  ASSERT_TRUE(serveur.Abonne->Attendre(GenreNotification::Activation));
  const std::string execution = *platform::DossierExecutionProduit(false);
  const std::string chemin = platform::CheminSocketTube(FNom);
  // 0711 lets anyone pass through the two folders and 0666 lets anyone connect to the socket. With
  // the file modes out of the way, the server's own check of the peer is what has to refuse.
  const std::pair<std::string, mode_t> modes[] = {{execution, 0711}, {platform::DossierTubes(), 0711}, {chemin, 0666}};
  for (const auto& [fichier, mode] : modes) ASSERT_EQ(::chmod(fichier.c_str(), mode), 0) << fichier;

  TVariableEnvironnementTemporaire variableChemin(kVariableCheminSocket, chemin.c_str());
  auto etranger = test::LancerRoleEnfant("PointDAttacheTubesNommesEnfant.DISABLED_Etranger");
  ASSERT_TRUE(serveur.Abonne->Attendre(GenreNotification::Erreur));
  EXPECT_EQ(test::LigneRoleEnfant(*etranger), "fin");
  EXPECT_EQ(etranger->Attendre(), 0);
  const auto erreurs = serveur.Abonne->DeGenre(GenreNotification::Erreur);
  ASSERT_EQ(erreurs.size(), 1u);
  // The user and the group are both given as the same test identifier, and the process number must
  // be that of the child launched here.
  EXPECT_EQ(erreurs[0].Texte, Format(u"Client du tube %0:s refusé : le processus %1:d (utilisateur %2:d, groupe "
                                     u"%3:d) n'est ni du compte du serveur ni de son groupe",
                                     Utf8VersString(FNom), etranger->Identifiant(), test::kCompteEtrangerDeTest,
                                     test::kCompteEtrangerDeTest));
  // The refusal comes before any channel exists, hence no channel number here and no opening
  // below.
  EXPECT_EQ(erreurs[0].Canal, kCanalAucun);
  EXPECT_EQ(erreurs[0].Nombre, 0);
  EXPECT_TRUE(serveur.Abonne->DeGenre(GenreNotification::Ouverture).empty());

  // Closes the runtime folder to other accounts again. The server's own account can still enter
  // it, so the client below connects.
  ASSERT_EQ(::chmod(execution.c_str(), 0700), 0);
  TPairBrut client;
  ASSERT_EQ(client.ConnecterTube(FNom), platform::ERROR_SUCCESS);
  EXPECT_NE(serveur.PremierCanal(), kCanalAucun);
}

TEST(PointDAttacheTubesNommesDroits, SeulsLeProprietaireEtSonGroupeOntAcces) {
  struct TCas {
    const char* Sddl;
    bool Groupe;
  };
  // WD is everyone, BU the users, SY the system, BA the administrators and NU network logons. A
  // grant to everyone or to users opens the pipe to the group, and a refusal aimed at network
  // logons does not take that away. A refusal of everyone wins even when it follows the grant.
  // NO_ACCESS_CONTROL opens it, while a text without a D: part does not.
  const TCas cas[] = {
      {"D:(D;;GA;;;NU)(A;;GA;;;WD)", true},  {"D:(A;;GA;;;SY)(A;;GA;;;BA)", false},
      {"D:(A;;GA;;;BU)", true},              {"D:(A;;GA;;;WD)(D;;GA;;;WD)", false},
      {"D:NO_ACCESS_CONTROL", true},         {"O:SY", false},
  };
  for (const TCas& c : cas)
    EXPECT_EQ(DroitsTubeOuvertsAuGroupe(platform::LireSddl(c.Sddl)), c.Groupe) << c.Sddl;
  // X is not a valid entry type. The text is parsed on construction, so the mistake comes out
  // there and not when the pipe is first served.
  EXPECT_THROW(Creer<TPointDAttacheServeurTubesNommes>(u"\\\\.\\pipe\\x", kPipeAccessDuplex, 0, 1, 0, 0, 0, u"D:(X;;;)"),
               Exception);
}

}  // namespace
}  // namespace ql::test_PointDAttacheTubesNommes
