// The TCP security service served over the in-process connection, as an
// administration client calls it: the real TCP blacklisting behind it (its
// channels opened by hand), a session holding (or not) the
// super-administrator's right, a recording operations journal.
#include "controller/servicesdistants/ServiceSecuriteServeurTCP.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "comm/blacklistage/BlackListageServeurTCP.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "framework/base/Format.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/SessionUtilisateurSimple.h"
#include "framework/reseau/AdresseIp.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "security/droits/DroitsAdministrationServeur.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ServiceSecuriteServeurTCP {
namespace {

// The description the TCP server gives a channel from AAdresse.
String NomCanalSecurite(StringView AAdresse, int ANumero) {
  return Format(u"{\"type\":\"tcp\",\"role\":\"server\",\"localaddress\":\"127.0.0.1:21200\",\"remoteaddress\":"
                u"\"%s:%d\",\"id\":\"CN_%d\"}",
                String(AAdresse), 50000 + ANumero, ANumero);
}

TypeBlocIp Bloc(StringView ADebut, StringView AFin, int32_t ANombreBits) {
  TypeBlocIp bloc;
  bloc.Plage.Debut = ChaineEnAdresseIp(ADebut);
  bloc.Plage.Fin = ChaineEnAdresseIp(AFin);
  bloc.NombreBits = ANombreBits;
  return bloc;
}

// A call goes from Service, a proxy, through the local connection to Services, where the rights
// verifier consults the current session, and then to the real service. The tests act on both ends:
// Canal() and Droit() set the scene, while Blacklistage and Journal are inspected directly, past
// the service and its rights check.
class ServiceSecuriteServeurTCP : public ::testing::Test {
 protected:
  void SetUp() override {
    TParametresBlackListageServeurTCP parametres;
    parametres.GestionEvenementsLogin = Creer<TGestionEvenementsLogin>();
    parametres.Horloge = Creer<test::THorlogeManuelle>();
    // Kept as a member under its concrete type, so tests can read its state even when the session
    // is refused by the service.
    Blacklistage = Creer<TBlackListageServeurTCP>(std::move(parametres));
    // No channel has been opened yet, so each test starts without any workstation.
    Blacklistage->AbonnerServiceCommunication(ListeCanaux);
    Services.SetVerificateurDroits(Creer<TVerificateurDroitsControleur>(IPtr<IAccesseurLectureSessionCourante>(Courante)));
    CreerService<TServiceSecuriteServeurTCP>(&Services, IPtr<IAccesseurLectureSessionCourante>(Courante),
                                             IPtr<IBlackListageServeurTCP>(Blacklistage),
                                             IPtr<IAdminJournalEvenement>(Journal));
    Service = Client(&Services);
    // Each test starts with the full right; a test about refusals replaces it through Droit.
    Droit(Creer<TDroitAdministrationServeurSuperAdministrateur>());
  }

  // A proxy of the service served from AServices, for an administration client.
  IPtr<IServiceSecuriteServeurTCP> Client(TListeProxiesServicesInvocables* AServices) {
    // AServices is passed as a raw pointer, so the list must still exist whenever the returned
    // proxy is called.
    const IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(0x80u, AServices);
    // Every client made here shares the fixture's one session, so a call to Droit applies to all
    // of them at once.
    connexion->CoteServeur().SetSession(Courante, Session);
    const IPtr<TProxyGeneriqueServiceInvocable> proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        InfoServiceSecuriteServeurTCP(), kTousTypesClients, false);
    proxy->SetInvocateur(connexion->GetInvocateur());
    Proxies.push_back(proxy);
    IPtr<IServiceSecuriteServeurTCP> service;
    // A failed query is reported here and a null service is returned, so the caller's next call is
    // not a meaningful check.
    EXPECT_TRUE(Supports<IServiceSecuriteServeurTCP>(IPtr<IInterface>(proxy), service));
    return service;
  }
  // Replaces the right in place, removing the old one first so that the session never carries two.
  // ADroit may be null, which stands for a session without the right. Proxies already created see
  // the change at their next call.
  void Droit(IPtr<IDroitAdministrationServeur> ADroit) {
    Session->GetExtensions().SupprimerExtension(IDroitAdministrationServeur::IID);
    Session->GetExtensions().AjouterExtension(IDroitAdministrationServeur::IID, ADroit);
  }
  // Calls made on the result are passed on to the list's subscribers, which lets a test announce
  // channels as the TCP server would.
  IPtr<IAbonneCommunication> Canal() { return ListeCanaux->InvocateurDe<IAbonneCommunication>(); }

  IPtr<IInvocateurMultipleInterface> ListeCanaux =
      TInvocateurMultiple::CreerInvocateur<IAbonneCommunication>(geiAbandonner);
  IPtr<TBlackListageServeurTCP> Blacklistage;
  IPtr<test::TJournalOperationsDeTest> Journal = Creer<test::TJournalOperationsDeTest>();
  TListeProxiesServicesInvocables Services;  // the server's: outlives the calls
  IPtr<TGestionSessionCourante> Courante = Creer<TGestionSessionCourante>();
  IPtr<TSessionUtilisateurSimple> Session = Creer<TSessionUtilisateurSimple>();
  // Declared after Services and so destroyed before it: the fixture lets go of its proxies while
  // the server's list still exists.
  std::vector<IPtr<TProxyGeneriqueServiceInvocable>> Proxies;
  IPtr<IServiceSecuriteServeurTCP> Service;
};

// The workstations and the settings are not for any session: every
// operation but the level's reading needs the super administrator, and a
// refused one changes nothing.
TEST_F(ServiceSecuriteServeurTCP, EveryOperationButTheLevelNeedsTheSuperAdministrator) {
  // One workstation is present so that an accepted change of level, which forgets workstations,
  // would show in the final count.
  Canal()->TraiterOuvertureCanal(1, NomCanalSecurite(u"10.0.0.5", 1));
  // Drops whatever the set-up may have written, so the final emptiness check concerns the refused
  // calls alone.
  Journal->Entrees.clear();
  TypeBlocsIpBlacklistage blocs;
  // Not empty on purpose: if the refused call stored it, the engine's blocks would differ from the
  // empty set checked at the end.
  blocs[ParametreSecurite_AdresseInterdite].push_back(Bloc(u"10.0.0.0", u"10.255.255.255", 8));
  // The values passed to the setters differ from the state checked at the end, for instance level
  // 1 against 3 and true against a mode expected to be false, so a call that slipped through would
  // be noticed. The name beside each call identifies it in a failure message.
  const std::vector<std::pair<const char*, std::function<void()>>> appels = {
      {"GetModePasDeBlackListage", [&] { static_cast<void>(Service->GetModePasDeBlackListage()); }},
      {"GetModeBlackListageMachine", [&] { static_cast<void>(Service->GetModeBlackListageMachine()); }},
      {"GetListePostesConnectes", [&] { static_cast<void>(Service->GetListePostesConnectes()); }},
      {"GetDatesSaturation", [&] { static_cast<void>(Service->GetDatesSaturation()); }},
      {"GetParametres",
       [&] {
         int32_t niveau = 0;
         bool filtrage = false, interdiction = false;
         TypeParametreInterdictionApplication interdictions;
         TypeBlocsIpBlacklistage lus;
         Service->GetParametres(niveau, filtrage, interdiction, interdictions, lus);
       }},
      {"SetModePasDeBlackListage", [&] { Service->SetModePasDeBlackListage(true); }},
      {"SetModeBlackListageMachine", [&] { Service->SetModeBlackListageMachine(false); }},
      {"SetNiveauSecurite", [&] { Service->SetNiveauSecurite(1); }},
      {"SetOptionsSecurite", [&] { Service->SetOptionsSecurite(true, true); }},
      {"SetInterdictionApplication", [&] { Service->SetInterdictionApplication({0x7}); }},
      {"SetBlocsIpBlacklistage", [&] { Service->SetBlocsIpBlacklistage(blocs); }},
      {"EffacerBlackList", [&] { Service->EffacerBlackList(); }},
  };
  // No right, the anonymous and the first connection's rights, and the
  // right to stop the controller alone.
  for (const IPtr<IDroitAdministrationServeur>& droit : std::vector<IPtr<IDroitAdministrationServeur>>{
           nullptr, Creer<TDroitAdministrationServeur>(kDroitAdminServeurAnonyme),
           Creer<TDroitAdministrationServeur>(kDroitAdminServeurPremiereConnexion),
           Creer<TDroitAdministrationServeur>(8)}) {
    // Only the session's right changes between rounds; the proxy, the service and the blacklisting
    // remain, so an effect from any round would last until the final checks.
    Droit(droit);
    for (const auto& [nom, appel] : appels)
      EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>(appel), u"Droits insuffisants") << nom;
    // Succeeds under each of these rights, and 3 also shows that the refused SetNiveauSecurite(1)
    // had no effect.
    EXPECT_EQ(Service->GetNiveauSecurite(), 3);
  }
  // Read from the blacklisting itself, because the session still holds the last insufficient right
  // and the service would refuse most of these reads.
  EXPECT_EQ(Blacklistage->GetNiveauSecurite(), 3);
  EXPECT_FALSE(Blacklistage->GetModePasDeBlacklistage());
  EXPECT_EQ(Blacklistage->Moteur().GetBlocsIpBlacklistage(), TypeBlocsIpBlacklistage{});
  EXPECT_EQ(Blacklistage->ListeIPPostesConnectes().size(), 1u);
  EXPECT_TRUE(Journal->Entrees.empty());
}

// Every setting set through the service is read back whole across the
// connection: IPv4 and IPv6 blocks of several kinds, the application
// filter, the options and the modes.
TEST_F(ServiceSecuriteServeurTCP, SettingsComeBackWholeAcrossTheConnection) {
  TypeBlocsIpBlacklistage blocs;
  blocs[ParametreSecurite_AdresseInterdite].push_back(Bloc(u"10.0.0.0", u"10.255.255.255", 8));
  blocs[ParametreSecurite_AdresseInterdite].push_back(Bloc(u"192.168.1.0", u"192.168.1.255", 24));
  // A second kind, and an IPv6 range: 112 fixed bits leave 16 free, from :: to ::ffff, that is
  // 65536 addresses.
  blocs[ParametreSecurite_AdresseClientEchangeData].push_back(Bloc(u"2001:db8::", u"2001:db8::ffff", 112));
  Service->SetNiveauSecurite(4);
  // The two options get different values, so swapping them along the way would be caught.
  Service->SetOptionsSecurite(true, false);
  // 0x15 is 10101 in binary: with set and clear bits alternating, a shifted or truncated value
  // would not compare equal.
  Service->SetInterdictionApplication({0x15});
  Service->SetBlocsIpBlacklistage(blocs);
  Service->SetModeBlackListageMachine(false);
  Service->SetModePasDeBlackListage(true);

  // Each variable starts with a value other than the one expected, so a result left unwritten
  // fails its check.
  int32_t niveau = 0;
  bool filtrage = false, interdiction = true;
  TypeParametreInterdictionApplication interdictions;
  TypeBlocsIpBlacklistage lus;
  // An entry of a kind that was never set is put in first: GetParametres must replace the whole
  // map, since merging into it would leave this block behind and break the comparison with blocs.
  lus[ParametreSecurite_AdresseServeur].push_back(Bloc(u"1.2.3.4", u"1.2.3.4", 32));
  Service->GetParametres(niveau, filtrage, interdiction, interdictions, lus);
  EXPECT_EQ(niveau, 4);
  EXPECT_TRUE(filtrage);
  EXPECT_FALSE(interdiction);
  EXPECT_EQ(interdictions.FValeur, 0x15u);
  EXPECT_EQ(lus, blocs);
  // Checked in the engine too, so the blocks are known to have reached it and not merely to have
  // been echoed by the service.
  EXPECT_EQ(Blacklistage->Moteur().GetBlocsIpBlacklistage(), blocs);
  // The modes are not among the results of GetParametres and are read back through their own
  // calls.
  EXPECT_TRUE(Service->GetModePasDeBlackListage());
  EXPECT_FALSE(Service->GetModeBlackListageMachine());
  EXPECT_EQ(Service->GetNiveauSecurite(), 4);
}

// Level 2 sets the presence limits to 200 a second and 5 seconds and
// forgets the workstations; a level outside 1 to 4 (7) keeps the limits.
// The workstations come in key order, each with its address.
TEST_F(ServiceSecuriteServeurTCP, LevelTwoSetsThePresenceLimitsAndForgetsTheWorkstations) {
  // Opened as .9, .5, ::1 but expected back as .5, .9, ::1, so the result cannot simply follow the
  // order of opening.
  Canal()->TraiterOuvertureCanal(1, NomCanalSecurite(u"10.0.0.9", 1));
  Canal()->TraiterOuvertureCanal(2, NomCanalSecurite(u"10.0.0.5", 2));
  // The brackets belong to the channel's description only; the address comes back as plain ::1.
  Canal()->TraiterOuvertureCanal(3, NomCanalSecurite(u"[::1]", 3));
  const TArrayIPsPosteConnecte postes = Service->GetListePostesConnectes();
  ASSERT_EQ(postes.size(), 3u);
  EXPECT_EQ(postes[0].IP, ChaineEnAdresseIp(u"10.0.0.5"));
  EXPECT_EQ(postes[1].IP, ChaineEnAdresseIp(u"10.0.0.9"));
  EXPECT_EQ(postes[2].IP, ChaineEnAdresseIp(u"::1"));

  // The order of the cases matters. Level 7 keeps the limits in force, so it expects 200 and 5
  // only because it comes right after level 2; placed after level 4 it would have to expect 50 and
  // 30.
  const struct {
    int32_t Niveau;
    uint32_t ParSeconde, Delai;
  } cas[] = {{2, 200, 5}, {7, 200, 5}, {4, 50, 30}, {1, 1000, 0}};
  for (const auto& c : cas) {
    // Each round opens a workstation again, since the previous change of level forgot them all.
    // The ASSERT that follows makes sure there is something to forget, without which the later
    // emptiness check would prove nothing.
    Canal()->TraiterOuvertureCanal(4, NomCanalSecurite(u"10.0.0.7", 4));
    ASSERT_FALSE(Service->GetListePostesConnectes().empty());
    Service->SetNiveauSecurite(c.Niveau);
    SCOPED_TRACE(testing::Message() << "niveau " << c.Niveau);
    // The level is stored as given, even out of range: 7 is read back as 7 although it leaves the
    // limits alone.
    EXPECT_EQ(Service->GetNiveauSecurite(), c.Niveau);
    EXPECT_TRUE(Service->GetListePostesConnectes().empty());
    EXPECT_EQ(Blacklistage->LimitationDemandeDePresence().FNombreSignalerPresenceParSecondeMaximum, c.ParSeconde);
    EXPECT_EQ(Blacklistage->LimitationDemandeDePresence().FDelaiLimitationPourLesDemandesDePresenceEnSecondes,
              c.Delai);
    // Frees channel number 4 for the next round. The workstation has already been forgotten by
    // then, so the closing must also cope with a channel that no longer has one.
    Canal()->TraiterFermetureCanal(4);
  }
}

// The dates are put straight into the blacklisting's limiter, earliest first, and read through the
// service. The expected order is the reverse of insertion, and the exact comparison requires each
// date to cross the connection unchanged.
TEST_F(ServiceSecuriteServeurTCP, SaturationDatesComeLatestFirst) {
  EXPECT_TRUE(Service->GetDatesSaturation().empty());
  const TDateTime premiere = EncoderDate(2026, 12, 15) + EncoderHeure(8, 5, 3, 0);
  const TDateTime seconde = EncoderDate(2026, 12, 16) + EncoderHeure(17, 0, 59, 0);
  Blacklistage->LimitationDemandeDePresence().AjouterEvenementLimitation(premiere);
  Blacklistage->LimitationDemandeDePresence().AjouterEvenementLimitation(seconde);
  EXPECT_EQ(Service->GetDatesSaturation(), (std::vector<TDateTime>{seconde, premiere}));
}

// Unblocking writes its journal line even on an empty blacklist, and
// without a blacklisting; a failing journal is reported in the service's
// own words.
TEST_F(ServiceSecuriteServeurTCP, UnblockingIsJournalledEvenWithNothingToUnblock) {
  // A second server list with its own verifier, whose service gets a null blacklisting. It shares
  // the session and the journal with the fixture, so both services write to the same entries.
  TListeProxiesServicesInvocables sansBlacklistage;
  sansBlacklistage.SetVerificateurDroits(Creer<TVerificateurDroitsControleur>(IPtr<IAccesseurLectureSessionCourante>(Courante)));
  CreerService<TServiceSecuriteServeurTCP>(&sansBlacklistage, IPtr<IAccesseurLectureSessionCourante>(Courante),
                                           nullptr, IPtr<IAdminJournalEvenement>(Journal));
  const IPtr<IServiceSecuriteServeurTCP> seul = Client(&sansBlacklistage);
  Journal->Entrees.clear();
  // Makes sure the first call really has nothing to unblock.
  ASSERT_TRUE(Blacklistage->ListeIPPostesConnectes().empty());
  Service->EffacerBlackList();
  seul->EffacerBlackList();
  // One entry per service; the loop then requires the two to be identical, with or without a
  // blacklisting.
  ASSERT_EQ(Journal->Entrees.size(), 2u);
  for (const test::TEntreeJournalOperations& entree : Journal->Entrees) {
    EXPECT_EQ(entree.Categories, (TCategoriesJournal{u"HIST", u"SECURITE"}));
    EXPECT_EQ(entree.Niveau, 0);
    EXPECT_EQ(entree.Message, u"Déblocage des IP suspendues");
  }
  // Unlike unblocking, reading the level cannot do without the blacklisting, and its absence is
  // reported as an error instead of a default level.
  EXPECT_EQ(MessageLeve([&] { seul->GetNiveauSecurite(); }), u"La sécurité du serveur TCP n'est pas disponible.");

  // Set last, because the journal raises from here on. The service adds its own sentence and keeps
  // the journal's text in parentheses.
  Journal->Leve = true;
  EXPECT_EQ(MessageLeve([&] { Service->EffacerBlackList(); }),
            u"Echec lors du déblocage des IP suspendues (journal plein)");
}

}  // namespace
}  // namespace ql::test_ServiceSecuriteServeurTCP
