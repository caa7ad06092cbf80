// The loading service of the server processes: loading a data server or a
// secondary server (rights, station recorded, a server used by another
// process refused), putting it in service, taking it out of service only by
// the process that uses it, and its refusal reaching a remote caller as
// itself.
#include "controller/servicesuti/serveurs/ServiceLicenceServeur.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "framework/base/Chaine.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/servicesuti/groupes/AffectationsDeTest.h"
#include "tests/controller/servicesuti/serveurs/EtatServeursDeTest.h"

namespace ql::test_ServiceLicenceServeur {
namespace {

using test::kInterlocuteurA;
using test::kInterlocuteurB;
using test::TAbonneEtatServeursDeTest;
using test::TBancEtatServeurs;

// The refusal tests compare whole messages, so this text and the bracketed part that
// PublicationRefusee adds must match the service's wording to the letter.
const String kPublication = u"Vous n'avez pas les autorisations nécessaires pour utiliser cette publication";

// Builds the full refusal text with the calling process first and the recorded user second. For a
// call from B on a server used by A it ends in "(B <> A)" with both identifiers written out. On a
// stopped server the second one is the text of a nil identifier.
String PublicationRefusee(const TGUID& AAppelant, const TGUID& AUtilisePar) {
  return kPublication + u" (" + AAppelant.EnTexte() + u" <> " + AUtilisePar.EnTexte() + u")";
}

// Gives the two announcements of one state change in the order the subscriber must hear them: the
// modification of the record, then the general change. Only "Donnees" selects a data server, and
// another word means a secondary one. The string_view makes the test compare characters, since ==
// on two char pointers would compare addresses.
std::vector<std::string> Annonce(const char* AGenre, uint32_t ANumero, TypeEtatServeur AEtat,
                                 const TGUID& AUtilisePar) {
  return {TAbonneEtatServeursDeTest::Modification(std::string_view(AGenre) == "Donnees", ANumero, AEtat, AUtilisePar),
          TAbonneEtatServeursDeTest::Changement()};
}

// One bench goes through three loads of the same server: a first one by process A, a repeat by A,
// then one by B. The later steps rely on the state left by the first, so their order matters.
TEST(ServiceLicenceServeur, LoadingAStoppedDataServerRecordsTheStationAndTellsTheSubscribers) {
  TBancEtatServeurs banc;
  banc.Entrer(banc.Session(kInterlocuteurA, banc.Administrateur));
  banc.Licence()->ChargerServeurDonnees(TBancEtatServeurs::kGuidDonnees, u"poste-1", {u"10.0.0.5", u"fe80::5"});
  const TypeServeurDonnees serveur = banc.ServeurDonnees();
  EXPECT_EQ(serveur.Etat, ES_Lance);
  EXPECT_EQ(serveur.UtilisePar, kInterlocuteurA);
  EXPECT_EQ(serveur.ParametresPublication.NomMachineLocal, u"poste-1");
  EXPECT_EQ(serveur.ParametresPublication.AdressesIPLocale, (std::vector<String>{u"10.0.0.5", u"fe80::5"}));
  // The whole list is compared, so an extra or repeated announcement fails as surely as a missing
  // one.
  EXPECT_EQ(banc.Abonne->Appels, Annonce("Donnees", banc.Donnees, ES_Lance, kInterlocuteurA));

  // Again from the same process: nothing changes, nobody is told.
  banc.Abonne->Appels.clear();
  banc.Licence()->ChargerServeurDonnees(TBancEtatServeurs::kGuidDonnees, u"poste-1", {u"10.0.0.5"});
  EXPECT_TRUE(banc.Abonne->Appels.empty());
  // From another process, even one of an administrator: refused.
  banc.Entrer(banc.Session(kInterlocuteurB, banc.Administrateur));
  EXPECT_EQ(MessageLeve([&] {
              banc.Licence()->ChargerServeurDonnees(TBancEtatServeurs::kGuidDonnees, u"poste-2", {});
            }),
            u"Ce planning est déjà utilisé");
  // The refused call carried "poste-2" and an empty address list. Finding A and "poste-1" still
  // recorded shows that the refusal leaves the user and the station untouched.
  EXPECT_EQ(banc.ServeurDonnees().UtilisePar, kInterlocuteurA);
  EXPECT_EQ(banc.ServeurDonnees().ParametresPublication.NomMachineLocal, u"poste-1");
  EXPECT_TRUE(banc.Abonne->Appels.empty());
}

// Both sessions are an administrator's and differ only by their interlocutor, so the refusal comes
// from the process that holds the server and not from a missing right.
TEST(ServiceLicenceServeur, LoadingASecondaryServerUsedByAnotherProcessIsRefused) {
  TBancEtatServeurs banc;
  banc.Entrer(banc.Session(kInterlocuteurA, banc.Administrateur));
  banc.Licence()->ChargerServeurSecondaire(TBancEtatServeurs::kGuidSecondaire, u"web-1", {u"10.0.0.6"});
  EXPECT_EQ(banc.ServeurSecondaire().Etat, ES_Lance);
  EXPECT_EQ(banc.ServeurSecondaire().ParametresPublication.NomMachineLocal, u"web-1");
  EXPECT_EQ(banc.Abonne->Appels, Annonce("Secondaire", banc.Secondaire, ES_Lance, kInterlocuteurA));
  banc.Entrer(banc.Session(kInterlocuteurB, banc.Administrateur));
  EXPECT_EQ(MessageLeve([&] {
              banc.Licence()->ChargerServeurSecondaire(TBancEtatServeurs::kGuidSecondaire, u"web-2", {});
            }),
            u"Cette publication est déjà utilisée");
  EXPECT_EQ(banc.ServeurSecondaire().UtilisePar, kInterlocuteurA);
}

// What a load asks of the session, and the unknown servers.
TEST(ServiceLicenceServeur, ALoadChecksTheRightOverTheServerAndFindsItByItsGuid) {
  // One load attempt under a given right. An empty Erreur means that the load must succeed.
  // Questions lists, in order, what the service must have asked of the right, which tells how far
  // it went before stopping.
  struct TCas {
    const char* Nom;
    bool Secondaire;
    String Guid;
    // Nil: the session holds no right over the servers.
    IPtr<test::TDroitGestionServeurDeTest> Droit;
    String Erreur;
    std::vector<std::string> Questions;
  };
  // The two unknown-server rows hold a granting right yet expect no question: the server is looked
  // up first, and the right is asked only about a server that was found. Each row creates its own
  // right object because the questions are recorded on that object, and sharing one would mix the
  // rows.
  const std::vector<TCas> cas = {
      {"no right", false, TBancEtatServeurs::kGuidDonnees, nullptr, u"Droits insuffisants", {}},
      {"right refusing the data server", false, TBancEtatServeurs::kGuidDonnees,
       Creer<test::TDroitGestionServeurDeTest>(false), u"Droits insuffisants", {"PeutModifierServeurDonnees"}},
      {"unknown data server", false, u"{00000000-0000-0000-0000-0000000000AA}",
       Creer<test::TDroitGestionServeurDeTest>(true), u"ERREUR INTERNE (Serveur de données non trouvé)", {}},
      {"right granting the data server", false, TBancEtatServeurs::kGuidDonnees,
       Creer<test::TDroitGestionServeurDeTest>(true), u"", {"PeutModifierServeurDonnees"}},
      {"right refusing the secondary", true, TBancEtatServeurs::kGuidSecondaire,
       Creer<test::TDroitGestionServeurDeTest>(false), u"Droits insuffisants", {"PeutModifierServeurSecondaire"}},
      {"unknown secondary", true, u"", Creer<test::TDroitGestionServeurDeTest>(true),
       u"ERREUR INTERNE (Serveur secondaire non trouvé)", {}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // A new bench for each row, so that a server loaded by one case is not found already in use by
    // the next.
    TBancEtatServeurs banc;
    banc.Entrer(banc.Session(kInterlocuteurA, banc.Administrateur, c.Droit));
    String erreur;
    try {
      if (c.Secondaire)
        banc.Licence()->ChargerServeurSecondaire(c.Guid, u"poste", {});
      else
        banc.Licence()->ChargerServeurDonnees(c.Guid, u"poste", {});
    } catch (const Exception& e) {
      // The string stays empty when nothing is raised, which is what the successful row compares
      // with.
      erreur = e.Message();
    }
    EXPECT_EQ(erreur, c.Erreur);
    // A row without a right has no object that could have recorded questions, so only its message
    // and its silence are checked.
    if (c.Droit) {
      EXPECT_EQ(c.Droit->Questions, c.Questions);
    }
    // Ties silence to failure in both directions: a row with an expected error must announce
    // nothing, and the row without one must announce something.
    EXPECT_EQ(banc.Abonne->Appels.empty(), !c.Erreur.empty());
  }
}

// Contrasts the two kinds of server on a repeated request: the data server accepts it and
// announces it again, the secondary refuses it.
TEST(ServiceLicenceServeur, ADataServerIsPutInServiceOnItsOwnPortAgainAndASecondaryOnlyOnce) {
  TBancEtatServeurs banc;
  // The port is set before the load, so that the check further down can tell that putting the
  // server in service keeps 21300.
  banc.PoserEtatDonnees(ES_Arrete, {}, 21300);
  banc.Entrer(banc.Session(kInterlocuteurA, banc.Administrateur));
  banc.Licence()->ChargerServeurDonnees(TBancEtatServeurs::kGuidDonnees, u"", {});
  banc.Licence()->ChargerServeurSecondaire(TBancEtatServeurs::kGuidSecondaire, u"", {});
  // Drops the announcements of the two loads, leaving only those of the requests below to be
  // counted.
  banc.Abonne->Appels.clear();

  banc.Licence()->DemanderMiseEnService(KAP_ServeurDonnees, TBancEtatServeurs::kGuidDonnees);
  banc.Licence()->DemanderMiseEnService(KAP_ServeurDonnees, TBancEtatServeurs::kGuidDonnees);
  EXPECT_EQ(banc.ServeurDonnees().Etat, ES_EnService);
  EXPECT_EQ(banc.ServeurDonnees().ParametresPublication.PortTcpEcoute, 21300);
  const std::vector<std::string> une = Annonce("Donnees", banc.Donnees, ES_EnService, kInterlocuteurA);
  // Two accepted requests give two full pairs, four entries in all, although the second request
  // finds the server already in service.
  EXPECT_EQ(banc.Abonne->Appels, (std::vector<std::string>{une[0], une[1], une[0], une[1]}));

  banc.Abonne->Appels.clear();
  banc.Licence()->DemanderMiseEnService(KAP_ServiceWeb, TBancEtatServeurs::kGuidSecondaire);
  EXPECT_EQ(banc.ServeurSecondaire().Etat, ES_EnService);
  EXPECT_EQ(banc.Abonne->Appels, Annonce("Secondaire", banc.Secondaire, ES_EnService, kInterlocuteurA));
  // The secondary is already ES_EnService after the call above. This second request names another
  // kind of process but the same GUID, and it is refused all the same.
  EXPECT_EQ(MessageLeve([&] {
              banc.Licence()->DemanderMiseEnService(KAP_ServeurHttp, TBancEtatServeurs::kGuidSecondaire);
            }),
            u"Impossible de mettre en service un Serveur arrêté");

  // Without a server nothing changes; another kind of process is not expected.
  banc.Abonne->Appels.clear();
  banc.Licence()->DemanderMiseEnService(KAP_ClientEchangeData, u"");
  EXPECT_TRUE(banc.Abonne->Appels.empty());
  // The GUID is that of an existing, loaded server, so the kind of process alone causes this
  // error.
  EXPECT_EQ(MessageLeve([&] { banc.Licence()->DemanderMiseEnService(KAP_Client, TBancEtatServeurs::kGuidDonnees); }),
            u"ERREUR INTERNE (cas non prévu)");
}

// Process B holds an administrator's session like A, so only the identity of the process can
// explain the refusal. The template argument makes the exception's class part of the check, beside
// its text.
TEST(ServiceLicenceServeur, APutInServiceByAnotherProcessIsRefusedWithBothInterlocutors) {
  TBancEtatServeurs banc;
  banc.Entrer(banc.Session(kInterlocuteurA, banc.Administrateur));
  banc.Licence()->ChargerServeurDonnees(TBancEtatServeurs::kGuidDonnees, u"", {});
  banc.Entrer(banc.Session(kInterlocuteurB, banc.Administrateur));
  EXPECT_EQ(MessageLeve<EExceptionPublicationDroitsInsuffisants>(
                [&] { banc.Licence()->DemanderMiseEnService(KAP_ServeurDonnees, TBancEtatServeurs::kGuidDonnees); }),
            PublicationRefusee(kInterlocuteurB, kInterlocuteurA));
  // The server stays launched, as A left it.
  EXPECT_EQ(banc.ServeurDonnees().Etat, ES_Lance);
}

// Taking a server out of service: the process that uses it gets it back
// launched; any other process is refused and takes nothing over, also when
// the server is stopped.
TEST(ServiceLicenceServeur, OnlyTheProcessThatUsesAServerTakesItOutOfService) {
  // A row gives the state and user recorded before the call, the caller, then the state and user
  // expected after it. An empty Erreur means that the call must return without a refusal, which
  // does not imply that anything changed.
  struct TCas {
    const char* Nom;
    TypeGenreApplicationQuorlane Genre;
    TypeEtatServeur De;
    TGUID UtiliseParAvant;
    TGUID Appelant;
    TypeEtatServeur Vers;
    TGUID UtiliseParApres;
    String Erreur;
  };
  const TGUID aucun{};
  // The last row expects no error and no change: QuitterService ignores a kind of process it does
  // not handle, whereas DemanderMiseEnService raises an internal error for the same KAP_Client.
  const std::vector<TCas> cas = {
      {"data server, its process", KAP_ServeurDonnees, ES_EnService, kInterlocuteurA, kInterlocuteurA, ES_Lance,
       kInterlocuteurA, u""},
      {"data server, another process", KAP_ServeurDonnees, ES_EnService, kInterlocuteurA, kInterlocuteurB,
       ES_EnService, kInterlocuteurA, PublicationRefusee(kInterlocuteurB, kInterlocuteurA)},
      {"stopped data server", KAP_ServeurDonnees, ES_Arrete, aucun, kInterlocuteurB, ES_Arrete, aucun,
       PublicationRefusee(kInterlocuteurB, aucun)},
      {"secondary, its process", KAP_ServeurHttp, ES_EnService, kInterlocuteurA, kInterlocuteurA, ES_Lance,
       kInterlocuteurA, u""},
      {"secondary, another process", KAP_ServiceWeb, ES_EnService, kInterlocuteurA, kInterlocuteurB, ES_EnService,
       kInterlocuteurA, PublicationRefusee(kInterlocuteurB, kInterlocuteurA)},
      {"stopped secondary", KAP_ClientEchangeData, ES_Arrete, aucun, kInterlocuteurB, ES_Arrete, aucun,
       PublicationRefusee(kInterlocuteurB, aucun)},
      {"another kind of process", KAP_Client, ES_EnService, kInterlocuteurA, kInterlocuteurB, ES_EnService,
       kInterlocuteurA, u""},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TBancEtatServeurs banc;
    // KAP_Client is grouped with the data server only to give that row a record to set up and to
    // check afterwards. The other kinds in the table work on the secondary server.
    const bool donnees = c.Genre == KAP_ServeurDonnees || c.Genre == KAP_Client;
    if (donnees)
      banc.PoserEtatDonnees(c.De, c.UtiliseParAvant);
    else
      banc.PoserEtatSecondaire(c.De, c.UtiliseParAvant);
    banc.Entrer(banc.Session(c.Appelant, banc.Administrateur));
    const String guid = donnees ? TBancEtatServeurs::kGuidDonnees : TBancEtatServeurs::kGuidSecondaire;
    String erreur;
    try {
      banc.Licence()->QuitterService(c.Genre, guid);
    } catch (const EExceptionPublicationDroitsInsuffisants& e) {
      erreur = e.Message();
    }
    EXPECT_EQ(erreur, c.Erreur);
    if (donnees) {
      EXPECT_EQ(banc.ServeurDonnees().Etat, c.Vers);
      EXPECT_EQ(banc.ServeurDonnees().UtilisePar, c.UtiliseParApres);
    } else {
      EXPECT_EQ(banc.ServeurSecondaire().Etat, c.Vers);
      EXPECT_EQ(banc.ServeurSecondaire().UtilisePar, c.UtiliseParApres);
    }
    // The announcements expected follow from the state alone. Going from ES_EnService to ES_Lance
    // gives one pair, while a row that ends in its starting state, such as ES_Arrete to ES_Arrete,
    // must give an empty list.
    const bool change = c.Vers != c.De;
    EXPECT_EQ(banc.Abonne->Appels,
              change ? Annonce(donnees ? "Donnees" : "Secondaire", donnees ? banc.Donnees : banc.Secondaire, c.Vers,
                               c.UtiliseParApres)
                     : std::vector<std::string>{});
  }
  // An unknown server: nothing.
  TBancEtatServeurs banc;
  // This bench is separate from those of the loop, which ended with their iterations, so its
  // subscriber starts without their announcements.
  banc.Entrer(banc.Session(kInterlocuteurA, banc.Administrateur));
  banc.Licence()->QuitterService(KAP_ServeurDonnees, u"{00000000-0000-0000-0000-0000000000AA}");
  banc.Licence()->QuitterService(KAP_ServeurHttp, u"");
  EXPECT_TRUE(banc.Abonne->Appels.empty());
}

// A client calling over a connection receives the refusal as the same
// class, with its title and its details.
TEST(ServiceLicenceServeur, TheRefusalReachesARemoteCallerAsItself) {
  // Process A is recorded as the user and the session entered is B's, which makes the remote call
  // below a refused one.
  TBancEtatServeurs banc;
  banc.PoserEtatDonnees(ES_EnService, kInterlocuteurA);
  banc.Entrer(banc.Session(kInterlocuteurB, banc.Administrateur));
  // The connection gives access to the bench's own services, and the call goes through the proxy
  // loaded from it instead of straight to the service object.
  const IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(0x1u, banc.Services);
  TListeProxiesServicesInvocables proxies;
  connexion->ChargerProxies(proxies);
  const IPtr<IServiceLicenceServeur> distant = proxies.GetService<IServiceLicenceServeur>();
  ASSERT_TRUE(distant);
  try {
    distant->QuitterService(KAP_ServeurDonnees, TBancEtatServeurs::kGuidDonnees);
    // Without this line the test would pass when the call returns normally, since the checks on
    // the exception sit in the handler.
    ADD_FAILURE() << "nothing raised";
  } catch (const EExceptionPublicationDroitsInsuffisants& e) {
    EXPECT_EQ(e.Titre(), u"Lancement impossible");
    EXPECT_EQ(e.Message(), PublicationRefusee(kInterlocuteurB, kInterlocuteurA));
  }
  proxies.Vider();
  // Read from the bench's base and not through the proxy, to show that the refused call left the
  // served record in service.
  EXPECT_EQ(banc.ServeurDonnees().Etat, ES_EnService);
}

}  // namespace
}  // namespace ql::test_ServiceLicenceServeur
