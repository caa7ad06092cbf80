/*
 * Checks the administration of URL reservations and certificate bindings: creating, listing,
 * sorting, deleting and verifying them, and turning access rights into readable text. The openssl
 * program makes the test certificates once for the suite, while each test gets its own data folder
 * through QL_DONNEES. A test puts a certificate into a store, binds its thumbprint to an address
 * and port, then has TAdminConfigHttp list or verify that binding. Failures come as exceptions
 * whose messages are compared. A child process without write access covers the refused
 * configuration.
 */
#include "framework/configuration/AdminConfigHttp.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

#include "framework/base/Exception.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "framework/systeme/Type_RestrictionsApiWindows.h"
#include "platform/reseau/AdresseSocket.h"
#include "platform/chiffrement/MagasinCertificats.h"
#include "platform/systeme/Processus.h"
#include "platform/reseau/Sddl.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_AdminConfigHttp {
namespace {

constexpr char kOpenssl[] = "/usr/bin/openssl";
// The folder of the configuration the child role opens.
constexpr char kVariableDossierRole[] = "QL_TEST_ADMIN_CONFIG_HTTP";

// Runs openssl inside ADossier and waits for its success. The folder and the arguments reach the
// shell as "$0" and "$@", so they need no quoting, and exec makes the exit code that of openssl
// itself.
void ExecuterOpenssl(const std::filesystem::path& ADossier, std::vector<std::string> AArguments) {
  AArguments.insert(AArguments.begin(), kOpenssl);
  std::vector<std::string> commande = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\" >/dev/null 2>&1", ADossier.string()};
  commande.insert(commande.end(), AArguments.begin(), AArguments.end());
  platform::TProcessusEnfant openssl("/bin/sh", commande);
  // Reads until the output ends, before waiting for the exit code.
  while (openssl.LireLigne()) {
  }
  // Index 1 is the openssl subcommand, since the program path was inserted at index 0.
  ASSERT_EQ(openssl.Attendre(), 0) << AArguments[1];
}

// A self-signed certificate of subject CN=ANom with the extended usage
// AUsage, valid from ADebut to AFin ("YYYYMMDDHHMMSSZ"): ANom.pem holds
// the certificate and its key, ANom.crt the certificate alone.
void CreerCertificatTest(const std::filesystem::path& ADossier, const std::string& ANom, const std::string& AUsage,
                         const char* ADebut, const char* AFin) {
  // The temporary stream closes at the end of the statement, so the file is complete before
  // openssl reads it. copy_extensions carries the extended usage from the request into the
  // certificate; without it the role of the certificate would be lost.
  std::ofstream(ADossier / "ca.cnf") << "[ca]\ndefault_ca=ca_test\n[ca_test]\ndatabase=index.txt\nnew_certs_dir=.\n"
                                        "serial=serial\ndefault_md=sha256\npolicy=politique\ncopy_extensions=copy\n"
                                        "unique_subject=no\n[politique]\ncommonName=supplied\n";
  // The certificates of a folder share one index and one serial counter. Both are created the
  // first time only, since starting again at 01 would give two certificates the same number.
  if (!std::filesystem::exists(ADossier / "serial")) {
    std::ofstream(ADossier / "index.txt");
    std::ofstream(ADossier / "serial") << "01\n";
  }
  // -nodes leaves the key unencrypted, so no password is asked for.
  ExecuterOpenssl(ADossier, {"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
                             ANom + ".key", "-out", ANom + ".csr", "-subj", "/CN=" + ANom, "-addext",
                             "extendedKeyUsage=" + AUsage});
  // The ca command takes explicit start and end dates, which allows a certificate that has already
  // expired.
  ExecuterOpenssl(ADossier, {"ca", "-batch", "-config", "ca.cnf", "-selfsign", "-keyfile", ANom + ".key", "-in",
                             ANom + ".csr", "-out", ANom + ".crt", "-startdate", ADebut, "-enddate", AFin, "-notext"});
  std::ofstream pem(ADossier / (ANom + ".pem"));
  pem << std::ifstream(ADossier / (ANom + ".crt")).rdbuf() << std::ifstream(ADossier / (ANom + ".key")).rdbuf();
}

// ATexte has to be a valid numeric IP address, as the parsed bytes are used without a test.
platform::TAdresseSocket Adresse(const std::string& ATexte, uint16_t APort) {
  return platform::AdresseDepuisOctets(*platform::OctetsAdresseIp(ATexte), APort);
}

// The effective user as MACHINE\name, the form expected in the readable rights; "?" replaces a
// name missing from the user database.
String NomCompteCourant() {
  const passwd* utilisateur = getpwuid(geteuid());
  return Utf8VersString(platform::NomMachine() + "\\" + (utilisateur ? utilisateur->pw_name : "?"));
}

class AdminConfigHttp : public ::testing::Test {
 protected:
  // Runs once for the suite, as every certificate starts openssl twice. The tests share the
  // resulting files and copy them into stores of their own.
  static void SetUpTestSuite() {
    ASSERT_TRUE(platform::CheminExiste(kOpenssl)) << "scripts/installer-dependances.sh installs openssl";
    FCertificats = new TDossierTemporaireTest;
    const std::filesystem::path& dossier = FCertificats->Chemin();
    CreerCertificatTest(dossier, "serveur.exemple", "serverAuth", "20200101000000Z", "20990101000000Z");
    CreerCertificatTest(dossier, "client.exemple", "clientAuth", "20200101000000Z", "20990101000000Z");
    CreerCertificatTest(dossier, "expire.exemple", "serverAuth", "20200101000000Z", "20200201000000Z");
    // Made like the others, key included: it lacks a key in the store because the test adds its
    // .crt and not its .pem.
    CreerCertificatTest(dossier, "sanscle.exemple", "serverAuth", "20200101000000Z", "20990101000000Z");
  }
  static void TearDownTestSuite() {
    delete FCertificats;
    FCertificats = nullptr;
  }

  // The certificate file ANom into the local machine's "MY" store; its
  // SHA-1 thumbprint.
  std::vector<uint8_t> AjouterAuMagasin(const std::string& AFichier) {
    platform::TMagasinCertificatsFichiers magasin(StringVersUtf8(DossierMagasinCertificats(u"MY", true)), true);
    // The thumbprint identifies the certificate in a binding, so the result goes straight into
    // Liaison.
    return magasin.AjouterFichier((FCertificats->Chemin() / AFichier).string())
        ->Empreinte(platform::TAlgorithmeEmpreinte::Sha1);
  }

  // Leaves the host name empty, which makes an IP binding. The computed texts also stay empty
  // until MajChampsCalcules is called or the binding is read back from a list.
  TypeLiaisonCertificat Liaison(const platform::TAdresseSocket& AAdresse, std::vector<uint8_t> AEmpreinte) {
    TypeLiaisonCertificat liaison;
    liaison.MasqueReseau = AAdresse;
    liaison.EmpreinteCertificat = std::move(AEmpreinte);
    return liaison;
  }

  static inline TDossierTemporaireTest* FCertificats = nullptr;
  // The order of these three members matters: the folder has to exist before the variable names
  // it, and the variable has to be set before the constructor of FAdmin looks for its data.
  // Destruction runs the other way.
  TDossierTemporaireTest FDonnees;
  TVariableEnvironnementTemporaire FVariableDonnees{"QL_DONNEES", FDonnees.Chemin().c_str()};
  TAdminConfigHttp FAdmin;
};

TEST_F(AdminConfigHttp, CapacitesDuSysteme) {
  EXPECT_TRUE(FAdmin.FWSAStartupOk && FAdmin.FHttpInitializeOk && FAdmin.FSupporteSni);
  EXPECT_FALSE(FAdmin.FAccesRefuse || FAdmin.FSansSupportHttpApi);
  EXPECT_TRUE(FAdmin.FIpV4Actif);
  // No other call was made, so the constructor itself creates this folder.
  EXPECT_TRUE(std::filesystem::exists(FDonnees.Chemin() / "Quorlane"));
}

TEST_F(AdminConfigHttp, ReserverUnPrefixeDejaReserveNommeLesPrefixes) {
  TypeReservationUrl reservation;
  reservation.PrefixeUrl = u"http://+:8080/Castellan/";
  // The allow entry (A) grants GX, shown elsewhere as "peut écouter", to WD, which stands for
  // everyone.
  reservation.Sddl = u"D:(A;;GX;;;WD)";
  FAdmin.CreerReservation(reservation);
  TypeReservationUrl https = reservation;
  // Differs from the first reservation by its scheme and by the missing final slash. Port and path
  // are the same, which is enough for a conflict, and the message shows the prefix with its slash
  // added.
  https.PrefixeUrl = u"https://+:8080/Castellan";
  EXPECT_EQ(MessageLeve([&] { FAdmin.CreerReservation(https); }),
            u"Le prefixe d'URL https://+:8080/Castellan/ ne peut pas être réservé car le préfixe "
            u"http://+:8080/Castellan/ est déjà réservé.");
  // With the same scheme the prefix is the very same once the slash is added, so this message
  // names one prefix instead of two.
  TypeReservationUrl memePrefixe = reservation;
  memePrefixe.PrefixeUrl = u"http://+:8080/Castellan";
  EXPECT_EQ(MessageLeve([&] { FAdmin.CreerReservation(memePrefixe); }),
            u"Le préfixe d'URL http://+:8080/Castellan/ est déjà réservé.");
  TypeReservationUrl malForme = reservation;
  malForme.PrefixeUrl = u"ftp://+:21/";
  EXPECT_EQ(MessageLeve([&] { FAdmin.CreerReservation(malForme); }),
            u"La réservation du préfixe d'URL ftp://+:21/ a échoué (0x00000057) : Paramètre incorrect");
  EXPECT_TRUE(FAdmin.PrefixeUrlDejaReserve(u"http://+:8080/Castellan/"));
  // The refused https reservation left nothing behind.
  EXPECT_FALSE(FAdmin.PrefixeUrlDejaReserve(u"https://+:8080/Castellan/"));
  TypeReservationUrl cherchee;
  cherchee.PrefixeUrl = u"http://+:8080/Castellan/";
  // Only the prefix is filled in beforehand; the search completes the same object with its rights
  // and its decomposed prefix.
  ASSERT_TRUE(FAdmin.ChercherReservationParPrefixe(cherchee));
  EXPECT_EQ(cherchee.Sddl, u"D:(A;;GX;;;WD)");
  EXPECT_EQ(cherchee.PrefixeUrlDecompose.NomServeur, u"+");
  EXPECT_EQ(cherchee.PrefixeUrlDecompose.PortTcp, 8080);

  const std::vector<TypeReservationUrl> liste = FAdmin.ListerReservationsUrl();
  ASSERT_EQ(liste.size(), 1u);
  EXPECT_EQ(liste[0].PrefixeUrl, u"http://+:8080/Castellan/");
  FAdmin.SupprimerReservation(liste[0]);
  EXPECT_TRUE(FAdmin.ListerReservationsUrl().empty());
  // Deleting twice is an error, not a silent success: the second call reports code 2, file not
  // found.
  EXPECT_EQ(MessageLeve([&] { FAdmin.SupprimerReservation(liste[0]); }),
            u"La suppression de la réservation du préfixe d'URL http://+:8080/Castellan/ a échoué (0x00000002) : "
            u"Le fichier est introuvable");
}

TEST_F(AdminConfigHttp, TriDesReservations) {
  // The expected order puts https before http, then "+", named hosts alphabetically, and "*" last.
  // For the same host the port decides, 443 before 8443, and then the path, "/" before "/x/".
  const std::vector<std::string> attendus = {
      "https://+:443/", "https://+:8443/",      "https://a.exemple:443/", "https://b.exemple:443/",
      "https://b.exemple:443/x/", "https://*:443/", "http://+:443/",     "http://a.exemple:443/",
      "http://*:443/",  "http://*:8080/",
  };
  std::vector<TypeReservationUrl> liste;
  for (const std::string& prefixe : attendus) liste.push_back(TypeReservationUrl::DepuisEntree({prefixe, ""}));
  // Fixed seeds give the same five starting orders at each run, so a failure can be repeated.
  for (unsigned graine = 0; graine < 5; ++graine) {
    std::shuffle(liste.begin(), liste.end(), std::mt19937(graine));
    TAdminConfigHttp::TrierListeReservationsUrl(liste);
    std::vector<std::string> tries;
    for (const TypeReservationUrl& r : liste) tries.push_back(StringVersUtf8(r.PrefixeUrl));
    EXPECT_EQ(tries, attendus);
  }
  // A prefix that cannot be taken apart leaves its parts empty.
  const TypeReservationUrl illisible = TypeReservationUrl::DepuisEntree({"pas une url", ""});
  EXPECT_TRUE(illisible.PrefixeUrlDecompose.NomServeur.empty() && illisible.PrefixeUrlDecompose.PortTcp == 0);
}

TEST_F(AdminConfigHttp, DroitsEnClair) {
  const String compte = NomCompteCourant();
  const String sid = Utf8VersString(platform::SidUtilisateurLocal(geteuid()));
  struct TCas {
    String Sddl;
    String Texte;
  };
  // Three cases are easily confused: NO_ACCESS_CONTROL means unlimited rights, a descriptor
  // without a "D:" part gives "Aucun droit", and an empty "D:" gives an empty text. GX reads as
  // listening, GW as delegating, GA as both and GR as reading. One entry outside these, such as
  // 0x12 or the combined GRGX, empties the whole text, even when another entry is readable. An
  // identifier without a known name is shown as it is.
  const TCas cas[] = {
      {u"D:NO_ACCESS_CONTROL", u"Droits illimités"},
      {u"O:BA", u"Aucun droit"},
      {u"D:", u""},
      {u"D:(A;;GX;;;" + sid + u")(D;;GW;;;" + sid + u")",
       compte + u" peut écouter\r\n" + compte + u" ne peut pas déléguer"},
      {u"D:(A;;GA;;;BU)(D;;GA;;;WD)(A;;GR;;;SY)(D;;GR;;;AU)",
       u"BUILTIN\\Utilisateurs peut écouter et déléguer\r\nTout le monde ne peut ni écouter, ni déléguer\r\n"
       u"AUTORITE NT\\Système peut lire\r\nAUTORITE NT\\Utilisateurs authentifiés ne peut pas lire"},
      {u"D:(A;;GW;;;S-1-5-21-7-8-9-1001)(D;;GX;;;S-1-5-21-7-8-9-1001)",
       u"S-1-5-21-7-8-9-1001 peut déléguer\r\nS-1-5-21-7-8-9-1001 ne peut pas écouter"},
      {u"D:(A;;GX;;;WD)(A;;0x12;;;WD)", u""},
      {u"D:(A;;GRGX;;;WD)", u""},
      {u"D:(A;;GX;;;", u""},
  };
  std::vector<TypeReservationUrl> reservations;
  for (const TCas& c : cas) {
    EXPECT_EQ(TAdminConfigHttp::SddlEnClair(c.Sddl, false), c.Texte) << StringVersUtf8(c.Sddl);
    // With true the raw SDDL follows after a blank line, also when the readable text is empty, so
    // unreadable rights still show something.
    EXPECT_EQ(TAdminConfigHttp::SddlEnClair(c.Sddl, true), c.Texte + u"\r\n\r\nSDDL : " + c.Sddl);
    reservations.push_back({});
    reservations.back().Sddl = c.Sddl;
  }
  // The list form gives one text per reservation, in the same order.
  const std::vector<String> textes = TAdminConfigHttp::DroitsEnClair(reservations, false);
  ASSERT_EQ(textes.size(), std::size(cas));
  for (std::size_t i = 0; i < textes.size(); ++i) EXPECT_EQ(textes[i], cas[i].Texte);
}

TEST_F(AdminConfigHttp, ChampsCalculesDesLiaisons) {
  struct TCas {
    platform::TAdresseSocket Adresse;
    String Hote;
    String StrHote;
    String StrPortTcp;
  };
  const TCas cas[] = {
      {Adresse("0.0.0.0", 443), u"", u"Hôte par défaut pour IP v4", u"443"},
      {Adresse("::", 8443), u"", u"Hôte par défaut pour IP v6", u"8443"},
      {Adresse("10.0.0.1", 443), u"", u"Masque réseau IP v4 : 10.0.0.1", u"443"},
      {Adresse("fe80::1", 443), u"", u"Masque réseau IP v6 : fe80::1", u"443"},
      {Adresse("0.0.0.0", 443), u"serveur.exemple", u"serveur.exemple", u"443"},
      {platform::TAdresseSocket{}, u"", u"Masque réseau invalide", u""},
  };
  // Twenty bytes, the length of a SHA-1 thumbprint, that match no stored certificate. The leading
  // 0x0A checks that the text keeps its zero: "0A", not "A".
  const std::vector<uint8_t> absente = {0x0A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC,
                                        0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF1};
  for (const TCas& c : cas) {
    TypeLiaisonCertificat liaison = Liaison(c.Adresse, absente);
    liaison.Hote = c.Hote;
    // The texts do not follow changes by themselves; this call derives them from the address, the
    // host name and the thumbprint.
    liaison.MajChampsCalcules();
    EXPECT_EQ(liaison.StrHote, c.StrHote);
    EXPECT_EQ(liaison.StrPortTcp, c.StrPortTcp);
    EXPECT_EQ(liaison.ObjetCertificat, u"Certificat introuvable 0ABCDEF0123456789ABCDEF0123456789ABCDEF1");
  }
  TypeLiaisonCertificat trouvee = Liaison(Adresse("0.0.0.0", 443), AjouterAuMagasin("serveur.exemple.pem"));
  trouvee.MajChampsCalcules();
  // The bare common name, without "CN=".
  EXPECT_EQ(trouvee.ObjetCertificat, u"serveur.exemple");
  TypeLiaisonCertificat autreMagasin = trouvee;
  // A missing store raises an exception, whereas a certificate missing from an existing store just
  // gives the text "introuvable".
  autreMagasin.NomMagasin = u"INEXISTANT";
  EXPECT_EQ(MessageLeve([&] { autreMagasin.MajChampsCalcules(); }),
            u"Impossible d'ouvrir le magasin de certificats \"INEXISTANT\" [0x00000002] : Le fichier est introuvable");
}

TEST_F(AdminConfigHttp, LiaisonsListeesEtVerifieesParPort) {
  FAdmin.CreerLiaisonCertificat(Liaison(Adresse("0.0.0.0", 4443), AjouterAuMagasin("serveur.exemple.pem")));
  TypeLiaisonCertificat sni = Liaison(Adresse("0.0.0.0", 4443), AjouterAuMagasin("serveur.exemple.pem"));
  // Same address and port as the first binding: the host name makes it a separate one, so both can
  // exist.
  sni.Hote = u"serveur.exemple";
  FAdmin.CreerLiaisonCertificat(sni);
  // Self-signed: trusted once in the machine's roots.
  platform::TMagasinCertificatsFichiers(StringVersUtf8(DossierMagasinCertificats(u"ROOT", true)), true)
      .AjouterFichier((FCertificats->Chemin() / "serveur.exemple.crt").string());
  // Success is silent: the call returns without an exception when the bindings of the port are
  // good.
  FAdmin.VerifierLiaisonsCertificatsAveclePort(4443);
  // A port without bindings counts as a failure, not as nothing to check.
  EXPECT_EQ(MessageLeve([&] { FAdmin.VerifierLiaisonsCertificatsAveclePort(4444); }),
            u"Aucune liaison avec un certificat n'a été définie pour le port 4444.");
  // The message has two spaces because sni was built by hand and its ObjetCertificat is still
  // empty; the deletion message further down names the certificate, as its binding comes from a
  // list.
  EXPECT_TRUE(MessageLeve([&] { FAdmin.CreerLiaisonCertificat(sni); })
                  .starts_with(u"La création de la liaison avec le certificat  a échoué (0x000000B7) : "));

  struct TCas {
    const char* Fichier;
    uint16_t Port;
    String Message;
  };
  // One defect per certificate: client role, past end date, no private key. None of them was added
  // to the roots, yet each message names its own defect. The second text stops before the dates,
  // which the test leaves open.
  const TCas cas[] = {
      {"client.exemple.pem", 5001,
       u"La liaison pour Hôte par défaut pour IP v4:5001 est invalide : "
       u"Le certificat ne convient pas car il n'a pas pour rôle de garantir l'identité d'un serveur distant."},
      {"expire.exemple.pem", 5002,
       u"La liaison pour Hôte par défaut pour IP v4:5002 est invalide : "
       u"Le certificat n'est valide que du "},
      {"sanscle.exemple.crt", 5003,
       u"La liaison pour Hôte par défaut pour IP v4:5003 est invalide : "
       u"Le certificat ne convient pas car il n'y a pas de clé privée associée."},
  };
  for (const TCas& c : cas) {
    FAdmin.CreerLiaisonCertificat(Liaison(Adresse("0.0.0.0", c.Port), AjouterAuMagasin(c.Fichier)));
    const String message = MessageLeve([&] { FAdmin.VerifierLiaisonsCertificatsAveclePort(c.Port); });
    EXPECT_TRUE(message.starts_with(c.Message)) << c.Fichier << ": " << StringVersUtf8(message);
  }
  // A port with a good and a bad binding fails.
  FAdmin.CreerLiaisonCertificat(Liaison(Adresse("10.0.0.1", 4443), AjouterAuMagasin("expire.exemple.pem")));
  EXPECT_NE(MessageLeve([&] { FAdmin.VerifierLiaisonsCertificatsAveclePort(4443); })
                .find(u"La liaison pour Masque réseau IP v4 : 10.0.0.1:4443 est invalide"),
            String::npos);

  // Host-name bindings first, then the IP bindings in their order.
  std::vector<TypeLiaisonCertificat> liaisons = FAdmin.ListerLiaisonsCertificats();
  ASSERT_EQ(liaisons.size(), 6u);
  EXPECT_EQ(liaisons[0].StrHote, u"serveur.exemple");
  EXPECT_EQ(liaisons[1].StrPortTcp, u"4443");
  EXPECT_EQ(liaisons[0].ObjetCertificat, u"serveur.exemple");
  FAdmin.SupprimerLiaisonCertificat(liaisons[0]);
  FAdmin.SupprimerLiaisonCertificat(liaisons[1]);
  EXPECT_EQ(MessageLeve([&] { FAdmin.SupprimerLiaisonCertificat(liaisons[1]); }),
            u"La suppression de la liaison avec le certificat serveur.exemple a échoué (0x00000002) : "
            u"Le fichier est introuvable");
  EXPECT_EQ(FAdmin.ListerLiaisonsCertificats().size(), 4u);

  // Without host-name bindings, or without the server interface.
  FAdmin.CreerLiaisonCertificat(sni);
  // The restriction is shared by the whole process and read when a TAdminConfigHttp is built. It
  // is set for that one construction and cleared at once, so later objects and tests are not
  // affected; sansSni keeps what it found.
  RestrictionsApiWindows().SansSupportSni = true;
  TAdminConfigHttp sansSni;
  RestrictionsApiWindows().SansSupportSni = false;
  EXPECT_FALSE(sansSni.FSupporteSni);
  // Five bindings are stored again, but the one with a host name is left out.
  EXPECT_EQ(sansSni.ListerLiaisonsCertificats().size(), 4u);
  RestrictionsApiWindows().SansSupportHttpApi = true;
  TAdminConfigHttp sansApi;
  RestrictionsApiWindows().SansSupportHttpApi = false;
  EXPECT_TRUE(sansApi.FSansSupportHttpApi);
  EXPECT_FALSE(sansApi.FHttpInitializeOk);
  // Without the interface, listing gives nothing instead of throwing.
  EXPECT_TRUE(sansApi.ListerLiaisonsCertificats().empty());
  EXPECT_TRUE(sansApi.ListerReservationsUrl().empty());
}

// Role: opens the configuration of $QL_TEST_ADMIN_CONFIG_HTTP as a user
// who cannot write it (root gives its rights up first) and says what it saw.
TEST(AdminConfigHttpRole, DISABLED_SansDroitDEcriture) {
  // The group is given up before the user, because a process that is no longer root may not change
  // its group. A failure sends "setuid", which does not match the "refuse 1" the parent expects.
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
    test::SignalerAuParent("setuid");
    return;
  }
  // The parent has to set the variable before it starts this role. The DISABLED_ prefix keeps the
  // role out of ordinary runs.
  TAdminConfigHttp admin{Utf8VersString(getenv(kVariableDossierRole))};
  test::SignalerAuParent("refuse " + std::to_string(admin.FAccesRefuse));
}

TEST_F(AdminConfigHttp, ConfigurationNonModifiableDonneAccesRefuse) {
  // The owner may read and enter this folder but not write in it. Root is not bound by such
  // permissions, which is why the role gives root up first.
  const std::filesystem::path dossier = FDonnees.Chemin() / "lecture";
  std::filesystem::create_directory(dossier);
  std::filesystem::permissions(dossier, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // Set before the launch, so that the child finds it in its environment.
  const TVariableEnvironnementTemporaire variable(kVariableDossierRole, dossier.c_str());
  std::unique_ptr<platform::TProcessusEnfant> enfant = test::LancerRoleEnfant("AdminConfigHttpRole.DISABLED_SansDroitDEcriture");
  // A refused folder does not make the constructor throw: the role gets far enough to report
  // FAccesRefuse as 1.
  EXPECT_EQ(test::LigneRoleEnfant(*enfant), "refuse 1");
  EXPECT_EQ(enfant->Attendre(), 0);
}

}  // namespace
}  // namespace ql::test_AdminConfigHttp
