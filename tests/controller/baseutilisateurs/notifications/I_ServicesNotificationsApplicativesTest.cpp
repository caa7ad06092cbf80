// The application notifications' contracts as a remote client receives them
// (golden descriptions) and called over the in-process connection.
#include "controller/baseutilisateurs/notifications/I_ServicesNotificationsApplicatives.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <vector>

#include "framework/serialisation/resultats/Resultat.h"
#include "tests/controller/baseutilisateurs/ServiceRecepteurDeTest.h"

namespace ql::test_I_ServicesNotificationsApplicatives {
namespace {

using TNumeros = std::vector<uint32_t>;

// What the served side received, each call overwriting the last.
struct TRecus {
  // The order of the fields matters: both Creer methods fill the record by position, from
  // Operation to Contextes, and leave the later fields at their defaults.
  String Operation;
  TypeGenreNotificationApplicative Genre = GNotifApp_ModifCours;
  TypeChaineChiffree Titre;
  TypeChaineChiffree Message;
  TDateTime Date = 0;
  TNumeros Numeros;
  // Second list, used by SurModificationTableauCibles for the removed targets, while the added
  // ones go into Numeros.
  TNumeros Numeros2;
  TypeTableauContexteNotifApp Contextes;
  TypeOptionOperationTableau Option = OOT_AnnulerSiErreur;
  bool EstLu = false;
  // Stays 0 after a reset when the operation carries only a list, and the subscriber test expects
  // exactly that.
  uint32_t Numero = 0;
};

// A span owns nothing, so the numbers are copied to remain readable once the call has returned.
TNumeros Copie(std::span<const uint32_t> ANumeros) { return TNumeros(ANumeros.begin(), ANumeros.end()); }

// Serves I to every kind of client and writes what it receives into the
// test's record.
template <class I>
class TServiceRecepteur : public test::TServiceRecepteurDeTest<I, TRecus> {
 public:
  using test::TServiceRecepteurDeTest<I, TRecus>::TServiceRecepteurDeTest;

 protected:
  using test::TServiceRecepteurDeTest<I, TRecus>::Recus;
  // A new error naming the operation, as a refused array operation answers.
  IPtr<IResultat> Erreur(String AOperation, std::span<const uint32_t> ANumeros, TypeOptionOperationTableau AOption) {
    // The name is moved into the record first; from then on it must be read from Recus.Operation,
    // as the error text below does.
    Recus.Operation = std::move(AOperation);
    Recus.Numeros = Copie(ANumeros);
    Recus.Option = AOption;
    // Built in this base class because, inside TServiceNotification, the name Creer would find
    // that class's own method and hide the function that makes objects.
    return Creer<TErreur>(u"refusé : " + Recus.Operation);
  }
};

// The synchronous side: Creer answers through its output parameter, and the four deletions answer
// with an error that the test can recognise by its text.
class TServiceNotification : public TServiceRecepteur<IServiceNotificationApplicative> {
 public:
  using TServiceRecepteur::TServiceRecepteur;
  void Creer(TypeGenreNotificationApplicative AGenreNotifApp, const TypeChaineChiffree& ATitre,
             const TypeChaineChiffree& AMessage, TDateTime ADateExpiration, std::span<const uint32_t> ACiblesNotifApp,
             const TypeTableauContexteNotifApp& AContextesNotifApp, uint32_t& ANumeroCree) override {
    // Replaces the whole record, so nothing from an earlier call survives. The empty braces stand
    // for Numeros2, which this operation does not use.
    Recus = TRecus{u"Creer", AGenreNotifApp, ATitre, AMessage, ADateExpiration, Copie(ACiblesNotifApp), {},
                   AContextesNotifApp};
    // The caller starts from 0, so reading 4242 on its side shows that the output parameter made
    // the trip back.
    ANumeroCree = 4242;
  }
  IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauNotifApp,
                                   TypeOptionOperationTableau AOption) override {
    return Erreur(u"SupprimerTableau", ATableauNotifApp, AOption);
  }
  IPtr<IResultat> SupprimerNotifsDeGenreAvantDate(TypeGenreNotificationApplicative AGenreNotifApp,
                                                  TDateTime ADateTime) override {
    // Genre and date are written here because Erreur sets only Operation, Numeros and Option, and
    // so leaves these two untouched.
    Recus.Genre = AGenreNotifApp;
    Recus.Date = ADateTime;
    // This operation has neither list nor option, so an empty list and the record's default option
    // are passed.
    return Erreur(u"SupprimerNotifsDeGenreAvantDate", {}, OOT_AnnulerSiErreur);
  }
  IPtr<IResultat> SupprimerTableauCible(std::span<const uint32_t> ATableauNotifApp,
                                        TypeOptionOperationTableau AOption) override {
    return Erreur(u"SupprimerTableauCible", ATableauNotifApp, AOption);
  }
  IPtr<IResultat> SupprimerTableauContexte(std::span<const uint32_t> ATableauNotifApp,
                                           TypeOptionOperationTableau AOption) override {
    return Erreur(u"SupprimerTableauContexte", ATableauNotifApp, AOption);
  }
};

// The asynchronous side: its methods return nothing and Creer has no output number, so the record
// is the only trace of a call.
class TServiceNotificationAsync : public TServiceRecepteur<IServiceNotificationApplicativeAsync> {
 public:
  using TServiceRecepteur::TServiceRecepteur;
  void Creer(TypeGenreNotificationApplicative AGenreNotifApp, const TypeChaineChiffree& ATitre,
             const TypeChaineChiffree& AMessage, TDateTime ADateExpiration, std::span<const uint32_t> ACiblesNotifApp,
             const TypeTableauContexteNotifApp& AContextesNotifApp) override {
    // The distinct name "Creer async" tells this call apart from the synchronous Creer, which
    // writes into the same record.
    Recus = TRecus{u"Creer async", AGenreNotifApp, ATitre, AMessage, ADateExpiration, Copie(ACiblesNotifApp), {},
                   AContextesNotifApp};
  }
  void MarquerLuTableauCible(std::span<const uint32_t> ATableauNotifApp, bool AEstLu,
                             TypeOptionOperationTableau AOption) override {
    // Only four fields are written; the others keep the values of the previous call unless the
    // test resets the record.
    Recus.Operation = u"MarquerLuTableauCible";
    Recus.Numeros = Copie(ATableauNotifApp);
    Recus.EstLu = AEstLu;
    Recus.Option = AOption;
  }
  void SupprimerCible(uint32_t ANumeroCible) override {
    Recus.Operation = u"SupprimerCible";
    Recus.Numero = ANumeroCible;
  }
};

// A subscriber of the notifications.
class TAbonneNotifications : public TServiceRecepteur<INotifNotificationApplicative> {
 public:
  using TServiceRecepteur::TServiceRecepteur;
  void SurCreationNotificationApplicativeEnBase(uint32_t ANumeroNotificationApplicative) override {
    Recus.Operation = u"SurCreationNotificationApplicativeEnBase";
    Recus.Numero = ANumeroNotificationApplicative;
  }
  void SurMarquageLuPourCible(uint32_t ANumeroCible) override {
    Recus.Operation = u"SurMarquageLuPourCible";
    Recus.Numero = ANumeroCible;
  }
  void SurSuppressionNotification(uint32_t ANumeroNotificationApplicative) override {
    Recus.Operation = u"SurSuppressionNotification";
    Recus.Numero = ANumeroNotificationApplicative;
  }
  void SurSuppressionTableauCibles(std::span<const uint32_t> ANumerosCible) override {
    Recus.Operation = u"SurSuppressionTableauCibles";
    Recus.Numeros = Copie(ANumerosCible);
  }
  void SurModificationTableauCibles(uint32_t ANumeroNotificationApplicative,
                                    std::span<const uint32_t> ANumerosCibleAjoutees,
                                    std::span<const uint32_t> ANumerosCibleSupprimees) override {
    Recus.Operation = u"SurModificationTableauCibles";
    Recus.Numero = ANumeroNotificationApplicative;
    // Added and removed targets go to separate fields, so exchanging the two lists on the way
    // would be noticed.
    Recus.Numeros = Copie(ANumerosCibleAjoutees);
    Recus.Numeros2 = Copie(ANumerosCibleSupprimees);
  }
};

// The services served to a client over the in-process connection.
using TBanc =
    test::TBancContratsDeTest<TRecus, TServiceNotification, TServiceNotificationAsync, TAbonneNotifications>;

TEST(ServicesNotificationsApplicatives, TheDescriptionsReceivedAreTheRecordedOnes) {
  TBanc banc;
  // Covers the same three interfaces that the services of TBanc implement.
  banc.VerifierDescriptions<IServiceNotificationApplicative, IServiceNotificationApplicativeAsync,
                            INotifNotificationApplicative>();
}

// Bytes that are no valid encipherment: nobody deciphers them on the way.
TypeChaineChiffree Chiffree(std::vector<uint8_t> AOctets) { return TypeChaineChiffree::CreateValChiffree(AOctets); }

// The first context has a zero byte at the start of its data, which a copy ending at zero would
// cut short. The second pairs the largest 32-bit number with no data at all.
const TypeTableauContexteNotifApp kContextes{{GContexteNotif_Utilisateur, 7, {0, 1, 0xFF}},
                                              {GContexteNotif_Utilisateur, 0xFFFFFFFFu, {}}};

TEST(ServicesNotificationsApplicatives, CallsReachTheServiceWithEveryParameter) {
  TBanc banc;
  // A reference to the bench's record, so each call below is visible here without fetching it
  // again.
  TRecus& recus = banc.Recus;
  // Holds zero and the largest 32-bit value, in unsorted order, so that truncating, dropping or
  // reordering numbers would fail the comparison.
  const TNumeros numeros{3, 0, 0xFFFFFFFFu};

  uint32_t cree = 0;
  // The dates in this test, such as 46012.75, have fractions that binary floating point holds
  // exactly, so they can be compared without a tolerance.
  banc.Distant<IServiceNotificationApplicative>()->Creer(GNotifApp_EmargementNumerique, Chiffree({1, 2, 3}),
                                                        Chiffree({0, 0xFE}), 46012.75, numeros, kContextes, cree);
  EXPECT_EQ(cree, 4242u);
  EXPECT_EQ(recus.Operation, u"Creer");
  EXPECT_EQ(recus.Genre, GNotifApp_EmargementNumerique);
  EXPECT_EQ(recus.Titre, Chiffree({1, 2, 3}));
  EXPECT_EQ(recus.Message, Chiffree({0, 0xFE}));
  EXPECT_EQ(recus.Date, 46012.75);
  EXPECT_EQ(recus.Numeros, numeros);
  EXPECT_EQ(recus.Contextes, kContextes);

  // Sends an empty title, list and contexts after a call where all three were filled, so leftovers
  // would show. The record is read straight afterwards, which relies on the bench delivering
  // asynchronous calls before they return.
  banc.Distant<IServiceNotificationApplicativeAsync>()->Creer(GNotifApp_Sondage, Chiffree({}), Chiffree({9}), -1.5, {},
                                                             {});
  EXPECT_EQ(recus.Operation, u"Creer async");
  EXPECT_EQ(recus.Genre, GNotifApp_Sondage);
  EXPECT_TRUE(recus.Titre.IsEmpty());
  EXPECT_EQ(recus.Message, Chiffree({9}));
  EXPECT_EQ(recus.Date, -1.5);
  EXPECT_TRUE(recus.Numeros.empty());
  EXPECT_TRUE(recus.Contextes.empty());

  // The operations on arrays answer the service's own result.
  const struct {
    // Serves both as the trace label and as the operation name expected in the error text.
    const char* Operation;
    std::function<IPtr<IResultat>(IServiceNotificationApplicative&)> Appel;
  } tableaux[] = {
      {"SupprimerTableau", [&](auto& S) { return S.SupprimerTableau(numeros, OOT_ContinuerSiErreur); }},
      {"SupprimerTableauCible", [&](auto& S) { return S.SupprimerTableauCible(numeros, OOT_ContinuerSiErreur); }},
      {"SupprimerTableauContexte",
       [&](auto& S) { return S.SupprimerTableauContexte(numeros, OOT_ContinuerSiErreur); }},
  };
  for (const auto& c : tableaux) {
    SCOPED_TRACE(c.Operation);
    // The three cases send the same numbers and option, so without this reset a call that recorded
    // nothing would pass on the values of the previous one.
    recus = TRecus{};
    const IPtr<IResultat> resultat = c.Appel(*banc.Distant<IServiceNotificationApplicative>());
    // Fatal, since the result is dereferenced just below.
    ASSERT_TRUE(resultat);
    EXPECT_TRUE(resultat->EstErreur());
    // The text contains the name recorded by the service, for example "refusé :
    // SupprimerTableauCible", so it also shows which method was reached.
    EXPECT_EQ(resultat->GetTexte(), u"refusé : " + Latin1VersString(c.Operation));
    EXPECT_EQ(recus.Numeros, numeros);
    // Differs from the record's default, OOT_AnnulerSiErreur, so the option must really have been
    // received.
    EXPECT_EQ(recus.Option, OOT_ContinuerSiErreur);
  }
  // No reset is needed: the loop's last one put Genre and Date back to their defaults, and the
  // deletions called since then do not write them.
  const IPtr<IResultat> resultat =
      banc.Distant<IServiceNotificationApplicative>()->SupprimerNotifsDeGenreAvantDate(GNotifApp_RelanceActu, 45000.5);
  ASSERT_TRUE(resultat);
  EXPECT_EQ(resultat->GetTexte(), u"refusé : SupprimerNotifsDeGenreAvantDate");
  EXPECT_EQ(recus.Genre, GNotifApp_RelanceActu);
  EXPECT_EQ(recus.Date, 45000.5);

  // The previous call left Numeros empty, EstLu false and Option at OOT_AnnulerSiErreur, so all
  // the values checked below must come from this one.
  banc.Distant<IServiceNotificationApplicativeAsync>()->MarquerLuTableauCible(numeros, true,
                                                                            OOT_ContinuerSiErreurRetourSucces);
  EXPECT_EQ(recus.Operation, u"MarquerLuTableauCible");
  EXPECT_EQ(recus.Numeros, numeros);
  EXPECT_TRUE(recus.EstLu);
  EXPECT_EQ(recus.Option, OOT_ContinuerSiErreurRetourSucces);
  // A number with its top bit set, 2147483649, beyond the range of a signed 32-bit integer.
  banc.Distant<IServiceNotificationApplicativeAsync>()->SupprimerCible(0x80000001u);
  EXPECT_EQ(recus.Operation, u"SupprimerCible");
  EXPECT_EQ(recus.Numero, 0x80000001u);
}

TEST(ServicesNotificationsApplicatives, TheNotificationsReachTheSubscriber) {
  TBanc banc;
  TRecus& recus = banc.Recus;
  // One remote proxy serves all the cases, whereas the preceding test asks the bench for one at
  // each call.
  const IPtr<INotifNotificationApplicative> notif = banc.Distant<INotifNotificationApplicative>();
  const struct {
    const char* Operation;
    std::function<void(INotifNotificationApplicative&)> Appel;
    // The expected record fields. A row that sends only a list expects 0 here, and a row without
    // lists expects both to be empty.
    uint32_t Numero;
    TNumeros Numeros;
    TNumeros Numeros2;
  } cas[] = {
      {"SurCreationNotificationApplicativeEnBase", [](auto& N) { N.SurCreationNotificationApplicativeEnBase(11); },
       11, {}, {}},
      {"SurMarquageLuPourCible", [](auto& N) { N.SurMarquageLuPourCible(12); }, 12, {}, {}},
      {"SurSuppressionNotification", [](auto& N) { N.SurSuppressionNotification(13); }, 13, {}, {}},
      {"SurSuppressionTableauCibles", [](auto& N) { N.SurSuppressionTableauCibles(TNumeros{4, 5}); }, 0, {4, 5}, {}},
      {"SurModificationTableauCibles",
       [](auto& N) { N.SurModificationTableauCibles(14, TNumeros{6}, TNumeros{7, 8, 9}); }, 14, {6}, {7, 8, 9}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Operation);
    // Returns unused fields to their defaults, so the four comparisons below also catch a value
    // written where the operation has none.
    recus = TRecus{};
    c.Appel(*notif);
    EXPECT_EQ(recus.Operation, Latin1VersString(c.Operation));
    EXPECT_EQ(recus.Numero, c.Numero);
    EXPECT_EQ(recus.Numeros, c.Numeros);
    // In the last row the lists are {6} and {7, 8, 9}: different in length and content, so a swap
    // fails both comparisons.
    EXPECT_EQ(recus.Numeros2, c.Numeros2);
  }
}

}  // namespace
}  // namespace ql::test_I_ServicesNotificationsApplicatives
