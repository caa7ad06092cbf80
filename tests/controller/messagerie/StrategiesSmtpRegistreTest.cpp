/*
 * Checks how the SMTP settings and the sender's account are written to a registry store and read
 * back, the store being a file in a temporary folder of each test. A test fills it either through
 * a strategy's Ecrire or value by value with Poser, then reads it, mostly through a newly created
 * strategy, so that only the file links the two. The program's own key is read first. When it
 * cannot be used, settings left by other mail programs stand in: the Internet Account Manager, the
 * messaging profiles or Windows Mail's account files. Tests of these sources therefore leave the
 * own key absent or damage it on purpose.
 */
#include "controller/messagerie/StrategiesSmtpRegistre.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/application/ObjRegistre.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/systeme/MagasinRegistre.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_StrategiesSmtpRegistre {
namespace {

namespace fs = std::filesystem;
using platform::TValeurRegistre;

constexpr char kClePropre[] = "\\Software\\Quorlane\\Parametres SMTP";
constexpr char kCleIam[] = "\\Software\\Microsoft\\Internet Account Manager";
constexpr char kCleProfils[] =
    "\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows Messaging Subsystem\\Profiles";
constexpr char kCleWindowsMail[] = "\\Software\\Microsoft\\Windows Mail";

TValeurRegistre Texte(std::u16string_view ATexte) { return {platform::REG_SZ, OctetsTexteRegistre(ATexte)}; }
TValeurRegistre Dword(uint32_t AValeur) { return {platform::REG_DWORD, OctetsDwordRegistre(AValeur)}; }
// A UTF-16 text stored as binary, with its terminating zero.
TValeurRegistre TexteBinaire(std::u16string_view ATexte) {
  // Two zero bytes make one UTF-16 unit, the terminator.
  std::vector<uint8_t> octets = OctetsTexteRegistre(ATexte);
  octets.push_back(0);
  octets.push_back(0);
  return {platform::REG_BINARY, octets};
}

String Clair(const TypeValeurOffusquee& AValeur) { return AValeur.EstDefinie() ? AValeur.GetValeur() : u"<none>"; }

class StrategiesSmtpRegistre : public ::testing::Test {
 protected:
  String Dossier() const { return Utf8VersString(FDossier.Chemin().string()); }
  // Opens the store anew from the folder at each call, so a test sees what a strategy has put in
  // the file and not a state kept from earlier.
  platform::TMagasinRegistre Magasin() const { return platform::TMagasinRegistre(FDossier.Chemin().string()); }
  // The key is created before the value is written, and a value of the same name is replaced.
  // Tests rely on this to spoil one value of a complete key.
  void Poser(const std::string& AClef, const std::string& ANom, const TValeurRegistre& AValeur) {
    platform::TMagasinRegistre magasin = Magasin();
    magasin.CreerClef(AClef);
    magasin.EcrireValeur(AClef, ANom, AValeur);
  }
  bool ValeurExiste(const std::string& ANom) const {
    for (const std::string& nom : Magasin().NomsValeurs(kClePropre))
      if (nom == ANom) return true;
    return false;
  }
  TypeConfigSmtp LireConfig() const { return Creer<TStrategieConfigSmtpRegistre>(Dossier())->Lire(); }
  // Reading must give exactly one sender, whose address is also the account in use, whatever the
  // source. The size check does not stop the function, so at(0) is used: on an empty list it
  // throws instead of reading out of bounds.
  TypeInfoExpediteurSmtp LireExpediteur() const {
    const TypeComptesExpediteur comptes = Creer<TStrategieComptesExpediteurRegistre>(Dossier())->Lire();
    EXPECT_EQ(comptes.InfoExpediteurs.size(), 1u);
    EXPECT_EQ(comptes.CompteUtilise, comptes.InfoExpediteurs.at(0).NomEtAdresse.Adresse);
    return comptes.InfoExpediteurs.at(0);
  }
  // A complete own key, as written by the strategy.
  void EcrireConfigComplete() {
    // Holds the port, the authentication flag, the login and the password, which are the values
    // whose absence or damage the tests examine. Calling it again restores them before the next
    // case.
    TypeConfigSmtp config;
    config.NomServeur = u"smtp.exemple.fr";
    config.PortTcpServeur = 465;
    config.NomClient = u"poste";
    config.AvecAuthentification = true;
    config.Identifiant.SetValeur(u"Jean");
    config.MotDePasse.SetValeur(u"secret");
    Creer<TStrategieConfigSmtpRegistre>(Dossier())->Ecrire(config);
  }
  // The Internet Account Manager's default account "compte".
  void PoserIam(uint32_t ASicily) {
    // The default account's name selects the subkey that holds its values. The POP3 and SMTP user
    // names differ on purpose, so the login read back shows which of the two was taken.
    const std::string compte = std::string(kCleIam) + "\\Accounts\\compte";
    Poser(kCleIam, "Default Mail Account", Texte(u"compte"));
    Poser(compte, "SMTP Server", Texte(u"iam.exemple.fr"));
    Poser(compte, "SMTP Port", Dword(2525));
    Poser(compte, "SMTP Use Sicily", Dword(ASicily));
    Poser(compte, "POP3 User Name", Texte(u"pop3"));
    Poser(compte, "SMTP User Name", Texte(u"smtp"));
    Poser(compte, "SMTP Display Name", Texte(u"Compte IAM"));
    Poser(compte, "SMTP Email Address", Texte(u"iam@exemple.fr"));
  }

  TDossierTemporaireTest FDossier;
};

TEST_F(StrategiesSmtpRegistre, EveryValueWrittenReadsBackWithItsRegistryType) {
  TypeConfigSmtp config;
  config.NomServeur = u"smtp.exemple.fr";
  config.PortTcpServeur = 465;
  config.NomClient = u"poste-1";
  config.AvecAuthentification = true;
  config.Identifiant.SetValeur(u"Jean.Dupont");
  config.GenreAuthentification = gasOAuth;
  config.MotDePasse.SetValeur(u"mot de passe");
  config.ConfigOAuth.Scenario = soaDeviceGrant;
  config.ConfigOAuth.IdClient.SetValeur(u"client-id");
  config.ConfigOAuth.SecretClient.SetValeur(u"client-secret");
  config.ConfigOAuth.PointTermAutorisation = u"https://idp/autoriser";
  config.ConfigOAuth.PointTermJeton = u"https://idp/jeton";
  config.ConfigOAuth.PointTermPeripherique = u"https://idp/peripherique";
  config.ConfigOAuth.Etendue = u"smtp offline_access";
  config.ConfigOAuth.Pkce = true;
  config.ConfigOAuth.AvecJetons = true;
  config.ConfigOAuth.JetonAcces.SetValeur(u"acces");
  config.ConfigOAuth.JetonActualisation.SetValeur(u"actualisation");
  // The milliseconds are not zero, so an expiry cut to whole seconds on its way through the store
  // would be noticed.
  config.ConfigOAuth.ExpirationJetonAcces = Iso8601EnHorodatageUtcMs(u"2031-02-03T04:05:06.789Z");
  config.TLSImplicite = true;
  config.AccepterAnciennesVersionsTLS = true;
  config.TimeOut = 45000;
  Creer<TStrategieConfigSmtpRegistre>(Dossier())->Ecrire(config);

  TypeInfoExpediteurSmtp info;
  info.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Service", u"service@exemple.fr");
  info.AdresseReponse = u"reponse@exemple.fr";
  info.ConserverUneCopie = true;
  info.AdresseDesCopies = u"copies@exemple.fr";
  info.TousEnCopieCachee = true;
  info.UtiliserIdentiteConnecte = true;
  info.EstPartage = true;
  TypeComptesExpediteur comptes;
  comptes.InfoExpediteurs.push_back(info);
  comptes.EnvoyerSurLeServeur = true;
  Creer<TStrategieComptesExpediteurRegistre>(Dossier())->Ecrire(comptes);

  // The stored types and forms.
  const platform::TMagasinRegistre magasin = Magasin();
  // Flags and numbers are stored as DWORD, the kind, the scenario and the expiry as text, and the
  // login, the client's identifiers, the password and the tokens as binary blocks. Settings
  // already stored on a machine depend on these names and types, so changing one would make them
  // unreadable.
  const struct {
    const char* Nom;
    uint32_t Type;
  } types[] = {{"NomServeur", platform::REG_SZ},         {"PortIpServeur", platform::REG_DWORD},
               {"AvecAuthentification", platform::REG_DWORD}, {"IdentifiantChiffre", platform::REG_BINARY},
               {"GenreAuthentification", platform::REG_SZ}, {"MotDePasseChiffre", platform::REG_BINARY},
               {"Scenario", platform::REG_SZ},           {"IdClient", platform::REG_BINARY},
               {"SecretClient", platform::REG_BINARY},   {"Pkce", platform::REG_DWORD},
               {"ExpirationJetonAcces", platform::REG_SZ}, {"JetonAcces", platform::REG_BINARY},
               {"JetonActualisation", platform::REG_BINARY}, {"TLSImplicite", platform::REG_DWORD},
               {"IgnorerStartTls", platform::REG_DWORD}, {"TimeOut", platform::REG_DWORD},
               {"UtiliserIdentiteConnectee", platform::REG_DWORD}};
  for (const auto& attendu : types) EXPECT_EQ(magasin.LireValeur(kClePropre, attendu.Nom).Type, attendu.Type) << attendu.Nom;
  // The expiry is stored as an ISO 8601 text in UTC, to the millisecond, and not as a number.
  EXPECT_EQ(TexteDepuisOctetsRegistre(magasin.LireValeur(kClePropre, "ExpirationJetonAcces").Donnees),
            u"2031-02-03T04:05:06.789Z");
  EXPECT_EQ(TexteDepuisOctetsRegistre(magasin.LireValeur(kClePropre, "GenreAuthentification").Donnees), u"OAuth");
  EXPECT_EQ(TexteDepuisOctetsRegistre(magasin.LireValeur(kClePropre, "Scenario").Donnees), u"DeviceGrant");
  // No secret is stored in clear.
  const std::string fichier = [&] {
    std::ifstream flux(magasin.CheminFichier(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(flux), {});
  }();
  // The search is case-sensitive, which matters for the last word: the value name
  // JetonActualisation contains "Actualisation" with a capital and so does not match the
  // lower-case secret.
  for (const char* secret : {"mot de passe", "client-secret", "actualisation"})
    EXPECT_EQ(fichier.find(secret), std::string::npos) << secret;

  const TypeConfigSmtp lue = LireConfig();
  // The test did not set this flag before writing. It comes from reading a complete own key.
  EXPECT_TRUE(lue.Confirmes);
  EXPECT_TRUE(lue.Equals(config));
  EXPECT_EQ(Clair(lue.Identifiant), u"Jean.Dupont");
  EXPECT_EQ(Clair(lue.MotDePasse), u"mot de passe");
  EXPECT_EQ(lue.GenreAuthentification, gasOAuth);
  EXPECT_EQ(lue.ConfigOAuth.Scenario, soaDeviceGrant);
  EXPECT_EQ(Clair(lue.ConfigOAuth.SecretClient), u"client-secret");
  EXPECT_EQ(Clair(lue.ConfigOAuth.JetonAcces), u"acces");
  EXPECT_EQ(Clair(lue.ConfigOAuth.JetonActualisation), u"actualisation");
  EXPECT_EQ(lue.ConfigOAuth.ExpirationJetonAcces, config.ConfigOAuth.ExpirationJetonAcces);
  EXPECT_EQ(lue.TimeOut, 45000);

  const TypeInfoExpediteurSmtp expediteur = LireExpediteur();
  EXPECT_TRUE(expediteur.Confirmes);
  EXPECT_EQ(expediteur.NomEtAdresse.Nom, u"Service");
  EXPECT_EQ(expediteur.NomEtAdresse.Adresse, u"service@exemple.fr");
  EXPECT_EQ(expediteur.AdresseReponse, u"reponse@exemple.fr");
  EXPECT_TRUE(expediteur.ConserverUneCopie);
  EXPECT_EQ(expediteur.AdresseDesCopies, u"copies@exemple.fr");
  EXPECT_TRUE(expediteur.TousEnCopieCachee);
  EXPECT_TRUE(expediteur.UtiliserIdentiteConnecte);
  // Not stored: they read back with their defaults.
  EXPECT_FALSE(expediteur.EnvoyerSurLeServeur);
  EXPECT_FALSE(expediteur.EstPartage);
}

TEST_F(StrategiesSmtpRegistre, TokenExpiryKeepsItsMeaningAcrossARestart) {
  const int64_t maintenant = GetHorodatageUtcMs();
  // One expiry lies an hour ahead and one an hour back. The first must not call for a refresh and
  // the second must, judged against the same UTC instant used to compute them.
  for (const int64_t decalage : {int64_t{3600000}, int64_t{-3600000}}) {
    TypeConfigSmtp config;
    config.NomServeur = u"smtp";
    config.ConfigOAuth.AvecJetons = true;
    config.ConfigOAuth.ExpirationJetonAcces = maintenant + decalage;
    Creer<TStrategieConfigSmtpRegistre>(Dossier())->Ecrire(config);
    // A new strategy stands for the restarted program.
    const TypeConfigSmtp lue = LireConfig();
    EXPECT_EQ(lue.ConfigOAuth.ExpirationJetonAcces, maintenant + decalage);
    EXPECT_EQ(lue.ConfigOAuth.JetonsOAuthAMettreAJour(maintenant), decalage < 0);
  }
}

TEST_F(StrategiesSmtpRegistre, AnOwnKeyWithoutPortOrAuthenticationFlagGivesWayToTheNextSource) {
  // Gives the reader another source to fall back on. Its server name in the result shows that the
  // own key was passed over as a whole.
  PoserIam(0);
  for (const char* manquante : {"PortIpServeur", "AvecAuthentification"}) {
    // The whole key is written again in each round, so only the value deleted next is missing and
    // not the previous round's as well.
    EcrireConfigComplete();
    Magasin().SupprimerValeur(kClePropre, manquante);
    const TypeConfigSmtp lue = LireConfig();
    EXPECT_EQ(lue.NomServeur, u"iam.exemple.fr") << manquante;
    EXPECT_FALSE(lue.Confirmes) << manquante;
  }
}

TEST_F(StrategiesSmtpRegistre, AMissingLoginOrPasswordLeavesTheSettingsUnconfirmedAndEmpty) {
  for (const char* manquante : {"IdentifiantChiffre", "MotDePasseChiffre"}) {
    EcrireConfigComplete();
    Magasin().SupprimerValeur(kClePropre, manquante);
    const TypeConfigSmtp lue = LireConfig();
    // The own server name remains, so a missing login or password does not send the reader to
    // another source, unlike a missing port or authentication flag. The settings are only left
    // unconfirmed.
    EXPECT_EQ(lue.NomServeur, u"smtp.exemple.fr") << manquante;
    EXPECT_FALSE(lue.Confirmes) << manquante;
    // The two members differ in type, so the cast gives both branches of the conditional a common
    // one. The expected "" means that the missing value reads back as defined but empty.
    EXPECT_EQ(Clair(std::string(manquante) == "IdentifiantChiffre" ? static_cast<const TypeValeurOffusquee&>(lue.Identifiant)
                                                                   : lue.MotDePasse),
              u"")
        << manquante;
  }
}

TEST_F(StrategiesSmtpRegistre, WritingWithoutTokensDeletesThoseWrittenBefore) {
  TypeConfigSmtp config;
  config.NomServeur = u"smtp";
  config.ConfigOAuth.AvecJetons = true;
  config.ConfigOAuth.JetonAcces.SetValeur(u"a");
  config.ConfigOAuth.JetonActualisation.SetValeur(u"r");
  config.ConfigOAuth.ExpirationJetonAcces = GetHorodatageUtcMs();
  const IPtr<IStrategieConfigSmtp> strategie = Creer<TStrategieConfigSmtpRegistre>(Dossier());
  strategie->Ecrire(config);
  // Makes sure the first write really stored the tokens. Without it, their absence after the
  // second write would prove nothing.
  ASSERT_TRUE(ValeurExiste("JetonAcces"));
  // The token texts and the expiry stay filled in, so it is this flag alone that makes the next
  // write delete the three stored values.
  config.ConfigOAuth.AvecJetons = false;
  strategie->Ecrire(config);
  for (const char* nom : {"ExpirationJetonAcces", "JetonAcces", "JetonActualisation"}) EXPECT_FALSE(ValeurExiste(nom)) << nom;
  EXPECT_FALSE(strategie->Lire().ConfigOAuth.AvecJetons);
}

TEST_F(StrategiesSmtpRegistre, ImplicitTlsIsWrittenFalseWithNoEncryption) {
  TypeConfigSmtp config;
  config.NomServeur = u"smtp";
  config.TLSImplicite = true;
  config.SansChiffrement = true;
  Creer<TStrategieConfigSmtpRegistre>(Dossier())->Ecrire(config);
  // Starts at a value that is neither 0 nor 1, so the check below can pass only if the stored
  // DWORD was really decoded.
  uint32_t tls = 9;
  ASSERT_TRUE(DwordDepuisOctetsRegistre(Magasin().LireValeur(kClePropre, "TLSImplicite").Donnees, tls));
  EXPECT_EQ(tls, 0u);
  // Both options were set to true before writing. The absence of encryption wins, and implicit TLS
  // is lost for good: it reads back false.
  const TypeConfigSmtp lue = LireConfig();
  EXPECT_FALSE(lue.TLSImplicite);
  EXPECT_TRUE(lue.SansChiffrement);
}

TEST_F(StrategiesSmtpRegistre, KindAndScenarioNamesAreComparedExactly) {
  // The two names fail differently. An unknown kind such as "oauth" leaves the settings
  // unconfirmed and falls back to login and password. An unknown scenario such as "devicegrant"
  // falls back to the code grant and the settings stay confirmed.
  const struct {
    std::u16string_view Genre;
    std::u16string_view Scenario;
    bool Confirmes;
    TypeGenreAuthentificationSmtp GenreLu;
    TypeScenarioOAuth ScenarioLu;
  } cas[] = {
      {u"OAuth", u"DeviceGrant", true, gasOAuth, soaDeviceGrant},
      {u"oauth", u"DeviceGrant", false, gasIdentifiantMotDePasse, soaCodeGrant},
      {u"OAuth", u"devicegrant", true, gasOAuth, soaCodeGrant},
      {u"IdentifiantMotDePasse", u"Autre", true, gasIdentifiantMotDePasse, soaCodeGrant},
  };
  for (const auto& c : cas) {
    EcrireConfigComplete();
    Poser(kClePropre, "GenreAuthentification", Texte(c.Genre));
    Poser(kClePropre, "Scenario", Texte(c.Scenario));
    const TypeConfigSmtp lue = LireConfig();
    const std::string nom = StringVersUtf8(String(c.Genre) + u"/" + String(c.Scenario));
    EXPECT_EQ(lue.Confirmes, c.Confirmes) << nom;
    EXPECT_EQ(lue.GenreAuthentification, c.GenreLu) << nom;
    EXPECT_EQ(lue.ConfigOAuth.Scenario, c.ScenarioLu) << nom;
  }
}

TEST_F(StrategiesSmtpRegistre, InternetAccountManagerTakesTheLoginTheSicilyValueNames) {
  // A value of 2 takes the POP3 user name and 3 the SMTP one. The other values tried, 0 and 7,
  // mean no authentication, and the login is then defined but empty.
  const struct {
    uint32_t Sicily;
    bool AvecAuthentification;
    std::u16string_view Login;
  } cas[] = {{2, true, u"pop3"}, {3, true, u"smtp"}, {0, false, u""}, {7, false, u""}};
  for (const auto& c : cas) {
    PoserIam(c.Sicily);
    const TypeConfigSmtp lue = LireConfig();
    EXPECT_EQ(lue.NomServeur, u"iam.exemple.fr");
    EXPECT_EQ(lue.PortTcpServeur, 2525);
    EXPECT_EQ(lue.AvecAuthentification, c.AvecAuthentification) << c.Sicily;
    EXPECT_EQ(Clair(lue.Identifiant), c.Login) << c.Sicily;
    // Compared exactly, and no password.
    EXPECT_FALSE(lue.Identifiant.ModeComparaison.Contient(coIgnoreCase));
    EXPECT_EQ(Clair(lue.MotDePasse), u"");
    EXPECT_FALSE(lue.Confirmes);
  }
  // The sender is read from the same account, whose display name and address do not depend on the
  // Sicily value.
  const TypeInfoExpediteurSmtp expediteur = LireExpediteur();
  EXPECT_EQ(expediteur.NomEtAdresse.Nom, u"Compte IAM");
  EXPECT_EQ(expediteur.NomEtAdresse.Adresse, u"iam@exemple.fr");
}

TEST_F(StrategiesSmtpRegistre, MessagingProfilesAreSearchedDepthFirstForBinaryTexts) {
  const std::string profil = std::string(kCleProfils) + "\\Outlook";
  // A text value is not what the search looks for; the binary one deeper is.
  Poser(profil + "\\a", "SMTP Server", Texte(u"texte.exemple.fr"));
  // This key lies below "a", so a depth-first walk reaches it before "c", although "c" is nearer
  // the root. A walk level by level would return the server stored under "c".
  Poser(profil + "\\a\\b", "SMTP Server", TexteBinaire(u"profil.exemple.fr"));
  Poser(profil + "\\a\\b", "SMTP Port", Dword(587));
  Poser(profil + "\\a\\b", "SMTP Use Auth", Dword(1));
  Poser(profil + "\\a\\b", "SMTP Auth Method", Dword(1));
  Poser(profil + "\\a\\b", "SMTP User", TexteBinaire(u"utilisateur"));
  Poser(profil + "\\a\\b", "POP3 User", TexteBinaire(u"pop"));
  Poser(profil + "\\c", "SMTP Server", TexteBinaire(u"plus-tard.exemple.fr"));
  // The sender's values lie in another key than the server's. The sender must be found there by a
  // search of its own.
  Poser(profil + "\\d", "Display Name", TexteBinaire(u"Nom du profil"));
  Poser(profil + "\\d", "Email", TexteBinaire(u"profil@exemple.fr"));
  TypeConfigSmtp lue = LireConfig();
  EXPECT_EQ(lue.NomServeur, u"profil.exemple.fr");
  EXPECT_EQ(lue.PortTcpServeur, 587);
  EXPECT_TRUE(lue.AvecAuthentification);
  EXPECT_EQ(Clair(lue.Identifiant), u"utilisateur");
  // Without an authentication method the login is the POP3 user's.
  Magasin().SupprimerValeur(profil + "\\a\\b", "SMTP Auth Method");
  // The SMTP user is still stored here. Only the method's absence changes which of the two logins
  // is taken.
  EXPECT_EQ(Clair(LireConfig().Identifiant), u"pop");
  const TypeInfoExpediteurSmtp expediteur = LireExpediteur();
  EXPECT_EQ(expediteur.NomEtAdresse.Nom, u"Nom du profil");
  EXPECT_EQ(expediteur.NomEtAdresse.Adresse, u"profil@exemple.fr");
}

TEST_F(StrategiesSmtpRegistre, TheProfilesWalkStopsAtAFixedDepth) {
  std::string clef = std::string(kCleProfils);
  // Each turn appends a backslash and the key name "n", not a line break. Since i runs from 0 up
  // to and including the limit, the path is one level deeper than the limit, just out of reach.
  for (int i = 0; i <= kProfondeurMaxProfilsMessagerieSmtp; ++i) clef += "\\n";
  Poser(clef, "SMTP Server", TexteBinaire(u"trop-profond"));
  EXPECT_EQ(LireConfig().NomServeur, u"");
  // One level up is within reach.
  Poser(clef.substr(0, clef.size() - 2), "SMTP Server", TexteBinaire(u"atteint"));
  EXPECT_EQ(LireConfig().NomServeur, u"atteint");
}

TEST_F(StrategiesSmtpRegistre, WindowsMailReadsTheFirstAccountFileWithAHexadecimalPort) {
  const fs::path dossier = FDossier.Chemin() / "magasin" / "Local Folders";
  fs::create_directories(dossier);
  // Too large for us: skipped unread, the next one is taken.
  std::ofstream(dossier / "a.oeaccount") << "<MessageAccount><SMTP_Server>gros</SMTP_Server>"
                                         << std::string(kTailleMaxFichierOeaccountSmtp, ' ') << "</MessageAccount>";
  // The port is written in hexadecimal: 0000024b is 2 * 256 + 4 * 16 + 11 = 587. Read as decimal
  // it would stop at the "b" and give 24. The Sicily value 3 selects the SMTP user name, as it
  // does for the Internet Account Manager.
  std::ofstream(dossier / "b.oeaccount")
      << "<?xml version=\"1.0\"?><MessageAccount><SMTP_Server>wm.exemple.fr</SMTP_Server>"
         "<SMTP_Port>0000024b</SMTP_Port><SMTP_Use_Sicily>00000003</SMTP_Use_Sicily>"
         "<SMTP_User_Name>wm-smtp</SMTP_User_Name><POP3_User_Name>wm-pop</POP3_User_Name>"
         "<SMTP_Display_Name>Windows Mail</SMTP_Display_Name><SMTP_Email_Address>wm@exemple.fr</SMTP_Email_Address>"
         "<SMTP_Reply_To_Email_Address>repondre@exemple.fr</SMTP_Reply_To_Email_Address></MessageAccount>";
  // The variable must exist while the settings are read, because the store root below refers to it
  // by name and has to be expanded to reach the temporary folder. The object therefore lives until
  // the end of the test.
  const TVariableEnvironnementTemporaire racine("QL_RACINE_WM", FDossier.Chemin().string().c_str());
  Poser(kCleWindowsMail, "Store Root", Texte(u"%QL_RACINE_WM%\\magasin"));
  const TypeConfigSmtp lue = LireConfig();
  EXPECT_EQ(lue.NomServeur, u"wm.exemple.fr");
  EXPECT_EQ(lue.PortTcpServeur, 0x24b);
  EXPECT_TRUE(lue.AvecAuthentification);
  EXPECT_EQ(Clair(lue.Identifiant), u"wm-smtp");
  EXPECT_FALSE(lue.Confirmes);
  const TypeInfoExpediteurSmtp expediteur = LireExpediteur();
  EXPECT_EQ(expediteur.NomEtAdresse.Nom, u"Windows Mail");
  EXPECT_EQ(expediteur.NomEtAdresse.Adresse, u"wm@exemple.fr");
  EXPECT_EQ(expediteur.AdresseReponse, u"repondre@exemple.fr");
}

TEST_F(StrategiesSmtpRegistre, HostileValuesFailTheirSourceAndReadingNeverRaises) {
  // The fallback for the damaged own keys below.
  PoserIam(2);
  // An own key whose text passes our bound, or whose block passes the
  // obfuscated block's bound, or whose port passes 16 bits.
  const std::vector<std::pair<std::string, TValeurRegistre>> hostiles = {
      {"NomServeur", {platform::REG_SZ, std::vector<uint8_t>(kTailleMaxValeurLueRegistre + 2, 'a')}},
      {"IdentifiantChiffre", {platform::REG_BINARY, std::vector<uint8_t>(kTailleMaxBlocOffusque + 1, 1)}},
      {"PortIpServeur", Dword(70000)},
      {"ExpirationJetonAcces", Texte(u"demain")},
  };
  for (const auto& [nom, valeur] : hostiles) {
    EcrireConfigComplete();
    Poser(kClePropre, "GenreAuthentification", Texte(u"OAuth"));
    Poser(kClePropre, nom, valeur);
    // One bad value rejects the whole own key, and the server comes from the next source. The port
    // 70000, for instance, exceeds 65535, the largest 16-bit number, and must be neither cut down
    // nor replaced by a default within that key.
    EXPECT_EQ(LireConfig().NomServeur, u"iam.exemple.fr") << nom;
  }
  // A damaged store: every source fails, the defaults remain.
  std::ofstream(Magasin().CheminFichier(), std::ios::trunc) << "{ pas un magasin";
  // Declared outside the macro so that the settings can still be examined after the assertion.
  // Overwriting the file also destroyed the Internet Account Manager's values, so no source is
  // left to fall back on.
  TypeConfigSmtp lue;
  ASSERT_NO_THROW(lue = LireConfig());
  EXPECT_EQ(lue.NomServeur, u"");
  EXPECT_FALSE(lue.Confirmes);
  EXPECT_EQ(lue.PortTcpServeur, kPortTcpSmtpParDefaut);
  TypeInfoExpediteurSmtp expediteur;
  // LireExpediteur also requires one sender in the list, so even a store that cannot be read must
  // yield a default, unconfirmed one.
  ASSERT_NO_THROW(expediteur = LireExpediteur());
  EXPECT_FALSE(expediteur.Confirmes);
}

}  // namespace
}  // namespace ql::test_StrategiesSmtpRegistre
