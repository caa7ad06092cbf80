// The application notification services, synchronous and asynchronous, on a
// user base with the controller's notification proxies declared: what they
// write, what they announce to a subscriber of the base's invoker (and what
// the base holds at that moment), and what the session's right lets through.
#include "controller/servicesuti/notifications/ServiceNotificationApplicative.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/notifications/DeclarationNotificationsBaseUTI.h"
#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"
#include "controller/logins/DroitsAdministratifsUTI.h"
#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/logins/QuiUTI.h"
#include "controller/servicesuti/notifications/ServiceNotificationApplicativeAsync.h"
#include "data/netbase/NetBase.h"
#include "data/resultats/SerialisateursNumerosArticles.h"
#include "data/transactions/NetBaseTrans.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreTableau.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "framework/traces/HeureLocale.h"
#include "framework/valeurs/Horodatage.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_ServiceNotificationApplicative {
namespace {

// A right answering what the test sets, writing down each question.
class TDroitNotifsDeTest : public TImplemente<TDroit, IDroitGestionNotifsApplicatives> {
  QL_CLASSE(TDroitNotifsDeTest, TDroit)

 public:
  // Noter is the common path for the four questions: it writes the question down, then gives back
  // the flag set by the test. With users 4, 5 and 6, for example, the entry reads "PeutCreer 4 5
  // 6".
  bool PeutCreer(std::span<const uint32_t> ANumeros) override { return Noter("PeutCreer", ANumeros, Creer); }
  bool PeutSupprimer(std::span<const uint32_t> ANumeros) override { return Noter("PeutSupprimer", ANumeros, Supprimer); }
  bool PeutSupprimerDeGenre() override { return Noter("PeutSupprimerDeGenre", {}, SupprimerDeGenre); }
  // The single number is put in a one-element array so that the entry has the same form as those
  // of the array questions.
  bool PeutGererCible(uint32_t ANumero) override {
    const uint32_t numeros[] = {ANumero};
    return Noter("PeutGererCible", numeros, GererCible);
  }

  // The answers start at yes, so a test that says nothing about rights is let through. They are
  // public because the refusal test switches one off through a pointer to member.
  bool Creer = true, Supprimer = true, SupprimerDeGenre = true, GererCible = true;
  // Entries pile up in the order asked, including those of the setup calls. A test therefore
  // clears the list before the call it studies, looks at back(), or counts from the start.
  std::vector<std::string> Questions;

 private:
  // The question is recorded before the answer is returned, so a refused question leaves its entry
  // too. An empty span gives the bare name, without a trailing space.
  bool Noter(const char* AQuestion, std::span<const uint32_t> ANumeros, bool AReponse) {
    std::string question = AQuestion;
    for (const uint32_t numero : ANumeros) question += " " + std::to_string(numero);
    Questions.push_back(question);
    return AReponse;
  }
};

// An announcement with what the base held when it came: whether a
// transaction was open, whether the notification (the target) named was
// there, and how many targets and contexts it had.
struct TAnnonce {
  std::string Methode;
  std::vector<uint32_t> Numeros;
  bool EnTransaction = false;
  // The state fields start at false and zero, so a method that does not fill one leaves a value
  // the expected announcement can omit. MarquageLu, for instance, leaves both counts at 0.
  bool Existe = false;
  size_t Cibles = 0;
  size_t Contextes = 0;
  // Memberwise equality lets a test compare the whole vector of announcements. One announcement
  // too many, one missing, or two in another order makes the comparison fail.
  bool operator==(const TAnnonce&) const = default;
};

// GoogleTest finds this function through the namespace of TAnnonce and uses it in failure
// messages. A creation with three targets prints as "Creation(5 ) T0 E1 C3 X0".
void PrintTo(const TAnnonce& A, std::ostream* AFlux) {
  *AFlux << A.Methode << "(";
  for (const uint32_t numero : A.Numeros) *AFlux << numero << " ";
  *AFlux << ") T" << A.EnTransaction << " E" << A.Existe << " C" << A.Cibles << " X" << A.Contextes;
}

// The subscriber reads the base from inside the callback, because that moment is what the tests
// check. Reading after the service has returned would show a deleted notification as gone, whether
// it was announced before or after the deletion.
class TAbonneNotifsDeTest : public TImplemente<TObjetInterfacable, INotifNotificationApplicative> {
 public:
  explicit TAbonneNotifsDeTest(TBaseXiUTI* ABase) : TImplemente(true), FBase(ABase) {}

  void SurCreationNotificationApplicativeEnBase(uint32_t ANumero) override { Noter("Creation", ANumero); }
  // The number here is a target's, not a notification's, so existence is looked up in the targets'
  // table and Noter cannot be used.
  void SurMarquageLuPourCible(uint32_t ANumero) override {
    TAnnonce annonce{"MarquageLu", {ANumero}, EnTransaction()};
    annonce.Existe = FBase->GetTable<TXiCibleNotificationApplicative>()->Contenu(ANumero) != nullptr;
    Annonces.push_back(annonce);
  }
  void SurSuppressionNotification(uint32_t ANumero) override { Noter("Suppression", ANumero); }
  // The numbers are copied into the announcement, since the span only borrows the caller's array
  // and the entry is read after the call has returned.
  void SurSuppressionTableauCibles(std::span<const uint32_t> ANumeros) override {
    TAnnonce annonce{"SuppressionCibles", {ANumeros.begin(), ANumeros.end()}, EnTransaction()};
    // Starts at true and is combined by "and": a single number naming no target turns Existe to
    // false. An empty array would leave it true.
    annonce.Existe = true;
    for (const uint32_t numero : ANumeros)
      annonce.Existe = annonce.Existe && FBase->GetTable<TXiCibleNotificationApplicative>()->Contenu(numero) != nullptr;
    Annonces.push_back(annonce);
  }
  // Records the number without reading the base. None of the tests expects this entry, so its
  // arrival would make their comparisons of Annonces fail.
  void SurModificationTableauCibles(uint32_t ANumero, std::span<const uint32_t>, std::span<const uint32_t>) override {
    Annonces.push_back({"ModificationCibles", {ANumero}});
  }

  std::vector<TAnnonce> Annonces;

 private:
  // A transaction counts as open when the base has a current one at the moment of the call.
  bool EnTransaction() const { return FBase->GetBaseTrans()->GetTransactionCourante() != nullptr; }
  // Shared by the two announcements that carry a notification's number. The targets and contexts
  // are counted through that number, so a deletion announced after its dependants had gone would
  // show lower counts.
  void Noter(const char* AMethode, uint32_t ANumero) {
    TAnnonce annonce{AMethode, {ANumero}, EnTransaction()};
    annonce.Existe = FBase->GetTable<TXiNotificationApplicative>()->Contenu(ANumero) != nullptr;
    annonce.Cibles = FBase->GetTable<TXiCibleNotificationApplicative>()->GetNumerosParNotification(ANumero).size();
    annonce.Contextes = FBase->GetTable<TXiContexteNotificationApplicative>()->GetNumerosParNotification(ANumero).size();
    Annonces.push_back(annonce);
  }

  // Borrowed, not owned. The fixture unsubscribes this object before it lets go of the base.
  TBaseXiUTI* FBase;
};

// Each test gets its own base, three users, both services and a session whose right says yes. The
// tests act through the services, then compare the tables, the subscriber's Annonces and the
// right's Questions with what they expect.
class ServiceNotificationApplicative : public ::testing::Test {
 protected:
  // The steps depend on one another: the base comes first, the proxies are declared on it, the
  // subscriber joins the base's invoker, and the services are then created from the interlocutor's
  // list. The session is opened last, as the users are written straight into their table and not
  // through a service.
  ServiceNotificationApplicative() {
    TBaseXi* base = nullptr;
    Instanciateur->InstancierBase(0, base, NetBase);
    Base = static_cast<TBaseXiUTI*>(base);
    // The cast to a reference throws std::bad_cast if the net base is of another type, so the
    // fixture fails here and not later through a null pointer.
    DeclarerProxiesNotificationsBaseUTI(*Base, dynamic_cast<TNetBaseTrans&>(*NetBase));
    Abonne = Creer<TAbonneNotifsDeTest>(Base);
    Invocateur()->AjouterAbonne(IPtr<IInterface>(Abonne));
    Services = NetBase->GetInterlocuteur()->GetServices();
    Service = CreerService<TServiceNotificationApplicative>(Services, Base, NetBase.Get());
    ServiceAsync = CreerService<TServiceNotificationApplicativeAsync>(Services, Base, NetBase.Get());
    for (const char16_t* nom : {u"u1", u"u2", u"u3"})
      Utilisateurs.push_back(Base->GetTable<TXiUtilisateur>()->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(nom)));
    OuvrirSession(Droit);
  }
  // This body runs before the members are destroyed, so the base is still there when the
  // subscriber is withdrawn and the service and proxy lists are emptied. The members then go in
  // the reverse of their declaration order.
  ~ServiceNotificationApplicative() override {
    Invocateur()->RetirerAbonne(IPtr<IInterface>(Abonne));
    Services->Vider();
    GestionnaireInvocateursDeBaseXi(*Base).ViderListeProxies();
    Accesseur->Session = nullptr;
  }

  IPtr<IInvocateurMultipleInterface> Invocateur() const {
    return Base->GetGestionnaireInvocateursMultiples()->GetInvocateur<INotifNotificationApplicative>();
  }
  TXiNotificationApplicative& Notifications() const { return *Base->GetTable<TXiNotificationApplicative>(); }
  TXiCibleNotificationApplicative& Cibles() const { return *Base->GetTable<TXiCibleNotificationApplicative>(); }
  TXiContexteNotificationApplicative& Contextes() const { return *Base->GetTable<TXiContexteNotificationApplicative>(); }

  // A session holding ADroit (nil: none).
  void OuvrirSession(const IPtr<IDroitGestionNotifsApplicatives>& ADroit) {
    // Even with a nil right a new session is installed, simply without the extension. The refusal
    // test thus covers a user who lacks the right, not the absence of a session. Each call
    // replaces the previous session.
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer({});
    if (ADroit) session->AjouterExtension(IDroitGestionNotifsApplicatives::IID, ADroit);
    Accesseur->Session = session;
  }

  // A notification of that kind and expiry straight through the service,
  // targeting ACibles, with AContextes.
  uint32_t CreerNotification(std::vector<uint32_t> ACibles, TypeTableauContexteNotifApp AContextes = {},
                             TypeGenreNotificationApplicative AGenre = GNotifApp_Securite,
                             TDateTime AExpiration = 46000.0) {
    // The service gives the number back through its last parameter. An exception from Creer passes
    // through this helper, which the refusal test relies on when it uses it as the refused call.
    uint32_t numero = 0;
    Service->Creer(AGenre, Notifications().ChiffrerChaine(u"Titre"), Notifications().ChiffrerChaine(u"Message"),
                   AExpiration, ACibles, AContextes, numero);
    return numero;
  }
  size_t Nombre(const TCustomXi& ATable) const { return ATable.GetNumerosArticles().size(); }

  // Declaration order matters from here on: Instanciateur is built from Accesseur in its
  // initialiser, and the constructor body needs both as well as Droit.
  IPtr<TAccesseurSessionDeTest> Accesseur = Creer<TAccesseurSessionDeTest>();
  IPtr<TInstanciateurBaseUTIAccesseurDeTest> Instanciateur = Creer<TInstanciateurBaseUTIAccesseurDeTest>(Accesseur);
  IPtr<TNetBase> NetBase;
  // A plain pointer filled in by the instantiator together with NetBase. The fixture does not
  // delete it.
  TBaseXiUTI* Base = nullptr;
  IPtr<TAbonneNotifsDeTest> Abonne;
  TListeProxiesServicesInvocables* Services = nullptr;
  IPtr<TServiceNotificationApplicative> Service;
  IPtr<TServiceNotificationApplicativeAsync> ServiceAsync;
  IPtr<TDroitNotifsDeTest> Droit = Creer<TDroitNotifsDeTest>();
  // The numbers of u1, u2 and u3 in order of creation. Tests take them by index and use back() +
  // 100 for a number that names no user.
  std::vector<uint32_t> Utilisateurs;
};

TEST_F(ServiceNotificationApplicative, CreerWritesOneNotificationAndUnreadTargetsAndAnnouncesItOnceCommitted) {
  // The clock is read before and after the call, and the stored creation date has to lie between
  // the two readings. Both bounds are in UTC, so the date must be stored in UTC as well.
  const TDateTime avant = HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false);
  const TypeChaineChiffree titre = Notifications().ChiffrerChaine(u"Travaux");
  const TypeChaineChiffree message = Notifications().ChiffrerChaine(u"Salle 12 fermée");
  uint32_t numero = 99;
  Service->Creer(GNotifApp_TravauxMaintenance, titre, message, 46001.5, Utilisateurs, {}, numero);
  const TDateTime apres = HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false);

  ASSERT_NE(numero, 0u);
  EXPECT_EQ(Nombre(Notifications()), 1u);
  const TypeNotificationApplicativeCP notification = Notifications().GetArticle(numero);
  EXPECT_EQ(notification.GenreNotifApp, GNotifApp_TravauxMaintenance);
  EXPECT_EQ(notification.Titre, titre);
  EXPECT_EQ(notification.Message, message);
  EXPECT_EQ(notification.DateExpiration, 46001.5);
  EXPECT_GE(notification.DateCreation, avant);
  EXPECT_LE(notification.DateCreation, apres);
  std::vector<uint32_t> cibles;
  // Comparing the collected users with Utilisateurs checks the order of the targets as well as
  // their number and their users.
  for (const uint32_t cible : Cibles().GetNumerosParNotification(numero)) {
    const TypeCibleNotificationApplicative article = Cibles().GetArticle(cible);
    EXPECT_FALSE(article.Lu);
    cibles.push_back(article.NumeroUtilisateur);
  }
  EXPECT_EQ(cibles, Utilisateurs);
  EXPECT_EQ(Nombre(Contextes()), 0u);
  // Once, outside any transaction, with everything written.
  EXPECT_EQ(Abonne->Annonces, (std::vector<TAnnonce>{{"Creation", {numero}, false, true, 3, 0}}));
  // One question carries the three users together; asking once per user would give three entries
  // and fail.
  EXPECT_EQ(Droit->Questions, (std::vector<std::string>{"PeutCreer " + std::to_string(Utilisateurs[0]) + " " +
                                                        std::to_string(Utilisateurs[1]) + " " +
                                                        std::to_string(Utilisateurs[2])}));
}

TEST_F(ServiceNotificationApplicative, ContextsAreStoredInOrderWithTheirInfoAsGiven) {
  // The first info holds a zero byte in front of other bytes, so storage that stopped at a zero
  // would lose data; the second is empty. The third user is named before the first, so the list
  // read back must keep the given order.
  const TypeTableauContexteNotifApp contextes{{GContexteNotif_Utilisateur, Utilisateurs[2], {0x00, 0xFF, 0x10}},
                                              {GContexteNotif_Utilisateur, Utilisateurs[0], {}}};
  const uint32_t numero = CreerNotification({Utilisateurs[1]}, contextes);
  TypeTableauContexteNotifApp lus;
  for (const uint32_t contexte : Contextes().GetNumerosParNotification(numero)) {
    const TypeContexteNotificationApplicative article = Contextes().GetArticle(contexte);
    lus.push_back({article.GenreContexte, article.NumeroContexte, article.Info});
  }
  EXPECT_EQ(lus, contextes);
  EXPECT_EQ(Abonne->Annonces, (std::vector<TAnnonce>{{"Creation", {numero}, false, true, 1, 2}}));
}

// A target or a context the tables refuse undoes the whole creation; nothing
// is announced and no number is given.
TEST_F(ServiceNotificationApplicative, AFailedCreationLeavesNothingAndAnnouncesNothing) {
  // In the three cases a valid user comes first, so a service writing row by row without a
  // transaction would leave a notification and one target behind. The zero counts below rule that
  // out.
  const uint32_t absent = Utilisateurs.back() + 100;
  const struct {
    const char* Cas;
    std::vector<uint32_t> Cibles;
    TypeTableauContexteNotifApp Contextes;
  } cas[] = {
      {"missing user", {Utilisateurs[0], absent}, {}},
      {"same user twice", {Utilisateurs[0], Utilisateurs[0]}, {}},
      {"context naming no user", {Utilisateurs[0]}, {{GContexteNotif_Utilisateur, absent, {1}}}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    // A value other than 0 beforehand, so that reading 0 after the exception proves the service
    // itself wrote it.
    uint32_t numero = 99;
    EXPECT_THROW(Service->Creer(GNotifApp_Sondage, {}, {}, 46000.0, c.Cibles, c.Contextes, numero), Exception);
    EXPECT_EQ(numero, 0u);
    EXPECT_EQ(Nombre(Notifications()), 0u);
    EXPECT_EQ(Nombre(Cibles()), 0u);
    EXPECT_EQ(Nombre(Contextes()), 0u);
  }
  // Checked once after the loop: the list is not cleared between cases, so an announcement from
  // any of the three would still be in it.
  EXPECT_TRUE(Abonne->Annonces.empty());
}

TEST_F(ServiceNotificationApplicative, DeletingANotificationAnnouncesItThenDeletesItsTargetsAndContexts) {
  // A second notification with its own target and context, which must survive: it shows that the
  // deletion follows the notification's number and does not empty the tables.
  const uint32_t gardee = CreerNotification({Utilisateurs[0]}, {{GContexteNotif_Utilisateur, Utilisateurs[0], {}}});
  const uint32_t numero = CreerNotification(
      Utilisateurs, {{GContexteNotif_Utilisateur, Utilisateurs[1], {7}}, {GContexteNotif_Utilisateur, Utilisateurs[2], {}}});
  Abonne->Annonces.clear();
  const uint32_t tableau[] = {numero};
  // A null result means that everything succeeded. Failures under this option come back as a
  // result object instead, as the next test shows.
  EXPECT_FALSE(Service->SupprimerTableau(tableau, OOT_ContinuerSiErreur));
  // Announced inside the deletion's transaction, everything still there.
  EXPECT_EQ(Abonne->Annonces, (std::vector<TAnnonce>{{"Suppression", {numero}, true, true, 3, 2}}));
  EXPECT_EQ(Notifications().Contenu(numero), nullptr);
  EXPECT_TRUE(Cibles().GetNumerosParNotification(numero).empty());
  EXPECT_TRUE(Contextes().GetNumerosParNotification(numero).empty());
  EXPECT_EQ(Cibles().GetNumerosParNotification(gardee).size(), 1u);
  EXPECT_EQ(Contextes().GetNumerosParNotification(gardee).size(), 1u);
  EXPECT_EQ(Droit->Questions.back(), "PeutSupprimer " + std::to_string(numero));
}

// [valid, missing, valid] under each option: with OOT_AnnulerSiErreur the
// whole call is one transaction and the missing number's error undoes the
// first deletion; otherwise both valid ones go and the failure is in the
// result.
TEST_F(ServiceNotificationApplicative, SupprimerTableauFollowsItsOption) {
  for (const TypeOptionOperationTableau option : {OOT_AnnulerSiErreur, OOT_ContinuerSiErreur,
                                                  OOT_ContinuerSiErreurRetourSucces}) {
    SCOPED_TRACE(static_cast<int>(option));
    const uint32_t premiere = CreerNotification({Utilisateurs[0]});
    const uint32_t seconde = CreerNotification({Utilisateurs[1]});
    // The missing number sits in the middle, so there is a deletion to undo before it and one
    // still to do after it.
    const uint32_t tableau[] = {premiere, seconde + 100, seconde};
    if (option == OOT_AnnulerSiErreur) {
      EXPECT_THROW(static_cast<void>(Service->SupprimerTableau(tableau, option)), EExceptionArticleInexistant);
      EXPECT_NE(Notifications().Contenu(premiere), nullptr);
      EXPECT_EQ(Cibles().GetNumerosParNotification(premiere).size(), 1u);
      EXPECT_NE(Notifications().Contenu(seconde), nullptr);
      // The same option with valid numbers only succeeds and returns null. It also empties the
      // base for the next turn, which expects no notification at all when it ends.
      EXPECT_TRUE(Service->SupprimerTableau(std::vector{premiere, seconde}, option) == nullptr);
      continue;
    }
    const IPtr<IResultat> resultat = Service->SupprimerTableau(tableau, option);
    ASSERT_TRUE(resultat);
    // The result is an error under both continuing options, OOT_ContinuerSiErreurRetourSucces
    // included.
    EXPECT_TRUE(resultat->EstErreur());
    EXPECT_EQ(Nombre(Notifications()), 0u);
    EXPECT_EQ(Nombre(Cibles()), 0u);
  }
}

TEST_F(ServiceNotificationApplicative, PurgingAKindDeletesOnlyWhatExpiredStrictlyBeforeTheDate) {
  // With the date 46000.0, the expiry 45999.5 is before it and goes, while 46000.0 is equal to it
  // and stays. The third expired long before, at 45000.0, but is of another kind and stays too.
  const uint32_t expiree = CreerNotification({Utilisateurs[0]}, {}, GNotifApp_Securite, 45999.5);
  const uint32_t limite = CreerNotification({Utilisateurs[0]}, {}, GNotifApp_Securite, 46000.0);
  const uint32_t autreGenre = CreerNotification({Utilisateurs[1]}, {}, GNotifApp_Sondage, 45000.0);
  Abonne->Annonces.clear();
  Droit->Questions.clear();

  EXPECT_FALSE(Service->SupprimerNotifsDeGenreAvantDate(GNotifApp_Securite, 46000.0));
  EXPECT_EQ(Notifications().Contenu(expiree), nullptr);
  EXPECT_NE(Notifications().Contenu(limite), nullptr);
  EXPECT_NE(Notifications().Contenu(autreGenre), nullptr);
  EXPECT_EQ(Abonne->Annonces, (std::vector<TAnnonce>{{"Suppression", {expiree}, true, true, 1, 0}}));
  // Two questions are asked: first the right to purge by kind, then the right to delete the
  // numbers found. The notification on the limit is not named in the second.
  EXPECT_EQ(Droit->Questions,
            (std::vector<std::string>{"PeutSupprimerDeGenre", "PeutSupprimer " + std::to_string(expiree)}));

  // Nothing of that kind left before the date: no result, nothing deleted.
  Abonne->Annonces.clear();
  EXPECT_FALSE(Service->SupprimerNotifsDeGenreAvantDate(GNotifApp_Securite, 46000.0));
  // This kind has no notification in the base, so even a very late date finds nothing.
  EXPECT_FALSE(Service->SupprimerNotifsDeGenreAvantDate(GNotifApp_RendezVous, 99999.0));
  EXPECT_EQ(Nombre(Notifications()), 2u);
  EXPECT_TRUE(Abonne->Annonces.empty());
}

// The targets' deletion is announced before the array's transaction: a
// later failure rolls the deletions back but does not withdraw it. A number
// naming no target is left out of the announcement.
TEST_F(ServiceNotificationApplicative, TargetDeletionsAreAnnouncedFirstAndStayAnnouncedWhenTheCallFails) {
  const uint32_t notification = CreerNotification({Utilisateurs[0], Utilisateurs[1]});
  const std::vector<uint32_t> cibles = Cibles().GetNumerosParNotification(notification);
  ASSERT_EQ(cibles.size(), 2u);
  const uint32_t absente = cibles.back() + 100;
  Abonne->Annonces.clear();

  // The existing target comes first, so its deletion precedes the failure on the missing one. The
  // unchanged list after the call shows that it was undone.
  const uint32_t tableau[] = {cibles[0], absente};
  EXPECT_THROW(static_cast<void>(Service->SupprimerTableauCible(tableau, OOT_AnnulerSiErreur)),
               EExceptionArticleInexistant);
  EXPECT_EQ(Abonne->Annonces, (std::vector<TAnnonce>{{"SuppressionCibles", {cibles[0]}, false, true}}));
  EXPECT_EQ(Cibles().GetNumerosParNotification(notification), cibles);

  // The twin's single deletion: a missing target fails, an existing one goes.
  Abonne->Annonces.clear();
  // The one number is missing, so nothing is left to announce, and the call throws without
  // reaching the subscriber.
  EXPECT_THROW(ServiceAsync->SupprimerCible(absente), EExceptionArticleInexistant);
  EXPECT_TRUE(Abonne->Annonces.empty());
  ServiceAsync->SupprimerCible(cibles[1]);
  EXPECT_EQ(Abonne->Annonces, (std::vector<TAnnonce>{{"SuppressionCibles", {cibles[1]}, false, true}}));
  EXPECT_EQ(Cibles().GetNumerosParNotification(notification), (std::vector<uint32_t>{cibles[0]}));
  EXPECT_EQ(Droit->Questions.back(), "PeutSupprimer " + std::to_string(cibles[1]));

  // The first target is still there because the earlier call was undone. It goes now, and the
  // missing number is reported in the result instead of being thrown.
  const IPtr<IResultat> resultat = Service->SupprimerTableauCible(tableau, OOT_ContinuerSiErreur);
  ASSERT_TRUE(resultat);
  EXPECT_TRUE(resultat->EstErreur());
  EXPECT_TRUE(Cibles().GetNumerosParNotification(notification).empty());
}

TEST_F(ServiceNotificationApplicative, ContextsAreDeletedOneByOneUnderTheOption) {
  const uint32_t notification = CreerNotification(
      {Utilisateurs[0]}, {{GContexteNotif_Utilisateur, Utilisateurs[1], {}}, {GContexteNotif_Utilisateur, Utilisateurs[2], {}}});
  const std::vector<uint32_t> contextes = Contextes().GetNumerosParNotification(notification);
  ASSERT_EQ(contextes.size(), 2u);
  const uint32_t tableau[] = {contextes[0], contextes[1] + 100, contextes[1]};
  EXPECT_THROW(static_cast<void>(Service->SupprimerTableauContexte(tableau, OOT_AnnulerSiErreur)),
               EExceptionArticleInexistant);
  EXPECT_EQ(Contextes().GetNumerosParNotification(notification), contextes);
  // The first call changed nothing, so the same array serves again: both valid contexts go and the
  // missing one yields a result. The notification itself outlives its last context.
  const IPtr<IResultat> resultat = Service->SupprimerTableauContexte(tableau, OOT_ContinuerSiErreurRetourSucces);
  ASSERT_TRUE(resultat);
  EXPECT_TRUE(Contextes().GetNumerosParNotification(notification).empty());
  EXPECT_NE(Notifications().Contenu(notification), nullptr);
}

// An administrator may notify anyone but marks only his own targets: each
// target of another user fails on its own under OOT_ContinuerSiErreur,
// and under OOT_AnnulerSiErreur the first one undoes the call.
TEST_F(ServiceNotificationApplicative, AnAdministratorMarksOnlyHisOwnTargetsRead) {
  TXiUtilisateur& utilisateurs = *Base->GetTable<TXiUtilisateur>();
  const uint32_t admin =
      utilisateurs.CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"admin", {FU_AdminBasePotentiel}));
  const IPtr<TGestionBaseUtilisateursDeTest> gestion = Creer<TGestionBaseUtilisateursDeTest>(Base);
  // The identity is built from the user's Ident, not from the record number that the notification
  // tables use.
  TQuiUTI qui(IPtr<IGestionBaseUtilisateurs>(gestion), static_cast<int32_t>(utilisateurs.GetIdent(admin)));
  IPtr<IQuiUtilisateurUTI> quiUtilisateur;
  ASSERT_TRUE(Supports<IQuiUtilisateurUTI>(&qui, quiUtilisateur));
  // The controller's own administrative right replaces the recording one, so this test depends on
  // the real rules and Droit is no longer asked.
  OuvrirSession(Creer<TDroitGestionNotifsApplicativesAdministratif>(IPtr<IGestionBaseUtilisateurs>(gestion),
                                                                    quiUtilisateur));
  const uint32_t notification = CreerNotification({Utilisateurs[0], admin, Utilisateurs[1]});
  std::vector<uint32_t> cibles = Cibles().GetNumerosParNotification(notification);
  ASSERT_EQ(cibles.size(), 3u);
  // Reads the flags from the table at each call, in the order of cibles, so the same lambda serves
  // before and after each marking.
  auto lus = [&] {
    std::vector<bool> etats;
    for (const uint32_t cible : cibles) etats.push_back(Cibles().GetArticle(cible).Lu);
    return etats;
  };
  const uint32_t propre = Cibles().GetNumerosParUtilisateur(admin).front();
  std::vector<uint32_t> autres;
  for (const uint32_t cible : cibles)
    if (cible != propre) autres.push_back(cible);
  // The administrator's own target stands between two foreign ones. Under OOT_ContinuerSiErreur it
  // must be marked after one failure and in spite of the next.
  const uint32_t tableau[] = {autres[0], propre, autres[1]};
  Abonne->Annonces.clear();

  EXPECT_EQ(MessageLeve([&] { ServiceAsync->MarquerLuTableauCible(tableau, true, OOT_AnnulerSiErreur); }),
            u"Droits insuffisants");
  EXPECT_EQ(lus(), (std::vector<bool>{false, false, false}));

  ServiceAsync->MarquerLuTableauCible(tableau, true, OOT_ContinuerSiErreur);
  for (size_t i = 0; i < cibles.size(); ++i) EXPECT_EQ(Cibles().GetArticle(cibles[i]).Lu, cibles[i] == propre) << i;
  // Annonces has not been cleared since before the undone call, so this single entry also shows
  // that the undone call announced nothing. The marking is announced outside a transaction.
  EXPECT_EQ(Abonne->Annonces, (std::vector<TAnnonce>{{"MarquageLu", {propre}, false, true}}));

  // Passing false takes the read mark off again, so the same operation works in both directions.
  ServiceAsync->MarquerLuTableauCible(std::vector{propre}, false, OOT_AnnulerSiErreur);
  EXPECT_EQ(lus(), (std::vector<bool>{false, false, false}));
}

TEST_F(ServiceNotificationApplicative, TheTwinsCreerAsksTheRightThenCreatesThroughTheSynchronousService) {
  ServiceAsync->Creer(GNotifApp_Devoir, {}, {}, 46000.0, std::vector{Utilisateurs[1]}, {});
  ASSERT_EQ(Nombre(Notifications()), 1u);
  // The twin's Creer gives no number back, so it is read from the table, where this is the only
  // notification.
  const uint32_t numero = Notifications().GetNumerosArticles().front();
  EXPECT_EQ(Cibles().GetUtilisateursDeNotification(numero), (std::vector<uint32_t>{Utilisateurs[1]}));
  // Once by the twin, once by the synchronous service.
  const std::string question = "PeutCreer " + std::to_string(Utilisateurs[1]);
  EXPECT_EQ(Droit->Questions, (std::vector<std::string>{question, question}));
  // The right is asked twice but the creation is announced once, since only one notification is
  // written.
  EXPECT_EQ(Abonne->Annonces, (std::vector<TAnnonce>{{"Creation", {numero}, false, true, 1, 0}}));
}

// Without the right, or when its question answers no, every operation is
// refused with "Droits insuffisants" and nothing changes.
TEST_F(ServiceNotificationApplicative, EachOperationIsRefusedWithoutTheRightOrItsAnswer) {
  const uint32_t notification = CreerNotification({Utilisateurs[0]}, {{GContexteNotif_Utilisateur, Utilisateurs[0], {}}});
  const uint32_t cible = Cibles().GetNumerosParNotification(notification).front();
  const uint32_t contexte = Contextes().GetNumerosParNotification(notification).front();
  Abonne->Annonces.clear();
  // Kept as named vectors because the lambdas below capture by reference and run later, in the
  // loop. They also serve as the expected contents of the tables.
  const std::vector<uint32_t> notifications{notification}, cibles{cible}, contextes{contexte};
  const struct {
    const char* Cas;
    // The flag to switch off for the refusing answer. With nullptr only the session without the
    // right is tried.
    bool TDroitNotifsDeTest::*Reponse;
    // Called up to twice per case, which works because a refused call must leave the rows as they
    // were. The purge uses 99999.0, later than the notification's expiry, so there is something it
    // would delete if it were let through.
    std::function<void()> Appel;
  } cas[] = {
      {"Creer", &TDroitNotifsDeTest::Creer, [&] { CreerNotification({Utilisateurs[1]}); }},
      {"SupprimerTableau", &TDroitNotifsDeTest::Supprimer,
       [&] { static_cast<void>(Service->SupprimerTableau(notifications, OOT_ContinuerSiErreur)); }},
      {"SupprimerNotifsDeGenreAvantDate", &TDroitNotifsDeTest::SupprimerDeGenre,
       [&] { static_cast<void>(Service->SupprimerNotifsDeGenreAvantDate(GNotifApp_Securite, 99999.0)); }},
      {"SupprimerTableauCible", nullptr,
       [&] { static_cast<void>(Service->SupprimerTableauCible(cibles, OOT_ContinuerSiErreur)); }},
      {"SupprimerTableauContexte", nullptr,
       [&] { static_cast<void>(Service->SupprimerTableauContexte(contextes, OOT_ContinuerSiErreur)); }},
      {"Async.Creer", &TDroitNotifsDeTest::Creer,
       [&] { ServiceAsync->Creer(GNotifApp_Securite, {}, {}, 0, std::vector{Utilisateurs[1]}, {}); }},
      {"Async.MarquerLuTableauCible", &TDroitNotifsDeTest::GererCible,
       [&] { ServiceAsync->MarquerLuTableauCible(cibles, true, OOT_AnnulerSiErreur); }},
      {"Async.SupprimerCible", &TDroitNotifsDeTest::Supprimer, [&] { ServiceAsync->SupprimerCible(cible); }},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    OuvrirSession(nullptr);
    // The refusal has to be raised as an exception, even where the call passes
    // OOT_ContinuerSiErreur. The marking uses OOT_AnnulerSiErreur because under the other option a
    // refused target is skipped without an exception, as in the administrator's test.
    EXPECT_EQ(MessageLeve([&] { c.Appel(); }), u"Droits insuffisants");
    if (c.Reponse != nullptr) {
      // A fresh right with a single answer set to no, so the refusal can only come from that
      // question.
      const IPtr<TDroitNotifsDeTest> refus = Creer<TDroitNotifsDeTest>();
      (*refus).*(c.Reponse) = false;
      OuvrirSession(refus);
      EXPECT_EQ(MessageLeve([&] { c.Appel(); }), u"Droits insuffisants");
    }
    // Checked after each case and not once at the end, so a change is reported under the trace of
    // the operation that made it.
    EXPECT_EQ(Nombre(Notifications()), 1u);
    EXPECT_EQ(Cibles().GetNumerosArticles(), cibles);
    EXPECT_FALSE(Cibles().GetArticle(cible).Lu);
    EXPECT_EQ(Contextes().GetNumerosArticles(), contextes);
  }
  EXPECT_TRUE(Abonne->Annonces.empty());
}

// The declarations a client receives: targets and users as Idents of their
// tables, the contexts' numbers by kind coupled with their kind, the twin
// asynchronous.
TEST_F(ServiceNotificationApplicative, NumbersAreDeclaredWithTheirTablesAndTheContextsByKind) {
  // The synchronous service and its twin go through the same checks, since both declare a Creer
  // with these parameters. They must differ only in whether asynchronous calls are possible.
  for (const TGUID& iid : {IServiceNotificationApplicative::IID, IServiceNotificationApplicativeAsync::IID}) {
    SCOPED_TRACE(StringVersUtf8(iid.EnTexte()));
    auto& proxy = dynamic_cast<TProxyGeneriqueServiceInvocable&>(*Services->GetProxy(iid));
    EXPECT_EQ(proxy.GetAsynchronePossible(), iid == IServiceNotificationApplicativeAsync::IID);
    TInfoMethodeServiceInvocable* creer = proxy.GetInfoService()->MethodeParNom(u"Creer");
    // The cast returns null if the parameter is not serialised as an array, and the assertion then
    // stops the test before the elements are read.
    auto* cibles = dynamic_cast<TSerialisateurParametreTableau*>(creer->ParametreDeChemin(u"ACiblesNotifApp")->Serialisateur.Get());
    ASSERT_NE(cibles, nullptr);
    auto* utilisateurs = dynamic_cast<TSerialisateurNumeroArticle*>(cibles->Elements()->Serialisateur.Get());
    ASSERT_NE(utilisateurs, nullptr);
    EXPECT_EQ(utilisateurs->GetTable(), Base->GetTable<TXiUtilisateur>());
    // The dotted path goes down from the array parameter to its elements, then to the field
    // NumeroContexte of one element.
    auto* contexte = dynamic_cast<TSerialisateurNumeroEtGenreArticle*>(
        creer->ParametreDeChemin(u"AContextesNotifApp.Elements.NumeroContexte")->Serialisateur.Get());
    ASSERT_NE(contexte, nullptr);
    // The users' table is the only one a context number may refer to. A further kind of context
    // with its own table would lengthen this list.
    EXPECT_EQ(contexte->GetTables(), (std::vector<TXiClientServeur_*>{Base->GetTable<TXiUtilisateur>()}));
    EXPECT_EQ(creer->InfoCouplages.size(), 1u);
  }
}

}  // namespace
}  // namespace ql::test_ServiceNotificationApplicative
