/*
 * Checks the password secret of an account from creation to storage: fingerprints, conversion of
 * legacy passwords, verification, comparison, displayed texts and the binary definition. A secret
 * joins a status, an alea, a fingerprint over alea and password, the initial password or a mask in
 * its place, and a date; the status decides how an attempt is compared. Small builders put a
 * secret into each state, and the tables of cases then run the same calls over those states.
 * Expected values come from openssl, a Python writer or fixed texts where the C++ should not be
 * its own judge.
 */
#include "security/secrets/Type_SecretAuthentification.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Exception.h"
#include "framework/base/GUID.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/ConversionChaine.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/security/OpensslDeTest.h"

namespace ql::test_Type_SecretAuthentification {
namespace {

// A fixed alea makes the fingerprints reproducible. The definition written by Python carries the
// same one, so both tests expect the same fingerprint for the projected password.
constexpr const char16_t* kAleaGuid = u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}";

// Fingerprints are taken over UTF-8 bytes, so text must be converted before openssl can hash the
// same input.
std::vector<uint8_t> Utf8(StringView ATexte) {
  const std::string texte = StringVersUtf8(ATexte);
  return {texte.begin(), texte.end()};
}

// The digest openssl computes over the bytes, in upper-case hexadecimal.
String DigestOpenssl(const char* AAlgorithme, const std::vector<uint8_t>& AOctets) {
  test::TOpensslDeTest openssl;
  openssl.Ecrire("entree.bin", AOctets);
  // With -binary openssl gives the raw digest, without the label and file name of its text output,
  // and the hexadecimal form is made here.
  return TableauOctetsEnHexa(openssl.Executer({"dgst", AAlgorithme, "-binary", "entree.bin"}), true);
}

// The comparison mode travels with the password value. The default, an empty set, means an exact
// comparison; coIgnoreCase is what leads to the projected form on conversion.
TypeMotDePasseOffusque MotDePasse(StringView AClair, TCompareOptions AMode = {}) {
  TypeMotDePasseOffusque valeur(AClair);
  valeur.ModeComparaison = AMode;
  return valeur;
}

TypeSecretAuthentification NouvelUtilisateur() {
  TypeSecretAuthentification secret;
  secret.SurNouvelUtilisateur(TypeLoginOffusque(u"jdupont"));
  return secret;
}

// The password stays readable in such a secret, which is why some texts below can show it and a
// new login can be compared with it.
TypeSecretAuthentification Initial(StringView AMotDePasse) {
  TypeSecretAuthentification secret = NouvelUtilisateur();
  secret.AffecterMotDePasseInitial(MotDePasse(AMotDePasse));
  return secret;
}

// Only the fingerprint can answer for this password afterwards; the field of the initial password
// holds a mask.
TypeSecretAuthentification Personnalise(StringView AMotDePasse) {
  TypeSecretAuthentification secret = NouvelUtilisateur();
  secret.AffecterMotDePassePersonnalise(MotDePasse(AMotDePasse));
  return secret;
}

// A legacy password compared without regard to case, masked: status 3.
TypeSecretAuthentification ProjeteDepuisAncien(StringView AMotDePasse) {
  TypeSecretAuthentification secret;
  // Both the mode that ignores case and the masking are needed to reach this status: without the
  // mask the secret would be an initial one. The 7 is the number that enters the legacy alea.
  secret.Convertir(TypeLoginOffusque(u"jdupont"), MotDePasse(AMotDePasse, {coIgnoreCase}), true, false, 0, 7);
  return secret;
}

// The fingerprint is the SHA-256 of the alea's text followed directly by the password, braces and
// hyphens included. Each row is checked against a fixed value and against openssl, which is given
// the text already projected.
TEST(SecretAuthentification, FingerprintsMatchTheirVectorsAndOpenssl) {
  struct TCas {
    const char16_t* MotDePasse;
    bool Projeter;
    const char16_t* TexteHache;  // what openssl hashes after the alea
    const char16_t* Empreinte;
  };
  // Projection turns the accented third password into ete2024, so the third and fourth rows share
  // one fingerprint although only the third asks for it. In the second row the alea is hashed
  // alone.
  const TCas cas[] = {
      {u"Secret1", false, u"Secret1", u"0012F25C459484BE3EBF2D228D7CFE8FAE0C9A59091C8796EF896AA3117BC4E6"},
      {u"", false, u"", u"F3CEB459095AA9EB65A4507C2CFB74BB855AD32CD0ABAD004CB89A765DA04608"},
      {u"Été2024", true, u"ete2024", u"E9C3C3DDFD9964CAB857C2DC1986580798D1620F27B190DAB1CE7C1529CDB66D"},
      {u"ete2024", false, u"ete2024", u"E9C3C3DDFD9964CAB857C2DC1986580798D1620F27B190DAB1CE7C1529CDB66D"},
  };
  for (const TCas& c : cas) {
    const TypeMotDePasseOffusque empreinte = CalculerEmpreinteMotDePasse(c.MotDePasse, kAleaGuid, c.Projeter);
    EXPECT_EQ(empreinte.GetValeur(), c.Empreinte);
    // A fingerprint must be compared exactly, even when the password it comes from was not.
    EXPECT_TRUE(empreinte.ModeComparaison.EstVide());
    EXPECT_EQ(DigestOpenssl("-sha256", Utf8(String(kAleaGuid) + c.TexteHache)), c.Empreinte);
    // The obfuscated form gives the same fingerprint.
    EXPECT_EQ(CalculerEmpreinteMotDePasse(MotDePasse(c.MotDePasse), MotDePasse(kAleaGuid), c.Projeter).GetValeur(),
              c.Empreinte);
  }
  // The legacy alea: MD5 of "<number>-<password>".
  TypeSecretAuthentification converti;
  // The legacy number 42 and the password give the text 42-Secret1, whose MD5 becomes the alea. An
  // initial status does not prevent this.
  converti.Convertir(TypeLoginOffusque(u"jdupont"), MotDePasse(u"Secret1"), false, false, 0, 42);
  EXPECT_EQ(converti.GetAlea().GetValeur(), u"4910BD03FFC1E66580B0091DF1C73B79");
  EXPECT_EQ(DigestOpenssl("-md5", Utf8(u"42-Secret1")), u"4910BD03FFC1E66580B0091DF1C73B79");
}

TEST(SecretAuthentification, AleasAreFreshBracedGuids) {
  const String a = GenererAlea().GetValeur();
  const String b = GenererAlea().GetValeur();
  EXPECT_NE(a, b);
  for (const String& alea : {a, b}) {
    // 32 hexadecimal digits, 4 hyphens and 2 braces make 38 characters.
    ASSERT_EQ(alea.size(), 38u);
    EXPECT_EQ(TGUID::DepuisTexte(alea).EnTexte(), alea);  // upper case, braced
  }
}

TEST(SecretAuthentification, ReceivedFingerprintsAndNewUsers) {
  // A fingerprint received from elsewhere, held for comparison only.
  const TypeMotDePasseOffusque recue = CalculerEmpreinteMotDePasse(u"Secret1", kAleaGuid, false);
  // Such a secret has no alea and no password, so it cannot work out a fingerprint from a typed
  // password; it can only be compared with a fingerprint made elsewhere from the same alea.
  const TypeSecretAuthentification tenue =
      TypeSecretAuthentification::CreateAvecEmpreinte(TypeLoginOffusque(u"jdupont"), recue);
  EXPECT_EQ(tenue.StatutMDP_, SMDP_Initial);
  EXPECT_EQ(tenue.Login.GetValeur(), u"jdupont");
  EXPECT_EQ(tenue.GetAlea().GetValeur(), u"");
  EXPECT_EQ(tenue.MotDePasseInitial_.GetValeur(), u"");
  EXPECT_TRUE(tenue.VerifierAvecEmpreinte(CalculerEmpreinteMotDePasse(u"Secret1", kAleaGuid, false)));
  EXPECT_FALSE(tenue.VerifierAvecEmpreinte(CalculerEmpreinteMotDePasse(u"Secret2", kAleaGuid, false)));
  // The same digits in lower case are another value.
  EXPECT_FALSE(tenue.VerifierAvecEmpreinte(TypeMotDePasseOffusque(EnMinuscules(recue.GetValeur()))));
  // An empty fingerprint must be refused as well, not taken for a missing check.
  EXPECT_FALSE(tenue.VerifierAvecEmpreinte(TypeMotDePasseOffusque()));
  // A new user's fingerprint is that of its alea alone.
  const TypeSecretAuthentification nouvel = NouvelUtilisateur();
  // No password has been set, so the hash covers the alea and nothing more. The fingerprint is
  // therefore not empty, and a password check must not rely on it to detect an account without a
  // password.
  EXPECT_EQ(nouvel.GetEmpreinteNumerique().GetValeur(),
            CalculerEmpreinteMotDePasse(u"", nouvel.GetAlea().GetValeur(), false).GetValeur());
  EXPECT_EQ(nouvel.Login.GetValeur(), u"jdupont");
}

TEST(SecretAuthentification, ConversionsOfLegacyPasswords) {
  struct TCas {
    const char* Nom;
    TCompareOptions Mode;
    bool Masquer;
    const char16_t* MotDePasse;
    TypeStatutMotDePasse Statut;
    const char16_t* Initial;
    bool Projete;
  };
  // Masking a non-empty password gives a personalised status, projected if case was ignored.
  // Without masking, or with nothing to mask, the secret stays initial and keeps the text.
  // Projection follows the mode alone, as the third row shows: initial, yet with a projected
  // fingerprint.
  const TCas cas[] = {
      {"masked exact", {}, true, u"Secret1", SMDP_Personnalise, kMasqueMotDePassePersonnalise, false},
      {"masked, case ignored", {coIgnoreCase}, true, u"Secret1", SMDP_PersonnaliseProjete,
       kMasqueMotDePassePersonnalise, true},
      {"not masked", {coIgnoreCase}, false, u"Secret1", SMDP_Initial, u"Secret1", true},
      {"masked but empty", {}, true, u"", SMDP_Initial, u"", false},
  };
  for (const TCas& c : cas) {
    TypeSecretAuthentification secret;
    secret.Convertir(TypeLoginOffusque(u"jdupont"), MotDePasse(c.MotDePasse, c.Mode), c.Masquer, true, 1.0, 42);
    EXPECT_EQ(secret.StatutMDP_, c.Statut) << c.Nom;
    EXPECT_EQ(secret.MotDePasseInitial_.GetValeur(), c.Initial) << c.Nom;
    EXPECT_EQ(secret.Login.GetValeur(), u"jdupont") << c.Nom;
    // Recomputed with the alea the secret ended up with, so this checks the projection choice
    // without depending on how that alea was made.
    EXPECT_EQ(secret.EmpreinteNumerique_.GetValeur(),
              CalculerEmpreinteMotDePasse(c.MotDePasse, secret.GetAlea().GetValeur(), c.Projete).GetValeur())
        << c.Nom;
    // The date is the moment of the conversion, not the legacy one.
    EXPECT_GT(secret.DateModif_, 40000.0) << c.Nom;
  }
}

// Each status has its own rule: nothing is accepted while no password exists, an initial or
// personalised password must match exactly, and a projected one ignores case and accents.
TEST(SecretAuthentification, PasswordChecksFollowTheStatus) {
  struct TCas {
    const char* Nom;
    std::function<TypeSecretAuthentification()> Secret;
    const char16_t* Essai;
    bool Accepte;
  };
  const auto nouvel = [] { return NouvelUtilisateur(); };
  const auto initial = [] { return Initial(u"Abc123"); };
  const auto personnalise = [] { return Personnalise(u"Secret1"); };
  // The stored fingerprint is that of ete2024. An attempt is projected before hashing, so ÉTÉ2024
  // and Ete2024 arrive at the same text, while ete2025 does not.
  const auto projete = [] { return ProjeteDepuisAncien(u"Été2024"); };
  const TCas cas[] = {
      // An empty or blank password admits nobody, not even an account that
      // has none.
      {"new user, empty", nouvel, u"", false},
      {"new user, not empty", nouvel, u"x", false},
      {"never initialised, empty", [] { return TypeSecretAuthentification(); }, u" ", false},
      {"never initialised, not empty", [] { return TypeSecretAuthentification(); }, u"x", false},
      {"initial", initial, u"Abc123", true},
      {"initial, other case", initial, u"abc123", false},
      {"personalised", personnalise, u"Secret1", true},
      {"personalised, other case", personnalise, u"secret1", false},
      {"personalised, upper case", personnalise, u"SECRET1", false},
      {"personalised, empty", personnalise, u"", false},
      {"projected, as set", projete, u"Été2024", true},
      {"projected, upper case", projete, u"ÉTÉ2024", true},
      {"projected, lower case", projete, u"été2024", true},
      {"projected, without accents", projete, u"Ete2024", true},
      {"projected, other password", projete, u"ete2025", false},
  };
  for (const TCas& c : cas) {
    const TypeSecretAuthentification secret = c.Secret();
    EXPECT_EQ(secret.VerifierMotDePasse(c.Essai), c.Accepte) << c.Nom;
    EXPECT_EQ(secret.VerifierMotDePasse(MotDePasse(c.Essai)), c.Accepte) << c.Nom;
    if (secret.EstUnMotDePassePersonnalise()) {
      // What a client proving its password by fingerprint sends.
      const bool projeter = !secret.GetModeComparaisonMotDePasse().EstVide();
      const TypeMotDePasseOffusque empreinte =
          CalculerEmpreinteMotDePasse(MotDePasse(c.Essai), secret.GetAlea(), projeter);
      EXPECT_EQ(secret.VerifierAvecEmpreinte(empreinte), c.Accepte) << c.Nom;
    }
  }
}

// The dummy secret a login checks when it found no account: one object for
// the process, a personalised password that no text verifies, and a check
// that works its fingerprint out as a real account's does.
TEST(SecretAuthentification, TheDummySecretRefusesEveryPassword) {
  const TypeSecretAuthentification& fictif = SecretAuthentificationFictif();
  // The addresses are compared because two equal copies would not prove that one object is shared.
  EXPECT_EQ(&fictif, &SecretAuthentificationFictif());
  EXPECT_TRUE(fictif.EstUnMotDePassePersonnalise());
  EXPECT_TRUE(fictif.EstUnMotDePasseNonVide());
  for (const char16_t* essai : {u"", u" ", u"x", u"Secret1", u"{00000000-0000-0000-0000-000000000000}"})
    EXPECT_FALSE(fictif.VerifierMotDePasse(essai)) << StringVersUtf8(essai);
}

TEST(SecretAuthentification, ChecksRestoreTheAleaAndFingerprintTogetherAndRefuseDamagedBlocks) {
  // Beyond the check's buffer on the stack (512 bytes), and in four-byte
  // characters.
  const String long_(300, u'é');
  String quatreOctets;
  // Each character takes two UTF-16 units and four UTF-8 bytes: 80 units become 160 bytes, twice
  // as many. A size estimated at one byte per unit would be too small.
  for (int i = 0; i < 40; ++i) quatreOctets += u"\U0001F600";
  for (const String& motDePasse : {String(u"Secret1"), long_, quatreOctets}) {
    const TypeSecretAuthentification secret = Personnalise(motDePasse);
    EXPECT_TRUE(secret.VerifierMotDePasse(motDePasse)) << motDePasse.size();
    // One extra letter at the end must matter even for the long password; a check that cut its
    // input at the buffer's size would accept it.
    EXPECT_FALSE(secret.VerifierMotDePasse(motDePasse + u"x")) << motDePasse.size();
  }
  struct TCas {
    const char* Nom;
    std::function<void(TypeSecretAuthentification&)> Changer;
    std::optional<bool> Accepte;  // nothing: raises "Erreur de déssoffuscation."
  };
  // A block that cannot be restored raises, whereas a missing fingerprint or a valid but different
  // alea is simply a mismatch. The exclusive or with 0x5A always changes the byte it is applied
  // to.
  const TCas cas[] = {
      {"unchanged", [](TypeSecretAuthentification&) {}, true},
      {"damaged alea", [](TypeSecretAuthentification& s) { s.Alea_.ValeurOffusquee.back() ^= 0x5A; }, std::nullopt},
      {"damaged fingerprint",
       [](TypeSecretAuthentification& s) { s.EmpreinteNumerique_.ValeurOffusquee.back() ^= 0x5A; }, std::nullopt},
      {"fingerprint of a bad length",
       [](TypeSecretAuthentification& s) { s.EmpreinteNumerique_.ValeurOffusquee.pop_back(); }, std::nullopt},
      {"fingerprint never set", [](TypeSecretAuthentification& s) { s.EmpreinteNumerique_ = {}; }, false},
      {"another alea", [](TypeSecretAuthentification& s) { s.Alea_ = GenererAlea(); }, false},
  };
  for (const TCas& c : cas) {
    TypeSecretAuthentification secret = Personnalise(u"Secret1");
    c.Changer(secret);
    if (c.Accepte) {
      EXPECT_EQ(secret.VerifierMotDePasse(u"Secret1"), *c.Accepte) << c.Nom;
    } else {
      // The message is compared too, so that an exception from some other step would not pass for
      // the expected one.
      EXPECT_EQ(MessageLeve([&] { static_cast<void>(secret.VerifierMotDePasse(u"Secret1")); }),
                u"Erreur de déssoffuscation.")
          << c.Nom;
    }
  }
}

TEST(SecretAuthentification, PredicatesAndComparisonModeByStatus) {
  struct TCas {
    const char* Nom;
    std::function<TypeSecretAuthentification()> Secret;
    // In each row Temporaire is true exactly when the password is initial or is a personalised one
    // to be changed. Forced and projected secrets are personalised and temporary at once.
    bool Initial, Personnalise, PersoAChanger, Temporaire, NonVide;
    // The comparison mode as its protocol number: 0 is exact and 4 is coIgnoreCase alone. The
    // projected status gives 20, that is 16 + 4, so it still includes coIgnoreCase.
    uint16_t Mode;
  };
  const TCas cas[] = {
      {"new user", [] { return NouvelUtilisateur(); }, true, false, false, true, false, 0},
      {"initial", [] { return Initial(u"Abc123"); }, true, false, false, true, true, 0},
      {"initial, case ignored",
       [] {
         TypeSecretAuthentification s = NouvelUtilisateur();
         s.AffecterMotDePasseInitial(MotDePasse(u"Abc123", {coIgnoreCase}));
         return s;
       },
       true, false, false, true, true, 4},
      {"personalised", [] { return Personnalise(u"Secret1"); }, false, true, false, false, true, 0},
      {"forced",
       [] {
         TypeSecretAuthentification s = Personnalise(u"Secret1");
         s.ForcerPersonnalisation();
         return s;
       },
       false, true, true, true, true, 0},
      {"projected", [] { return ProjeteDepuisAncien(u"Été2024"); }, false, true, true, true, true, 20},
  };
  for (const TCas& c : cas) {
    const TypeSecretAuthentification s = c.Secret();
    EXPECT_EQ(s.EstUnMotDePasseInitial(), c.Initial) << c.Nom;
    EXPECT_EQ(s.EstUnMotDePassePersonnalise(), c.Personnalise) << c.Nom;
    EXPECT_EQ(s.EstUnMotDePassePersoAChanger(), c.PersoAChanger) << c.Nom;
    EXPECT_EQ(s.EstUnMotDePasseTemporaire(), c.Temporaire) << c.Nom;
    EXPECT_EQ(s.EstUnMotDePasseNonVide(), c.NonVide) << c.Nom;
    // Empty and not empty must remain exact opposites in every status.
    EXPECT_EQ(s.EstUnMotDePasseVide(), !c.NonVide) << c.Nom;
    EXPECT_EQ(CodeProtocoleModeComparaison(s.GetModeComparaisonMotDePasse()), c.Mode) << c.Nom;
  }
}

TEST(SecretAuthentification, TwoPersonalisationsDifferInFingerprintAndAlea) {
  const TypeSecretAuthentification premier = Personnalise(u"Secret1");
  const TypeSecretAuthentification second = Personnalise(u"Secret1");
  // Equality looks at what is stored, not at the password behind it: the same text set twice draws
  // two aleas and so counts as two passwords.
  EXPECT_FALSE(premier.ALeMemeMotDePasse(second));
  EXPECT_EQ(premier.GetStrDifferencesMotDePasse(second), u"L'empreinte du mot de passe a changé, L'aléa a changé");
  const TypeSecretAuthentification copie = premier;
  EXPECT_TRUE(premier.ALeMemeMotDePasse(copie));
  EXPECT_EQ(premier.GetStrDifferencesMotDePasse(copie), u"");
  // The login does not count.
  TypeSecretAuthentification autreLogin = premier;
  // Only the login is changed in the copy, so equality shows that a renamed account keeps the same
  // password.
  autreLogin.Login.SetValeur(u"mdurand");
  EXPECT_TRUE(premier.ALeMemeMotDePasse(autreLogin));
  // From an initial password to a personalised one, everything differs.
  EXPECT_EQ(Initial(u"Abc123").GetStrDifferencesMotDePasse(premier),
            u"L'état est passé de SMDP_Initial à SMDP_Personnalise, L'empreinte du mot de passe a changé, "
            u"L'aléa a changé, Le mot de passe initial a changé");
  // A change of letter case in the initial password is a change.
  TypeSecretAuthentification casse = Initial(u"Abc123");
  TypeSecretAuthentification autreCasse = casse;
  // Writes this one field directly. Going through AffecterMotDePasseInitial could alter other
  // fields, and the message would no longer isolate the letter case.
  autreCasse.MotDePasseInitial_.SetValeur(u"ABC123");
  EXPECT_EQ(casse.GetStrDifferencesMotDePasse(autreCasse), u"Le mot de passe initial a changé");
}

TEST(SecretAuthentification, ForcingPersonalisationKeepsTheFingerprint) {
  TypeSecretAuthentification secret = ProjeteDepuisAncien(u"Été2024");
  const TypeSecretAuthentification avant = secret;
  // Only the status changes; the date stays too, since the password itself was not modified. The
  // stored fingerprint remains that of ete2024, while later attempts are hashed as typed.
  secret.ForcerPersonnalisation();
  EXPECT_EQ(secret.StatutMDP_, SMDP_ForcerModif);
  EXPECT_EQ(secret.GetEmpreinteNumerique().GetValeur(), avant.GetEmpreinteNumerique().GetValeur());
  EXPECT_EQ(secret.DateModif_, avant.DateModif_);
  EXPECT_EQ(secret.GetStrDifferencesMotDePasse(avant),
            u"L'état est passé de SMDP_ForcerModif à SMDP_PersonnaliseProjete");
  // No longer projected: only the projected text itself is accepted.
  EXPECT_TRUE(secret.VerifierMotDePasse(u"ete2024"));
  EXPECT_FALSE(secret.VerifierMotDePasse(u"Été2024"));
}

TEST(SecretAuthentification, NewLoginsAreControlled) {
  struct TCas {
    const char* Nom;
    std::function<TypeSecretAuthentification()> Secret;
    const char16_t* Nouveau;
    bool InterdireMeme;
    bool Accepte;
    const char16_t* Message;
  };
  const auto initial = [] { return Initial(u"Secret1"); };
  const auto personnalise = [] { return Personnalise(u"Secret1"); };
  // The current login is jdupont, so the first two rows show that logins are compared without
  // regard to case. The same holds for the initial password, which is still readable; a
  // personalised one is known only by its fingerprint and mask, and the same text is accepted.
  const TCas cas[] = {
      {"same login, forbidden", initial, u"JDupont", true, false, u"Vous avez spécifié le même identifiant !"},
      {"same login, allowed", initial, u"JDupont", false, true, u""},
      {"one letter", initial, u"a", false, false, u"Le nouvel identifiant doit avoir au minimum 2 caractères."},
      {"two letters", initial, u"ab", true, true, u""},
      {"the initial password", initial, u"SECRET1", false, false,
       u"Le nouvel identifiant doit être différent du mot de passe."},
      {"the personalised password", personnalise, u"SECRET1", false, true, u""},
  };
  for (const TCas& c : cas) {
    // Filled beforehand to show that an accepted login clears the message instead of leaving an
    // earlier one in place.
    String message = u"left over";
    EXPECT_EQ(c.Secret().ControlerNouveauLogin(TypeLoginOffusque(c.Nouveau), message, c.InterdireMeme), c.Accepte)
        << c.Nom;
    EXPECT_EQ(message, c.Message) << c.Nom;
  }
}

// Three families of texts with different rules: the on-screen form never shows the password, the
// export gives an initial one in clear unless security-plus is on, and the edition form replaces
// it with a mask in that case.
TEST(SecretAuthentification, DisplayAndExportTexts) {
  struct TCas {
    const char* Nom;
    std::function<TypeSecretAuthentification()> Secret;
    // StrMotDePasseVisu(true), (false)
    const char16_t* VisuVide;
    const char16_t* Visu;
    // StrMotDePasseExport(security-plus, mention): (f, f), (f, t), (t, t)
    const char16_t* Export;
    // The mention replaces an empty export by a notice that the password cannot be published. It
    // has no effect on a new user, who has no password to withhold.
    const char16_t* ExportMention;
    const char16_t* ExportSecuriteMention;
    // StrMotDePasseEdition(false), (true)
    const char16_t* Edition;
    const char16_t* EditionSecurite;
  };
  const char16_t* initial = kMasqueMotDePasseInitial;
  const char16_t* perso = kMasqueMotDePassePersonnalise;
  const TCas cas[] = {
      {"new user", [] { return NouvelUtilisateur(); }, u"", u"", u"", u"", u"", u"", u""},
      {"initial", [] { return Initial(u"Secret1"); }, initial, initial, u"Secret1", u"Secret1", u"Non publiable",
       u"Secret1", initial},
      {"personalised", [] { return Personnalise(u"Secret1"); }, u"", perso, u"", u"Non publiable", u"Non publiable",
       perso, perso},
  };
  for (const TCas& c : cas) {
    const TypeSecretAuthentification s = c.Secret();
    EXPECT_EQ(s.StrMotDePasseVisu(true), c.VisuVide) << c.Nom;
    EXPECT_EQ(s.StrMotDePasseVisu(false), c.Visu) << c.Nom;
    EXPECT_EQ(s.StrMotDePasseExport(false, false), c.Export) << c.Nom;
    EXPECT_EQ(s.StrMotDePasseExport(false, true), c.ExportMention) << c.Nom;
    EXPECT_EQ(s.StrMotDePasseExport(true, true), c.ExportSecuriteMention) << c.Nom;
    EXPECT_EQ(s.StrMotDePasseEdition(false), c.Edition) << c.Nom;
    EXPECT_EQ(s.StrMotDePasseEdition(true), c.EditionSecurite) << c.Nom;
  }
  // The rows above use the constants themselves and would follow any change to them; these two
  // lines fix the characters.
  EXPECT_EQ(String(kMasqueMotDePasseInitial), u"●●●●●");
  EXPECT_EQ(String(kMasqueMotDePassePersonnalise), u"◌◌◌◌◌");
  EXPECT_EQ(NouvelUtilisateur().StrHintMotDePasse(false), u"");
}

TEST(SecretAuthentification, HintCountsWholeDaysOnTheInjectedClock) {
  // The same clock dates the secret and is handed to the hint, so the age is exact however long
  // the test takes.
  const auto horloge = Creer<test::THorlogeManuelle>();
  const String personnalise = u"L'utilisateur a personnalisé son mot de passe";
  const String obligatoire =
      u"L'utilisateur devra impérativement personnaliser son mot de passe à la prochaine connexion";
  struct TCas {
    const char* Nom;
    std::function<TypeSecretAuthentification()> Secret;
    double JoursAvant;  // NAN: no date
    bool SecuritePlus;
    String Attendu;
  };
  // A quarter of a day past the whole days, so that the conversions of the
  // clock to local time on both sides cannot change the count.
  const TCas cas[] = {
      {"269 days", [] { return Personnalise(u"Secret1"); }, 269.25, false, personnalise},
      {"270 days", [] { return Personnalise(u"Secret1"); }, 270.25, false,
       personnalise + u"\r\nLe mot de passe n'a pas été modifié depuis 270 jours."},
      {"no date", [] { return Personnalise(u"Secret1"); }, NAN, false, personnalise},
      {"forced, 10 days",
       [] {
         TypeSecretAuthentification s = Personnalise(u"Secret1");
         s.ForcerPersonnalisation();
         return s;
       },
       10.25, false, personnalise + u"\r\n" + obligatoire},
      {"initial", [] { return Initial(u"Secret1"); }, 400.25, false, u"Mot de passe : Secret1\r\n" + obligatoire},
      {"initial, security plus", [] { return Initial(u"Secret1"); }, 400.25, true, obligatoire},
  };
  for (const TCas& c : cas) {
    TypeSecretAuthentification s = c.Secret();
    // A date of 0 stands for no date. It must not be counted as a very old one, or the undated row
    // would show the age notice.
    s.DateModif_ = std::isnan(c.JoursAvant) ? 0 : TickCountEnDateTime(horloge->Maintenant, false) - c.JoursAvant;
    EXPECT_EQ(s.StrHintMotDePasse(c.SecuritePlus, horloge), c.Attendu) << c.Nom;
  }
}

// ---- Password definitions ----

std::vector<uint8_t> DefinitionEcriteParPython() {
  TDossierTemporaireTest dossier;
  const std::string fichier = (dossier.Chemin() / "definition.bin").string();
  platform::TProcessusEnfant python(
      "/usr/bin/python3", {"python3", (DossierFixtures() / "definition_mot_de_passe.py").string(), fichier});
  // Output is discarded but still has to be read to its end, so that the child cannot block on a
  // full pipe before it exits.
  while (python.LireLigne()) {
  }
  EXPECT_EQ(python.Attendre(), 0);
  const std::string contenu = test::ContenuFichier(fichier);
  return {contenu.begin(), contenu.end()};
}

TEST(SecretAuthentification, DefinitionsWrittenByAnIndependentWriterAreRead) {
  const std::vector<uint8_t> definition = DefinitionEcriteParPython();
  ASSERT_FALSE(definition.empty());
  // Starts from an initial secret with another password, so each field checked below must have
  // been replaced; the login is not part of the definition and stays.
  TypeSecretAuthentification secret = Initial(u"Abc123");
  secret.AffecterDefinitionMotDePasse(definition);
  EXPECT_EQ(secret.StatutMDP_, SMDP_PersonnaliseProjete);
  EXPECT_EQ(secret.GetAlea().GetValeur(), kAleaGuid);
  EXPECT_EQ(secret.GetEmpreinteNumerique().GetValeur(),
            u"E9C3C3DDFD9964CAB857C2DC1986580798D1620F27B190DAB1CE7C1529CDB66D");
  EXPECT_EQ(secret.MotDePasseInitial_.GetValeur(), kMasqueMotDePassePersonnalise);
  EXPECT_EQ(secret.DateModif_, 45000.5);
  EXPECT_EQ(secret.Login.GetValeur(), u"jdupont");  // kept
  // The projected status came with the definition, so the attempt is lowered and stripped of
  // accents to ete2024 before it is hashed with the received alea.
  EXPECT_TRUE(secret.VerifierMotDePasse(u"ÉTÉ2024"));
  // Written back, the same bytes.
  EXPECT_EQ(secret.GetDefinitionMotDePasse(), definition);
  // And a definition of ours reads back into an equal secret.
  const TypeSecretAuthentification source = Personnalise(u"Secret1");
  TypeSecretAuthentification lu = NouvelUtilisateur();
  lu.AffecterDefinitionMotDePasse(source.GetDefinitionMotDePasse());
  EXPECT_TRUE(lu.ALeMemeMotDePasse(source));
  EXPECT_EQ(lu.DateModif_, source.DateModif_);
}

// Each row spoils one place of a good definition and expects a precise message, which tells apart
// a badly framed stream, a wrong hexadecimal digit and a block that does not restore.
TEST(SecretAuthentification, DamagedDefinitionsAreRefusedAndChangeNothing) {
  const std::vector<uint8_t> bonne = DefinitionEcriteParPython();
  // The rows below write as far as byte 111 without checking the size, so the definition has to be
  // long enough first.
  ASSERT_GT(bonne.size(), 120u);
  const String lecture = u"Erreur de lecture du flux";
  const String hexa = u"Valeur héxadécimale incorrecte";
  struct TCas {
    const char* Nom;
    std::function<void(std::vector<uint8_t>&)> Abimer;
    String Message;
  };
  const auto tronquer = [](size_t ATaille) { return [ATaille](std::vector<uint8_t>& d) { d.resize(ATaille); }; };
  // Overwrites bytes in place and leaves the length alone, so the framing stays valid unless a
  // length field is the target.
  const auto remplacer = [](size_t APosition, std::vector<uint8_t> AOctets) {
    return [APosition, AOctets](std::vector<uint8_t>& d) {
      std::memcpy(d.data() + APosition, AOctets.data(), AOctets.size());
    };
  };
  const auto date = [](double AValeur) {
    // The date is the last field, a double of 8 bytes.
    return [AValeur](std::vector<uint8_t>& d) { std::memcpy(d.data() + d.size() - 8, &AValeur, 8); };
  };
  // The status takes bytes 0 to 3, the alea's length bytes 4 to 7, and its hexadecimal text starts
  // at 8. Cutting at 60 therefore leaves 52 of its characters. The lengths written are 2147483647
  // and -1, and the status 4 is one past the highest. At 8 + 103 a 0 is still a hexadecimal digit,
  // so decoding succeeds and restoring the block fails.
  const TCas cas[] = {
      {"empty", tronquer(0), lecture},
      {"cut in the status", tronquer(3), lecture},
      {"cut in a length", tronquer(6), lecture},
      {"cut in the alea", tronquer(60), lecture},
      {"cut in the date", tronquer(bonne.size() - 1), lecture},
      {"a trailing byte", [](std::vector<uint8_t>& d) { d.push_back(0); }, lecture},
      {"status out of range", remplacer(0, {4}), lecture},
      {"a length past the end", remplacer(4, {0xFF, 0xFF, 0xFF, 0x7F}), lecture},
      {"a negative length", remplacer(4, {0xFF, 0xFF, 0xFF, 0xFF}), lecture},
      {"not a hexadecimal digit", remplacer(8, {'G'}), hexa},
      {"a block that does not restore", remplacer(8 + 103, {'0'}), u"Erreur de déssoffuscation."},
      {"a date that is no number", date(std::numeric_limits<double>::quiet_NaN()), lecture},
      {"a date past year 9999", date(3.0e6), lecture},
  };
  for (const TCas& c : cas) {
    std::vector<uint8_t> abimee = bonne;
    c.Abimer(abimee);
    // Makes sure the damage is real: writing a byte that was already there would leave a good
    // definition, and the expected refusal would not come.
    ASSERT_NE(abimee, bonne) << c.Nom;
    TypeSecretAuthentification secret = Personnalise(u"Secret1");
    // A copy of the secret before the call. Reading must finish its checks before replacing any
    // field, so that the old password and date survive a refused definition.
    const TypeSecretAuthentification avant = secret;
    EXPECT_EQ(MessageLeve([&] { secret.AffecterDefinitionMotDePasse(abimee); }), c.Message) << c.Nom;
    EXPECT_TRUE(secret.ALeMemeMotDePasse(avant)) << c.Nom;
    EXPECT_EQ(secret.DateModif_, avant.DateModif_) << c.Nom;
    EXPECT_TRUE(secret.VerifierMotDePasse(u"Secret1")) << c.Nom;
  }
}

}  // namespace
}  // namespace ql::test_Type_SecretAuthentification
