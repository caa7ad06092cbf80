/*
 * Pins down the bytes of the exchange formats between intermediaries and the refusal of malformed
 * input. An exchange becomes a block, the block is optionally compressed and then enciphered into
 * an item, and items are gathered in a packet of version 17; version 3 messages carry one payload
 * behind a head of their own. The tests compare written bytes with hand-built ones, read them
 * back, then damage one rule at a time. Structural faults share a single message, while missing
 * keys, failed deciphering and excessive inflation have their own.
 */
#include "comm/transport/FormatEchangeIntermediaire.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "framework/base/AccesNonAligne.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_FormatEchangeIntermediaire {
namespace {

constexpr TGUID kSource = QL_GUID("{00112233-4455-6677-8899-AABBCCDDEEFF}");
constexpr TGUID kCible = QL_GUID("{01020304-0506-0708-090A-0B0C0D0E0F10}");

std::vector<uint8_t> Octets(const std::string& ATexte) { return {ATexte.begin(), ATexte.end()}; }

// Little-endian, as the formats store their integers: 17 gives 11 00 00 00 in hexadecimal.
std::vector<uint8_t> Entier(uint32_t AValeur) {
  std::vector<uint8_t> octets(4);
  EcrirePetitBoutiste32(octets.data(), AValeur);
  return octets;
}

std::vector<uint8_t> Concatener(std::initializer_list<std::vector<uint8_t>> AParties) {
  std::vector<uint8_t> tout;
  for (const auto& partie : AParties) tout.insert(tout.end(), partie.begin(), partie.end());
  return tout;
}

class FormatEchangeIntermediaire : public ::testing::Test {
 protected:
  IPtr<IChiffreur> FCanal = ChiffreurAESDepuisSecret(Octets("cle du canal"));
  IPtr<IChiffreur> FFixe = CreerChiffreurAES(std::vector<uint8_t>(32, 0x42));
  // Holds bare pointers into the two ciphers above, so it must stay declared after them: members
  // are initialised in declaration order. The last value caps decompression at 1 MiB.
  TProtectionEchanges FProtection{FCanal.Get(), FFixe.Get(), 1024 * 1024};

  TypeEchangeIntermediaire Echange(uint32_t AFlags, std::vector<uint8_t> ADonnees) const {
    return {kSource, kCible, 77, AFlags, std::move(ADonnees)};
  }
};

// The 44-byte head in front of the payload, GUIDs in their binary layout.
TEST_F(FormatEchangeIntermediaire, BlocEchangeOctetsDeReference) {
  // The first three GUID fields are little-endian and the last eight bytes keep their order, so
  // 00112233 is written 33 22 11 00. The head adds up to 4 + 16 + 16 + 4 + 4 = 44 bytes, which
  // puts the length at offset 40.
  const std::vector<uint8_t> attendu = {
      0x04, 0x00, 0x00, 0x00,                                                                          // flags
      0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF,  // source
      0x04, 0x03, 0x02, 0x01, 0x06, 0x05, 0x08, 0x07, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10,  // target
      0xFE, 0xFF, 0xFF, 0xFF,                                                                          // number -2
      0x03, 0x00, 0x00, 0x00,                                                                          // length
      'a',  'b',  'c'};
  TypeEchangeIntermediaire echange{kSource, kCible, -2, 0x4, Octets("abc")};
  EXPECT_EQ(EcrireBlocEchange(echange), attendu);
  const TypeEchangeIntermediaire relu = LireBlocEchange(attendu, 0x4);
  EXPECT_EQ(relu.Source, kSource);
  EXPECT_EQ(relu.Cible, kCible);
  EXPECT_EQ(relu.Numero, -2);
  EXPECT_EQ(relu.Donnees, Octets("abc"));
}

// An item is the flags in clear then the block, compressed when asked, then
// enciphered with the fixed or the channel cipher.
TEST_F(FormatEchangeIntermediaire, ItemAllerRetourSelonLesProtections) {
  // Five thousand equal bytes shrink well under their own size, while the uncompressed block is
  // 5044 bytes. Comparing the deciphered size with 5000 therefore tells whether compression took
  // place.
  const std::vector<uint8_t> grand(5000, 'z');
  for (uint32_t flags : {0x4u, 0x4u | kEchangeCompresse, 0x8u | kEchangeCleFixe,
                         0x8u | kEchangeCleFixe | kEchangeCompresse}) {
    const std::vector<uint8_t> item = EcrireItemEchange(Echange(flags, grand), FProtection);
    EXPECT_EQ(LirePetitBoutiste32(item.data()), flags);
    IChiffreur* chiffreur = (flags & kEchangeCleFixe) != 0 ? FFixe.Get() : FCanal.Get();
    // Deciphers by hand, past the 4 clear bytes of flags, to prove which cipher was used; a round
    // trip alone would also pass if writer and reader shared the same wrong choice.
    std::vector<uint8_t> bloc = chiffreur->Dechiffrer({item.begin() + 4, item.end()});
    EXPECT_EQ(bloc.size() < grand.size(), (flags & kEchangeCompresse) != 0) << flags;
    const TypeEchangeIntermediaire relu = LireItemEchange(item, FProtection);
    EXPECT_EQ(relu.Flags, flags);
    EXPECT_EQ(relu.Numero, 77);
    EXPECT_EQ(relu.Donnees, grand);
  }
}

TEST_F(FormatEchangeIntermediaire, PaquetAllerRetour) {
  // The empty item in the middle must keep its place: it is written as a length of 0 with no
  // bytes, and read back as an empty item.
  const std::vector<std::vector<uint8_t>> items = {Octets("un"), {}, Octets("trois")};
  const std::vector<uint8_t> paquet = EcrirePaquetIntermediaire(items);
  EXPECT_EQ(paquet, Concatener({Entier(17), Entier(3), Entier(2), Octets("un"), Entier(0), Entier(5), Octets("trois")}));
  const auto lus = LirePaquetIntermediaire(paquet);
  ASSERT_EQ(lus.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(std::vector<uint8_t>(lus[i].begin(), lus[i].end()), items[i]);
  // Eight bytes, version and count 0, are the smallest valid packet.
  EXPECT_TRUE(LirePaquetIntermediaire(Concatener({Entier(17), Entier(0)})).empty());
}

// Every structural fault of a packet is refused before a list is made for
// its items.
TEST_F(FormatEchangeIntermediaire, PaquetsHostiles) {
  // Each row breaks one rule. An item needs at least 4 bytes for its length, so a 16-byte packet
  // holds at most (16 - 8) / 4 = 2 items and a count of 3 is refused. Likewise the 7-byte row is
  // one byte short of the head, and a length of 5 is refused when 4 bytes remain.
  const struct {
    const char* Cas;
    std::vector<uint8_t> Paquet;
  } cas[] = {
      {"vide", {}},
      {"tronque", {17, 0, 0, 0, 0, 0, 0}},
      {"autre version", Concatener({Entier(16), Entier(0)})},
      {"nombre negatif", Concatener({Entier(17), Entier(0xFFFFFFFF)})},
      {"nombre au-dela de (taille - 8) / 4", Concatener({Entier(17), Entier(3), Entier(0), Entier(0)})},
      {"nombre enorme", Concatener({Entier(17), Entier(0x7FFFFFFF), Entier(0)})},
      {"longueur negative", Concatener({Entier(17), Entier(1), Entier(0xFFFFFFFF)})},
      {"longueur au-dela", Concatener({Entier(17), Entier(1), Entier(5), Octets("abcd")})},
      {"octets en trop", Concatener({Entier(17), Entier(1), Entier(1), Octets("ab")})},
      {"octets apres un paquet vide", Concatener({Entier(17), Entier(0), Octets("x")})},
  };
  for (const auto& c : cas)
    EXPECT_EQ(MessageLeve([&] { LirePaquetIntermediaire(c.Paquet); }), u"Les données reçues ont un format incorrect")
        << c.Cas;
}

TEST_F(FormatEchangeIntermediaire, ItemsHostiles) {
  const std::vector<uint8_t> bloc = EcrireBlocEchange(Echange(0x4, Octets("abc")));
  // Enciphers with the right channel key, so the item deciphers well and the refusal can only come
  // from the checks on the block itself. The clear flags are passed separately so that they can
  // disagree with those inside the block.
  const auto itemDe = [&](uint32_t AFlagsEnClair, const std::vector<uint8_t>& ABloc) {
    return Concatener({Entier(AFlagsEnClair), FCanal->Chiffrer(ABloc)});
  };
  std::vector<uint8_t> longueurFausse = bloc;
  // Low byte of the length field, after 4 + 16 + 16 + 4 bytes: the block now announces 4 bytes and
  // carries 3.
  longueurFausse[40] = 4;
  const struct {
    const char* Cas;
    std::vector<uint8_t> Item;
  } cas[] = {
      {"flags seuls", Entier(0x4)},
      {"flags differents", itemDe(0x8, bloc)},
      {"bloc court", itemDe(0x4, std::vector<uint8_t>(bloc.begin(), bloc.begin() + 43))},
      {"longueur fausse", itemDe(0x4, longueurFausse)},
      {"octets apres la charge", itemDe(0x4, Concatener({bloc, Octets("x")}))},
  };
  for (const auto& c : cas)
    EXPECT_EQ(MessageLeve([&] { LireItemEchange(c.Item, FProtection); }), u"Les données reçues ont un format incorrect")
        << c.Cas;

  // Another key fails as any block that does not decipher.
  const IPtr<IChiffreur> autre = ChiffreurAESDepuisSecret(Octets("autre cle"));
  const std::vector<uint8_t> item = EcrireItemEchange(Echange(0x4, Octets("abc")), FProtection);
  EXPECT_EQ(MessageLeve<EExceptionChiffrement>(
                [&] { LireItemEchange(item, TProtectionEchanges{autre.Get(), FFixe.Get(), 1024}); }),
            u"Échec de l'opération de chiffrement");
}

TEST_F(FormatEchangeIntermediaire, SansCleDeCanal) {
  // A null channel cipher stands for a channel whose key is not yet set.
  const TProtectionEchanges sansCle{nullptr, FFixe.Get(), 1024};
  EXPECT_EQ(MessageLeve([&] { EcrireItemEchange(Echange(0x4, {}), sansCle); }), u"Clé de chiffrement non définie.");
  // The fixed key needs no channel key.
  const std::vector<uint8_t> fixe = EcrireItemEchange(Echange(0x4 | kEchangeCleFixe, Octets("x")), sansCle);
  EXPECT_EQ(LireItemEchange(fixe, sansCle).Donnees, Octets("x"));

  const std::vector<uint8_t> requete = EcrireItemEchange(Echange(0x4, Octets("x")), FProtection);
  EXPECT_EQ(MessageLeve([&] { LireItemEchange(requete, sansCle); }), u"Clé de chiffrement non définie.");
  // A notification without key counts as an empty block.
  const std::vector<uint8_t> notification = EcrireItemEchange(Echange(kMessageNotificationCS, Octets("x")), FProtection);
  // The same lack of a key gives a different error here: the clear flags decide, and a
  // notification ends in the format error instead of the missing key one.
  EXPECT_EQ(MessageLeve([&] { LireItemEchange(notification, sansCle); }),
            u"Les données reçues ont un format incorrect");
}

// A block inflating past the cap is refused; the output never grows past it.
TEST_F(FormatEchangeIntermediaire, DecompressionPlafonnee) {
  const std::vector<uint8_t> item =
      EcrireItemEchange(Echange(0x4 | kEchangeCompresse, std::vector<uint8_t>(200000, 0)), FProtection);
  // Shows that the item really is small on the wire, so its size gives no warning of what it
  // inflates to.
  EXPECT_LT(item.size(), 2000u);
  TProtectionEchanges plafond = FProtection;
  plafond.LimiteDecompression = 100000;
  EXPECT_EQ(MessageLeve([&] { LireItemEchange(item, plafond); }), u"Erreur de Decompression.");
  // The cap applies to the whole block, head included: 200000 + 44 = 200044. Reaching it exactly
  // is allowed.
  plafond.LimiteDecompression = 200044;
  EXPECT_EQ(LireItemEchange(item, plafond).Donnees.size(), 200000u);
}

TEST_F(FormatEchangeIntermediaire, MessageV3Requete) {
  const std::vector<uint8_t> message =
      EcrireMessageV3(0x4 | kEchangeCleFixe, 12, false, PayloadRequeteV3(Octets("appel")), FProtection);
  ASSERT_GE(message.size(), kTailleEnTeteMessageV3);
  // The head is 36 bytes and its length field counts only the enciphered payload after it, hence
  // size - 36. The expected 0x104 is 0x4 joined with the fixed key flag.
  EXPECT_EQ(std::vector<uint8_t>(message.begin(), message.begin() + 16),
            Concatener({Entier(3), Entier(0x104), Entier(12), Entier(static_cast<uint32_t>(message.size() - 36))}));
  // Byte 16 tells a request (0) from a response (1); the marker starts at offset 20 and fills the
  // head up to 36.
  EXPECT_EQ(message[16], 0);
  const std::array<uint8_t, 16> marqueur = kMarqueurFormatV3.EnOctets();
  EXPECT_TRUE(std::equal(marqueur.begin(), marqueur.end(), message.begin() + 20));
  const std::vector<uint8_t> payload = FFixe->Dechiffrer({message.begin() + 36, message.end()});
  // A request payload is a constant prefix followed by the caller's bytes. The prefix alone is
  // obtained from an empty request, and reading strips it again.
  EXPECT_EQ(payload, Concatener({PayloadRequeteV3({}), Octets("appel")}));

  // The marker of the head is not checked.
  std::vector<uint8_t> autreMarqueur = message;
  for (size_t i = 20; i < 36; ++i) autreMarqueur[i] ^= 0xFF;
  const TypeMessageV3 lu = LireMessageV3(autreMarqueur, FProtection);
  EXPECT_FALSE(lu.Reponse);
  EXPECT_EQ(lu.Flags, 0x4u | kEchangeCleFixe);
  EXPECT_EQ(lu.Numero, 12);
  EXPECT_EQ(lu.Donnees, Octets("appel"));
}

TEST_F(FormatEchangeIntermediaire, MessageV3Reponse) {
  // Status 2, length 3, then three bytes: sent as length, status, filler.
  const std::vector<uint8_t> reponse = Concatener({{2}, Entier(3), Octets("abc")});
  // The status byte moves behind the length and is widened to 4 bytes, so 8 bytes in become 11
  // out. LireMessageV3 undoes this, which is why the data read below equals the original response.
  const std::vector<uint8_t> payload = PayloadReponseV3(reponse);
  EXPECT_EQ(payload, Concatener({Entier(3), {2, 0, 0, 0}, Octets("abc")}));
  const std::vector<uint8_t> message = EcrireMessageV3(kEchangeCleFixe | 0x8, 5, true, payload, FProtection);
  EXPECT_EQ(message[16], 1);
  const TypeMessageV3 lu = LireMessageV3(message, FProtection);
  EXPECT_TRUE(lu.Reponse);
  EXPECT_EQ(lu.Flags, 0x8u | kEchangeCleFixe);
  EXPECT_EQ(lu.Donnees, reponse);

  // Four bytes cannot hold the status byte and the 4-byte length.
  EXPECT_EQ(MessageLeve([&] { PayloadReponseV3({2, 0, 0, 0}); }), u"Les données reçues ont un format incorrect");
}

TEST_F(FormatEchangeIntermediaire, MessagesV3Hostiles) {
  // Uses the fixed key, so no row depends on the channel key.
  const auto messageDe = [&](bool AReponse, const std::vector<uint8_t>& APayload) {
    return EcrireMessageV3(kEchangeCleFixe, 1, AReponse, APayload, FProtection);
  };
  std::vector<uint8_t> longueurFausse = messageDe(false, PayloadRequeteV3({}));
  // Flips one bit in the low byte of the length, which is then off by 16 from the bytes that
  // follow.
  longueurFausse[12] ^= 0x10;
  // The first row is one byte short of the 36-byte head. The last two have a correct head and
  // decipher well, so they are refused only once the payload proves too short for its kind.
  const struct {
    const char* Cas;
    std::vector<uint8_t> Message;
  } cas[] = {
      {"tete courte", std::vector<uint8_t>(35, 0)},
      {"longueur fausse", longueurFausse},
      {"reponse de 4 octets", messageDe(true, {0, 0, 0, 0})},
      {"requete sans marqueur complet", messageDe(false, std::vector<uint8_t>(15, 1))},
  };
  for (const auto& c : cas)
    EXPECT_EQ(MessageLeve([&] { LireMessageV3(c.Message, FProtection); }), u"Les données reçues ont un format incorrect")
        << c.Cas;
}

}  // namespace
}  // namespace ql::test_FormatEchangeIntermediaire
