/*
 * Checks how an instantiator turns its collaborators into a working user base: which objects a
 * base receives, in what order, and when they go away. The fixture supplies the folder, the
 * application information, the sessions manager and the statistics list; Instancier runs
 * InstancierBase and returns the typed network base, through which the tests reach the base and
 * its extensions. Subclasses override protected hooks to record the calls. Two lifetimes matter
 * throughout: some objects live and end with a base, while the invocation journal and the record
 * of the published base belong to the instantiator.
 */
#include "controller/servicesuti/InstanciateurBaseUTIKXControleur.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comm/http/SessionsClientsHttp.h"
#include "controller/baseutilisateurs/InterventionsBaseUtilisateurs.h"
#include "controller/messagerie/notifications/NotifieurAnalyseSecurite.h"
#include "controller/parametres/NoeudsParametres.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/configuration/XMLUtils.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"
#include "controller/servicesuti/InterventionsBaseUtilisateursKX.h"
#include "controller/servicesuti/serveurs/SurveillanceLancementServeursUTI.h"
#include "controller/journaux/JournalChangementsMdP.h"
#include "controller/journaux/ListeFournisseurLogStatistiques.h"
#include "controller/logins/I_GestionDroitsFonctionnelsAdmin.h"
#include "controller/securisationcompte/JournalisationChangementsMdP.h"
#include "controller/securisationcompte/VerrouillageCodePIN.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/application/InformationApplication.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/traces/TraceurAsyncLogStatistiques.h"
#include "security/securisationcompte/MemorisationJetonReconnexionAutoDoubleAuth.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierProfilsIndependant.h"
#include "tests/controller/securisationcompte/SecurisationCompteDeTest.h"
#include "tests/security/secretsbase/EnveloppeSecretDeTest.h"

namespace ql::test_InstanciateurBaseUTIKXControleur {
namespace {

namespace fs = std::filesystem;

// Records each hook's call, in order, and gives the two objects the base
// takes.
class TInstanciateurAvecCrochets : public TInstanciateurBaseUTIKXControleur {
 public:
  using TInstanciateurBaseUTIKXControleur::TInstanciateurBaseUTIKXControleur;

  std::vector<std::string> Appels;
  // This pointer and the next keep the last objects handed to a base, so that a test can compare
  // them by address with what the base exposes. Each instantiation overwrites both.
  IPtr<IInterventionsBaseUtilisateurs> Interventions;
  IPtr<IInterface> DroitModifMdP;

 protected:
  IPtr<IInterventionsBaseUtilisateurs> CreerInterventionsBaseUtilisateursKX(TBaseXiUTI& ABase) override {
    Appels.push_back("interventions");
    // The general interventions class serves here instead of the KX one used by default; the test
    // only needs an object whose address it knows.
    Interventions = Creer<TInterventionsBaseUtilisateurs>(&ABase, true);
    return Interventions;
  }
  IPtr<IInterface> CreerGestionnaireDroitModifMdPUtilisateurKX(TBaseXiUTI& ABase) override {
    Appels.push_back("droit modif mdp");
    // The base offers the application information by then.
    EXPECT_TRUE(ABase.GetDictionnaireExtensions().Get<IInformationApplication>(true));
    // Held as IInterface, like the pointer the order test fetches from the dictionary, so that two
    // pointers of one type are compared.
    DroitModifMdP = IPtr<IInterface>(Creer<TDroitModifMdP>());
    return DroitModifMdP;
  }
  // This hook and the next two replace the inherited work with a record of the call, so they add
  // no object to the base.
  void CreerJournalisationChangementsMdPUTI(TBaseXiUTI&, TNetBaseUTI&) override { Appels.push_back("journal mdp"); }
  void CreerTachePurgeNotificationsApplicatives(TBaseXiUTI&, TNetBaseUTI&) override { Appels.push_back("purge"); }
  void CreerNotifieurAnalyseSecuriteBaseUTI(TBaseXiUTI&, TNetBaseUTI&) override { Appels.push_back("analyse"); }
  void CreerGestionNotificationsMailSecurite(TBaseXiUTI& ABase, TNetBaseUTI&) override {
    Appels.push_back("mails securite");
    // The token store must not exist yet here, and must exist at the surveillance hook: the two
    // checks place its creation between these calls. Get is given true so that an absent object
    // comes back as null.
    EXPECT_EQ(ABase.GetObjetsParClasse().Get<TMemorisationJetonReconnexionAutoDoubleAuth>(true), nullptr);
  }
  void CreerSurveillanceLancementServeursUTI(TBaseXiUTI& ABase, TNetBaseUTI&) override {
    Appels.push_back("surveillance");
    EXPECT_NE(ABase.GetObjetsParClasse().Get<TMemorisationJetonReconnexionAutoDoubleAuth>(true), nullptr);
  }

 private:
  class TDroitModifMdP : public TImplemente<TObjetInterfacable, IGestionnaireDroitModifMdPUtilisateur> {
   public:
    TDroitModifMdP() : TImplemente(true) {}
    // The order test looks only at this object's identity, so the answer has no effect on it.
    bool PeutModifierMotDePasse(uint32_t, uint32_t) override { return false; }
  };
};

class InstanciateurBaseUTIKXControleur : public ::testing::Test {
 protected:
  // Builds a new structure at each call, so a test can add a collaborator to its own copy. The
  // folder service and the list are the fixture's own objects, which is how a test sees through
  // Liste what an instantiator registered there.
  TypeCollaborateursBaseUTIControleur Collaborateurs() {
    TypeCollaborateursBaseUTIControleur collaborateurs;
    collaborateurs.ChiffrementSecrets = Creer<test::TEnveloppeDeTest>();
    collaborateurs.DossierSpecial = Dossiers;
    collaborateurs.ListeFournisseursLogStatistiques = Liste;
    return collaborateurs;
  }
  // The template argument lets a test build one of the recording subclasses with the same
  // collaborators; they inherit the constructors, so the same four arguments fit.
  template <class TInstanciateur = TInstanciateurBaseUTIKXControleur>
  IPtr<TInstanciateur> Instanciateur() {
    return Creer<TInstanciateur>(Information, Sessions, nullptr, Collaborateurs());
  }
  // Identifier 0, the default, asks for the base that gets published. While such a base is held, a
  // second one needs another identifier, as in the tests that pass 1 or 5.
  static IPtr<TNetBaseUTI> Instancier(TInstanciateurBaseUTIKXControleur& AInstanciateur, int32_t AIdentifiant = 0) {
    TBaseXi* base = nullptr;
    IPtr<TNetBase> netBase;
    AInstanciateur.InstancierBase(AIdentifiant, base, netBase);
    // InstancierBase speaks of the general network base, while the tests need the members of the
    // user base. The raw base pointer serves only for the comparison below; the caller keeps the
    // base alive through the returned IPtr.
    IPtr<TNetBaseUTI> netBaseUTI(dynamic_cast<TNetBaseUTI*>(netBase.Get()));
    EXPECT_TRUE(netBaseUTI);
    EXPECT_EQ(netBaseUTI->GetBase(), base);
    return netBaseUTI;
  }
  // Gives null when the base holds no token store. The pointer is borrowed from the base and must
  // not be used once the network base is released.
  static TMemorisationJetonReconnexionAutoDoubleAuth* Jetons(TNetBaseUTI& ABase) {
    return ABase.GetBaseUTI()->GetObjetsParClasse().Get<TMemorisationJetonReconnexionAutoDoubleAuth>(true);
  }

  // The order of these members matters: Dossiers is built from the folder's path, Liste from
  // Dossiers, and Sessions from Information. They are destroyed in reverse, so the folder goes
  // last, after the objects that use it.
  tests::TFichierProfilsDeTest Fichier;
  IPtr<IDossierSpecial> Dossiers = Creer<test::TDossierDonneesDeTest>(Fichier.Dossier.Chemin());
  // The controller's own list; nothing is exported from it here.
  IPtr<TListeFournisseurLogStatistiques> Liste =
      Creer<TListeFournisseurLogStatistiques>(Dossiers, nullptr, nullptr, nullptr, String(), PQL_KX);
  IPtr<IInformationApplication> Information = Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5}), win64, FRANCE, seAucune);
  IPtr<TGestionSessionsUtilisateurs> Sessions = Creer<TGestionSessionsUtilisateurs>(
      Information, Creer<TGestionSessionCourante>(), Creer<TNotifieurChangementSession>(), nullptr, nullptr, nullptr);
};

// Checks a base made with the default hooks twice: in memory, through its options, mode and
// extensions, then on disk, by reading the created file back as JSON.
TEST_F(InstanciateurBaseUTIKXControleur, WritesAServedBaseOfTheProductAsTenZeroZeroOne) {
  const auto instanciateur = Instanciateur();
  EXPECT_EQ(instanciateur->GetTypeClient(), 8196u);
  const IPtr<TNetBaseUTI> netBase = Instancier(*instanciateur);
  TBaseXiUTI& base = *netBase->GetBaseUTI();
  EXPECT_EQ(base.GetOptions1(), 1);
  EXPECT_EQ(base.GetOptions2(), 2);
  EXPECT_FALSE(base.GetTable<TXiServeurDonnees>()->ModeMonoServeur());
  EXPECT_TRUE(netBase->EcrivainDirectInstalle());
  // Compared by address: the base must offer the very object given to the instantiator, not an
  // equal one.
  EXPECT_EQ(base.GetDictionnaireExtensions().Get<IInformationApplication>(false).Get(), Information.Get());
  // Collaborateurs sets no application dictionary, and without one the base offers no
  // password-right manager. The test that sets DictionnaireApplication covers the other case.
  EXPECT_FALSE(base.GetDictionnaireExtensions().Connait(IGestionnaireDroitModifMdPUtilisateur::IID));
  // The KX interventions are the ones that upgrade the groups' rights when an older file is read,
  // so a base with another class here would load old files unchanged.
  EXPECT_TRUE(dynamic_cast<TInterventionsBaseUtilisateursKX*>(netBase->GetInterventions().Get()));
  EXPECT_NE(TSurveillanceLancementServeursUTI::De(base), nullptr);

  Fichier.Creer(*netBase);
  const nlohmann::json lu = test::LireFichierProfilsIndependant(Fichier.Chemin);
  // The test stops here on a null result, because lu is const and a const null JSON value cannot
  // be indexed by key.
  ASSERT_FALSE(lu.is_null());
  EXPECT_EQ(lu["entete"]["produit"], static_cast<int>(PQL_KX));
  // This is the version of the data, not the application's 18.0.2.5. It is also the first version
  // whose files keep their groups' rights without a version upgrade.
  EXPECT_EQ(lu["entete"]["version"], "10.0.0.1");
}

// Follows a token through one full cycle: a first base receives it, the release of that base
// writes JRDA.bin, and a second base from the same instantiator reads the file and removes it.
TEST_F(InstanciateurBaseUTIKXControleur, TheTokenStoreLivesWithTheBaseAndIsSavedWhenItGoes) {
  const auto instanciateur = Instanciateur();
  const TypeMotDePasseOffusque jeton(u"{jeton}");
  {
    // The inner block holds the only reference to this base, so the closing brace releases it and
    // triggers the save. The jetons pointer ends with it, which is why the block returns nothing.
    const IPtr<TNetBaseUTI> netBase = Instancier(*instanciateur);
    TMemorisationJetonReconnexionAutoDoubleAuth* jetons = Jetons(*netBase);
    ASSERT_NE(jetons, nullptr);
    // The delay is in milliseconds, so 60000 is one minute; the reload below happens well within
    // it.
    EXPECT_EQ(jetons->GetDelaiConservationMs(), 60000);
    EXPECT_EQ(jetons->CheminFichier(), Utf8VersString((Fichier.Dossier.Chemin() / "JRDA.bin").string()));
    jetons->AjouterJeton(u"12", jeton);
  }
  EXPECT_TRUE(fs::exists(Fichier.Dossier.Chemin() / "JRDA.bin"));
  const IPtr<TNetBaseUTI> netBase = Instancier(*instanciateur);
  // Loading consumes the file: it is gone as soon as the next base exists, and the token is then
  // held by that base.
  EXPECT_FALSE(fs::exists(Fichier.Dossier.Chemin() / "JRDA.bin"));
  EXPECT_TRUE(Jetons(*netBase)->EstUnJetonConnu(u"12", jeton));
}

// One instantiator gives two different delays, so the setting is read at each instantiation and
// not kept from the first.
TEST_F(InstanciateurBaseUTIKXControleur, EachBaseHoldsAPinLockOutWithTheDelayOfTheSettings) {
  const auto instanciateur = Instanciateur();
  const auto duree = [](TNetBaseUTI& ABase) {
    const auto* verrouillage = ABase.GetBaseUTI()->GetObjetsParClasse().Get<TVerrouillageCodePIN>(true);
    // A base without a lock-out object gives -1, which no expected delay equals, so its absence
    // shows as a failed comparison and not as a null dereference.
    return verrouillage != nullptr ? verrouillage->GetDureeMs() : int64_t{-1};
  };
  // With no setting changed the delay is 15 minutes, or 900000 ms. The base is a temporary that
  // lasts until the end of the statement: long enough to be read, and released before the next one
  // of identifier 0 is made.
  EXPECT_EQ(duree(*Instancier(*instanciateur)), 15 * 60 * 1000);
  // The setting object must stay in scope during the next instantiation; 5 minutes then come out
  // as 300000 ms.
  const test::TReglageDureeVerrouillageDeTest reglage(5);
  EXPECT_EQ(duree(*Instancier(*instanciateur)), 5 * 60 * 1000);
}

// Registration follows the life of the instantiator, not of a base: no base is made here, yet the
// provider appears in the shared list and leaves it again.
TEST_F(InstanciateurBaseUTIKXControleur, TheInvocationJournalIsAStatisticsProviderWhileTheInstantiatorLives) {
  {
    const auto instanciateur = Instanciateur();
    // The test stops unless there is exactly one provider, since the next line reads entry 0.
    ASSERT_EQ(Liste->GetNombre(), 1);
    EXPECT_EQ(Liste->GetFournisseur(0)->GetNomDossier(), u"InvocationsServicesBaseUTI");
    const IPtr<TJournalInvocationsServices>& journal = instanciateur->GetJournalInvocationsServices();
    ASSERT_TRUE(journal);
    auto* traceur = dynamic_cast<TTraceurAsyncLogStatistiques*>(journal->Traceur());
    ASSERT_NE(traceur, nullptr);
    // GetDossier ends with a separator, which path::string() does not add, hence the slash
    // appended to the expected text.
    EXPECT_EQ(traceur->GetDossier(),
              Utf8VersString((Fichier.Dossier.Chemin() / "Journaux" / "InvocationsServicesBaseUTI").string() + "/"));
  }
  // The block has dropped the last reference to the instantiator, while Liste lives on in the
  // fixture and must no longer list its journal.
  EXPECT_EQ(Liste->GetNombre(), 0);
  // Without the folder service the journal writes nothing.
  const auto sansDossier =
      Creer<TInstanciateurBaseUTIKXControleur>(Information, nullptr, nullptr, TypeCollaborateursBaseUTIControleur{});
  // The journal object exists even with no collaborator set; only its trace writer is null. Code
  // that wants the writer has to test for it.
  ASSERT_TRUE(sansDossier->GetJournalInvocationsServices());
  EXPECT_EQ(sansDossier->GetJournalInvocationsServices()->Traceur(), nullptr);
}

// Fixes the order in which a base is equipped. The hooks add their own checks on the way, such as
// the application information being present before the password right is asked for.
TEST_F(InstanciateurBaseUTIKXControleur, EachHookIsCalledOncePerInstantiationInTheBasesCreationOrder) {
  const auto instanciateur = Instanciateur<TInstanciateurAvecCrochets>();
  // One entry for each of the seven hooks: a hook left out, called twice or moved makes the whole
  // comparison fail.
  const std::vector<std::string> ordre{"interventions", "droit modif mdp", "journal mdp",   "purge",
                                       "analyse",       "mails securite",  "surveillance"};
  // Two passes show that the hooks run for each base and not just the first. Each pass releases
  // its base at the end, without which the second one of identifier 0 would be refused.
  for (int fois = 1; fois <= 2; ++fois) {
    SCOPED_TRACE(fois);
    // Without this, the second pass would compare fourteen names with seven.
    instanciateur->Appels.clear();
    const IPtr<TNetBaseUTI> netBase = Instancier(*instanciateur);
    EXPECT_EQ(instanciateur->Appels, ordre);
    EXPECT_EQ(netBase->GetInterventions().Get(), instanciateur->Interventions.Get());
    const IPtr<IInterface> droit(
        netBase->GetBaseUTI()->GetDictionnaireExtensions().Get<IGestionnaireDroitModifMdPUtilisateur>(false));
    EXPECT_EQ(droit.Get(), instanciateur->DroitModifMdP.Get());
  }
}

// Records the list the hook after the services is given.
class TInstanciateurApresServices : public TInstanciateurBaseUTIKXControleur {
 public:
  using TInstanciateurBaseUTIKXControleur::TInstanciateurBaseUTIKXControleur;
  // Borrowed addresses, one for each call of the hook. The tests only compare them, because a list
  // belongs to a base that may already be gone.
  std::vector<TListeProxiesServicesInvocables*> Listes;

 protected:
  void ApresCreationServices(TListeProxiesServicesInvocables& AServices) override { Listes.push_back(&AServices); }
};

// The services' identifiers a base's interlocutor offers, in its order.
std::vector<TGUID> ServicesOfferts(TNetBaseUTI& ANetBase) {
  // The order of the proxies is kept, so comparing two results checks that the same services come
  // in the same order.
  std::vector<TGUID> guids;
  for (const IPtr<IProxyServiceInvocable>& proxy :
       ANetBase.GetInterlocuteur()->GetServices()->TableauProxies(kTousTypesClients))
    guids.push_back(proxy->GetGuidService());
  return guids;
}

TEST_F(InstanciateurBaseUTIKXControleur, TheBaseOfIdentifierZeroIsPublishedWithItsNotificationsAndAnnexData) {
  const auto instanciateur = Instanciateur<TInstanciateurApresServices>();
  {
    const IPtr<TNetBaseUTI> netBase = Instancier(*instanciateur);
    EXPECT_EQ(instanciateur->GetBasePubliee(), netBase.Get());
    // The expected vector has one entry, which checks two things at once: the hook ran once, and
    // it was given the list of this base's own interlocutor.
    EXPECT_EQ(instanciateur->Listes,
              std::vector<TListeProxiesServicesInvocables*>{netBase->GetInterlocuteur()->GetServices()});
    EXPECT_FALSE(netBase->GetBaseUTI()->GetGestionnaireInvocateursMultiples()->TableauProxies(-1).empty());
    EXPECT_TRUE(netBase->GetInterlocuteur()->GetGestionDonneesAnnexes());
    // One published base at a time.
    EXPECT_EQ(MessageLeve([&] { static_cast<void>(Instancier(*instanciateur)); }), u"Impossible de publier deux bases");
    // A refused attempt must leave the earlier publication in place.
    EXPECT_EQ(instanciateur->GetBasePubliee(), netBase.Get());
  }
  // A released base is no longer published: the next one is.
  EXPECT_EQ(instanciateur->GetBasePubliee(), nullptr);
  const IPtr<TNetBaseUTI> suivante = Instancier(*instanciateur);
  EXPECT_EQ(instanciateur->GetBasePubliee(), suivante.Get());
}

// A closed base still held somewhere is no longer published either.
TEST_F(InstanciateurBaseUTIKXControleur, ClosingThePublishedBaseUnpublishesIt) {
  const auto instanciateur = Instanciateur();
  // This reference lasts until the end of the test, so the base is not destroyed in between:
  // Fermer alone has to end the publication.
  const IPtr<TNetBaseUTI> fermee = Instancier(*instanciateur);
  Fichier.Creer(*fermee);
  fermee->Fermer();
  EXPECT_EQ(instanciateur->GetBasePubliee(), nullptr);
  // This would raise the two-bases error if closing had left the first base published.
  const IPtr<TNetBaseUTI> suivante = Instancier(*instanciateur);
  EXPECT_EQ(instanciateur->GetBasePubliee(), suivante.Get());
}

TEST_F(InstanciateurBaseUTIKXControleur, ABaseOfAnotherIdentifierHasItsServicesButIsNeitherAnnouncedNorPublished) {
  const auto instanciateur = Instanciateur<TInstanciateurApresServices>();
  const IPtr<TNetBaseUTI> publiee = Instancier(*instanciateur);
  // Both bases are held at once, which is possible because only the one of identifier 0 takes the
  // publication.
  const IPtr<TNetBaseUTI> cinq = Instancier(*instanciateur, 5);
  EXPECT_EQ(instanciateur->GetBasePubliee(), publiee.Get());
  // The hook ran for both bases, so it does not depend on publication.
  EXPECT_EQ(instanciateur->Listes.size(), 2u);
  EXPECT_EQ(instanciateur->Listes.back(), cinq->GetInterlocuteur()->GetServices());
  EXPECT_EQ(ServicesOfferts(*cinq), ServicesOfferts(*publiee));
  // The same call returned invokers for the base of identifier 0; none are set up for this one.
  EXPECT_TRUE(cinq->GetBaseUTI()->GetGestionnaireInvocateursMultiples()->TableauProxies(-1).empty());
  EXPECT_FALSE(cinq->GetInterlocuteur()->GetGestionDonneesAnnexes());
}

// The process-wide functional-rights manager of the test: only user 5 on
// data server 2 holds the password right.
class TDroitsFonctionnelsDeTest : public TImplemente<TObjetInterfacable, IGestionDroitsFonctionnelsAdmin> {
 public:
  TDroitsFonctionnelsDeTest() : TImplemente(true) {}
  // The group methods are here because the interface requires them; the password question goes
  // through GetDroitsUtilisateur.
  TypeDetailDroitsFonctionnels GetDroitsGroupe(uint32_t) override { return {}; }
  bool SetDroitsGroupe(uint32_t, const TypeDetailDroitsFonctionnels&) override { return false; }
  TypeDetailDroitsFonctionnels GetDroitsUtilisateur(uint32_t AUtilisateur, uint32_t AServeurDonnees) override {
    // All rights start cleared and just one field can be set, when both numbers match: (5, 2)
    // gives true, while (5, 3) and (6, 2) give false.
    TypeDetailDroitsFonctionnels droits{};
    droits[kChampDroitModifMdPUtilisateurs] = AUtilisateur == 5 && AServeurDonnees == 2;
    return droits;
  }
  bool OperationReservee4() override { return true; }
  bool OperationReservee5() override { return true; }
  bool OperationReservee6() override { return true; }
  bool OperationReservee7() override { return true; }
};

TEST_F(InstanciateurBaseUTIKXControleur, EachBaseOffersAPasswordRightManagerAskingTheApplicationsRightsManager) {
  // Declared before the instantiator and the bases, so it is destroyed after them. The
  // collaborators receive its plain address, which does not keep it alive.
  TDictionnaireExtensions application;
  TypeCollaborateursBaseUTIControleur collaborateurs = Collaborateurs();
  collaborateurs.DictionnaireApplication = &application;
  const auto instanciateur = Creer<TInstanciateurBaseUTIKXControleur>(Information, Sessions, nullptr, collaborateurs);
  const IPtr<TNetBaseUTI> premiere = Instancier(*instanciateur);
  // Identifier 1 is needed because the first base, of identifier 0, is still held.
  const IPtr<TNetBaseUTI> seconde = Instancier(*instanciateur, 1);
  const IPtr<IGestionnaireDroitModifMdPUtilisateur> droit =
      premiere->GetBaseUTI()->GetDictionnaireExtensions().Get<IGestionnaireDroitModifMdPUtilisateur>(false);
  ASSERT_TRUE(droit);
  // Each base has its own manager object, although both were made from the same application
  // dictionary.
  EXPECT_NE(droit.Get(),
            seconde->GetBaseUTI()->GetDictionnaireExtensions().Get<IGestionnaireDroitModifMdPUtilisateur>(true).Get());
  // Asked at each question: the manager may be registered after the base.
  EXPECT_FALSE(droit->PeutModifierMotDePasse(5, 2));
  // Until this line no rights manager is registered, and the answer is a plain no, not an error.
  // Afterwards the same object answers yes to the same question.
  application.AjouterExtension(IGestionDroitsFonctionnelsAdmin::IID, Creer<TDroitsFonctionnelsDeTest>());
  EXPECT_TRUE(droit->PeutModifierMotDePasse(5, 2));
  EXPECT_FALSE(droit->PeutModifierMotDePasse(5, 3));
  EXPECT_FALSE(droit->PeutModifierMotDePasse(6, 2));
}

// The journalling object is optional: a base gets one only when the collaborators hold the
// security journal, and two bases get two distinct ones.
TEST_F(InstanciateurBaseUTIKXControleur, EachBaseOwnsAJournallingOfCredentialChangesWhenGivenTheSecurityJournal) {
  // Without the security journal: none.
  EXPECT_EQ(TJournalisationChangementsMdPUTI::De(*Instancier(*Instanciateur())->GetBaseUTI()), nullptr);

  const IPtr<TJournalChangementsMdP> journal = Creer<TJournalChangementsMdP>(Dossiers);
  TypeCollaborateursBaseUTIControleur collaborateurs = Collaborateurs();
  collaborateurs.JournalChangementsMdP = journal;
  const auto instanciateur = Creer<TInstanciateurBaseUTIKXControleur>(Information, Sessions, nullptr, collaborateurs);
  const IPtr<TNetBaseUTI> premiere = Instancier(*instanciateur);
  const IPtr<TNetBaseUTI> seconde = Instancier(*instanciateur, 1);
  Fichier.Creer(*premiere);
  TJournalisationChangementsMdPUTI* journalisation = TJournalisationChangementsMdPUTI::De(*premiere->GetBaseUTI());
  ASSERT_NE(journalisation, nullptr);
  EXPECT_NE(TJournalisationChangementsMdPUTI::De(*seconde->GetBaseUTI()), journalisation);
  // It listens to the base: a user created there is written.
  TypeUtilisateur utilisateur;
  utilisateur.Nom = u"Durand";
  utilisateur.SecretAuthentification.Login = TypeLoginOffusque(u"pdurand");
  // A created user has a number other than 0. The test stops on 0, since the journal checks below
  // make sense only for a user that was really added.
  ASSERT_NE(premiere->GetBaseUTI()->GetTable<TXiUtilisateur>()->CreerArticle(utilisateur), 0u);
  const std::vector<String> fichiers = journal->GetFichiersDuJour(0);
  ASSERT_EQ(fichiers.size(), 1u);
  // Only the login part is searched for, so the test does not depend on how the rest of the line
  // is worded.
  EXPECT_NE(test::ContenuFichier(fs::path(StringVersUtf8(fichiers[0]))).find("(login : pdurand)"),
            std::string::npos);
}

// Reaches the notifier's finding of too few super-administrators, which
// makes the diagnostic-notification request.
struct TAccesNotifieurAnalyse : TNotifieurAnalyseSecuriteBaseUTI {
  using TNotifieurAnalyseSecuriteBaseUTI::SurSuperAdministrateursInsuffisants;
};

// The diagnostic-notification request names the hosted customer as the
// application settings hold it when the request is made: a number written
// after the base was made, then changed, reaches the stub's POST bodies.
TEST_F(InstanciateurBaseUTIKXControleur, TheDiagnosticRequestNamesTheHostedCustomerNumberOfTheSettingsNow) {
  // A child process plays the remote service. Its first output line is its port; after that it
  // prints each request it receives, ended by a FIN line.
  platform::TProcessusEnfant stub("/usr/bin/python3",
                                  {"python3", (DossierFixtures() / "service_activation_notification.py").string(), "60"});
  const std::optional<std::string> port = stub.LireLigne();
  ASSERT_TRUE(port);
  // This is a reference into options shared by the whole process, so the former value is copied
  // before the change and put back by the last statement of the test.
  TypeOptionsCommunProduitsUrlTest& adresse = OptionsCommunProduits().demandeactivationnotification;
  const TypeOptionsCommunProduitsUrlTest ancienne = adresse;
  adresse.urltestactive = true;
  adresse.urltest = Utf8VersString("http://127.0.0.1:" + *port + "/active-1");
  // The settings reach the base through a chain: the persistence goes into this list, the list
  // into the dictionary under its IID, and the dictionary into the collaborators. The test keeps
  // the persistence at hand to change its nodes later.
  const IPtr<TListePersistanceParametresApplicatif> parametres = Creer<TListePersistanceParametresApplicatif>();
  const IPtr<IPersistanceParametresApplicatif> application = Creer<TPersistanceParametresApplicatif>(
      Utf8VersString((Fichier.Dossier.Chemin() / "castellan.xcfg").string()), nullptr, u"1.0", NDS_Application);
  parametres->AjouterPersistance(application);
  TDictionnaireExtensions dictionnaire;
  dictionnaire.AjouterExtension(IListePersistanceParametresApplicatif::IID, parametres);
  TypeCollaborateursBaseUTIControleur collaborateurs = Collaborateurs();
  collaborateurs.DictionnaireApplication = &dictionnaire;
  // The other tests give no HTTP sessions; this one does because its request is really sent.
  collaborateurs.SessionsHttp = Creer<TSessionsClientsHttp>(nullptr, nullptr, false);
  const auto instanciateur = Creer<TInstanciateurBaseUTIKXControleur>(Information, Sessions, nullptr, collaborateurs);
  const IPtr<TNetBaseUTI> netBase = Instancier(*instanciateur);
  TNotifieurAnalyseSecuriteBaseUTI* notifieur = TNotifieurAnalyseSecuriteBaseUTI::De(*netBase->GetBaseUTI());
  ASSERT_NE(notifieur, nullptr);
  // The method is not public in the notifier. Naming it through TAccesNotifieurAnalyse passes the
  // access check, yet the expression's type remains a pointer to a member of the base class, so it
  // applies to notifieur without any cast.
  const auto signaler = [&](int32_t ANombre) {
    (notifieur->*&TAccesNotifieurAnalyse::SurSuperAdministrateursInsuffisants)(ANombre, {});
  };
  // Waits until the stub has printed a whole request, up to FIN or the end of its output. This is
  // also how the test waits for the sending, so it is called once after each signal.
  const auto requete = [&] {
    std::string corps;
    for (std::optional<std::string> ligne = stub.LireLigne(); ligne && *ligne != "FIN"; ligne = stub.LireLigne())
      corps += *ligne + "\n";
    return corps;
  };
  // Former nodes are removed one at a time until none is found, so the settings hold a single
  // number and the request cannot pick up an old one.
  const auto numero = [&](StringView ANumero) {
    const TNoeudDOM racine = application->GetNodeRoot();
    while (const TNoeudDOM ancien = TXMLUtils::SelectionnerNoeud(racine, kElementNumeroHeberge))
      TXMLUtils::SupprimerNoeud(ancien);
    static_cast<void>(TXMLUtils::AjouterNoeudTexte(racine, kElementNumeroHeberge, ANumero));
  };

  numero(u"H-7731");
  signaler(1);
  const std::string premier = requete();
  EXPECT_NE(premier.find("REQUETE /active-1"), std::string::npos) << premier;
  EXPECT_NE(premier.find("<NUMEROCLIENT>H-7731</NUMEROCLIENT>"), std::string::npos) << premier;
  // A number remembered from the first request would show up as H-7731 again in the second body.
  numero(u"H-2");
  signaler(2);
  const std::string second = requete();
  EXPECT_NE(second.find("<NUMEROCLIENT>H-2</NUMEROCLIENT>"), std::string::npos) << second;
  adresse = ancienne;
}

}  // namespace
}  // namespace ql::test_InstanciateurBaseUTIKXControleur
