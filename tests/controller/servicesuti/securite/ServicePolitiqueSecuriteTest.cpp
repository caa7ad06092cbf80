// The security-policy service over a real user base whose session the test
// chooses: the default policies created through it, the bound on the
// maximum age, the dating of the complexity, a kind without policy, the
// rights, the notifications of the security subscribers and the return to
// the defaults.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/InstanciateurBaseUTI.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/securite/I_AbonneChangementSecurite.h"
#include "controller/logins/DroitsAdministratifsUTI.h"
#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/logins/QuiUTI.h"
#include "controller/servicesuti/securite/PolitiquesSecuriteParDefaut.h"
#include "controller/servicesuti/securite/ServicePolitiqueSecurite.h"
#include "data/netbase/NetBase.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "framework/valeurs/Horodatage.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/contrats/ServicesBUDeTest.h"

namespace ql::test_ServicePolitiqueSecurite {
namespace {

using TAppels = std::vector<std::string>;

// Both the recording subscriber and the expectations build their text here, so comparing two
// strings compares the notification's name and its value together. A length of 14 gives the name
// followed by the text of 14 in parentheses.
template <class T>
std::string Appel(const char* ANom, const T& AValeur) {
  return std::string(ANom) + "(" + test::TexteArgument(AValeur) + ")";
}

// Writes down each notification with its value; fails when told to.
class TAbonneSecuriteEnregistreur : public TImplemente<TObjetInterfacable, IAbonneChangementSecurite> {
 public:
  TAbonneSecuriteEnregistreur() : TImplemente(true) {}
  TAppels Appels;
  // Read after the call is recorded, so a notification that fails still appears in Appels.
  bool EnPanne = false;
  // Runs inside the notification, between the recording and a possible failure. A test sets it to
  // look at the base at that very moment; when empty it is skipped.
  std::function<void()> Pendant;

  void SurChangementOptionsGenerationMotDePasse(TypeOptionsGenerationMotDePasse AOptions) override {
    Noter(Appel("SurChangementOptionsGenerationMotDePasse", AOptions));
  }
  void SurChangementTailleMinMotDePasse(int32_t ATailleMin) override {
    Noter(Appel("SurChangementTailleMinMotDePasse", ATailleMin));
  }
  void SurChangementPolitiqueChangementMotDePassePerime(TypePolitiqueChangementMotDePassePerime APolitique) override {
    Noter(Appel("SurChangementPolitiqueChangementMotDePassePerime", APolitique));
  }
  void SurChangementImposerDoubleAuthentification(TypeModesGestionDoubleAuthentification AModes) override {
    Noter(Appel("SurChangementImposerDoubleAuthentification", AModes));
  }
  void SurChangementAutorisationReInitialisationCodePIN(bool AAutoriser) override {
    Noter(Appel("SurChangementAutorisationReInitialisationCodePIN", AAutoriser));
  }
  void SurChangementDureeVieMotDePasse(int32_t ANombreJours) override {
    Noter(Appel("SurChangementDureeVieMotDePasse", ANombreJours));
  }
  void SurDemandeReInitialisationCodePIN() override { Noter("SurDemandeReInitialisationCodePIN()"); }

 private:
  // The order matters: record, run Pendant, then raise. Because the push comes first, a test can
  // set EnPanne and still find the failed notification at the back of Appels.
  void Noter(std::string AAppel) {
    Appels.push_back(std::move(AAppel));
    if (Pendant) Pendant();
    if (EnPanne) throw Exception(u"journal en panne");
  }
};

// Every setting of a record, so that a difference names its field.
std::string TextePolitique(const TypePolitiqueSecurite& APolitique) {
  using test::TexteArgument;
  // Ident is left out of this text, so two records with equal settings compare equal whatever
  // their identifiers. A test that cares about the identity of the record must compare Ident
  // itself.
  return "genre=" + TexteArgument(APolitique.GenreIndividuAuthentifiable) +
         " taille=" + TexteArgument(APolitique.TailleMinMotDePasse) +
         " options=" + TexteArgument(APolitique.OptionsGenerationMotDePasse) +
         " date=" + std::to_string(APolitique.DateModificationComplexiteMotDePasse) +
         " reinitMdp=" + TexteArgument(APolitique.AutoriserReInitialisationMotDePasse) +
         " duree=" + TexteArgument(APolitique.DureeMaximumMotDePasse) +
         " perime=" + TexteArgument(APolitique.PolitiqueChangementMotDePassePerime) +
         " sms=" + TexteArgument(APolitique.ActiverEnvoiCodePINParSMS) +
         " choix=" + TexteArgument(APolitique.AutoriseChoixStrategieDoubleAuth) +
         " modes=" + TexteArgument(APolitique.ModesDoubleAuthentification) +
         " reinitPIN=" + TexteArgument(APolitique.AutoriserReInitialisationCodePIN);
}

// Contenu walks this list, so a kind missing from it would drop out of the before and after
// comparisons. A new kind has to be added here for its policies to be seen.
constexpr TypeGenreIndividuAuthentifiable kTousGenres[] = {
    GIAU_Indefini,    GIAU_Administratif, GIAU_Professeur, GIAU_Personnel,  GIAU_Eleve,
    GIAU_Responsable, GIAU_MaitreDeStage, GIAU_Contact,    GIAU_Appariteur, GIAU_InspecteurPedagogique};

// One operation of the service on a kind, with fixed arguments.
struct TOperationPolitique {
  // Serves as the trace label and as a key: tests single out an operation by its name. They
  // compare it through a std::string, because comparing two const char* would compare addresses.
  const char* Nom;
  std::function<void(IServicePolitiqueSecurite&, TypeGenreIndividuAuthentifiable)> Appeler;
  // It changes the minimum length or the composition of passwords.
  bool DateComplexite;
};

// The list is built at the first call and shared by the tests, hence the const reference. The
// fixed arguments differ from the defaults (20 against 12 characters, 90 against 365 days, flags
// inverted), so the nine setters really change a fresh default policy. The return to the defaults
// comes last, so a full run on one kind ends where the defaults began.
const std::vector<TOperationPolitique>& OperationsModification() {
  static const std::vector<TOperationPolitique> operations{
      {"ModifierOptionsGenerationMotDePasse",
       [](IServicePolitiqueSecurite& S, TypeGenreIndividuAuthentifiable G) {
         S.ModifierOptionsGenerationMotDePasse(G, {OGMDP_AvecControleIdentifiantDifferent});
       },
       true},
      {"ModifierTailleMinMotDePasse",
       [](IServicePolitiqueSecurite& S, TypeGenreIndividuAuthentifiable G) { S.ModifierTailleMinMotDePasse(G, 20); },
       true},
      {"ModifierDureeMaximumMotDePasse",
       [](IServicePolitiqueSecurite& S, TypeGenreIndividuAuthentifiable G) { S.ModifierDureeMaximumMotDePasse(G, 90); },
       false},
      {"SetPolitiqueChangementMotDePassePerime",
       [](IServicePolitiqueSecurite& S, TypeGenreIndividuAuthentifiable G) {
         S.SetPolitiqueChangementMotDePassePerime(G, PCMPP_ForcerChangement);
       },
       false},
      {"AutoriserReInitialisationMotDePasse",
       [](IServicePolitiqueSecurite& S, TypeGenreIndividuAuthentifiable G) {
         S.AutoriserReInitialisationMotDePasse(G, true);
       },
       false},
      {"ActiverEnvoiCodePINParSMS",
       [](IServicePolitiqueSecurite& S, TypeGenreIndividuAuthentifiable G) { S.ActiverEnvoiCodePINParSMS(G, true); },
       false},
      {"AutoriseChoixStrategieDoubleAuth",
       [](IServicePolitiqueSecurite& S, TypeGenreIndividuAuthentifiable G) {
         S.AutoriseChoixStrategieDoubleAuth(G, false);
       },
       false},
      {"AffecterModesDoubleAuthentification",
       [](IServicePolitiqueSecurite& S, TypeGenreIndividuAuthentifiable G) {
         S.AffecterModesDoubleAuthentification(G, {MGDA_SaisieCodePIN});
       },
       false},
      {"AutoriserReInitialisationCodePIN",
       [](IServicePolitiqueSecurite& S, TypeGenreIndividuAuthentifiable G) {
         S.AutoriserReInitialisationCodePIN(G, false);
       },
       false},
      {"ReInitialiserParDefaut",
       [](IServicePolitiqueSecurite& S, TypeGenreIndividuAuthentifiable G) { S.ReInitialiserParDefaut(G); }, false},
  };
  return operations;
}

constexpr int64_t kHeureCreation = 13'400'000'000'000;  // ms since 1601, in 2025
// 60 * 60 * 1000 ms. Tests move the clock by this step before a change, so that a new date cannot
// be confused with the one kept from before.
constexpr int64_t kUneHeure = 3'600'000;

class ServicePolitiqueSecurite : public ::testing::Test {
 protected:
  // The steps depend on one another: the base must exist before its invoker can be asked for, and
  // the service needs both the base and NetBase. The subscriber is attached before a test makes
  // its first call, so notifications are heard from the start.
  ServicePolitiqueSecurite() {
    TBaseXi* base = nullptr;
    Instanciateur->InstancierBase(0, base, NetBase);
    // The cast is unchecked: it relies on Instanciateur producing a TBaseXiUTI for this call.
    Base = static_cast<TBaseXiUTI*>(base);
    Invocateur()->AjouterAbonne(Abonne);
    const IPtr<TServicePolitiqueSecurite> service =
        CreerService<TServicePolitiqueSecurite>(&Liste, Base, NetBase.Get());
    // The lambda captures the fixture and reads Heure at the moment it is called, so a test moves
    // time just by changing that field. The service must not ask for the time once the fixture is
    // gone.
    service->SetHorloge([this] { return Heure; });
    // The tests call the interface handed out by the list rather than the object just created.
    Service = Liste.GetService<IServicePolitiqueSecurite>();
  }
  // Runs before the members are destroyed, while Base and NetBase can still be used: the invoker
  // is reached through Base, and the list gives up the service built on both.
  ~ServicePolitiqueSecurite() override {
    Invocateur()->RetirerAbonne(Abonne);
    Liste.Vider();
  }

  // The constructor and the destructor both come through here, so the subscriber is removed from
  // the same kind of invoker it was added to.
  IPtr<IInvocateurMultipleInterface> Invocateur() const {
    return Base->GetGestionnaireInvocateursMultiples()->GetInvocateur<IAbonneChangementSecurite>();
  }
  // Gives direct access to the table, without the service. The checks can therefore read a policy
  // even while the current session is refused or absent.
  TXiPolitiqueSecurite& Politiques() const { return *Base->GetTable<TXiPolitiqueSecurite>(); }
  // Returns a copy, so a policy kept in a local variable still shows the old settings after the
  // service has changed the record.
  TypePolitiqueSecurite Politique(TypeGenreIndividuAuthentifiable AGenre) const {
    return Politiques().GetPolitiqueParGenre(AGenre);
  }
  // Every record of the policy table, in number order.
  std::vector<std::string> Contenu() const {
    std::vector<std::string> lignes;
    // Kinds without a policy add no line. A record created by mistake for one of them would
    // lengthen the result and so break the comparison with an earlier snapshot.
    for (const TypeGenreIndividuAuthentifiable genre : kTousGenres)
      if (Politiques().ExistePolitique(genre)) lignes.push_back(TextePolitique(Politique(genre)));
    return lignes;
  }
  // Turns a clock value such as Heure into the form in which the policy keeps its date, so the two
  // can be compared directly.
  static TDateTime Date(int64_t AHeure) { return HorodatageUtcMsEnDateTime(AHeure, false); }

  // A session holding ADroit as its IDroitGestionSecuriteUTI (none: no
  // right); no session at all when !ASession.
  void OuvrirSession(IPtr<IDroitGestionSecuriteUTI> ADroit, bool ASession = true) {
    // Without a session the right is ignored, since there is nothing to attach it to.
    if (!ASession) {
      Accesseur->Session = nullptr;
      return;
    }
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer({});
    // Filed under the identifier of the interface, which is how the right is told apart from other
    // extensions. A null right adds nothing, leaving a session that exists but holds no security
    // right.
    if (ADroit) session->AjouterExtension(IDroitGestionSecuriteUTI::IID, ADroit);
    // Replaces the previous session, so a test can go through several rights one after the other
    // with the same service and base.
    Accesseur->Session = session;
  }
  void OuvrirSessionApplication() { OuvrirSession(Creer<TDroitGestionSecuriteUTIApplication>()); }
  // The default policies, created through the service as a new base gets
  // them.
  void CreerPolitiquesParDefaut() {
    // These creations go through the service and are subject to its check of rights: a session
    // allowed to manage the policy must be open first. The order of the table decides the order of
    // the identifiers.
    for (const TypePolitiqueSecurite& politique : PolitiquesSecuriteParDefaut())
      CreerPolitiqueSecuriteDepuis(*Service, politique);
  }

  int64_t Heure = kHeureCreation;
  // Declared before Instanciateur, whose initializer receives it; members are initialized in the
  // order of their declaration. Changing its Session later changes the session for the base
  // already created.
  IPtr<TAccesseurSessionDeTest> Accesseur = Creer<TAccesseurSessionDeTest>();
  IPtr<TInstanciateurBaseUTIAccesseurDeTest> Instanciateur = Creer<TInstanciateurBaseUTIAccesseurDeTest>(Accesseur);
  IPtr<TNetBase> NetBase;
  // Filled in by the constructor. It is a raw pointer that the fixture does not release.
  TBaseXiUTI* Base = nullptr;
  IPtr<TAbonneSecuriteEnregistreur> Abonne = Creer<TAbonneSecuriteEnregistreur>();
  TListeProxiesServicesInvocables Liste;
  IPtr<IServicePolitiqueSecurite> Service;
};

TEST_F(ServicePolitiqueSecurite, ANewBaseGetsTheSevenDefaultPoliciesInOrder) {
  OuvrirSessionApplication();
  CreerPolitiquesParDefaut();

  const TypeOptionsGenerationMotDePasse options{OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre,
                                                OGMDP_AvecAuMoinsUnCaractereSpecial,
                                                OGMDP_AvecMelangeMinusculeMajuscule};
  const TypeModesGestionDoubleAuthentification modes{MGDA_Inactive, MGDA_NotificationSeulement, MGDA_SaisieCodePIN};
  // The order is part of the check: the loop below expects the identifiers to grow along this
  // list.
  const std::vector<TypeGenreIndividuAuthentifiable> ordre{GIAU_Administratif, GIAU_Appariteur, GIAU_Contact,
                                                           GIAU_Eleve,         GIAU_Professeur, GIAU_Responsable,
                                                           GIAU_MaitreDeStage};
  // Starting at 0 makes the first identifier at least 1, and the strict comparison then rules out
  // equal identifiers as well as a different order.
  uint32_t precedent = 0;
  for (const TypeGenreIndividuAuthentifiable genre : ordre) {
    SCOPED_TRACE(test::TexteArgument(genre));
    // Stops the test here when the policy is absent, since the lines below read its settings.
    ASSERT_TRUE(Politiques().ExistePolitique(genre));
    const TypePolitiqueSecurite politique = Politique(genre);
    EXPECT_GT(politique.Ident, precedent) << "created in the table's order";
    precedent = politique.Ident;
    EXPECT_EQ(politique.TailleMinMotDePasse, 12);
    EXPECT_EQ(politique.OptionsGenerationMotDePasse, options);
    // The clock has not moved since the fixture was built, so a creation counts as the first
    // dating of the complexity.
    EXPECT_EQ(politique.DateModificationComplexiteMotDePasse, Date(kHeureCreation));
    EXPECT_FALSE(politique.AutoriserReInitialisationMotDePasse);
    EXPECT_EQ(politique.DureeMaximumMotDePasse, 365);
    // Administrators are the one kind here whose default does nothing about an expired password;
    // the other six are only warned.
    EXPECT_EQ(politique.PolitiqueChangementMotDePassePerime,
              genre == GIAU_Administratif ? PCMPP_Aucune : PCMPP_SignalerSeulement);
    EXPECT_FALSE(politique.ActiverEnvoiCodePINParSMS);
    EXPECT_TRUE(politique.AutoriseChoixStrategieDoubleAuth);
    EXPECT_EQ(politique.ModesDoubleAuthentification, modes);
    EXPECT_TRUE(politique.AutoriserReInitialisationCodePIN);
  }
  for (const TypeGenreIndividuAuthentifiable genre : {GIAU_Indefini, GIAU_Personnel, GIAU_InspecteurPedagogique})
    EXPECT_FALSE(Politiques().ExistePolitique(genre)) << test::TexteArgument(genre);
  // Seven kinds were found above, so a count of seven leaves no room for a second record of the
  // same kind.
  EXPECT_EQ(Politiques().GetNbArticles(), 7);
  EXPECT_TRUE(Abonne->Appels.empty()) << "a creation tells nothing";
}

TEST_F(ServicePolitiqueSecurite, CreationStoresEverySettingAsGivenWithoutBound) {
  OuvrirSessionApplication();
  // The four flags, in order, are the password reset, the choice of strategy, the PIN reset and
  // the sending by SMS. Their values are the opposite of the defaults, so a setting replaced by
  // its default would show. The length of -4 and the age of 0 show that creation neither corrects
  // nor refuses them.
  Service->CreerPolitiqueSecurite(GIAU_Personnel, -4, {OGMDP_AvecControleIdentifiantDifferent}, true, 0,
                                  PCMPP_ForcerChangement, false, {MGDA_PasEncoreChoisi}, false, true);
  const TypePolitiqueSecurite politique = Politique(GIAU_Personnel);
  EXPECT_EQ(politique.TailleMinMotDePasse, -4);
  EXPECT_EQ(politique.OptionsGenerationMotDePasse,
            TypeOptionsGenerationMotDePasse{OGMDP_AvecControleIdentifiantDifferent});
  EXPECT_TRUE(politique.AutoriserReInitialisationMotDePasse);
  EXPECT_EQ(politique.DureeMaximumMotDePasse, 0) << "no bound at creation";
  EXPECT_EQ(politique.PolitiqueChangementMotDePassePerime, PCMPP_ForcerChangement);
  EXPECT_FALSE(politique.AutoriseChoixStrategieDoubleAuth);
  EXPECT_EQ(politique.ModesDoubleAuthentification, TypeModesGestionDoubleAuthentification{MGDA_PasEncoreChoisi});
  EXPECT_FALSE(politique.AutoriserReInitialisationCodePIN);
  EXPECT_TRUE(politique.ActiverEnvoiCodePINParSMS);
  EXPECT_EQ(politique.DateModificationComplexiteMotDePasse, Date(kHeureCreation));
}

TEST_F(ServicePolitiqueSecurite, AChangedMaximumAgeIsNeverBelowThirtyOneDays) {
  OuvrirSessionApplication();
  CreerPolitiquesParDefaut();
  // The cases surround the bound: 31 and 32 are kept, while 10, 0 and -5 are raised to 31. For 10,
  // the record and the notification must both say 31, not the value given.
  const struct {
    int32_t Donne;
    int32_t Stocke;
  } cas[] = {{0, 31}, {10, 31}, {31, 31}, {-5, 31}, {32, 32}, {365, 365}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Donne);
    Service->ModifierDureeMaximumMotDePasse(GIAU_Eleve, c.Donne);
    EXPECT_EQ(Politique(GIAU_Eleve).DureeMaximumMotDePasse, c.Stocke);
    EXPECT_EQ(Abonne->Appels.back(), Appel("SurChangementDureeVieMotDePasse", c.Stocke)) << "the value stored";
  }
}

TEST_F(ServicePolitiqueSecurite, OnlyTheLengthAndTheCompositionDateTheComplexity) {
  OuvrirSessionApplication();
  CreerPolitiquesParDefaut();
  // The operations run one after another on the same record, so each starts from what the previous
  // ones left.
  for (const TOperationPolitique& operation : OperationsModification()) {
    // Its date depends on what it puts back: shown by its own test.
    if (operation.Nom == std::string("ReInitialiserParDefaut")) continue;
    SCOPED_TRACE(operation.Nom);
    // Read again at each turn, because an earlier operation may have moved the date.
    const TDateTime avant = Politique(GIAU_Professeur).DateModificationComplexiteMotDePasse;
    // Moved before the call, so a new date necessarily differs from avant.
    Heure += kUneHeure;
    operation.Appeler(*Service, GIAU_Professeur);
    // Traced from the creation: the options are dated one hour later and the length two hours
    // later. The maximum age, changed at the third hour, must leave the date at two hours, and so
    // must the operations after it.
    EXPECT_EQ(Politique(GIAU_Professeur).DateModificationComplexiteMotDePasse,
              operation.DateComplexite ? Date(Heure) : avant);
  }
  // A length of 0 or below is stored as given, and dates the complexity too.
  for (const int32_t taille : {0, -3}) {
    Heure += kUneHeure;
    Service->ModifierTailleMinMotDePasse(GIAU_Eleve, taille);
    EXPECT_EQ(Politique(GIAU_Eleve).TailleMinMotDePasse, taille);
    EXPECT_EQ(Politique(GIAU_Eleve).DateModificationComplexiteMotDePasse, Date(Heure));
  }
}

TEST_F(ServicePolitiqueSecurite, AChangeForAKindWithoutPolicyRaisesAndWritesNothing) {
  OuvrirSessionApplication();
  CreerPolitiquesParDefaut();
  // Taken after the default policies exist, so the comparison at the end covers those seven
  // records and would also reveal a new one.
  const std::vector<std::string> avant = Contenu();
  for (const TypeGenreIndividuAuthentifiable genre : {GIAU_Personnel, GIAU_Indefini, GIAU_InspecteurPedagogique})
    for (const TOperationPolitique& operation : OperationsModification()) {
      SCOPED_TRACE(std::string(operation.Nom) + " " + test::TexteArgument(genre));
      // The return to the defaults raises too: it does not create the policy that is missing. The
      // same call on a kind that has a policy succeeds in the other tests.
      EXPECT_THROW(operation.Appeler(*Service, genre), EExceptionArticleInexistant);
    }
  EXPECT_EQ(Contenu(), avant);
  EXPECT_TRUE(Abonne->Appels.empty());
}

// Answers yes to every question but the policy's.
class TDroitSansPolitique : public TImplemente<TDroit, IDroitGestionSecuriteUTI> {
 public:
  bool PeutGererSecuriteCompte(uint32_t) override { return true; }
  bool PeutReinitialiserSecurite() override { return true; }
  bool PeutModifierIdentification(uint32_t) override { return true; }
  bool PeutAffecterMotDePasse(uint32_t, uint32_t) override { return true; }
  bool PeutForcerChangementMotDePasse(uint32_t, uint32_t) override { return true; }
  // This is the only refusal in the class, so when the service refuses such a session the cause
  // can only be this answer, not one of the other five questions.
  bool PeutGererPolitiqueSecurite() override { return false; }
};

TEST_F(ServicePolitiqueSecurite, OnlyASessionWhoseRightAllowsThePolicyIsServed) {
  OuvrirSessionApplication();
  CreerPolitiquesParDefaut();
  const std::vector<std::string> avant = Contenu();
  // A copy, because the shared list is constant and the other tests must not see the creation
  // added below.
  std::vector<TOperationPolitique> operations = OperationsModification();
  // Creation is kept out of the shared list because it needs the opposite condition: a kind that
  // has no policy yet, where the others need one that exists.
  operations.push_back({"CreerPolitiqueSecurite",
                        [](IServicePolitiqueSecurite& S, TypeGenreIndividuAuthentifiable G) {
                          S.CreerPolitiqueSecurite(G, 8, {}, true, 40, PCMPP_Aucune, true, {}, true, true);
                        },
                        false});
  const struct {
    const char* Nom;
    bool Session;
    IPtr<IDroitGestionSecuriteUTI> Droit;
  } refus[] = {
      {"no session", false, nullptr},
      {"a session without the right", true, nullptr},
      {"a right refusing the policy", true, Creer<TDroitSansPolitique>()},
      {"an import's right", true, Creer<TDroitGestionSecuriteUTImportBaseUTI>()},
  };
  for (const auto& r : refus) {
    OuvrirSession(r.Droit, r.Session);
    for (const TOperationPolitique& operation : operations) {
      SCOPED_TRACE(std::string(r.Nom) + ": " + operation.Nom);
      // This kind has no policy. With the right, the modifications would raise
      // EExceptionArticleInexistant, so getting the refusal instead shows that the right is
      // checked first.
      EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>([&] { operation.Appeler(*Service, GIAU_Personnel); }),
                u"Droits insuffisants");
      // This kind does have a policy, so for the modifications nothing but the right stands in the
      // way.
      EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>([&] { operation.Appeler(*Service, GIAU_Eleve); }),
                u"Droits insuffisants")
          << "refused before the kind's policy is read";
    }
  }
  EXPECT_EQ(Contenu(), avant);
  EXPECT_TRUE(Abonne->Appels.empty());

  // The application's session is served every operation.
  OuvrirSessionApplication();
  for (const TOperationPolitique& operation : operations) {
    SCOPED_TRACE(operation.Nom);
    // Creation goes to the kind still without a policy and the others to one that has its own. The
    // same operations were refused above, which shows that the session made the difference.
    EXPECT_NO_THROW(operation.Appeler(
        *Service, operation.Nom == std::string("CreerPolitiqueSecurite") ? GIAU_Personnel : GIAU_Eleve));
  }
  EXPECT_TRUE(Politiques().ExistePolitique(GIAU_Personnel));
}

TEST_F(ServicePolitiqueSecurite, AUserOfTheBaseManagesThePolicyOnlyAsASuperAdministrator) {
  OuvrirSessionApplication();
  CreerPolitiquesParDefaut();
  // An administrator of a data server: a potential administrator in an
  // administrators' profile on it.
  TXiUtilisateur& utilisateurs = *Base->GetTable<TXiUtilisateur>();
  const uint32_t serveur =
      Base->GetTable<TXiServeurDonnees>()->CreerArticle(TBaseUtilisateursDeTest::ServeurDonnees(u"G1", u"SD1"));
  TXiGroupeUtilisateurs& groupes = *Base->GetTable<TXiGroupeUtilisateurs>();
  TypeGroupeUtilisateurs admins;
  // Prepares the record before its fields are set, so the name and the authorisations below are
  // not overwritten.
  groupes.PreparerNouvelArticle(&admins);
  admins.Nom = u"Admins";
  admins.Autorisations = GA_Admin;
  const uint32_t groupe = groupes.CreerArticle(admins);
  const uint32_t administrateur =
      utilisateurs.CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"admin", {FU_AdminBasePotentiel}));
  // The test stops if the assignment is not created. Without it the user would not be an
  // administrator of the server, and the refusal expected below would prove nothing about such
  // administrators.
  ASSERT_NE(Base->GetTable<TXiAffectationUtilisateur>()->CreerArticle(
                TypeAffectationUtilisateur{0, serveur, groupe, administrateur, false}),
            0u);
  const uint32_t super =
      utilisateurs.CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"super", {FU_SuperAdministrateur}));
  const IPtr<IGestionBaseUtilisateurs> gestion = Creer<TGestionBaseUtilisateursDeTest>(Base);

  const struct {
    const char* Nom;
    uint32_t Utilisateur;
    // The refused user comes first, so the policies are still at their defaults when the
    // super-administrator starts changing them.
    bool Servi;
  } cas[] = {{"administrator of a data server", administrateur, false}, {"super-administrator", super, true}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    // CreerArticle returned an article number, while this constructor is given the user's Ident,
    // hence the conversion through the table.
    TQuiUTI qui(gestion, static_cast<int32_t>(utilisateurs.GetIdent(c.Utilisateur)));
    // The right receives the address of qui, a local of this turn, so the session holding it must
    // not outlive the turn.
    OuvrirSession(Creer<TDroitGestionSecuriteUTIAdministratifKX>(gestion, &qui));
    const std::vector<std::string> avant = Contenu();
    for (const TOperationPolitique& operation : OperationsModification()) {
      SCOPED_TRACE(operation.Nom);
      if (c.Servi) {
        EXPECT_NO_THROW(operation.Appeler(*Service, GIAU_Eleve));
      } else {
        EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>([&] { operation.Appeler(*Service, GIAU_Eleve); }),
                  u"Droits insuffisants");
      }
    }
    if (!c.Servi) {
      EXPECT_EQ(Contenu(), avant);
    }
    // Closes the session before qui is destroyed at the end of the turn; otherwise the session
    // would keep a right built on an object that no longer exists.
    OuvrirSession(nullptr, false);
  }
}

TEST_F(ServicePolitiqueSecurite, EachChangeTellsTheSecuritySubscribersItsNewValueOnceWritten) {
  OuvrirSessionApplication();
  CreerPolitiquesParDefaut();
  const TypeOptionsGenerationMotDePasse options{OGMDP_AvecAuMoinsUnChiffre};
  const TypeModesGestionDoubleAuthentification modes{MGDA_NotificationSeulement};
  // Called before Pendant is set, so this notification does not add a length to taillesLues.
  Service->ModifierOptionsGenerationMotDePasse(GIAU_Contact, options);
  // The subscriber reads the record as it is told: the value is written.
  std::vector<int32_t> taillesLues;
  // The lambda refers to a local variable. It is removed right after the call it watches, so that
  // the notifications that follow add no further lengths.
  Abonne->Pendant = [&] { taillesLues.push_back(Politique(GIAU_Contact).TailleMinMotDePasse); };
  Service->ModifierTailleMinMotDePasse(GIAU_Contact, 14);
  Abonne->Pendant = nullptr;
  // A single 14 shows two things: the new length was already in the record during the
  // notification, not the former 12, and the notification came once.
  EXPECT_EQ(taillesLues, std::vector<int32_t>{14});
  Service->SetPolitiqueChangementMotDePassePerime(GIAU_Contact, PCMPP_ForcerChangement);
  Service->AffecterModesDoubleAuthentification(GIAU_Contact, modes);
  Service->AutoriserReInitialisationCodePIN(GIAU_Contact, false);
  Service->ModifierDureeMaximumMotDePasse(GIAU_Contact, 60);
  // The flags without a notification tell nothing.
  Service->AutoriserReInitialisationMotDePasse(GIAU_Contact, true);
  Service->ActiverEnvoiCodePINParSMS(GIAU_Contact, true);
  Service->AutoriseChoixStrategieDoubleAuth(GIAU_Contact, false);
  // Nine changes give six notifications, in the order of the calls. The comparison comes after the
  // three silent flags, so a notification from one of them would appear as an extra entry.
  EXPECT_EQ(Abonne->Appels, (TAppels{Appel("SurChangementOptionsGenerationMotDePasse", options),
                                     Appel("SurChangementTailleMinMotDePasse", 14),
                                     Appel("SurChangementPolitiqueChangementMotDePassePerime", PCMPP_ForcerChangement),
                                     Appel("SurChangementImposerDoubleAuthentification", modes),
                                     Appel("SurChangementAutorisationReInitialisationCodePIN", false),
                                     Appel("SurChangementDureeVieMotDePasse", 60)}));

  // A failing subscriber fails neither the change nor the call.
  Abonne->EnPanne = true;
  // The subscriber raises inside its notification, yet the caller must see nothing. The two lines
  // below check that the length was written and that the subscriber was indeed called.
  EXPECT_NO_THROW(Service->ModifierTailleMinMotDePasse(GIAU_Contact, 16));
  EXPECT_EQ(Politique(GIAU_Contact).TailleMinMotDePasse, 16);
  EXPECT_EQ(Abonne->Appels.back(), Appel("SurChangementTailleMinMotDePasse", 16));
}

TEST_F(ServicePolitiqueSecurite, ReInitialiserParDefautPutsTheKindsDefaultsBack) {
  OuvrirSessionApplication();
  CreerPolitiquesParDefaut();
  // Two kinds whose defaults differ for an expired password: nothing for administrators, a warning
  // for Responsable. One set of defaults applied to both would fail.
  for (const TypeGenreIndividuAuthentifiable genre : {GIAU_Administratif, GIAU_Responsable}) {
    SCOPED_TRACE(test::TexteArgument(genre));
    // A copy taken before the changes; it is the state the policy must come back to, apart from
    // the date.
    const TypePolitiqueSecurite initiale = Politique(genre);
    for (const TOperationPolitique& operation : OperationsModification())
      if (operation.Nom != std::string("ReInitialiserParDefaut")) operation.Appeler(*Service, genre);
    // Makes sure there is something to undo: if the operations had changed nothing, the return to
    // the defaults would pass without doing its work.
    ASSERT_NE(TextePolitique(Politique(genre)), TextePolitique(initiale));
    // Forgets the notifications of the changes just made, so the list compared below holds only
    // those of the return to the defaults.
    Abonne->Appels.clear();

    Heure += kUneHeure;
    Service->ReInitialiserParDefaut(genre);
    TypePolitiqueSecurite attendue = initiale;
    attendue.DateModificationComplexiteMotDePasse = Date(Heure);  // length and options changed back
    EXPECT_EQ(TextePolitique(Politique(genre)), TextePolitique(attendue));
    // Checked apart because TextePolitique leaves Ident out. The record is changed in place, not
    // replaced by a new one.
    EXPECT_EQ(Politique(genre).Ident, initiale.Ident);
    const TypePolitiqueSecurite defaut = PolitiqueSecuriteParDefaut(genre);
    // One call gives six notifications, in this fixed order. The settings that have no
    // notification of their own are put back silently.
    EXPECT_EQ(
        Abonne->Appels,
        (TAppels{Appel("SurChangementOptionsGenerationMotDePasse", defaut.OptionsGenerationMotDePasse),
                 Appel("SurChangementTailleMinMotDePasse", 12),
                 Appel("SurChangementPolitiqueChangementMotDePassePerime", defaut.PolitiqueChangementMotDePassePerime),
                 Appel("SurChangementImposerDoubleAuthentification", defaut.ModesDoubleAuthentification),
                 Appel("SurChangementAutorisationReInitialisationCodePIN", true),
                 Appel("SurChangementDureeVieMotDePasse", 365)}));

    // Already at its defaults: the complexity keeps its date.
    Heure += kUneHeure;
    // For administrators, the first return is dated one hour after the creation. This second one
    // runs an hour later, finds the length and the options unchanged, and must leave that first
    // date in place.
    Service->ReInitialiserParDefaut(genre);
    EXPECT_EQ(TextePolitique(Politique(genre)), TextePolitique(attendue));
  }
}

TEST_F(ServicePolitiqueSecurite, TheServiceIsOfferedSynchronouslyToEveryKindOfClientAsItsContractSays) {
  const IPtr<IProxyServiceInvocable> proxy = Liste.GetProxy(IServicePolitiqueSecurite::IID);
  // Stops the test if the list has no proxy for this contract, since the next lines use the
  // pointer.
  ASSERT_TRUE(proxy);
  EXPECT_FALSE(proxy->GetAsynchronePossible());
  EXPECT_EQ(proxy->GetTypesClients(), kTousTypesClients);
  // No article-number parameter: a client receives the contract's own
  // description.
  CreerService<TServiceGestionProxies>(&Liste, nullptr);
  test::VerifierDescriptionContrat(Liste, IServicePolitiqueSecurite::IID, "contrats/IServicePolitiqueSecurite.bin");
}

}  // namespace
}  // namespace ql::test_ServicePolitiqueSecurite
