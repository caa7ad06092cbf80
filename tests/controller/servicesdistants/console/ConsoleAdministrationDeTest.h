// Test helper: a console's calls to the controller's console services,
// served over the in-process connection with the session annex data a
// console's calls carry. One session manager stands for both ends: the
// session current in the test when it calls is the caller's, the serving
// side makes it current again for the call, and the services read it from
// the same current-session provider. With no current session, a call
// declared with session data is refused before it leaves, as a console that
// has not logged in is: "L'accès est interdit aux utilisateurs non
// authentifiés.".
//
//   class MonTest : public test::TConsoleAdministrationDeTest { ... };
//   CreerService<TMonService>(&Services, IPtr<IAccesseurLectureSessionCourante>(Courante), ...);
//   Connecter();
//   Ouvrir(kDroitAdminServeurSuperAdministrateur);
//   Client<IMonService>()->Faire();
//
// Also the recording remote-administration manager the console services
// act on (TGestionAdministrationADistanceDeTest).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/administration/I_GestionAdministrationADistance.h"
#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/application/InformationApplication.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/I_InstanciateurQui.h"
#include "framework/invocation/sessions/Qui.h"
#include "security/droits/DroitsAdministrationServeur.h"

namespace ql::test {

// Keeps what the console services give it, and the calls in order.
class TGestionAdministrationADistanceDeTest
    : public TImplemente<TObjetInterfacable, IGestionAdministrationADistance> {
 public:
  TGestionAdministrationADistanceDeTest() : TImplemente(true) {}

  void Activer(int32_t) override {}
  void Desactiver() override {}
  void MettreAJourVersionInstallation() override {}
  IPtr<IInterlocuteur> GetInterlocuteurTubeNomme() override { return nullptr; }
  void SetPortTcpParDefaut(uint16_t APort) override { PortTcpParDefaut = APort; }
  void Liberer() override {}
  void GetParametresTcp(bool& AActif, String& AAdresseEcoute, uint16_t& APort,
                        std::vector<TypeBlocIp>& ABlocsIpAutorisees, String& AMessage) override {
    AActif = TcpActif;
    AAdresseEcoute = AdresseEcoute;
    APort = PortTcp;
    ABlocsIpAutorisees = Blocs;
    AMessage = DerniereErreurTcp;
  }
  // With ErreurActivation set: stores, then raises it as a failed
  // activation does.
  void SetParametresTcp(bool AActif, const String& AAdresseEcoute, uint16_t APort) override {
    Appels.push_back("SetParametresTcp");
    TcpActif = AActif;
    AdresseEcoute = AAdresseEcoute;
    PortTcp = APort;
    if (!ErreurActivation.empty()) {
      DerniereErreurTcp = ErreurActivation;
      throw Exception(ErreurActivation);
    }
  }
  void AffecterBlocsIpAutorisees(const std::vector<TypeBlocIp>& ABlocsIpAutorisees) override {
    Appels.push_back("AffecterBlocsIpAutorisees");
    Blocs = ABlocsIpAutorisees;
  }
  void InitialiserParametresTcp() override {
    Appels.push_back("InitialiserParametresTcp");
    TcpActif = false;
    PortTcp = PortTcpParDefaut;
  }
  void AffecterLibelles(const String& ANom, const String& ADescriptif) override {
    Appels.push_back("AffecterLibelles");
    Nom = ANom;
    Descriptif = ADescriptif;
  }

  std::vector<std::string> Appels;
  bool TcpActif = false;
  String AdresseEcoute = u"0.0.0.0";
  uint16_t PortTcp = 8295;
  uint16_t PortTcpParDefaut = 8295;
  std::vector<TypeBlocIp> Blocs;
  String DerniereErreurTcp;
  String ErreurActivation;
  String Nom;
  String Descriptif;
};

// Every session the test opens is a server administrator's.
class TInstanciateurQuiConsoleDeTest : public TImplemente<TObjetInterfacable, IInstanciateurQui> {
 public:
  TInstanciateurQuiConsoleDeTest() : TImplemente(true) {}
  bool AccepteSession(TypeGenreSession, const TGUID&, uint8_t, int32_t) override { return true; }
  std::unique_ptr<TQui> CreerQui(TypeGenreSession, const TGUID&, uint8_t, int32_t AIdent, uint32_t) override {
    return std::make_unique<TQuiAdminServeur>(static_cast<uint32_t>(AIdent));
  }
};

class TConsoleAdministrationDeTest : public ::testing::Test {
 protected:
  TConsoleAdministrationDeTest() {
    Sessions = Creer<TGestionSessionsUtilisateurs>(
        Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({2025, 8}), win64,
                                       FRANCE, seAucune),
        Courante, Creer<TNotifieurChangementSession>(), nullptr, nullptr, nullptr);
    Sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiConsoleDeTest>());
    Annexes = Creer<TGestionDonneesAnnexesSession>(Sessions, false);
    CreerService<TServiceGestionProxies>(&Services, IPtr<IGestionDonneesAnnexes>(Annexes));
  }
  ~TConsoleAdministrationDeTest() override {
    Sessions->RestaurerContexteSessionCourante({});
    if (Connexion) Connexion->Fermer(u"fin");
    Proxies.Vider();
    Services.Vider();
    Sessions->Vider();
  }

  // The console joins: the services offered to the administration clients
  // are loaded, the calls carry the current session.
  void Connecter() {
    Connexion = Creer<TConnexionBoucleLocale>(kTypesClientsAdministration, &Services,
                                              IPtr<IGestionDonneesAnnexes>(Annexes));
    static_cast<void>(ChargerProxiesDistants(Proxies, Connexion->GetInvocateur()));
    Connexion->CoteAppelant().SetGestionDonneesAnnexes(IPtr<IGestionDonneesAnnexes>(Annexes));
  }
  template <class I>
  IPtr<I> Client() {
    return Proxies.GetService<I>();
  }
  // A new session made current, holding IDroitAdministrationServeur of
  // value ADroits (none without a value).
  void Ouvrir(std::optional<uint32_t> ADroits) {
    std::array<uint8_t, 16> octets{0xC0, 0x50, 0x1E};
    octets[15] = static_cast<uint8_t>(++FIdent);
    const TGUID id = TGUID::DepuisOctets(octets);
    const IPtr<ISessionUtilisateur> session = Sessions->CreerSessionApi(id, 0, FIdent, {});
    if (ADroits)
      session->AjouterExtension(IDroitAdministrationServeur::IID, Creer<TDroitAdministrationServeur>(*ADroits));
    static_cast<void>(Sessions->ActiverSession(id, true));
  }
  // No session current: the console has not logged in.
  void Fermer() { Sessions->RestaurerContexteSessionCourante({}); }

  const IPtr<TGestionSessionCourante> Courante = Creer<TGestionSessionCourante>();
  IPtr<TGestionSessionsUtilisateurs> Sessions;
  IPtr<TGestionDonneesAnnexesSession> Annexes;
  TListeProxiesServicesInvocables Services;  // the controller's: outlives the calls
  IPtr<TConnexionBoucleLocale> Connexion;
  TListeProxiesServicesInvocables Proxies;   // the console's

 private:
  int32_t FIdent = 0;
};

}  // namespace ql::test
