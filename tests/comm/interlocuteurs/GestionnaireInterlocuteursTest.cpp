/*
 * Checks that published interlocutors are found by role mask, closed together, and used to cut the
 * connection behind a route. Each test publishes into a fresh manager, then looks at lookups, at
 * the state of the interlocutors or at a journal of their closes. One test also registers its
 * manager in the process-wide extension dictionary that the free lookup functions go through, so
 * it must start with no manager there and take its own out again.
 */
#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "framework/invocation/interlocuteurs/InterlocuteurSansRoutage.h"
#include "framework/invocation/interlocuteurs/Interlocuteurs.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "tests/comm/interlocuteurs/CanalMemoire.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_GestionnaireInterlocuteurs {
namespace {

// Its first close raises after closing.
class TInterlocuteurFermetureEnEchec : public TInterlocuteur {
 public:
  using TInterlocuteur::TInterlocuteur;
  void Fermer() override {
    TInterlocuteur::Fermer();
    if (!Echoue) {
      // Set before the throw, so a second close of the same object returns normally.
      Echoue = true;
      throw Exception(u"fermeture impossible");
    }
  }
  bool Echoue = false;
};

TEST(GestionnaireInterlocuteurs, LesRolesPublies) {
  auto gestionnaire = Creer<TGestionnaireInterlocuteurs>();
  IPtr<TInterlocuteur> sansRole = Creer<TInterlocuteur>(0);
  // 0xA000A8 is a mask of several roles: 0x800000, 0x200000, 0x80, 0x20 and 0x8. None is 0x2000,
  // so the next interlocutor can be published beside it.
  IPtr<TInterlocuteur> serveur = Creer<TInterlocuteur>(0xA000A8);
  IPtr<TInterlocuteur> autre = Creer<TInterlocuteur>(0x2000);
  gestionnaire->Publier(sansRole);
  gestionnaire->Publier(IPtr<IInterlocuteur>(serveur));
  gestionnaire->Publier(IPtr<IInterlocuteur>(autre));
  // Role mask 0: always published, never found.
  EXPECT_NO_THROW(gestionnaire->Publier(Creer<TInterlocuteur>(0)));
  EXPECT_EQ(gestionnaire->Trouver(0), nullptr);
  // With all bits asked for, both serveur and autre match; the one published first is returned.
  EXPECT_EQ(gestionnaire->Trouver(0xFFFFFFFFu).Get(), static_cast<IInterlocuteur*>(serveur.Get()));
  EXPECT_EQ(gestionnaire->Trouver(0x2000).Get(), static_cast<IInterlocuteur*>(autre.Get()));
  EXPECT_EQ(gestionnaire->Trouver(0x40), nullptr);
  // 0x20 is one of the bits of 0xA000A8: sharing a single role is enough for the refusal, even
  // though the two masks differ.
  EXPECT_EQ(MessageLeve([&] { gestionnaire->Publier(Creer<TInterlocuteur>(0x20)); }),
            u"Deux interlocuteurs partageant le même rôle ne peuvent pas être publiés simultanément.");
  gestionnaire->FermerTout();
  EXPECT_FALSE(serveur->EstActif());
}

TEST(GestionnaireInterlocuteurs, FermerToutVideMemeQuandUneFermetureEchoue) {
  auto gestionnaire = Creer<TGestionnaireInterlocuteurs>();
  auto enEchec = Creer<TInterlocuteurFermetureEnEchec>(0x1);
  IPtr<TInterlocuteur> suivant = Creer<TInterlocuteur>(0x2);
  gestionnaire->Publier(IPtr<IInterlocuteur>(enEchec));
  gestionnaire->Publier(IPtr<IInterlocuteur>(suivant));
  // The failure still reaches the caller, but the checks below require the manager to be emptied
  // and the other interlocutor closed all the same.
  EXPECT_EQ(MessageLeve([&] { gestionnaire->FermerTout(); }), u"fermeture impossible");
  EXPECT_EQ(gestionnaire->Trouver(0xFFFFFFFFu), nullptr);
  EXPECT_FALSE(suivant->EstActif());
}

TEST(GestionnaireInterlocuteurs, RecherchesParLeDictionnaireDExtensions) {
  TDictionnaireExtensions& dictionnaire = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  // The dictionary is a singleton shared by the whole process: a manager left there by another
  // test would answer the lookups below, so the test stops here if one is registered.
  ASSERT_FALSE(dictionnaire.Connait(IGestionnaireInterlocuteurs::IID));
  EXPECT_EQ(ChercherInterlocuteurParRoles(0x8), nullptr);
  EXPECT_EQ(MessageLeve([] { GetInterlocuteurParRoles(0x8); }), u"Interlocuteur non trouvé.");

  auto gestionnaire = Creer<TGestionnaireInterlocuteurs>();
  IPtr<TInterlocuteur> local = Creer<TInterlocuteur>(0x8);
  gestionnaire->Publier(IPtr<IInterlocuteur>(local));
  dictionnaire.AjouterExtension(IGestionnaireInterlocuteurs::IID, IPtr<IGestionnaireInterlocuteurs>(gestionnaire));
  EXPECT_EQ(GetInterlocuteurParRoles(0x8).Get(), static_cast<IInterlocuteur*>(local.Get()));
  EXPECT_EQ(ChercherInterlocuteurParRoles(0x10), nullptr);
  // Nothing connected to the intermediary plays the role.
  EXPECT_EQ(ChercherInterlocuteurParRolesViaIntermediaire(0x10, 0x8), nullptr);
  // Role 0x8 is found directly, so it does not matter that no interlocutor plays the intermediary
  // role 0x10.
  EXPECT_EQ(ChercherInterlocuteurParRolesViaIntermediaire(0x8, 0x10).Get(), static_cast<IInterlocuteur*>(local.Get()));
  // An interlocutor of role 0x10 reached through the local one, in process.
  IPtr<TInterlocuteur> distant = Creer<TInterlocuteur>(0x10);
  local->AjouterInfosInterlocuteursConnectes(IPtr<IInterlocuteur>(distant),
                                             distant->GetInfosInterlocuteursConnectes(IPtr<IInterlocuteur>(local), true),
                                             false);
  const IPtr<IInterlocuteur> trouve = ChercherInterlocuteurParRolesViaIntermediaire(0x10, 0x8);
  ASSERT_TRUE(trouve);
  EXPECT_EQ(trouve->GetRoles(), 0x10u);
  EXPECT_EQ(trouve->GetIdentifiant(), distant->GetIdentifiant());
  distant->Fermer();
  // Removed because the dictionary outlives the test: it would go on serving this manager, and the
  // check at the top would fail on a second run in the same process.
  dictionnaire.SupprimerExtension(IGestionnaireInterlocuteurs::IID);
  gestionnaire->FermerTout();
}

// Records its closes; raises on closing when told to.
class TInterlocuteurEssai : public TInterlocuteurSansRoutage {
 public:
  TInterlocuteurEssai(std::string ANom, uint32_t ARoles, std::vector<std::string>& AJournal, bool ALever = false)
      : TInterlocuteurSansRoutage(true), FNom(std::move(ANom)), FJournal(AJournal), FLever(ALever) {
    SetRoles(ARoles);
  }
  IPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() override { return nullptr; }
  IPtr<IInvocateurService> CreerInvocateurCallback(int32_t) override { return nullptr; }
  IPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() override { return nullptr; }
  TListeProxiesServicesInvocables* GetServices() override { return nullptr; }
  void Activer(bool AActif) override {
    // Recorded before the throw, so a failing close leaves its mark too: closing "a" gives "a-".
    FJournal.push_back(FNom + (AActif ? "+" : "-"));
    if (FLever) throw Exception(u"fermeture impossible");
  }

 private:
  std::string FNom;
  std::vector<std::string>& FJournal;
  bool FLever;
};

TEST(GestionnaireInterlocuteurs, SaDestructionFermeCeQuiResteSansLever) {
  std::vector<std::string> journal;
  {
    const IPtr<IGestionnaireInterlocuteurs> gestionnaire = Creer<TGestionnaireInterlocuteurs>();
    gestionnaire->Publier(Creer<TInterlocuteurEssai>("a", 1, journal, true));
  }
  // Exactly one entry: the destructor closed the interlocutor once and kept the exception in,
  // since one escaping a destructor would normally end the program.
  EXPECT_EQ(journal, std::vector<std::string>{"a-"});
}

// The connection cut is the channel the route to the remote interlocutor
// last crosses, at the published interlocutor that leaves through it; an
// interlocutor reached in process, or not at all, has no connection to cut,
// and a published interlocutor that routes nothing is passed over.
TEST(GestionnaireInterlocuteurs, CouperConnexionClosesTheChannelAtTheEndOfTheRoute) {
  std::vector<std::string> journal;
  const IPtr<IGestionnaireInterlocuteurs> gestionnaire = Creer<TGestionnaireInterlocuteurs>();
  gestionnaire->Publier(Creer<TInterlocuteurEssai>("sans routage", 0x1, journal));
  const IPtr<TInterlocuteur> serveur = Creer<TInterlocuteur>(0x2000);
  gestionnaire->Publier(IPtr<IInterlocuteur>(serveur));
  const IPtr<TInterlocuteur> client = Creer<TInterlocuteur>(0x8);
  const IPtr<TInterlocuteur> voisin = Creer<TInterlocuteur>(0x10);
  test::TCanalMemoire canal(client.Get(), serveur.Get());
  // Both ends announce themselves, so each interlocutor learns a route to the other through its
  // own end of the channel.
  client->AnnoncerInterlocuteursConnectes(canal.CoteA);
  serveur->AnnoncerInterlocuteursConnectes(canal.CoteB);
  RelierInterlocuteurs(IPtr<IInterlocuteur>(voisin), IPtr<IInterlocuteur>(serveur));
  // Both routes must exist first; otherwise the false returned for voisin could come from a
  // missing route instead of a route without a channel.
  ASSERT_TRUE(serveur->ARoute(client->GetIdentifiant()));
  ASSERT_TRUE(serveur->ARoute(voisin->GetIdentifiant()));

  EXPECT_FALSE(gestionnaire->CouperConnexion(voisin->GetIdentifiant()));
  EXPECT_FALSE(gestionnaire->CouperConnexion(QL_GUID("{0B1C2D3E-4F50-6172-8394-A5B6C7D8E9F0}")));
  EXPECT_FALSE(gestionnaire->CouperConnexion(TGUID{}));
  EXPECT_EQ(canal.CoteB->Fermetures, 0);
  EXPECT_TRUE(gestionnaire->CouperConnexion(client->GetIdentifiant()));
  EXPECT_EQ(canal.CoteB->Fermetures, 1);
  EXPECT_EQ(canal.CoteA->Fermetures, 0);
  // Read before FermerTout, because closing the interlocutor named "sans routage" adds an entry.
  EXPECT_TRUE(journal.empty());

  gestionnaire->FermerTout();
  // FermerTout reaches published interlocutors only, so these two are closed by hand.
  voisin->Fermer();
  client->Fermer();
}

}  // namespace
}  // namespace ql::test_GestionnaireInterlocuteurs
