// The frame of the user-base services on a small service of its own: the
// shape of an operation (right, steps in a transaction, needs after the
// commit) and the declaration of its proxy.
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/InstanciateurBaseUTI.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "data/netbase/NetBase.h"
#include "data/resultats/SerialisateursNumerosArticles.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreTableau.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "security/droits/DroitsAdministrationServeur.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/contrats/ServicesBUDeTest.h"

namespace ql {

// Two shapes of operation are enough to exercise the frame: one that returns nothing and works on
// a single record, and one that returns a result for an array of records. The right each method
// needs is declared beside the interface, so the implementations below contain no check of their
// own.
struct IServiceEssaiCadreUTI : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8E1C2B7A-4D53-4F0E-9A61-3B7C5D2E9F14}");

  virtual void Renommer(uint32_t ANumeroGroupe, const String& ANom) = 0;
  [[nodiscard]] virtual IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauGroupes,
                                                         TypeOptionOperationTableau AOption) = 0;
};
// The quoted parameter names matter beyond documentation: the proxy declaration and the last test
// look parameters up by these texts, so renaming ANumeroGroupe here means changing the paths there
// too.
QL_SERVICE_INVOCABLE(IServiceEssaiCadreUTI, (Renommer, "ANumeroGroupe, ANom"),
                     (SupprimerTableau, "ATableauGroupes, AOption"))
QL_DROITS_SERVICE_INVOCABLE(IServiceEssaiCadreUTI, (Renommer, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (SupprimerTableau, DroitDeSession<IDroitAdministrationUtilisateurs>()))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceEssaiCadreUTI)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceEssaiCadreUTI)

struct IServiceEssaiCadreUTIAsync : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{2F6D9A41-8C07-4B3E-A5D2-71E4C09B6A38}");

  virtual void Renommer(uint32_t ANumeroGroupe, const String& ANom) = 0;
};
// Unlike its synchronous counterpart, this Renommer is declared free of any right; the tests use
// it for its proxy and never call it.
QL_SERVICE_INVOCABLE(IServiceEssaiCadreUTIAsync, (Renommer, "ANumeroGroupe, ANom"))
QL_DROITS_SERVICE_INVOCABLE(IServiceEssaiCadreUTIAsync, (Renommer, kDroitLibre))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceEssaiCadreUTIAsync)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceEssaiCadreUTIAsync)

namespace test_ServiceBaseUtilisateurs {
namespace {

// Renames a group (a change of groups); deletes arrays of groups.
class TServiceEssaiCadreUTI : public TImplemente<TServiceBaseUtilisateurs, IServiceEssaiCadreUTI> {
  QL_CLASSE(TServiceEssaiCadreUTI, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  void Renommer(uint32_t ANumeroGroupe, const String& ANom) override {
    // The method pointer given as template argument ties the call to the rights declared for
    // Renommer. The steps are passed as a lambda because the frame must decide whether they run at
    // all, and must surround them with the transaction.
    Operation<&IServiceEssaiCadreUTI::Renommer>(
              {.Transaction = true, .Besoins = {GOSBP_GroupeUtilisateur}}, [&] {
                // Counted first, before anything can throw, so a value of 0 proves that the steps
                // were never entered.
                ++EtapesLancees;
                TypeGroupeUtilisateurs groupe = Groupes().GetArticle(ANumeroGroupe);
                // Written before the check, to show that the rollback undoes it.
                groupe.Nom = ANom;
                // With an empty name the record is already modified here when the next line
                // throws; the exception leaves the lambda and the former name must come back
                // through the rollback.
                Groupes().ModifierArticle(ANumeroGroupe, groupe);
                if (ANom.empty()) throw Exception(u"Le nom est obligatoire.");
              });
  }
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauGroupes,
                                                 TypeOptionOperationTableau AOption) override {
    // No need is listed in the form here, unlike in Renommer: how many records succeed is known
    // only while the array is processed, so the lambda signals the needs itself.
    return Operation<&IServiceEssaiCadreUTI::SupprimerTableau>({.Transaction = true}, [&] {
      return ExecuterOperationTableau(ATableauGroupes, AOption,
                                      TypeGenreResultatTableauPartiel::Suppression, &Groupes(), [&](uint32_t ANumero) {
                                        // Check, deletion and signal follow this order so that a
                                        // number that fails throws before reaching the signal, and
                                        // leaves no announcement for a record that was not
                                        // deleted.
                                        VerifierArticleSupprimable(Groupes(), ANumero);
                                        Groupes().SupprimerArticle(ANumero);
                                        SignalerBesoinSynchro(GOSBP_GroupeUtilisateur);
                                      });
    });
  }

  int32_t EtapesLancees = 0;

 protected:
  void DeclarerProxies() override {
    // The first path designates a plain parameter, the second the elements inside an array
    // parameter. Both are bound to the groups table, which the last test finds again in their
    // serialisers. ANom and AOption hold no record number and are left out.
    DeclarerServiceUTI<IServiceEssaiCadreUTI>({{u"ANumeroGroupe", &Groupes()}, {u"ATableauGroupes.Elements", &Groupes()}});
  }

 private:
  TXiGroupeUtilisateurs& Groupes() const { return *GetBaseUTI()->GetTable<TXiGroupeUtilisateurs>(); }
};

class TServiceEssaiCadreUTIAsync : public TImplemente<TServiceBaseUtilisateurs, IServiceEssaiCadreUTIAsync> {
  QL_CLASSE(TServiceEssaiCadreUTIAsync, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;
  void Renommer(uint32_t, const String&) override {}

 protected:
  void DeclarerProxies() override {
    // The third value restricts the path to the method Renommer, where the synchronous service
    // gives the path without naming a method.
    DeclarerServiceUTI<IServiceEssaiCadreUTIAsync>(
        {{u"ANumeroGroupe", GetBaseUTI()->GetTable<TXiGroupeUtilisateurs>(), u"Renommer"}});
  }
};

// A path that no method has.
class TServiceMalDeclare : public TImplemente<TServiceBaseUtilisateurs, IServiceEssaiCadreUTIAsync> {
  QL_CLASSE(TServiceMalDeclare, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;
  void Renommer(uint32_t, const String&) override {}

 protected:
  void DeclarerProxies() override {
    // The interface's one method takes ANumeroGroupe and ANom, so this path matches nothing. The
    // table itself exists, which leaves the path as the sole cause of the expected exception.
    DeclarerServiceUTI<IServiceEssaiCadreUTIAsync>(
        {{u"ANumeroUtilisateur", GetBaseUTI()->GetTable<TXiUtilisateur>()}});
  }
};

class TAbonneBesoins : public TImplemente<TObjetInterfacable, INotifieurCSBesoinSynchroUTIBaseProduit>,
                       public test::TNotifieurCSBesoinSynchroUTIBaseProduitEnregistreur {
 public:
  TAbonneBesoins() : TImplemente(true) {}
  std::vector<std::string> Appels;

 protected:
  // Keeps the operation's name and drops its arguments; the tests compare which announcements came
  // and how many.
  void Noter(const char* AOperation, std::vector<std::string>) override { Appels.emplace_back(AOperation); }
};

class ServiceBaseUtilisateurs : public ::testing::Test {
 protected:
  // The order counts: the base must exist before the subscription, which goes through it, and
  // before the service, which receives it. The group is created directly in its table after the
  // subscription, and the tests rely on this adding nothing to Appels.
  ServiceBaseUtilisateurs() {
    TBaseXi* base = nullptr;
    Instanciateur->InstancierBase(0, base, NetBase);
    NetBase->SetOptions(kOptionNetBaseAnnonceBesoinsSynchro);
    Base = static_cast<TBaseXiUTI*>(base);
    Invocateur()->AjouterAbonne(Abonne);
    TypeGroupeUtilisateurs groupe;
    Groupes().PreparerNouvelArticle(&groupe);
    groupe.Nom = u"Accueil";
    Groupe = Groupes().CreerArticle(groupe);
    Service = CreerService<TServiceEssaiCadreUTI>(&Liste, Base, NetBase.Get());
  }
  // The subscriber is withdrawn through Base, so this must happen while NetBase is still held. The
  // list is emptied here too, before the members are destroyed.
  ~ServiceBaseUtilisateurs() override {
    Invocateur()->RetirerAbonne(Abonne);
    Liste.Vider();
  }

  IPtr<IInvocateurMultipleInterface> Invocateur() const {
    return Base->GetGestionnaireInvocateursMultiples()->GetInvocateur<INotifieurCSBesoinSynchroUTIBaseProduit>();
  }
  TXiGroupeUtilisateurs& Groupes() const { return *Base->GetTable<TXiGroupeUtilisateurs>(); }
  String NomGroupe() const { return Groupes().GetArticle(Groupe).Nom; }
  // With false, the session exists but carries no right, which is a different case from having no
  // session. A new call replaces the session held by the accessor that the instantiator was given.
  void OuvrirSession(bool AAdministrateur) {
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer({});
    if (AAdministrateur)
      session->AjouterExtension(IDroitAdministrationUtilisateurs::IID, Creer<TDroitAdministrationUtilisateurs>());
    Accesseur->Session = session;
  }

  IPtr<TAccesseurSessionDeTest> Accesseur = Creer<TAccesseurSessionDeTest>();
  IPtr<TInstanciateurBaseUTIAccesseurDeTest> Instanciateur = Creer<TInstanciateurBaseUTIAccesseurDeTest>(Accesseur);
  IPtr<TNetBase> NetBase;
  // Filled by InstancierBase along with NetBase; the fixture never deletes it.
  TBaseXiUTI* Base = nullptr;
  IPtr<TAbonneBesoins> Abonne = Creer<TAbonneBesoins>();
  TListeProxiesServicesInvocables Liste;
  IPtr<TServiceEssaiCadreUTI> Service;
  uint32_t Groupe = 0;
};

TEST_F(ServiceBaseUtilisateurs, WithoutSessionOrRightTheOperationIsRefusedBeforeItsSteps) {
  // The first pass has no session at all, the second has one without the administration right;
  // both must give the same message.
  for (const bool session : {false, true}) {
    SCOPED_TRACE(session);
    if (session) OuvrirSession(false);
    EXPECT_EQ(MessageLeve([&] { Service->Renommer(Groupe, u"Direction"); }), u"Droits insuffisants");
    EXPECT_EQ(MessageLeve([&] { static_cast<void>(Service->SupprimerTableau(std::vector<uint32_t>{Groupe},
                                                                            OOT_ContinuerSiErreur)); }),
              u"Droits insuffisants");
  }
  // The counter covers Renommer alone. For the array deletion, the proof is the next line: the
  // group can still be read under its first name.
  EXPECT_EQ(Service->EtapesLancees, 0);
  EXPECT_EQ(NomGroupe(), u"Accueil");
  EXPECT_TRUE(Abonne->Appels.empty());
}

TEST_F(ServiceBaseUtilisateurs, StepsRunInATransactionAndTheNeedIsAnnouncedOnlyAfterASuccess) {
  OuvrirSession(true);
  Service->Renommer(Groupe, u"Direction");
  EXPECT_EQ(NomGroupe(), u"Direction");
  EXPECT_EQ(Abonne->Appels, std::vector<std::string>{"SurBesoinSynchroGroupeUtilisateurs"});

  // The failed rename must leave three things as they were: the name, the single announcement
  // already received, and the absence of a current transaction.
  EXPECT_EQ(MessageLeve([&] { Service->Renommer(Groupe, u""); }), u"Le nom est obligatoire.");
  EXPECT_EQ(NomGroupe(), u"Direction");
  EXPECT_EQ(Abonne->Appels.size(), 1u);
  EXPECT_FALSE(Base->GetBaseTrans()->GetTransactionCourante());

  // Inside the caller's transaction, the need waits for the caller's commit.
  const IPtr<ITransactionBase> appelant = Base->DemarrerTransaction(false);
  // The operation succeeds, yet the count stays at 1, since the enclosing transaction could still
  // be abandoned; it becomes 2 on the caller's commit.
  Service->Renommer(Groupe, u"Comptabilité");
  EXPECT_EQ(Abonne->Appels.size(), 1u);
  appelant->Commit();
  EXPECT_EQ(Abonne->Appels.size(), 2u);
}

TEST_F(ServiceBaseUtilisateurs, AnArrayOperationSignalsOneNeedPerRecordDone) {
  OuvrirSession(true);
  TypeGroupeUtilisateurs autre;
  Groupes().PreparerNouvelArticle(&autre);
  autre.Nom = u"Atelier";
  const uint32_t second = Groupes().CreerArticle(autre);
  // The unknown number 99999 sits between two valid ones, so that the deletion of the last group
  // shows the processing went on after the failure.
  const IPtr<IResultat> resultat =
      Service->SupprimerTableau(std::vector<uint32_t>{Groupe, 99999, second}, OOT_ContinuerSiErreur);
  ASSERT_TRUE(resultat);
  EXPECT_EQ(Interroger<IResultatOperationTableau>(resultat)->GetEchecs(), std::vector<uint32_t>{99999});
  EXPECT_FALSE(Groupes().ArticleExiste(Groupe));
  EXPECT_FALSE(Groupes().ArticleExiste(second));
  // Two deletions give two identical announcements: they are not merged, although they share one
  // transaction, and the failed number adds none.
  EXPECT_EQ(Abonne->Appels, std::vector<std::string>(2, "SurBesoinSynchroGroupeUtilisateurs"));
}

TEST_F(ServiceBaseUtilisateurs, TheProxyCarriesArticleNumbersForEveryClientAndAsyncTwinsMayBeCalledWithoutWaiting) {
  CreerService<TServiceEssaiCadreUTIAsync>(&Liste, Base, NetBase.Get());
  for (const auto& [guid, asynchrone] : {std::pair{IServiceEssaiCadreUTI::IID, false},
                                         std::pair{IServiceEssaiCadreUTIAsync::IID, true}}) {
    const IPtr<IProxyServiceInvocable> proxy = Liste.GetProxy(guid);
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->GetAsynchronePossible(), asynchrone);
    EXPECT_EQ(proxy->GetTypesClients(), kTousTypesClients);
  }
  const IPtr<IInfoServiceInvocable> description =
      dynamic_cast<TProxyGeneriqueServiceInvocable&>(*Liste.GetProxy(IServiceEssaiCadreUTI::IID)).GetInfoService();
  for (const auto& [methode, chemin] : {std::pair{u"Renommer", u"ANumeroGroupe"},
                                        std::pair{u"SupprimerTableau", u"ATableauGroupes.Elements"}}) {
    // The pointer cast yields null when the parameter has another kind of serialiser, which the
    // assertion then reports with the path concerned.
    auto* numeros = dynamic_cast<TSerialisateurNumeroArticle*>(
        description->MethodeParNom(methode)->ParametreDeChemin(chemin)->Serialisateur.Get());
    ASSERT_NE(numeros, nullptr) << StringVersUtf8(chemin);
    // Compares addresses: the serialiser must refer to the very table of this base, not merely to
    // one of the same type.
    EXPECT_EQ(numeros->GetTable(), &Groupes());
  }
  EXPECT_EQ(Liste.GetService<IServiceEssaiCadreUTI>().Get(), static_cast<IServiceEssaiCadreUTI*>(Service.Get()));

  // A parameter no method has is a declaration error: nothing is declared.
  EXPECT_THROW(CreerService<TServiceMalDeclare>(&Liste, Base, NetBase.Get()), EArgumentException);
}

}  // namespace
}  // namespace test_ServiceBaseUtilisateurs
}  // namespace ql
