/*
 * Checks how service invocations become notification commands in a transactional base's journal.
 * Each test sets up a base on a scripted interlocutor, calls an invoker through the Invoquer
 * helper, then looks at what the recording writer and broadcaster received. The commands are
 * serialised, so the tests decode them with the base's own serialisation context before comparing
 * fields. Two kinds of invoker are covered: one addresses the images the interlocutor allows, the
 * other is made by a factory and addresses a single lender under a call number. Transactions and
 * the destruction of the base are then used to check when commands are held back, dropped or not
 * sent.
 */
#include "data/transactions/InvocateursCommandesNotifications.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/format/NetFormatter.h"
#include "data/netbase/NetDonneeNotification.h"
#include "data/netdonnees/CommandeNotification.h"
#include "data/transactions/NetBaseTrans.h"
#include "framework/base/Flux.h"
#include "framework/invocation/interlocuteurs/InterlocuteurSansRoutage.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "tests/data/transactions/NetBaseTransDeTest.h"

namespace ql::test_InvocateursCommandesNotifications {
namespace {

using TOctets = std::vector<uint8_t>;

constexpr TGUID kService = QL_GUID("{6F2B8C41-93D7-4E05-A1B6-2C8E7D40F913}");

// Writes the authorisation word it is given as its annex data.
class TAnnexesNotification : public TImplemente<TObjetInterfacable, IGestionDonneesAnnexes> {
 public:
  TAnnexesNotification() : TImplemente(true) {}
  void Ecrire(IFormatter& AFormateur, uint32_t AAutorisations) override {
    // The word comes out as four bytes, lowest first: 0x110 is expected below as 10 01 00 00, and
    // 0x100008 as 08 00 10 00.
    AFormateur.EcrireInteger(static_cast<int32_t>(AAutorisations));
  }
  IPtr<ITransactionBackendServices> Lire(IFormatter&, uint32_t) override { return nullptr; }
};

// The base's interlocutor: images set by the test, one of which it refuses;
// asking raises when told to.
class TInterlocuteurBase : public TInterlocuteurSansRoutage {
  QL_CLASSE(TInterlocuteurBase, TInterlocuteurSansRoutage)

 public:
  TInterlocuteurBase() : TInterlocuteurSansRoutage(true) {}
  IPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() override { return nullptr; }
  IPtr<IInvocateurService> CreerInvocateurCallback(int32_t) override { return nullptr; }
  IPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() override { return Annexes; }
  TListeProxiesServicesInvocables* GetServices() override { return nullptr; }
  TGestionnaireInvocateursMultiplesCS* GetNotificationsCS() override { return &Notifications; }
  std::vector<TGUID> IdentifiantsImages() const override { return Images; }
  bool AutoriserEnvoiNotification(const TGUID& AIdCible, uint32_t AAutorisations) override {
    // Recorded before the raise and the refusal, so Demandes also counts the requests that end in
    // either.
    Demandes.push_back(AAutorisations);
    if (Lever) throw Exception(u"refus");
    // Refuse is tested first; an image that passes it must still satisfy the inherited rule, which
    // the targeted test relies on to leave out the other image.
    return AIdCible != Refuse && TInterlocuteurSansRoutage::AutoriserEnvoiNotification(AIdCible, AAutorisations);
  }

  std::vector<TGUID> Images;
  TGUID Refuse{};
  bool Lever = false;
  std::vector<uint32_t> Demandes;
  IPtr<IGestionDonneesAnnexes> Annexes = Creer<TAnnexesNotification>();
  TGestionnaireInvocateursMultiplesCS Notifications;
};

// A served base with its recording writer and broadcaster installed, on its
// interlocutor.
struct TBaseServie : tests::TBaseArtsDeTest {
  TBaseServie() : TBaseServie(Creer<TInterlocuteurBase>()) {}
  // The base class is initialised before the member, so it receives the pointer while
  // AInterlocuteur still holds it; the move into Interlocuteur comes afterwards.
  explicit TBaseServie(IPtr<TInterlocuteurBase> AInterlocuteur)
      : TBaseArtsDeTest(AInterlocuteur), Interlocuteur(std::move(AInterlocuteur)) {
    // The parent struct creates the writer and broadcaster without installing them. Until this
    // call nothing would reach Ecritures or Notifications.
    Base->SetEcrivainDirect(Ecrivain, Notifiant);
    Base->SetEcritureCommandesActive(true);
  }

  // The commands written so far, read back, one array per write.
  std::vector<std::vector<IPtr<TCommandeModification>>> Ecrites() {
    std::vector<std::vector<IPtr<TCommandeModification>>> ecrites;
    for (const std::vector<TypeCommandeSerialisee>& ecriture : Ecrivain->Ecritures) {
      ecrites.emplace_back();
      for (const TypeCommandeSerialisee& commande : ecriture) {
        // Each command has its own byte stream, so each gets a fresh stream and formatter, and one
        // read consumes one command.
        TBytesStream flux(commande.Flux);
        TNetFormatter formateur(flux, Base->GetContexteSerialisation());
        ecrites.back().push_back(formateur.LireCommandeSuivante());
      }
    }
    return ecrites;
  }
  // The one notification command of write AIndice.
  IPtr<TCommandeNotification> Notification(size_t AIndice) {
    const auto ecrites = Ecrites();
    // Null covers three cases: no such write, a write holding several commands or none, and,
    // through the cast below, a command of another type. Callers therefore assert the result
    // before using it.
    if (AIndice >= ecrites.size() || ecrites[AIndice].size() != 1) return nullptr;
    // The returned pointer is built before the local arrays are destroyed, so the command outlives
    // the decoded list it came from.
    return IPtr<TCommandeNotification>(dynamic_cast<TCommandeNotification*>(ecrites[AIndice][0].Get()));
  }

  IPtr<TInterlocuteurBase> Interlocuteur;
};

void Invoquer(IInvocateurService& AInvocateur, int32_t AIndice, const TOctets& AParametres, uint32_t AAutorisations) {
  // Starts non-empty so that the check below proves the invoker emptied the response, rather than
  // finding it empty already.
  TOctets reponse{9};
  AInvocateur.Invoquer(reponse, kService, AIndice, AParametres, AAutorisations, true);
  EXPECT_TRUE(reponse.empty());
}

TEST(InvocateursCommandesNotifications, ANotificationIsJournalledForTheImagesTheInterlocutorAllows) {
  TBaseServie b;
  const TGUID image1 = CreerGUID(), image2 = CreerGUID(), image3 = CreerGUID();
  b.Interlocuteur->Images = {image1, image2, image3};
  b.Interlocuteur->Refuse = image2;
  const IPtr<TNetInvocateurNotifications> invocateur = Creer<TNetInvocateurNotifications>(*b.Base, 0x8);
  EXPECT_EQ(invocateur->GetTypeClient(), 0x8u);
  EXPECT_TRUE(invocateur->SansAttente());
  EXPECT_EQ(invocateur->GetContexteSerialisation(), b.Base->GetContexteSerialisation());

  Invoquer(*invocateur, 4, TOctets{1, 2, 3}, 0x100);
  // One request per image, the refused one included. The word asked about is the caller's 0x100
  // with 0x10 added, and the same 0x110 is expected in the command's flags and annex data.
  EXPECT_EQ(b.Interlocuteur->Demandes, (std::vector<uint32_t>{0x110, 0x110, 0x110}));
  ASSERT_EQ(b.Ecrivain->Ecritures.size(), 1u);
  EXPECT_EQ(b.Ecrivain->Ecritures[0][0].Actions, TypeActionsCommandeSerialisee{ACS_DiffusionClient});
  const IPtr<TCommandeNotification> notification = b.Notification(0);
  ASSERT_TRUE(notification);
  EXPECT_EQ(notification->GetService(), kService);
  EXPECT_EQ(notification->GetIndiceMethode(), 4);
  EXPECT_EQ(notification->GetParametres(), (TOctets{1, 2, 3}));
  EXPECT_EQ(notification->GetDonneesAnnexes(), (TOctets{0x10, 0x01, 0, 0}));
  EXPECT_EQ(notification->GetFlags(), 0x110);
  EXPECT_EQ(notification->GetDestinataires(), (std::vector<TGUID>{image1, image3}));
  // A plain notification carries call number 0, unlike a callback, which carries the number given
  // to the factory.
  EXPECT_EQ(notification->GetNumeroAppel(), 0);
  // The broadcaster records batch sizes: one batch of one command.
  EXPECT_EQ(b.Notifiant->Notifications, (std::vector<size_t>{1}));

  // Nobody allowed: nothing is journalled.
  b.Interlocuteur->Images = {image2};
  // The sole image is the refused one, so the recipient list ends up empty; the next call reaches
  // the same result with no image at all.
  Invoquer(*invocateur, 4, {}, 0);
  b.Interlocuteur->Images.clear();
  Invoquer(*invocateur, 4, {}, 0);
  EXPECT_EQ(b.Ecrivain->Ecritures.size(), 1u);
}

TEST(InvocateursCommandesNotifications, ATargetedNotificationGoesToTheTargetAloneWhichIsThenCleared) {
  TBaseServie b;
  const TGUID image1 = CreerGUID(), image2 = CreerGUID();
  b.Interlocuteur->Images = {image1, image2};
  const IPtr<TNetInvocateurNotifications> invocateur = Creer<TNetInvocateurNotifications>(*b.Base, 0x8);
  b.Interlocuteur->SetIdCibleNotification(image2);
  Invoquer(*invocateur, 3, {}, kMessageNotificationCiblee);
  ASSERT_TRUE(b.Notification(0));
  EXPECT_EQ(b.Notification(0)->GetDestinataires(), (std::vector<TGUID>{image2}));
  EXPECT_EQ(b.Interlocuteur->GetIdCibleNotification(), TGUID{});
  // Cleared also when asking raised; nothing journalled then.
  b.Interlocuteur->SetIdCibleNotification(image1);
  b.Interlocuteur->Lever = true;
  EXPECT_THROW(Invoquer(*invocateur, 3, {}, kMessageNotificationCiblee), Exception);
  EXPECT_EQ(b.Interlocuteur->GetIdCibleNotification(), TGUID{});
  // The count is still the one write of the first call, so the call that raised added none.
  EXPECT_EQ(b.Ecrivain->Ecritures.size(), 1u);
}

TEST(InvocateursCommandesNotifications, InsideATransactionNotificationsFollowTheDataChangesAndVanishOnRollback) {
  TBaseServie b;
  b.Interlocuteur->Images = {CreerGUID()};
  const IPtr<TNetInvocateurNotifications> invocateur = Creer<TNetInvocateurNotifications>(*b.Base, 0x8);
  {
    const IPtr<ITransactionBase> transaction = b.Base->DemarrerTransaction(false);
    b.Table->CreerArticle(tests::TArt{0, u"avant"});
    Invoquer(*invocateur, 3, {}, 0);
    // Drops both the article creation and the notification, which had been held back until the
    // outcome was known.
    transaction->Rollback();
  }
  EXPECT_TRUE(b.Ecrivain->Ecritures.empty());
  EXPECT_TRUE(b.Notifiant->Notifications.empty());

  const IPtr<ITransactionBase> externe = b.Base->DemarrerTransaction(false);
  b.Table->CreerArticle(tests::TArt{0, u"avant"});
  {
    const IPtr<ITransactionBase> interne = externe->DemarrerTransaction();
    Invoquer(*invocateur, 3, {}, 0);
    interne->Commit();
  }
  // The inner commit hands its commands to the outer transaction; nothing is written before the
  // outermost commit.
  EXPECT_TRUE(b.Ecrivain->Ecritures.empty());
  externe->Commit();
  const auto ecrites = b.Ecrites();
  ASSERT_EQ(ecrites.size(), 1u);
  ASSERT_EQ(ecrites[0].size(), 2u);
  // The article change comes first and the notification second, in a single write broadcast as one
  // batch of two.
  EXPECT_FALSE(dynamic_cast<TCommandeNotification*>(ecrites[0][0].Get()));
  EXPECT_TRUE(dynamic_cast<TCommandeNotification*>(ecrites[0][1].Get()));
  EXPECT_EQ(b.Notifiant->Notifications, (std::vector<size_t>{2}));
}

TEST(InvocateursCommandesNotifications, ACallbackGoesToItsLenderUnderItsNumberAndItsEndIsSentWhenTheInvokerGoes) {
  TBaseServie b;
  const TGUID preteur = CreerGUID();
  const IPtr<TFabriqueInvocateursCommandesNotificationsCallbacks> fabrique =
      Creer<TFabriqueInvocateursCommandesNotificationsCallbacks>(*b.Base, 8196);
  // Only for the base's own interlocutor.
  EXPECT_FALSE(fabrique->CreerInvocateur(Creer<TInterlocuteurBase>(), preteur, 12, 0x100000));
  EXPECT_FALSE(fabrique->CreerInvocateur(nullptr, preteur, 12, 0x100000));
  {
    IPtr<IInvocateurService> invocateur = fabrique->CreerInvocateur(b.Interlocuteur, preteur, 12, 0x100000);
    ASSERT_TRUE(invocateur);
    EXPECT_EQ(invocateur->GetTypeClient(), 8196u);
    Invoquer(*invocateur, 5, TOctets{7}, 0x8);
    ASSERT_TRUE(b.Notification(0));
    EXPECT_EQ(b.Notification(0)->GetService(), kService);
    EXPECT_EQ(b.Notification(0)->GetIndiceMethode(), 5);
    EXPECT_EQ(b.Notification(0)->GetParametres(), TOctets{7});
    // The call's 0x8 is combined with the factory's 0x100000.
    EXPECT_EQ(b.Notification(0)->GetFlags(), 0x100008);
    EXPECT_EQ(b.Notification(0)->GetDonneesAnnexes(), (TOctets{0x08, 0, 0x10, 0}));
    EXPECT_EQ(b.Notification(0)->GetDestinataires(), std::vector<TGUID>{preteur});
    EXPECT_EQ(b.Notification(0)->GetNumeroAppel(), 12);
  }
  // Leaving the block released the last reference to the invoker, and its destruction wrote a
  // second command.
  ASSERT_EQ(b.Ecrivain->Ecritures.size(), 2u);
  const IPtr<TCommandeNotification> fin = b.Notification(1);
  ASSERT_TRUE(fin);
  // The end marker has an empty service id, method index -1 and no parameters. It keeps the lender
  // and call number 12, which identify the callback, and its flags are the factory's word without
  // the 0x8 of the earlier call.
  EXPECT_EQ(fin->GetService(), TGUID{});
  EXPECT_EQ(fin->GetIndiceMethode(), -1);
  EXPECT_TRUE(fin->GetParametres().empty());
  EXPECT_EQ(fin->GetFlags(), 0x100000);
  EXPECT_EQ(fin->GetDestinataires(), std::vector<TGUID>{preteur});
  EXPECT_EQ(fin->GetNumeroAppel(), 12);
}

TEST(InvocateursCommandesNotifications, OnceTheBaseIsGoneNothingIsSent) {
  // Held by pointer so the base can be destroyed midway while the invokers and the factory live
  // on.
  auto b = std::make_unique<TBaseServie>();
  b->Interlocuteur->Images = {CreerGUID()};
  const IPtr<TNetInvocateurNotifications> notifications = Creer<TNetInvocateurNotifications>(*b->Base, 0x8);
  const IPtr<TFabriqueInvocateursCommandesNotificationsCallbacks> fabrique =
      Creer<TFabriqueInvocateursCommandesNotificationsCallbacks>(*b->Base, 8196);
  IPtr<IInvocateurService> callback = fabrique->CreerInvocateur(b->Interlocuteur, CreerGUID(), 3, 0x100000);
  // Keeps the recording writer alive past the base, so its content can still be checked at the
  // end.
  const IPtr<tests::TEcrivainTrans> ecrivain = b->Ecrivain;
  b.reset();
  Invoquer(*notifications, 3, {}, 0);
  Invoquer(*callback, 3, {}, 0);
  // Releasing a callback normally writes its end marker; with the base gone it must do so
  // silently.
  callback = nullptr;
  EXPECT_FALSE(notifications->GetContexteSerialisation());
  EXPECT_FALSE(fabrique->CreerInvocateur(Creer<TInterlocuteurBase>(), CreerGUID(), 3, 0));
  EXPECT_TRUE(ecrivain->Ecritures.empty());
}

}  // namespace
}  // namespace ql::test_InvocateursCommandesNotifications
