/*
 * Exercises the stored state behind a PIN check: setting, clearing, redrawing and verifying the
 * PIN, moving it to other keys, and its binary record. The PIN is kept as two enciphered texts, a
 * random alea and a fingerprint worked out from the alea and the PIN, so each check passes through
 * a test base that supplies the ciphers. A Python script gives a second opinion by recomputing a
 * fingerprint and writing a record the C++ must read back byte for byte. Where a call must be
 * refused, the object is copied first and compared afterwards, so that a half-done change shows.
 */
#include "security/secrets/Type_GestionDoubleAuthentification.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/texte/Chaine.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/security/ChiffreurBaseDeTest.h"

namespace ql::test_Type_GestionDoubleAuthentification {
namespace {

using TBaseDeTest = test::TChiffreurBaseDeTest;
using test::ChiffreurCle;

TypeMotDePasseOffusque Pin(StringView AClair) { return TypeMotDePasseOffusque(AClair); }

// The line python3 prints for the arguments of the fixture.
std::string SortiePython(const std::vector<std::string>& AArguments) {
  // The first element is the program's own name, argv[0]; the script path comes after it, then the
  // command word and its operands. The executable itself is given separately to the process
  // object.
  std::vector<std::string> arguments{"python3", (DossierFixtures() / "double_authentification.py").string()};
  arguments.insert(arguments.end(), AArguments.begin(), AArguments.end());
  platform::TProcessusEnfant python("/usr/bin/python3", arguments);
  // The output is read to its end before waiting for the exit, because a child that fills its pipe
  // would block while the parent waits for it.
  std::string sortie;
  while (const std::optional<std::string> ligne = python.LireLigne()) sortie += *ligne;
  // A failing script is reported here but does not stop the helper: the caller still gets whatever
  // was printed, and its own comparison then fails as well.
  EXPECT_EQ(python.Attendre(), 0);
  while (!sortie.empty() && (sortie.back() == '\n' || sortie.back() == '\r')) sortie.pop_back();
  return sortie;
}

// Compares the five fields one by one. The aleas are random, so two objects set separately to the
// same PIN are not expected to match; the tests compare an object with its own copy.
bool MemesDonnees(const TypeGestionDoubleAuthentification& A, const TypeGestionDoubleAuthentification& B) {
  return A.Alea_ == B.Alea_ && A.EmpreinteCodePIN == B.EmpreinteCodePIN && A.Mode == B.Mode &&
         A.Temporaire_ == B.Temporaire_ && A.DateModif_ == B.DateModif_;
}

// Follows one PIN through the whole chain: the call moves the mode from not chosen to PIN entry,
// the third argument becomes Temporaire_, and both texts can be deciphered with the base's
// sensitive cipher.
TEST(TypeGestionDoubleAuthentification, AffecterCodePINStoresASaltedFingerprintThatPythonRecomputes) {
  TBaseDeTest base;
  TypeGestionDoubleAuthentification gestion;
  gestion.Initialiser();
  EXPECT_EQ(gestion.Mode, MGDA_PasEncoreChoisi);
  gestion.AffecterCodePIN(Pin(u"4821"), base.Fournisseur(), false);
  EXPECT_EQ(gestion.Mode, MGDA_SaisieCodePIN);
  EXPECT_FALSE(gestion.Temporaire_);

  // The alea has 20 characters with at least one digit, one lower-case and one upper-case letter.
  // The sets searched leave out 0, 1 and the letters i, l and o in either case. Only the presence
  // of each class is checked, not the absence of other characters.
  const String alea = DechiffrerChaineSensible(gestion.Alea_, base.Fournisseur());
  ASSERT_EQ(alea.size(), 20u);
  EXPECT_NE(alea.find_first_of(u"23456789"), String::npos);
  EXPECT_NE(alea.find_first_of(u"abcdefghjkmnpqrstuvwxyz"), String::npos);
  EXPECT_NE(alea.find_first_of(u"ABCDEFGHJKMNPQRSTUVWXYZ"), String::npos);
  const String empreinte = DechiffrerChaineSensible(gestion.EmpreinteCodePIN, base.Fournisseur());
  // The script receives the deciphered alea and the PIN in clear and must print the same
  // fingerprint, which fixes the formula independently of the C++ code.
  EXPECT_EQ(StringVersUtf8(empreinte), SortiePython({"empreinte", StringVersUtf8(alea), "4821"}));

  // Verification must tell apart PINs that differ by one digit, and an empty PIN must fail rather
  // than count as no check requested.
  EXPECT_TRUE(gestion.VerifierCodePIN(Pin(u"4821"), base.Fournisseur()));
  EXPECT_FALSE(gestion.VerifierCodePIN(Pin(u"4822"), base.Fournisseur()));
  EXPECT_FALSE(gestion.VerifierCodePIN(Pin(u""), base.Fournisseur()));
  // Enciphered with the sensitive cipher: the normal one cannot read it.
  std::vector<uint8_t> clair;
  const IPtr<IChiffreur> normal = base.Fournisseur().GetChiffreurNormal(false);
  EXPECT_FALSE(normal->EssayerDechiffrer(gestion.EmpreinteCodePIN.ValeurChiffree(), clair));
  // Two settings of one PIN draw two aleas.
  TypeGestionDoubleAuthentification autre;
  // Here Initialiser is not called first: setting a PIN works on a newly constructed object too.
  // Passing true covers the temporary case that the first object did not.
  autre.AffecterCodePIN(Pin(u"4821"), base.Fournisseur(), true);
  EXPECT_TRUE(autre.Temporaire_);
  EXPECT_NE(DechiffrerChaineSensible(autre.Alea_, base.Fournisseur()), alea);
}

// A PIN that is too short is ignored without an exception, so the caller sees no change at all,
// neither in the mode nor in a PIN set earlier.
TEST(TypeGestionDoubleAuthentification, APinShorterThanFourCharactersChangesNothing) {
  TBaseDeTest base;
  // Two starting points, an untouched object and one that already holds a temporary PIN. They are
  // functions so that each short PIN meets a fresh object, not one left by the previous turn.
  const std::vector<std::function<TypeGestionDoubleAuthentification()>> depart = {
      [] { return TypeGestionDoubleAuthentification(); },
      [&] {
        TypeGestionDoubleAuthentification g;
        g.AffecterCodePIN(Pin(u"4821"), base.Fournisseur(), true);
        return g;
      },
  };
  for (const auto& creer : depart) {
    // The last text has four characters with its spaces but two without them, so surrounding
    // spaces must not help a PIN reach the minimum of four.
    for (const char16_t* court : {u"", u"123", u" 12 "}) {
      TypeGestionDoubleAuthentification gestion = creer();
      // Copied from the object itself: a second call to creer() would draw another alea and could
      // never compare equal.
      const TypeGestionDoubleAuthentification avant = gestion;
      // False is passed on purpose. The second starting point has Temporaire_ true, so even a
      // stray write of that flag alone would be noticed.
      gestion.AffecterCodePIN(Pin(court), base.Fournisseur(), false);
      EXPECT_TRUE(MemesDonnees(gestion, avant)) << StringVersUtf8(court);
    }
  }
}

// Clearing empties the two texts and nothing else. The mode still asks for a PIN, so an account in
// this state must refuse every attempt tried here until a new PIN is set.
TEST(TypeGestionDoubleAuthentification, AfterEffacerCodePINTheModeStaysAndNoPinVerifies) {
  TBaseDeTest base;
  TypeGestionDoubleAuthentification gestion;
  gestion.AffecterCodePIN(Pin(u"4821"), base.Fournisseur(), true);
  gestion.DateModif_ = 45000.5;
  gestion.EffacerCodePIN();
  EXPECT_EQ(gestion.Mode, MGDA_SaisieCodePIN);
  EXPECT_TRUE(gestion.Temporaire_);
  EXPECT_EQ(gestion.DateModif_, 45000.5);
  EXPECT_TRUE(gestion.Alea_.IsEmpty());
  EXPECT_TRUE(gestion.EmpreinteCodePIN.IsEmpty());
  // The former PIN must be forgotten, and the empty one must not match the now empty fingerprint.
  for (const char16_t* pin : {u"4821", u"", u"0000"})
    EXPECT_FALSE(gestion.VerifierCodePIN(Pin(pin), base.Fournisseur())) << StringVersUtf8(pin);
}

TEST(TypeGestionDoubleAuthentification, ReInitialiserCodePINDrawsSixDigitsFromTheCryptographicGenerator) {
  TBaseDeTest base;
  // Seeds the C generator, then draws three PINs, each on a new object. The PIN returned must be
  // the one just stored, so it is verified against the same object.
  const auto tirer = [&](unsigned AGraine) {
    // Seeding the C library's generator must not repeat the draws.
    std::srand(AGraine);
    std::vector<String> pins;
    for (int i = 0; i < 3; ++i) {
      TypeGestionDoubleAuthentification gestion;
      const TypeMotDePasseOffusque pin = gestion.ReInitialiserCodePIN(base.Fournisseur());
      const String clair = pin.GetValeur();
      EXPECT_EQ(clair.size(), 6u);
      // The digits run from 2 to 9, which leaves 8 choices for each of 6 places: 262144 possible
      // PINs.
      EXPECT_EQ(clair.find_first_not_of(u"23456789"), String::npos) << StringVersUtf8(clair);
      EXPECT_TRUE(gestion.Temporaire_);
      EXPECT_EQ(gestion.Mode, MGDA_SaisieCodePIN);
      EXPECT_TRUE(gestion.VerifierCodePIN(pin, base.Fournisseur()));
      pins.push_back(clair);
    }
    return pins;
  };
  // The lists differ as soon as one PIN does. With three draws of 8^6 values each, two equal lists
  // by pure chance have odds of about one in 1.8 * 10^16, so the test does not fail at random.
  EXPECT_NE(tirer(42), tirer(42));
}

TEST(TypeGestionDoubleAuthentification, ModifierChiffrementReEnciphersBothTexts) {
  // The two bytes make the normal and the sensitive key of each base, so the two bases share no
  // key and neither can read the other's texts.
  TBaseDeTest ancienne(0x11, 0x22);
  TBaseDeTest nouvelle(0x33, 0x44);
  TypeGestionDoubleAuthentification gestion;
  gestion.AffecterCodePIN(Pin(u"4821"), ancienne.Fournisseur(), false);
  // Read before the change, while the old cipher still fits; afterwards only the new base can give
  // this text back.
  const String alea = DechiffrerChaineSensible(gestion.Alea_, ancienne.Fournisseur());
  gestion.ModifierChiffrement(*ancienne.Fournisseur().GetChiffreurSensible(false),
                              *nouvelle.Fournisseur().GetChiffreurSensible(false));
  EXPECT_EQ(DechiffrerChaineSensible(gestion.Alea_, nouvelle.Fournisseur()), alea);
  // The alea was compared directly above; a successful verification shows that the fingerprint was
  // moved as well, since the check needs both texts.
  EXPECT_TRUE(gestion.VerifierCodePIN(Pin(u"4821"), nouvelle.Fournisseur()));
  std::vector<uint8_t> clair;
  EXPECT_FALSE(ancienne.Fournisseur().GetChiffreurSensible(false)->EssayerDechiffrer(gestion.Alea_.ValeurChiffree(),
                                                                                     clair));
  // A cipher that cannot read the values leaves both as they were.
  const TypeGestionDoubleAuthentification avant = gestion;
  // The values are already under the new key, so asking again to read them with the old one must
  // raise. Changing one text before failing on the other would leave a pair that no single cipher
  // reads.
  EXPECT_THROW(gestion.ModifierChiffrement(*ancienne.Fournisseur().GetChiffreurSensible(false),
                                           *nouvelle.Fournisseur().GetChiffreurSensible(false)),
               Exception);
  EXPECT_TRUE(MemesDonnees(gestion, avant));
}

// The security journal writes the modes by these names and scans a set of
// modes over its byte's bits.
TEST(TypeGestionDoubleAuthentification, ModesCarryTheNamesAndBitsTheJournalWrites) {
  // The names come from the type information of the enumeration, so renaming an enumerator also
  // changes what is written, and these literals catch it.
  const TTypeInfo* info = TypeInfo<TypeModeGestionDoubleAuthentification>();
  EXPECT_EQ(info->NomValeur(MGDA_PasEncoreChoisi), u"MGDA_PasEncoreChoisi");
  EXPECT_EQ(info->NomValeur(MGDA_Inactive), u"MGDA_Inactive");
  EXPECT_EQ(info->NomValeur(MGDA_NotificationSeulement), u"MGDA_NotificationSeulement");
  EXPECT_EQ(info->NomValeur(MGDA_SaisieCodePIN), u"MGDA_SaisieCodePIN");
  const TypeModesGestionDoubleAuthentification modes{MGDA_Inactive, MGDA_SaisieCodePIN};
  // MGDA_Inactive has rank 1 and MGDA_SaisieCodePIN rank 3, so the set holds bits 1 and 3: 2 + 8 =
  // 10, or 0b1010. A mode's rank must therefore stay fixed, and the set must stay within one byte.
  EXPECT_EQ(modes.Bits, 0b1010);
  static_assert(sizeof(TypeModesGestionDoubleAuthentification) == 1);
}

// ---- Stored forms ----

TEST(TypeNetGestionDoubleAuthentification, ARecordWrittenByAnIndependentWriterIsReadAndWrittenBack) {
  TDossierTemporaireTest dossier;
  const std::string fichier = (dossier.Chemin() / "double_auth.bin").string();
  // Called for the file it writes, not for what it prints; the exit code is still checked inside
  // the helper.
  static_cast<void>(SortiePython({"enregistrement", fichier}));
  const std::string contenu = test::ContenuFichier(fichier);
  const std::vector<uint8_t> octets(contenu.begin(), contenu.end());
  TypeNetGestionDoubleAuthentification net;
  net.LireOctets(octets);
  EXPECT_EQ(net.Mode, MGDA_SaisieCodePIN);
  // These few bytes are no real cipher output, which shows that reading the record only splits it
  // into fields. Deciphering waits until Deserialiser.
  EXPECT_EQ(net.Alea.FValeurChiffree, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(net.EmpreinteCodePIN.FValeurChiffree, (std::vector<uint8_t>{0xA0, 0xA1}));
  EXPECT_EQ(net.DateModif, 45000.5);
  EXPECT_TRUE(net.Temporaire);
  // With a 3-byte alea and a 2-byte fingerprint the record takes 4 (mode) + 4 + 3 + 4 + 2 + 8
  // (date) + 1 (flag) = 26 bytes, and writing must reproduce them exactly.
  EXPECT_EQ(net.GetOctets(), octets);
  // The older layout is the same without the last byte.
  TypeNetGestionDoubleAuthentificationAvantPINTemporaire ancien;
  ancien.LireOctets(std::vector<uint8_t>(octets.begin(), octets.end() - 1));
  EXPECT_EQ(ancien.Alea.FValeurChiffree, net.Alea.FValeurChiffree);
  EXPECT_EQ(ancien.DateModif, 45000.5);
}

// Starts from one valid record and spoils a single thing at a time, so that each refusal can be
// put down to the defect named in its row.
TEST(TypeNetGestionDoubleAuthentification, HostileRecordsRaiseAndLeaveTheRecordUnchanged) {
  TBaseDeTest base;
  TypeGestionDoubleAuthentification gestion;
  gestion.AffecterCodePIN(Pin(u"4821"), base.Fournisseur(), true);
  gestion.DateModif_ = 45000.5;
  const std::vector<uint8_t> bon = TypeNetGestionDoubleAuthentification::Depuis(gestion, base.Base()).GetOctets();
  const size_t tailleAlea = gestion.Alea_.ValeurChiffree().size();
  // Overwrites bytes in place without growing the record: the position plus the number of bytes
  // must stay within the good record, as nothing here checks it.
  const auto modifie = [&](size_t APosition, std::vector<uint8_t> AOctets) {
    std::vector<uint8_t> octets = bon;
    std::memcpy(octets.data() + APosition, AOctets.data(), AOctets.size());
    return octets;
  };
  // Skips the 4-byte mode, the 4-byte alea length and the alea itself to land on the fingerprint's
  // length.
  const size_t positionEmpreinte = 4 + 4 + tailleAlea;
  // The record ends with an 8-byte date and a 1-byte flag, so the date starts 9 bytes before the
  // end.
  const size_t positionDate = bon.size() - 9;
  struct TCas {
    const char* Nom;
    std::vector<uint8_t> Octets;
  };
  std::vector<uint8_t> suivi = bon;
  suivi.push_back(0);
  // Numbers are little-endian. Mode 4 is one past the last mode, 3; the alea length becomes 65535
  // or -1, and the fingerprint length 0x7F000000. The date bytes give a quiet NaN, then 2^22 =
  // 4194304 days, more than eleven thousand years.
  const std::vector<TCas> cas = {
      {"empty", {}},
      {"truncated in the mode", std::vector<uint8_t>(bon.begin(), bon.begin() + 3)},
      {"truncated in the alea", std::vector<uint8_t>(bon.begin(), bon.begin() + 10)},
      {"truncated before the flag", std::vector<uint8_t>(bon.begin(), bon.end() - 1)},
      {"trailing byte", suivi},
      {"mode out of range", modifie(0, {4, 0, 0, 0})},
      {"negative mode", modifie(0, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"alea length past the end", modifie(4, {0xFF, 0xFF, 0, 0})},
      {"negative alea length", modifie(4, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"fingerprint length past the end", modifie(positionEmpreinte, {0, 0, 0, 0x7F})},
      {"flag neither 0 nor 1", modifie(bon.size() - 1, {2})},
      {"date not a number", modifie(positionDate, {0, 0, 0, 0, 0, 0, 0xF8, 0x7F})},
      {"date past year 9999", modifie(positionDate, {0, 0, 0, 0, 0, 0, 0x50, 0x41})},
  };
  for (const TCas& c : cas) {
    // The target already holds the good record, so a reader that filled its fields before finding
    // the defect would no longer write the same bytes.
    TypeNetGestionDoubleAuthentification net = TypeNetGestionDoubleAuthentification::Depuis(gestion, base.Base());
    EXPECT_THROW(net.LireOctets(c.Octets), Exception) << c.Nom;
    EXPECT_EQ(net.GetOctets(), bon) << c.Nom;
  }
  // A text longer than any alea or fingerprint is refused even when present.
  TypeNetGestionDoubleAuthentification grand;
  // One byte over the limit in an otherwise complete record is refused, and the same record cut to
  // exactly the limit is accepted. That places the boundary itself, not just its neighbourhood.
  grand.Alea.FValeurChiffree.assign(kTailleMaxChaineChiffreeStockee + 1, 7);
  TypeNetGestionDoubleAuthentification net;
  EXPECT_THROW(net.LireOctets(grand.GetOctets()), Exception);
  EXPECT_TRUE(net.Alea.FValeurChiffree.empty());
  grand.Alea.FValeurChiffree.resize(kTailleMaxChaineChiffreeStockee);
  net.LireOctets(grand.GetOctets());
  EXPECT_EQ(net.Alea.FValeurChiffree.size(), static_cast<size_t>(kTailleMaxChaineChiffreeStockee));
}

TEST(TypeNetGestionDoubleAuthentification, ReadingReEnciphersDuringARotationAndFromTheNormalCipher) {
  TBaseDeTest base(0x11, 0x22);
  TypeGestionDoubleAuthentification gestion;
  gestion.AffecterCodePIN(Pin(u"4821"), base.Fournisseur(), true);
  gestion.DateModif_ = 45000.5;
  // Storing copies the enciphered bytes as they are; a change of key takes place on reading.
  const TypeNetGestionDoubleAuthentification net = TypeNetGestionDoubleAuthentification::Depuis(gestion, base.Base());
  EXPECT_EQ(net.Alea.FValeurChiffree, gestion.Alea_.ValeurChiffree());

  // No rotation, same sensitivity: the bytes copied.
  const TypeGestionDoubleAuthentification copie = net.Deserialiser(base.Base(), SD_Sensible);
  EXPECT_TRUE(MemesDonnees(copie, gestion));

  // The keys rotate: read under the stored keys, enciphered under the new.
  base.Secret->Stockes = base.Secret->Courants;
  base.Secret->Courants = {ChiffreurCle(0x33), ChiffreurCle(0x44)};
  base.Secret->Rotation = true;
  const TypeGestionDoubleAuthentification lu = net.Deserialiser(base.Base(), SD_Sensible);
  EXPECT_NE(lu.Alea_.ValeurChiffree(), gestion.Alea_.ValeurChiffree());
  EXPECT_EQ(lu.Mode, MGDA_SaisieCodePIN);
  EXPECT_TRUE(lu.Temporaire_);
  EXPECT_EQ(lu.DateModif_, 45000.5);
  base.Secret->Rotation = false;
  // With the rotation ended, the base's current sensitive key is the one made from 0x44, and it
  // must read both texts.
  EXPECT_TRUE(lu.VerifierCodePIN(Pin(u"4821"), base.Fournisseur()));

  // The older layout held its texts under the normal cipher: they move to
  // the sensitive one, and the PIN is not temporary.
  TypeGestionDoubleAuthentification normale;
  // Builds the old situation by hand: the text is deciphered, enciphered again with the normal
  // cipher, and its bytes are wrapped in the sensitive type without conversion. Until Deserialiser
  // moves it, the sensitive cipher does not fit this value.
  normale.Alea_ = TypeChaineChiffreeSensible::CreateValChiffree(
      ChiffrerChaine(DechiffrerChaineSensible(lu.Alea_, base.Fournisseur()), base.Fournisseur()).ValeurChiffree());
  normale.EmpreinteCodePIN = TypeChaineChiffreeSensible::CreateValChiffree(
      ChiffrerChaine(DechiffrerChaineSensible(lu.EmpreinteCodePIN, base.Fournisseur()), base.Fournisseur())
          .ValeurChiffree());
  const TypeNetGestionDoubleAuthentification courant = TypeNetGestionDoubleAuthentification::Depuis(normale,
                                                                                                   base.Base());
  const TypeNetGestionDoubleAuthentificationAvantPINTemporaire ancien{MGDA_SaisieCodePIN, courant.Alea,
                                                                      courant.EmpreinteCodePIN, 45000.5};
  // No sensitivity is passed, unlike the newer record: the older layout implies the normal cipher.
  // It has no flag either, so Temporaire_ must come out false.
  const TypeGestionDoubleAuthentification depuisAncien = ancien.Deserialiser(base.Base());
  EXPECT_FALSE(depuisAncien.Temporaire_);
  EXPECT_TRUE(depuisAncien.VerifierCodePIN(Pin(u"4821"), base.Fournisseur()));
}

}  // namespace
}  // namespace ql::test_Type_GestionDoubleAuthentification
