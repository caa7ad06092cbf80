/*
 * Takes NetBases over empty bases through construction, reading, publication and closing, and
 * compares what they trigger with expected traces. Customisation hooks are logged as numbers,
 * while calls on interlocutors are logged as texts in a journal the interlocutors share; a log is
 * normally emptied when it is read, so each check sees only what the latest step added. Further
 * tests cover the subscription to published commands, which follows the interlocutor of the
 * NetBase, and the names its serialisation context resolves while the NetBase lives.
 */
#include "data/netbase/InstanciateurBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/format/NetFormatterBaseBBEE.h"
#include "data/netbase/InstanciateurBaseAvecSession.h"
#include "data/netbase/LectureEcritureCommandesModifications.h"
#include "data/netbase/NetBase.h"
#include "data/sessions/ContexteSerialisationSessionUtilisateur.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/application/InformationApplication.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "tests/commun/MessageLeve.h"
#include "tests/data/bases/BaseXiVide.h"
#include "tests/data/netbase/InterlocuteurEnregistreur.h"
#include "tests/data/netdonnees/NetDonneeSansDonnees.h"

namespace ql::test_InstanciateurBase {
namespace {

using TJournal = TJournalInterlocuteurs;

// Records the number of each hook the engine calls.
class TPersonnalisationEnregistreuse : public TImplemente<TObjetInterfacable, IPersonnalisationNetBase> {
 public:
  TPersonnalisationEnregistreuse() : TImplemente(true) {}
  IPtr<IContexteSerialisation> CreerContexteSerialisation(TNetBase*) override { return Noter(1, nullptr); }
  IPtr<IInterface> CreerFichierNetBase(TNetBase*) override { return Noter(2, nullptr); }
  std::vector<TypeModeOuvertureFichier> GetModesOuverture() override {
    Hooks.push_back(3);
    return {};
  }
  IPtr<ISessionDeTravail> CreerSessionDeTravail(TGestionnaireInvocateursMultiples*, TNetBase*, IInterface*,
                                                int32_t) override {
    return Noter(4, nullptr);
  }
  IPtr<IInterface> GetFournisseurPatchsCorrectifs() override { return Noter(5, nullptr); }
  void ActiverNetBase(TNetBase*) override { Hooks.push_back(6); }
  void ApresLectureNetBase(TNetBase*) override { Hooks.push_back(7); }
  void FermetureNetBase(TNetBase*) override { Hooks.push_back(8); }
  void AvantFermetureNetBase(TNetBase*) override { Hooks.push_back(9); }
  IPtr<IListeNetFormatterClass> GetListeNetFormatterClass() override { return Noter(10, ListeNetFormatterClass); }
  IPtr<IInterface> GetObjetAInstaller(TNetBase*) override { return Noter(11, nullptr); }
  bool GetReponseBooleenne() override { return Noter(12, true); }
  void AvantReinitialisationNetBase(TNetBase*) override { Hooks.push_back(13); }
  IPtr<IInterface> GetObjetFichier() override { return Noter(14, nullptr); }
  void RelierContexteSeulement(TNetBase*) override { Hooks.push_back(15); }

  std::vector<int> Hooks;
  // Asked for during construction (hook 10), so a test must set it before calling CreerNetBase.
  // While it is null, the NetBase has no command reader.
  IPtr<IListeNetFormatterClass> ListeNetFormatterClass;

 private:
  // Lets a hook log its number and return in one expression. With nullptr, T is std::nullptr_t,
  // which then converts to the IPtr type of the calling hook.
  template <class T>
  T Noter(int AHook, T AResultat) {
    Hooks.push_back(AHook);
    return AResultat;
  }
};

TEST(NetBase, CallsTheHooksInTheEngineOrder) {
  // One list of hook numbers per phase, in the exact order of the calls.
  struct TCas {
    bool InterditPublication;
    std::vector<int> Construction, Fichier, Lecture, Reinitialisation, Fermeture;
  };
  // Forbidding publication removes hooks 7, 8 and 6: reading then calls nothing, the reset only 13
  // and closing only 9, while construction and file phases stay the same. Hooks 12 and 15 are in
  // no list, so a call to either fails the test.
  const TCas cas[] = {
      {false, {1, 2, 4, 10, 14}, {3, 5, 11}, {7}, {13, 8, 6}, {9, 8}},
      {true, {1, 2, 4, 10, 14}, {3, 5, 11}, {}, {13}, {9}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.InterditPublication ? "publication forbidden" : "publication allowed");
    const IPtr<TPersonnalisationEnregistreuse> hooks = Creer<TPersonnalisationEnregistreuse>();
    const IPtr<TNetBase> netBase =
        CreerNetBase<TNetBase>(0, CreerBaseXi<TBaseXiVide>(0), c.InterditPublication, hooks, nullptr);
    EXPECT_EQ(std::exchange(hooks->Hooks, {}), c.Construction);
    // These three calls are compared as one phase: 3, 5 and 11 must come in that order, whichever
    // call triggers each.
    netBase->OuvrirFichier();
    netBase->AppliquerPatchsCorrectifs();
    netBase->PreparerBase();
    EXPECT_EQ(std::exchange(hooks->Hooks, {}), c.Fichier);
    netBase->LireBase();
    EXPECT_TRUE(netBase->GetBase()->GetOuverte());
    EXPECT_EQ(std::exchange(hooks->Hooks, {}), c.Lecture);
    // Runs on a base that is already open. When publication is allowed, the closing hook 8
    // therefore comes before the activation hook 6.
    netBase->PreparerOuverture();
    EXPECT_EQ(std::exchange(hooks->Hooks, {}), c.Reinitialisation);
    netBase->Fermer();
    EXPECT_FALSE(netBase->GetBase()->GetOuverte());
    EXPECT_EQ(hooks->Hooks, c.Fermeture);
  }
}

TEST(NetBase, GivesTheNotificationOfCommandsItsReaderBaseAndProxiesIdentifier) {
  const IPtr<TPersonnalisationEnregistreuse> hooks = Creer<TPersonnalisationEnregistreuse>();
  const IPtr<TNetBase> sansListe = CreerNetBase<TNetBase>(0, CreerBaseXi<TBaseXiVide>(0), false, hooks, nullptr);
  EXPECT_EQ(sansListe->GetLectureEcritureCommandes(), nullptr);
  EXPECT_EQ(sansListe->GetBaseXi(), sansListe->GetBase());
  TGUID idProxies{};
  // No interlocutor has been set yet, so there is no identifier to give. Once one is set, its own
  // identifier is the answer.
  EXPECT_FALSE(sansListe->TryGetIdProxies(idProxies));

  // A formatter class list gives a command reader.
  hooks->ListeNetFormatterClass = TListeNetFormatterClass::Creer<TListeNetFormatterClassBaseBBEE>(nullptr);
  IPtr<TInterlocuteurEnregistreur> interlocuteur =
      Creer<TInterlocuteurEnregistreur>("A", 0, std::make_shared<TJournal>());
  IPtr<TNetBase> netBase = CreerNetBase<TNetBase>(0, CreerBaseXi<TBaseXiVide>(0), false, hooks, nullptr);
  EXPECT_NE(netBase->GetLectureEcritureCommandes(), nullptr);
  netBase->SetInterlocuteur(interlocuteur);
  ASSERT_TRUE(netBase->TryGetIdProxies(idProxies));
  EXPECT_EQ(idProxies, interlocuteur->GetIdentifiant());

  TGestionNotificationsCommandesModifications::Installer(*netBase);
  // The subscription is counted on the invokers of the interlocutor itself, which is why the
  // NetBase needs one before this check.
  EXPECT_EQ(interlocuteur->Notifications.GetInvocateur<INotifieurCSCommandesModifications>()->NombreAbonnes(), 1);
  // The NetBase holds the interlocutor's last reference: its base, and the
  // manager it owns, go first, unsubscribing from a live invoker.
  interlocuteur = nullptr;
  netBase = nullptr;
}

TEST(NetBase, TheNotificationOfCommandsFollowsTheInterlocutorGivenAfterItsInstallation) {
  const IPtr<TPersonnalisationEnregistreuse> hooks = Creer<TPersonnalisationEnregistreuse>();
  hooks->ListeNetFormatterClass = TListeNetFormatterClass::Creer<TListeNetFormatterClassBaseBBEE>(nullptr);
  const auto journal = std::make_shared<TJournal>();
  const IPtr<TInterlocuteurEnregistreur> a = Creer<TInterlocuteurEnregistreur>("A", 0, journal);
  const IPtr<TInterlocuteurEnregistreur> b = Creer<TInterlocuteurEnregistreur>("B", 0, journal);
  // Each interlocutor has its own invokers, so the counts of a and b are independent and show
  // where the subscription currently sits.
  const auto abonnes = [](const IPtr<TInterlocuteurEnregistreur>& AInterlocuteur) {
    return AInterlocuteur->Notifications.GetInvocateur<INotifieurCSCommandesModifications>()->NombreAbonnes();
  };
  // Installed before the base has an interlocutor, as a program's copy is.
  IPtr<TNetBase> netBase = CreerNetBase<TNetBase>(0, CreerBaseXi<TBaseXiVide>(0), false, hooks, nullptr);
  TGestionNotificationsCommandesModifications::Installer(*netBase);

  // Setting the interlocutor is enough to subscribe; Installer is not called a second time.
  netBase->SetInterlocuteur(a);
  EXPECT_EQ(abonnes(a), 1);
  // Another interlocutor takes the subscription over; a session
  // interlocutor does not move it.
  netBase->SetInterlocuteur(b);
  EXPECT_EQ(abonnes(a), 0);
  EXPECT_EQ(abonnes(b), 1);
  netBase->SelectionnerInterlocuteurSession(a);
  EXPECT_EQ(abonnes(a), 0);
  EXPECT_EQ(abonnes(b), 1);
  netBase->SelectionnerInterlocuteurSession(nullptr);
  // Null ends the subscription on b with no replacement, and the manager stays installed: the next
  // interlocutor set is subscribed to again.
  netBase->SetInterlocuteur(nullptr);
  EXPECT_EQ(abonnes(b), 0);

  // The base going unsubscribes from the interlocutor it has then.
  netBase->SetInterlocuteur(a);
  netBase = nullptr;
  EXPECT_EQ(abonnes(a), 0);
}

// Creates its NetBases over empty bases, each with the interlocutor the test
// gives next, and publishes through the interlocutor the test sets.
template <class TParent>
class TInstanciateurDe : public TParent {
 public:
  // Passes the arguments through unchanged because the parents differ: TCustomInstanciateurBase is
  // built with two, TInstanciateurBaseAvecSession with four.
  template <class... TArguments>
  explicit TInstanciateurDe(TArguments&&... AArguments) : TParent(std::forward<TArguments>(AArguments)...) {}
  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override {
    // The instantiator gives itself as the customisation, so the hooks inherited from TParent run
    // when this NetBase is read, reset or closed.
    ANetBase = CreerNetBase<TNetBase>(AGenre, CreerBaseXi<TBaseXiVide>(AGenre), false,
                                      IPtr<IPersonnalisationNetBase>(this), nullptr);
    ANetBase->SetInterlocuteur(ProchainInterlocuteur);
    // A borrowed pointer: the base belongs to the NetBase and goes with it, so the caller has to
    // keep ANetBase as long as it uses ABase.
    ABase = ANetBase->GetBase();
  }
  IPtr<IInterlocuteur> GetInterlocuteurPublication() override { return Publication; }
  IPtr<IInterface> CreerFichierNetBase(TNetBase*) override { return nullptr; }

  IPtr<IInterlocuteur> ProchainInterlocuteur;
  // While null, publishing with links raises, as does a reading that needs to find a remote
  // interlocutor.
  IPtr<IInterlocuteur> Publication;
};
using TInstanciateurDeTest = TInstanciateurDe<TCustomInstanciateurBase>;

class InstanciateurBase : public ::testing::Test {
 protected:
  IPtr<TInterlocuteurEnregistreur> Interlocuteur(const char* ANom, uint32_t ARoles) {
    return Creer<TInterlocuteurEnregistreur>(ANom, ARoles, Journal);
  }
  // The interlocutor travels through ProchainInterlocuteur because InstancierBase has no parameter
  // for it; each call replaces the previous one. Kind 0, the default, is the one for which reading
  // looks for a remote interlocutor.
  IPtr<TNetBase> Instancier(const IPtr<IInterlocuteur>& AInterlocuteur, int32_t AGenre = 0) {
    Instanciateur->ProchainInterlocuteur = AInterlocuteur;
    TBaseXi* base = nullptr;
    IPtr<TNetBase> netBase;
    Instanciateur->InstancierBase(AGenre, base, netBase);
    EXPECT_EQ(base, netBase->GetBase());
    return netBase;
  }
  void TearDown() override {
    // Connectes holds counted references to other interlocutors, so a cycle through it could keep
    // them alive after the test. Only those listed in Interlocuteurs are emptied: a test that
    // fills Connectes has to register its owner there.
    for (auto& interlocuteur : Interlocuteurs) interlocuteur->Connectes.clear();
  }
  // Swaps out the content, not the shared pointer, so interlocutors already created go on writing
  // to the same journal.
  std::vector<std::string> Relever() { return std::exchange(*Journal, {}); }

  std::shared_ptr<TJournal> Journal = std::make_shared<TJournal>();
  IPtr<TInstanciateurDeTest> Instanciateur = Creer<TInstanciateurDeTest>(nullptr, nullptr);
  std::vector<IPtr<TInterlocuteurEnregistreur>> Interlocuteurs;
};

TEST_F(InstanciateurBase, PublishesOneBaseAtATime) {
  const IPtr<TInterlocuteurEnregistreur> p = Interlocuteur("P", 0);
  Instanciateur->Publication = p;
  const IPtr<TNetBase> a = Instancier(Interlocuteur("A", 1));
  const IPtr<TNetBase> b = Instancier(Interlocuteur("B", 1));

  // With nothing published, unpublishing is accepted and changes nothing, even with the link flag.
  Instanciateur->PublierBase(nullptr, true);
  EXPECT_EQ(Instanciateur->GetBasePubliee(), nullptr);
  Instanciateur->PublierBase(a.Get(), false);
  EXPECT_EQ(Instanciateur->GetBasePubliee(), a.Get());
  EXPECT_TRUE(a->GetPubliee());
  Instanciateur->PublierBase(a.Get(), true);
  EXPECT_TRUE(Relever().empty()) << "without the link flag, and again: only the flags and the reference";
  // The refusal is the same with or without links, and it leaves a published and b untouched.
  for (bool relier : {false, true}) {
    EXPECT_EQ(MessageLeve([&] { Instanciateur->PublierBase(b.Get(), relier); }), u"Impossible de publier deux bases");
  }
  EXPECT_EQ(Instanciateur->GetBasePubliee(), a.Get());
  EXPECT_FALSE(b->GetPubliee());
  // Needed before the linked publication below: publishing a base that is already published does
  // nothing more, so its links would not be made.
  Instanciateur->PublierBase(nullptr, false);
  EXPECT_FALSE(a->GetPubliee());

  Instanciateur->PublierBase(a.Get(), true);
  // The context is given first, then each side is linked to the other, P before A.
  EXPECT_EQ(Relever(), (std::vector<std::string>{"A contexte", "P relie A", "A relie P"}));
  // The interlocutor receives the very context object of the NetBase, not another one with the
  // same content.
  EXPECT_EQ(a->GetInterlocuteur()->GetContexteSerialisation().Get(), a->GetContexteSerialisation().Get());
  Instanciateur->PublierBase(nullptr, true);
  // Undoing follows the same order as linking, not the reverse: context, then P, then A.
  EXPECT_EQ(Relever(), (std::vector<std::string>{"A sans contexte", "P delie A", "A delie P"}));
  EXPECT_FALSE(a->GetPubliee());
  EXPECT_EQ(Instanciateur->GetBasePubliee(), nullptr);
  EXPECT_TRUE(Relever().empty());
}

TEST_F(InstanciateurBase, LinkingWithoutPublicationInterlocutorChangesNeitherReferenceNorFlags) {
  const IPtr<TNetBase> a = Instancier(Interlocuteur("A", 1));
  EXPECT_EQ(MessageLeve([&] { Instanciateur->PublierBase(a.Get(), true); }), u"Interlocuteur non trouvé.");
  // The context is given before the publication interlocutor is looked up, so this entry is logged
  // although the call raises. The reference and the flag are set only after the lookup, hence
  // their unchanged values below.
  EXPECT_EQ(Relever(), std::vector<std::string>{"A contexte"});
  EXPECT_EQ(Instanciateur->GetBasePubliee(), nullptr);
  EXPECT_FALSE(a->GetPubliee());
  // Without links no publication interlocutor is needed, so the same base is now accepted.
  Instanciateur->PublierBase(a.Get(), false);
  EXPECT_TRUE(a->GetPubliee());
}

TEST_F(InstanciateurBase, AfterReadingTheMainKindTakesTheConnectedInterlocutorAsRemote) {
  const IPtr<TInterlocuteurEnregistreur> p = Interlocuteur("P", 0);
  Interlocuteurs.push_back(p);
  Instanciateur->Publication = p;
  const IPtr<TInterlocuteurEnregistreur> r = Interlocuteur("R", 4 | 1);
  // X comes first in the list with role value 2, yet R, with 4 | 1 = 5, is the one chosen below:
  // the roles decide, not the position.
  p->Connectes = {Interlocuteur("X", 2), r};

  const IPtr<TNetBase> annexe = Instancier(Interlocuteur("N", 1), 1);
  annexe->LireBase();
  Instanciateur->RelierContexteSeulement(annexe.Get());
  EXPECT_TRUE(Relever().empty()) << "nothing for a kind other than 0";
  EXPECT_FALSE(annexe->GetInterlocuteurDistant());

  const IPtr<TNetBase> a = Instancier(Interlocuteur("A", 1));
  // Reading triggers the after-reading hook, which searches the interlocutors connected to P,
  // gives R the context of this NetBase and subscribes A to R.
  a->LireBase();
  EXPECT_EQ(Relever(), (std::vector<std::string>{"R contexte", "A abonne R"}));
  EXPECT_EQ(a->GetInterlocuteurDistant().Get(), static_cast<IInterlocuteur*>(r.Get()));
  EXPECT_EQ(r->GetContexteSerialisation().Get(), a->GetContexteSerialisation().Get());
  Instanciateur->RelierContexteSeulement(a.Get());
  EXPECT_EQ(Relever(), std::vector<std::string>{"R contexte"}) << "hook 15: the context only";

  Instanciateur->PublierBase(a.Get(), false);
  // Closing also unpublishes, and with links even though the publication was made without them:
  // the first three entries are those of PublierBase(nullptr, true). The subscription to R and its
  // context are then undone, and A is deactivated last.
  a->Fermer();
  EXPECT_EQ(Relever(), (std::vector<std::string>{"A sans contexte", "P delie A", "A delie P", "A desabonne R",
                                                 "R sans contexte", "A desactive"}));
  EXPECT_FALSE(a->GetInterlocuteurDistant());
  EXPECT_EQ(Instanciateur->GetBasePubliee(), nullptr);
  EXPECT_FALSE(a->GetPubliee());
}

TEST_F(InstanciateurBase, AfterReadingWithoutMatchingInterlocutorRaisesOrKeepsItsOwn) {
  const IPtr<TInterlocuteurEnregistreur> p = Interlocuteur("P", 0);
  Interlocuteurs.push_back(p);
  Instanciateur->Publication = p;
  const IPtr<TInterlocuteurEnregistreur> interlocuteurA = Interlocuteur("A", 8);
  const IPtr<TNetBase> a = Instancier(interlocuteurA);
  // X is the only candidate and its role value, 2, does not match, so the error of the search
  // comes out of LireBase.
  p->Connectes = {Interlocuteur("X", 2)};
  EXPECT_EQ(MessageLeve([&] { a->LireBase(); }), u"Interlocuteur non trouvé.");
  p->Connectes = {interlocuteurA};
  // The same NetBase can be read again after the failure. This time the search finds A itself,
  // which is neither an error nor a remote interlocutor: nothing is linked and the remote one
  // stays null.
  a->LireBase();
  EXPECT_TRUE(Relever().empty()) << "the base's own interlocutor is not its remote one";
  EXPECT_FALSE(a->GetInterlocuteurDistant());
}

TEST(InstanciateurBaseAvecSession, TheContextCarriesTheSessionManager) {
  const IPtr<IGestionSessionsUtilisateurs> gestion = Creer<TGestionSessionsUtilisateurs>(
      Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5}), win64,
                                     FRANCE, seAucune),
      Creer<TGestionSessionCourante>(), Creer<TNotifieurChangementSession>(), Creer<TNotifieurEventImpactantSession>(),
      nullptr, nullptr);
  const IPtr<TInstanciateurDe<TInstanciateurBaseAvecSession>> avecSession =
      Creer<TInstanciateurDe<TInstanciateurBaseAvecSession>>(nullptr, nullptr, gestion, nullptr);
  // Serves as the contrast: the same test class over the parent without sessions, whose context
  // must not know the session manager's name.
  const IPtr<TInstanciateurDeTest> simple = Creer<TInstanciateurDeTest>(nullptr, nullptr);
  TBaseXi* base = nullptr;
  IPtr<TNetBase> netBase;
  simple->InstancierBase(0, base, netBase);

  IPtr<IInterface> trouve;
  TBaseXi* baseAvecSession = nullptr;
  IPtr<TNetBase> netBaseAvecSession;
  avecSession->InstancierBase(0, baseAvecSession, netBaseAvecSession);
  const IPtr<IContexteSerialisation>& contexteAvecSession = netBaseAvecSession->GetContexteSerialisation();
  ASSERT_TRUE(contexteAvecSession->TryGetInterface(kNomGestionSessionsUtilisateursContexte, trouve));
  EXPECT_EQ(Interroger<IGestionSessionsUtilisateurs>(trouve).Get(), gestion.Get());
  // The context that carries the session manager is still a TContexteSerialisationNetBase and
  // names the NetBase it was made for.
  EXPECT_EQ(dynamic_cast<TContexteSerialisationNetBase*>(contexteAvecSession.Get())->GetNetBase(), netBaseAvecSession.Get());
  EXPECT_FALSE(netBase->GetContexteSerialisation()->TryGetInterface(kNomGestionSessionsUtilisateursContexte, trouve));
}

// Records the operations of the parameter commands played on it.
class TNetDonneeParametres : public TNetDonneeSansDonnees<> {
  QL_CLASSE(TNetDonneeParametres, TCustomNetDonnee)

 public:
  using TNetDonneeSansDonnees::TNetDonneeSansDonnees;
  IPtr<IResultat> TraiterCommande(TCommandeModification& ACommande) override {
    Operations.push_back(dynamic_cast<TCommandeModificationParametreBase&>(ACommande).GetOperation());
    return nullptr;
  }
  std::vector<int32_t> Operations;
};

// The default customisation with a formatter class list, so that its
// NetBases read commands in the default context.
class TInstanciateurAvecLecteur : public TInstanciateurDeTest {
 public:
  TInstanciateurAvecLecteur() : TInstanciateurDeTest(nullptr, nullptr) {}
  IPtr<IListeNetFormatterClass> GetListeNetFormatterClass() override {
    // Reached through the customisation while the NetBase is being built; without this list there
    // would be no reader for the test to play a command with.
    return TListeNetFormatterClass::Creer<TListeNetFormatterClassBaseBBEE>(nullptr);
  }
};

TEST(ContexteSerialisationNetBase, NamesTheNetBaseItReadsForUntilTheNetBaseGoes) {
  const IPtr<TInstanciateurAvecLecteur> instanciateur = Creer<TInstanciateurAvecLecteur>();
  TBaseXi* base = nullptr;
  IPtr<TNetBase> netBase;
  instanciateur->InstancierBase(0, base, netBase);
  auto parametres = CreerPossede<TNetDonneeParametres>(netBase.Get(), String(u"PARAMBASE"));
  // Taken before the move below, which hands the item to the NetBase and leaves parametres empty.
  // It is valid only as long as the NetBase lives.
  TNetDonneeParametres* const item = parametres.get();
  netBase->AjouterNetDonnee(std::move(parametres));
  // A counted copy, so that the context can still be questioned after the NetBase is gone.
  const IPtr<IContexteSerialisation> contexte = netBase->GetContexteSerialisation();

  TObject* objet = nullptr;
  // The same name answers in two forms: the NetBase itself as a TObject here, and a list of data
  // items as an interface further down.
  ASSERT_TRUE(contexte->TryGetObjet(kNomContexteNetBase, objet));
  EXPECT_EQ(objet, static_cast<TObject*>(netBase.Get()));
  ASSERT_TRUE(contexte->TryGetObjet(kNomContexteBaseXi, objet));
  EXPECT_EQ(objet, static_cast<TObject*>(base));
  IPtr<IInterface> trouve;
  ASSERT_TRUE(contexte->TryGetInterface(kNomContexteNetBase, trouve));
  const IPtr<IListeNetDonnees> donnees = Interroger<IListeNetDonnees>(trouve);
  EXPECT_EQ(donnees->TrouverNetDonnee(u"PARAMBASE"), item);
  EXPECT_EQ(donnees->TrouverNetDonnee(u"AUTRE"), nullptr);
  // A name resolves to the data item of that name first, then to what the
  // context holds; another name is not found.
  ASSERT_TRUE(contexte->TryGetObjet(u"PARAMBASE", objet));
  EXPECT_EQ(objet, static_cast<TObject*>(item));
  EXPECT_EQ(contexte->GetObjet(u"PARAMBASE"), static_cast<TObject*>(item));
  EXPECT_FALSE(contexte->TryGetObjet(u"AUTRE", objet));

  // The NetBase's own command reader plays a command on the item it names.
  TLectureEcritureCommandesModifications* const lecteur = netBase->GetLectureEcritureCommandes();
  ASSERT_NE(lecteur, nullptr);
  TCommandeModificationParametreBase commande(item, u"Options", 7, {});
  // The command is turned into bytes and read back by the same reader, so operation 7 reaches the
  // item only if the name carried in the stream resolves in the context.
  lecteur->LireCommandes(lecteur->SerialiserCommande(commande).Flux, nullptr, false);
  EXPECT_EQ(item->Operations, (std::vector<int32_t>{7}));

  // A context that outlives its NetBase no longer names it.
  netBase = nullptr;
  // Neither contexte nor donnees keeps the NetBase alive: both can still be called, but they
  // answer null or false. The raw pointers base, item and objet must not be dereferenced from here
  // on.
  EXPECT_EQ(donnees->TrouverNetDonnee(u"PARAMBASE"), nullptr);
  EXPECT_FALSE(contexte->TryGetObjet(kNomContexteNetBase, objet));
  EXPECT_FALSE(contexte->TryGetObjet(kNomContexteBaseXi, objet));
  EXPECT_FALSE(contexte->TryGetObjet(u"PARAMBASE", objet));
  EXPECT_FALSE(contexte->TryGetInterface(kNomContexteNetBase, trouve));
}

}  // namespace
}  // namespace ql::test_InstanciateurBase
