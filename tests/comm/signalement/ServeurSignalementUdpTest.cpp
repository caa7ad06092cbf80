#include "comm/signalement/ServeurSignalementUdp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/base/Format.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/reseau/SignatureTrame.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/reseau/SocketUdp.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/EspaceReseauDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"

namespace ql::test_ServeurSignalementUdp {
namespace {

// A tick clock read by the announcement thread and moved by the test.
class THorlogeSignalement : public TImplemente<TObjetInterfacable, IHorlogeTicks> {
 public:
  THorlogeSignalement() : TImplemente(true) {}
  int64_t GetTickCountMs() override { return Maintenant.load(); }

  std::atomic<int64_t> Maintenant{5000000};
};

const std::vector<uint8_t>& MessageDeTest() {
  static const std::vector<uint8_t> message = [] {
    const std::string texte = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n  <Root>\r\n    <Host>poste</Host>\r\n  </Root>";
    return std::vector<uint8_t>(texte.begin(), texte.end());
  }();
  return message;
}

std::string EnHexa(const std::vector<uint8_t>& AOctets) {
  static constexpr char kHexa[] = "0123456789abcdef";
  std::string texte;
  for (const uint8_t octet : AOctets) {
    texte += kHexa[octet >> 4];
    texte += kHexa[octet & 0xF];
  }
  return texte;
}

// A UDP port free on both families right now.
uint16_t PortUdpLibre() {
  platform::TBoucleEvenements boucle;
  for (int essai = 0; essai < 20; ++essai) {
    platform::THandleSocketUdp v4 = platform::kAucunSocketUdp;
    if (platform::CreerSocketUdp(boucle, platform::kFamilleIPv4, v4) != 0) break;
    platform::LierSocketUdp(boucle, v4, *platform::AdresseSocketDepuisTexte(platform::kFamilleIPv4, "0.0.0.0"));
    platform::TAdresseSocket locale;
    platform::AdresseLocaleSocketUdp(boucle, v4, locale);
    const uint16_t port = platform::PortAdresse(locale);
    bool libreV6 = true;
    platform::THandleSocketUdp v6 = platform::kAucunSocketUdp;
    if (platform::CreerSocketUdp(boucle, platform::kFamilleIPv6, v6) == 0) {
      platform::TAdresseSocket adresse = *platform::AdresseSocketDepuisTexte(platform::kFamilleIPv6, "::");
      platform::DefinirPortAdresse(adresse, port);
      libreV6 = platform::LierSocketUdp(boucle, v6, adresse) == 0;
      platform::FermerSocketUdp(boucle, v6);
    }
    platform::FermerSocketUdp(boucle, v4);
    if (libreV6) return port;
  }
  ADD_FAILURE() << "no free UDP port";
  return 0;
}

bool IPv6Disponible() { return platform::FamilleDisponible(platform::kFamilleIPv6); }

// What the python client saw.
struct TResultatClient {
  int Envoyes = -1;
  int Recues = -1;
  int Valides = -1;
  int MaxParSource = -1;
  std::string ParSource;  // the replies of each source in order, "0,1,..."
};

// A console's question as its server search sends it, byte for byte: the
// signature, the text in UTF-8, the console's name and version.
std::string Question(const std::string& ANom = "Bailiwick 2025.1.0.0") {
  return "PQuorlan" + std::string("Demande pr\xC3\xA9sence serveur depuis ") + ANom;
}

// Sends ANombre times, from each source (none: one wildcard socket), its
// datagram of ADatagrammes (one for all, or one per source; the sources
// send in order) to AHote:APort, waits ADelai seconds for the replies (or
// until AAttendues came, when not negative, then AGrace seconds more when
// positive, for replies beyond them) and checks each against the reply
// expected for MessageDeTest(). A count expected exactly waits for it with a
// long delay and a grace: a loaded machine may answer late, never less.
TResultatClient LancerClientUdp(const std::string& AHote, uint16_t APort, int ANombre,
                                const std::vector<std::string>& ADatagrammes, const std::vector<std::string>& ASources,
                                double ADelai, int AAttendues = -1, double AGrace = 0) {
  auto listeJson = [](const std::vector<std::string>& ATextes) {
    std::string liste = "[";
    for (const std::string& texte : ATextes) liste += (liste.size() > 1 ? ",\"" : "\"") + texte + "\"";
    return liste + "]";
  };
  std::vector<std::string> datagrammes;
  for (const std::string& datagramme : ADatagrammes)
    datagrammes.push_back(EnHexa(std::vector<uint8_t>(datagramme.begin(), datagramme.end())));
  std::ostringstream config;
  config << "{\"hote\":\"" << AHote << "\",\"port\":" << APort << ",\"nombre\":" << ANombre
         << ",\"taille\":0,\"datagrammes\":" << listeJson(datagrammes)
         << ",\"sources\":" << (ASources.empty() ? "null" : listeJson(ASources)) << ",\"attendu\":\""
         << EnHexa(MessageDeTest()) << "\",\"constante\":" << kConstanteControleTrame << ",\"delai\":" << ADelai;
  if (AAttendues >= 0) config << ",\"attendues\":" << AAttendues;
  if (AGrace > 0) config << ",\"grace\":" << AGrace;
  config << "}";
  const std::string script = (DossierFixtures() / "client_signalement_udp.py").string();
  platform::TProcessusEnfant python("/usr/bin/python3", {"python3", script, config.str()});
  TResultatClient resultat;
  const std::optional<std::string> ligne = python.LireLigne();
  EXPECT_EQ(python.Attendre(), 0);
  if (!ligne) {
    ADD_FAILURE() << "the python client printed nothing";
    return resultat;
  }
  std::istringstream(*ligne) >> resultat.Envoyes >> resultat.Recues >> resultat.Valides >> resultat.MaxParSource >>
      resultat.ParSource;
  return resultat;
}

std::vector<std::string> SourcesBoucleLocale(int APremiere, int ADerniere) {
  std::vector<std::string> sources;
  for (int i = APremiere; i <= ADerniere; ++i) sources.push_back("127.0.0." + std::to_string(i));
  return sources;
}

// IPv4 and, when AIPv6, IPv6 on a free port, without group join on IPv4.
TParamSignalementUdp ParamUnicast(uint16_t APort, bool AIPv6) {
  TParamSignalementUdp param = TParamSignalementUdp::CreateStd(APort);
  param.FJoindreGroupeMulticastV4 = false;
  param.FEcouterIpV6 = AIPv6;
  return param;
}

// Limits wide enough that the functional tests never meet them.
class TServeurSignalementUdpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FLimitation.FNombreSignalerPresenceParSecondeMaximum = 1000;
    FHorloge = Creer<THorlogeSignalement>();
  }

  TLimitationDemandeDePresence FLimitation;
  IPtr<THorlogeSignalement> FHorloge;
};

// Each case comes from a source of its own, in order, the answered ones
// last: once they have their replies, the datagrams before them were read.
TEST_F(TServeurSignalementUdpTest, SeuleUneQuestionEntiereAUneReponseEnUnicastIPv4SansGroupe) {
  const uint16_t port = PortUdpLibre();
  TServeurSignalementUdp serveur(ParamUnicast(port, false), MessageDeTest(), &FLimitation, FHorloge);
  serveur.Activer();
  const std::string texte = "Demande pr\xC3\xA9sence serveur depuis ";
  const struct {
    const char* Cas;
    std::string Datagramme;
    int Reponses;
  } cas[] = {
      {"vide", "", 0},
      {"un octet", "P", 0},
      {"signature seule", "PQuorlan", 0},
      {"sans nom", "PQuorlan" + texte, 0},
      {"texte coupé", "PQuorlan" + texte.substr(0, texte.size() - 1), 0},
      {"autre signature", "\xA0Quorlan" + texte + "Bailiwick 2025.1.0.0", 0},
      {"texte sans accent", "PQuorlanDemande presence serveur depuis Bailiwick 2025.1.0.0", 0},
      {"nom en UTF-8 mal formé", Question("Bailiwick \xC3"), 0},
      {"caractère de contrôle", Question("Bailiwick 2025.1.0.0\n"), 0},
      {"3000 octets, coupée par la réception", Question(std::string(2959, 'x')), 0},
      {"taille d'une question, autre contenu", std::string(Question().size(), 'Z'), 0},
      {"question exacte", Question(), 1},
      {"la plus courte question", Question("B"), 1},
  };
  std::vector<std::string> datagrammes;
  std::string attendues, noms;
  for (const auto& c : cas) {
    datagrammes.push_back(c.Datagramme);
    attendues += (attendues.empty() ? "" : ",") + std::to_string(c.Reponses);
    noms += (noms.empty() ? "" : ", ") + std::string(c.Cas);
  }
  EXPECT_EQ(Question("B").size(), kTailleMinQuestionSignalementUdp);
  const TResultatClient resultat = LancerClientUdp(
      "127.0.0.1", port, 1, datagrammes, SourcesBoucleLocale(10, 9 + static_cast<int>(std::size(cas))), 5.0, 2);
  EXPECT_EQ(resultat.Envoyes, static_cast<int>(std::size(cas)));
  EXPECT_EQ(resultat.Valides, 2);
  EXPECT_EQ(resultat.ParSource, attendues) << noms;
  serveur.Desactiver();
}

TEST_F(TServeurSignalementUdpTest, RepondALaQuestionEnUnicastIPv6) {
  if (!IPv6Disponible()) GTEST_SKIP() << "this machine has no IPv6";
  const uint16_t port = PortUdpLibre();
  TServeurSignalementUdp serveur(ParamUnicast(port, true), MessageDeTest(), &FLimitation, FHorloge);
  try {
    serveur.Activer();
  } catch (const Exception& e) {
    // The IPv6 group join needs a multicast route, which some machines
    // without an IPv6 network lack.
    if (e.Message().find(u"setsockopt") != String::npos) GTEST_SKIP() << StringVersUtf8(e.Message());
    throw;
  }
  const std::string question = Question();
  const TResultatClient resultat =
      LancerClientUdp("::1", port, 1, {question.substr(0, question.size() - 21), question}, {"::1", "::1"}, 5.0, 1);
  EXPECT_EQ(resultat.Valides, 1);
  EXPECT_EQ(resultat.ParSource, "0,1");
  serveur.Desactiver();
}

TEST_F(TServeurSignalementUdpTest, ParametresRefuses) {
  const TParamSignalementUdp zero = TParamSignalementUdp::CreateStd(0);
  TParamSignalementUdp incoherents = TParamSignalementUdp::CreateStd(21200);
  incoherents.FAdresseGroupeMulticastV6 = incoherents.FAdresseGroupeMulticastV4;
  struct TCas {
    const TParamSignalementUdp& Param;
    std::vector<uint8_t> Message;
  };
  const TCas cas[] = {{zero, MessageDeTest()}, {incoherents, MessageDeTest()}, {ParamUnicast(21200, false), {}}};
  for (const TCas& c : cas)
    EXPECT_EQ(MessageLeve([&] { TServeurSignalementUdp serveur(c.Param, c.Message); }),
              u"Les paramètres de signalement sur le réseau sont incorrects");
}

size_t NombreThreadsProcessus() {
  size_t nombre = 0;
  for ([[maybe_unused]] const auto& tache : std::filesystem::directory_iterator("/proc/self/task")) ++nombre;
  return nombre;
}

// A python3 process holds the UDP port of one family; activation names it,
// and leaves no thread and no socket behind.
void VerifierPortTenuParPython(bool AIPv6, TLimitationDemandeDePresence& ALimitation) {
  const std::string script = std::string("import socket, sys\n") +
                             (AIPv6 ? "u = socket.socket(socket.AF_INET6, socket.SOCK_DGRAM)\n"
                                      "u.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)\n"
                                      "u.bind(('::', 0))\n"
                                    : "u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); u.bind(('0.0.0.0', 0))\n") +
                             "print(u.getsockname()[1], flush=True)\n"
                             "sys.stdin.read()\n";
  platform::TProcessusEnfant python("/usr/bin/python3", {"python3", "-c", script});
  const std::optional<std::string> ligne = python.LireLigne();
  ASSERT_TRUE(ligne);
  const auto port = static_cast<uint16_t>(std::stoi(*ligne));
  const size_t threadsAvant = NombreThreadsProcessus();
  {
    TServeurSignalementUdp serveur(ParamUnicast(port, AIPv6), MessageDeTest(), &ALimitation);
    EXPECT_EQ(MessageLeve([&] { serveur.Activer(); }),
              Format(u"Échec du signalement sur le réseau en UDP sur le port %0:d car l'application %1:s utilise ce "
                     u"port.",
                     int32_t{port}, u"python3"));
    // The thread has ended.
    const auto echeance = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (NombreThreadsProcessus() > threadsAvant && std::chrono::steady_clock::now() < echeance)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(NombreThreadsProcessus(), threadsAvant);
  }
  // The IPv4 socket opened before the IPv6 one failed is closed: the port
  // may be bound again.
  if (AIPv6) {
    platform::TBoucleEvenements boucle;
    platform::THandleSocketUdp socket = platform::kAucunSocketUdp;
    ASSERT_EQ(platform::CreerSocketUdp(boucle, platform::kFamilleIPv4, socket), 0);
    platform::TAdresseSocket adresse = *platform::AdresseSocketDepuisTexte(platform::kFamilleIPv4, "0.0.0.0");
    platform::DefinirPortAdresse(adresse, port);
    EXPECT_EQ(platform::LierSocketUdp(boucle, socket, adresse), 0);
  }
  python.FermerEntree();
  EXPECT_EQ(python.Attendre(), 0);
}

TEST_F(TServeurSignalementUdpTest, PortTenuParUnAutreProgramme) {
  VerifierPortTenuParPython(false, FLimitation);
  if (!IPv6Disponible()) GTEST_SKIP() << "this machine has no IPv6";
  VerifierPortTenuParPython(true, FLimitation);
}

TEST_F(TServeurSignalementUdpTest, DesactiverFinitVite) {
  const uint16_t port = PortUdpLibre();
  TServeurSignalementUdp serveur(ParamUnicast(port, false), MessageDeTest(), &FLimitation, FHorloge);
  serveur.Activer();
  const auto debut = std::chrono::steady_clock::now();
  serveur.Desactiver();
  EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(2));
  // The port is free again.
  TServeurSignalementUdp suivant(ParamUnicast(port, false), MessageDeTest(), &FLimitation, FHorloge);
  suivant.Activer();
  suivant.Desactiver();
}

// Runs the main loop until the limiter holds ANombre events.
bool AttendreEvenementsLimitation(TLimitationDemandeDePresence& ALimitation, size_t ANombre) {
  const auto echeance = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (ALimitation.ListeEvenementsLimitationDemandeDePresence().size() < ANombre) {
    if (std::chrono::steady_clock::now() > echeance) return false;
    TBouclePrincipale::ExecuterTour(20);
  }
  return true;
}

TEST_F(TServeurSignalementUdpTest, LimitationDesReponses) {
  TLimitationDemandeDePresence limitation;  // 5 a second, 10 s of silence
  const uint16_t port = PortUdpLibre();
  TServeurSignalementUdp serveur(ParamUnicast(port, false), MessageDeTest(), &limitation, FHorloge);
  serveur.Activer();

  // One sender gets its own budget.
  TResultatClient resultat = LancerClientUdp("127.0.0.1", port, 20, {Question()}, {"127.0.0.2"}, 10.0,
                                             int{kReponsesSignalementUdpParSource}, 0.5);
  EXPECT_EQ(resultat.Envoyes, 20);
  EXPECT_EQ(resultat.Valides, int{kReponsesSignalementUdpParSource});
  EXPECT_TRUE(limitation.ListeEvenementsLimitationDemandeDePresence().empty());

  // Many senders share the global budget; the first refusal starts the
  // silence and records one event on the main thread.
  FHorloge->Maintenant += 1000;
  resultat = LancerClientUdp("127.0.0.1", port, 1, {Question()}, SourcesBoucleLocale(2, 200), 10.0, 5, 1.0);
  EXPECT_EQ(resultat.Envoyes, 199);
  EXPECT_EQ(resultat.Valides, 5);
  EXPECT_LE(resultat.MaxParSource, 1);
  ASSERT_TRUE(AttendreEvenementsLimitation(limitation, 1));

  // Silence for the period, even in a new second.
  FHorloge->Maintenant += 9000;
  resultat = LancerClientUdp("127.0.0.1", port, 1, {Question()}, {"127.0.0.3"}, 0.5);
  EXPECT_EQ(resultat.Recues, 0);

  // Replies resume after it.
  FHorloge->Maintenant += 1500;
  resultat = LancerClientUdp("127.0.0.1", port, 1, {Question()}, {"127.0.0.3"}, 5.0, 1);
  EXPECT_EQ(resultat.Valides, 1);
  serveur.Desactiver();
  EXPECT_EQ(limitation.ListeEvenementsLimitationDemandeDePresence().size(), 1u);
}

// The saturation event the thread posts reaches the limiter when the main
// loop runs while the server lives, and is dropped once the server is gone.
TEST_F(TServeurSignalementUdpTest, ASaturationEventIsRecordedOnlyWhileTheServerLives) {
  for (const bool vivantAuTour : {true, false}) {
    SCOPED_TRACE(vivantAuTour ? "loop run while the server lives" : "loop run once the server is gone");
    TLimitationDemandeDePresence limitation;
    const uint16_t port = PortUdpLibre();
    {
      TServeurSignalementUdp serveur(ParamUnicast(port, false), MessageDeTest(), &limitation, FHorloge);
      serveur.Activer();
      const TResultatClient resultat =
          LancerClientUdp("127.0.0.1", port, 1, {Question()}, SourcesBoucleLocale(2, 200), 10.0, 5, 1.0);
      EXPECT_EQ(resultat.Valides, 5);
      // The thread has posted the event; only the main loop records it. The
      // destructor stops the thread, with the main loop running meanwhile.
      if (vivantAuTour) {
        ASSERT_TRUE(AttendreEvenementsLimitation(limitation, 1));
      }
    }
    for (int tour = 0; tour < 10; ++tour) TBouclePrincipale::ExecuterTour(0);
    EXPECT_EQ(limitation.ListeEvenementsLimitationDemandeDePresence().size(), vivantAuTour ? 1u : 0u);
  }
}

TEST(LimitationDemandeDePresence, CompteParSecondePuisSilence) {
  IPtr<THorlogeSignalement> horloge = Creer<THorlogeSignalement>();
  horloge->Maintenant = 1000;
  TLimitationDemandeDePresence limitation(horloge);
  EXPECT_EQ(limitation.FNombreSignalerPresenceParSecondeMaximum, 5u);
  EXPECT_EQ(limitation.FDelaiLimitationPourLesDemandesDePresenceEnSecondes, 10u);
  limitation.FNombreSignalerPresenceParSecondeMaximum = 2;
  limitation.FDelaiLimitationPourLesDemandesDePresenceEnSecondes = 3;
  EXPECT_TRUE(limitation.AutoriserSignalerPresence());
  EXPECT_TRUE(limitation.AutoriserSignalerPresence());
  EXPECT_FALSE(limitation.AutoriserSignalerPresence());  // starts the silence
  EXPECT_EQ(limitation.ListeEvenementsLimitationDemandeDePresence().size(), 1u);
  horloge->Maintenant += 2999;
  EXPECT_FALSE(limitation.AutoriserSignalerPresence());
  EXPECT_EQ(limitation.ListeEvenementsLimitationDemandeDePresence().size(), 1u);
  horloge->Maintenant += 1;
  EXPECT_TRUE(limitation.AutoriserSignalerPresence());
  // Events come latest first.
  limitation.AjouterEvenementLimitation(10.0);
  limitation.AjouterEvenementLimitation(30.0);
  limitation.AjouterEvenementLimitation(20.0);
  const std::vector<TDateTime> evenements = limitation.ListeEvenementsLimitationDemandeDePresence();
  ASSERT_EQ(evenements.size(), 4u);
  EXPECT_GE(evenements[0], evenements[1]);
  EXPECT_EQ(evenements[1], 30.0);
  EXPECT_EQ(evenements[2], 20.0);
  EXPECT_EQ(evenements[3], 10.0);
}

// Multicast is tested only inside a network namespace of its own, whose
// loopback interface carries the groups: nothing leaves the machine.
using test::EspaceReseauDisponible;
using test::kPreparationEspaceReseau;

// Whether IPv6 multicast sent on this namespace's loopback comes back to a
// member of the group (a probe of the system, not of the announcement).
bool MulticastIPv6BoucleLocale() {
  const std::string script =
      "import socket, struct\n"
      "r = socket.socket(socket.AF_INET6, socket.SOCK_DGRAM); r.bind(('::', 0))\n"
      "r.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_JOIN_GROUP, socket.inet_pton(socket.AF_INET6, 'ff88::31') + "
      "struct.pack('@I', 0))\n"
      "s = socket.socket(socket.AF_INET6, socket.SOCK_DGRAM); s.sendto(b'?', ('ff88::31', r.getsockname()[1]))\n"
      "r.settimeout(0.5)\n"
      "try:\n  r.recv(1); print(1)\nexcept OSError:\n  print(0)\n";
  platform::TProcessusEnfant python("/usr/bin/python3", {"python3", "-c", script});
  const std::optional<std::string> ligne = python.LireLigne();
  python.Attendre();
  return ligne == "1";
}

// The role, run inside the namespace: the announcement on its standard port,
// with both groups joined, answers datagrams sent to the groups.
TEST(ServeurSignalementUdpEspaceReseau, DISABLED_RoleMulticast) {
  TLimitationDemandeDePresence limitation;
  TServeurSignalementUdp serveur(TParamSignalementUdp::CreateStd(kPortSignalementUdpStd), MessageDeTest(), &limitation);
  serveur.Activer();
  const TResultatClient v4 =
      LancerClientUdp("239.192.0.48", kPortSignalementUdpStd, 1, {Question()}, {"127.0.0.1"}, 5.0, 1);
  test::SignalerAuParent("v4 " + std::to_string(v4.Valides));
  if (MulticastIPv6BoucleLocale()) {
    const TResultatClient v6 = LancerClientUdp("ff88::30", kPortSignalementUdpStd, 1, {Question()}, {}, 5.0, 1);
    test::SignalerAuParent("v6 " + std::to_string(v6.Valides));
  } else {
    test::SignalerAuParent("v6 -");
  }
  serveur.Desactiver();

  // Without the IPv4 join, the group's datagrams no longer reach it.
  TParamSignalementUdp sansGroupe = TParamSignalementUdp::CreateStd(kPortSignalementUdpStd);
  sansGroupe.FJoindreGroupeMulticastV4 = false;
  sansGroupe.FEcouterIpV6 = false;
  TServeurSignalementUdp serveurSansGroupe(sansGroupe, MessageDeTest(), &limitation);
  serveurSansGroupe.Activer();
  const TResultatClient sansJonction =
      LancerClientUdp("239.192.0.48", kPortSignalementUdpStd, 1, {Question()}, {"127.0.0.1"}, 0.5);
  test::SignalerAuParent("v4 sans groupe " + std::to_string(sansJonction.Recues));
  serveurSansGroupe.Desactiver();
}

TEST(ServeurSignalementUdpEspaceReseau, MulticastDansUnEspaceDeNomsReseau) {
  if (!EspaceReseauDisponible())
    GTEST_SKIP() << "user network namespaces (unshare -rn) are not available here: multicast not tested";
  platform::TProcessusEnfant role(
      "/usr/bin/unshare", {"unshare", "-rn", "sh", "-c", kPreparationEspaceReseau, "sh", platform::CheminExecutable(),
                           "--gtest_filter=ServeurSignalementUdpEspaceReseau.DISABLED_RoleMulticast",
                           "--gtest_also_run_disabled_tests"});
  EXPECT_EQ(test::LigneRoleEnfant(role), "v4 1");
  const std::optional<std::string> v6 = test::LigneRoleEnfant(role);
  if (v6 == "v6 -")
    std::cout << "IPv6 multicast is not looped back on this system's loopback: the IPv6 group was joined, "
                 "but no datagram to ff88::30 was tested\n";
  else
    EXPECT_EQ(v6, "v6 1");
  EXPECT_EQ(test::LigneRoleEnfant(role), "v4 sans groupe 0");
  EXPECT_EQ(role.Attendre(), 0);
}

}  // namespace
}  // namespace ql::test_ServeurSignalementUdp
