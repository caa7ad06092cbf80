// The two state services of the servers: every transition of a data
// server's and of a secondary server's record, as one table (from state,
// event, caller -> new state, user, notifications the subscribers receive),
// the rights of a launch and the in-process-only offer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/serveurs/I_ServiceLicenceServeur.h"
#include "controller/baseutilisateurs/serveurs/I_ServicesServeursDonnees.h"
#include "framework/base/Chaine.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/servicesuti/serveurs/EtatServeursDeTest.h"

namespace ql::test_ServicesEtatServeurs {
namespace {

using test::kInterlocuteurA;
using test::kInterlocuteurB;
using test::TAbonneEtatServeursDeTest;
using test::TBancEtatServeurs;

// The user of a record that no station holds; a stop that goes through puts the record back to it.
const TGUID kAucun{};
constexpr const char* kArretRefuse = "Impossible d'arrêter ce Serveur depuis ce poste !?!?!?";
constexpr const char* kArreteNonMisEnService = "Impossible de mettre en service un Serveur arrêté";
// A refusal of EExceptionPublicationDroitsInsuffisants, as Essayer writes it.
const std::string kPublication =
    "publication: Vous n'avez pas les autorisations nécessaires pour utiliser cette publication";
// The caller comes first and the holder second: B asks for a server that A holds. Only the data
// server's refusal carries this ending; the secondary server's, in the same situation, is
// kPublication alone.
const std::string kPublicationBA = kPublication + " (" + StringVersUtf8(kInterlocuteurB.EnTexte()) + " <> " +
                                   StringVersUtf8(kInterlocuteurA.EnTexte()) + ")";

// The message of what AAction raises, "publication: " before a refusal of
// the publication's rights; empty when it raises nothing.
template <class F>
std::string Essayer(F&& AAction) {
  // Handlers are tried in order, so the refusal of rights has to be caught before the general
  // Exception, or its prefix would be lost and the expected texts would no longer match.
  try {
    AAction();
  } catch (const EExceptionPublicationDroitsInsuffisants& e) {
    // The title is checked here because the returned text does not hold it. EXPECT reports a
    // difference without stopping, so the message is still returned and compared.
    EXPECT_EQ(e.Titre(), u"Lancement impossible");
    return "publication: " + StringVersUtf8(e.Message());
  } catch (const Exception& e) {
    return StringVersUtf8(e.Message());
  }
  return {};
}

enum class TGenre { Donnees, Secondaire };
// Arrete and ArreteControleur call the same method and differ by the connection identity they
// pass. LanceDepuisLicences only has a meaning of its own for a secondary server, whose launch
// takes a flag for it.
enum class TEvenement { Lance, LanceDepuisLicences, EnService, Arrete, ArreteControleur };

struct TTransition {
  // Shown as the trace of a failure, so it is what tells the failing row from the others in the
  // loop.
  const char* Nom;
  TGenre Genre;
  TypeEtatServeur De;
  TGUID UtiliseParAvant;
  TEvenement Evenement;
  TGUID Appelant;
  // The record afterwards and whether the subscribers heard of it.
  TypeEtatServeur Vers;
  TGUID UtiliseParApres;
  // When true, exactly two calls are expected, the modification and then the change. When false,
  // none at all, even if the event was accepted, as with a server launched twice.
  bool Annonce;
  // Empty means that the event must be accepted; otherwise it is the whole text Essayer returns.
  std::string Erreur;
};

// The two ports differ so that a port written by the service can be told from one left alone.
constexpr uint16_t kPortAvant = 21200;
constexpr uint16_t kPortDemande = 8443;

TEST(ServicesEtatServeurs, EachTransitionGivesItsStateItsUserAndItsNotifications) {
  using enum TGenre;
  using enum TEvenement;
  // The two kinds part on some rows. Putting in service again is accepted and announced for a data
  // server, refused for a secondary one. Launching a server already launched is silent, and a data
  // server held by A stays A's when B launches it. Going from in service back to launched is a
  // real change and is announced.
  const std::vector<TTransition> transitions = {
      // A data server.
      {"stopped, launched", Donnees, ES_Arrete, kAucun, Lance, kInterlocuteurA, ES_Lance, kInterlocuteurA, true, ""},
      {"launched, launched again", Donnees, ES_Lance, kInterlocuteurA, Lance, kInterlocuteurA, ES_Lance,
       kInterlocuteurA, false, ""},
      {"launched, launched by another", Donnees, ES_Lance, kInterlocuteurA, Lance, kInterlocuteurB, ES_Lance,
       kInterlocuteurA, false, ""},
      {"in service, launched", Donnees, ES_EnService, kInterlocuteurA, Lance, kInterlocuteurA, ES_Lance,
       kInterlocuteurA, true, ""},
      {"launched, put in service", Donnees, ES_Lance, kInterlocuteurA, EnService, kInterlocuteurA, ES_EnService,
       kInterlocuteurA, true, ""},
      {"in service, put in service again", Donnees, ES_EnService, kInterlocuteurA, EnService, kInterlocuteurA,
       ES_EnService, kInterlocuteurA, true, ""},
      {"launched, put in service by another", Donnees, ES_Lance, kInterlocuteurA, EnService, kInterlocuteurB,
       ES_Lance, kInterlocuteurA, false, kPublicationBA},
      {"stopped, put in service", Donnees, ES_Arrete, kAucun, EnService, kInterlocuteurA, ES_Arrete, kAucun, false,
       kArreteNonMisEnService},
      {"launched, stopped", Donnees, ES_Lance, kInterlocuteurA, Arrete, kInterlocuteurA, ES_Arrete, kAucun, true, ""},
      {"in service, stopped from another station", Donnees, ES_EnService, kInterlocuteurA, Arrete, kInterlocuteurB,
       ES_EnService, kInterlocuteurA, false, kArretRefuse},
      {"in service, stopped by the controller", Donnees, ES_EnService, kInterlocuteurA, ArreteControleur,
       kInterlocuteurB, ES_Arrete, kAucun, true, ""},
      {"stopped and unused, stopped", Donnees, ES_Arrete, kAucun, Arrete, kInterlocuteurA, ES_Arrete, kAucun, false,
       ""},
      {"stopped but used, stopped", Donnees, ES_Arrete, kInterlocuteurA, Arrete, kInterlocuteurA, ES_Arrete, kAucun,
       true, ""},
      // A secondary server.
      {"secondary stopped, launched", Secondaire, ES_Arrete, kAucun, Lance, kInterlocuteurA, ES_Lance,
       kInterlocuteurA, true, ""},
      {"secondary stopped, launched from the licences", Secondaire, ES_Arrete, kAucun, LanceDepuisLicences,
       kInterlocuteurA, ES_Arrete, kAucun, false, kPublication},
      {"secondary launched, launched again", Secondaire, ES_Lance, kInterlocuteurA, Lance, kInterlocuteurA, ES_Lance,
       kInterlocuteurA, false, ""},
      {"secondary in service, back to launched", Secondaire, ES_EnService, kInterlocuteurA, LanceDepuisLicences,
       kInterlocuteurA, ES_Lance, kInterlocuteurA, true, ""},
      {"secondary launched, put in service", Secondaire, ES_Lance, kInterlocuteurA, EnService, kInterlocuteurA,
       ES_EnService, kInterlocuteurA, true, ""},
      {"secondary in service, put in service again", Secondaire, ES_EnService, kInterlocuteurA, EnService,
       kInterlocuteurA, ES_EnService, kInterlocuteurA, false, kArreteNonMisEnService},
      {"secondary stopped, put in service", Secondaire, ES_Arrete, kAucun, EnService, kInterlocuteurA, ES_Arrete,
       kAucun, false, kArreteNonMisEnService},
      {"secondary launched, put in service by another", Secondaire, ES_Lance, kInterlocuteurA, EnService,
       kInterlocuteurB, ES_Lance, kInterlocuteurA, false, kPublication},
      {"secondary launched, stopped from another station", Secondaire, ES_Lance, kInterlocuteurA, Arrete,
       kInterlocuteurB, ES_Lance, kInterlocuteurA, false, kArretRefuse},
      {"secondary launched, stopped by the controller", Secondaire, ES_Lance, kInterlocuteurA, ArreteControleur,
       kInterlocuteurB, ES_Arrete, kAucun, true, ""},
      {"secondary stopped and unused, stopped", Secondaire, ES_Arrete, kAucun, Arrete, kInterlocuteurA, ES_Arrete,
       kAucun, false, ""},
  };
  for (const TTransition& t : transitions) {
    SCOPED_TRACE(t.Nom);
    // A new bench for each row: neither a state nor a recorded call passes from one row to the
    // next, so rows can be added or moved freely.
    TBancEtatServeurs banc;
    // The data server is given a state even for a secondary row, where it is stopped and unused: a
    // secondary server can thus be launched while its data server is not running.
    banc.PoserEtatDonnees(t.Genre == Donnees ? t.De : ES_Arrete, t.Genre == Donnees ? t.UtiliseParAvant : kAucun,
                          kPortAvant);
    if (t.Genre == Secondaire) banc.PoserEtatSecondaire(t.De, t.UtiliseParAvant);
    // The user is the administrator in every row, so the refusals come from the state, from the
    // calling station or from the licence flag, not from the user's rights. Those have their own
    // test below.
    banc.Entrer(banc.Session(t.Appelant, banc.Administrateur));
    const std::string erreur = Essayer([&] {
      if (t.Genre == Donnees) {
        // Each case returns, so a data server's row never goes on to the second switch, which acts
        // on the secondary server.
        switch (t.Evenement) {
          case Lance:
          case LanceDepuisLicences:
            return banc.EtatDonnees()->ServeurDonneesLance(banc.Donnees, u"", {});
          case EnService:
            return banc.EtatDonnees()->ServeurDonneesEnService(banc.Donnees, kPortDemande);
          case Arrete:
            // With this identity the calling station decides: A may stop the server it holds,
            // while B is refused with kArretRefuse.
            return banc.EtatDonnees()->ServeurDonneesArrete(banc.Donnees, 7);
          case ArreteControleur:
            // With the controller's identity the station no longer counts: B stops a server that A
            // holds, and the record is freed.
            return banc.EtatDonnees()->ServeurDonneesArrete(banc.Donnees, IDENT_CONNEXION_CONTROLEUR);
        }
      }
      switch (t.Evenement) {
        case Lance:
          return banc.EtatSecondaire()->ServeurSecondaireLance(banc.Secondaire, false, u"", {});
        case LanceDepuisLicences:
          return banc.EtatSecondaire()->ServeurSecondaireLance(banc.Secondaire, true, u"", {});
        case EnService:
          return banc.EtatSecondaire()->ServeurSecondaireEnService(banc.Secondaire, 7);
        case Arrete:
          return banc.EtatSecondaire()->ServeurSecondaireArrete(banc.Secondaire, 7);
        case ArreteControleur:
          return banc.EtatSecondaire()->ServeurSecondaireArrete(banc.Secondaire, IDENT_CONNEXION_CONTROLEUR);
      }
    });
    EXPECT_EQ(erreur, t.Erreur);
    // Stays empty for the rows that announce nothing, so the last comparison also fails on a
    // notification too many.
    std::vector<std::string> annonces;
    if (t.Genre == Donnees) {
      const TypeServeurDonnees serveur = banc.ServeurDonnees();
      EXPECT_EQ(serveur.Etat, t.Vers);
      EXPECT_EQ(serveur.UtilisePar, t.UtiliseParApres);
      // Only a put in service that went through writes the port it asks.
      EXPECT_EQ(serveur.ParametresPublication.PortTcpEcoute,
                t.Evenement == EnService && t.Erreur.empty() ? kPortDemande : kPortAvant);
      if (t.Annonce)
        annonces = {TAbonneEtatServeursDeTest::Modification(true, banc.Donnees, t.Vers, t.UtiliseParApres),
                    TAbonneEtatServeursDeTest::Changement()};
    } else {
      // No port is checked on this side, as putting a secondary server in service takes a
      // connection identity and not a port.
      const TypeServeurSecondaire serveur = banc.ServeurSecondaire();
      EXPECT_EQ(serveur.Etat, t.Vers);
      EXPECT_EQ(serveur.UtilisePar, t.UtiliseParApres);
      if (t.Annonce)
        annonces = {TAbonneEtatServeursDeTest::Modification(false, banc.Secondaire, t.Vers, t.UtiliseParApres),
                    TAbonneEtatServeursDeTest::Changement()};
    }
    // The lists are compared whole, so the order counts too: the modification with its state and
    // user first, then the general change.
    EXPECT_EQ(banc.Abonne->Appels, annonces);
  }
}

// Who may launch: the acting party must be a user of the base who
// administers the data server; a secondary server's launch from the
// licences asks nobody once it is in service.
TEST(ServicesEtatServeurs, ALaunchNeedsAUserWhoAdministersTheDataServer) {
  struct TCas {
    const char* Nom;
    TGenre Genre;
    TypeEtatServeur De;
    // Passed to the secondary server's launch alone; the data server's rows leave it false and do
    // not read it.
    bool DepuisLicences;
    // 0: no user of the base; 1: the administrator; 2: the plain user.
    int Utilisateur;
    std::string Erreur;
  };
  // A data server already in service still asks for an administrator. A secondary one in service,
  // launched from the licences, passes with no user, whereas the transitions above show the same
  // launch refused when it is stopped.
  const std::vector<TCas> cas = {
      {"no user, data server", TGenre::Donnees, ES_Arrete, false, 0, "Émetteur inconnu"},
      {"no user, data server in service", TGenre::Donnees, ES_EnService, false, 0, "Émetteur inconnu"},
      {"plain user, data server", TGenre::Donnees, ES_Arrete, false, 2, kPublication},
      {"plain user, data server in service", TGenre::Donnees, ES_EnService, false, 2, kPublication},
      {"administrator, data server", TGenre::Donnees, ES_Arrete, false, 1, ""},
      {"no user, secondary", TGenre::Secondaire, ES_Arrete, false, 0, "Émetteur inconnu"},
      {"plain user, secondary", TGenre::Secondaire, ES_Arrete, false, 2, kPublication},
      {"administrator, secondary", TGenre::Secondaire, ES_Arrete, false, 1, ""},
      {"no user, secondary in service from the licences", TGenre::Secondaire, ES_EnService, true, 0, ""},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TBancEtatServeurs banc;
    // A server that is not stopped is held by the station that calls, so a refusal cannot come
    // from the station and has to come from the user.
    const TGUID utilisePar = c.De == ES_Arrete ? kAucun : kInterlocuteurA;
    // Indexed by Utilisateur, so the order must follow the meaning given to 0, 1 and 2 in TCas.
    const uint32_t utilisateurs[] = {0, banc.Administrateur, banc.Simple};
    banc.Entrer(banc.Session(kInterlocuteurA, utilisateurs[c.Utilisateur]));
    if (c.Genre == TGenre::Donnees) {
      banc.PoserEtatDonnees(c.De, utilisePar);
      EXPECT_EQ(Essayer([&] { banc.EtatDonnees()->ServeurDonneesLance(banc.Donnees, u"", {}); }), c.Erreur);
      // No row starts from ES_Lance, so finding it proves that the launch was made, and finding
      // the first state proves that a refusal wrote nothing.
      EXPECT_EQ(banc.ServeurDonnees().Etat, c.Erreur.empty() ? ES_Lance : c.De);
    } else {
      banc.PoserEtatSecondaire(c.De, utilisePar);
      EXPECT_EQ(Essayer([&] {
                  banc.EtatSecondaire()->ServeurSecondaireLance(banc.Secondaire, c.DepuisLicences, u"", {});
                }),
                c.Erreur);
      EXPECT_EQ(banc.ServeurSecondaire().Etat, c.Erreur.empty() ? ES_Lance : c.De);
    }
    // Both sides must agree: an accepted launch is heard by the subscribers and a refused one is
    // not. What they hear is checked by the transitions.
    EXPECT_EQ(banc.Abonne->Appels.empty(), !c.Erreur.empty());
  }
}

// The state services are reached in-process only; the loading service is
// offered to every kind of client.
TEST(ServicesEtatServeurs, RemoteClientsSeeTheLoadingServiceButNotTheStateServices) {
  TBancEtatServeurs banc;
  // An empty description is what a client gets for a service it is not offered. The check of the
  // licence service on the same list shows that this emptiness is not that of the whole list.
  EXPECT_TRUE(test::DescriptionRecue(*banc.Services, IServiceEtatServeurDonnees::IID).empty());
  EXPECT_TRUE(test::DescriptionRecue(*banc.Services, IServiceEtatServeurSecondaire::IID).empty());
  test::VerifierDescriptionContrat(*banc.Services, IServiceLicenceServeur::IID, "contrats/ServiceLicenceServeur.bin",
                                   0x1u);
}

}  // namespace
}  // namespace ql::test_ServicesEtatServeurs
