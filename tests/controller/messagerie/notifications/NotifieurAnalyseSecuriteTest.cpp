// The daily security analysis on a small user base with the real
// notification service: its hour, the password-expiry and PIN notifications
// (stored enciphered), and the Thursdays of its two checks.
#include "controller/messagerie/notifications/NotifieurAnalyseSecurite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/notifications/DeclarationNotificationsBaseUTI.h"
#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"
#include "controller/servicesuti/notifications/ServiceNotificationApplicative.h"
#include "data/netbase/NetBase.h"
#include "data/transactions/NetBaseTrans.h"
#include "framework/application/InformationApplication.h"
#include "framework/application/liens/LiensProduit.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"
#include "framework/texte/FluxTexte.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_NotifieurAnalyseSecurite {
namespace {

// August 2025: Thursday the 7th, Thursday the 14th; the 8th is a Friday.
TDateTime Le(int AJour, int AHeure, int AMinute = 0) {
  // Date-times count in days, with the time of day as the fraction, so Le(9, 5, 30) + 4 is 13
  // August at 05:30.
  return EncoderDate(2025, 8, static_cast<uint16_t>(AJour)) + EncoderHeure(AHeure, AMinute, 0, 0);
}

const String kTitreExpiration = u"Expiration de votre mot de passe";
// Begins with a space because it is joined directly to the sentence before it.
const String kFinTexte = u" Veuillez le modifier dans la gestion de votre compte.";

// Days past the maximum are negative while time remains. A warning given 10 days ahead lasts 4
// days, one given 5 days ahead lasts 2, and the others end at the next midnight. Once the day has
// come, a forced change has no notification, while a mere signal goes on daily with its own
// wording.
TEST(NotifieurAnalyseSecuriteRegles, EachDayPastTheMaximumHasItsTextAndExpiry) {
  const TDateTime maintenant = Le(9, 5, 30);
  // One row per policy mode and number of days. A row without text expects no notification at all,
  // and its Expiration is then not looked at.
  struct TCas {
    TypePolitiqueChangementMotDePassePerime Mode;
    int32_t Depassement;  // days past the maximum duration
    String Texte;         // empty: no notification
    TDateTime Expiration;
  };
  const String dans = u"Votre mot de passe expire dans ";
  const std::vector<TCas> cas = {
      {PCMPP_ForcerChangement, -10, dans + u"10 jours." + kFinTexte, maintenant + 4},
      {PCMPP_ForcerChangement, -5, dans + u"5 jours." + kFinTexte, maintenant + 2},
      {PCMPP_ForcerChangement, -2, dans + u"2 jours." + kFinTexte, Le(10, 0)},
      {PCMPP_SignalerSeulement, -1, dans + u"1 jours." + kFinTexte, Le(10, 0)},
      {PCMPP_ForcerChangement, -11, u"", 0},
      {PCMPP_ForcerChangement, -3, u"", 0},
      {PCMPP_ForcerChangement, 0, u"", 0},
      {PCMPP_ForcerChangement, 1, u"", 0},
      {PCMPP_SignalerSeulement, 0, u"Votre mot de passe expire aujourd'hui." + kFinTexte, Le(10, 0)},
      {PCMPP_SignalerSeulement, 3, u"Votre mot de passe est expiré depuis 3 jours." + kFinTexte, Le(10, 0)},
      {PCMPP_SignalerSeulement, 400, u"Votre mot de passe est expiré depuis 400 jours." + kFinTexte, Le(10, 0)},
      {PCMPP_SignalerSeulement, -4, u"", 0},
      {PCMPP_Aucune, -10, u"", 0},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.Mode) << ", " << c.Depassement << " days");
    const auto notification = NotificationExpirationMotDePasse(c.Mode, c.Depassement, maintenant);
    // The presence must agree with the row before the value is read; after this line, an empty
    // result can only mean a row without text.
    ASSERT_EQ(notification.has_value(), !c.Texte.empty());
    if (!notification) continue;
    EXPECT_EQ(notification->Texte, c.Texte);
    // SameDateTime is used in place of an exact equality, as sums of fractional days in floating
    // point may differ in their last digits.
    EXPECT_TRUE(SameDateTime(notification->Expiration, c.Expiration));
  }
}

// The superadministrator check belongs to the first Thursday of the month and the password policy
// check to the second. The dates sit on the borders: the 7th is the last possible first Thursday,
// the 8th and the 14th are the earliest and latest second ones.
TEST(NotifieurAnalyseSecuriteRegles, TheChecksHaveTheirThursdaysAndThePolicyItsThresholds) {
  EXPECT_TRUE(EstJourVerificationSuperAdministrateurs(Le(7, 6)));
  EXPECT_FALSE(EstJourVerificationPolitiqueMotDePasse(Le(7, 6)));
  EXPECT_TRUE(EstJourVerificationPolitiqueMotDePasse(Le(14, 6)));
  EXPECT_FALSE(EstJourVerificationSuperAdministrateurs(Le(14, 6)));
  // Thursday the 8th (May 2025), and a Friday the 8th.
  EXPECT_TRUE(EstJourVerificationPolitiqueMotDePasse(EncoderDate(2025, 5, 8)));
  // May 2025 has its first Thursday on the 1st, so the 8th must already count as the second.
  EXPECT_FALSE(EstJourVerificationSuperAdministrateurs(EncoderDate(2025, 5, 8)));
  EXPECT_FALSE(EstJourVerificationPolitiqueMotDePasse(Le(8, 6)));
  // A third Thursday does not bring the superadministrator check back.
  EXPECT_FALSE(EstJourVerificationSuperAdministrateurs(Le(21, 6)));

  // Starts from a policy that just suffices, with a letter, a digit, a special character and 10
  // characters, then spoils one condition at a time.
  TypePolitiqueSecurite politique;
  politique.OptionsGenerationMotDePasse = {OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre,
                                           OGMDP_AvecAuMoinsUnCaractereSpecial};
  politique.TailleMinMotDePasse = 10;
  EXPECT_TRUE(PolitiqueMotDePasseSuffisante(politique));
  politique.TailleMinMotDePasse = 9;
  EXPECT_FALSE(PolitiqueMotDePasseSuffisante(politique));
  // The length goes back to 10 so that the special character, now left out, is the only possible
  // reason for the refusal.
  politique.TailleMinMotDePasse = 10;
  politique.OptionsGenerationMotDePasse = {OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre};
  EXPECT_FALSE(PolitiqueMotDePasseSuffisante(politique));
}

// The second argument is a number of minutes after 05:00: 0 gives 05:00, 30 gives 05:30 and 119
// gives 06:59.
TEST(NotifieurAnalyseSecuriteRegles, TheAnalysisRunsBetweenFiveAndSevenInTheMorning) {
  EXPECT_TRUE(SameDateTime(DateReferenceAnalyseSecurite(Le(9, 1), 0), Le(9, 5)));
  EXPECT_TRUE(SameDateTime(DateReferenceAnalyseSecurite(Le(9, 1), 119), Le(9, 6, 59)));
  // Already past today: tomorrow at the same time.
  EXPECT_TRUE(SameDateTime(DateReferenceAnalyseSecurite(Le(9, 10, 30), 30), Le(10, 5, 30)));
  // A slot equal to the present time counts as past and moves to the next day, so a task that has
  // just run at its slot is not due again at once.
  EXPECT_TRUE(SameDateTime(DateReferenceAnalyseSecurite(Le(9, 5, 30), 30), Le(10, 5, 30)));
}

// The notifier of the base, noting the findings of its checks.
class TNotifieurDeTest : public TNotifieurAnalyseSecuriteBaseUTI {
 public:
  using TNotifieurAnalyseSecuriteBaseUTI::TNotifieurAnalyseSecuriteBaseUTI;

  // Each finding with its number of superadministrators and the users to tell.
  std::vector<std::pair<int32_t, std::vector<uint32_t>>> SuperAdministrateurs;
  // The users to tell, one entry per finding about the password policy.
  std::vector<std::vector<uint32_t>> Politiques;

 protected:
  // The two overrides only take note and do not call the base class, so a finding stays visible
  // here and sends no request for advice.
  void SurSuperAdministrateursInsuffisants(int32_t ANombre, const std::vector<uint32_t>& ACibles) override {
    SuperAdministrateurs.emplace_back(ANombre, ACibles);
  }
  void SurPolitiqueMotDePasseInsuffisante(const std::vector<uint32_t>& ACibles) override {
    Politiques.push_back(ACibles);
  }
};

// Builds a user base with its notification service, and gives the tests helpers to set the policy,
// create users, run the analysis and read back what it stored. Time comes from Maintenant alone,
// which tests move at will.
class NotifieurAnalyseSecurite : public ::testing::Test {
 protected:
  // The order is needed: the base must exist before its proxies are declared, and the service is
  // created on the services of that same base.
  NotifieurAnalyseSecurite() {
    TBaseXi* base = nullptr;
    Instanciateur->InstancierBase(0, base, NetBase);
    Base = static_cast<TBaseXiUTI*>(base);
    DeclarerProxiesNotificationsBaseUTI(*Base, dynamic_cast<TNetBaseTrans&>(*NetBase));
    Services = NetBase->GetInterlocuteur()->GetServices();
    Service = CreerService<TServiceNotificationApplicative>(Services, Base, NetBase.Get());
  }
  // The notifier refers to the base and goes first; the services and the proxies are emptied while
  // the base still exists. The members are destroyed only after that.
  ~NotifieurAnalyseSecurite() override {
    Notifieur.reset();
    Services->Vider();
    GestionnaireInvocateursDeBaseXi(*Base).ViderListeProxies();
  }

  // Creates the policy for administrative users or replaces it, so a test may call it several
  // times. The defaults satisfy the password policy check; an ATailleMin of 9 makes it fail.
  void Politique(TypePolitiqueChangementMotDePassePerime AMode, int32_t ADuree, int32_t ATailleMin = 10) {
    TypePolitiqueSecurite politique;
    politique.GenreIndividuAuthentifiable = GIAU_Administratif;
    politique.PolitiqueChangementMotDePassePerime = AMode;
    politique.DureeMaximumMotDePasse = ADuree;
    politique.TailleMinMotDePasse = ATailleMin;
    politique.OptionsGenerationMotDePasse = {OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre,
                                             OGMDP_AvecAuMoinsUnCaractereSpecial};
    TXiPolitiqueSecurite& politiques = *Base->GetTable<TXiPolitiqueSecurite>();
    // A number of zero means that no policy of this kind is stored yet.
    if (const uint32_t numero = politiques.ChercherNumeroParGenre(GIAU_Administratif)) {
      // The identifier of the stored policy is taken over, so that the change applies to the same
      // record.
      politique.Ident = politiques.GetArticle(numero).Ident;
      politiques.ModifierArticle(numero, politique);
    } else {
      static_cast<void>(politiques.CreerArticle(politique));
    }
  }
  // A user whose password is personalised AJours days before now (-1: the
  // initial password), with its functions.
  uint32_t Utilisateur(const char16_t* ANom, int32_t AJours, TypeFonctionsUtilisateur AFonctions = {},
                       bool ACodePINTemporaire = false) {
    // The number returned is the one that notifications name as their target, which is what the
    // tests compare.
    TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(ANom, AFonctions);
    if (AJours >= 0) {
      utilisateur.SecretAuthentification.StatutMDP_ = SMDP_Personnalise;
      // The extra tenth of a day, 2 h 24 min, keeps the age clear of a whole number of days: for
      // 80 the password is 80.1 days old, and rounding in the subtraction cannot bring it down to
      // 79.
      utilisateur.SecretAuthentification.DateModif_ = Maintenant - AJours - 0.1;
    }
    // A temporary PIN needs both fields: the mode that asks for a PIN code and the mark that it is
    // temporary.
    if (ACodePINTemporaire) {
      utilisateur.GestionDoubleAuthentification.Mode = MGDA_SaisieCodePIN;
      utilisateur.GestionDoubleAuthentification.Temporaire_ = true;
    }
    return Base->GetTable<TXiUtilisateur>()->CreerArticle(utilisateur);
  }
  TNotifieurDeTest& Notifieur_() {
    // Made at the first call, so a test can prepare the policy and users before it; until then
    // Notifieur is null. The clock function reads Maintenant anew each time, which lets a test
    // change the date between two analyses.
    if (!Notifieur) Notifieur.reset(Nouveau<TNotifieurDeTest>(*Base, TNotifieurAnalyseSecuriteBaseUTI::TypeDemandesConseils{}, [this] { return Maintenant; }));
    return *Notifieur;
  }

  // One notification as one user sees it; a notification with two targets gives two of these.
  struct TNotificationLue {
    uint32_t Cible;
    String Titre;
    String Texte;
    TDateTime Expiration;
  };
  // Every notification, deciphered, once per target; the stored values are
  // checked not to hold the clear texts.
  std::vector<TNotificationLue> Lire() {
    // The tables are read directly rather than through the service, so the tests see the stored
    // form and decipher it themselves.
    const TXiNotificationApplicative& notifications = *Base->GetTable<TXiNotificationApplicative>();
    const TXiCibleNotificationApplicative& cibles = *Base->GetTable<TXiCibleNotificationApplicative>();
    IFournisseurChiffreurs& fournisseur = Base->GetFournisseurChiffreurs();
    std::vector<TNotificationLue> lues;
    for (const uint32_t numero : notifications.GetNumerosArticles()) {
      const TypeNotificationApplicativeCP notification = notifications.GetArticle(numero);
      EXPECT_EQ(notification.GenreNotifApp, GNotifApp_ConseilSecurite);
      const std::vector<uint32_t> numerosCibles = cibles.GetNumerosParNotification(numero);
      const String titre = DechiffrerChaine(notification.Titre, fournisseur);
      const String texte = DechiffrerChaine(notification.Message, fournisseur);
      const std::vector<uint8_t>& chiffre = notification.Message.ValeurChiffree();
      const std::string clair = StringVersUtf8(texte);
      // Looks for the first 12 bytes of the clear text, such as "Votre mot de", within the
      // enciphered bytes. The text must have at least 12 bytes, which holds for the messages these
      // tests produce.
      EXPECT_EQ(std::search(chiffre.begin(), chiffre.end(), clair.begin(), clair.begin() + 12), chiffre.end());
      for (const uint32_t cible : numerosCibles)
        lues.push_back({cibles.GetArticle(cible).NumeroUtilisateur, titre, texte, notification.DateExpiration});
    }
    return lues;
  }

  // The order of these members counts: the next one is built from Sessions, and destruction runs
  // from the last to the first, so the notifier and the service go before the base and the
  // sessions.
  IPtr<TGestionSessionCourante> Sessions = Creer<TGestionSessionCourante>();
  IPtr<TInstanciateurBaseUTIAccesseurDeTest> Instanciateur = Creer<TInstanciateurBaseUTIAccesseurDeTest>(Sessions);
  IPtr<TNetBase> NetBase;
  // A plain pointer set by the constructor; the fixture never frees it.
  TBaseXiUTI* Base = nullptr;
  TListeProxiesServicesInvocables* Services = nullptr;
  IPtr<TServiceNotificationApplicative> Service;
  TObjetPossede<TNotifieurDeTest> Notifieur;
  // Neither Thursday check runs on this day, so a test on passwords or PIN codes gets no other
  // finding unless it moves the date.
  TDateTime Maintenant = Le(9, 5, 30);  // a Saturday
};

// With a maximum of 90 days, the four users stand at -10, +1, 0 and no personalised password at
// all. Only the first has a day to announce.
TEST_F(NotifieurAnalyseSecurite, AForcedChangeIsAnnouncedBeforeItsDayOnly) {
  Politique(PCMPP_ForcerChangement, 90);
  const uint32_t a80 = Utilisateur(u"a80", 80);
  Utilisateur(u"a91", 91);
  Utilisateur(u"a90", 90);
  Utilisateur(u"initial", -1);
  Notifieur_().Analyser();
  const std::vector<TNotificationLue> lues = Lire();
  ASSERT_EQ(lues.size(), 1u);
  EXPECT_EQ(lues[0].Cible, a80);
  EXPECT_EQ(lues[0].Titre, kTitreExpiration);
  EXPECT_EQ(lues[0].Texte, u"Votre mot de passe expire dans 10 jours." + kFinTexte);
  EXPECT_TRUE(SameDateTime(lues[0].Expiration, Maintenant + 4));
}

// Two analyses a day apart: the user at 90 days is at 0 then 1 day past, the one at 93 at 3 then
// 4. The second run adds its notifications beside those of the first, hence four in all.
TEST_F(NotifieurAnalyseSecurite, AnExpiryOnlySignalledIsAnnouncedOnItsDayAndEveryDayAfter) {
  Politique(PCMPP_SignalerSeulement, 90);
  const uint32_t a90 = Utilisateur(u"a90", 90);
  const uint32_t a93 = Utilisateur(u"a93", 93);
  Notifieur_().Analyser();
  Maintenant += 1;
  Notifieur_().Analyser();
  std::vector<std::pair<uint32_t, String>> textes;
  for (const TNotificationLue& lue : Lire()) {
    textes.emplace_back(lue.Cible, lue.Texte);
    EXPECT_TRUE(SameDateTime(lue.Expiration, std::floor(lue.Expiration)));  // a midnight
  }
  // Sorted by user, then by text. For the first user "est expiré" comes before "expire" because s
  // precedes x, so the notification of the second day stands first.
  std::sort(textes.begin(), textes.end());
  const String depuis = u"Votre mot de passe est expiré depuis ";
  EXPECT_EQ(textes, (std::vector<std::pair<uint32_t, String>>{
                        {a90, depuis + u"1 jours." + kFinTexte},
                        {a90, u"Votre mot de passe expire aujourd'hui." + kFinTexte},
                        {a93, depuis + u"3 jours." + kFinTexte},
                        {a93, depuis + u"4 jours." + kFinTexte},
                    }));
}

// The password is 300 days old, far past the 90 allowed, but the policy mode asks for nothing, so
// the PIN code alone gives a notification.
TEST_F(NotifieurAnalyseSecurite, ATemporaryPinCodeIsAnnouncedUntilMidnight) {
  Politique(PCMPP_Aucune, 90);
  const uint32_t pin = Utilisateur(u"pin", 300, {}, true);
  Notifieur_().Analyser();
  const std::vector<TNotificationLue> lues = Lire();
  ASSERT_EQ(lues.size(), 1u);
  EXPECT_EQ(lues[0].Cible, pin);
  EXPECT_EQ(lues[0].Titre, u"Code PIN temporaire");
  EXPECT_EQ(lues[0].Texte, u"Suite à la réinitialisation de votre code PIN par un administrateur, veuillez le "
                           u"personnaliser dans la gestion de votre compte.");
  // Midnight after the analysis of 9 August at 05:30.
  EXPECT_TRUE(SameDateTime(lues[0].Expiration, Le(10, 0)));
}

TEST_F(NotifieurAnalyseSecurite, EachThursdayRunsItsOwnCheck) {
  // A length of 9 makes the policy insufficient, while the functions given to the two users leave
  // one superadministrator besides the historical one. Both checks thus have something to find,
  // each on its own day.
  Politique(PCMPP_Aucune, 90, 9);
  const uint32_t spr = Utilisateur(u"spr", -1, {FU_SuperAdministrateur, FU_SPRHistorique});
  const uint32_t seul = Utilisateur(u"seul", -1, {FU_SuperAdministrateur});
  Maintenant = Le(7, 5, 30);
  Notifieur_().Analyser();
  // The historical superadministrator is left out of the number, 1, but is among the users to
  // tell.
  EXPECT_EQ(Notifieur->SuperAdministrateurs,
            (std::vector<std::pair<int32_t, std::vector<uint32_t>>>{{1, {spr, seul}}}));
  EXPECT_TRUE(Notifieur->Politiques.empty());

  Maintenant = Le(14, 5, 30);
  // Emptied so that a finding of the second run could not be mistaken for that of the first.
  Notifieur->SuperAdministrateurs.clear();
  Notifieur_().Analyser();
  EXPECT_TRUE(Notifieur->SuperAdministrateurs.empty());
  EXPECT_EQ(Notifieur->Politiques, (std::vector<std::vector<uint32_t>>{{spr, seul}}));

  // Three besides the historical one: no finding; a policy of 10: none either.
  Utilisateur(u"deux", -1, {FU_SuperAdministrateur});
  // With this user there are three superadministrators besides the historical one, and the next
  // line brings the length back to 10; both causes are gone before the two Thursdays are run
  // again.
  Utilisateur(u"trois", -1, {FU_SuperAdministrateur});
  Politique(PCMPP_Aucune, 90, 10);
  // The other list is already empty, as the check on the 14th added nothing to it.
  Notifieur->Politiques.clear();
  Maintenant = Le(7, 5, 30);
  Notifieur_().Analyser();
  Maintenant = Le(14, 5, 30);
  Notifieur_().Analyser();
  EXPECT_TRUE(Notifieur->SuperAdministrateurs.empty());
  EXPECT_TRUE(Notifieur->Politiques.empty());
}

// Here the notifier is created through Creer, which attaches it to the base, and not through the
// fixture's Notifieur; the pointer returned must not be freed by the test.
TEST_F(NotifieurAnalyseSecurite, TheBaseOwnsItsNotifierWhoseTaskRunsDaily) {
  TNotifieurAnalyseSecuriteBaseUTI* notifieur =
      TNotifieurAnalyseSecuriteBaseUTI::Creer(*Base, {}, [this] { return Maintenant; });
  EXPECT_EQ(TNotifieurAnalyseSecuriteBaseUTI::De(*Base), notifieur);
  TTacheRechercheMDPPerime& tache = notifieur->Tache();
  EXPECT_TRUE(tache.Actif());
  // The period is in days, like the date-times.
  EXPECT_EQ(tache.Periode(), 1);
  // Between 05:00 and 06:59, today's already past at 05:30 or not.
  const TDateTime prochaine = tache.DateProchaineExecution();
  // The exact slot is not known to the test, so it checks a range: later today if the slot is
  // after 05:30, otherwise tomorrow. The margin of 1e-9 day, less than a tenth of a millisecond,
  // absorbs rounding.
  EXPECT_GE(prochaine, Le(9, 5, 30) - 1e-9);
  EXPECT_LE(prochaine, Le(10, 6, 59) + 1e-9);
  // Removing the whole days leaves the time of day, which must lie between 5/24 and 419/1440 of a
  // day, that is 05:00 and 06:59.
  const TDateTime heure = prochaine - std::floor(prochaine);
  EXPECT_GE(heure, 5.0 / 24 - 1e-9);
  EXPECT_LE(heure, (6.0 * 60 + 59) / 1440 + 1e-9);

  // The run is the analysis, under the controller's own right.
  Politique(PCMPP_SignalerSeulement, 90);
  Utilisateur(u"a95", 95);
  // One minute after the slot, so the task is due. The day is 9 or 10 August, a weekend, so no
  // Thursday check adds to the single notification expected.
  Maintenant = prochaine + 1.0 / 1440;
  tache.ExecuterSiNecessaire();
  EXPECT_EQ(Lire().size(), 1u);
  // The next run is counted from the slot and not from the moment of execution; otherwise the
  // minute of delay would add up day after day.
  EXPECT_TRUE(SameDateTime(tache.DateProchaineExecution(), prochaine + 1));
}

// The task's own timer runs it at its slot; the run's hold on the task never
// frees it under the notifier, which frees it as the base's objects go.
TEST_F(NotifieurAnalyseSecurite, TheTaskRunByItsTimerGoesWithTheNotifier) {
  // The chain keeps only the task; the notifier that owns it stays with the base, so the reference
  // holds until the base's objects go.
  TTacheRechercheMDPPerime& tache =
      TNotifieurAnalyseSecuriteBaseUTI::Creer(*Base, {}, [this] { return Maintenant; })->Tache();
  Politique(PCMPP_SignalerSeulement, 90);
  Utilisateur(u"a95", 95);
  const TDateTime prochaine = tache.DateProchaineExecution();
  // Armed a few milliseconds before its slot; due by the time the timer fires.
  constexpr TDateTime kMilliseconde = 1.0 / (24.0 * 60 * 60 * 1000);
  Maintenant = prochaine - 5 * kMilliseconde;
  // Activating again makes the task work out its timer from the clock just set; the interval it
  // had before came from the earlier time.
  tache.SetActif(true);
  // Five milliseconds remain before the slot. A task without a timer gives 1000 and fails here,
  // rather than after the long wait below.
  ASSERT_LE(tache.IntervalleMinuterieMs().value_or(1000), 10);
  // The clock of the test does not advance by itself. It has to be past the slot when the real
  // timer fires, or the task would find that it is not due.
  Maintenant = prochaine + 1.0 / 1440;
  // Runs the event loop until a notification is stored. The limit of 1000 turns makes a timer that
  // never fires end in a failed check and not in an endless wait.
  for (int tour = 0; tour < 1000 && Lire().empty(); ++tour) TBouclePrincipale::ExecuterTour(10);
  ASSERT_EQ(Lire().size(), 1u);
  // The task must have survived its own run, and the timer's run must plan the next slot as a
  // direct run does.
  EXPECT_TRUE(tache.Actif());
  EXPECT_TRUE(SameDateTime(tache.DateProchaineExecution(), prochaine + 1));
  // The base's objects, the notifier among them, go with the fixture.
}

// A diagnostic request that notes what it was posted and whether it was
// detached; the test answers in its place.
class TDemandeDeTest : public TImplemente<TObjetInterfacable, IDemandeActivationNotification> {
 public:
  explicit TDemandeDeTest(IEmetteurNotification& AEmetteur) : TImplemente(true), Emetteur(&AEmetteur) {}
  void Poster(const String& AIdentifiantClient, const String& ACle) override {
    // Client and key are joined, so one comparison covers both, as in
    // "client-42/SuperUtilisateur".
    Postes.push_back(AIdentifiantClient + u"/" + ACle);
  }
  // A null Emetteur is how the tests recognise a request that was detached.
  void Detacher() override { Emetteur = nullptr; }

  // Not owned: it belongs to the notifier, and a test calls it to play the answer of the
  // diagnostic service.
  IEmetteurNotification* Emetteur;
  std::vector<String> Postes;
};

// Adds a real notifier whose requests for advice are made by a factory of the test. An analysis
// posts a request, the test answers through the request's Emetteur, and the notifications stored
// show what the answer led to.
class EmetteursConseils : public NotifieurAnalyseSecurite {
 protected:
  EmetteursConseils() {
    // The information must be registered on the base before an analysis composes an advice, since
    // the expected link is built from this same object.
    Base->GetDictionnaireExtensions().AjouterExtension(IInformationApplication::IID, IPtr<IInterface>(Information));
    // The policy and the two users below give a finding on the first Thursday as well as on the
    // second.
    Politique(PCMPP_Aucune, 90, 9);
    Spr = Utilisateur(u"spr", -1, {FU_SuperAdministrateur, FU_SPRHistorique});
    Seul = Utilisateur(u"seul", -1, {FU_SuperAdministrateur});
    TNotifieurAnalyseSecuriteBaseUTI::TypeDemandesConseils demandes;
    // The test keeps a reference of its own to each request, so it can still look at one after the
    // notifier has let go of it.
    demandes.Fabrique = [this](IEmetteurNotification& AEmetteur) -> IPtr<IDemandeActivationNotification> {
      Demandes.push_back(Creer<TDemandeDeTest>(AEmetteur));
      return Demandes.back();
    };
    demandes.IdentifiantClient = [] { return String(u"client-42"); };
    // The structure is moved in, so demandes is not to be used after this line.
    Vrai.reset(Nouveau<TNotifieurAnalyseSecuriteBaseUTI>(*Base, std::move(demandes), [this] { return Maintenant; }));
  }
  // The notifier goes while the requests and the application information still exist; the
  // destructor of the base fixture then empties the services.
  ~EmetteursConseils() override { Vrai.reset(); }

  // Composes the expected link with the product's own function, so the tests check which page is
  // named and not how an address is built.
  String Lien(const char16_t* ACle) const { return LienPageExplication(*Information, ACle, u"fr", u"notif"); }

  // The country is Belgium, which decides the wording of the policy advice: it speaks of standard
  // recommendations.
  IPtr<IInformationApplication> Information = Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5}), win64, BELGIQUE, seAucune);
  std::vector<IPtr<TDemandeDeTest>> Demandes;
  TObjetPossede<TNotifieurAnalyseSecuriteBaseUTI> Vrai;
  uint32_t Spr = 0, Seul = 0;
};

// The analysis of the first Thursday only posts a request; nothing is stored until the answer
// comes.
TEST_F(EmetteursConseils, AnAdviceIsLeftOnlyWhenTheDiagnosticServiceActivatesIt) {
  Maintenant = Le(7, 5, 30);
  Vrai->Analyser();
  ASSERT_EQ(Demandes.size(), 1u);
  EXPECT_EQ(Demandes[0]->Postes, (std::vector<String>{u"client-42/SuperUtilisateur"}));
  // Must be checked before the call below goes through this pointer.
  ASSERT_NE(Demandes[0]->Emetteur, nullptr);
  EXPECT_TRUE(Lire().empty());

  Demandes[0]->Emetteur->SurActivation(true);
  EXPECT_EQ(Demandes[0]->Emetteur, nullptr);  // dropped once answered
  const std::vector<TNotificationLue> lues = Lire();
  // One advice for two users, read once for each; the titles and texts are therefore compared on
  // the first entry only.
  ASSERT_EQ(lues.size(), 2u);
  EXPECT_EQ(std::vector<uint32_t>({lues[0].Cible, lues[1].Cible}), (std::vector<uint32_t>{Spr, Seul}));
  EXPECT_EQ(lues[0].Titre, u"Attention, il existe un seul superadministrateur en plus du SPR.");
  EXPECT_EQ(lues[0].Texte,
            MarquerTexteHTML(u"Pour des raisons de sécurité et d'ergonomie, il est recommandé de créer plusieurs "
                             u"superadministrateurs.<br/><a href=\"" + Lien(u"SuperUtilisateur") +
                                 u"\">Plus d'explications ...</a>",
                             0));
  // An advice lasts five days from the analysis, at the same time of day, unlike the reminders
  // that end at midnight.
  EXPECT_TRUE(SameDateTime(lues[0].Expiration, Maintenant + 5));
}

// Runs the policy check of the second Thursday four times, each with another fate for its request:
// refused, answered by a message, replaced by a newer one, and at last accepted.
TEST_F(EmetteursConseils, ARefusalAMessageOrANewCheckLeavesNothing) {
  Maintenant = Le(14, 5, 30);
  Vrai->Analyser();
  ASSERT_EQ(Demandes.size(), 1u);
  EXPECT_EQ(Demandes[0]->Postes, (std::vector<String>{u"client-42/ComplexiteMdp"}));
  Demandes[0]->Emetteur->SurActivation(false);
  EXPECT_EQ(Demandes[0]->Emetteur, nullptr);

  Vrai->Analyser();
  ASSERT_EQ(Demandes.size(), 2u);
  // A message in place of an answer ends the request just as a refusal does, without storing the
  // message for the users.
  Demandes[1]->Emetteur->SurMessage(u"Service indisponible");
  EXPECT_EQ(Demandes[1]->Emetteur, nullptr);

  // A new check of the same kind detaches the request still waiting.
  Vrai->Analyser();
  // Posts a second request while the first has no answer yet. Only the newer one may be answered,
  // or the same advice could be left twice.
  Vrai->Analyser();
  ASSERT_EQ(Demandes.size(), 4u);
  EXPECT_EQ(Demandes[2]->Emetteur, nullptr);
  ASSERT_NE(Demandes[3]->Emetteur, nullptr);
  // After four analyses and two answers there is still no notification, so the two found below
  // come from the acceptance alone.
  EXPECT_TRUE(Lire().empty());

  // Outside France the advice names the standard recommendations.
  Demandes[3]->Emetteur->SurActivation(true);
  const std::vector<TNotificationLue> lues = Lire();
  // Two entries are one advice for the two users; had an earlier request left its own, there would
  // be more.
  ASSERT_EQ(lues.size(), 2u);
  EXPECT_EQ(lues[0].Titre, u"Attention, votre politique de sécurisation des comptes est insuffisante.");
  EXPECT_EQ(lues[0].Texte,
            MarquerTexteHTML(u"La politique définie dans Paramètres > Sécurité est en dessous des préconisations "
                             u"standards de sécurité.<br/><a href=\"" + Lien(u"ComplexiteMdp") +
                                 u"\">Tous nos conseils pour augmenter la sécurité ...</a>",
                             0));
}

TEST_F(EmetteursConseils, WithoutARequestNoAdviceIsEverAsked) {
  // The structure of requests is left empty, without a factory, on a base whose users would give a
  // finding on the 7th.
  TObjetPossede<TNotifieurAnalyseSecuriteBaseUTI> sansDemande(Nouveau<TNotifieurAnalyseSecuriteBaseUTI>(
      *Base, TNotifieurAnalyseSecuriteBaseUTI::TypeDemandesConseils{}, [this] { return Maintenant; }));
  Maintenant = Le(7, 5, 30);
  sansDemande->Analyser();
  EXPECT_TRUE(Lire().empty());
  // The emitter exists even though it can ask for nothing, so the analysis may call it without
  // testing for a factory first.
  EXPECT_NE(sansDemande->EmetteurSuperAdministrateur(), nullptr);
}

}  // namespace
}  // namespace ql::test_NotifieurAnalyseSecurite
