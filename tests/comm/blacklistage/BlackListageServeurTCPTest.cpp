#include "comm/blacklistage/BlackListageServeurTCP.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "comm/tcp/CommunicationTcpClient.h"
#include "comm/administration/ErreursActivationDesactivationServeur.h"
#include "comm/blacklistage/GestionLogBlackListage.h"
#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/tcp/VclClient.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "tests/comm/interlocuteurs/BancInvocateurs.h"
#include "comm/tcp/ServiceCommVclCS.h"
#include "comm/blacklistage/StockageParametresSecurite.h"
#include "comm/tcp/VclServeur.h"
#include "framework/application/InformationApplication.h"
#include "framework/base/Format.h"
#include "framework/boucle/Attente.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/reseau/AdresseIp.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "platform/reseau/SocketTcp.h"
#include "security/ExceptionDeconnexionClient.h"
#include "security/I_NotifCSDeconnexion.h"
#include "tests/comm/interlocuteurs/CanalMemoire.h"
#include "tests/comm/tcp/PairOrdresTcpDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_BlackListageServeurTCP {
namespace {

namespace fs = std::filesystem;
using test::TCanalMemoire;
using tests::Pomper;

// A stand-in storage and report that record what the service asks of them.
struct TJournalCompagnons {
  int Lectures = 0;
  int Ecritures = 0;
  std::vector<int32_t> Minuteries;
  std::optional<int32_t> NiveauStocke;
  int Destructions = 0;
};

class TStockageDeTest : public IStockageParametresSecuriteServeurTCP {
 public:
  TStockageDeTest(TBlackListageServeurTCP& AService, TJournalCompagnons& AJournal)
      : FService(AService), FJournal(AJournal) {}
  ~TStockageDeTest() override { ++FJournal.Destructions; }
  void Lire() override {
    ++FJournal.Lectures;
    if (FJournal.NiveauStocke) FService.NiveauSecuriteStocke() = *FJournal.NiveauStocke;
  }
  void Ecrire() override { ++FJournal.Ecritures; }

 private:
  TBlackListageServeurTCP& FService;
  TJournalCompagnons& FJournal;
};

class TRapportDeTest : public IRapportConnexionsServeurTCP {
 public:
  explicit TRapportDeTest(TJournalCompagnons& AJournal) : FJournal(AJournal) {}
  ~TRapportDeTest() override { ++FJournal.Destructions; }
  void DefinirMinuterie(int32_t ANiveau) override { FJournal.Minuteries.push_back(ANiveau); }

 private:
  TJournalCompagnons& FJournal;
};

// Records the blacklisting notifications of an interlocutor, and the
// interlocutor's notification target while each is sent.
class TNotifDeconnexionDeTest : public TImplemente<TObjetInterfacable, INotifCSDeconnexion> {
 public:
  explicit TNotifDeconnexionDeTest(TInterlocuteur* AInterlocuteur) : TImplemente(true), FInterlocuteur(AInterlocuteur) {}
  void SurDeconnexionImminente(TypeModeDeconnexionApplicatif) override {}
  void SurNotificationBlacklistage(TypeModeDeconnexionApplicatif AMode, int64_t ADelai) override {
    Recues.emplace_back(AMode, ADelai);
    if (FInterlocuteur != nullptr) Cibles.push_back(FInterlocuteur->GetIdCibleNotification());
    if (Lever) throw Exception(u"canal rompu");
  }
  bool Lever = false;
  std::vector<std::pair<TypeModeDeconnexionApplicatif, int64_t>> Recues;
  std::vector<TGUID> Cibles;

 private:
  TInterlocuteur* FInterlocuteur;
};

// A client's identification record.
String InfoClient(StringView AVersion, StringView AModule = u"KAP_Client") {
  return String(u"{\"IDProduit\":\"VELMORA\",\"Produit\":\"PQL_KX\",\"Module\":\"") + String(AModule) +
         u"\",\"Version\":\"" + String(AVersion) +
         u"\",\"Plateforme\":\"win64\",\"Pays\":\"FRANCE\",\"Poste\":\"poste7\",\"UtilisateurWindows\":\"jdupont\"}";
}

// The description the TCP server gives a channel.
String NomCanal(StringView AAdresse, int ANumero) {
  return Format(u"{\"type\":\"tcp\",\"role\":\"server\",\"localaddress\":\"127.0.0.1:21200\",\"remoteaddress\":"
                u"\"%s:%d\",\"id\":\"CN_%d\"}",
                String(AAdresse), 50000 + ANumero, ANumero);
}

TAdresseIp Ip(StringView ATexte) { return ChaineEnAdresseIp(ATexte); }

class BlackListageServeurTCP : public ::testing::Test {
 protected:
  void TearDown() override {
    Service = nullptr;
    Canaux.clear();
    for (auto it = Interlocuteurs.rbegin(); it != Interlocuteurs.rend(); ++it) (*it)->Fermer();
  }

  // The service as the composition root makes it, with stand-in companions,
  // then subscribed to the channel list.
  void CreerService() {
    TParametresBlackListageServeurTCP parametres = Parametres();
    parametres.CreerStockage = [this](TBlackListageServeurTCP& AService) {
      return std::make_unique<TStockageDeTest>(AService, Compagnons);
    };
    parametres.CreerRapport = [this](TBlackListageServeurTCP&) { return std::make_unique<TRapportDeTest>(Compagnons); };
    Service = Creer<TBlackListageServeurTCP>(std::move(parametres));
    Service->AbonnerServiceCommunication(ListeCanaux);
  }
  // What the composition root gives the service, but its companions.
  TParametresBlackListageServeurTCP Parametres() {
    TParametresBlackListageServeurTCP parametres;
    parametres.EmplacementFiltre = Emplacement;
    parametres.InfoApplication = Information;
    parametres.GestionEvenementsLogin = Login;
    parametres.AbonnesGestionPublication = Publication;
    parametres.ServeursControles = (1u << KAP_ServeurDonnees) | (1u << KAP_ServeurHttp);
    parametres.ClientsControles =
        (1u << KAP_Client) | (1u << KAP_ServeurHttp) | (1u << KAP_ServiceWeb) | (1u << KAP_ClientEchangeData);
    parametres.Horloge = Horloge;
    return parametres;
  }
  IPtr<IAbonneCommunication> Canal() { return ListeCanaux->InvocateurDe<IAbonneCommunication>(); }
  IPtr<TInterlocuteur> Nouveau(uint32_t ARoles, IPtr<IRefJsonObject> AInfo = nullptr) {
    TypeCreationInterlocuteur creation;
    creation.Roles = ARoles;
    creation.InfoProtection = std::move(AInfo);
    Interlocuteurs.push_back(Creer<TInterlocuteur>(creation));
    return Interlocuteurs.back();
  }
  // A client joined to AServeur through a channel whose server end has the
  // description ANomCanal.
  IPtr<TInterlocuteur> Joindre(const IPtr<TInterlocuteur>& AServeur, const String& AInfoClient, const String& ANomCanal,
                               TCanalMemoire*& ACanal) {
    const IPtr<TInterlocuteur> client = Nouveau(0x4, RefJsonObjectDepuisChaine(AInfoClient));
    Canaux.push_back(std::make_unique<TCanalMemoire>(client.Get(), AServeur.Get()));
    ACanal = Canaux.back().get();
    ACanal->CoteA->InfoProtection = RefJsonObjectDepuisChaine(u"{\"type\":\"tcp\",\"role\":\"client\"}");
    ACanal->CoteB->InfoProtection = RefJsonObjectDepuisChaine(ANomCanal);
    client->AnnoncerInterlocuteursConnectes(ACanal->CoteA);
    AServeur->AnnoncerInterlocuteursConnectes(ACanal->CoteB);
    return client;
  }
  // The controller-side interlocutor followed by the service, with a
  // recorder of its blacklisting notifications, and two channels from
  // 10.0.0.5 of which the first carries an identified client.
  struct TCanauxDUneAdresse {
    IPtr<TInterlocuteur> Serveur;
    IPtr<TNotifDeconnexionDeTest> Notifications;
    TCanalMemoire* Memoire = nullptr;
  };
  TCanauxDUneAdresse OuvrirDeuxCanauxDontUnIdentifie() {
    TCanauxDUneAdresse canaux;
    canaux.Serveur = Nouveau(0x2000);
    Service->AbonnerInterlocuteur(IPtr<IInterlocuteur>(canaux.Serveur));
    canaux.Notifications = Creer<TNotifDeconnexionDeTest>(canaux.Serveur.Get());
    canaux.Serveur->GetNotificationsCS()->GetInvocateur<INotifCSDeconnexion>()->AjouterAbonne(
        IPtr<IInterface>(canaux.Notifications));
    Canal()->TraiterOuvertureCanal(1, NomCanal(u"10.0.0.5", 1));
    Canal()->TraiterOuvertureCanal(2, NomCanal(u"10.0.0.5", 2));
    Joindre(canaux.Serveur, InfoClient(u"2025.8.1"), NomCanal(u"10.0.0.5", 1), canaux.Memoire);
    return canaux;
  }
  // The service's row of the entity; nothing when there is none.
  std::optional<TypeIPPosteConnecte> Ligne(StringView AIp, StringView AIdentifiant = u"") {
    for (const TypeIPPosteConnecte& ligne : Service->ListeIPPostesConnectes())
      if (ligne.IP == Ip(AIp) && ligne.IdentifiantMachine == AIdentifiant) return ligne;
    return std::nullopt;
  }
  bool Autorise(StringView AIp) {
    platform::TAdresseSocket adresse = platform::AdresseDepuisOctets(Ip(AIp), 5000);
    return Emplacement->Get()->Accepter(adresse);
  }

  IPtr<IInformationApplication> Information = Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({2025, 1, 4, 7}), win64, FRANCE, seAucune);
  std::shared_ptr<TRefFiltreSocketsTcp> Emplacement = std::make_shared<TRefFiltreSocketsTcp>();
  IPtr<IGestionEvenementsLogin> Login = Creer<TGestionEvenementsLogin>();
  IPtr<IInvocateurMultipleInterface> Publication = ListeAbonnesGestionPublication();
  IPtr<IInvocateurMultipleInterface> ListeCanaux = TInvocateurMultiple::CreerInvocateur<IAbonneCommunication>(geiAbandonner);
  IPtr<test::THorlogeManuelle> Horloge = Creer<test::THorlogeManuelle>();
  TJournalCompagnons Compagnons;
  IPtr<TBlackListageServeurTCP> Service;
  std::vector<IPtr<TInterlocuteur>> Interlocuteurs;
  std::vector<std::unique_ptr<TCanalMemoire>> Canaux;
};

// ---- Levels and modes

struct TCasNiveau {
  int32_t Niveau;
  bool ModeMachine;
  bool PasDeBlacklistage;
  bool Desactive;
  uint32_t SeuilIp, SeuilMachine;
  int64_t DelaiIp, DelaiMachine;
  uint32_t ValeurIp, ValeurMachine;
  int32_t LignesMax;
  int64_t Permanence;
  uint32_t PresenceParSeconde, SilencePresence;
};

// Each level's constants, in workstation mode, in IP-only mode and without
// blacklisting; the modes start from the level's own workstation threshold,
// so applying a level twice gives the same values.
TEST_F(BlackListageServeurTCP, EachLevelSetsItsConstants) {
  const TCasNiveau cas[] = {
      {2, true, false, false, 5000, 500, 119000, 59000, 300, 300, 1000, 1860000, 200, 5},
      {2, false, false, false, 500, 500, 59000, 59000, 300, 300, 1000, 1860000, 200, 5},
      {3, true, false, false, 3000, 300, 119000, 59000, 200, 200, 1000, 1860000, 100, 20},
      {3, true, true, false, 3000000, 300000, 119000, 59000, 200, 200, 1000, 1860000, 100, 20},
      {4, true, false, false, 3000, 300, 600000, 300000, 200, 200, 500, 660000, 50, 30},
      {4, false, true, false, 300000, 300000, 300000, 300000, 200, 200, 500, 660000, 50, 30},
      {1, true, false, true, 3000, 300, 600000, 300000, 200, 200, 500, 3540000, 1000, 0},
  };
  CreerService();
  EXPECT_EQ(Compagnons.Lectures, 1);
  EXPECT_EQ(Compagnons.Minuteries, std::vector<int32_t>{3});
  for (const TCasNiveau& c : cas) {
    for (int fois = 0; fois < 2; ++fois) {
      Service->SetModeBlackListageMachine(c.ModeMachine);
      Service->SetModePasDeBlacklistage(c.PasDeBlacklistage);
      Service->SetNiveauSecurite(c.Niveau);
    }
    const TBlackListageClientServeur& moteur = Service->Moteur();
    SCOPED_TRACE(testing::Message() << "niveau " << c.Niveau << " machine " << c.ModeMachine);
    EXPECT_EQ(Service->GetNiveauSecurite(), c.Niveau);
    EXPECT_EQ(moteur.FDesactiverLaBlackListe, c.Desactive);
    EXPECT_EQ(moteur.GetLimiteBlackListage(EntiteIP), c.SeuilIp);
    EXPECT_EQ(moteur.GetLimiteBlackListage(EntiteMachine), c.SeuilMachine);
    EXPECT_EQ(moteur.GetDelaiSortieBlackList(EntiteIP), c.DelaiIp);
    EXPECT_EQ(moteur.GetDelaiSortieBlackList(EntiteMachine), c.DelaiMachine);
    EXPECT_EQ(moteur.GetValeurSortieBlacklistage(EntiteIP), c.ValeurIp);
    EXPECT_EQ(moteur.GetValeurSortieBlacklistage(EntiteMachine), c.ValeurMachine);
    EXPECT_EQ(moteur.FLimiteNombreEnregistrementBlackList, c.LignesMax);
    EXPECT_EQ(moteur.FDelaiDePermanenceDansLaBlackListe, c.Permanence);
    EXPECT_EQ(Service->LimitationDemandeDePresence().FNombreSignalerPresenceParSecondeMaximum, c.PresenceParSeconde);
    EXPECT_EQ(Service->LimitationDemandeDePresence().FDelaiLimitationPourLesDemandesDePresenceEnSecondes,
              c.SilencePresence);
    EXPECT_EQ(Compagnons.Minuteries.back(), c.Niveau);
  }
  EXPECT_EQ(Compagnons.Ecritures, 3 * 2 * static_cast<int>(std::size(cas)));
}

// A level outside 1 to 4 (0, 7) keeps the constants and the presence
// limits but forgets the entities; a stored level is read before the level
// is applied.
TEST_F(BlackListageServeurTCP, LevelsOutsideOneToFourKeepTheConstantsButClearTheTable) {
  Compagnons.NiveauStocke = 2;
  CreerService();
  EXPECT_EQ(Service->GetNiveauSecurite(), 2);
  EXPECT_EQ(Service->Moteur().GetLimiteBlackListage(EntiteIP), 5000u);
  for (const int32_t niveau : {0, 7}) {
    SCOPED_TRACE(testing::Message() << "niveau " << niveau);
    Canal()->TraiterOuvertureCanal(1, NomCanal(u"10.0.0.5", 1));
    ASSERT_EQ(Service->ListeIPPostesConnectes().size(), 1u);
    Service->SetNiveauSecurite(niveau);
    EXPECT_EQ(Service->GetNiveauSecurite(), niveau);
    EXPECT_TRUE(Service->ListeIPPostesConnectes().empty());
    EXPECT_EQ(Service->Moteur().GetLimiteBlackListage(EntiteIP), 5000u);
    EXPECT_EQ(Service->Moteur().GetDelaiSortieBlackList(EntiteMachine), 59000);
    EXPECT_EQ(Service->LimitationDemandeDePresence().FNombreSignalerPresenceParSecondeMaximum, 200u);
    EXPECT_EQ(Service->LimitationDemandeDePresence().FDelaiLimitationPourLesDemandesDePresenceEnSecondes, 5u);
    EXPECT_EQ(Compagnons.Minuteries.back(), niveau);
    Canal()->TraiterFermetureCanal(1);
  }
}

// ---- Channels and counting

// Level 3, workstation mode: 1500 connections without identification make
// 3000 points and refuse the address; an identified workstation gives 2
// points back to its address.
TEST_F(BlackListageServeurTCP, AnAddressReachesItsThresholdAt1500Connections) {
  CreerService();
  const IPtr<IAbonneCommunication> canal = Canal();
  for (int i = 1; i < 1500; ++i) canal->TraiterOuvertureCanal(i, NomCanal(u"10.0.0.5", i));
  EXPECT_TRUE(Autorise(u"10.0.0.5"));
  EXPECT_EQ(Ligne(u"10.0.0.5")->PointBlackList, 2998u);
  EXPECT_EQ(Service->Canaux().size(), 1499u);

  const IPtr<TInterlocuteur> serveur = Nouveau(0x2000);
  Service->AbonnerInterlocuteur(IPtr<IInterlocuteur>(serveur));
  TCanalMemoire* memoire = nullptr;
  // The server reports the client's identifier as the client joins: its
  // workstation is identified.
  const IPtr<TInterlocuteur> client = Joindre(serveur, InfoClient(u"2025.8.1"), NomCanal(u"10.0.0.5", 1), memoire);
  EXPECT_EQ(Ligne(u"10.0.0.5")->PointBlackList, 2996u);
  const TypeInfoCanal& infos = Service->Canaux().begin()->second;
  EXPECT_EQ(infos.IdBlacklistage, u"poste7 / jdupont");
  // The identifier reported is the client's image of the server, where
  // notifications go.
  EXPECT_EQ(serveur->IdentifiantsImages(), std::vector<TGUID>{infos.IdInterlocuteur});
  EXPECT_EQ(infos.InterlocuteurLocal, IPtr<IInterlocuteur>(serveur));

  canal->TraiterOuvertureCanal(1500, NomCanal(u"10.0.0.5", 1500));
  canal->TraiterOuvertureCanal(1501, NomCanal(u"10.0.0.5", 1501));
  EXPECT_FALSE(Autorise(u"10.0.0.5"));
  EXPECT_TRUE(Autorise(u"10.0.0.6"));
  // A closed channel leaves the table.
  canal->TraiterFermetureCanal(2);
  EXPECT_EQ(Service->Canaux().size(), 1500u);
}

// A description without address, or with an invalid one, raises and records
// nothing; IPv4-mapped and bracketed IPv6 addresses are read as the peer's.
TEST_F(BlackListageServeurTCP, ChannelDescriptionsAreCheckedAndUnmapped) {
  CreerService();
  EXPECT_EQ(MessageLeve([&] { Canal()->TraiterOuvertureCanal(1, u"{\"type\":\"tcp\",\"id\":\"CN_1\"}"); }),
            u"Les informations de protection sont incomplètes.");
  EXPECT_EQ(MessageLeve([&] { Canal()->TraiterOuvertureCanal(2, NomCanal(u"10.0.0.999", 2)); }),
            u"\"10.0.0.999\" n'est pas une adresse IP valide.");
  EXPECT_TRUE(Service->Canaux().empty());
  Canal()->TraiterOuvertureCanal(3, NomCanal(u"[::ffff:a00:7]", 3));
  Canal()->TraiterOuvertureCanal(4, NomCanal(u"[2001:db8::1]", 4));
  ASSERT_EQ(Service->Canaux().size(), 2u);
  EXPECT_TRUE(Ligne(u"10.0.0.7") .has_value());
  EXPECT_TRUE(Ligne(u"2001:db8::1").has_value());
}

// A refused workstation: its identified channel is told the exit delay and
// closed; the channel of the same address that never identified a
// workstation is left. Errors of gravity 0 and 2 count nothing.
TEST_F(BlackListageServeurTCP, ARefusedWorkstationIsToldAndClosed) {
  CreerService();
  const TCanauxDUneAdresse canaux = OuvrirDeuxCanauxDontUnIdentifie();

  Canal()->TraiterErreur(1, u"ponctuelle", 0);
  Canal()->TraiterErreur(1, u"fatale", 2);
  EXPECT_FALSE(Ligne(u"10.0.0.5", u"poste7 / jdupont"));
  EXPECT_TRUE(canaux.Notifications->Recues.empty());

  Canal()->TraiterErreur(1, u"Format incompatible", kGraviteErreurIncompatibilite);
  const std::optional<TypeIPPosteConnecte> poste = Ligne(u"10.0.0.5", u"poste7 / jdupont");
  ASSERT_TRUE(poste);
  EXPECT_TRUE(poste->EnBlackListe);
  ASSERT_EQ(canaux.Notifications->Recues.size(), 1u);
  EXPECT_EQ(canaux.Notifications->Recues[0], std::make_pair(MDA_AdresseIpBlacklistee, int64_t{59000}));
  // Sent to the client's image of the server only; the target is then put
  // back.
  EXPECT_EQ(canaux.Notifications->Cibles, canaux.Serveur->IdentifiantsImages());
  EXPECT_EQ(canaux.Serveur->GetIdCibleNotification(), TGUID{});
  EXPECT_EQ(canaux.Memoire->CoteB->Fermetures, 1);
  // The address itself is not refused: the other channel stays.
  EXPECT_TRUE(Autorise(u"10.0.0.5"));
}

// IP-only mode at level 2: five failed direct logins refuse the address; the identified channel of the address is told 59000 ms and
// closed; indirect answers and unknown channels count nothing.
TEST_F(BlackListageServeurTCP, LoginFailuresRefuseTheAddressInIpOnlyMode) {
  CreerService();
  Service->SetModeBlackListageMachine(false);
  Service->SetNiveauSecurite(2);
  const TCanauxDUneAdresse canaux = OuvrirDeuxCanauxDontUnIdentifie();
  // 2 connections, 1 identification: 1 point.
  EXPECT_EQ(Ligne(u"10.0.0.5")->PointBlackList, 1u);

  TGestionnaireInvocateursMultiples& evenements = Login->GetGestionnaireInvocateurs();
  const auto identification = evenements.GetInvocateur<TEvenementReponseIdentificationServeur>()->Invocateur();
  const auto pin = evenements.GetInvocateur<TEvenementVerificationCodePIN>()->Invocateur();
  identification(NomCanal(u"10.0.0.5", 2), TGUID{}, false, 0, 0, u"", RRL_LoginInconnu);
  identification(NomCanal(u"10.0.0.9", 9), TGUID{}, true, 0, 0, u"", RRL_LoginInconnu);
  identification(NomCanal(u"10.0.0.5", 2), TGUID{}, true, 0, 0, u"", RRL_LoginOk);
  pin(NomCanal(u"10.0.0.5", 2), TGUID{}, true, true);
  EXPECT_EQ(Ligne(u"10.0.0.5")->PointBlackList, 1u);
  for (int i = 0; i < 4; ++i) identification(NomCanal(u"10.0.0.5", 2), TGUID{}, true, 0, 0, u"", RRL_MotDePasseIncorrect);
  EXPECT_TRUE(canaux.Notifications->Recues.empty());
  EXPECT_TRUE(Autorise(u"10.0.0.5"));
  // A notification that fails does not keep the channel open; the failure
  // reaches the notifier.
  canaux.Notifications->Lever = true;
  EXPECT_EQ(MessageLeve([&] { pin(NomCanal(u"10.0.0.5", 2), TGUID{}, true, false); }), u"canal rompu");
  EXPECT_FALSE(Autorise(u"10.0.0.5"));
  ASSERT_EQ(canaux.Notifications->Recues.size(), 1u);
  EXPECT_EQ(canaux.Notifications->Recues[0].second, 59000);
  EXPECT_EQ(canaux.Memoire->CoteB->Fermetures, 1);
}

// ---- The application check

TEST_F(BlackListageServeurTCP, TheApplicationCheckRefusesOtherVersionsAndKinds) {
  CreerService();
  TypeBlocsIpBlacklistage blocs;
  blocs[ParametreSecurite_AdresseServeur] = {ChaineEnBlocIp(u"10.0.0.0/24")};
  Service->SetBlocsIpBlacklistage(blocs);
  Service->SetFiltrage(true, true);
  // Clients may not connect from a server's address.
  Service->SetInterdictionApplication(0x8);
  const IPtr<TInterlocuteur> serveur = Nouveau(0x2000);
  Service->AbonnerInterlocuteur(IPtr<IInterlocuteur>(serveur));
  const IPtr<IAbonneInterlocuteur> abonnes = serveur->GetAbonnes()->InvocateurDe<IAbonneInterlocuteur>();
  struct TCas {
    String Info;
    StringView Adresse;
    bool Accepte;
  };
  const TCas cas[] = {
      {InfoClient(u"2025.8.1"), u"10.0.1.5", true},
      {InfoClient(u"2025.255.3"), u"10.0.1.5", true},   // same main version
      {InfoClient(u"2025.256.1"), u"10.0.1.5", false},  // another main version
      {InfoClient(u"2024.8.1"), u"10.0.1.5", false},
      {InfoClient(u"2025.8.1"), u"10.0.0.5", false},  // a client from a server's address
      {InfoClient(u"2025.8.1", u"KAP_Controleur"), u"10.0.1.5", false},
      {u"{}", u"10.0.1.5", false},  // no identification record
  };
  int numero = 0;
  for (const TCas& c : cas) {
    ++numero;
    const String nom = NomCanal(c.Adresse, numero);
    Canal()->TraiterOuvertureCanal(numero, nom);
    TCanalMemoire* memoire = nullptr;
    const IPtr<TInterlocuteur> client = Joindre(serveur, c.Info, nom, memoire);
    std::vector<uint8_t> exception;
    abonnes->SurVerificationContraintesApplicatives(client->GetIdentifiant(), exception);
    SCOPED_TRACE(testing::Message() << numero);
    if (c.Accepte) {
      EXPECT_TRUE(exception.empty());
      continue;
    }
    ASSERT_FALSE(exception.empty());
    const std::unique_ptr<Exception> lue = ExceptionDepuisOctets(exception);
    const auto* deconnexion = dynamic_cast<const EExceptionDeconnexionClient*>(lue.get());
    ASSERT_NE(deconnexion, nullptr);
    EXPECT_EQ(deconnexion->ModeDeconnexion(), MDA_AdresseIpInterditeACeTypeDeClient);
  }
  // A refusal already written is kept; a caller without known channel passes.
  std::vector<uint8_t> deja{1, 2, 3};
  abonnes->SurVerificationContraintesApplicatives(Interlocuteurs.back()->GetIdentifiant(), deja);
  EXPECT_EQ(deja, (std::vector<uint8_t>{1, 2, 3}));
  std::vector<uint8_t> inconnu;
  abonnes->SurVerificationContraintesApplicatives(CreerGUID(), inconnu);
  EXPECT_TRUE(inconnu.empty());
}

// ---- Filtering, pre-activation and destruction

TEST_F(BlackListageServeurTCP, TheFilterTakesOnlyIpFamiliesAndThePreActivationCheckRuns) {
  CreerService();
  platform::TAdresseSocket autreFamille;
  autreFamille.Octets[0] = 1;  // AF_UNIX
  EXPECT_FALSE(Emplacement->Get()->Accepter(autreFamille));
  EXPECT_TRUE(Autorise(u"::1"));

  const IPtr<IAbonneGestionPublication> participants = Publication->InvocateurDe<IAbonneGestionPublication>();
  participants->SurPreMiseEnService();
  Service->SetFiltrage(false, false);
  EXPECT_EQ(MessageLeve<EErreurMiseEnServiceParametresSecuriteIncorrects>([&] { participants->SurPreMiseEnService(); }),
            u"Aucune adresse n'est autorisée. Vérifier les paramètres de sécurité.");
  EXPECT_FALSE(Autorise(u"10.0.0.1"));
  TypeBlocsIpBlacklistage blocs;
  blocs[ParametreSecurite_AdresseControlee] = {ChaineEnBlocIp(u"10.0.0.0/24")};
  Service->SetBlocsIpBlacklistage(blocs);
  participants->SurPreMiseEnService();
  EXPECT_TRUE(Autorise(u"10.0.0.1"));
  int32_t niveau = 0;
  bool filtrage = true, interdiction = true;
  TypeParametreInterdictionApplication masque;
  TypeBlocsIpBlacklistage lus;
  Service->SetInterdictionApplication(0x8);
  Service->LireParametresSecurite(niveau, filtrage, interdiction, masque, lus);
  EXPECT_EQ(niveau, 3);
  EXPECT_FALSE(filtrage);
  EXPECT_FALSE(interdiction);
  EXPECT_EQ(masque.FValeur, 0x8u);
  EXPECT_EQ(lus, blocs);
}

// ---- With its real companions: the settings file and the report

// The statistics-log registry, as the controller's list keeps it.
class TRegistreLogStatistiquesDeTest : public TImplemente<TObjetInterfacable, IListeFournisseurLogStatistiques> {
 public:
  TRegistreLogStatistiquesDeTest() : TImplemente(true) {}
  void Ajouter(const IPtr<IFournisseurLogStatistiques>& AFournisseur) override {
    Fournisseurs.push_back(AFournisseur);
  }
  void Retirer(const IPtr<IFournisseurLogStatistiques>& AFournisseur) override {
    std::erase(Fournisseurs, AFournisseur);
  }
  void Vider() override { Fournisseurs.clear(); }
  int32_t GetNombre() override { return static_cast<int32_t>(Fournisseurs.size()); }
  IPtr<IFournisseurLogStatistiques> GetFournisseur(int32_t AIndice) override {
    return Fournisseurs.at(static_cast<size_t>(AIndice));
  }
  void TransfererLogHier(StringView /*ADossierExport*/, int32_t /*ANbJours*/) override {}
  std::vector<IPtr<IFournisseurLogStatistiques>> Fournisseurs;
};

class BlackListageServeurTCPParametres : public BlackListageServeurTCP {
 protected:
  fs::path Fichier() const { return Dossier.Chemin() / "config.xcfg"; }
  fs::path Journaux() const { return Dossier.Chemin() / "Journaux"; }
  void EcrireFichier(const std::string& ANoeuds) {
    std::ofstream(Fichier(), std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT VERSION=\"1.0\">"
                                               << ANoeuds << "</ROOT>";
  }
  // A start of the controller: the service made as the composition root
  // makes it, over the settings file read anew.
  void Demarrer() {
    Service = nullptr;
    TParametresBlackListageServeurTCP parametres = Parametres();
    parametres.RepertoireJournaux = Utf8VersString(Journaux().string());
    parametres.SousRepertoireRapport = u"connexions_controleur";
    parametres.CreerStockage = CreateurStockageParametresSecurite(
        Creer<TPersistanceParametresApplicatif>(Utf8VersString(Fichier().string()), nullptr, u"1.0"));
    parametres.CreerRapport = CreateurRapportConnexionsServeurTCP(Registre, [this] { return Maintenant; });
    Service = Creer<TBlackListageServeurTCP>(std::move(parametres));
    Service->AbonnerServiceCommunication(ListeCanaux);
  }
  // The service's report, as the registry holds it.
  TGestionLogBlackListage& Rapport() {
    EXPECT_EQ(Registre->Fournisseurs.size(), 1u);
    auto* rapport = dynamic_cast<TGestionLogBlackListage*>(Registre->Fournisseurs.at(0).Get());
    EXPECT_NE(rapport, nullptr);
    return *rapport;
  }
  void AttendreMinuterie(int64_t AIntervalle, bool AActive) {
    EXPECT_EQ(Rapport().Minuterie().Intervalle(), AIntervalle);
    EXPECT_EQ(Rapport().Minuterie().Active(), AActive);
  }

  TDossierTemporaireTest Dossier;
  IPtr<TRegistreLogStatistiquesDeTest> Registre = Creer<TRegistreLogStatistiquesDeTest>();
  TDateTime Maintenant = EncoderDate(2026, 12, 15) + EncoderHeure(8, 0, 0, 0);
};

// No stored node: the engine's defaults and level 3, and nothing written
// (no file made when there is none). The report joins the registry, writes
// under the journals folder and reports every 30 minutes.
TEST_F(BlackListageServeurTCPParametres, WithoutStoredSettingsTheDefaultsHoldAndNothingIsWritten) {
  Demarrer();
  EXPECT_FALSE(fs::exists(Fichier()));
  EcrireFichier("<Autre/>");
  const std::string avant = test::ContenuFichier(Fichier());
  Demarrer();
  EXPECT_EQ(test::ContenuFichier(Fichier()), avant);
  EXPECT_EQ(Service->GetNiveauSecurite(), 3);
  EXPECT_TRUE(Service->GetModeBlackListageMachine());
  EXPECT_FALSE(Service->GetModePasDeBlacklistage());
  EXPECT_EQ(Service->Moteur().GetLimiteBlackListage(EntiteIP), 3000u);
  EXPECT_EQ(Service->Moteur().GetBlocsIpBlacklistage(), TypeBlocsIpBlacklistage{});

  EXPECT_EQ(Rapport().GetNomDossier(), u"ConnexionsTCP");
  const fs::path fichierRapport = Journaux() / "connexions_controleur" / "2026-12-15.log";
  EXPECT_EQ(Rapport().GetFichiersDuJour(0), std::vector<String>{Utf8VersString(fichierRapport.string())});
  AttendreMinuterie(1800000, true);
  // The report reads the service's entity table.
  Canal()->TraiterOuvertureCanal(1, NomCanal(u"10.0.0.5", 1));
  Rapport().EcrireRapport();
  EXPECT_NE(test::ContenuFichier(fichierRapport).find("10.0.0.5"), std::string::npos);
}

// A stored level outside 1 to 4 keeps level 3; the rest of the node is
// applied with that level's constants.
TEST_F(BlackListageServeurTCPParametres, AStoredLevel7KeepsTheCurrentLevel) {
  EcrireFichier(
      "<ParametresSecuriteClientServeur VERSION=\"2\"><NiveauSecurite>7</NiveauSecurite>"
      "<ActiverModeMachine>false</ActiverModeMachine></ParametresSecuriteClientServeur>");
  Demarrer();
  EXPECT_EQ(Service->GetNiveauSecurite(), 3);
  EXPECT_FALSE(Service->GetModeBlackListageMachine());
  EXPECT_EQ(Service->Moteur().GetLimiteBlackListage(EntiteIP), 300u);
  EXPECT_EQ(Service->Moteur().GetDelaiSortieBlackList(EntiteIP), 59000);
  AttendreMinuterie(1800000, true);
}

// Each change made through the interface is saved; a second service over
// the same file reads it all back and applies it.
TEST_F(BlackListageServeurTCPParametres, ChangesThroughTheServiceAreReadBackAfterARestart) {
  Demarrer();
  IBlackListageServeurTCP& service = *Service;
  TypeBlocsIpBlacklistage blocs;
  blocs[ParametreSecurite_AdresseControlee] = {ChaineEnBlocIp(u"10.0.0.0/8"), ChaineEnBlocIp(u"192.168.1.0/24")};
  blocs[ParametreSecurite_AdresseInterdite] = {ChaineEnBlocIp(u"2001:db8::/32")};
  const std::vector<std::function<void()>> changements = {
      [&] { service.SetNiveauSecurite(4); },
      [&] { service.SetModeBlackListageMachine(false); },
      [&] { service.SetModePasDeBlacklistage(true); },
      [&] { service.SetFiltrage(true, false); },
      [&] { service.SetInterdictionApplication(0x80000009u); },
      [&] { service.SetBlocsIpBlacklistage(blocs); },
  };
  std::string precedent = test::ContenuFichier(Fichier());
  for (size_t i = 0; i < changements.size(); ++i) {
    changements[i]();
    const std::string texte = test::ContenuFichier(Fichier());
    EXPECT_NE(texte, precedent) << "change " << i << " not saved";
    precedent = texte;
  }

  Demarrer();
  int32_t niveau = 0;
  bool filtrage = false, interdiction = true;
  TypeParametreInterdictionApplication masque;
  TypeBlocsIpBlacklistage lus;
  Service->LireParametresSecurite(niveau, filtrage, interdiction, masque, lus);
  EXPECT_EQ(niveau, 4);
  EXPECT_TRUE(filtrage);
  EXPECT_FALSE(interdiction);
  EXPECT_EQ(masque.FValeur, 0x80000009u);
  EXPECT_EQ(lus, blocs);
  EXPECT_FALSE(Service->GetModeBlackListageMachine());
  EXPECT_TRUE(Service->GetModePasDeBlacklistage());
  // Level 4 in IP-only mode without blacklisting, applied at start.
  EXPECT_EQ(Service->Moteur().GetLimiteBlackListage(EntiteIP), 300000u);
  EXPECT_EQ(Service->LimitationDemandeDePresence().FNombreSignalerPresenceParSecondeMaximum, 50u);
  AttendreMinuterie(600000, true);
  // Reading at start writes nothing.
  EXPECT_EQ(test::ContenuFichier(Fichier()), precedent);
}

// The report's timer follows each level set; a level outside 1 to 4 leaves
// it as it was.
TEST_F(BlackListageServeurTCPParametres, TheLevelRearmsTheReportTimer) {
  Demarrer();
  const struct {
    int32_t Niveau;
    int64_t Intervalle;
    bool Active;
  } cas[] = {{4, 600000, true}, {0, 600000, true}, {1, 1800000, false}, {2, 1800000, true}, {4, 600000, true}};
  for (const auto& c : cas) {
    Service->SetNiveauSecurite(c.Niveau);
    SCOPED_TRACE(testing::Message() << "niveau " << c.Niveau);
    AttendreMinuterie(c.Intervalle, c.Active);
  }
}

TEST_F(BlackListageServeurTCPParametres, DestructionLeavesNothingSubscribed) {
  const IPtr<TInterlocuteur> serveur = Nouveau(0x2000);
  const int32_t abonnesInterlocuteur = serveur->GetAbonnes()->NombreAbonnes();
  Demarrer();
  Service->AbonnerInterlocuteur(IPtr<IInterlocuteur>(serveur));
  TGestionnaireInvocateursMultiples& evenements = Login->GetGestionnaireInvocateurs();
  EXPECT_EQ(ListeCanaux->NombreAbonnes(), 1);
  EXPECT_EQ(Publication->NombreAbonnes(), 1);
  EXPECT_EQ(serveur->GetAbonnes()->NombreAbonnes(), abonnesInterlocuteur + 1);
  EXPECT_EQ(evenements.GetInvocateur<TEvenementVerificationCodeReinitPIN>()->NombreAbonnes(), 1);
  EXPECT_EQ(Registre->Fournisseurs.size(), 1u);
  ASSERT_TRUE(Emplacement->Get());
  const IPtr<IFiltreSockets> filtre = Emplacement->Get();

  Service = nullptr;
  EXPECT_EQ(ListeCanaux->NombreAbonnes(), 0);
  EXPECT_EQ(Publication->NombreAbonnes(), 0);
  EXPECT_EQ(serveur->GetAbonnes()->NombreAbonnes(), abonnesInterlocuteur);
  EXPECT_EQ(evenements.GetInvocateur<TEvenementReponseIdentificationServeur>()->NombreAbonnes(), 0);
  EXPECT_EQ(evenements.GetInvocateur<TEvenementReponseAuthentificationServeur>()->NombreAbonnes(), 0);
  EXPECT_EQ(evenements.GetInvocateur<TEvenementVerificationCodePIN>()->NombreAbonnes(), 0);
  EXPECT_EQ(evenements.GetInvocateur<TEvenementVerificationCodeReinitPIN>()->NombreAbonnes(), 0);
  EXPECT_TRUE(Registre->Fournisseurs.empty());
  EXPECT_FALSE(Emplacement->Get());
  // A filter still held elsewhere refuses once its service is gone.
  EXPECT_FALSE(filtre->Accepter(platform::AdresseDepuisOctets(Ip(u"10.0.0.1"), 5000)));
}

// Stored settings that cannot be read stop the service's creation, which
// leaves nothing behind pointing to it.
TEST_F(BlackListageServeurTCPParametres, UnreadableSettingsLeaveNothingBehind) {
  EcrireFichier(
      "<ParametresSecuriteClientServeur VERSION=\"2\"><AdressesIPBlacklistage>"
      "<IP genre=\"Inconnu\" debut=\"10.0.0.1\" fin=\"10.0.0.2\"/></AdressesIPBlacklistage>"
      "</ParametresSecuriteClientServeur>");
  EXPECT_EQ(MessageLeve([&] { Demarrer(); }),
            ChargerChaineRessource(BlackListageClientServeur_RS_GenreParametreInconnu));
  EXPECT_FALSE(Service);
  EXPECT_FALSE(Emplacement->Get());
  EXPECT_EQ(Publication->NombreAbonnes(), 0);
  EXPECT_EQ(Login->GetGestionnaireInvocateurs().GetInvocateur<TEvenementVerificationCodePIN>()->NombreAbonnes(), 0);
  EXPECT_TRUE(Registre->Fournisseurs.empty());
}

// The stand-in companions are freed with the service.
TEST_F(BlackListageServeurTCP, TheCompanionsGoWithTheService) {
  CreerService();
  Service = nullptr;
  EXPECT_EQ(Compagnons.Destructions, 2);
}

// ---- Through the TCP server on 127.0.0.1

class BlackListageServeurTCPReseau : public BlackListageServeurTCP {
 protected:
  void SetUp() override {
    CreerService();
    Serveur->SetAdresseLocale(u"127.0.0.1");
    ServiceTcp = Creer<TServiceCommVclCS>(Serveur, Creer<TAttenteBloquante>());
    Service->AbonnerServiceCommunication(ServiceTcp->GetAbonnes());
    ServiceTcp->Demarrer();
    ServiceTcp->Executer();
  }
  void TearDown() override {
    Serveur->Serveur().Desactiver();
    ServiceTcp->Executer();
    BlackListageServeurTCP::TearDown();
  }
  // A raw client connected to the server.
  std::unique_ptr<tests::TPairOrdresTcp> Connecter() {
    return std::make_unique<tests::TPairOrdresTcp>(platform::TSocketTcp::Connecter("127.0.0.1", Serveur->GetPort()));
  }
  // Runs the loop and the service until the channel table holds ANombre
  // channels.
  bool AttendreCanaux(size_t ANombre) {
    return Pomper([&] {
      ServiceTcp->Executer();
      return Service->Canaux().size() == ANombre;
    });
  }
  void Bloquer(TypeParametreSecuriteClientServeur AListe, StringView ABloc) {
    TypeBlocsIpBlacklistage blocs;
    blocs[AListe] = {ChaineEnBlocIp(ABloc)};
    Service->SetBlocsIpBlacklistage(blocs);
  }

  IPtr<TQLServeurLicences> Serveur = Creer<TQLServeurLicences>(Information, 0, nullptr, nullptr, Emplacement);
  IPtr<TServiceCommVclCS> ServiceTcp;
};

// At level 1 nothing is counted, but a forbidden address (prohibition mode)
// and an address outside the allowed list (authorization mode) are closed
// at accept, whatever the client; an accepted connection's channel is recorded with its address.
TEST_F(BlackListageServeurTCPReseau, Level1StillAppliesTheAddressLists) {
  Service->SetNiveauSecurite(1);
  Bloquer(ParametreSecurite_AdresseInterdite, u"127.0.0.0/8");
  {
    // The python3 peer, the client endpoint and a raw socket, in this order:
    // once the raw socket is closed, the server has handled the two others.
    platform::TProcessusEnfant python("/usr/bin/python3",
                                      {"python3", (DossierFixtures() / "pair_ordres_tcp.py").string()});
    python.EcrireEntree("connect " + std::to_string(Serveur->GetPort()) + "\n");
    ASSERT_EQ(python.LireLigne().value_or(""), "ok");
    TCommunicationTcpClient client;
    client.SetAdresseDistant(u"127.0.0.1");
    client.SetPortDistant(Serveur->GetPort());
    client.Activer();
    EXPECT_TRUE(Connecter()->Ferme());
    python.EcrireEntree("closed\n");
    EXPECT_EQ(python.LireLigne().value_or(""), "closed");
    EXPECT_TRUE(Pomper([&] { return !client.Actif(); }));
    EXPECT_EQ(client.IdentConnexionDirecte(), 0);
    python.FermerEntree();
  }
  EXPECT_TRUE(Service->Canaux().empty());

  Bloquer(ParametreSecurite_AdresseInterdite, u"10.0.0.0/8");
  const auto accepte = Connecter();
  ASSERT_TRUE(AttendreCanaux(1));
  EXPECT_EQ(Service->Canaux().begin()->second.StrAdresseIp, u"127.0.0.1");
  const std::optional<TypeIPPosteConnecte> ligne = Ligne(u"127.0.0.1");
  EXPECT_TRUE(!ligne || ligne->PointBlackList == 0);

  Service->SetFiltrage(false, false);
  Bloquer(ParametreSecurite_AdresseControlee, u"10.0.0.0/8");
  EXPECT_TRUE(Connecter()->Ferme());
  Bloquer(ParametreSecurite_AdresseControlee, u"127.0.0.1/32");
  const auto autorise = Connecter();
  ASSERT_TRUE(AttendreCanaux(2));

  // A closed connection leaves the table.
  accepte->Socket.Fermer();
  ASSERT_TRUE(AttendreCanaux(1));
}

// IP-only mode at level 2 (threshold 500): the connection whose event
// reaches the threshold is not closed by it, but the next ones are refused
// at accept.
TEST_F(BlackListageServeurTCPReseau, TheAddressOverItsThresholdIsRefusedAtAccept) {
  Service->SetModeBlackListageMachine(false);
  Service->SetNiveauSecurite(2);
  for (int i = 0; i < 499; ++i)
    Service->TraiterEvenement(kEvenementBlacklistageConnexion, Ip(u"127.0.0.1"), u"127.0.0.1", u"", true, false, u"");
  const auto derniere = Connecter();
  ASSERT_TRUE(AttendreCanaux(1));
  EXPECT_EQ(Ligne(u"127.0.0.1")->PointBlackList, 500u);
  EXPECT_FALSE(Autorise(u"127.0.0.1"));
  EXPECT_TRUE(Connecter()->Ferme());
  EXPECT_TRUE(derniere->Recevoir().has_value());
  EXPECT_EQ(Service->Canaux().size(), 1u);
}

// An IPv6 peer's channel is recorded under its address.
TEST_F(BlackListageServeurTCPReseau, AnIPv6PeerIsFollowed) {
  if (!platform::FamilleDisponible(platform::kFamilleIPv6)) GTEST_SKIP() << "no IPv6";
  Serveur->Serveur().Desactiver();
  ServiceTcp->Executer();
  Serveur->SetAdresseLocale(u"::1");
  ServiceTcp->Demarrer();
  ServiceTcp->Executer();
  const auto client = std::make_unique<tests::TPairOrdresTcp>(platform::TSocketTcp::Connecter("::1", Serveur->GetPort()));
  ASSERT_TRUE(AttendreCanaux(1));
  EXPECT_EQ(Service->Canaux().begin()->second.StrAdresseIp, u"::1");
}

// Interlocutors on both ends of the TCP server and client, in this process:
// the client's workstation, identified along its route, is refused; the
// client's recorder receives the blacklisting notification over TCP, then its
// channel closes.
TEST_F(BlackListageServeurTCPReseau, ARefusedClientIsToldOverTcp) {
  const IPtr<test::TAttenteEssai> attente = Creer<test::TAttenteEssai>();
  const std::vector<uint8_t> cle = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  auto connecteurServeur = Creer<TConnecteurVclCS>(
      Serveur, attente, Creer<TFabriqueInvocateursInterlocuteurs>(kTypeClientControleur, attente, nullptr));
  auto serveur = Creer<TInterlocuteurServiceCommunication>(0x2000, connecteurServeur, nullptr, false, std::nullopt,
                                                          nullptr);
  Interlocuteurs.push_back(serveur);
  Service->AbonnerServiceCommunication(connecteurServeur->GetService()->GetAbonnes());
  Service->AbonnerInterlocuteur(IPtr<IInterlocuteur>(serveur));
  // The controller's notification proxy of INotifCSDeconnexion, to every
  // client kind.
  auto proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Create<INotifCSDeconnexion>(), kTousTypesClients, true);
  proxy->SetInvocateur(CreerInvocateurNotificationInterlocuteur(IPtr<IInterlocuteur>(serveur), kTousTypesClients));
  serveur->GetNotificationsCS()->AjouterProxy(proxy, apiInvocateurDelencheProxy);
  serveur->ActiverConnecteur(true);

  auto communicant = Creer<TQLClient>(Information);
  communicant->Client().SetAdresseDistant(u"127.0.0.1");
  communicant->Client().SetPortDistant(Serveur->GetPort());
  auto connecteurClient = Creer<TConnecteurVclCS>(
      communicant, attente, Creer<TFabriqueInvocateursInterlocuteurs>(kTypeClientControleur, attente, nullptr));
  auto client = Creer<TInterlocuteurServiceCommunication>(0x8, connecteurClient,
                                                         RefJsonObjectDepuisChaine(InfoClient(u"2025.8.1")), false,
                                                         std::nullopt, nullptr);
  Interlocuteurs.push_back(client);
  client->ActiverConnecteur(true);

  // One pass of both ends; each channel end gets the test's key when it
  // opens. The blocking calls wait with these passes.
  std::set<const void*> chiffres;
  const auto pas = [&] {
    for (const auto& connecteur : {IPtr<TConnecteurVclCS>(connecteurServeur), IPtr<TConnecteurVclCS>(connecteurClient)})
      connecteur->GetService()->Executer();
    for (const auto& cote : {serveur, client})
      for (const auto& intermediaire : cote->IntermediairesOuverts())
        if (chiffres.insert(intermediaire.Get()).second) intermediaire->DefinirCleChiffrement(cle);
    TBouclePrincipale::ExecuterTour(10);
  };
  attente->Pas = pas;
  // The caller's kind comes from a login this test does not make: the
  // server serves a controller-kind client.
  serveur->SetTypeClientCanaux(kTypeClientControleur);
  const auto imageServeur = [&]() -> IPtr<IInterlocuteur> {
    for (const IPtr<IInterlocuteur>& image : client->GetInterlocuteursConnectes())
      if (image->GetIdentifiantDistant() == serveur->GetIdentifiant()) return image;
    return nullptr;
  };
  ASSERT_TRUE(Pomper([&] {
    pas();
    return imageServeur() && !Service->Canaux().empty() && Service->Canaux().begin()->second.InterlocuteurLocal;
  }));
  TGestionnaireInvocateursMultiplesCS notifications;
  auto recues = Creer<TNotifDeconnexionDeTest>(nullptr);
  notifications.GetInvocateur<INotifCSDeconnexion>()->AjouterAbonne(IPtr<IInterface>(recues));
  InterlocuteurRouteur(imageServeur()).ChargerProxies(&notifications);

  // The workstation was identified along the route its channel came by.
  const TypeInfoCanal canal = Service->Canaux().begin()->second;
  EXPECT_EQ(canal.IdBlacklistage, u"poste7 / jdupont");
  // A data-exchange error: 500 points, over the workstation's threshold.
  Service->TraiterEvenement(kEvenementBlacklistageEchangeDonnees, canal.AdresseIp, canal.StrAdresseIp,
                            canal.IdBlacklistage, true, false, u"");
  ASSERT_TRUE(Pomper([&] {
    pas();
    return !recues->Recues.empty() && !communicant->EstActif();
  }));
  EXPECT_EQ(recues->Recues[0], std::make_pair(MDA_AdresseIpBlacklistee, int64_t{59000}));
}

}  // namespace
}  // namespace ql::test_BlackListageServeurTCP
