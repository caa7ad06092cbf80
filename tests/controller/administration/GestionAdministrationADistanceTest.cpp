// The remote-administration manager: its pipe (name, socket modes), its
// settings (read back with xmllint), the service description on the fake
// service manager, the TCP listener and its allow-list against real sockets
// on 127.0.0.1 and 127.0.0.2, the connection journal, the pipe watcher on a
// manual clock, the registration slots, and the machine-wide list of
// administrable servers with the start announcement to consoles served by a
// child role.
#include "controller/administration/GestionAdministrationADistance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <atomic>

#include "comm/administration/ImplNotifAS_AdministrationApplicatifServeur.h"
#include "comm/administration/InterfaceSignalementServeursAdministrables.h"
#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "comm/transport/PointDAttacheTubesNommes.h"
#include "controller/administration/AbonneClientSvcMajAdminADistance.h"
#include "controller/administration/AbonnesAdministrationADistance.h"
#include "controller/miseajour/ImplNotifCS_MiseAJour.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "controller/servicesdistants/console/ServiceASAdministrationDistance.h"
#include "framework/application/DossiersApplication.h"
#include "framework/application/InformationApplication.h"
#include "framework/base/ValeurJson.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/GestionTraitementDiffere.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/servicesnt/ImplParametresServiceNT.h"
#include "framework/systeme/LigneDeCommande.h"
#include "platform/reseau/AdresseSocket.h"
#include "platform/reseau/CanauxOverlapped.h"
#include "platform/services/GestionServicesFactice.h"
#include "platform/systeme/Processus.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/commun/LignesRoleEnfant.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/miseajour/ClientSvcMajDeTest.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"
#include "tests/controller/servicesdistants/ServicesLoginConsoleDeTest.h"

namespace ql::test_GestionAdministrationADistance {
namespace {

namespace fs = std::filesystem;

IPtr<IInformationApplication> InformationControleur(TypeVersion AVersion = TypeVersion::Create({3, 2, 0, 17})) {
  return ::ql::Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, std::move(AVersion), win64, FRANCE,
                                              seAucune);
}

// AIdentifiant becomes the last part of the pipe's name, so giving different identifiers is how
// several managers live side by side in one process.
IPtr<IParametresServicesNT> ParametresService(String AIdentifiant) {
  return ::ql::Creer<TParametresServiceNTStd>(nullptr, std::move(AIdentifiant), u"Contrôleur KX", u"Le contrôleur",
                                              u"", u"", std::vector<String>{}, TypeLoginOffusque{},
                                              TypeMotDePasseOffusque{});
}

// Runs the main loop's services and posted work until APret.
bool Pomper(const std::function<bool()>& APret, int ASecondes = 60) {
  // The steady clock keeps the wait independent of changes to the system time. APret is asked
  // before the deadline is looked at, so a condition that already holds succeeds without running a
  // turn; otherwise the function returns false once ASecondes have passed.
  const auto echeance = std::chrono::steady_clock::now() + std::chrono::seconds(ASecondes);
  while (!APret()) {
    if (std::chrono::steady_clock::now() > echeance) return false;
    static_cast<void>(TServicesApplication::Invoquer(dsiBouclePrincApp));
    TBouclePrincipale::ExecuterTour(10);
  }
  return true;
}

TypeBlocIp Bloc(StringView ATexte) { return ChaineEnBlocIp(ATexte); }

// What GetParametresTcp answers.
struct TParametresTcpLus {
  bool Actif = true;
  String Adresse = u"?";
  uint16_t Port = 1;
  std::vector<TypeBlocIp> Blocs{ChaineEnBlocIp(u"10.0.0.0/8")};
  String Erreur = u"?";
};
TParametresTcpLus LireTcp(TGestionAdministrationADistance& AGestion) {
  TParametresTcpLus lus;
  AGestion.GetParametresTcp(lus.Actif, lus.Adresse, lus.Port, lus.Blocs, lus.Erreur);
  return lus;
}

class GestionAdministrationADistance : public ::testing::Test {
 protected:
  // The fake replaces the service manager of the whole process, so the former one is kept to be
  // put back at the end.
  void SetUp() override {
    FFactice = std::make_shared<platform::TGestionnaireServicesFactice>();
    FPrecedent = platform::RemplacerGestionnaireServicesSysteme(FFactice);
  }
  // Managers are released while the fake is still in place, and the former service manager comes
  // back last. Some tests have already called Liberer themselves, so it has to bear a second call.
  void TearDown() override {
    for (const IPtr<TGestionAdministrationADistance>& gestion : FGestions) gestion->Liberer();
    FGestions.clear();
    platform::RemplacerGestionnaireServicesSysteme(FPrecedent);
  }

  // Information, special folder and settings object are made anew at each call, while the journal
  // and the clock are the fixture's. Managers of one test therefore share the settings file: what
  // one saves, the next one reads, and their journal entries end up together.
  TypeDependancesAdministrationADistance Dependances(String AService = u"CTRLKX") {
    TypeDependancesAdministrationADistance d;
    d.Information = InformationControleur();
    d.Attente = test::AttenteProcessusInterlocuteurs();
    d.DossierSpecial = ::ql::Creer<TDossierSpecial>(d.Information);
    d.Persistance = FParametres.Ouvrir();
    d.ParametresServicesNT = ParametresService(std::move(AService));
    // The same identifier is passed to the static MettreAJourVersionInstallation further down,
    // which has to reach the same list of servers.
    d.IDComposant = u"ADMINCONTROLEUR";
    d.JournalAdmin = IPtr<IAdminJournalEvenement>(FJournal);
    d.Horloge = IPtr<IHorlogeTicks>(FHorloge);
    return d;
  }
  // Inside the fixture this name hides the namespace's Creer, hence the ::ql:: prefix in its
  // methods. The manager is initialised before it is handed over and is recorded so that TearDown
  // can release it, even when the test stops at a failed ASSERT.
  IPtr<TGestionAdministrationADistance> Creer(TypeDependancesAdministrationADistance ADependances) {
    const IPtr<TGestionAdministrationADistance> gestion =
        ::ql::Creer<TGestionAdministrationADistance>(std::move(ADependances));
    gestion->Initialiser();
    FGestions.push_back(gestion);
    return gestion;
  }
  IPtr<TGestionAdministrationADistance> Creer() { return Creer(Dependances()); }

  // Must be the path that FDonnees puts in the environment, since that is where the application
  // writes.
  fs::path DossierDonnees() const { return FDossier.Chemin() / "donnees"; }
  // The lines of the connection journal's files so far (in the
  // application's data folder).
  std::string JournalConnexions() const {
    std::string texte;
    // The folder does not exist until something is written, and iterating over a missing folder
    // would throw. No folder simply means no line yet.
    if (!fs::exists(DossierDonnees())) return texte;
    // Keeps the files whose direct parent is named CommunicationAdmin, at whatever depth that
    // folder lies.
    for (const auto& fichier : fs::recursive_directory_iterator(DossierDonnees()))
      if (fichier.path().parent_path().filename() == "CommunicationAdmin") texte += test::ContenuFichier(fichier.path());
    return texte;
  }

  // Declared first because the environment variables below are built from its path. Members are
  // destroyed in reverse order, so the folder outlives the settings, the managers and the
  // variables.
  TDossierTemporaireTest FDossier;
  TVariableEnvironnementTemporaire FDonnees{kVariableDonnees, (FDossier.Chemin() / "donnees").c_str()};
  TVariableEnvironnementTemporaire FSurcharge{kVariableSurchargeRepertoires, nullptr};
  TVariableEnvironnementTemporaire FExecution{"QL_EXECUTION", (FDossier.Chemin() / "execution").c_str()};
  test::TFichierParametresDeTest FParametres;
  IPtr<test::TJournalOperationsDeTest> FJournal = ::ql::Creer<test::TJournalOperationsDeTest>();
  IPtr<test::THorlogeManuelle> FHorloge = ::ql::Creer<test::THorlogeManuelle>();
  std::shared_ptr<platform::TGestionnaireServicesFactice> FFactice;
  std::shared_ptr<platform::TGestionnaireServicesSysteme> FPrecedent;
  std::vector<IPtr<TGestionAdministrationADistance>> FGestions;
};


// A console end over the given attach point: no key, its image of the
// server once the channel's tables are exchanged.
struct TConsoleDeTest {
  // The roles given here are those the server's connection journal reports: the default 0x4000 is
  // the value expected in the pipe console's line.
  explicit TConsoleDeTest(IPtr<IPointDAttacheCanauxCommunication> APoint, uint32_t ARoles = 0x4000)
      : Extremite(::ql::Creer<TConnecteurPointDAttache>(
                      std::move(APoint), test::AttenteProcessusInterlocuteurs(),
                      ::ql::Creer<TFabriqueInvocateursInterlocuteurs>(kTypesClientsAdministration,
                                                                      test::AttenteProcessusInterlocuteurs(), nullptr),
                      kVersionPaquetIntermediaire),
                  ARoles, {}, RefJsonObjectDepuisChaine(test::kInfoConsole)) {
    // Set before the connector is activated, so that no link opens with automatic keys.
    Extremite.ClesAuto = 0;
    Extremite.Interlocuteur->ActiverConnecteur(true);
  }
  // Stops the console end before its members are destroyed, so a test that leaves early at a
  // failed ASSERT still closes its links.
  ~TConsoleDeTest() { Extremite.Arreter(); }
  // The server's image appears once the link is established, so an empty list means not connected
  // yet, or no longer.
  bool Connecte() { return !Extremite.Interlocuteur->GetInterlocuteursConnectes().empty(); }
  test::TExtremiteInterlocuteur Extremite;
};

TEST_F(GestionAdministrationADistance, ThePipeNameTakesTheProductKindCountryAndServiceIdentifier) {
  // Both managers have the same product, kind and country, so the service identifier alone keeps
  // their pipes apart.
  const IPtr<TGestionAdministrationADistance> premier = Creer(Dependances(u"CTRLKX"));
  const IPtr<TGestionAdministrationADistance> second = Creer(Dependances(u"CTRLKX2"));
  EXPECT_EQ(premier->GetNomTube(), u"\\\\.\\pipe\\Quorlane\\VELMORA\\CONTROLEUR\\FR\\CTRLKX");
  EXPECT_EQ(second->GetNomTube(), u"\\\\.\\pipe\\Quorlane\\VELMORA\\CONTROLEUR\\FR\\CTRLKX2");
  EXPECT_EQ(TGestionAdministrationADistance::NomTubeConsole(*InformationControleur(), TypeVersion::Create({3, 2, 0, 17})),
            u"\\\\.\\pipe\\Quorlane\\VELMORA\\ADMINCONTROLEUR\\FR\\3.2.0\\Declaration");

  // Both serve at once, each on its own socket, open to the service's
  // account and group only.
  premier->Activer(kActivationAdministrationInterlocuteurs);
  second->Activer(kActivationAdministrationInterlocuteurs);
  // Activer reports a failed start in the journal and not by an exception, so an empty journal
  // shows that both pipes are served.
  EXPECT_TRUE(FJournal->Entrees.empty());
  const std::string socketPremier = platform::CheminSocketTube(StringVersUtf8(premier->GetNomTube()));
  const std::string socketSecond = platform::CheminSocketTube(StringVersUtf8(second->GetNomTube()));
  EXPECT_NE(socketPremier, socketSecond);
  for (const std::string& chemin : {socketPremier, socketSecond}) {
    struct stat etat {};
    ASSERT_EQ(::stat(chemin.c_str(), &etat), 0) << chemin;
    EXPECT_TRUE(S_ISSOCK(etat.st_mode));
    // 0660 lets the owner and the group read and write, and leaves others nothing.
    EXPECT_EQ(etat.st_mode & 0777, 0660u) << chemin;
  }
  struct stat dossier {};
  ASSERT_EQ(::stat(platform::DossierTubes().c_str(), &dossier), 0);
  // The mask 07777 takes in the setgid bit: 02710 is setgid, full rights for the owner, passage
  // without listing for the group, nothing for others.
  EXPECT_EQ(dossier.st_mode & 07777, 02710u);

  // The first pipe is reached while the second one is served as well, which shows that neither
  // start disturbed the other.
  TConsoleDeTest console(::ql::Creer<TPointDAttacheClientTubeNomme>(premier->GetNomTube(), kGenericReadWrite, 0));
  EXPECT_TRUE(Pomper([&] { return console.Connecte(); }));
}

// A tubes folder opened to others by hand: the pipe is not served.
TEST_F(GestionAdministrationADistance, APipeFolderOpenToOthersIsRefused) {
  const IPtr<TGestionAdministrationADistance> gestion = Creer();
  // A first start has to succeed, because it is what creates the folder whose mode is changed
  // next.
  gestion->Activer(kActivationAdministrationInterlocuteurs);
  // 02717 keeps the setgid bit and the rights of owner and group, and adds every right for others,
  // the one difference from 02710.
  ASSERT_EQ(::chmod(platform::DossierTubes().c_str(), 02717), 0);
  const IPtr<TGestionAdministrationADistance> autre = Creer(Dependances(u"AUTRE"));
  autre->Activer(kActivationAdministrationInterlocuteurs);
  // The refusal raises nothing to the caller. It leaves a single error entry, whose text begins
  // with the fixed prefix: rfind with position 0 is a "starts with" test.
  ASSERT_EQ(FJournal->Entrees.size(), 1u);
  EXPECT_EQ(FJournal->Entrees[0].Categories, TCategoriesJournal{u"APPLICATION"});
  EXPECT_EQ(FJournal->Entrees[0].Niveau, kStatutJournalErreur);
  EXPECT_EQ(FJournal->Entrees[0].Message.rfind(u"Echec lancement administration à distance : ", 0), 0u)
      << StringVersUtf8(FJournal->Entrees[0].Message);
  // The check on the folder has to come before the socket is made, so nothing may be left behind
  // under the refused manager's name.
  EXPECT_FALSE(fs::exists(platform::CheminSocketTube(StringVersUtf8(autre->GetNomTube()))));
  // Puts the mode back to the one the first manager had set, as that manager is still serving and
  // is released in TearDown.
  ASSERT_EQ(::chmod(platform::DossierTubes().c_str(), 02710), 0);
}

TEST_F(GestionAdministrationADistance, WithoutSettingsTheDefaultsHoldAndTheDefaultPortIsSaved) {
  const IPtr<TGestionAdministrationADistance> gestion = Creer();
  const TParametresTcpLus lus = LireTcp(*gestion);
  const bool actif = lus.Actif;
  const String adresse = lus.Adresse;
  uint16_t port = lus.Port;
  const std::vector<TypeBlocIp> blocs = lus.Blocs;
  const String erreur = lus.Erreur;
  EXPECT_FALSE(actif);
  EXPECT_EQ(adresse, u"0.0.0.0");
  EXPECT_EQ(port, 0);
  EXPECT_TRUE(blocs.empty());
  EXPECT_TRUE(erreur.empty());
  EXPECT_EQ(gestion->GetNom(), u"Contrôleur VELMORA");
  EXPECT_TRUE(gestion->GetDescriptif().empty());
  // Building, initialising and reading a manager must not write: the settings file appears with
  // the first change.
  EXPECT_FALSE(fs::exists(FParametres.Chemin()));

  // With no port stored, giving the default also makes it the current port, and the settings are
  // saved.
  gestion->SetPortTcpParDefaut(8295);
  port = LireTcp(*gestion).Port;
  EXPECT_EQ(port, 8295);
  // The saved file carries the name, which had been the application's title by default. The two
  // counts expect neither a PORTTCP nor a TCPACTIF element.
  EXPECT_EQ(FParametres.LireXPath("string(//PARAMETRESADMINISTRATIONADISTANCE/NOM)"), "Contrôleur VELMORA");
  EXPECT_EQ(FParametres.LireXPath("count(//PARAMETRESADMINISTRATIONADISTANCE/PORTTCP)"), "0");
  EXPECT_EQ(FParametres.LireXPath("count(//PARAMETRESADMINISTRATIONADISTANCE/TCPACTIF)"), "0");

  // A stored port stays; the default one comes back with the reset.
  gestion->SetPortTcpParDefaut(9000);
  port = LireTcp(*gestion).Port;
  // The second default, 9000, does not replace the port already held. It is remembered as the
  // default and would serve at the next reset.
  EXPECT_EQ(port, 8295);
  EXPECT_EQ(gestion->GetPortTcpParDefaut(), 9000);
}

TEST_F(GestionAdministrationADistance, TheServiceDescriptionTakesTheLabels) {
  platform::TDefinitionService definition;
  definition.Identifiant = "CTRLKX";
  definition.Titre = "Contrôleur KX";
  definition.LigneDeCommande = "\"/opt/quorlane/castellan\" -svc";
  // Registered before the manager is created and under the identifier Dependances uses by default,
  // because creating the manager already updates this service's description.
  FFactice->AjouterService(definition, platform::SERVICE_RUNNING);
  const IPtr<TGestionAdministrationADistance> gestion = Creer();
  // At construction: the application's title as the name.
  EXPECT_EQ(FFactice->Definition("CTRLKX").Description, "Contrôleur KX (Contrôleur VELMORA)");
  // The description is the service's title, followed in brackets by the name and the descriptive
  // text, joined by " - " when both are there. Empty parts leave no separator, and with both empty
  // the brackets go too. Surrounding spaces are trimmed: " Siège " gives "Contrôleur KX (Siège)".
  const struct {
    String Nom;
    String Descriptif;
    std::string Attendue;
  } cas[] = {
      {u"", u"", "Contrôleur KX"},
      {u" Siège ", u"", "Contrôleur KX (Siège)"},
      {u"Siège", u"  Bureaux de Lyon ", "Contrôleur KX (Siège - Bureaux de Lyon)"},
      {u"", u"Bureaux", "Contrôleur KX (Bureaux)"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Attendue);
    gestion->AffecterLibelles(c.Nom, c.Descriptif);
    EXPECT_EQ(FFactice->Definition("CTRLKX").Description, c.Attendue);
    // Compared with the name as it was given: trimming applies to the service description, while
    // the settings and the list keep " Siège " with its spaces.
    EXPECT_EQ(FParametres.LireXPath("string(//PARAMETRESADMINISTRATIONADISTANCE/NOM)"), StringVersUtf8(c.Nom));
    const TypeInfosServeurs liste = gestion->ListeServeursAdministres().GetInfosServeursAdministres();
    // The registration step was never run here, yet the list holds one server: AffecterLibelles
    // puts it there, and the later rounds update that entry without adding another.
    ASSERT_EQ(liste.InfosServeursSignales.size(), 1u);
    EXPECT_EQ(liste.InfosServeursSignales[0].Nom, c.Nom);
    EXPECT_EQ(liste.InfosServeursSignales[0].Descriptif, c.Descriptif);
  }
}

// The TCP listener on 127.0.0.1 and a port of the system's choice, with the
// allowed blocks of each case: a peer from 127.0.0.1 and one bound to
// 127.0.0.2 are served or cut at once.
TEST_F(GestionAdministrationADistance, TheTcpListenerServesOnlyTheAllowedBlocks) {
  const IPtr<TGestionAdministrationADistance> gestion = Creer();
  gestion->Activer(kActivationAdministrationInterlocuteurs);
  const struct {
    const char* Nom;
    std::vector<TypeBlocIp> Blocs;
    bool Local1;
    bool Local2;
  } cas[] = {
      {"127.0.0.1 alone", {Bloc(u"127.0.0.1/32")}, true, false},
      {"the whole loopback", {Bloc(u"127.0.0.0/8")}, true, true},
      {"an empty list", {}, false, false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    // The blocks are given before the listener is set up, so the first peer of the case already
    // meets the new rule. From the second case on, this also replaces the rule of a listener that
    // is running.
    gestion->AffecterBlocsIpAutorisees(c.Blocs);
    gestion->SetParametresTcp(true, u"127.0.0.1", 0);
    const platform::TAdresseSocket adresse = gestion->AdresseEcouteTcp();
    // Port 0 asks the system for a free port, so the real one has to be read back from the
    // listener before a peer can be sent to it.
    ASSERT_NE(platform::PortAdresse(adresse), 0);
    const std::string port = std::to_string(platform::PortAdresse(adresse));
    for (const auto& [source, servi] : {std::pair{"127.0.0.1", c.Local1}, std::pair{"127.0.0.2", c.Local2}}) {
      SCOPED_TRACE(source);
      // The peer reads what the server sends first (its table) or the end.
      test::TLignesRoleEnfant pair(std::make_unique<platform::TProcessusEnfant>(
          "/usr/bin/python3",
          std::vector<std::string>{
              "python3", "-c",
              "import socket,sys\n"
              "s=socket.socket()\n"
              "s.bind((sys.argv[1],0))\n"
              "s.connect(('127.0.0.1',int(sys.argv[2])))\n"
              "s.settimeout(60)\n"
              "try:\n d=s.recv(1)\nexcept OSError:\n d=b''\n"
              "print('@@'+('servi' if d else 'coupe'),flush=True)\n",
              source, port},
          true));
      // The listener lives in this process and accepts while the main loop turns, so waiting for
      // the peer's answer has to pump that loop. The peer prints "servi" if it receives a byte,
      // and "coupe" if the link ends or fails; its own 60-second timeout also counts as "coupe".
      EXPECT_EQ(pair.Ligne([](const std::function<bool()>& APret) { return Pomper(APret); }),
                servi ? "servi" : "coupe");
    }
    const TParametresTcpLus lus = LireTcp(*gestion);
    const bool actif = lus.Actif;
    const std::vector<TypeBlocIp>& blocs = lus.Blocs;
    const String& erreur = lus.Erreur;
    EXPECT_TRUE(actif);
    // The list reads back exactly as given, the empty one included, and cutting off a peer is not
    // recorded as a TCP error.
    EXPECT_EQ(blocs, c.Blocs);
    EXPECT_TRUE(erreur.empty());
  }
  EXPECT_EQ(FParametres.LireXPath("string(//PARAMETRESADMINISTRATIONADISTANCE/TCPACTIF)"), "true");
  EXPECT_EQ(FParametres.LireXPath("string(//PARAMETRESADMINISTRATIONADISTANCE/ADRESSEECOUTE)"), "127.0.0.1");
}

TEST_F(GestionAdministrationADistance, AnAddressThatIsNotIPv4RaisesAfterTheSave) {
  const IPtr<TGestionAdministrationADistance> gestion = Creer();
  gestion->Activer(kActivationAdministrationInterlocuteurs);
  // A working listener is set up first, so that the loop can check that a bad address leaves it
  // alone.
  gestion->SetParametresTcp(true, u"127.0.0.1", 0);
  const IPtr<IInterlocuteur> precedent = gestion->GetInterlocuteurTcp();
  ASSERT_TRUE(precedent);
  for (const String& adresse : {String(u"::1"), String(u"machine.exemple"), String(u"300.1.1.1")}) {
    SCOPED_TRACE(StringVersUtf8(adresse));
    // The expected text is taken from the address conversion itself, called with the same
    // "address:port" form, so the manager must let that message through unchanged.
    const String attendu = MessageLeve([&] { static_cast<void>(ChaineEnSockAddr(2, adresse + u":8295")); });
    EXPECT_EQ(attendu.rfind(u"Adresse invalide (WSAStringToAddress, 10022) : ", 0), 0u);
    EXPECT_EQ(MessageLeve([&] { gestion->SetParametresTcp(true, adresse, 8295); }), attendu);
    // The address is in the file although the call raised: saving comes first and the conversion
    // after it. A maintainer who swaps the two steps changes what the next start reads.
    EXPECT_EQ(FParametres.LireXPath("string(//PARAMETRESADMINISTRATIONADISTANCE/ADRESSEECOUTE)"),
              StringVersUtf8(adresse));
    // Still the same listener object: the address is converted before the current listener is
    // given up.
    EXPECT_EQ(gestion->GetInterlocuteurTcp(), precedent);
  }
}

// A port already taken: its message is the last TCP error and is
// journalled; the next start of the listener clears it.
TEST_F(GestionAdministrationADistance, APortAlreadyTakenIsTheLastTcpError) {
  const IPtr<TGestionAdministrationADistance> occupant = Creer(Dependances(u"OCCUPANT"));
  // This manager stays alive until TearDown, so the port the system gives it remains taken for the
  // whole test.
  occupant->Activer(kActivationAdministrationInterlocuteurs);
  occupant->AffecterBlocsIpAutorisees({Bloc(u"127.0.0.1/32")});
  occupant->SetParametresTcp(true, u"127.0.0.1", 0);
  const uint16_t pris = platform::PortAdresse(occupant->AdresseEcouteTcp());
  // Cleared so that the single entry expected below can only come from what follows.
  FJournal->Entrees.clear();

  const IPtr<TGestionAdministrationADistance> gestion = Creer();
  gestion->Activer(kActivationAdministrationInterlocuteurs);
  // The blocks need not be set again for this manager: the failure comes from opening the port,
  // before any peer matters.
  const String message = MessageLeve([&] { gestion->SetParametresTcp(true, u"127.0.0.1", pris); });
  ASSERT_FALSE(message.empty());
  EXPECT_EQ(LireTcp(*gestion).Erreur, message);
  // The port that could not be opened is kept in the settings. The manager "suivant" reads the
  // same file and so runs into the same port.
  EXPECT_EQ(LireTcp(*gestion).Port, pris);
  ASSERT_EQ(FJournal->Entrees.size(), 1u);
  EXPECT_EQ(FJournal->Entrees[0].Categories, TCategoriesJournal{u"HIST"});
  EXPECT_EQ(FJournal->Entrees[0].Niveau, kStatutJournalErreur);
  EXPECT_EQ(FJournal->Entrees[0].Message,
            Format(u"Erreur lors de l'activation de l'administration à distance : %s", message));

  // At the next start the listener is built, fails again inside Activer,
  // which goes on with its other steps.
  const IPtr<TGestionAdministrationADistance> suivant = Creer(Dependances(u"SUIVANT"));
  // Both steps are asked for in one call. The listener fails, yet the registration still takes
  // place, hence one server in the list. The error is kept for GetParametresTcp and is not raised.
  suivant->Activer(kActivationAdministrationInterlocuteurs | kActivationAdministrationInscription);
  EXPECT_EQ(LireTcp(*suivant).Erreur, message);
  EXPECT_EQ(suivant->ListeServeursAdministres().GetInfosServeursAdministres().InfosServeursSignales.size(), 1u);

  // Turning TCP off succeeds even with a port that is taken, since nothing has to be opened. It
  // clears the last error and leaves no listener.
  gestion->SetParametresTcp(false, u"127.0.0.1", pris);
  EXPECT_TRUE(LireTcp(*gestion).Erreur.empty());
  EXPECT_FALSE(gestion->GetInterlocuteurTcp());
}

TEST_F(GestionAdministrationADistance, ResettingTheSettingsKeepsTheTcpConsolesConnected) {
  const IPtr<TGestionAdministrationADistance> gestion = Creer();
  gestion->SetPortTcpParDefaut(8295);
  gestion->Activer(kActivationAdministrationInterlocuteurs);
  gestion->AffecterBlocsIpAutorisees({Bloc(u"127.0.0.1/32")});
  gestion->SetParametresTcp(true, u"127.0.0.1", 0);
  // Connects to the address actually listened on, as the port was the system's choice and not the
  // 8295 of the settings.
  TConsoleDeTest console(::ql::Creer<TPointDAttacheClientSocket>(gestion->AdresseEcouteTcp()));
  ASSERT_TRUE(Pomper([&] { return console.Connecte(); }));

  // The reset acts on the settings and leaves the running listener as it is, so that a console
  // connected over TCP is not cut off by its own request.
  gestion->InitialiserParametresTcp();
  const TParametresTcpLus lus = LireTcp(*gestion);
  const bool actif = lus.Actif;
  const uint16_t port = lus.Port;
  EXPECT_FALSE(actif);
  // The port is the default again, while the listener that is still running uses another: what is
  // read here describes the settings, not the open socket.
  EXPECT_EQ(port, 8295);
  EXPECT_EQ(FParametres.LireXPath("count(//PARAMETRESADMINISTRATIONADISTANCE/TCPACTIF)"), "0");
  // A few turns: the console is still there.
  for (int i = 0; i < 20; ++i) ASSERT_FALSE(Pomper([] { return false; }, 0) && false);
  EXPECT_TRUE(console.Connecte());
  EXPECT_FALSE(console.Extremite.Ferme());
  // The listener outlives the reset even though the settings now say that TCP is off.
  EXPECT_TRUE(gestion->GetInterlocuteurTcp());
}

TEST_F(GestionAdministrationADistance, TheJournalNotesThePipeConsolesWithTheirRoles) {
  const IPtr<TGestionAdministrationADistance> gestion = Creer();
  gestion->Activer(kActivationAdministrationInterlocuteurs);
  TConsoleDeTest console(::ql::Creer<TPointDAttacheClientTubeNomme>(gestion->GetNomTube(), kGenericReadWrite, 0));
  ASSERT_TRUE(Pomper([&] { return console.Connecte(); }));
  // A second wait is needed because being connected on the console's side does not mean that the
  // server has written its line yet.
  ASSERT_TRUE(Pomper([&] { return JournalConnexions().find("Connexion établie") != std::string::npos; }));
  const std::string journal = JournalConnexions();
  // The text begins with " : " because the journal puts its own prefix before each line, which the
  // test leaves out of the comparison.
  EXPECT_NE(journal.find(" : Connexion établie (rôles 0x4000)"), std::string::npos) << journal;
}

TEST(AbonneInterlocuteurTNServeur, WritesEachEventAtItsVerbosity) {
  // A journal that keeps its lines in memory. Plain and formatted writes end up in the same list,
  // so the expected lines do not depend on which of the two the subscriber uses.
  struct TJournalLignes : TImplemente<TObjetInterfacable, ICustomJournal> {
    TJournalLignes() : TImplemente(true) {}
    void Ecrire(StringView ATexte) override { Lignes.emplace_back(ATexte); }
    void EcrireJson(TValeurJson) override {}
    void EcrireFormat(TPatternExecution AFormat, std::initializer_list<TVarRec> AArgs) override {
      Lignes.push_back(Format(AFormat, AArgs));
    }
    void Indenter() override {}
    void Desindenter() override {}
    bool GetActif() override { return true; }
    void SetActif(bool) override {}
    void SetEntete(StringView) override {}
    std::vector<String> Lignes;
  };
  // The role value is arbitrary and comes back in hexadecimal, 0x2A0, in the lines that name the
  // peer.
  const IPtr<IInterlocuteur> pair = ::ql::Creer<TInterlocuteur>(0x2A0);
  for (const int32_t verbosite : {0, 1, 2}) {
    SCOPED_TRACE(verbosite);
    const auto journal = ::ql::Creer<TJournalLignes>();
    const auto abonne = ::ql::Creer<TAbonneInterlocuteurTNServeur>(IPtr<ICustomJournal>(journal), verbosite);
    abonne->SurConnexion(pair);
    abonne->SurTrace(u"ouverture");
    abonne->SurErreur(pair, u"canal perdu", true);
    abonne->SurDeconnexion(pair);
    // No line is expected for this event, whatever the verbosity.
    abonne->SurActivationConnecteur();
    // Built in the order of the calls above. Verbosity 0 gives no line, 1 gives the connection,
    // the error and the disconnection, and 2 adds the trace in second place.
    std::vector<String> attendues;
    if (verbosite >= 1) attendues.push_back(u"Connexion établie (rôles 0x2A0)");
    if (verbosite >= 2) attendues.push_back(u"trace : ouverture");
    if (verbosite >= 1) attendues.push_back(u"Erreur : canal perdu (rôles 0x2A0)");
    if (verbosite >= 1) attendues.push_back(u"Connexion rompue (rôles 0x2A0)");
    EXPECT_EQ(journal->Lignes, attendues);
  }
}

// The watcher re-arms the pipe once its period has passed since the last
// time, never sooner, and not while the application's loop ends.
TEST(ServiceSurveillanceTubeNommeServeur, ReArmsAtMostEveryPeriod) {
  // The clock starts at 1000 and not at 0, so a watcher that measured from zero instead of from
  // its creation would re-arm too early.
  const auto horloge = ::ql::Creer<test::THorlogeManuelle>(1000);
  int rearmements = 0;
  const auto surveillance =
      ::ql::Creer<TServiceSurveillanceTubeNommeServeur>([&] { ++rearmements; }, IPtr<IHorlogeTicks>(horloge));
  // Each step advances the clock and gives the total expected so far. The period works out at
  // 4000: 3999 is too soon, one more re-arms. Then 1 + 3998 is again 3999, and one more gives the
  // second. A jump of 10000 gives one re-arming, not two, and the count starts afresh from there:
  // 3999 is too soon, one more gives the fourth.
  const struct {
    int64_t Avance;
    int Attendus;
  } pas[] = {{0, 0}, {3999, 0}, {1, 1}, {1, 1}, {3998, 1}, {1, 2}, {10000, 3}, {3999, 3}, {1, 4}};
  for (const auto& p : pas) {
    horloge->Maintenant += p.Avance;
    // The result is true whether or not the pipe was re-armed, so it must not be read as
    // "something was done".
    EXPECT_TRUE(surveillance->Executer());
    EXPECT_EQ(rearmements, p.Attendus) << horloge->Maintenant;
  }
}

// A declaration in the update service's slot and a relay in its slot: the
// stop for an update reaches the pipe's consoles only, a scheduled update
// the TCP ones too.
struct IAbonneMajDeTest : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5B0D2D8E-3C49-4E0C-9C7B-2F6A1E8D4B31}");
  virtual void SurArretPourMaj() = 0;
  virtual void SurMajProgrammee(const String& AProduit, int32_t ANbSecondesAvantMaj) = 0;
};
QL_SERVICE_INVOCABLE(IAbonneMajDeTest, (SurArretPourMaj), (SurMajProgrammee, "AProduit, ANbSecondesAvantMaj"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IAbonneMajDeTest)

class TDeclarationMajDeTest : public TDeclProxyNotificationAuto {
 public:
  using TDeclProxyNotificationAuto::TDeclProxyNotificationAuto;

 private:
  // Offered to the administration clients under the fixed key, because the test consoles are
  // opened with ClesAuto at 0 and agree no key of their own.
  void DefinirProxies() override { DeclarerProxyAuto<IAbonneMajDeTest>(kTypesClientsAdministration, kAutorisationCleFixe); }
};

// Notes what arrives as short texts in order of arrival, so that a single comparison checks the
// calls, their arguments and their order.
class TReceveurMajDeTest : public TImplemente<TObjetInterfacable, IAbonneMajDeTest> {
 public:
  TReceveurMajDeTest() : TImplemente(true) {}
  void SurArretPourMaj() override { Recus.push_back(u"arret"); }
  void SurMajProgrammee(const String& AProduit, int32_t ASecondes) override {
    Recus.push_back(Format(u"programmee %s %d", AProduit, ASecondes));
  }
  std::vector<String> Recus;
};

TEST_F(GestionAdministrationADistance, TheUpdateRelayReachesPipeConsolesOnlyForTheStop) {
  TypeDependancesAdministrationADistance d = Dependances();
  // The slot has to be filled before the manager is created, as the dependencies are moved into
  // it.
  d.Emplacements.NotificationsMiseAJour = [](TGestionnaireInvocateursMultiplesCS& AGestionnaire,
                                             const IPtr<IInvocateurService>& AInvocateur) {
    DeclarerProxiesNotification<TDeclarationMajDeTest>(AGestionnaire, AInvocateur);
  };
  const IPtr<TGestionAdministrationADistance> gestion = Creer(std::move(d));
  gestion->Activer(kActivationAdministrationInterlocuteurs);
  gestion->AffecterBlocsIpAutorisees({Bloc(u"127.0.0.1/32")});
  gestion->SetParametresTcp(true, u"127.0.0.1", 0);

  // The pipe's console comes first and the TCP one second. The receivers are created in the same
  // order, so index 0 is the pipe and index 1 is TCP.
  TConsoleDeTest tube(::ql::Creer<TPointDAttacheClientTubeNomme>(gestion->GetNomTube(), kGenericReadWrite, 0));
  TConsoleDeTest tcp(::ql::Creer<TPointDAttacheClientSocket>(gestion->AdresseEcouteTcp()));
  ASSERT_TRUE(Pomper([&] { return tube.Connecte() && tcp.Connecte(); }));
  std::vector<IPtr<TReceveurMajDeTest>> receveurs;
  for (TConsoleDeTest* console : {&tube, &tcp}) {
    const IPtr<IInterlocuteur> image = console->Extremite.Interlocuteur->GetInterlocuteursConnectes().front();
    // The proxies of the server's image are loaded before the receiver subscribes, as the relayed
    // interface is looked up among them on the next lines.
    InterlocuteurRouteur(image).ChargerProxies(nullptr);
    receveurs.push_back(::ql::Creer<TReceveurMajDeTest>());
    image->GetNotificationsCS()->GetInvocateur<IAbonneMajDeTest>()->AjouterAbonne(IPtr<IInterface>(receveurs.back()));
  }
  // The first argument says whether the TCP consoles are included: false for the stop, true for
  // the scheduled update. The stop goes first, so had it been sent over TCP as well, it would
  // stand before the update in that console's list.
  gestion->NotifierConsoles<IAbonneMajDeTest>(false, [](IAbonneMajDeTest& A) { A.SurArretPourMaj(); });
  gestion->NotifierConsoles<IAbonneMajDeTest>(true, [](IAbonneMajDeTest& A) { A.SurMajProgrammee(u"KX", 300); });
  // The main loop carries the notifications, so it is pumped until the pipe's console has two and
  // the TCP one has one.
  ASSERT_TRUE(Pomper([&] { return receveurs[0]->Recus.size() == 2 && receveurs[1]->Recus.size() == 1; }));
  EXPECT_EQ(receveurs[0]->Recus, (std::vector<String>{u"arret", u"programmee KX 300"}));
  EXPECT_EQ(receveurs[1]->Recus, (std::vector<String>{u"programmee KX 300"}));
}

// Keeps the version and the delay of a scheduled update, enough to recognise the announcement sent
// further down after it has crossed the link.
class TReceveurClientSvcMaj : public TImplemente<TObjetInterfacable, IAbonneClientSvcMaj> {
 public:
  TReceveurClientSvcMaj() : TImplemente(true) {}
  void SurArretPourMaj() override { Recus.push_back(u"arret"); }
  void SurMajProgrammee(TypeProduitQuorlane, TypeGenreApplicationQuorlane, const TypeVersion& AVersion,
                        int32_t ASecondes, TypeNatureDelaiAvantMaj) override {
    Recus.push_back(Format(u"programmee %s %d", AVersion.EnChaine(), ASecondes));
  }
  void SurMajAnnulee() override { Recus.push_back(u"annulee"); }
  std::vector<String> Recus;
};

// The controller's slots: the update client's announcements reach the
// consoles of the pipe and of TCP; its stop the pipe's only, after which
// the stop's reason is recorded. The relay leaves the client with the
// manager.
TEST_F(GestionAdministrationADistance, TheUpdateClientsEventsReachTheConsolesThroughTheRelay) {
  TypeDependancesAdministrationADistance d = Dependances();
  const IPtr<test::TClientSvcMajDeTest> client = ::ql::Creer<test::TClientSvcMajDeTest>();
  d.ClientSvcMaj = IPtr<IClientSvcMaj>(client);
  d.Emplacements.NotificationsMiseAJour = [](TGestionnaireInvocateursMultiplesCS& AGestionnaire,
                                             const IPtr<IInvocateurService>& AInvocateur) {
    DeclarerProxiesNotification<TImplNotifCSMiseAJour>(AGestionnaire, AInvocateur);
  };
  // The relay's callback holds a reference to this local, while the manager lives on until
  // TearDown. The call to Liberer at the end of the test detaches the relay while the counter
  // still exists.
  int arretsSignales = 0;
  // The slot returns the function that undoes the subscription. The manager keeps it and runs it
  // when released, which is what empties the client's list of subscribers at the end.
  d.Emplacements.RelaisClientSvcMaj = [&arretsSignales](TGestionAdministrationADistance& AGestion,
                                                        const IPtr<IClientSvcMaj>& AClient) -> std::function<void()> {
    return TAbonneClientSvcMajAdminADistance::Relier(AGestion, AClient, [&arretsSignales] { ++arretsSignales; });
  };
  const IPtr<TGestionAdministrationADistance> gestion = Creer(std::move(d));
  // The relay subscribes while the manager is being created, before Activer, so an early event of
  // the update client is not missed for want of a subscriber.
  ASSERT_EQ(client->Abonnes.size(), 1u);
  gestion->Activer(kActivationAdministrationInterlocuteurs);
  gestion->AffecterBlocsIpAutorisees({Bloc(u"127.0.0.1/32")});
  gestion->SetParametresTcp(true, u"127.0.0.1", 0);

  TConsoleDeTest tube(::ql::Creer<TPointDAttacheClientTubeNomme>(gestion->GetNomTube(), kGenericReadWrite, 0));
  TConsoleDeTest tcp(::ql::Creer<TPointDAttacheClientSocket>(gestion->AdresseEcouteTcp()));
  ASSERT_TRUE(Pomper([&] { return tube.Connecte() && tcp.Connecte(); }));
  std::vector<IPtr<TReceveurClientSvcMaj>> receveurs;
  for (TConsoleDeTest* console : {&tube, &tcp}) {
    const IPtr<IInterlocuteur> image = console->Extremite.Interlocuteur->GetInterlocuteursConnectes().front();
    InterlocuteurRouteur(image).ChargerProxies(nullptr);
    receveurs.push_back(::ql::Creer<TReceveurClientSvcMaj>());
    image->GetNotificationsCS()->GetInvocateur<IAbonneClientSvcMaj>()->AjouterAbonne(
        IPtr<IInterface>(receveurs.back()));
  }
  // The test calls the subscriber directly, in the place of the update client.
  const IPtr<IAbonneClientSvcMaj> relais = client->Abonnes.front();
  relais->SurMajProgrammee(PQL_KX, KAP_Controleur, TypeVersion::Create({2025, 8, 9, 7}), 300, ndmDelaiCourt);
  relais->SurMajAnnulee();
  ASSERT_TRUE(Pomper([&] { return receveurs[0]->Recus.size() == 2 && receveurs[1]->Recus.size() == 2; }));
  // Neither the scheduled update nor its cancellation records a stop reason.
  EXPECT_EQ(arretsSignales, 0);
  relais->SurArretPourMaj();
  // Read straight after the call, without pumping the loop: the reason is recorded within the call
  // itself.
  EXPECT_EQ(arretsSignales, 1);
  ASSERT_TRUE(Pomper([&] { return receveurs[0]->Recus.size() == 3; }));
  // What TCP would have had comes before a last announcement it does hear.
  relais->SurMajAnnulee();
  ASSERT_TRUE(Pomper([&] { return receveurs[0]->Recus.size() == 4 && receveurs[1]->Recus.size() == 3; }));
  const std::vector<String> annonces = {u"programmee 2025.8.9.7 300", u"annulee"};
  // The pipe's console hears four events and the TCP one three, the stop being the one missing.
  EXPECT_EQ(receveurs[0]->Recus, (std::vector<String>{annonces[0], annonces[1], u"arret", u"annulee"}));
  EXPECT_EQ(receveurs[1]->Recus, (std::vector<String>{annonces[0], annonces[1], u"annulee"}));

  // Releasing the manager has to take the relay off the client, which lives on and would otherwise
  // call a subscriber whose manager is gone.
  gestion->Liberer();
  EXPECT_TRUE(client->Abonnes.empty());
}

// A console in another process, on the manager's pipe (-Tube name) or its
// TCP listener (-Tcp address): it loads what the manager offers to its kind
// of client, and writes what GetParametresAdministration answers before any
// login ("absent" when the service was not offered to it).
TEST(GestionAdministrationADistanceRole, DISABLED_RoleConsole) {
  // The DISABLED_ prefix keeps GoogleTest from running this role in an ordinary run; the parent
  // starts it by its full name in a child process.
  TServicesApplication::Finaliser();
  // Bounds the child's life, so that it ends by itself should the parent fail to stop it.
  test::LimiterDureeRoleEnfant(120);
  String tube;
  String tcp;
  IPtr<IPointDAttacheCanauxCommunication> point;
  // -Tube is looked at first, and -Tcp is required when it is missing.
  if (TLigneDeCommande::ValeurParam(u"Tube", tube)) {
    point = ::ql::Creer<TPointDAttacheClientTubeNomme>(tube, kGenericReadWrite, 0);
  } else {
    ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Tcp", tcp));
    const std::optional<platform::TAdresseSocket> adresse =
        platform::AdresseSocketDepuisTexte(AF_INET, StringVersUtf8(tcp));
    ASSERT_TRUE(adresse);
    point = ::ql::Creer<TPointDAttacheClientSocket>(*adresse);
  }
  {
    // The inner block closes the console before the application's services are finalised on the
    // last line of the role.
    TConsoleDeTest console(point);
    // A pipe that nobody serves yet is tried again by the parent.
    ASSERT_TRUE(console.Extremite.Pomper([&] { return console.Connecte(); }, 10));
    // Over TCP the services are the pipe's, reached through the listener's
    // link: the first image offering the service answers.
    const std::vector<IPtr<IInterlocuteur>> images = console.Extremite.Interlocuteur->GetInterlocuteursConnectes();
    IPtr<IServiceASAdministrationDistance> service;
    for (const IPtr<IInterlocuteur>& image : images) {
      // A load that fails is reported and the next image is still tried. The parent reads one line
      // as the answer, so an "erreur" line makes its comparison fail with the reason in view.
      try {
        InterlocuteurRouteur(image).ChargerProxies(nullptr);
      } catch (const Exception& e) {
        test::SignalerAuParent("erreur " + StringVersUtf8(e.Message()));
      }
      // Asks whether the service was offered before fetching it, and keeps the first one found.
      if (!service && image->GetServices()->ProxyRecense(IServiceASAdministrationDistance::IID))
        service = image->GetServices()->GetService<IServiceASAdministrationDistance>();
    }
    if (!service) {
      test::SignalerAuParent("absent");
    } else {
      TypeParametresAdministrationDistance parametres;
      TypeBlocsIp blocs;
      String message;
      service->GetParametresAdministration(parametres, blocs, message);
      test::SignalerAuParent(StringVersUtf8(Format(u"%d %s %d %d [%s]", parametres.Activer ? 1 : 0,
                                                   parametres.AdresseEcoute,
                                                   static_cast<int32_t>(parametres.PortTCP),
                                                   static_cast<int32_t>(blocs.size()), message)));
    }
    // The service and the images' proxies are let go before the console is destroyed at the end of
    // the block, since they belong to its links.
    service = nullptr;
    for (const IPtr<IInterlocuteur>& image : images) image->GetServices()->Vider();
  }
  TServicesApplication::Finaliser();
}

// What the console role writes for the settings the manager holds.
std::string ReponseAttendue(TGestionAdministrationADistance& AGestion) {
  // Reads the manager in this process directly, which gives the remote answer something
  // independent to be compared with.
  const TParametresTcpLus lus = LireTcp(AGestion);
  return StringVersUtf8(Format(u"%d %s %d %d [%s]", lus.Actif ? 1 : 0, lus.Adresse, static_cast<int32_t>(lus.Port),
                               static_cast<int32_t>(lus.Blocs.size()), lus.Erreur));
}

// Consoles in another process reach the console services over the pipe and
// over TCP: the manager serves what either end point receives as an
// administration client's request, so the service offered to those clients
// answers them before they log in.
TEST_F(GestionAdministrationADistance, ConsolesInAnotherProcessReadTheSettingsOverThePipeAndTcp) {
  TypeDependancesAdministrationADistance d = Dependances();
  // No session is ever made current here, so the answers below are those given before any login.
  const IPtr<TGestionSessionCourante> courante = ::ql::Creer<TGestionSessionCourante>();
  // The slot captures the session manager by value, which keeps it alive for as long as the
  // manager keeps the slot. The rights checker is set before the service is created.
  d.Emplacements.AdministrationDistance = [courante](TListeProxiesServicesInvocables& AServices,
                                                     TGestionAdministrationADistance& AGestion) {
    AServices.SetVerificateurDroits(
        ::ql::Creer<TVerificateurDroitsControleur>(IPtr<IAccesseurLectureSessionCourante>(courante)));
    static_cast<void>(CreerService<TServiceASAdministrationDistance>(
        &AServices, IPtr<IAccesseurLectureSessionCourante>(courante), AGestion.GetRenvoi()));
  };
  const IPtr<TGestionAdministrationADistance> gestion = Creer(std::move(d));
  gestion->SetPortTcpParDefaut(8295);
  gestion->Activer(kActivationAdministrationInterlocuteurs);
  // Runs one console in a child process and returns its first line, or "(rien)" if it ends without
  // writing. This process has to go on pumping its loop meanwhile, because the manager that must
  // answer the child runs here.
  const auto lire = [&](const std::vector<std::string>& AArguments) {
    test::TLignesRoleEnfant console(
        test::LancerRoleEnfant("GestionAdministrationADistanceRole.DISABLED_RoleConsole", AArguments));
    const std::optional<std::string> reponse =
        console.Ligne([](const std::function<bool()>& APret) { return Pomper(APret); });
    EXPECT_TRUE(Pomper([&] { return console.Pret(); }));
    return reponse.value_or("(rien)");
  };
  const std::vector<std::string> parTube{"-Tube", StringVersUtf8(gestion->GetNomTube())};
  // The state before any change: TCP off, the default address, the default port given above, no
  // block and no error.
  EXPECT_EQ(lire(parTube), "0 0.0.0.0 8295 0 []");

  gestion->AffecterBlocsIpAutorisees({Bloc(u"127.0.0.1/32")});
  gestion->SetParametresTcp(true, u"127.0.0.1", 0);
  const platform::TAdresseSocket adresse = gestion->AdresseEcouteTcp();
  ASSERT_NE(platform::PortAdresse(adresse), 0);
  const std::string attendue = ReponseAttendue(*gestion);
  // Makes sure the expected text describes an active listener on 127.0.0.1. Without it, two equal
  // but unchanged answers would pass the comparison below.
  ASSERT_EQ(attendue.rfind("1 127.0.0.1 ", 0), 0u) << attendue;
  const struct {
    const char* Nom;
    std::vector<std::string> Arguments;
  } routes[] = {
      {"pipe", parTube},
      {"TCP", {"-Tcp", platform::AdresseEnTexte(adresse)}},
  };
  // The pipe is asked again after the change, so both routes have to report the new settings.
  for (const auto& route : routes) {
    SCOPED_TRACE(route.Nom);
    EXPECT_EQ(lire(route.Arguments), attendue);
  }
}

// The slots run in the order of the manager, each once; an empty one is
// skipped.
TEST_F(GestionAdministrationADistance, TheServiceSlotsRunInTheirOrder) {
  std::vector<std::string> ordre;
  TypeDependancesAdministrationADistance d = Dependances();
  // Makes a slot that merely notes its name. The name is captured by value, since the parameter is
  // gone when the slot runs, and the list by reference.
  const auto noter = [&ordre](std::string ANom) {
    return [&ordre, ANom](TListeProxiesServicesInvocables&, TGestionAdministrationADistance&) {
      ordre.push_back(ANom);
    };
  };
  // Filled first and yet expected last below: the order of the calls is the manager's, not that of
  // these assignments.
  d.Emplacements.AdministrationDistance = noter("distance");
  d.Emplacements.AdministrationApplicatifServeur = noter("applicatif");
  d.Emplacements.SystemeFichiers = noter("fichiers");
  d.Emplacements.Authentification = noter("authentification");
  const IPtr<TGestionAdministrationADistance> gestion = Creer(std::move(d));
  // Checked without any call to Activer, as the slots run while the manager is being created.
  EXPECT_EQ(ordre, (std::vector<std::string>{"applicatif", "fichiers", "distance"}));
}

// No console serves the pipe: the announcement ends without a journal
// entry, and the start goes on.
TEST_F(GestionAdministrationADistance, AnAnnouncementNobodyHearsIsNoError) {
  const IPtr<TGestionAdministrationADistance> gestion = Creer();
  gestion->Activer(kActivationAdministrationAnnonce);
  // The announcement exists as soon as Activer returns but ends later, from the main loop, so the
  // next line pumps until it has finished.
  ASSERT_TRUE(gestion->GetAnnonce());
  EXPECT_TRUE(Pomper([&] { return gestion->GetAnnonce()->Terminee(); }));
  // A console that is not running is an ordinary situation and must not fill the journal with
  // errors at each start.
  EXPECT_TRUE(FJournal->Entrees.empty());
}

// A console's declaration service as the console declares it: offered to
// the announcing links' kind of client, its call under the fixed key (no
// channel key is ever agreed on such a link). Notes each call.
class TServiceSignalementConsoleDeTest
    : public TImplemente<TServiceInvocable, IServiceSignalerServeurAdministrable> {
 public:
  TServiceSignalementConsoleDeTest(TListeProxiesServicesInvocables* AListe, std::string AVersion)
      : TImplemente(AListe), Version(std::move(AVersion)) {}
  // The counter is read by the role's loop, which compares it with the calls it has already
  // reported as ended.
  void SignalerDemarrageServeur() override {
    ++Appels;
    test::SignalerAuParent("signal " + Version);
  }
  const std::string Version;
  int Appels = 0;

 protected:
  // The method is marked for the fixed key before the proxy is made from this description, so the
  // proxy is declared with the mark in place.
  void DeclarerProxies() override {
    IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceSignalerServeurAdministrable>();
    info->MethodeParNom(u"SignalerDemarrageServeur")->AutorisationsSpeciales = kAutorisationCleFixe;
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        info, TGestionAdministrationADistance::kTypeClientInvocateurs, false));
  }
};

// The declaration pipe of the controller's consoles of version AVersion
// ("a.b.c").
String TubeConsole(const std::string& AVersion) {
  TypeVersion version;
  // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT. "3.1.0" is
  // enough here, since the pipe's name takes no more than three numbers.
  EXPECT_TRUE(TypeVersion::TryDepuisChaine(Utf8VersString(AVersion), version));
  return TGestionAdministrationADistance::NomTubeConsole(*InformationControleur(), version);
}

// Consoles of the versions given by -Versions ("3.1.0,3.2.0"), each serving
// its declaration pipe in this process: "pret" once all listen, "signal
// <version>" for each call, "fin <version>" when the link that called has
// gone.
TEST(GestionAdministrationADistanceRole, DISABLED_RoleConsolesDeclaration) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(120);
  String liste;
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Versions", liste));
  // AppelsVus is the number of calls whose end has already been reported, so that the loop below
  // writes "fin" once per call that it notices.
  struct TConsole {
    std::unique_ptr<test::TExtremiteInterlocuteur> Extremite;
    IPtr<TServiceSignalementConsoleDeTest> Service;
    int AppelsVus = 0;
  };
  std::vector<TConsole> consoles;
  std::string versions = StringVersUtf8(liste);
  // Cuts the list at the commas. For "3.1.0,3.2.0" the first comma is at 5, which gives "3.1.0"
  // and a new start at 6. No comma follows, so min brings the end back to 11, the length; the last
  // part is taken and the start, now 12, ends the loop.
  for (size_t debut = 0; debut < versions.size();) {
    const size_t fin = std::min(versions.find(',', debut), versions.size());
    const std::string version = versions.substr(debut, fin - debut);
    debut = fin + 1;
    TConsole console;
    // The pipe is created as a first instance, so the creation fails if the name is already served
    // elsewhere. The security text denies access to network logons, then allows everyone; the
    // denial stands first.
    console.Extremite = std::make_unique<test::TExtremiteInterlocuteur>(
        ::ql::Creer<TConnecteurPointDAttache>(
            ::ql::Creer<TPointDAttacheServeurTubesNommes>(
                TubeConsole(version), kPipeAccessDuplex | kFileFlagOverlapped | kFileFlagFirstPipeInstance, 0,
                kPipeUnlimitedInstances, 65536, 65536, 50, u"D:(D;;GA;;;NU)(A;;GA;;;WD)"),
            test::AttenteProcessusInterlocuteurs(),
            ::ql::Creer<TFabriqueInvocateursInterlocuteurs>(kTypesClientsAdministration,
                                                            test::AttenteProcessusInterlocuteurs(), nullptr),
            kVersionPaquetIntermediaire),
        0x4000, std::vector<uint8_t>{});
    // Set before the connector is activated, as on the other test consoles, so no key is agreed
    // automatically.
    console.Extremite->ClesAuto = 0;
    // Whoever reaches a declaration pipe is a starting server's link.
    console.Extremite->Interlocuteur->SetTypeClientCanaux(TGestionAdministrationADistance::kTypeClientInvocateurs);
    // The service has to be in place before the connector starts, or a server that links at once
    // would find nothing to call.
    console.Service = CreerService<TServiceSignalementConsoleDeTest>(
        console.Extremite->Interlocuteur->GetServices(), version);
    console.Extremite->Interlocuteur->ActiverConnecteur(true);
    // The end point is held by a unique_ptr, so its address does not change when the vector grows.
    consoles.push_back(std::move(console));
  }
  // Written once every console listens. The parent waits for this line before starting the server
  // it tests.
  test::SignalerAuParent("pret");
  // Has no exit of its own: the parent kills the process when it has what it needs, and the time
  // limit set above covers the other cases.
  for (;;) {
    for (TConsole& console : consoles) {
      console.Extremite->Connecteur->GetService()->Executer();
      // "fin" needs both a call not yet reported and no connected peer left. A link that closes
      // without having called is therefore not reported.
      if (console.Service->Appels > console.AppelsVus &&
          console.Extremite->Interlocuteur->GetInterlocuteursConnectes().empty()) {
        console.AppelsVus = console.Service->Appels;
        test::SignalerAuParent("fin " + console.Service->Version);
      }
    }
    static_cast<void>(TServicesApplication::Invoquer(dsiBouclePrincApp));
    TBouclePrincipale::ExecuterTour(10);
  }
}

// The lines of the declaration consoles of AVersions until AFins links to
// them have ended, then every line they wrote before they were stopped.
std::vector<std::string> LignesConsolesDeclaration(test::TLignesRoleEnfant& AConsoles, size_t AFins,
                                                   const std::function<bool()>& AAnnonceTerminee) {
  std::vector<std::string> lignes;
  const auto pomper = [](const std::function<bool()>& APret) { return Pomper(APret); };
  size_t fins = 0;
  // Stops after the wanted number of "fin" lines, or when the consoles give no further line, in
  // which case the caller's comparison shows what is missing.
  while (fins < AFins) {
    const std::optional<std::string> ligne = AConsoles.Ligne(pomper);
    if (!ligne) break;
    lignes.push_back(*ligne);
    if (ligne->rfind("fin ", 0) == 0) ++fins;
  }
  // The announcement must have finished before the consoles are killed, so that a link still in
  // use is not cut and a call too many has had time to arrive.
  EXPECT_TRUE(Pomper(AAnnonceTerminee));
  // Killing the role ends its output, which lets the next loop read to the end. A surplus line
  // written in the meantime is thus returned as well and fails the comparison.
  AConsoles.Tuer();
  while (const std::optional<std::string> ligne = AConsoles.Ligne(pomper)) lignes.push_back(*ligne);
  return lignes;
}

// The lines of ALignes that begin with APrefixe, in their order.
std::vector<std::string> LignesCommencantPar(const std::vector<std::string>& ALignes, const std::string& APrefixe) {
  // Keeps the relative order, which is what the caller compares for the "signal" lines.
  std::vector<std::string> retenues;
  for (const std::string& ligne : ALignes)
    if (ligne.rfind(APrefixe, 0) == 0) retenues.push_back(ligne);
  return retenues;
}

// The consoles of the machine hear of the start through their declaration
// pipe: the console of the running version always, once; after an upgrade
// the console of the former version first, unless both versions share one
// pipe; a former console that no longer runs holds nothing up. The same
// without a deferred-work manager: each link then ends from the main loop.
TEST_F(GestionAdministrationADistance, TheConsolesAreToldOfTheStartOnceTheFormerVersionFirst) {
  const struct {
    const char* Nom;
    std::vector<uint32_t> Ancienne;
    std::string Consoles;
    std::vector<std::string> Attendues;
  } cas[] = {
      {"first start", {}, "3.1.0,3.2.0", {"signal 3.2.0", "fin 3.2.0"}},
      {"upgrade", {3, 1, 0, 5}, "3.1.0,3.2.0", {"signal 3.1.0", "fin 3.1.0", "signal 3.2.0", "fin 3.2.0"}},
      {"new build of the same version", {3, 2, 0, 16}, "3.1.0,3.2.0", {"signal 3.2.0", "fin 3.2.0"}},
      {"former console gone", {3, 1, 0, 5}, "3.2.0", {"signal 3.2.0", "fin 3.2.0"}},
  };
  for (const bool avecDiffere : {true, false})
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    SCOPED_TRACE(avecDiffere ? "deferred-work manager" : "main loop");
    // A fresh list of administrable servers for each case.
    fs::remove_all(FDossier.Chemin() / "donnees-partage");
    // Plays the former version: a manager of that version registers itself in the list and is
    // released, leaving the entry in which the next manager finds the version it replaces.
    if (!c.Ancienne.empty()) {
      TypeDependancesAdministrationADistance d = Dependances();
      d.Information = InformationControleur(TypeVersion::Create(c.Ancienne));
      const IPtr<TGestionAdministrationADistance> precedente = Creer(std::move(d));
      precedente->Activer(TGestionAdministrationADistance::kActivationInscription);
      precedente->Liberer();
    }
    test::TLignesRoleEnfant consoles(test::LancerRoleEnfant(
        "GestionAdministrationADistanceRole.DISABLED_RoleConsolesDeclaration", {"-Versions", c.Consoles}));
    // The pipes must be served before the announcement starts, or a console would be taken for one
    // that is not running.
    ASSERT_EQ(consoles.Ligne([](const std::function<bool()>& APret) { return Pomper(APret); }), "pret");

    TypeDependancesAdministrationADistance d = Dependances();
    // Without this object the dependency is null, and the links are then ended from the main loop.
    const IPtr<TGestionTraitementDiffere> differe = avecDiffere ? ::ql::Creer<TGestionTraitementDiffere>() : nullptr;
    d.TraitementDiffere = IPtr<IGestionTraitementDiffere>(differe);
    const IPtr<TGestionAdministrationADistance> gestion = Creer(std::move(d));
    // The registration comes before the announcement, as it is the step that meets the former
    // version's entry in the list.
    gestion->Activer(TGestionAdministrationADistance::kActivationInscription);
    gestion->Activer(kActivationAdministrationInterlocuteurs | kActivationAdministrationAnnonce);
    // Asked again, the start is not announced again.
    gestion->Activer(kActivationAdministrationAnnonce);
    // Each console told writes two lines, "signal" and "fin", so half the expected number is the
    // number of links to wait for: four lines for the upgrade, two links.
    const std::vector<std::string> lignes = LignesConsolesDeclaration(
        consoles, c.Attendues.size() / 2, [&] { return gestion->GetAnnonce()->Terminee(); });
    // The consoles are told in the expected order, each once. A console
    // notices the end of its link in its own time, so its "fin" may come
    // after the next console's "signal": it only follows its own.
    EXPECT_EQ(LignesCommencantPar(lignes, "signal "), LignesCommencantPar(c.Attendues, "signal "));
    // Compares the lines in any order but in exact number, so a second signal to the same console
    // would fail here.
    EXPECT_THAT(lignes, ::testing::UnorderedElementsAreArray(c.Attendues));
    // For each "fin", checks that the signal of the same version stands before it. The version is
    // what follows the four characters of "fin ".
    for (const std::string& ligne : lignes) {
      if (ligne.rfind("fin ", 0) != 0) continue;
      const auto signal = std::find(lignes.begin(), lignes.end(), "signal " + ligne.substr(4));
      EXPECT_LT(signal - lignes.begin(), std::find(lignes.begin(), lignes.end(), ligne) - lignes.begin()) << ligne;
    }
    EXPECT_TRUE(FJournal->Entrees.empty());
    // The manager is released before the deferred-work manager is stopped, as its announcement may
    // still have work there.
    gestion->Liberer();
    if (differe) differe->Arreter();
  }
}

// The early start-up step registers the running controller (its pipe, its
// program, its version); a later step and the next start add nothing.
TEST_F(GestionAdministrationADistance, TheEarlyStepRegistersTheRunningControllerOnce) {
  const IPtr<TGestionAdministrationADistance> administration = Creer();
  administration->Activer(kActivationAdministrationAnnonce);
  // Announcing the start does not register the server: the list stays empty until the registration
  // step.
  EXPECT_TRUE(administration->ListeServeursAdministres().GetInfosServeursAdministres().InfosServeursSignales.empty());
  administration->Activer(TGestionAdministrationADistance::kActivationInscription);
  // Created but never activated, so the entry it reads can only come from the list that the first
  // manager saved.
  const IPtr<TGestionAdministrationADistance> suivante = Creer();
  TypeVersion ancienne;
  TypeInfosServeurAdministre infos;
  {
    const TypeInfosServeurs liste = suivante->ListeServeursAdministres().GetInfosServeursAdministres();
    ASSERT_EQ(liste.InfosServeursSignales.size(), 1u);
    infos = liste.InfosServeursSignales[0];
  }
  EXPECT_EQ(infos.IdentifiantServiceWindows, u"CTRLKX");
  EXPECT_EQ(infos.NomTubeNomme, u"\\\\.\\pipe\\Quorlane\\VELMORA\\CONTROLEUR\\FR\\CTRLKX");
  EXPECT_EQ(infos.Nom, u"Contrôleur VELMORA");
  EXPECT_EQ(infos.Descriptif, u"");
  EXPECT_EQ(infos.CheminCompletExe, Utf8VersString(platform::CheminExecutable()));
  EXPECT_EQ(infos.Version, TypeVersion::Create({3, 2, 0, 17}));
  // The very same information given again is reported as no change, which is what keeps one entry
  // from one start to the next.
  EXPECT_FALSE(suivante->ListeServeursAdministres().AjouterInfosServeur(infos, ancienne));
  // The recorded calls show the flags as numbers: the announcement is 4 and the registration is 1.
  EXPECT_EQ(administration->Appels(), (std::vector<std::string>{"Activer(4)", "Activer(1)"}));
}

TEST_F(GestionAdministrationADistance, TheInstalledVersionGoesToTheListForTheRegisteredServerToo) {
  const IPtr<TGestionAdministrationADistance> administration = Creer();
  administration->Activer(TGestionAdministrationADistance::kActivationInscription);
  // The path is that of the running program, the one the server was registered with. The new
  // version therefore goes both to the list of programs and to the server's own entry.
  administration->MettreAJourVersionInstallation(Utf8VersString(platform::CheminExecutable()),
                                                 TypeVersion::Create({3, 3}));
  const TypeInfosServeurs liste = administration->ListeServeursAdministres().GetInfosServeursAdministres();
  ASSERT_EQ(liste.InfosExecutables.size(), 1u);
  EXPECT_EQ(liste.InfosExecutables[0].Version, TypeVersion::Create({3, 3}));
  ASSERT_EQ(liste.InfosServeursSignales.size(), 1u);
  EXPECT_EQ(liste.InfosServeursSignales[0].Version, TypeVersion::Create({3, 3}));
  // Without a manager, as the hosted installation records it.
  TGestionAdministrationADistance::MettreAJourVersionInstallation(
      InformationControleur(), ::ql::Creer<TDossierSpecial>(InformationControleur()), u"ADMINCONTROLEUR",
      Utf8VersString(platform::CheminExecutable()), TypeVersion::Create({3, 4}));
  // The existing manager sees the version written by the static call: both reach the same stored
  // list through the same information and component identifier, and the program's entry is updated
  // in place.
  EXPECT_EQ(administration->ListeServeursAdministres().GetInfosServeursAdministres().InfosExecutables[0].Version,
            TypeVersion::Create({3, 4}));
}

// A shared folder that cannot be made (a file stands in its way) fails the
// registration, not the start: the failure is journalled and the call returns.
TEST_F(GestionAdministrationADistance, AListThatCannotBeMadeLeavesTheStartGoingOn) {
  // An empty file takes the name of the shared folder, so the folder cannot be created.
  std::ofstream(FDossier.Chemin() / "donnees-partage") << "";
  const IPtr<TGestionAdministrationADistance> administration = Creer();
  EXPECT_NO_THROW(administration->Activer(TGestionAdministrationADistance::kActivationInscription));
  // The step is recorded even though it failed.
  EXPECT_EQ(administration->Appels(), (std::vector<std::string>{"Activer(1)"}));
  ASSERT_EQ(FJournal->Entrees.size(), 1u);
  EXPECT_EQ(FJournal->Entrees[0].Message.rfind(u"Echec lancement administration à distance : ", 0), 0u);
  // The failure is held back by Activer alone. Asking for the list directly still raises, so
  // callers of this accessor have to expect it.
  EXPECT_ANY_THROW(administration->ListeServeursAdministres());
}

}  // namespace
}  // namespace ql::test_GestionAdministrationADistance
