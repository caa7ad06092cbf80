#include "comm/tcp/VclClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "comm/tcp/VclServeur.h"
#include "data/netdonnees/NetException.h"
#include "framework/application/InformationApplication.h"
#include "framework/systeme/InformationsSysteme.h"
#include "tests/comm/tcp/PairOrdresTcpDeTest.h"
#include "tests/commun/RoleEnfant.h"

namespace ql::test_VclClient {
namespace {

using Octets = std::vector<uint8_t>;
using tests::Pomper;

class TIdentificateurPosteDeTest : public TImplemente<TObjetInterfacable, IIdentificateurPoste> {
 public:
  TIdentificateurPosteDeTest() : TImplemente(true) {}
  String IdentifiantPoste() override { return u"{6F1C2A40-0B7E-4C55-9D0A-3E2B1C4D5E6F}"; }
};

class TGestionVieuxServeurDeTest : public TImplemente<TObjetInterfacable, IGestionIncompatibiliteAvecVieuxServeur> {
 public:
  TGestionVieuxServeurDeTest() : TImplemente(true) {}
  void TraiterServeurIncompatible(const TEnvoiHostServeurMinimal& AHost) override { Versions.push_back(AHost.FVersion); }
  std::vector<TypeVersion> Versions;
};

// Raises the stop exception from a delivery when asked.
class TAbonneClient : public tests::TAbonneCommunicationDeTest {
 public:
  void TraiterReceptionDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees) override {
    TAbonneCommunicationDeTest::TraiterReceptionDonnees(ACanal, ADonnees);
    if (LeverArret) throw EExceptionArretServeurNecessaire();
  }
  bool LeverArret = false;
};

IPtr<IInformationApplication> InformationDe(TypeProduitQuorlane AProduit, TypeVersion AVersion) {
  return Creer<TInformationApplication>(u"VELMORA", AProduit, KAP_Controleur, std::move(AVersion), win64, FRANCE,
                                        seAucune);
}

// A server on 127.0.0.1 of the given product and version, and a client
// reaching it.
class VclClient : public ::testing::Test {
 protected:
  void Demarrer(TypeProduitQuorlane AProduit, TypeVersion AVersion) {
    Serveur = Creer<TQLServeurLicences>(InformationDe(AProduit, std::move(AVersion)), 0, nullptr, nullptr, nullptr);
    Serveur->SetAdresseLocale(u"127.0.0.1");
    Serveur->SetAbonne(AbonneServeur);
    Serveur->SetActif(true);
    Client->SetAbonne(AbonneClient);
    Client->Client().SetAdresseDistant(u"127.0.0.1");
    Client->Client().SetPortDistant(Serveur->GetPort());
    Client->SetActif(true);
  }

  IPtr<TGestionVieuxServeurDeTest> VieuxServeur = Creer<TGestionVieuxServeurDeTest>();
  IPtr<TAbonneClient> AbonneClient = Creer<TAbonneClient>();
  IPtr<tests::TAbonneCommunicationDeTest> AbonneServeur = Creer<tests::TAbonneCommunicationDeTest>();
  IPtr<TQLServeurLicences> Serveur;
  IPtr<TQLClient> Client =
      Creer<TQLClient>(InformationDe(PQL_KX, TypeVersion::Create({2025, 2})), nullptr, VieuxServeur);
};

// Without a workstation identifier service the record says "{}"; the
// owner's options go in as they are (no "SAV" switch on this command line).
TEST_F(VclClient, TheHostRecordItFills) {
  TEnvoiHostClient sans;
  Client->Client().RemplirInfosHostClient(0, sans);
  EXPECT_EQ(sans.FIdPoste, u"{}");
  EXPECT_TRUE(sans.FOptions.EstVide());
  EXPECT_EQ(sans.FVersion, TypeVersion::Create({2025, 2}));
  EXPECT_EQ(sans.FStrVersion, u"2025.2");
  EXPECT_EQ(sans.FVersionWindows, DescriptionOS());
  EXPECT_EQ(sans.FNomUtilisateur, NomUtilisateur());
  EXPECT_FALSE(sans.FNomUtilisateur.empty());
  EXPECT_EQ(sans.FPaysDeDistribution, FRANCE);

  auto avec = Creer<TQLClient>(InformationDe(PQL_KX, TypeVersion::Create({2025})),
                               Creer<TIdentificateurPosteDeTest>());
  avec->FOptionsHostClient = [] { return TypeOptionsLancement{OL_MiseAJour, OL_RetablissementConnexion}; };
  TEnvoiHostClient host;
  avec->Client().RemplirInfosHostClient(0, host);
  EXPECT_EQ(host.FIdPoste, u"{6F1C2A40-0B7E-4C55-9D0A-3E2B1C4D5E6F}");
  EXPECT_EQ(host.FOptions, (TypeOptionsLancement{OL_MiseAJour, OL_RetablissementConnexion}));
  EXPECT_TRUE(avec->EstClient());
}

// A product-1 or product-4 server older than 2025 is handed over; any other
// server is accepted.
TEST_F(VclClient, ServerVersionsAgainst2025) {
  struct TCas {
    TypeProduitQuorlane Produit;
    std::vector<uint32_t> Version;
    bool Refuse;
  };
  const TCas cas[] = {
      {PQL_KX, {2024, 9, 9}, true},  {PQL_Reserve1, {2024}, true}, {PQL_KX, {2025}, false},
      {PQL_KX, {2025, 0, 1}, false}, {PQL_Reserve2, {2024}, false}, {PQL_Reserve3, {12}, false},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(TypeVersion::Create(c.Version).EnChaine()));
    auto client = Creer<TQLClient>(InformationDe(PQL_KX, TypeVersion::Create({2025})), nullptr, VieuxServeur);
    TEnvoiHostServeurMinimal host;
    host.FGenreProduit = c.Produit;
    host.FVersion = TypeVersion::Create(c.Version);
    VieuxServeur->Versions.clear();
    EXPECT_TRUE(client->Client().FOnReceptionHostServeur(0, platform::TAdresseSocket(), host));
    EXPECT_EQ(VieuxServeur->Versions, c.Refuse ? std::vector<TypeVersion>{host.FVersion} : std::vector<TypeVersion>{});
  }
}

// Over a real connection: a current server identifies the client, which
// stays on and exchanges; an old one makes it switch off.
TEST_F(VclClient, ConnectsToAServerAndRefusesAnOldOne) {
  Demarrer(PQL_KX, TypeVersion::Create({2025, 1}));
  std::vector<TEnvoiHostClient> hosts;
  Serveur->Serveur().FOnReceptionHostClient = [&](TypeIdentConnexion, const TEnvoiHostClient& AHost) {
    hosts.push_back(AHost);
  };
  ASSERT_TRUE(Pomper([&] { return Client->Client().IdentConnexionDirecte() != 0; }));
  // The record the client sent names its product, kind, version, system and
  // user.
  ASSERT_TRUE(Pomper([&] { return hosts.size() == 1; }));
  EXPECT_EQ(hosts[0].FGenreProduit, PQL_KX);
  EXPECT_EQ(hosts[0].FGenreApplication, KAP_Controleur);
  EXPECT_EQ(hosts[0].FVersion, TypeVersion::Create({2025, 2}));
  EXPECT_EQ(hosts[0].FStrVersion, u"2025.2");
  EXPECT_EQ(hosts[0].FVersionWindows, DescriptionOS());
  EXPECT_EQ(hosts[0].FNomUtilisateur, NomUtilisateur());
  EXPECT_EQ(hosts[0].FIdPoste, u"{}");
  const TypeIdentConnexion ident = Client->Client().IdentConnexionDirecte();
  Serveur->EnvoyerDonnees(static_cast<int32_t>(ident), Octets{1, 2, 3}, 0);
  ASSERT_TRUE(Pomper([&] { return !AbonneClient->Receptions.empty(); }));
  EXPECT_EQ(AbonneClient->Receptions.front().second, (Octets{1, 2, 3}));
  EXPECT_TRUE(Client->EstActif());
  EXPECT_TRUE(VieuxServeur->Versions.empty());
  Client->SetActif(false);

  Demarrer(PQL_KX, TypeVersion::Create({2024, 12}));
  ASSERT_TRUE(Pomper([&] { return !VieuxServeur->Versions.empty(); }));
  EXPECT_EQ(VieuxServeur->Versions.front(), TypeVersion::Create({2024, 12}));
  EXPECT_FALSE(Client->EstActif());
}

// A stop exception of the subscriber switches the client off; closing the
// channel reports the reason and switches it off too.
TEST_F(VclClient, StopExceptionAndClosingSwitchItOff) {
  Demarrer(PQL_KX, TypeVersion::Create({2025}));
  ASSERT_TRUE(Pomper([&] { return Client->Client().IdentConnexionDirecte() != 0; }));
  AbonneClient->LeverArret = true;
  Serveur->EnvoyerDonnees(static_cast<int32_t>(Client->Client().IdentConnexionDirecte()), Octets{9}, 0);
  ASSERT_TRUE(Pomper([&] { return !Client->EstActif(); }));

  Client->SetActif(true);
  ASSERT_TRUE(Pomper([&] { return Client->Client().IdentConnexionDirecte() != 0; }));
  const TypeIdentConnexion ident = Client->Client().IdentConnexionDirecte();
  AbonneClient->Fermetures.clear();
  Client->FermerCanal(7, u"raison", 1);
  EXPECT_FALSE(Client->EstActif());
  ASSERT_FALSE(AbonneClient->Erreurs.empty());
  EXPECT_EQ(AbonneClient->Erreurs.back(), u"raison");
  // The subscriber hears its channel close.
  EXPECT_EQ(AbonneClient->Fermetures, std::vector<uint64_t>{static_cast<uint64_t>(ident)});
}

// A relay: a server (of role 0, or the controller's) paired with a client
// of an upstream controller's server; raw peers connect to the relay's
// server.
class VclRelais : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    Amont = Creer<TQLServeurLicences>(InformationDe(PQL_KX, TypeVersion::Create({2025})), 0, nullptr, nullptr, nullptr);
    Amont->SetAdresseLocale(u"127.0.0.1");
    Amont->SetAbonne(AbonneAmont);
    Amont->SetActif(true);
    const IPtr<IInformationApplication> information = InformationDe(PQL_KX, TypeVersion::Create({2025}));
    Relais = GetParam() ? Creer<TQLServeurLicences>(information, 0, nullptr, nullptr, nullptr)
                        : Creer<TQLServeur>(information, 0, nullptr, nullptr, nullptr);
    Relais->SetAdresseLocale(u"127.0.0.1");
    Relais->SetActif(true);
    ClientRelais->Client().SetAdresseDistant(u"127.0.0.1");
    ClientRelais->Client().SetPortDistant(Amont->GetPort());
    FormerPaireRelais(*Relais, *ClientRelais);
    ClientRelais->SetActif(true);
    ASSERT_TRUE(Pomper([&] { return ClientRelais->Client().IdentConnexionDirecte() != 0; }));
  }

  struct TAval {
    std::unique_ptr<tests::TPairOrdresTcp> Pair;
    TypeIdentConnexion Ident = 0;  // on the relay's server
    TypeIdentConnexion IdentAmont = 0;
  };
  // A raw peer of the relay's server; when AIdentifie, the relay's client
  // asks the upstream server an identifier for it, which the relay's record
  // keeps.
  TAval ConnecterAval(bool AIdentifie) {
    TAval aval;
    aval.Ident = Relais->Serveur().ProchainIdentConnexion();
    aval.Pair =
        std::make_unique<tests::TPairOrdresTcp>(platform::TSocketTcp::Connecter("127.0.0.1", Relais->GetPort()));
    uint32_t numero = 0;
    TypeClientIP* record = nullptr;
    EXPECT_TRUE(Pomper([&] { return Relais->Serveur().TrouverClientConnecteDIdent(aval.Ident, numero, record); }));
    if (!AIdentifie) return aval;
    DemanderIdentAmont(aval.Ident, aval.Pair->Socket.AdresseLocale());
    EXPECT_TRUE(Pomper([&] {
      return Relais->Serveur().TrouverClientConnecteDIdent(aval.Ident, numero, record) &&
             record->IdentConnexionServeur != 0;
    }));
    aval.IdentAmont = record != nullptr ? record->IdentConnexionServeur : 0;
    return aval;
  }
  // The relay's client asks the upstream server an identifier for the
  // relay's connection AIdent.
  void DemanderIdentAmont(TypeIdentConnexion AIdent, const platform::TAdresseSocket& AAdresse) {
    const TypeParametresDemandeIdentConnexionAvecCanal demande{AIdent, AAdresse, u"aval"};
    std::vector<std::vector<uint8_t>> blocs{EcrireDemandeIdentConnexion(demande)};
    ClientRelais->Client().EnvoyerOrdre(ClientRelais->Client().DuClient(0), CM_DEMANDER_IDENT_CONNEXION, blocs);
  }
  bool ConnuEnAmont(TypeIdentConnexion AIdent) {
    uint32_t numero = 0;
    TypeClientIP* record = nullptr;
    return Amont->Serveur().TrouverClientConnecteDIdent(AIdent, numero, record);
  }
  // AAval's order reaches the upstream subscriber on AIdentAmont.
  void Monter(TAval& AAval, TypeIdentConnexion AIdentAmont, const Octets& ADonnees) {
    const size_t avant = AbonneAmont->Receptions.size();
    AAval.Pair->EnvoyerOrdreReseau(AAval.Ident, ADonnees);
    ASSERT_TRUE(Pomper([&] { return AbonneAmont->Receptions.size() == avant + 1; }));
    EXPECT_EQ(AbonneAmont->Receptions.back(),
              (std::pair<uint64_t, Octets>{static_cast<uint64_t>(AIdentAmont), ADonnees}));
  }

  IPtr<tests::TAbonneCommunicationDeTest> AbonneAmont = Creer<tests::TAbonneCommunicationDeTest>();
  IPtr<TQLServeurLicences> Amont;
  IPtr<TQLServeur> Relais;
  IPtr<TQLClient> ClientRelais = Creer<TQLClient>(InformationDe(PQL_KX, TypeVersion::Create({2025})));
};

// Orders the relay's server does not handle go upstream, on the identifier
// the upstream server gave the connection (on the relay's own connection
// without one); the answers come back to the connection they are for. A
// peer that goes is announced upstream by a server of role 0 only.
TEST_P(VclRelais, OrdersGoUpstreamAndAnswersComeBack) {
  EXPECT_EQ(Relais->PartenaireRelais(), ClientRelais.Get());
  EXPECT_EQ(ClientRelais->PartenaireRelais(), Relais.Get());
  TAval a = ConnecterAval(true);
  TAval b = ConnecterAval(true);
  TAval c = ConnecterAval(false);
  ASSERT_NE(a.IdentAmont, 0);
  ASSERT_NE(b.IdentAmont, 0);
  EXPECT_NE(a.IdentAmont, b.IdentAmont);
  Monter(a, a.IdentAmont, {1});
  Monter(b, b.IdentAmont, {2});
  Monter(c, ClientRelais->Client().IdentConnexionDirecte(), {3});

  Amont->EnvoyerDonnees(b.IdentAmont, {22}, 0);
  Amont->EnvoyerDonnees(a.IdentAmont, {11}, 0);
  EXPECT_EQ(b.Pair->RecevoirOrdreReseau(), (std::pair<int32_t, Octets>{b.Ident, {22}}));
  EXPECT_EQ(a.Pair->RecevoirOrdreReseau(), (std::pair<int32_t, Octets>{a.Ident, {11}}));

  // a goes; b's next order reaches upstream after what the relay sent for a.
  a.Pair.reset();
  uint32_t numero = 0;
  TypeClientIP* record = nullptr;
  ASSERT_TRUE(Pomper([&] { return !Relais->Serveur().TrouverClientConnecteDIdent(a.Ident, numero, record); }));
  Monter(b, b.IdentAmont, {4});
  const bool controleur = GetParam();
  EXPECT_EQ(ConnuEnAmont(a.IdentAmont), controleur);
  EXPECT_TRUE(ConnuEnAmont(b.IdentAmont));

  // Unpaired, the relay's server sends nothing upstream.
  RompreRelais(*Relais);
  EXPECT_EQ(ClientRelais->PartenaireRelais(), nullptr);
  const size_t avant = AbonneAmont->Receptions.size();
  b.Pair->EnvoyerOrdreReseau(b.Ident, {5});
  ClientRelais->Client().SendHeartBeat();
  for (int i = 0; i < 20; ++i) TBouclePrincipale::ExecuterTour(5);
  EXPECT_EQ(AbonneAmont->Receptions.size(), avant);
}

// A connection of the relay without a socket of its own (a downstream
// gateway's logical one) is removed once the upstream server identified it,
// and the removal is announced upstream by a server of role 0 only.
TEST_P(VclRelais, AConnectionWithoutSocketGoesOnceIdentifiedUpstream) {
  TAval passerelle = ConnecterAval(false);
  const TypeIdentConnexion logique = Relais->Serveur().ProchainIdentConnexion();
  const TypeParametresDemandeIdentConnexionAvecCanal demande{77, passerelle.Pair->Socket.AdresseLocale(), u"logique"};
  passerelle.Pair->EnvoyerOrdre(passerelle.Ident, CM_DEMANDER_IDENT_CONNEXION, EcrireDemandeIdentConnexion(demande));
  uint32_t numero = 0;
  TypeClientIP* record = nullptr;
  ASSERT_TRUE(Pomper([&] { return Relais->Serveur().TrouverClientConnecteDIdent(logique, numero, record); }));
  EXPECT_EQ(record->SocketClient, nullptr);

  const TypeIdentConnexion amont = Amont->Serveur().ProchainIdentConnexion();
  DemanderIdentAmont(logique, passerelle.Pair->Socket.AdresseLocale());
  ASSERT_TRUE(Pomper([&] { return !Relais->Serveur().TrouverClientConnecteDIdent(logique, numero, record); }));
  // What the relay sent upstream has arrived once the next order has.
  Monter(passerelle, ClientRelais->Client().IdentConnexionDirecte(), {6});
  EXPECT_EQ(ConnuEnAmont(amont), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Serveurs, VclRelais, ::testing::Values(false, true),
                         [](const auto& AInfo) { return AInfo.param ? "Controleur" : "Role0"; });

// Role: the options of the host record this copy's client fills.
TEST(VclClientRole, DISABLED_OptionsHost) {
  auto client = Creer<TQLClient>(InformationDe(PQL_KX, TypeVersion::Create({2025})));
  TEnvoiHostClient host;
  client->Client().RemplirInfosHostClient(0, host);
  test::SignalerAuParent(std::to_string(host.FOptions.Bits));
}

// The switch "SAV" on the command line sets OL_AccesParTokenSAV, the value 2.
TEST(VclClientRole, TheSwitchSAVSetsOption2) {
  for (const auto& [arguments, options] :
       {std::pair<std::vector<std::string>, std::string>{{"-SAV"}, "2"}, {{"-AUTRE"}, "0"}}) {
    auto enfant = test::LancerRoleEnfant("VclClientRole.DISABLED_OptionsHost", arguments);
    EXPECT_EQ(test::LigneRoleEnfant(*enfant), options);
  }
}

}  // namespace
}  // namespace ql::test_VclClient
