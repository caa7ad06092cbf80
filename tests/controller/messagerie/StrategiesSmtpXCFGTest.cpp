/*
 * Checks the two strategies that keep the SMTP settings and the sender accounts in one
 * Config.xcfg, using a real file under a temporary folder. A test either saves through a strategy
 * and inspects the file by XPath, raw bytes or permissions, or lays down XML by hand and reads it
 * through a strategy. A new strategy object is built for each save and each read, so what is read
 * back has to come from the disk. Both strategies share the file, so a save by one must keep the
 * other's section.
 */
#include "controller/messagerie/StrategiesSmtpXCFG.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/application/InformationApplication.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/fichiers/Fichier.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"

namespace ql::test_StrategiesSmtpXCFG {
namespace {

namespace fs = std::filesystem;

// The machine's data folders under a temporary root.
class TDossiersSmtpDeTest : public TImplemente<TObjetInterfacable, IDossierSpecial> {
 public:
  explicit TDossiersSmtpDeTest(fs::path ARacine) : TImplemente(true), FRacine(std::move(ARacine)) {}
  // Joins the requested name to the root and adds a final slash: "Commun" under /tmp/x gives
  // "/tmp/x/Commun/". The test of the error message relies on that slash. A base other than the
  // machine's fails the test but still gets a path.
  String GetDossier(int32_t ABase, TypeNiveauDossierSpecial, uint32_t, StringView ANom) override {
    EXPECT_EQ(ABase, kBaseDonneesMachine);
    return Utf8VersString((FRacine / StringVersUtf8(ANom)).string() + "/");
  }
  String GetDossierPourBase(StringView, int32_t ABase, TypeNiveauDossierSpecial ANiveau, uint32_t AOptions,
                            StringView ANom) override {
    return GetDossier(ABase, ANiveau, AOptions, ANom);
  }
  String GetDossierDonneesContexte(IContexteExecution&) override { return {}; }
  String GetDossierDonnees() override { return {}; }
  bool SetDossierDonnees(StringView) override { return false; }

 private:
  fs::path FRacine;
};

String Clair(const TypeValeurOffusquee& AValeur) { return AValeur.EstDefinie() ? AValeur.GetValeur() : u"<none>"; }

// The fixture does not create the Commun folder: it appears through Ecrire or through the save
// under test. The tests on permissions and on a blocked folder count on this.
class StrategiesSmtpXCFG : public ::testing::Test {
 protected:
  fs::path Dossier() const { return FDossier.Chemin() / "Commun"; }
  fs::path Fichier() const { return Dossier() / "Config.xcfg"; }
  IPtr<IStrategieConfigSmtp> Config() const {
    return Creer<TStrategieConfigSMTPXCFG>(nullptr, FInformation, FDossiers, nullptr);
  }
  IPtr<IStrategieComptesExpediteur> Comptes() const {
    return Creer<TStrategieComptesExpediteurXCFG>(nullptr, FInformation, FDossiers, nullptr);
  }
  // Puts raw text in place of the file, bypassing the strategies. The unnamed stream is closed at
  // the end of the statement, so a read that follows finds the whole content.
  void Ecrire(const std::string& AContenu) const {
    fs::create_directories(Dossier());
    std::ofstream(Fichier(), std::ios::binary | std::ios::trunc) << AContenu;
  }
  std::string XPath(const std::string& AXPath) const { return test::TFichierParametresDeTest::LireXPath(Fichier(), AXPath); }
  // The secrets are distinct readable words, so that one left in clear can be searched for in the
  // file, and the expiry has milliseconds (.006), so that rounding to the second would show.
  // SansChiffrement is left alone because it changes what is written for TLSImplicite.
  static TypeConfigSmtp ConfigComplete() {
    TypeConfigSmtp config;
    config.NomServeur = u"smtp.exemple.fr";
    config.PortTcpServeur = 465;
    config.NomClient = u"poste";
    config.AvecAuthentification = true;
    config.Identifiant.SetValeur(u"Jean");
    config.GenreAuthentification = gasOAuth;
    config.MotDePasse.SetValeur(u"mot-de-passe-clair");
    config.ConfigOAuth.Scenario = soaDeviceGrant;
    config.ConfigOAuth.IdClient.SetValeur(u"client");
    config.ConfigOAuth.SecretClient.SetValeur(u"secret-client-clair");
    config.ConfigOAuth.PointTermAutorisation = u"https://idp/a";
    config.ConfigOAuth.PointTermJeton = u"https://idp/j";
    config.ConfigOAuth.PointTermPeripherique = u"https://idp/p";
    config.ConfigOAuth.Etendue = u"smtp";
    config.ConfigOAuth.Pkce = true;
    config.ConfigOAuth.AvecJetons = true;
    config.ConfigOAuth.JetonAcces.SetValeur(u"jeton-acces-clair");
    config.ConfigOAuth.JetonActualisation.SetValeur(u"jeton-actualisation-clair");
    config.ConfigOAuth.ExpirationJetonAcces = Iso8601EnHorodatageUtcMs(u"2030-01-02T03:04:05.006Z");
    config.TLSImplicite = true;
    config.TimeOut = 30000;
    return config;
  }

  // Declared before FDossiers, whose initialiser asks it for its path.
  TDossierTemporaireTest FDossier;
  IPtr<IInformationApplication> FInformation = Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({3, 2, 0, 17}), win64, FRANCE, seAucune);
  IPtr<IDossierSpecial> FDossiers = Creer<TDossiersSmtpDeTest>(FDossier.Chemin());
};

TEST_F(StrategiesSmtpXCFG, ElementsAreWrittenInTheTableOrderAndReadBack) {
  const TypeConfigSmtp config = ConfigComplete();
  Config()->Ecrire(config);
  // The 21 children expected under ConfigSMTP, in file order; a stored element that is added or
  // moved must be changed here too. The expiry is not listed because it is an attribute of
  // JetonAcces.
  const char* ordre[] = {"NomServeur",   "PortIpServeur", "NomClient",        "AvecAuthentification",
                         "IdentifiantChiffre", "GenreAuthentification", "MotDePasseChiffre", "Scenario",
                         "IdClient",     "SecretClient",  "PointTermAutorisation", "PointTermJeton",
                         "PointTermPeripherique", "Etendue", "Pkce",           "JetonAcces",
                         "JetonActualisation", "TLSImplicite", "IgnorerStartTls", "AccepterAnciennesVersionsTLS",
                         "TimeOut"};
  // The loop below looks only at the listed positions; the count is what catches an extra element
  // after TimeOut.
  EXPECT_EQ(XPath("count(/ROOT/ConfigSMTP/*)"), std::to_string(std::size(ordre)));
  for (size_t i = 0; i < std::size(ordre); ++i)
    EXPECT_EQ(XPath("name(/ROOT/ConfigSMTP/*[" + std::to_string(i + 1) + "])"), ordre[i]) << i;
  EXPECT_EQ(XPath("string(/ROOT/ConfigSMTP/@VERSION)"), "1");
  EXPECT_EQ(XPath("string(/ROOT/ConfigSMTP/JetonAcces/@Expiration)"), "2030-01-02T03:04:05.006Z");
  EXPECT_EQ(XPath("string(/ROOT/ConfigSMTP/GenreAuthentification)"), "OAuth");
  EXPECT_EQ(XPath("string(/ROOT/ConfigSMTP/Scenario)"), "DeviceGrant");
  EXPECT_EQ(XPath("string(/ROOT/ConfigSMTP/PortIpServeur)"), "465");
  EXPECT_EQ(XPath("string(/ROOT/ConfigSMTP/TLSImplicite)"), "true");
  EXPECT_EQ(TypeLoginOffusque::CreateHexa(Utf8VersString(XPath("string(/ROOT/ConfigSMTP/IdentifiantChiffre)")))
                .GetValeur(),
            u"Jean");
  // No secret in clear in the file.
  const std::string octets = test::ContenuFichier(Fichier());
  for (const char* secret : {"mot-de-passe-clair", "secret-client-clair", "jeton-acces-clair", "jeton-actualisation-clair"})
    EXPECT_EQ(octets.find(secret), std::string::npos) << secret;

  const TypeConfigSmtp lue = Config()->Lire();
  EXPECT_TRUE(lue.Confirmes);
  EXPECT_TRUE(lue.Equals(config));
  EXPECT_EQ(Clair(lue.MotDePasse), u"mot-de-passe-clair");
  EXPECT_EQ(Clair(lue.ConfigOAuth.JetonActualisation), u"jeton-actualisation-clair");

  TypeInfoExpediteurSmtp info;
  info.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Service", u"service@exemple.fr");
  info.AdresseReponse = u"reponse@exemple.fr";
  info.ConserverUneCopie = true;
  info.AdresseDesCopies = u"copies@exemple.fr";
  info.TousEnCopieCachee = true;
  info.UtiliserIdentiteConnecte = true;
  TypeComptesExpediteur comptes;
  comptes.InfoExpediteurs = {info};
  comptes.EnvoyerSurLeServeur = true;
  Comptes()->Ecrire(comptes);
  // Seven elements for the six fields filled in, because NomEtAdresse is split into a name and an
  // address. The last element is spelt with one more "e" than its field.
  const char* ordreExpediteur[] = {"NomExpediteur",    "AdresseExpediteur", "AdresseReponse",
                                   "ConserverUneCopie", "AdresseDesCopies", "TousEnCopieCachee",
                                   "UtiliserIdentiteConnectee"};
  EXPECT_EQ(XPath("count(/ROOT/InfoExpediteur/*)"), std::to_string(std::size(ordreExpediteur)));
  for (size_t i = 0; i < std::size(ordreExpediteur); ++i)
    EXPECT_EQ(XPath("name(/ROOT/InfoExpediteur/*[" + std::to_string(i + 1) + "])"), ordreExpediteur[i]) << i;
  // The server settings written before are still there.
  EXPECT_EQ(XPath("string(/ROOT/ConfigSMTP/NomServeur)"), "smtp.exemple.fr");
  const TypeComptesExpediteur lus = Comptes()->Lire();
  ASSERT_EQ(lus.InfoExpediteurs.size(), 1u);
  EXPECT_TRUE(lus.InfoExpediteurs[0].Confirmes);
  // CompteUtilise was not set before the save; reading fills it with the sender's address.
  EXPECT_EQ(lus.CompteUtilise, u"service@exemple.fr");
  EXPECT_EQ(lus.InfoExpediteurs[0].AdresseDesCopies, u"copies@exemple.fr");
  EXPECT_TRUE(lus.InfoExpediteurs[0].UtiliserIdentiteConnecte);
  EXPECT_FALSE(lus.EnvoyerSurLeServeur);  // not stored
}

// The save creates the folder here, so both modes come from it: 0600 for the file, 0700 for the
// folder. The mask drops the set-id and sticky bits.
TEST_F(StrategiesSmtpXCFG, TheFileOfSecretsIsTheServiceUsersOwn) {
  Config()->Ecrire(ConfigComplete());
  EXPECT_EQ(fs::status(Fichier()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(Dossier()).permissions() & fs::perms::all, fs::perms::owner_all);
}

// Takes an expiry one hour (3600000 ms) ahead, then one hour behind. Read back, the first token
// needs no renewal and the second does, both judged against the same instant.
TEST_F(StrategiesSmtpXCFG, TokenExpiryKeepsItsMeaningAcrossARestart) {
  const int64_t maintenant = GetHorodatageUtcMs();
  for (const int64_t decalage : {int64_t{3600000}, int64_t{-3600000}}) {
    TypeConfigSmtp config = ConfigComplete();
    config.ConfigOAuth.ExpirationJetonAcces = maintenant + decalage;
    Config()->Ecrire(config);
    const TypeConfigSmtp lue = Config()->Lire();
    EXPECT_EQ(lue.ConfigOAuth.ExpirationJetonAcces, maintenant + decalage);
    EXPECT_EQ(lue.ConfigOAuth.JetonsOAuthAMettreAJour(maintenant), decalage < 0);
  }
}

// One section holds both server and sender: each strategy must draw its own part from it, and the
// sender's address also becomes CompteUtilise.
TEST_F(StrategiesSmtpXCFG, AnEarlierVersionsSingleSectionGivesSettingsAndSender) {
  Ecrire("<ROOT><ParametresSMTP><NomServeur>ancien.exemple.fr</NomServeur><PortIpServeur>25</PortIpServeur>"
         "<NomExpediteur>Ancien</NomExpediteur><AdresseExpediteur>ancien@exemple.fr</AdresseExpediteur>"
         "</ParametresSMTP></ROOT>");
  const TypeConfigSmtp lue = Config()->Lire();
  EXPECT_TRUE(lue.Confirmes);
  EXPECT_EQ(lue.NomServeur, u"ancien.exemple.fr");
  EXPECT_EQ(lue.PortTcpServeur, 25);
  const TypeComptesExpediteur comptes = Comptes()->Lire();
  EXPECT_TRUE(comptes.InfoExpediteurs.at(0).Confirmes);
  EXPECT_EQ(comptes.InfoExpediteurs.at(0).NomEtAdresse.Nom, u"Ancien");
  EXPECT_EQ(comptes.CompteUtilise, u"ancien@exemple.fr");
}

// The token strings are still filled in here; clearing the flag is enough to keep them out of the
// file.
TEST_F(StrategiesSmtpXCFG, SettingsWithoutTokensWriteNoTokenElement) {
  TypeConfigSmtp config = ConfigComplete();
  config.ConfigOAuth.AvecJetons = false;
  Config()->Ecrire(config);
  EXPECT_EQ(XPath("count(/ROOT/ConfigSMTP/JetonAcces | /ROOT/ConfigSMTP/JetonActualisation)"), "0");
  EXPECT_FALSE(Config()->Lire().ConfigOAuth.AvecJetons);
}

// SansChiffrement overrides the TLSImplicite that ConfigComplete asks for: the file gets
// TLSImplicite false and IgnorerStartTls true. Read back, SansChiffrement is true again, while the
// TLSImplicite first asked for is lost.
TEST_F(StrategiesSmtpXCFG, ImplicitTlsIsWrittenFalseWithNoEncryption) {
  TypeConfigSmtp config = ConfigComplete();
  config.SansChiffrement = true;
  Config()->Ecrire(config);
  EXPECT_EQ(XPath("string(/ROOT/ConfigSMTP/TLSImplicite)"), "false");
  EXPECT_EQ(XPath("string(/ROOT/ConfigSMTP/IgnorerStartTls)"), "true");
  const TypeConfigSmtp lue = Config()->Lire();
  EXPECT_FALSE(lue.TLSImplicite);
  EXPECT_TRUE(lue.SansChiffrement);
}

// Cuts only the expiry out of a file the strategy wrote, so the rest stays valid. Both tokens are
// then dropped, while the other settings remain confirmed.
TEST_F(StrategiesSmtpXCFG, ATokenWithoutExpiryIsIgnoredWithItsRefreshToken) {
  Config()->Ecrire(ConfigComplete());
  std::string octets = test::ContenuFichier(Fichier());
  const std::string attribut = " Expiration=\"2030-01-02T03:04:05.006Z\"";
  const size_t position = octets.find(attribut);
  // Has to stop the test here: erase from npos would throw std::out_of_range.
  ASSERT_NE(position, std::string::npos);
  Ecrire(octets.erase(position, attribut.size()));
  const TypeConfigSmtp lue = Config()->Lire();
  EXPECT_TRUE(lue.Confirmes);
  EXPECT_FALSE(lue.ConfigOAuth.AvecJetons);
  EXPECT_EQ(lue.ConfigOAuth.ExpirationJetonAcces, 0);
  EXPECT_EQ(Clair(lue.ConfigOAuth.JetonAcces), u"");
  EXPECT_EQ(Clair(lue.ConfigOAuth.JetonActualisation), u"");
}

// Absent login elements do not count as damage: the login and the password come back defined and
// empty.
TEST_F(StrategiesSmtpXCFG, ASectionWithoutLoginReadsAnEmptyConfirmedLogin) {
  Ecrire("<ROOT><ConfigSMTP VERSION=\"1\"><NomServeur>s</NomServeur><PortIpServeur>25</PortIpServeur>"
         "</ConfigSMTP></ROOT>");
  const TypeConfigSmtp lue = Config()->Lire();
  EXPECT_TRUE(lue.Confirmes);
  EXPECT_EQ(Clair(lue.Identifiant), u"");
  EXPECT_EQ(Clair(lue.MotDePasse), u"");
}

TEST_F(StrategiesSmtpXCFG, ADamagedOrMissingFileReadsTheDefaults) {
  // In turn: no file at all, XML cut short, no section, a port above 65535, and a login that is
  // not hexadecimal. The empty string must come first, as it writes nothing and would otherwise
  // leave the previous content in place.
  for (const char* contenu : {"", "<ROOT><ConfigSMTP><NomServeur>s</Nom", "<ROOT/>",
                              "<ROOT><ConfigSMTP><PortIpServeur>70000</PortIpServeur></ConfigSMTP></ROOT>",
                              "<ROOT><ConfigSMTP><IdentifiantChiffre>XYZ</IdentifiantChiffre></ConfigSMTP></ROOT>"}) {
    if (*contenu) Ecrire(contenu);
    TypeConfigSmtp lue;
    ASSERT_NO_THROW(lue = Config()->Lire()) << contenu;
    EXPECT_FALSE(lue.Confirmes) << contenu;
    // Nothing is salvaged from a damaged file: the cut one names a server "s", yet the name is
    // read as empty.
    EXPECT_EQ(lue.NomServeur, u"") << contenu;
    EXPECT_EQ(lue.PortTcpServeur, kPortTcpSmtpParDefaut) << contenu;
    EXPECT_EQ(Clair(lue.Identifiant), u"") << contenu;
    // The list still holds one entry, unconfirmed; at(0) would throw on an empty list.
    EXPECT_FALSE(Comptes()->Lire().InfoExpediteurs.at(0).Confirmes) << contenu;
  }
}

TEST_F(StrategiesSmtpXCFG, ASaveThatCannotBeMadeRaisesTheMessageWithTheFolder) {
  // A regular file where the folder should be: refused to root as well.
  std::ofstream(Dossier()) << "pas un dossier";
  const std::string attendu = StringVersUtf8(Format(StrategiesSmtpXCFG_RS_ErreurEcriture_S,
                                                    Utf8VersString(Dossier().string() + "/")));
  try {
    Config()->Ecrire(ConfigComplete());
    // Without this, a save that returned normally would pass the test.
    ADD_FAILURE() << "no exception";
  } catch (const EEcritureParametresSmtp& AErreur) {
    EXPECT_EQ(StringVersUtf8(AErreur.Message()), attendu);
  }
  EXPECT_THROW(Comptes()->Ecrire(TypeComptesExpediteur()), EEcritureParametresSmtp);
  EXPECT_EQ(test::ContenuFichier(Dossier()), "pas un dossier");
}

// Provokes a full disk at the write, then at the synchronisation. Each time the earlier file has
// to stay the same byte for byte, so a save must not write straight into Config.xcfg.
TEST_F(StrategiesSmtpXCFG, AFailedSaveLeavesTheEarlierFileWhole) {
  Config()->Ecrire(ConfigComplete());
  const std::string avant = test::ContenuFichier(Fichier());
  TypeConfigSmtp autre = ConfigComplete();
  autre.NomServeur = u"autre.exemple.fr";
  for (const platform::TOperationFichier operation :
       {platform::TOperationFichier::Ecriture, platform::TOperationFichier::Synchronisation}) {
    platform::TInjectionFautesFichiers injection(Dossier().string() + "/");
    injection.Ajouter({operation, 1, 1, ENOSPC, 10});
    EXPECT_THROW(Config()->Ecrire(autre), EEcritureParametresSmtp);
    // Shows that the save did reach the faulty operation, and did not fail earlier for another
    // reason.
    EXPECT_EQ(injection.NombreFautes(), 1);
    EXPECT_EQ(test::ContenuFichier(Fichier()), avant);
  }
  // Nothing left beside it.
  int fichiers = 0;
  // Counts each name other than Config.xcfg, so a working file left by a failed save is seen.
  for (const auto& entree : fs::directory_iterator(Dossier())) fichiers += entree.path().filename() == "Config.xcfg" ? 0 : 1;
  EXPECT_EQ(fichiers, 0);
  EXPECT_EQ(Config()->Lire().NomServeur, u"smtp.exemple.fr");
}

}  // namespace
}  // namespace ql::test_StrategiesSmtpXCFG
