/*
 * Checks that command blocks published through a multiple-subscriber invoker are played on the
 * database object for which the manager was installed, each with the right emitter flag. The
 * fixture owns the invokers and a subscriber that records the flags; TNetBaseEssai owns the base,
 * two data items and the command reader, and also builds the blocks with that reader. Publier
 * sends the bytes with a source identifier, the reader finds the target item through the list in
 * its context, and the item records the operation.
 */
#include "data/netbase/GestionNotificationsCommandesModifications.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "data/netbase/LectureEcritureCommandesModifications.h"
#include "data/netbase/NetDonneeNotification.h"
#include "data/netdonnees/CommandeNotification.h"
#include "data/netdonnees/NetException.h"
#include "data/netdonnees/Type_EvenementExecutionCommandes.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "tests/commun/MessageLeve.h"
#include "tests/data/bases/BaseXiVide.h"
#include "tests/data/netbase/AbonneEmetteurDeTest.h"
#include "tests/data/netdonnees/NetDonneeSansDonnees.h"

namespace ql::test_GestionNotificationsCommandesModifications {
namespace {

using TOctets = std::vector<uint8_t>;

constexpr TGUID kIdConsole = QL_GUID("{6C1F0A52-3E77-4B09-9D24-5A8E13C7F960}");
constexpr TGUID kIdAutre = QL_GUID("{0F3B8D41-72C6-4E5A-A1D9-8B6E24F07C13}");

// Records the operations of the parameter commands played on it; operation
// 99 fails.
class TNetDonneeParametres : public TNetDonneeSansDonnees<> {
  QL_CLASSE(TNetDonneeParametres, TCustomNetDonnee)

 public:
  TNetDonneeParametres() : TNetDonneeSansDonnees(nullptr, u"PARAMBASE") {}
  IPtr<IResultat> TraiterCommande(TCommandeModification& ACommande) override {
    // The reference form of dynamic_cast throws std::bad_cast for another command type, so a
    // command routed here by mistake raises instead of being recorded.
    const int32_t operation = dynamic_cast<TCommandeModificationParametreBase&>(ACommande).GetOperation();
    // Raised while a block is being played; the test expects it to reach the publisher as
    // EExceptionArretClientNecessaire with the same text.
    if (operation == 99) throw EArgumentException(u"panne");
    Operations.push_back(operation);
    return nullptr;
  }
  std::vector<int32_t> Operations;
};

class TListeDonneesBase : public TImplemente<TObjetInterfacable, IListeNetDonnees> {
  QL_CLASSE(TListeDonneesBase, TObjetInterfacable)

 public:
  TListeDonneesBase(TCustomNetDonnee* AParametres, TCustomNetDonnee* ANotifications)
      : TImplemente(true), FDonnees{AParametres, ANotifications} {}
  // Compares the two items in turn and gives null when neither has the name. Both pointers must be
  // non-null, and they are borrowed: TNetBaseEssai owns the items.
  TCustomNetDonnee* TrouverNetDonnee(StringView ANom) override {
    for (TCustomNetDonnee* donnee : FDonnees)
      if (donnee->GetNom() == ANom) return donnee;
    return nullptr;
  }

 private:
  TCustomNetDonnee* FDonnees[2];
};

// The console's database object: its base, its command reader (none when
// ASansLecteur) and its link's proxies identifier (none without link).
class TNetBaseEssai : public TImplemente<TObjetInterfacable, ICommandesNetBase> {
  QL_CLASSE(TNetBaseEssai, TObjetInterfacable)

 public:
  TNetBaseEssai(TGestionnaireInvocateursMultiplesCS& AGestionnaire, bool ASansLecteur)
      : TImplemente(true), FBase(CreerBaseXi<TBaseXiVide>(0)) {
    // Puts the fixture's invokers among the base's services, where the tests count the
    // subscription made by Installer.
    TSetupBaseXi::SetFournisseurServices(*FBase, nullptr, &AGestionnaire);
    FNotifications = CreerPossede<TNetDonneeNotification>(nullptr, FBase.get());
    const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
    // Both items must exist by now, since the list keeps their raw pointers: FParametres comes
    // from its member initialiser, FNotifications from the line above.
    contexte->SetInterface(kNomContexteNetBase, Creer<TListeDonneesBase>(FParametres.get(), FNotifications.get()));
    FLecteur = std::make_unique<TLectureEcritureCommandesModifications>(contexte);
    // The reader itself is built in both cases because Bloc serialises with it; ASansLecteur only
    // leaves null the pointer that GetLectureEcritureCommandes gives.
    if (!ASansLecteur) FLecteurDonne = FLecteur.get();
  }

  TLectureEcritureCommandesModifications* GetLectureEcritureCommandes() override { return FLecteurDonne; }
  TBaseXi* GetBaseXi() override { return FBase.get(); }
  bool TryGetIdProxies(TGUID& AIdProxies) override {
    if (!IdProxies) return false;
    AIdProxies = *IdProxies;
    return true;
  }

  // A block of parameter commands of those operations and a notification
  // command to no one.
  TOctets Bloc(std::initializer_list<int32_t> AOperations) {
    TOctets bloc;
    auto ajouter = [&](TCommandeModification& ACommande) {
      const TOctets octets = FLecteur->SerialiserCommande(ACommande).Flux;
      // Commands follow one another with no separator or count added here. Bloc({1, 2}) thus holds
      // three commands: operations 1 and 2, then the notification.
      bloc.insert(bloc.end(), octets.begin(), octets.end());
    };
    for (const int32_t operation : AOperations) {
      TCommandeModificationParametreBase commande(FParametres.get(), u"Options", operation, {});
      ajouter(commande);
    }
    TCommandeNotification notification(FNotifications.get(), TGUID{}, 3, {}, {}, 0x10, {}, 0);
    ajouter(notification);
    return bloc;
  }
  const std::vector<int32_t>& Operations() const { return FParametres->Operations; }

  // Public and optional so that a test can change it between two publications; empty makes
  // TryGetIdProxies answer false.
  std::optional<TGUID> IdProxies = kIdConsole;
  // Public so that a test can destroy the base, and the manager it holds, while this object lives
  // on.
  std::unique_ptr<TBaseXiVide> FBase;

 private:
  TObjetPossede<TNetDonneeParametres> FParametres = CreerPossede<TNetDonneeParametres>();
  TObjetPossede<TNetDonneeNotification> FNotifications;
  std::unique_ptr<TLectureEcritureCommandesModifications> FLecteur;
  TLectureEcritureCommandesModifications* FLecteurDonne = nullptr;
};

class GestionNotificationsCommandesModifications : public ::testing::Test {
 protected:
  GestionNotificationsCommandesModifications() {
    FGestionnaire.GetInvocateur<IAbonneExecutionCommandesSurClient>()->AjouterAbonne(FAbonne);
  }
  // The controller's publication as the console's manager receives it.
  void Publier(const TOctets& ABloc, const TGUID& AIdSource) {
    FGestionnaire.GetInvocateur<INotifieurCSCommandesModifications>()
        ->InvocateurDe<INotifieurCSCommandesModifications>()
        ->SurNotificationCommandes(TOctetsPartages::Composer(ABloc), AIdSource);
  }
  int32_t NombreAbonnes() { return FGestionnaire.GetInvocateur<INotifieurCSCommandesModifications>()->NombreAbonnes(); }

  // Belongs to the fixture, so it outlives the database objects local to each test, whose manager
  // unsubscribes from it when their base goes.
  TGestionnaireInvocateursMultiplesCS FGestionnaire;
  IPtr<TAbonneEmetteurDeTest> FAbonne = Creer<TAbonneEmetteurDeTest>();
};

TEST_F(GestionNotificationsCommandesModifications, PublishedCommandsArePlayedAsTheirEmitterWhenTheSourceIsThisProgram) {
  const IPtr<TNetBaseEssai> netBase = Creer<TNetBaseEssai>(FGestionnaire, false);
  TGestionNotificationsCommandesModifications* gestion =
      TGestionNotificationsCommandesModifications::Installer(*netBase);
  EXPECT_EQ(netBase->FBase->GetObjetsParClasse().Get<TGestionNotificationsCommandesModifications>(), gestion);
  EXPECT_EQ(NombreAbonnes(), 1);

  // One flag is recorded per block, not per command. The source equal to the base's identifier
  // gives true, another source gives false, and once the base has no identifier even kIdConsole
  // gives false.
  Publier(netBase->Bloc({1, 2}), kIdConsole);
  Publier(netBase->Bloc({3}), kIdAutre);
  netBase->IdProxies.reset();
  Publier(netBase->Bloc({4}), kIdConsole);
  // The flag does not filter anything: all four operations are played, in publication order.
  EXPECT_EQ(netBase->Operations(), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(FAbonne->Emetteurs, (std::vector<bool>{true, false, false}));

  // An empty stream is ignored; the reader's failures reach the publisher.
  Publier({}, kIdConsole);
  EXPECT_EQ(FAbonne->Emetteurs.size(), 3u);
  EXPECT_EQ(MessageLeve<EExceptionArretClientNecessaire>([&] { Publier(netBase->Bloc({99}), kIdAutre); }), u"panne");

  // Freed with its base, it unsubscribes.
  netBase->FBase.reset();
  EXPECT_EQ(NombreAbonnes(), 0);
}

TEST_F(GestionNotificationsCommandesModifications, ADatabaseWithoutCommandReaderIgnoresPublishedCommands) {
  const IPtr<TNetBaseEssai> netBase = Creer<TNetBaseEssai>(FGestionnaire, true);
  TGestionNotificationsCommandesModifications::Installer(*netBase);
  // Operation 99 would throw if it were played, so the absence of an exception already shows that
  // the block was not run.
  EXPECT_NO_THROW(Publier(netBase->Bloc({1, 99}), kIdConsole));
  EXPECT_TRUE(netBase->Operations().empty());
  EXPECT_TRUE(FAbonne->Emetteurs.empty());
}

}  // namespace
}  // namespace ql::test_GestionNotificationsCommandesModifications
