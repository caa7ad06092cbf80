/*
 * Writes small bases in memory, compares or alters their bytes, and reads them back to pin down
 * the file format: header, parameter block, data blocks, then a journal of commands. TPetiteBase
 * supplies the content, and a second one usually receives the read. Damage tests locate a field
 * with Texte and Chercher, change its bytes and compare the message raised. Headers of older
 * sub-versions are built by hand in EcrireEnteteAncienne. The last tests cut or corrupt the
 * journal to separate a torn tail, which is reported, from earlier damage, which fails the read.
 */
#include "data/format/NetDatabaseFormatter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/ConversionChaine.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "security/chiffrement/Chiffreur.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/chiffrement/Hachage.h"
#include "tests/commun/FixtureDoree.h"
#include "tests/commun/MessageLeve.h"
#include "tests/data/fichiers/FichierNetBaseDeTest.h"
#include "tests/security/secretsbase/EnveloppeSecretDeTest.h"

namespace ql::test_NetDatabaseFormatter {
namespace {

using TOctets = std::vector<uint8_t>;
using tests::TFichierNetBaseDeTest;
using tests::TNetParametresDeTest;
using tests::TNetTableEntiersDeTest;

// The first test compares its whole output with this file, so a change to TPetiteBase's values or
// to the written format shows up there.
constexpr char kFixturePetiteBase[] = "netbase_petite_base.bin";

// The small base of the golden file: one tiny table, one parameter set,
// and the item of its two commands.
struct TPetiteBase {
  // The members below are initialised before this body runs, in spite of being declared after it,
  // so the pointers taken here are valid. fichier gets plain pointers to objects that this struct
  // owns, so its items must not be used once the struct is gone.
  TPetiteBase() {
    fichier->Items = {table.get(), parametres.get()};
    fichier->Autres = {notifications.get()};
  }
  IPtr<TFichierNetBaseDeTest> fichier = Creer<TFichierNetBaseDeTest>();
  TObjetPossede<TNetTableEntiersDeTest> table = CreerPossede<TNetTableEntiersDeTest>(u"Eleves", std::vector<int32_t>{3, 1, 4});
  TObjetPossede<TNetParametresDeTest> parametres = CreerPossede<TNetParametresDeTest>(
      u"ParametresBase", std::map<String, String>{{u"a", u"1"}, {u"b", u"deux"}});
  TObjetPossede<TNetDonneeNotification> notifications = CreerPossede<TNetDonneeNotification>(nullptr, nullptr);
};

// Gives the offset of the first match, or AOctets.size() when there is none. Presence is therefore
// tested by comparing with the size, and a result is a valid index only when it is below it.
size_t Chercher(const TOctets& AOctets, const TOctets& AMotif) {
  return static_cast<size_t>(std::search(AOctets.begin(), AOctets.end(), AMotif.begin(), AMotif.end()) - AOctets.begin());
}

// Builds a string as the file stores it: a 32-bit length, lowest byte first, then the characters.
// "CMD" becomes 3, 0, 0, 0, 'C', 'M', 'D', seven bytes. Only the lowest length byte is filled, so
// ATexte must stay under 256 characters.
TOctets Texte(std::string_view ATexte) {
  TOctets octets(4 + ATexte.size());
  octets[0] = static_cast<uint8_t>(ATexte.size());
  std::copy(ATexte.begin(), ATexte.end(), octets.begin() + 4);
  return octets;
}

// Overwrites four bytes in place without changing the array's length; APosition + 4 must not pass
// the end. memcpy is used because a field in the file can start at any offset, aligned or not.
void EcrireEntier(TOctets& AOctets, size_t APosition, int32_t AValeur) {
  std::memcpy(AOctets.data() + APosition, &AValeur, sizeof AValeur);
}

TEST(NetDatabaseFormatter, ASmallBaseIsWrittenAsTheGoldenFileAndReadsBack) {
  TPetiteBase source;
  const TGUID service = QL_GUID("{CCBFE932-8EE8-4D2B-B508-1F3C99D3E8D7}");
  // The two commands fill opposite arrays, {7, 8} in one and {9} in the other, so each array is
  // read back both filled and empty.
  TCommandeNotification premiere(source.notifications.get(), service, 3, {7, 8}, {}, 0x10, {}, 1);
  TCommandeNotification seconde(source.notifications.get(), service, 4, {}, {9}, 0x10, {}, 2);
  const TOctets octets = tests::EcrireFichierNetDeTest(*source.fichier, {&premiere, &seconde});

  test::ComparerFixtureDoree(kFixturePetiteBase, octets);

  // The header's first fields, the empty parameter block, the blocks' tags.
  ASSERT_GT(octets.size(), 20u);
  // 0x55, 0x01 is 341 with the low byte first (0x0155). Then come the format version 1 and the
  // sub-version 6, at the offsets 2 and 3 that another test overwrites.
  EXPECT_EQ(TOctets(octets.begin(), octets.begin() + 4), (TOctets{0x55, 0x01, 1, 6}));
  // Three 32-bit integers follow: the writing product at offset 4 and the kind of writing software
  // at offset 8, both 5 here, then a zero.
  EXPECT_EQ(TOctets(octets.begin() + 4, octets.begin() + 16), (TOctets{5, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}));
  TOctets parametresVides = Texte("PARAM");
  parametresVides.insert(parametresVides.end(), {0, 0, 0, 0});
  // A result below the size means the sequence was found: the tag followed directly by a length of
  // zero.
  EXPECT_LT(Chercher(octets, parametresVides), octets.size());

  TPetiteBase lue;
  // TPetiteBase starts with the same values as the source, so without clearing them the
  // comparisons below would pass even if nothing had been read.
  lue.table->Valeurs.clear();
  lue.parametres->Valeurs.clear();
  const tests::TLectureNetDeTest lecture = tests::LireFichierNetDeTest(octets, *lue.fichier);
  EXPECT_TRUE(lecture.Resultats.empty());
  EXPECT_EQ(lue.table->Valeurs, source.table->Valeurs);
  EXPECT_EQ(lue.parametres->Valeurs, source.parametres->Valeurs);
  const TypeEnteteLuNetBase& entete = lue.fichier->EnteteRecu;
  EXPECT_EQ(entete.IdentifiantBase, source.fichier->Identifiant);
  EXPECT_EQ(entete.Flags, 1u);
  EXPECT_EQ(entete.ProduitEcrivain, 5);
  EXPECT_EQ(entete.GenreLogicielEcrivain, KAP_Controleur);
  EXPECT_EQ(entete.VersionDonnees, TypeVersion::Create({3, 1, 7}));
  ASSERT_TRUE(entete.GestionSecret);
  EXPECT_EQ(TSecretNetBaseScelle::De(entete.GestionSecret)->GetSecret(), (TOctets{1, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_EQ(lecture.Commandes.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const TCommandeNotification& attendue = i == 0 ? premiere : seconde;
    auto* commande = dynamic_cast<TCommandeNotification*>(lecture.Commandes[i].Get());
    ASSERT_NE(commande, nullptr);
    EXPECT_EQ(commande->GetIndiceMethode(), attendue.GetIndiceMethode());
    EXPECT_EQ(commande->GetParametres(), attendue.GetParametres());
    EXPECT_EQ(commande->GetDonneesAnnexes(), attendue.GetDonneesAnnexes());
    EXPECT_EQ(commande->GetNumeroAppel(), attendue.GetNumeroAppel());
  }
  EXPECT_EQ(lecture.Fin.FinDernierBlocComplet, static_cast<int64_t>(octets.size()));
  EXPECT_EQ(lecture.Fin.LongueurQueue, 0);
}

// ---- Older header sub-versions

struct TEnteteAncienne {
  // Selects the layout in EcrireEnteteAncienne; fields that a sub-version has no room for are
  // ignored there.
  uint8_t SousVersion;
  std::string SignatureProduit;  // sub-versions 0 to 2
  uint8_t Produit;               // 3 to 5
  uint8_t Genre;                 // 4 and 5
  uint8_t Pays;                  // 4 and 5
  // Sub-version 5: the two stored parts (the obfuscated key and IV).
  TOctets Partie1 = {0xA1, 0xA2};
  TOctets Partie2 = {0xB1};
};

// The header of sub-version ASousVersion as the older writers made it,
// followed by an empty parameter block: version 2.3.4.5, one table, the
// identifier "{ID}" and flags 3 wherever the sub-version has room for them.
TOctets EcrireEnteteAncienne(const TEnteteAncienne& AEntete) {
  TMemoryStream flux;
  const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
  TFormateurBinaireLocal f(flux, contexte);
  f.EcrireWord(341);
  f.EcrireByte(1);
  f.EcrireByte(AEntete.SousVersion);
  TypeEnteteNetBase entete;
  // No data block follows this header, and the reader compares the announced count with the blocks
  // it finds, so the count has to be 0.
  entete.NombreNetDonnees = 0;
  entete.Flags = 3;
  entete.SetIdentifiant(u"{ID}");
  if (AEntete.SousVersion <= 2) {
    // A fixed field of 256 bytes: one length byte, then the characters, the rest zero. "ZTB" is
    // stored as 3, 'Z', 'T', 'B' and 252 zeros. A signature over 255 characters would overrun the
    // array.
    uint8_t produit[256] = {static_cast<uint8_t>(AEntete.SignatureProduit.size())};
    std::memcpy(produit + 1, AEntete.SignatureProduit.data(), AEntete.SignatureProduit.size());
    f.EcrireBuffer(produit, sizeof produit);
    // The version is four separate numbers here; from sub-version 3 on TypeVersion writes itself.
    for (const uint32_t numero : {2u, 3u, 4u, 5u}) f.EcrireLongWord(numero);
    if (AEntete.SousVersion == 0) {
      // Sub-version 0 ends with the count, so the identifier and flags set above are not written
      // and are expected back as empty and 0.
      f.EcrireInteger(entete.NombreNetDonnees);
    } else if (AEntete.SousVersion == 1) {
      f.EcrireInteger(entete.NombreNetDonnees);
      // Sub-version 1 adds 39 bytes of identifier and a closing zero byte but no flags, so these
      // are expected back as 0 as well.
      f.EcrireBuffer(entete.IdentifiantBase.data(), 39);
      f.EcrireByte(0);
    } else {
      // The structure is written as it lies in memory, flags included, so its layout is part of
      // the file format.
      f.EcrireBuffer(&entete, sizeof entete);
    }
  } else {
    f.EcrireInteger(AEntete.Produit);
    if (AEntete.SousVersion >= 4) {
      f.EcrireInteger(AEntete.Genre);
      f.EcrireInteger(AEntete.Pays);
    }
    TypeVersion::Create({2, 3, 4, 5}).Serialiser(f);
    f.EcrireBuffer(&entete, sizeof entete);
    if (AEntete.SousVersion == 5) {
      f.EcrireBytes(AEntete.Partie1);
      f.EcrireBytes(AEntete.Partie2);
    }
  }
  // The reader expects a parameter block after the header even when it holds nothing, and checks
  // its tag.
  f.EcrireString(u"PARAM");
  f.EcrireInteger(0);
  return flux.Bytes();
}

TEST(NetDatabaseFormatter, OlderHeaderSubVersionsReadWithTheirRules) {
  // Entete describes what is written; the other fields are what must be read back, which differs
  // wherever the sub-version cannot store a value.
  struct TCas {
    TEnteteAncienne Entete;
    uint8_t Produit, Genre, Pays;
    uint32_t Flags;
    const char16_t* Identifiant;
  };
  // Up to sub-version 2 the product number comes from the signature text: "Scrivane" gives 3, the
  // mixed-case "vElMoRa" gives 4, two different texts give 6, and an empty or unknown text gives
  // 0. From sub-version 3 on the number is stored directly, and the kind and country appear from
  // sub-version 4.
  const TCas cas[] = {
      {{0, "ZTB", 0, 0, 0}, 2, KAP_Indefini, 0, 0, u""},
      {{1, "Scrivane", 0, 0, 0}, 3, KAP_Indefini, 0, 0, u"{ID}"},
      {{2, "vElMoRa", 0, 0, 0}, 4, KAP_Indefini, 0, 3, u"{ID}"},
      {{2, "RIZADIVEVADAZEZOR", 0, 0, 0}, 6, KAP_Indefini, 0, 3, u"{ID}"},
      {{2, "duruvivurezavuvav", 0, 0, 0}, 6, KAP_Indefini, 0, 3, u"{ID}"},
      {{2, "", 0, 0, 0}, 0, KAP_Indefini, 0, 3, u"{ID}"},
      {{2, "Autre", 0, 0, 0}, 0, KAP_Indefini, 0, 3, u"{ID}"},
      {{3, "", 5, 0, 0}, 5, KAP_Indefini, 0, 3, u"{ID}"},
      {{4, "", 5, KAP_Client, 9}, 5, KAP_Client, 9, 3, u"{ID}"},
      {{5, "", 5, KAP_Client, 2}, 5, KAP_Client, 2, 3, u"{ID}"},
  };
  // Holds the default secret seen in the first older file, so that later ones are compared with it
  // and no value has to be spelled out here.
  std::vector<uint8_t> defaut1;
  for (const TCas& c : cas) {
    SCOPED_TRACE(testing::Message() << int(c.Entete.SousVersion) << " " << c.Entete.SignatureProduit);
    IPtr<TFichierNetBaseDeTest> fichier = Creer<TFichierNetBaseDeTest>();
    const tests::TLectureNetDeTest lecture = tests::LireFichierNetDeTest(EcrireEnteteAncienne(c.Entete), *fichier);
    EXPECT_TRUE(lecture.Resultats.empty());
    const TypeEnteteLuNetBase& lu = fichier->EnteteRecu;
    EXPECT_EQ(lu.ProduitEcrivain, c.Produit);
    EXPECT_EQ(lu.GenreLogicielEcrivain, c.Genre);
    EXPECT_EQ(lu.PaysDistribution, c.Pays);
    EXPECT_EQ(lu.Flags, c.Flags);
    EXPECT_EQ(lu.IdentifiantBase, c.Identifiant);
    EXPECT_EQ(lu.VersionDonnees, TypeVersion::Create({2, 3, 4, 5}));
    auto* secret = TSecretNetBaseScelle::De(lu.GestionSecret);
    ASSERT_NE(secret, nullptr);
    // Among these layouts sub-version 5 is the one with a secret of its own, hence the
    // stored-in-file mark.
    if (c.Entete.SousVersion == 5) {
      EXPECT_TRUE(secret->GetStockeDansFichier());
      EXPECT_EQ(secret->GetSecret(), (TOctets{0xA1, 0xA2, 0xB1}));
    } else {
      // The built-in default secret, the same in every older file.
      EXPECT_FALSE(secret->GetStockeDansFichier());
      EXPECT_EQ(secret->GetSecret().size(), 32u);
      if (defaut1.empty()) defaut1 = secret->GetSecret();
      EXPECT_EQ(secret->GetSecret(), defaut1);
    }
  }

  // The default secret is a setting whose empty value means the built-in one.
  String& reglage = OptionsLibrairies().netbase.SecretAnciensFichiers;
  // Read as hexadecimal: eight digits become the four bytes expected below. The setting is shared
  // by the whole process, so it is cleared before the assertions; a failing ASSERT_TRUE returns at
  // once and would otherwise leave it set for later tests.
  reglage = u"0a0b0c0d";
  IPtr<TFichierNetBaseDeTest> fichier = Creer<TFichierNetBaseDeTest>();
  tests::LireFichierNetDeTest(EcrireEnteteAncienne({4, "", 5, KAP_Client, 0}), *fichier);
  reglage.clear();
  ASSERT_TRUE(fichier->EnteteRecu.GestionSecret);
  EXPECT_EQ(TSecretNetBaseScelle::De(fichier->EnteteRecu.GestionSecret)->GetSecret(), (TOctets{0x0a, 0x0b, 0x0c, 0x0d}));
}

// With a secret-wrapping service as the secret source, an older header's
// single key and IV are the stored cipher of slot 0 of a rotation to new
// keys: sub-version 5 stores them obfuscated (the key hashed with MD5),
// the sub-versions before use the built-in default secret. Written again,
// the header is of the current sub-version, its block carrying the new keys.
TEST(NetDatabaseFormatter, AnOlderHeadersKeyIsTheStoredCipherOfARotationToANewSecret) {
  const IPtr<test::TEnveloppeDeTest> enveloppe = Creer<test::TEnveloppeDeTest>();
  // 17 bytes, which is not an AES key length; the MD5 hash of it gives the 16 bytes that the
  // cipher takes.
  const TOctets cle = {'c', 'l', 0xE9, ' ', 'd', 'e', ' ', 'l', 'a', ' ', 'b', 'a', 's', 'e', ' ', 'v', '5'};
  const TOctets iv = OctetsAleatoires(16);
  const TOctets clair = {'0', '6', ' ', '1', '2'};
  TOctets defaut1, defaut2;
  // Each text decodes to 16 bytes. The first serves as key and the second as IV, together as long
  // as the 32-byte default secret checked in the test above.
  ASSERT_TRUE(TryHexaEnTableauOctets(u"5d1f8a3c9e2b47d6a0c4e81b3f7d29a6", defaut1));
  ASSERT_TRUE(TryHexaEnTableauOctets(u"c8e05b1d4a7f92e3b6c0d58a1e4f7b29", defaut2));
  struct TCas {
    uint8_t SousVersion;
    TOctets Valeur;  // enciphered by the older writer
  };
  // Sub-version 5 enciphers with the file's own hashed key and IV. Sub-versions 4 and 1 share the
  // default key but reach it through two different header layouts.
  const TCas cas[] = {
      {5, CreerChiffreurAES(HacherMD5(cle), iv)->Chiffrer(clair)},
      {4, CreerChiffreurAES(defaut1, defaut2)->Chiffrer(clair)},
      {1, CreerChiffreurAES(defaut1, defaut2)->Chiffrer(clair)},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(int(c.SousVersion));
    // The signature is written only for sub-version 1 and the two parts only for sub-version 5, so
    // one description serves the three cases.
    TEnteteAncienne ancienne{c.SousVersion, "Scrivane", 5, KAP_Client, 2};
    ancienne.Partie1 = OffusquerOctets(cle);
    ancienne.Partie2 = OffusquerOctets(iv);
    const TOctets octets = EcrireEnteteAncienne(ancienne);
    IPtr<TFichierNetBaseDeTest> fichier = Creer<TFichierNetBaseDeTest>();
    TFluxLectureOctets flux(octets.data(), static_cast<int64_t>(octets.size()));
    tests::TFormateurNetDeTest f(flux, *fichier, enveloppe);
    EXPECT_EQ(f->LireEntete(0), nullptr);
    const IPtr<IGestionSecretChiffrementSymetrique> secret = fichier->EnteteRecu.GestionSecret;
    ASSERT_TRUE(secret);
    // De gives null because this secret comes from the wrapping service and is not the sealed form
    // returned when no source is given.
    EXPECT_EQ(TSecretNetBaseScelle::De(secret), nullptr);
    EXPECT_TRUE(secret->RotationEnCours());
    // During the rotation slot 0 has two ciphers: the stored one still opens what the older writer
    // enciphered, while the current one has the new key.
    EXPECT_EQ(secret->GetChiffreurStocke(0)->Dechiffrer(c.Valeur), clair);
    TOctets lu;
    // Deciphering with a wrong key can succeed by chance and give other bytes, so success alone
    // does not fail the test; it fails only if the plain text comes out as well.
    EXPECT_FALSE(secret->GetChiffreurCourant(0)->EssayerDechiffrer(c.Valeur, lu) && lu == clair);

    // Written again: sub-version 6, the new keys in its block.
    const TOctets nouvelle = secret->GetChiffreurCourant(0)->Chiffrer(clair);
    // Makes the file object supply this rotating secret when the header is written, which is how
    // the new key gets into the block.
    fichier->Fournisseur = secret;
    TMemoryStream sortie;
    tests::TFormateurNetDeTest ecrivain(sortie, *fichier);
    EXPECT_EQ(ecrivain->EcrireEntete(0, 0), nullptr);
    const TOctets ecrits = sortie.Bytes();
    ASSERT_GT(ecrits.size(), 4u);
    // Offset 3 is the sub-version byte, after the two signature bytes and the version byte.
    EXPECT_EQ(ecrits[3], kSousVersionFichierNetBase);
    IPtr<TFichierNetBaseDeTest> relu = Creer<TFichierNetBaseDeTest>();
    TFluxLectureOctets fluxRelu(ecrits.data(), static_cast<int64_t>(ecrits.size()));
    tests::TFormateurNetDeTest lecteur(fluxRelu, *relu, enveloppe);
    EXPECT_EQ(lecteur->LireEntete(0), nullptr);
    ASSERT_TRUE(relu->EnteteRecu.GestionSecret);
    // Writing has completed the rotation: the key that was current is now the stored one, so it
    // opens the text that the current cipher produced before the write.
    EXPECT_FALSE(relu->EnteteRecu.GestionSecret->RotationEnCours());
    EXPECT_EQ(relu->EnteteRecu.GestionSecret->GetChiffreurStocke(0)->Dechiffrer(nouvelle), clair);
  }
}

// A sub-version 5 header's parts are hostile: a damaged obfuscated form or
// an IV of the wrong length fails the header's read.
TEST(NetDatabaseFormatter, AnOlderHeadersDamagedKeyOrIVFailsTheRead) {
  const IPtr<test::TEnveloppeDeTest> enveloppe = Creer<test::TEnveloppeDeTest>();
  TOctets abimee = OffusquerOctets(TOctets(16, 7));
  abimee.back() ^= 0x40;
  const String desoffuscation = ChargerChaineRessource(ValeursOffusquees_RS_ErreurDesoffuscation);
  struct TCas {
    const char* Nom;
    TOctets Partie1, Partie2;
    String Message;
  };
  const TCas cas[] = {
      {"damaged key", abimee, OffusquerOctets(TOctets(16, 1)), desoffuscation},
      {"key not obfuscated", TOctets{1, 2, 3}, OffusquerOctets(TOctets(16, 1)), desoffuscation},
      {"IV of 5 bytes", OffusquerOctets(TOctets(16, 7)), OffusquerOctets(TOctets(5, 1)),
       ChargerChaineRessource(Chiffreur_RS_EchecOperationChiffrement)},
      {"empty IV", OffusquerOctets(TOctets(16, 7)), TOctets{}, desoffuscation},
  };
  for (const TCas& c : cas) {
    TEnteteAncienne ancienne{5, "", 5, KAP_Client, 2};
    ancienne.Partie1 = c.Partie1;
    ancienne.Partie2 = c.Partie2;
    const TOctets octets = EcrireEnteteAncienne(ancienne);
    IPtr<TFichierNetBaseDeTest> fichier = Creer<TFichierNetBaseDeTest>();
    TFluxLectureOctets flux(octets.data(), static_cast<int64_t>(octets.size()));
    tests::TFormateurNetDeTest f(flux, *fichier, enveloppe);
    EXPECT_EQ(MessageLeve([&] { static_cast<void>(f->LireEntete(0)); }), c.Message) << c.Nom;
    // A read that fails must not leave a secret behind in the file object.
    EXPECT_FALSE(fichier->EnteteRecu.GestionSecret) << c.Nom;
  }
}

// ---- The edge cases of the format

// A stream whose position cannot go back once Bloque is set.
class TFluxSansRetour : public TStream {
 public:
  int64_t Read(void* ABuffer, int64_t ACount) override { return FMemoire.Read(ABuffer, ACount); }
  int64_t Write(const void* ABuffer, int64_t ACount) override { return FMemoire.Write(ABuffer, ACount); }
  // Makes the move first and, when Bloque is set and the target lies before the old position,
  // moves back to it. At position 100, a seek to 40 returns 100. No error is raised, so a caller
  // can notice only from the returned or current position.
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override {
    const int64_t courante = FMemoire.GetPosition();
    const int64_t cible = FMemoire.Seek(AOffset, AOrigin);
    if (Bloque && cible < courante) return FMemoire.Seek(courante, soBeginning);
    return cible;
  }
  void SetSize(int64_t ATaille) override { FMemoire.SetSize(ATaille); }
  // Off at first so that a test can write a normal header before it restricts the stream.
  bool Bloque = false;

 private:
  TMemoryStream FMemoire;
};

class NetDatabaseFormatterCas : public ::testing::Test {
 protected:
  // Google Test makes a new fixture object for each test, so changes to Base do not carry over
  // from one test to the next.
  TPetiteBase Base;
  // Writes the file anew at each call, so the bytes reflect the changes made to Base just before.
  TOctets Octets() { return tests::EcrireFichierNetDeTest(*Base.fichier); }
  // Reads into a separate base, so Base keeps the written side. The names to ignore come from
  // Base, but the parameters come from LectureParametres, which lets a test make reader and writer
  // disagree.
  tests::TLectureNetDeTest Lire(const TOctets& AOctets) {
    TPetiteBase lue;
    lue.fichier->Ignores = Base.fichier->Ignores;
    lue.fichier->Parametres = LectureParametres;
    return tests::LireFichierNetDeTest(AOctets, *lue.fichier);
  }
  // The read's result is dropped; what counts is the message of the EExceptionLectureStream it
  // raises.
  String Refus(const TOctets& AOctets) {
    return MessageLeve<EExceptionLectureStream>([&] { Lire(AOctets); });
  }
  std::vector<uint8_t> LectureParametres;
};

TEST_F(NetDatabaseFormatterCas, NoDataItemAndAnEmptyJournal) {
  Base.fichier->Items.clear();
  const TOctets octets = Octets();
  const tests::TLectureNetDeTest lecture = Lire(octets);
  EXPECT_TRUE(lecture.Resultats.empty());
  EXPECT_TRUE(lecture.Commandes.empty());
  EXPECT_EQ(lecture.Fin.FinDernierBlocComplet, static_cast<int64_t>(octets.size()));
  EXPECT_EQ(lecture.Fin.LongueurQueue, 0);
  // The file ends right after the empty parameter block.
  TOctets fin = Texte("PARAM");
  fin.insert(fin.end(), {0, 0, 0, 0});
  // Compared from the end backwards over the 13 bytes of the pattern: 4 for the tag's length, 5
  // for PARAM and 4 for the zero size.
  EXPECT_TRUE(std::equal(fin.rbegin(), fin.rend(), octets.rbegin()));
}

TEST_F(NetDatabaseFormatterCas, AnUnknownDataBlockIsSkippedReportedAndCounted) {
  // The skipped block must still count as read: otherwise the read would fail with the count
  // mismatch of the next test and not give a single result.
  Base.fichier->Ignores = {u"Eleves"};
  const tests::TLectureNetDeTest lecture = Lire(Octets());
  ASSERT_EQ(lecture.Resultats.size(), 1u);
  EXPECT_EQ(lecture.Resultats[0],
            u"La netdonnee Eleves est écrite dans le fichier mais n'est plus connue (peut-être normal)");
}

TEST_F(NetDatabaseFormatterCas, AnnouncedAndPresentBlocksMustAgree) {
  // The base holds two blocks, so 3 announces one too many and 1 announces one too few. Both raise
  // the same message.
  for (const int32_t annonce : {3, 1}) {
    Base.fichier->NombreAnnonce = annonce;
    EXPECT_EQ(Refus(Octets()), u"Nombre de tables lues inférieur au nombre de tables écrites") << annonce;
  }
}

TEST_F(NetDatabaseFormatterCas, HeaderVersionsAndPlausibility) {
  TOctets sousVersion7 = Octets();
  // Offset 3 holds the sub-version, and 7 is one above the current 6. A wrong version byte at
  // offset 2 is refused below with the same message.
  sousVersion7[3] = 7;
  EXPECT_EQ(Refus(sousVersion7), u"Erreur lecture Entete Signature inconnue");
  TOctets version2 = Octets();
  version2[2] = 2;
  EXPECT_EQ(Refus(version2), u"Erreur lecture Entete Signature inconnue");

  // Each version breaks one bound and keeps the others: 2100 in the first number, 10 in the
  // second, 40 in the third. The version 2099.9.39 accepted below sits just under all three.
  for (const TypeVersion& version : {TypeVersion::Create({2100, 0, 0}), TypeVersion::Create({1, 10, 0}),
                                     TypeVersion::Create({1, 0, 40})}) {
    Base.fichier->Version = version;
    EXPECT_EQ(Refus(Octets()), u"Erreur lecture Entete version non raisonnable") << StringVersUtf8(version.EnChaine());
  }
  Base.fichier->Version = TypeVersion::Create({2099, 9, 39});
  EXPECT_NO_THROW(Lire(Octets()));
}

TEST_F(NetDatabaseFormatterCas, ALongIdentifierIsCutTo38Characters) {
  // 40 characters, two more than the header keeps, so the final 8 and 9 are lost.
  Base.fichier->Identifiant = String(u"0123456789012345678901234567890123456789");
  TPetiteBase lue;
  tests::LireFichierNetDeTest(Octets(), *lue.fichier);
  EXPECT_EQ(lue.fichier->EnteteRecu.IdentifiantBase, Base.fichier->Identifiant.substr(0, 38));
}

TEST_F(NetDatabaseFormatterCas, DamagedBlocksFailWithTheirMessage) {
  const TOctets octets = Octets();
  // The canary right after the base header.
  const size_t apresEntete = 4 + 12 + 4 + 3 * 4 + 48;
  TOctets canary = octets;
  // Offset 80: 4 bytes for signature and versions, 12 for three integers, 16 for the three-number
  // version, 48 for the base header. One flipped bit is enough for the check to fail.
  canary[apresEntete] ^= 1;
  EXPECT_EQ(Refus(canary), u"Canary bloc chiffrement non vérifié");

  const size_t param = Chercher(octets, Texte("PARAM"));
  TOctets sansParam = octets;
  // The four length bytes are skipped, so the tag becomes XARAM with its length unchanged.
  sansParam[param + 4] = 'X';
  EXPECT_EQ(Refus(sansParam), u"Signature parametres incorrecte");

  // A parameter payload the file object reads past its size.
  Base.fichier->Parametres = {1, 2};
  // Two bytes are written and three are asked for, so the third comes from beyond the block and
  // the sizes no longer agree.
  LectureParametres = {1, 2, 3};
  TOctets parametres = Octets();
  parametres.push_back(0);
  EXPECT_EQ(Refus(parametres), u"Problème taille lue et écrite");
  // Lire uses this array for each read, so leaving it filled would make the next file fail on its
  // parameters and not on its table size.
  LectureParametres.clear();
  Base.fichier->Parametres.clear();

  // A table whose size says one byte less than it holds.
  const size_t eleves = Chercher(octets, Texte("Eleves"));
  // A data block starts with the item's name, then its class name, then its size. The name takes 4
  // + 6 = 10 bytes and the class name 4 + 22 = 26, so the size lies 36 bytes after the start of
  // the block.
  const size_t tailleEleves = eleves + 10 + Texte("TNetTableEntiersDeTest").size();
  TOctets taille = octets;
  int32_t valeur;
  std::memcpy(&valeur, taille.data() + tailleEleves, sizeof valeur);
  // Just the size field changes; the table's data stays whole, so reading it ends one byte past
  // the stated end.
  EcrireEntier(taille, tailleEleves, valeur - 1);
  EXPECT_EQ(Refus(taille), u"Différence de taille écrite et lue de la netdonnee Eleves");
}

TEST_F(NetDatabaseFormatterCas, ACommandThatDoesNotTakeItsSizeFails) {
  const TGUID service = QL_GUID("{CCBFE932-8EE8-4D2B-B508-1F3C99D3E8D7}");
  TCommandeNotification commande(Base.notifications.get(), service, 3, {}, {}, 0x10, {}, 1);
  TOctets octets = tests::EcrireFichierNetDeTest(*Base.fichier, {&commande});
  const size_t cmd = Chercher(octets, Texte("CMD"));
  int32_t taille;
  // The tag takes 4 + 3 = 7 bytes and the command's size follows it. Lowered by one, it makes the
  // command consume a byte more than announced.
  std::memcpy(&taille, octets.data() + cmd + 7, sizeof taille);
  EcrireEntier(octets, cmd + 7, taille - 1);
  octets.push_back(0);  // keeps the block inside the file
  EXPECT_EQ(Refus(octets), u"LireCommande base.profil : Erreur chargement");
}

TEST_F(NetDatabaseFormatterCas, ASizePatchThatCannotReturnToItsPlaceFails) {
  TFluxSansRetour flux;
  tests::TFormateurNetDeTest f(flux, *Base.fichier);
  // Written while the stream still moves freely, so that the failure below can come only from the
  // data block.
  EXPECT_EQ(f->EcrireEntete(0, 0), nullptr);
  flux.Bloque = true;
  // The size is known only after the data, so the writer goes back to fill it in. Here the stream
  // stays where it is, and the writer must notice this and not write the size in the wrong place.
  EXPECT_EQ(MessageLeve<EExceptionEcritureFichier>([&] { static_cast<void>(f->EcrireBlocDonnees(*Base.table)); }),
            u"Taille écrite non valide");
}

TEST_F(NetDatabaseFormatterCas, CopiesAndSupportBasesInTheHeader) {
  Base.fichier->Copie = true;
  TOctets copie = Octets();
  // Offset 8 is the kind of the writing software. A copy is marked KAP_Client there and loses its
  // identifier, while the same base written normally has KAP_Controleur.
  EXPECT_EQ(copie[8], KAP_Client);
  TPetiteBase lue;
  tests::LireFichierNetDeTest(copie, *lue.fichier);
  EXPECT_EQ(lue.fichier->EnteteRecu.IdentifiantBase, u"");
  EXPECT_EQ(lue.fichier->EnteteRecu.GenreLogicielEcrivain, KAP_Client);

  // A support base may be written only from a base with flag 0 or 1 set.
  Base.fichier->Copie = false;
  // With neither flag set the write is refused. The value 2 used next is flag 1 alone, which is
  // enough.
  Base.fichier->Drapeaux = 0;
  EXPECT_EQ(MessageLeve([&] { tests::EcrireFichierNetDeTest(*Base.fichier, {}, kDateLimiteMarqueBaseSAV); }),
            u"Impossible de rétrograder une base SAV en base Client");
  Base.fichier->Drapeaux = 2;
  const TOctets sav = tests::EcrireFichierNetDeTest(*Base.fichier, {}, kDateLimiteMarqueBaseSAV);
  // The secret block's option byte follows its length, after the canary.
  const size_t bloc = 4 + 12 + 4 + 3 * 4 + 48 + 16 + 4;
  // Offset 100: the 80 bytes before the canary, its 16 bytes and the block's 4-byte length. The
  // sum counts three version numbers, so it would shift with a version of another length.
  EXPECT_EQ(sav[bloc], kOptionSecretBaseSAV);
  EXPECT_EQ(copie[bloc], kOptionSecretEcritEnCopie);
}

TEST(NetDatabaseFormatter, CommandsAreAppendedAtTheEndWhateverThePosition) {
  TPetiteBase base;
  TMemoryStream flux;
  tests::TFormateurNetDeTest f(flux, *base.fichier);
  EXPECT_EQ(f->EcrireEntete(0, 0), nullptr);
  // EcrireEntete has written the parameter block as well, so this is where the first command
  // belongs.
  const int64_t finEntete = flux.GetPosition();
  TCommandeNotification commande(base.notifications.get(), TGUID{}, 3, {}, {}, 0x10, {}, 1);
  // A command written at this position would overwrite the signature; its tag must be found at the
  // former end of the stream.
  flux.SetPosition(0);
  EXPECT_EQ(f->EcrireBlocCommande(commande), nullptr);
  const TOctets octets = flux.Bytes();
  EXPECT_EQ(Chercher(octets, Texte("CMD")), static_cast<size_t>(finEntete));
}



// An item that fails to write after its count: its block keeps what was
// written, with its size, and the failure is the block's result.
class TTableEchecEcriture : public TNetTableEntiersDeTest {
  QL_CLASSE(TTableEchecEcriture, TNetTableEntiersDeTest)

 public:
  using TNetTableEntiersDeTest::TNetTableEntiersDeTest;

 protected:
  IPtr<IResultat> SerialiserDonnees(IFormatter& AFormateur) override {
    // The count of 0 is in the stream before the error is returned, so the block has content and
    // reads back as an empty table.
    AFormateur.EcrireInteger(0);
    return Creer<TErreur>(u"échec voulu");
  }
};

TEST(NetDatabaseFormatter, AnItemThatFailsToWriteGivesItsResultAndAPatchedBlock) {
  TPetiteBase base;
  // Bears the same name as the table of TPetiteBase, so that the reading base knows the block.
  TObjetPossede<TTableEchecEcriture> echec = CreerPossede<TTableEchecEcriture>(u"Eleves", std::vector<int32_t>{});
  base.fichier->Items = {echec.get(), base.parametres.get()};
  TMemoryStream flux;
  tests::TFormateurNetDeTest f(flux, *base.fichier);
  EXPECT_EQ(f->EcrireEntete(0, 0), nullptr);
  // The failure comes back as a result and not as an exception. The block's size is still filled
  // in, which lets the next block be written after it and found again.
  const IPtr<IResultat> resultat = f->EcrireBlocDonnees(*echec);
  ASSERT_TRUE(resultat);
  EXPECT_TRUE(resultat->EstErreur());
  // The caller gets a message naming the item, not the item's own text.
  EXPECT_EQ(resultat->GetTexte(), u"Erreur de sérialisation NetDonnee Eleves");
  EXPECT_EQ(f->EcrireBlocDonnees(*base.parametres), nullptr);

  // The file still reads: the failed block took its size.
  TPetiteBase lue;
  const tests::TLectureNetDeTest lecture = tests::LireFichierNetDeTest(flux.Bytes(), *lue.fichier);
  EXPECT_TRUE(lue.table->Valeurs.empty());
  EXPECT_EQ(lue.parametres->Valeurs, base.parametres->Valeurs);
}

// ---- A torn append

// A journal of two commands cut inside the last block, at every kind of
// place: the earlier command is applied and the tail is reported from the
// end of the last complete block.
TEST(NetDatabaseFormatter, ATornLastCommandBlockIsReportedAndTheEarlierOnesApplied) {
  TPetiteBase base;
  const TGUID service = QL_GUID("{CCBFE932-8EE8-4D2B-B508-1F3C99D3E8D7}");
  TCommandeNotification premiere(base.notifications.get(), service, 3, {7}, {}, 0x10, {}, 1);
  TCommandeNotification seconde(base.notifications.get(), service, 4, {8, 9}, {}, 0x10, {}, 2);
  const TOctets entier = tests::EcrireFichierNetDeTest(*base.fichier, {&premiere, &seconde});
  const TOctets tag = Texte("CMD");
  const size_t premier = Chercher(entier, tag);
  // The search runs on a copy that starts one byte after the first tag, so its result is shifted
  // back by premier + 1. Without a second tag Chercher returns the copy's size and dernier equals
  // entier.size(), which the assertion catches.
  const size_t dernier = premier + 1 + Chercher(TOctets(entier.begin() + static_cast<std::ptrdiff_t>(premier) + 1, entier.end()), tag);
  ASSERT_LT(dernier, entier.size());

  struct TCoupe {
    const char* Ou;
    size_t Longueur;  // bytes of the last block kept
  };
  // 11 bytes come before the payload: 4 for the tag's length, 3 for CMD and 4 for the size. charge
  // is what remains of the block.
  const size_t charge = entier.size() - dernier - 11;
  // Cuts at 4, 7 and 11 fall exactly between two fields, the others inside one. Each keeps some
  // bytes of the last block but never all of them, so a tail must be reported.
  const TCoupe coupes[] = {
      {"in the tag's length", 2}, {"after the tag's length", 4},  {"in the tag", 6},
      {"after the tag", 7},       {"in the size", 9},            {"after the size", 11},
      {"in the payload", 11 + charge / 2}, {"one byte short", 11 + charge - 1},
  };
  for (const TCoupe& coupe : coupes) {
    SCOPED_TRACE(coupe.Ou);
    const TOctets octets(entier.begin(), entier.begin() + static_cast<std::ptrdiff_t>(dernier + coupe.Longueur));
    TPetiteBase lue;
    const tests::TLectureNetDeTest lecture = tests::LireFichierNetDeTest(octets, *lue.fichier);
    ASSERT_EQ(lecture.Commandes.size(), 1u);
    EXPECT_EQ(dynamic_cast<TCommandeNotification&>(*lecture.Commandes[0]).GetNumeroAppel(), 1);
    // The tail is measured from the start of the broken block: a cut that keeps 6 bytes gives an
    // end at dernier and a length of 6.
    EXPECT_EQ(lecture.Fin.FinDernierBlocComplet, static_cast<int64_t>(dernier));
    EXPECT_EQ(lecture.Fin.LongueurQueue, static_cast<int64_t>(coupe.Longueur));
  }

  // Whole, the journal ends with the file; other bytes after it are
  // reported the same way.
  TPetiteBase lue;
  EXPECT_EQ(tests::LireFichierNetDeTest(entier, *lue.fichier).Fin.LongueurQueue, 0);
  TOctets suivi = entier;
  // Three bytes are fewer than a tag's length alone takes, so they cannot begin a readable block.
  // Both commands before them are kept.
  suivi.insert(suivi.end(), {'x', 'y', 'z'});
  const tests::TLectureNetDeTest lecture = tests::LireFichierNetDeTest(suivi, *lue.fichier);
  EXPECT_EQ(lecture.Commandes.size(), 2u);
  EXPECT_EQ(lecture.Fin.FinDernierBlocComplet, static_cast<int64_t>(entier.size()));
  EXPECT_EQ(lecture.Fin.LongueurQueue, 3);

  // The read's result names the tail.
  TFluxLectureOctets flux(suivi.data(), static_cast<int64_t>(suivi.size()));
  // Goes through the read step by step in the order of the file: header, data blocks until none is
  // left, then commands.
  tests::TFormateurNetDeTest f(flux, *lue.fichier);
  EXPECT_EQ(f->LireEntete(0), nullptr);
  while (f->BlocDonneesSuivant()) {
    TCustomNetDonnee* item = nullptr;
    EXPECT_EQ(f->LireBlocDonnees(item), nullptr);
  }
  // Null at this point, since the commands have not been read and the end of the journal is not
  // known yet.
  EXPECT_EQ(f->ResultatFinJournal(), nullptr);
  while (f->BlocCommandeSuivant()) {
    IPtr<TCommandeModification> commande;
    EXPECT_EQ(f->LireBlocCommande(commande), nullptr);
  }
  const IPtr<IResultat> fin = f->ResultatFinJournal();
  ASSERT_TRUE(fin);
  // A tail is information and not an error, because the commands before it have been read in full.
  EXPECT_FALSE(fin->EstErreur());
  EXPECT_EQ(fin->GetTexte(), Format(u"Fin du journal non lue : %d octets à partir de la position %d", 3,
                                    static_cast<int64_t>(entier.size())));
}

// Damage before the last block still fails the read.
TEST(NetDatabaseFormatter, DamageBeforeTheLastCommandBlockFails) {
  TPetiteBase base;
  TCommandeNotification premiere(base.notifications.get(), TGUID{}, 3, {7}, {}, 0x10, {}, 1);
  TCommandeNotification seconde(base.notifications.get(), TGUID{}, 4, {}, {}, 0x10, {}, 2);
  TOctets octets = tests::EcrireFichierNetDeTest(*base.fichier, {&premiere, &seconde});
  const size_t premier = Chercher(octets, Texte("CMD"));
  // The first command's class alias becomes unknown.
  const size_t alias = Chercher(octets, Texte("NO"));
  ASSERT_GT(alias, premier);
  // Skips the four length bytes, so NO becomes QO while the sizes stay right. A complete block
  // that cannot be understood must raise and not pass for a torn tail, or the commands after it
  // would be dropped with a mere notice.
  octets[alias + 4] = 'Q';
  TPetiteBase lue;
  EXPECT_ANY_THROW(tests::LireFichierNetDeTest(octets, *lue.fichier));
}

}  // namespace
}  // namespace ql::test_NetDatabaseFormatter
