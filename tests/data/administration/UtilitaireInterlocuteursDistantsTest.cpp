/*
 * Checks how the channel to encrypt is picked from the route to a distant interlocutor, and how
 * the switch to encryption is then requested. A fake interlocutor answers a fixed route and notes
 * the reads, activations and keys it receives, so the tests can compare the whole exchange. The
 * route search is tried alone first, then the two switching forms, one answering a bool and one
 * raising. The last test covers the callback run at the end of a stream.
 */
#include "data/administration/UtilitaireInterlocuteursDistants.h"

#include <gtest/gtest.h>

#include "data/fichiers/CallbackFinFabricationFluxNetBase.h"
#include "framework/invocation/interlocuteurs/InterlocuteurSansRoutage.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_UtilitaireInterlocuteursDistants {
namespace {

using TItineraire = std::vector<TypeInfoEtapeItineraire>;

// The fake answers kPropre as its own identifier and kDistant as the other side's. kX and kY stand
// in routes, and kY is also the value a failed search must leave alone.
const TGUID kPropre = QL_GUID("{0A000000-0000-0000-0000-000000000001}");
const TGUID kDistant = QL_GUID("{0D000000-0000-0000-0000-000000000002}");
const TGUID kX = QL_GUID("{0C000000-0000-0000-0000-000000000003}");
const TGUID kY = QL_GUID("{0C000000-0000-0000-0000-000000000004}");

TypeInfoEtapeItineraire Interlocuteur(const TGUID& AId) {
  TypeInfoEtapeItineraire etape;
  etape.EstInterlocuteur = true;
  etape.IDInterlocuteur = AId;
  return etape;
}
TypeInfoEtapeItineraire Intermediaire() { return {}; }

// Records what it is asked and answers the route it is given.
class TInterlocuteurRoute : public TInterlocuteurSansRoutage {
  QL_CLASSE(TInterlocuteurRoute, TInterlocuteurSansRoutage)

 public:
  explicit TInterlocuteurRoute(TItineraire AItineraire)
      : TInterlocuteurSansRoutage(true), FItineraire(std::move(AItineraire)) {}
  IPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() override { return nullptr; }
  IPtr<IInvocateurService> CreerInvocateurCallback(int32_t) override { return nullptr; }
  IPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() override { return nullptr; }
  TListeProxiesServicesInvocables* GetServices() override { return nullptr; }

  TGUID GetIdentifiant() override {
    Lectures.push_back(u"propre");
    return kPropre;
  }
  TGUID GetIdentifiantDistant() override {
    Lectures.push_back(u"distant");
    return kDistant;
  }
  TItineraire GetItineraire(const TGUID& AIdentifiant) override {
    // The identifier is kept in the text, so a test can tell a route sought for the distant side
    // from one sought for kPropre.
    Lectures.push_back(u"itineraire " + AIdentifiant.EnTexte());
    return FItineraire;
  }
  void ActiverChiffrement(const TGUID& AIdPropre, const TGUID& AIdCible, const TGUID& AIdCanal,
                          const std::vector<uint8_t>& ACle) override {
    // The inherited version raises, so with Refuser set nothing is added to Activations or Cles.
    if (Refuser) TInterlocuteurSansRoutage::ActiverChiffrement(AIdPropre, AIdCible, AIdCanal, ACle);
    Activations.push_back({AIdPropre, AIdCible, AIdCanal});
    Cles.push_back(ACle);
  }
  void ViderNotificationsCSEnAttente() override { ++Vidages; }

  std::vector<String> Lectures;
  std::vector<std::vector<TGUID>> Activations;
  std::vector<std::vector<uint8_t>> Cles;
  int Vidages = 0;
  bool Refuser = false;

 private:
  TItineraire FItineraire;
};

TEST(UtilitaireInterlocuteursDistants, TheChannelIsTheLinkBetweenTheLastTwoAdjacentIntermediaries) {
  const auto I = Interlocuteur;
  const auto M = Intermediaire;
  struct TCas {
    const char* Nom;
    TItineraire Itineraire;
    bool Trouve;
    TGUID Canal;
  };
  // The search needs two intermediaries in a row and keeps the last such pair. The channel is the
  // interlocutor just after it, or the own identifier when the pair ends the route. In the last
  // case the pairs are steps 0-1 and 3-4: the second wins and step 5 gives kX, not the kY that
  // ends the route.
  const TCas cas[] = {
      {"empty", {}, false, {}},
      {"one step", {M()}, false, {}},
      {"one interlocutor", {I(kX)}, false, {}},
      {"ends with two intermediaries", {I(kY), M(), M()}, true, kPropre},
      {"interlocutor after the pair", {I(kY), M(), M(), I(kX)}, true, kX},
      {"last intermediary after an interlocutor", {I(kY), M(), I(kX)}, false, {}},
      {"three intermediaries then X", {M(), M(), M(), I(kX)}, true, kX},
      {"no intermediary after the first step", {M(), I(kY), I(kX)}, false, {}},
      {"the last pair decides", {M(), M(), I(kY), M(), M(), I(kX), I(kY)}, true, kX},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // No successful case expects kY, so starting from it shows both that a hit writes the output
    // and that a miss leaves it untouched.
    TGUID canal = kY;
    EXPECT_EQ(ChercherIntermediaireAChiffrer(kPropre, c.Itineraire, canal), c.Trouve);
    EXPECT_EQ(canal, c.Trouve ? c.Canal : kY);
  }
}

TEST(UtilitaireInterlocuteursDistants, TheSwitchIsAskedWithOwnDistantChannelAndKey) {
  const auto interlocuteur = Creer<TInterlocuteurRoute>(TItineraire{Interlocuteur(kY), Intermediaire(),
                                                                    Intermediaire(), Interlocuteur(kX)});
  EXPECT_TRUE(ChiffrerCanalInterlocuteurDistant(*interlocuteur, {1, 2, 3}));
  EXPECT_EQ(interlocuteur->Lectures,
            (std::vector<String>{u"propre", u"distant", u"itineraire " + kDistant.EnTexte()}));
  EXPECT_EQ(interlocuteur->Activations, (std::vector<std::vector<TGUID>>{{kPropre, kDistant, kX}}));
  EXPECT_EQ(interlocuteur->Cles, (std::vector<std::vector<uint8_t>>{{1, 2, 3}}));

  // The key may be left out: an empty one then reaches the interlocutor, as the second entry of
  // Cles.
  ChiffrerCanalInterlocuteurDistantOuErreur(*interlocuteur);
  ASSERT_EQ(interlocuteur->Cles.size(), 2u);
  EXPECT_TRUE(interlocuteur->Cles[1].empty());
}

TEST(UtilitaireInterlocuteursDistants, WithoutChannelNothingIsSwitchedAndTheRaisingFormSaysSo) {
  const auto sansRoute = Creer<TInterlocuteurRoute>(TItineraire{});
  EXPECT_FALSE(ChiffrerCanalInterlocuteurDistant(*sansRoute, {9}));
  EXPECT_EQ(MessageLeve([&] { ChiffrerCanalInterlocuteurDistantOuErreur(*sansRoute, {9}); }),
            u"Le canal de communication à chiffrer n'a pas pu être identifié.");
  // The list is not cleared in between, so this covers both calls above.
  EXPECT_TRUE(sansRoute->Activations.empty());

  // What the interlocutor raises while switching goes through unchanged.
  const auto refuse = Creer<TInterlocuteurRoute>(TItineraire{Intermediaire(), Intermediaire()});
  // The route is a lone pair, so a channel is found and the switch is really attempted; without
  // one the call would just answer false.
  refuse->Refuser = true;
  EXPECT_EQ(MessageLeve([&] { ChiffrerCanalInterlocuteurDistant(*refuse); }),
            u"L'interlocuteur n'a pas de table de routage.");
}

TEST(UtilitaireInterlocuteursDistants, TheEndOfTheStreamDropsTheInterlocutorsQueuedNotifications) {
  const auto interlocuteur = Creer<TInterlocuteurRoute>(TItineraire{});
  const IPtr<ICallbackFinFabricationFlux> callback = Creer<TCallbackFinFabricationFluxNetBase>(interlocuteur);
  callback->SurFinTraitementServeur();
  EXPECT_EQ(interlocuteur->Vidages, 1);
}

}  // namespace
}  // namespace ql::test_UtilitaireInterlocuteursDistants
