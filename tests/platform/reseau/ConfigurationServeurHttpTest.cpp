/*
 * Drives a file-backed store of HTTP URL reservations and certificate bindings through its public
 * calls and checks the result codes, the stored values and the file itself. Each fixture test
 * works on a store in its own temporary folder, so changes made early in a test are the starting
 * state of its later checks. One test overwrites the file directly to see damaged content refused.
 * Another starts two child processes that run the disabled writer role on the same folder, then
 * counts what they stored.
 */
#include "platform/reseau/ConfigurationServeurHttp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include "platform/base/ErreurPlateforme.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::platform::test_ConfigurationServeurHttp {
namespace {

// The folder of the configuration the child roles write to.
constexpr char kVariableDossierRole[] = "QL_TEST_CONFIGURATION_HTTP";
// The host part of the prefixes one writer role reserves.
constexpr char kVariableHoteRole[] = "QL_TEST_CONFIGURATION_HTTP_HOTE";
// Shared by the writer role and the final count: each writer takes ports 8000 to 8029, so two of
// them must leave 60 entries.
constexpr int kReservationsParEcrivain = 30;

// The folder is declared before the store because the store's path is built from it, and members
// are initialised in declaration order.
class ConfigurationServeurHttp : public ::testing::Test {
 protected:
  TDossierTemporaireTest FDossier;
  TConfigurationServeurHttp FConfiguration{(FDossier.Chemin() / "Quorlane").string()};

  // Walks the indexes from 0 and stops at the first code other than success. An unreadable store
  // therefore also ends the list, which is why callers compare against a complete expected list or
  // count.
  std::vector<std::string> Prefixes() const {
    std::vector<std::string> prefixes;
    TReservationUrlHttp reservation;
    for (std::size_t i = 0; FConfiguration.ReservationParIndex(i, reservation) == ERROR_SUCCESS; ++i)
      prefixes.push_back(reservation.Prefixe);
    return prefixes;
  }
};

TEST_F(ConfigurationServeurHttp, ReservationsRepondentCommeLInterfaceDuServeur) {
  EXPECT_EQ(FConfiguration.AjouterReservation({"http://+:8080/Castellan", "D:(A;;GX;;;WD)"}), ERROR_SUCCESS);
  // Kept with its final "/"; found whatever its case and final "/".
  TReservationUrlHttp trouvee;
  EXPECT_EQ(FConfiguration.ReservationExacte("HTTP://+:8080/castellan", trouvee), ERROR_SUCCESS);
  EXPECT_EQ(trouvee.Prefixe, "http://+:8080/Castellan/");
  EXPECT_EQ(trouvee.Sddl, "D:(A;;GX;;;WD)");
  // The lookup tells http from https, although adding the https twin of a stored http prefix is
  // refused below.
  EXPECT_EQ(FConfiguration.ReservationExacte("https://+:8080/Castellan/", trouvee), ERROR_FILE_NOT_FOUND);
  struct TCas {
    const char* Prefixe;
    int32_t Code;
  };
  // The rows run in order on one store that already holds the "+" prefix. Scheme and case do not
  // make a prefix new, but "*" and "+" count as different hosts. Ports 0 and 65536 sit just
  // outside the valid range.
  const TCas cas[] = {
      {"http://+:8080/Castellan/", ERROR_ALREADY_EXISTS},
      {"http://+:8080/CASTELLAN", ERROR_ALREADY_EXISTS},
      {"https://+:8080/castellan/", ERROR_ALREADY_EXISTS},
      {"ftp://+:8080/a/", ERROR_INVALID_PARAMETER},
      {"http//+:8080/a/", ERROR_INVALID_PARAMETER},
      {"http://+/a/", ERROR_INVALID_PARAMETER},
      {"http://+:0/a/", ERROR_INVALID_PARAMETER},
      {"http://+:65536/a/", ERROR_INVALID_PARAMETER},
      {"http://+:80x/a/", ERROR_INVALID_PARAMETER},
      {"http://hôte:80/a/", ERROR_INVALID_PARAMETER},
      {"http://:80/a/", ERROR_INVALID_PARAMETER},
      {"http://+:80/a b/", ERROR_INVALID_PARAMETER},
      {"http://[::1:80/", ERROR_INVALID_PARAMETER},
      {"http://*:8080/Castellan/", ERROR_SUCCESS},
      {"https://serveur.exemple:443/", ERROR_SUCCESS},
      {"http://[::1]:80", ERROR_SUCCESS},
      {"http://10.0.0.1:80/a/", ERROR_SUCCESS},
  };
  for (const TCas& c : cas) EXPECT_EQ(FConfiguration.AjouterReservation({c.Prefixe, ""}), c.Code) << c.Prefixe;
  // An empty descriptor was accepted in the rows above; one that is present but cut short is not.
  EXPECT_EQ(FConfiguration.AjouterReservation({"http://+:81/", "D:(A;;GX;;;"}), ERROR_INVALID_PARAMETER);
  // The one early addition and the four accepted rows come back in the order they were added, and
  // the IPv6 prefix has gained its final "/".
  EXPECT_EQ(Prefixes(), (std::vector<std::string>{"http://+:8080/Castellan/", "http://*:8080/Castellan/",
                                                  "https://serveur.exemple:443/", "http://[::1]:80/",
                                                  "http://10.0.0.1:80/a/"}));
  EXPECT_EQ(FConfiguration.SupprimerReservation("http://*:8080/castellan"), ERROR_SUCCESS);
  EXPECT_EQ(FConfiguration.SupprimerReservation("http://*:8080/castellan"), ERROR_FILE_NOT_FOUND);
  // A malformed prefix is reported as such, not as merely absent.
  EXPECT_EQ(FConfiguration.SupprimerReservation("http:/"), ERROR_INVALID_PARAMETER);
  TReservationUrlHttp apresLaFin;
  // Five entries less the one removed leave indexes 0 to 3, so 4 is the first past the end.
  EXPECT_EQ(FConfiguration.ReservationParIndex(4, apresLaFin), ERROR_NO_MORE_ITEMS);
  struct stat etat {};
  ASSERT_EQ(stat(FConfiguration.CheminFichier().c_str(), &etat), 0);
  // The mask drops the file type bits; what remains must be read and write for the owner alone.
  EXPECT_EQ(etat.st_mode & 0777, 0600u);
}

TEST_F(ConfigurationServeurHttp, LiaisonsIpEtParNomDHote) {
  TLiaisonCertificatHttp ip{AdresseDepuisOctets({0, 0, 0, 0}, 443), "", std::vector<uint8_t>(20, 0xAB), {}, "MY"};
  ip.AppId[0] = 7;
  EXPECT_EQ(FConfiguration.AjouterLiaisonIp(ip), ERROR_SUCCESS);
  EXPECT_EQ(FConfiguration.AjouterLiaisonIp(ip), ERROR_ALREADY_EXISTS);
  // Same port, but the IPv6 wildcard address is a separate key from the IPv4 one.
  TLiaisonCertificatHttp ipv6 = ip;
  ipv6.Adresse = AdresseDepuisOctets(std::vector<uint8_t>(16, 0), 443);
  EXPECT_EQ(FConfiguration.AjouterLiaisonIp(ipv6), ERROR_SUCCESS);
  // The copy keeps the IP address, so the host name is the only difference: the IP call refuses
  // the record and the host name call takes it.
  TLiaisonCertificatHttp sni = ip;
  sni.Hote = "Serveur.Exemple";
  EXPECT_EQ(FConfiguration.AjouterLiaisonIp(sni), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(FConfiguration.AjouterLiaisonSni(sni), ERROR_SUCCESS);
  // Host names are compared without regard to case, while the spelling first stored is the one
  // read back below.
  sni.Hote = "serveur.exemple";
  EXPECT_EQ(FConfiguration.AjouterLiaisonSni(sni), ERROR_ALREADY_EXISTS);
  // Each refused record starts again from the valid one, so it has a single defect: port 0 here,
  // an empty thumbprint next.
  TLiaisonCertificatHttp refusee = ip;
  refusee.Adresse = AdresseDepuisOctets({10, 0, 0, 1}, 0);
  EXPECT_EQ(FConfiguration.AjouterLiaisonIp(refusee), ERROR_INVALID_PARAMETER);
  refusee = ip;
  refusee.Empreinte.clear();
  EXPECT_EQ(FConfiguration.AjouterLiaisonIp(refusee), ERROR_INVALID_PARAMETER);

  TLiaisonCertificatHttp lue;
  ASSERT_EQ(FConfiguration.LiaisonIpParIndex(0, lue), ERROR_SUCCESS);
  EXPECT_EQ(lue.Adresse, ip.Adresse);
  EXPECT_EQ(lue.Empreinte, ip.Empreinte);
  EXPECT_EQ(lue.AppId, ip.AppId);
  EXPECT_EQ(lue.NomMagasin, "MY");
  // Only the IPv4 and IPv6 bindings are counted here; host name bindings have their own index.
  EXPECT_EQ(FConfiguration.LiaisonIpParIndex(2, lue), ERROR_NO_MORE_ITEMS);
  ASSERT_EQ(FConfiguration.LiaisonSniParIndex(0, lue), ERROR_SUCCESS);
  EXPECT_EQ(lue.Hote, "Serveur.Exemple");
  EXPECT_EQ(PortAdresse(lue.Adresse), 443);

  EXPECT_EQ(FConfiguration.SupprimerLiaisonSni("SERVEUR.exemple", 443), ERROR_SUCCESS);
  EXPECT_EQ(FConfiguration.SupprimerLiaisonSni("serveur.exemple", 443), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FConfiguration.SupprimerLiaisonIp(ipv6.Adresse), ERROR_SUCCESS);
  EXPECT_EQ(FConfiguration.SupprimerLiaisonIp(ipv6.Adresse), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FConfiguration.LiaisonSniParIndex(0, lue), ERROR_NO_MORE_ITEMS);
}

TEST_F(ConfigurationServeurHttp, DocumentEndommageRefuseEtJamaisReecrit) {
  // A successful addition first puts the store's folder in place, since std::ofstream creates a
  // file but not its folder.
  ASSERT_EQ(FConfiguration.AjouterReservation({"http://+:80/", ""}), ERROR_SUCCESS);
  const std::string cas[] = {
      "{",
      "[]",
      R"({"Format":2,"Reservations":[],"LiaisonsIp":[],"LiaisonsSni":[]})",
      R"({"Format":1,"Reservations":[{"Prefixe":"ftp://+:80/","Sddl":""}],"LiaisonsIp":[],"LiaisonsSni":[]})",
      R"({"Format":1,"Reservations":[[[[[]]]]],"LiaisonsIp":[],"LiaisonsSni":[]})",
      R"({"Format":1,"Reservations":[],"LiaisonsIp":[{"Adresse":"x","Port":1,"Empreinte":"ab","AppId":"00000000000000000000000000000000","Magasin":""}],"LiaisonsSni":[]})",
      R"({"Format":1,"Reservations":[],"LiaisonsIp":[{"Adresse":"1.2.3.4","Port":1,"Empreinte":"a","AppId":"00000000000000000000000000000000","Magasin":""}],"LiaisonsSni":[]})",
  };
  for (const std::string& texte : cas) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the store reads it.
    std::ofstream(FConfiguration.CheminFichier(), std::ios::binary | std::ios::trunc) << texte;
    TReservationUrlHttp reservation;
    EXPECT_EQ(FConfiguration.ReservationParIndex(0, reservation), ERROR_BADDB) << texte;
    EXPECT_EQ(FConfiguration.AjouterReservation({"http://+:81/", ""}), ERROR_BADDB) << texte;
    // Rereading the raw bytes shows that the refused addition left the document untouched.
    std::ifstream relu(FConfiguration.CheminFichier(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(relu), {}), texte);
  }
  // One byte over the limit is the smallest size that exceeds it.
  std::filesystem::resize_file(FConfiguration.CheminFichier(), kTailleMaxConfigurationHttp + 1);
  TReservationUrlHttp reservation;
  EXPECT_EQ(FConfiguration.ReservationParIndex(0, reservation), ERROR_BADDB);
}

// Role: reserves kReservationsParEcrivain prefixes on its own host, each by
// its own locked change, once its input is closed (so that both writers
// start together).
TEST(ConfigurationServeurHttpRole, DISABLED_Ecrivain) {
  for (std::string ligne; std::getline(std::cin, ligne);) {
  }
  // The launching test sets both variables before it starts this process.
  TConfigurationServeurHttp configuration(getenv(kVariableDossierRole));
  const std::string hote = getenv(kVariableHoteRole);
  for (int i = 0; i < kReservationsParEcrivain; ++i) {
    // Only failures are reported, so a silent child means that its 30 additions succeeded.
    const int32_t code = configuration.AjouterReservation({"http://" + hote + ":" + std::to_string(8000 + i) + "/", ""});
    if (code != ERROR_SUCCESS) test::SignalerAuParent("code " + std::to_string(code));
  }
}

TEST_F(ConfigurationServeurHttp, DeuxProcessusModifiantEnMemeTempsNePerdentRien) {
  const TVariableEnvironnementTemporaire dossier(kVariableDossierRole, (FDossier.Chemin() / "Quorlane").c_str());
  std::unique_ptr<TProcessusEnfant> enfants[2];
  const char* hotes[2] = {"a.exemple", "b.exemple"};
  for (int i = 0; i < 2; ++i) {
    // Lives for one iteration, so the first child is launched with "a.exemple" and the second with
    // "b.exemple"; the folder variable above spans both launches.
    const TVariableEnvironnementTemporaire hote(kVariableHoteRole, hotes[i]);
    enfants[i] = test::LancerRoleEnfant("ConfigurationServeurHttpRole.DISABLED_Ecrivain");
  }
  // Both children are already launched and wait for their input to end, so closing the inputs back
  // to back makes their changes overlap.
  for (auto& enfant : enfants) enfant->FermerEntree();
  for (auto& enfant : enfants) {
    EXPECT_EQ(test::LigneRoleEnfant(*enfant), std::nullopt);
    EXPECT_EQ(enfant->Attendre(), 0);
  }
  const std::vector<std::string> prefixes = Prefixes();
  const std::set<std::string> distincts(prefixes.begin(), prefixes.end());
  // A change overwritten by the other process would bring the total below 60; a repeated prefix
  // would make the set smaller than the list.
  EXPECT_EQ(prefixes.size(), 2u * kReservationsParEcrivain);
  EXPECT_EQ(distincts.size(), prefixes.size());
}

}  // namespace
}  // namespace ql::platform::test_ConfigurationServeurHttp
