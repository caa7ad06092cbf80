/*
 * Exercises the TCP frame codec from both ends: encoder output is compared with stored fixture
 * files, and hand-laid bytes go through a receive buffer into the decoder. Small local helpers
 * build blocks, wrap them in frames and fill the buffer; the tests then call DecoderSuivant once
 * per expected result. The decoder keeps its state between calls, so a frame may arrive in pieces
 * or be inflated over several calls, and the order of buffer writes and decode calls matters.
 * After a refusal the tests also look at the buffer, which must be empty, and in some cases go on
 * with the same decoder. The last test covers the identification request, a payload read without
 * any frame.
 */
#include "comm/tcp/TramesOrdresTcp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

#include "framework/application/DictionnaireTraductions.h"
#include "framework/base/AccesNonAligne.h"
#include "framework/reseau/VCLBufferDynamique.h"
#include "framework/texte/CatalogueMO.h"
#include "framework/texte/ConversionChaine.h"
#include "tests/comm/tcp/TramesOrdresTcpDeTest.h"
#include "tests/commun/CatalogueMsgfmt.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_TramesOrdresTcpTest {
namespace {

using Octets = std::vector<uint8_t>;

// A fixture that cannot be opened gives an empty vector and no exception, so a missing file shows
// up as a failed comparison in the tests that use it.
Octets LireFixture(const char* ANom) {
  std::ifstream fichier(DossierFixtures() / "ordres_tcp" / ANom, std::ios::binary);
  return Octets(std::istreambuf_iterator<char>(fichier), {});
}

void AjouterEntier(Octets& AOctets, uint32_t AValeur) { tests::AjouterEntierPetitBoutiste(AOctets, AValeur, 4); }
void AjouterMot(Octets& AOctets, uint64_t AMot) { tests::AjouterEntierPetitBoutiste(AOctets, AMot, 8); }

using tests::BlocOrdreDeTest;

// The block starts with 21 fixed bytes: head word (8), sub-version (1), order (4), connection (4)
// and parameter size (4), integers least significant byte first. The parameter size therefore sits
// at offset 17, which the broken-frame test relies on.
Octets BlocOrdre(int32_t AOrdre, int32_t AIdent, const Octets& AParametres, uint8_t ASousVersion,
                 uint8_t AVersion = 5) {
  return BlocOrdreDeTest(AOrdre, AIdent, AParametres, ASousVersion, AVersion);
}
Octets Zlib(const Octets& AOctets) { return tests::ZlibDeTest(AOctets); }
// In these tests flag 7 goes with a block sent as it is and flag 1 with a block sent as a zlib
// stream. The length written is that of the payload as it travels, so the deflated size for flag
// 1.
Octets Trame(uint8_t ADrapeau, const Octets& APayload) { return tests::TrameDeTest(ADrapeau, APayload); }

// Holds one reference on the buffer for the length of a test and releases it at the end. Pass it
// by reference: a copy would hold the same pointer and release that single reference a second
// time.
struct TBufferTest {
  TBufferDynamique* Buffer = TBufferDynamique::Creer();
  ~TBufferTest() { Buffer->ReleaseRef(); }
  void Ajouter(const Octets& AOctets) { Buffer->Put(AOctets.data(), static_cast<int32_t>(AOctets.size())); }
};

TEST(TramesOrdresTcp, TheEncoderWritesTheGoldenFramesOfTheIndependentPeer) {
  std::vector<Octets> aucun;
  // Comparing with stored bytes rather than decoding the result again keeps a mistake made alike
  // in encoder and decoder from going unnoticed.
  EXPECT_EQ(ConstruireTrameOrdre(3, CM_HEARTBEAT, aucun), LireFixture("heartbeat.bin"));

  // The data is the first block and its head the second: the head goes first.
  const Octets donnees{1, 2, 3, 0xFE};
  std::vector<Octets> blocs{donnees, TeteOrdreReseau(7, 4)};
  EXPECT_EQ(ConstruireTrameOrdre(7, CM_ENVOYER_OrdreReseau, blocs), LireFixture("ordre_reseau.bin"));
  // The encoder consumes the blocks it is given, so the vector has to be filled again before
  // another frame is built from it.
  EXPECT_TRUE(blocs.empty());
}

TEST(TramesOrdresTcp, TheDecoderReadsTheGoldenFrames) {
  TBufferTest buffer;
  buffer.Ajouter(LireFixture("heartbeat.bin"));
  // Both frames wait in the buffer together: each call must take exactly one and leave the next
  // intact.
  buffer.Ajouter(LireFixture("ordre_reseau.bin"));
  TDecodeurTramesOrdresTcp decodeur;
  TOrdreTcpDecode ordre;
  Octets canal;
  ASSERT_EQ(decodeur.DecoderSuivant(*buffer.Buffer, ordre, canal), TResultatDecodageTcp::Ordre);
  EXPECT_EQ(ordre.OrdreId, CM_HEARTBEAT);
  EXPECT_EQ(ordre.IdentConnexion, 3);
  EXPECT_TRUE(ordre.Parametres.empty());
  ASSERT_EQ(decodeur.DecoderSuivant(*buffer.Buffer, ordre, canal), TResultatDecodageTcp::Ordre);
  EXPECT_EQ(ordre.OrdreId, CM_ENVOYER_OrdreReseau);
  EXPECT_EQ(ordre.IdentConnexion, 7);
  // The parameters of a network order are its head followed directly by the data, in one run; the
  // decoder does not split them.
  Octets attendus = TeteOrdreReseau(7, 4);
  attendus.insert(attendus.end(), {1, 2, 3, 0xFE});
  EXPECT_EQ(ordre.Parametres, attendus);
  // An exhausted buffer is reported as an incomplete frame, not as an error.
  EXPECT_EQ(decodeur.DecoderSuivant(*buffer.Buffer, ordre, canal), TResultatDecodageTcp::Incomplet);
}

TEST(TramesOrdresTcp, AFrameArrivingByteByByteIsDecodedAtItsLastByte) {
  const Octets trame = LireFixture("ordre_reseau.bin");
  TBufferTest buffer;
  TDecodeurTramesOrdresTcp decodeur;
  TOrdreTcpDecode ordre;
  Octets canal;
  // Stops before the last byte, which is added separately below; an order reported any earlier
  // would mean the decoder does not wait for the full length.
  for (size_t i = 0; i + 1 < trame.size(); ++i) {
    buffer.Ajouter({trame[i]});
    ASSERT_EQ(decodeur.DecoderSuivant(*buffer.Buffer, ordre, canal), TResultatDecodageTcp::Incomplet) << i;
  }
  buffer.Ajouter({trame.back()});
  EXPECT_EQ(decodeur.DecoderSuivant(*buffer.Buffer, ordre, canal), TResultatDecodageTcp::Ordre);
  EXPECT_EQ(buffer.Buffer->GetSize(), 0);
}

TEST(TramesOrdresTcp, SubVersionZeroSkipsTheChecksAndAnOrdreReseauOfSubVersionOneIsDropped) {
  TBufferTest buffer;
  // Version 9 in the block passes with sub-version 0.
  const Octets bloc0 = BlocOrdre(CM_ENVOYER_HOST, 4, {}, 0, 9);
  Octets head0 = bloc0;
  head0[0] = 9;  // the head word carries that version too
  buffer.Ajouter(Trame(7, head0));
  // An abandoned order is a result of its own, not an exception: only this frame is lost and the
  // buffer is not emptied, unlike with a refused frame.
  buffer.Ajouter(Trame(1, Zlib(BlocOrdre(CM_ENVOYER_OrdreReseau, 4, Octets(14), 1))));
  buffer.Ajouter(LireFixture("heartbeat.bin"));
  TDecodeurTramesOrdresTcp decodeur;
  TOrdreTcpDecode ordre;
  Octets canal;
  ASSERT_EQ(decodeur.DecoderSuivant(*buffer.Buffer, ordre, canal), TResultatDecodageTcp::Ordre);
  EXPECT_EQ(ordre.OrdreId, CM_ENVOYER_HOST);
  EXPECT_EQ(decodeur.DecoderSuivant(*buffer.Buffer, ordre, canal), TResultatDecodageTcp::OrdreAbandonne);
  // The heartbeat behind it is still there.
  EXPECT_EQ(decodeur.DecoderSuivant(*buffer.Buffer, ordre, canal), TResultatDecodageTcp::Ordre);
  EXPECT_EQ(ordre.OrdreId, CM_HEARTBEAT);
}

TEST(TramesOrdresTcp, TheLengthLimitIsInclusive) {
  TOrdreTcpDecode ordre;
  Octets canal;
  {
    // 0x1F400000 is taken: the decoder waits for the payload.
    TDecodeurTramesOrdresTcp decodeur;
    TBufferTest buffer;
    Octets tete;
    AjouterMot(tete, SignatureTrame(5));
    tete.push_back(7);
    AjouterEntier(tete, kTailleMaxTrameOrdresTcp);
    buffer.Ajouter(tete);
    EXPECT_EQ(decodeur.DecoderSuivant(*buffer.Buffer, ordre, canal), TResultatDecodageTcp::Incomplet);
    // The head alone counts as a started frame, although no byte of its payload has come.
    EXPECT_TRUE(decodeur.TrameCommencee());
  }
  TDecodeurTramesOrdresTcp decodeur;
  TBufferTest buffer;
  Octets tete;
  AjouterMot(tete, SignatureTrame(5));
  tete.push_back(7);
  // One byte more is refused from the head alone; the decoder does not wait for a payload it would
  // never accept.
  AjouterEntier(tete, kTailleMaxTrameOrdresTcp + 1);
  buffer.Ajouter(tete);
  EXPECT_EQ(MessageLeve<EErreurTrameOrdresTcp>(
                [&] { static_cast<void>(decodeur.DecoderSuivant(*buffer.Buffer, ordre, canal)); }),
            u"Exception (Taille erronée !) pendant le décodage de l'ordre");
  EXPECT_EQ(buffer.Buffer->GetSize(), 0);
}

// The reason ADecodeur refuses what ABuffer holds with (ABuffer is then
// empty).
String RaisonRefus(TDecodeurTramesOrdresTcp& ADecodeur, TBufferTest& ABuffer) {
  TOrdreTcpDecode ordre;
  Octets canal;
  const String raison =
      MessageLeve<EErreurTrameOrdresTcp>(
          [&] { static_cast<void>(ADecodeur.DecoderSuivant(*ABuffer.Buffer, ordre, canal)); });
  // EXPECT is needed here, since the ASSERT macros return without a value and so cannot be used in
  // a function that returns a String.
  EXPECT_EQ(ABuffer.Buffer->GetSize(), 0);
  return raison;
}

// Raison is the full text of the exception, compared exactly, so a change of wording or
// punctuation in the decoder breaks the case.
struct TCasFrameErrone {
  const char* Nom;
  Octets Trame;
  const char16_t* Raison;
};

TEST(TramesOrdresTcp, BrokenFramesRaiseTheirReasonAndEmptyTheBuffer) {
  // The lowest byte is 05, a supported version, so it is the rest of the word that gets this
  // refused. The next case is the reverse: a right signature with version 6.
  Octets signatureFausse;
  AjouterMot(signatureFausse, 0x1122334455667705ull);
  Octets versionInconnue;
  AjouterMot(versionInconnue, SignatureTrame(6));
  Octets offusquee;
  AjouterMot(offusquee, SignatureTrame(0xA0));
  // The factor is 47, so the length written is 3 * 47 + 1 = 142, which no whole number of bytes
  // can give.
  AjouterMot(offusquee, kFacteurLongueurTrame * 3 + 1);
  // Five bytes cannot hold the 21 fixed bytes of a block.
  Octets blocTropCourt = Trame(7, Octets(5, 0));
  Octets parametresHorsBloc = BlocOrdre(CM_HEARTBEAT, 1, {}, 0);
  // Sub-version 0 skips the version checks, so the case reaches the reading of the parameters and
  // fails there.
  parametresHorsBloc[17] = 1;  // P = 1 with nothing behind
  Octets zlibAbime = Trame(1, Octets{1, 2, 3});
  Octets zlibSuivi = Zlib(BlocOrdre(CM_HEARTBEAT, 1, {}, 1));
  // The stream itself is valid; the payload must end where the stream ends, so a single byte more
  // is enough to refuse it.
  zlibSuivi.push_back(0);
  const TCasFrameErrone cas[] = {
      {"signature", signatureFausse, u"Signature inconnue \"1122334455667705\""},
      {"version", versionInconnue, u"Version 6 non supportée"},
      {"disguised length", offusquee, u"Taille offusquée incorrecte 142"},
      {"block too short", blocTropCourt,
       u"Exception (Erreur de lecture du flux) pendant le décodage de l'ordre"},
      {"parameters past the block", Trame(7, parametresHorsBloc),
       u"Exception (Erreur de lecture du flux) pendant le décodage de l'ordre"},
      {"damaged zlib", zlibAbime, u"Exception (Erreur de Decompression.) pendant le décodage de l'ordre"},
      {"bytes after the zlib stream", Trame(1, zlibSuivi),
       u"Exception (Erreur de Decompression.) pendant le décodage de l'ordre"},
  };
  for (const TCasFrameErrone& c : cas) {
    TBufferTest buffer;
    buffer.Ajouter(c.Trame);
    // These bytes must go with the refused frame. In the signature and version cases they bring
    // the buffer to 8 + 3 = 11 bytes, fewer than the 13 of an order frame's head, so the refusal
    // has to come from the first word alone.
    buffer.Ajouter({1, 2, 3});
    TDecodeurTramesOrdresTcp decodeur;
    EXPECT_EQ(RaisonRefus(decodeur, buffer), c.Raison) << c.Nom;
  }
}

// A channel frame whose disguised length is negative, not a multiple of the
// factor or past 32 bits of frames is refused with "Taille offusquée
// incorrecte " and the value read as a signed 64-bit number; the same with
// the texts of the built-in declarations and through the translation layer
// a program installs (which trims the ends of every text it loads). The
// frames are laid byte by byte: the head word with the channel version byte
// 0xA0, then the eight bytes of the length, least significant first.
TEST(TramesOrdresTcp, AWrongDisguisedLengthIsNamedWithASpaceBeforeItsValue) {
  const Octets tete{0xA0, 0x51, 0x75, 0x6F, 0x72, 0x6C, 0x61, 0x6E};
  // With the factor 47, 0x8E is 142 = 3 * 47 + 1, and the last value is 47 * 2^31 = 100931731456:
  // a true multiple, but one byte more than a signed 32-bit length can hold.
  const struct {
    const char* Nom;
    Octets Longueur;
    const char16_t* Raison;
  } cas[] = {
      {"minus one", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, u"Taille offusquée incorrecte -1"},
      {"three frames and a byte", {0x8E, 0, 0, 0, 0, 0, 0, 0}, u"Taille offusquée incorrecte 142"},
      {"the smallest number", {0, 0, 0, 0, 0, 0, 0, 0x80}, u"Taille offusquée incorrecte -9223372036854775808"},
      {"2^31 frames", {0, 0, 0, 0x80, 0x17, 0, 0, 0}, u"Taille offusquée incorrecte 100931731456"},
  };
  // Buffer and decoder are made anew for each case, so nothing left by one refusal can affect the
  // next text.
  const auto verifier = [&](const char* ALangue) {
    for (const auto& c : cas) {
      Octets trame = tete;
      trame.insert(trame.end(), c.Longueur.begin(), c.Longueur.end());
      TBufferTest buffer;
      buffer.Ajouter(trame);
      TDecodeurTramesOrdresTcp decodeur;
      EXPECT_EQ(RaisonRefus(decodeur, buffer), c.Raison) << c.Nom << ", " << ALangue;
    }
  };
  verifier("built-in texts");
  TDossierTemporaireTest dossier;
  const std::filesystem::path catalogue = CompilerCatalogueMsgfmt(dossier.Chemin(), "castellan", EnTetePo("castellan"));
  ASSERT_FALSE(catalogue.empty()) << "msgfmt";
  AttacherCatalogueTraductions(std::make_shared<const TCatalogueMO>(Utf8VersString(catalogue.string())));
  // Detaches the catalogue however the test ends, so that later tests get the built-in texts
  // again. It is declared after the folder and so runs before the folder object is destroyed.
  struct TDetacher {
    ~TDetacher() { DetacherCataloguesTraductions(); }
  } detacher;
  verifier("translation layer");
  // Shows that the second pass really went through an installed dictionary; without one it would
  // merely have repeated the first.
  EXPECT_NE(TSingletonDictionnaireTraductions::GetDictionnaire(), nullptr);
}

TEST(TramesOrdresTcp, WrongVersionBytesInTheBlockAreABadPacket) {
  // Head word with version 4 but an order other than CM_ENVOYER_OrdreReseau
  // and sub-version 1: version must be 5.
  const Octets cas[] = {
      BlocOrdre(CM_HEARTBEAT, 1, {}, 1, 4),
      BlocOrdre(CM_HEARTBEAT, 1, {}, 7),          // sub-version 7 for another order
      BlocOrdre(CM_ENVOYER_OrdreReseau, 1, Octets(14), 7, 4),
  };
  for (const Octets& bloc : cas) {
    // The cases are const, so the decoder works on a copy of the block.
    Octets charge = bloc;
    TDecodeurTramesOrdresTcp decodeur;
    TOrdreTcpDecode ordre;
    EXPECT_EQ(MessageLeve<EMauvaiseVersionPaquet>([&] { decodeur.DecoderBlocOrdre(charge, 7, ordre); }),
              u"Mauvais format de paquet");
  }
  // A head word whose lowest byte differs from the version read.
  Octets charge = BlocOrdre(CM_HEARTBEAT, 1, {}, 1);
  // Byte 0 holds the version and stays 5; the flipped bit is in the byte above it. The whole head
  // word must match, not the version byte alone.
  charge[1] ^= 1;
  TDecodeurTramesOrdresTcp decodeur;
  TOrdreTcpDecode ordre;
  EXPECT_THROW(decodeur.DecoderBlocOrdre(charge, 7, ordre), EMauvaiseVersionPaquet);
}

TEST(TramesOrdresTcp, AChannelFrameTakesItsPayloadAndDropsWhatFollows) {
  TBufferTest buffer;
  Octets trame;
  AjouterMot(trame, SignatureTrame(0xA0));
  // The real length is 3 and 3 * 47 = 141 is what travels. A channel frame's head is thus 16
  // bytes, two words, with no flag.
  AjouterMot(trame, kFacteurLongueurTrame * 3);
  trame.insert(trame.end(), {7, 8, 9});
  buffer.Ajouter(trame);
  buffer.Ajouter(LireFixture("heartbeat.bin"));
  TDecodeurTramesOrdresTcp decodeur;
  TOrdreTcpDecode ordre;
  Octets canal;
  EXPECT_EQ(decodeur.DecoderSuivant(*buffer.Buffer, ordre, canal), TResultatDecodageTcp::TrameCanal);
  EXPECT_EQ(canal, (Octets{7, 8, 9}));
  // The heartbeat behind is gone as well, whereas an order frame leaves the frames that follow it
  // in the buffer.
  EXPECT_EQ(buffer.Buffer->GetSize(), 0);
}

TEST(TramesOrdresTcp, ADeflatedOrderInflatingPastTheCapIsRefused) {
  // 1 MiB of parameters deflate to about a kilobyte.
  const Octets bloc = BlocOrdre(CM_ENVOYER_HOST, 1, Octets(1 << 20, 'x'), 1);
  const Octets trame = Trame(1, Zlib(bloc));
  // The frame has to stay under the decoder's 65536-byte limit; otherwise it would be refused for
  // its length and the inflation cap would not be tested.
  ASSERT_LT(trame.size(), 4096u);
  TDecodeurTramesOrdresTcp decodeur(64 * 1024);
  TBufferTest buffer;
  buffer.Ajouter(trame);
  TOrdreTcpDecode ordre;
  Octets canal;
  EXPECT_EQ(MessageLeve<EErreurTrameOrdresTcp>(
                [&] { static_cast<void>(decodeur.DecoderSuivant(*buffer.Buffer, ordre, canal)); }),
            u"Exception (Erreur de Decompression.) pendant le décodage de l'ordre");
  // Under a cap that holds it, the same frame reads.
  decodeur.DefinirLimiteInflation(bloc.size());
  // The refusal took the first copy out of the buffer, so the frame is put in again; the same
  // decoder must be able to read it.
  buffer.Ajouter(trame);
  EXPECT_EQ(decodeur.DecoderSuivant(*buffer.Buffer, ordre, canal), TResultatDecodageTcp::Ordre);
  EXPECT_EQ(ordre.Parametres.size(), 1u << 20);
}

// Only the 13 bytes of the head, so a test can announce a length without allocating the payload.
Octets TeteTrameOrdre(uint8_t ADrapeau, uint32_t ALongueur) {
  Octets tete;
  AjouterMot(tete, SignatureTrame(5));
  tete.push_back(ADrapeau);
  AjouterEntier(tete, ALongueur);
  return tete;
}

// Takes the real length and disguises it. The product is made in 64 bits: INT32_MAX * 47 =
// 100931731409 would not fit in 32.
Octets TeteTrameCanal(int64_t ALongueur) {
  Octets tete;
  AjouterMot(tete, SignatureTrame(0xA0));
  AjouterMot(tete, static_cast<uint64_t>(ALongueur) * kFacteurLongueurTrame);
  return tete;
}

// A head that shows the frame cannot be taken refuses it at once, whatever
// follows: an order frame past the decoder's limit, a channel frame where
// none is taken, or past the limit where one is. The decoder then takes the
// next frame afresh.
TEST(TramesOrdresTcp, AFrameBeyondWhatIsTakenIsRefusedFromItsHead) {
  // The constructor's argument bounds the announced frame length as well as the inflated size:
  // 131072 is the limit and 131073 is refused.
  constexpr uint32_t kLimite = 128 * 1024;
  struct TCas {
    const char* Nom;
    Octets Tete;
    bool RefuserCanal;
    const char16_t* Raison;
  };
  // When channel frames are refused, that reason comes before any size check, so 3 bytes and 2 GiB
  // give the same text. The size refusal of a channel frame is the bare message, without the
  // "Exception (...)" wording of order frames.
  const TCas cas[] = {
      {"order frame one byte past the limit", TeteTrameOrdre(7, kLimite + 1), false,
       u"Exception (Taille erronée !) pendant le décodage de l'ordre"},
      {"deflated order frame of 500 MB", TeteTrameOrdre(1, 500000000), false,
       u"Exception (Taille erronée !) pendant le décodage de l'ordre"},
      {"channel frame of 2 GiB where none is taken", TeteTrameCanal(INT32_MAX), true,
       u"Tentative de connexion depuis une version plus récente."},
      {"small channel frame where none is taken", TeteTrameCanal(3), true,
       u"Tentative de connexion depuis une version plus récente."},
      {"channel frame past the limit", TeteTrameCanal(kLimite + 1), false, u"Taille erronée !"},
  };
  for (const TCas& c : cas) {
    TDecodeurTramesOrdresTcp decodeur(kLimite);
    decodeur.RefuserTramesCanal(c.RefuserCanal);
    TBufferTest buffer;
    buffer.Ajouter(c.Tete);
    buffer.Ajouter({1, 2, 3});
    EXPECT_EQ(RaisonRefus(decodeur, buffer), c.Raison) << c.Nom;
    // A frame left started here would swallow the heartbeat below as its payload.
    EXPECT_FALSE(decodeur.TrameCommencee()) << c.Nom;
    buffer.Ajouter(LireFixture("heartbeat.bin"));
    TOrdreTcpDecode ordre;
    Octets canal;
    EXPECT_EQ(decodeur.DecoderSuivant(*buffer.Buffer, ordre, canal), TResultatDecodageTcp::Ordre) << c.Nom;
  }
}

// A frame sent as it is goes into the order's parameters as it arrives: the
// receive buffer keeps none of it meanwhile.
TEST(TramesOrdresTcp, AFrameSentAsItIsGoesStraightIntoTheParameters) {
  Octets donnees(100000);
  // The pattern repeats only every 256 bytes, so a piece lost, doubled or misplaced between two
  // arrivals would normally show in the final comparison.
  for (size_t i = 0; i < donnees.size(); ++i) donnees[i] = static_cast<uint8_t>(i * 7);
  std::vector<Octets> blocs{donnees, TeteOrdreReseau(4, static_cast<int32_t>(donnees.size()))};
  const Octets trame = ConstruireTrameOrdre(4, CM_ENVOYER_OrdreReseau, blocs);
  TDecodeurTramesOrdresTcp decodeur;
  TBufferTest buffer;
  TOrdreTcpDecode ordre;
  Octets canal;
  const size_t tiers = trame.size() / 3;
  // Runs exactly twice, for the first two thirds; the last piece, added after the loop, also takes
  // the remainder of the division by 3.
  for (size_t debut = 0; debut < 2 * tiers; debut += tiers) {
    buffer.Ajouter(Octets(trame.begin() + static_cast<ptrdiff_t>(debut),
                          trame.begin() + static_cast<ptrdiff_t>(debut + tiers)));
    ASSERT_EQ(decodeur.DecoderSuivant(*buffer.Buffer, ordre, canal), TResultatDecodageTcp::Incomplet);
    EXPECT_EQ(buffer.Buffer->GetSize(), 0) << debut;
  }
  buffer.Ajouter(Octets(trame.begin() + static_cast<ptrdiff_t>(2 * tiers), trame.end()));
  ASSERT_EQ(decodeur.DecoderSuivant(*buffer.Buffer, ordre, canal), TResultatDecodageTcp::Ordre);
  EXPECT_EQ(ordre.IdentConnexion, 4);
  Octets attendus = TeteOrdreReseau(4, static_cast<int32_t>(donnees.size()));
  attendus.insert(attendus.end(), donnees.begin(), donnees.end());
  EXPECT_EQ(ordre.Parametres, attendus);
}

// With a slice size, a deflated block is inflated a slice per call; the
// frames behind it wait their turn.
TEST(TramesOrdresTcp, ADeflatedBlockIsInflatedASlicePerCall) {
  Octets parametres(1 << 20);
  // 251 does not divide the slice size (65536 leaves 25), so successive slices begin at different
  // values and a swapped or repeated slice is noticed.
  for (size_t i = 0; i < parametres.size(); ++i) parametres[i] = static_cast<uint8_t>(i % 251);
  TBufferTest buffer;
  buffer.Ajouter(Trame(1, Zlib(BlocOrdre(CM_ENVOYER_HOST, 2, parametres, 1))));
  buffer.Ajouter(LireFixture("heartbeat.bin"));
  // The cap of 2 MiB leaves room for the block of 1048597 bytes; the slice size set next only
  // spreads the work and does not limit the total.
  TDecodeurTramesOrdresTcp decodeur(2 << 20);
  decodeur.DefinirTrancheInflation(64 * 1024);
  TOrdreTcpDecode ordre;
  Octets canal;
  int tranches = 0;
  TResultatDecodageTcp resultat;
  // The bound of 100 in the loop ends the test if the decoder keeps reporting slices without ever
  // finishing.
  while ((resultat = decodeur.DecoderSuivant(*buffer.Buffer, ordre, canal)) == TResultatDecodageTcp::TrancheFaite)
    ASSERT_LT(++tranches, 100);
  ASSERT_EQ(resultat, TResultatDecodageTcp::Ordre);
  // Sixteen slices of 65536 bytes give 1048576, leaving 21 bytes of the block; the seventeenth
  // call inflates those and returns the order instead of a slice.
  EXPECT_EQ(tranches, 16);
  EXPECT_EQ(ordre.OrdreId, CM_ENVOYER_HOST);
  EXPECT_EQ(ordre.Parametres, parametres);
  EXPECT_EQ(decodeur.DecoderSuivant(*buffer.Buffer, ordre, canal), TResultatDecodageTcp::Ordre);
  EXPECT_EQ(ordre.OrdreId, CM_HEARTBEAT);
}

TEST(TramesOrdresTcp, TheIdentificationRequestReadsOnlyWhenItEndsExactly) {
  TypeParametresDemandeIdentConnexionAvecCanal demande;
  demande.IdentConnexionClient = 42;
  demande.AdresseIpClient = platform::AdresseDepuisOctets({10, 1, 2, 3}, 4567);
  demande.NomCanal = u"passerelle é";
  Octets octets = EcrireDemandeIdentConnexion(demande);
  // Connection (4), address (16), name size (4), then the name in UTF-8: 12 characters but 13
  // bytes, as the accented letter takes two.
  ASSERT_EQ(octets.size(), 4u + 16 + 4 + 13);
  TypeParametresDemandeIdentConnexionAvecCanal lue;
  ASSERT_TRUE(LireDemandeIdentConnexion(octets, lue));
  EXPECT_EQ(lue.IdentConnexionClient, 42);
  EXPECT_EQ(lue.AdresseIpClient, demande.AdresseIpClient);
  EXPECT_EQ(lue.NomCanal, demande.NomCanal);

  // The name size still says 13 while 14 bytes follow, then 12 in the next case. Both are refused:
  // the request must fill its bytes exactly.
  Octets plus = octets;
  plus.push_back(0);
  EXPECT_FALSE(LireDemandeIdentConnexion(plus, lue));
  EXPECT_FALSE(LireDemandeIdentConnexion(Octets(octets.begin(), octets.end() - 1), lue));
  Octets compteNegatif = octets;
  // The name size starts at offset 4 + 16 = 20, least significant byte first, so offset 23 holds
  // its sign bit: 13 becomes 0x8000000D, a negative size, which must be refused rather than used
  // as a length.
  compteNegatif[20 + 3] = 0x80;
  EXPECT_FALSE(LireDemandeIdentConnexion(compteNegatif, lue));
}

}  // namespace
}  // namespace ql::test_TramesOrdresTcpTest
