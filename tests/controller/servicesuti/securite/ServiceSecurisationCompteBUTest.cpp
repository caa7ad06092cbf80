// The account-securing service of the user base on a real base, with the
// real user, two-factor and notification services, the session of one of the base's users (or of no user) and a test mail
// sender: what each operation writes, what its callback hears, and what
// stays when it fails.
#include "controller/servicesuti/securite/ServiceSecurisationCompteBU.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"
#include "controller/baseutilisateurs/securite/I_AbonneChangementSecurite.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/logins/QuiUTI.h"
#include "controller/servicesuti/notifications/ServiceNotificationApplicative.h"
#include "controller/servicesuti/securite/ServiceGestionDoubleAuthentification.h"
#include "framework/application/InformationApplication.h"
#include "framework/base/Exception.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/services/I_JournalInvocationsServices.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "framework/texte/Chaine.h"
#include "framework/valeurs/Horodatage.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/controller/messagerie/GestionEnvoiMailDeTest.h"
#include "tests/controller/servicesuti/utilisateurs/ServiceUtilisateurDeTest.h"

namespace ql::test_ServiceSecurisationCompteBU {
namespace {

// What the callbacks hear, in order; the secrets handed over kept aside.
class TRappelsSecuriteDeTest
    : public TImplemente<TObjetInterfacable, ICallbackStatutOperation, ICallbackReinitialisationMdpPin,
                         ICallbackVerifierCodeReinitialisationPIN> {
 public:
  TRappelsSecuriteDeTest() : TImplemente(true) {}

  // Each entry is the method's name followed by its arguments, so comparing the whole list checks
  // which callbacks came, in what order and with what text. A callback too many or in the wrong
  // place fails the comparison.
  void SignalerSucces() override { Appels.emplace_back("SignalerSucces"); }
  void SignalerEchec(const String& AMessage) override { Appels.push_back("SignalerEchec " + StringVersUtf8(AMessage)); }
  void SignalerEchecCode(int32_t ACode, const String& AMessage) override {
    Appels.push_back("SignalerEchecCode " + std::to_string(ACode) + " " + StringVersUtf8(AMessage));
  }
  // Only the name goes into the log, since a drawn password cannot be predicted by an expected
  // list. The value is copied into MotDePasse, where the test reads it back to try it against the
  // stored secret.
  void SetMotDePasseInitial(const TypeMotDePasseOffusque& AMdp) override {
    Appels.emplace_back("SetMotDePasseInitial");
    MotDePasse = AMdp.Dupliquer();
  }
  void SetCodePINInitial(const TypeMotDePasseOffusque& APin) override {
    Appels.emplace_back("SetCodePINInitial");
    CodePIN = APin.Dupliquer();
  }
  void SurErreur(const String& AErreur) override { Appels.push_back("SurErreur " + StringVersUtf8(AErreur)); }
  void SurVerificationTerminee(bool AResultat) override {
    Appels.push_back(std::string("SurVerificationTerminee ") + (AResultat ? "true" : "false"));
  }

  // The log grows until a test clears it. Clearing it leaves MotDePasse and CodePIN as they are,
  // so these two hold the last value handed over, even from an earlier call.
  std::vector<std::string> Appels;
  TypeMotDePasseOffusque MotDePasse;
  TypeMotDePasseOffusque CodePIN;
};

// The support reset's callback of a caller that hears only the answers.
class TRappelReponsesSeulesDeTest : public TImplemente<TObjetInterfacable, ICallbackReinitialisationMdpPin> {
 public:
  // ICallbackStatutOperation is left out of the implemented interfaces, so this callback has no
  // SignalerSucces or SignalerEchec. A failure then has to leave the call as an exception.
  TRappelReponsesSeulesDeTest() : TImplemente(true) {}
  void SetMotDePasseInitial(const TypeMotDePasseOffusque&) override {}
  void SetCodePINInitial(const TypeMotDePasseOffusque&) override {}
};

// The security subscribers of the base.
class TAbonneSecuriteDeTest : public TImplemente<TObjetInterfacable, IAbonneChangementSecurite> {
 public:
  TAbonneSecuriteDeTest() : TImplemente(true) {}
  void SurChangementOptionsGenerationMotDePasse(TypeOptionsGenerationMotDePasse) override {}
  void SurChangementTailleMinMotDePasse(int32_t) override {}
  void SurChangementPolitiqueChangementMotDePassePerime(TypePolitiqueChangementMotDePassePerime) override {}
  void SurChangementImposerDoubleAuthentification(TypeModesGestionDoubleAuthentification) override {}
  void SurChangementAutorisationReInitialisationCodePIN(bool) override {}
  void SurChangementDureeVieMotDePasse(int32_t) override {}
  // The one notification counted. The other overrides are empty because the interface asks for
  // them and the tests here look at the PIN reset request alone.
  void SurDemandeReInitialisationCodePIN() override { ++Demandes; }
  int Demandes = 0;
};

// A device as the table holds it, deciphered.
struct TypeSourceClaire {
  uint32_t Utilisateur = 0;
  std::string Identifiant;
  std::string LibelleSysteme;
  std::string LibelleSaisi;
  TDateTime Premiere = 0;
  TDateTime Derniere = 0;
  // Dates are compared exactly, with no tolerance. This holds because the expected dates and those
  // the service writes come from the same clock value, which stands still during a test.
  bool operator==(const TypeSourceClaire&) const = default;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// TypeSourceClaire. With it, a failed comparison prints the fields instead of raw bytes.
void PrintTo(const TypeSourceClaire& ASource, std::ostream* AFlux) {
  *AFlux << ASource.Utilisateur << " " << ASource.Identifiant << "/" << ASource.LibelleSysteme << "/"
         << ASource.LibelleSaisi << " " << ASource.Premiere << ".." << ASource.Derniere;
}

// Dupont (holding a PIN) and Martin, users of a base whose administrative
// policy asks 8 characters with a digit; the service on it with its
// siblings; Dupont's session, whose security right refuses what the test
// puts in Droit->Refuses; a clock the test moves.
class ServiceSecurisationCompteBU : public ::testing::Test {
 protected:
  ServiceSecurisationCompteBU() {
    TXiPolitiqueSecurite& politiques = *Banc.Base->GetTable<TXiPolitiqueSecurite>();
    TypePolitiqueSecurite politique;
    politiques.PreparerNouvelArticle(&politique);
    politique.GenreIndividuAuthentifiable = GIAU_Administratif;
    // The passwords of the tests are built around these limits: "court" has 5 characters and no
    // digit and is refused, "assez-long-1" has 12 characters and a digit and is accepted.
    politique.TailleMinMotDePasse = 8;
    politique.OptionsGenerationMotDePasse = {OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecControleIdentifiantDifferent};
    static_cast<void>(politiques.CreerArticle(politique));
    Dupont = Banc.CreerUtilisateur(u"Dupont");
    Martin = Banc.CreerUtilisateur(u"Martin");
    TypeUtilisateur dupont = Banc.Utilisateur(Dupont);
    // The address is stored enciphered, as the base expects it. The reset code's mail is sent to
    // this user, so the tests about that mail depend on this field.
    dupont.Email = Banc.Base->ChiffrerChaineSensible(u"jean.dupont@exemple.fr");
    // Dupont starts in PIN mode from here. Tests expect MGDA_SaisieCodePIN, or a support reset of
    // the PIN that succeeds, without setting the mode themselves.
    dupont.GestionDoubleAuthentification.AffecterCodePIN(TypeMotDePasseOffusque(u"2468"),
                                                         Banc.Base->GetFournisseurChiffreurs(), false);
    // dupont is a local copy of the record, so the address and the PIN reach the base only with
    // this write.
    Banc.Utilisateurs().ModifierArticle(Dupont, dupont);
    Banc.Base->GetDictionnaireExtensions().AjouterExtension(
        IInformationApplication::IID,
        IPtr<IInterface>(Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur,
                                                        TypeVersion::Create({18, 0, 2, 5}), win64, FRANCE,
                                                        seAucune)));
    // The returned pointers of the two siblings are dropped on purpose: the tests reach these
    // services only through the service under test.
    static_cast<void>(
        CreerService<TServiceGestionDoubleAuthentification>(Banc.Services, Banc.Base, Banc.NetBase.Get()));
    static_cast<void>(CreerService<TServiceNotificationApplicative>(Banc.Services, Banc.Base, Banc.NetBase.Get()));
    // The test mail sender goes in as the last argument, so the tests can read the mails in Envoi
    // or make the sending fail.
    Service = CreerService<TServiceSecurisationCompteBU>(Banc.Services, Banc.Base, Banc.NetBase.Get(), nullptr, Envoi);
    // The lambda reads MaintenantUtc at each call, so a change of the member is seen at once by
    // the service. It captures the fixture itself, which must therefore still exist whenever the
    // service asks for the time.
    Service->SetHorloge([this] { return MaintenantUtc; });
    Banc.Base->GetGestionnaireInvocateursMultiples()->GetInvocateur<IAbonneChangementSecurite>()->AjouterAbonne(
        IPtr<IInterface>(Abonne));
    // Comes last because it needs Dupont's record number, given above when the user was created.
    OuvrirSession(Dupont);
  }
  // Runs before the members are destroyed, so the base is still there to take the subscriber off
  // its list. The same Abonne must be given as in the constructor. The fixture's reference to the
  // service is dropped while the clock it reads is still alive.
  ~ServiceSecurisationCompteBU() override {
    Banc.Base->GetGestionnaireInvocateursMultiples()->GetInvocateur<IAbonneChangementSecurite>()->RetirerAbonne(
        IPtr<IInterface>(Abonne));
    Service = nullptr;
  }

  // The session of the user ANumero (0: of the server's administrator, no
  // user of the base), with the security right unless ADroit is false.
  void OuvrirSession(uint32_t ANumero, bool ADroit = true) {
    TCreationSessionUtilisateur creation;
    // A user's identity is built from the identifier that GetIdent returns for the record number,
    // not from the record number itself. The administrator's identity matches no record of the
    // base, which is what the missing-user test needs.
    if (ANumero != 0)
      creation.Qui = std::make_unique<TQuiUTI>(Gestion, static_cast<int32_t>(Banc.Utilisateurs().GetIdent(ANumero)));
    else
      creation.Qui = std::make_unique<TQuiAdminServeur>(77);
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer(std::move(creation));
    // The right is an extension of the session, and without it the service answers "Droits
    // insuffisants". The same Droit object serves each session opened, so what a test puts in
    // Refuses still holds after a change of user.
    if (ADroit) session->AjouterExtension(IDroitGestionSecuriteUTI::IID, Droit);
    // Granted even when ADroit is false, so that a refused notification can be put down to the
    // missing security right and not to this one.
    session->AjouterExtension(IDroitGestionNotifsApplicatives::IID, Creer<TDroitGestionNotifsApplicativesApplication>());
    // Replacing the session here changes the caller of the next operation. The services are not
    // rebuilt, so a test can switch from one user to the other between two calls.
    Banc.Accesseur->Session = session;
  }

  // Converts the same instant that the service's clock returns. A date written by the service can
  // thus be compared with this value for strict equality.
  TDateTime Date() const { return HorodatageUtcMsEnDateTime(MaintenantUtc, false); }
  TXiSourceConnexionConnue& Sources() const { return *Banc.Base->GetTable<TXiSourceConnexionConnue>(); }
  // Reads the user again at each call, so an expectation sees what was written to the base and not
  // a copy taken before the operation.
  TypeGestionDoubleAuthentification DoubleAuth(uint32_t ANumero) const {
    return Banc.Utilisateur(ANumero).GestionDoubleAuthentification;
  }
  // The stored PIN cannot be compared as text, so the code is submitted to the check of the
  // two-factor data. An erased or replaced PIN simply gives false.
  bool PIN(uint32_t ANumero, StringView ACode) const {
    return DoubleAuth(ANumero).VerifierCodePIN(TypeMotDePasseOffusque(ACode), Banc.Base->GetFournisseurChiffreurs());
  }
  // Writes the record directly in the table, without going through a service or a right. Both
  // dates receive ADate, so that a later difference between them shows which one the service
  // changed. The returned number identifies the record in the tests.
  uint32_t CreerSource(uint32_t AUtilisateur, StringView AIdentifiant, StringView ASysteme, StringView ASaisi,
                       TDateTime ADate) {
    TypeSourceConnexionConnue source;
    Sources().PreparerNouvelArticle(&source);
    source.NumeroUtilisateur = AUtilisateur;
    source.Genre = GSC_Navigateur;
    source.IdentifiantSysteme = Banc.Base->ChiffrerChaine(AIdentifiant);
    source.LibelleSysteme = Banc.Base->ChiffrerChaine(ASysteme);
    source.LibelleSaisi = Banc.Base->ChiffrerChaine(ASaisi);
    source.DatePremiereConnexion = ADate;
    source.DateDerniereConnexion = ADate;
    return Sources().CreerArticle(source);
  }
  // Deciphers the three texts so that the expectations can be written in plain literals. The
  // number must be that of an existing record; tests about deleted devices use Contenu instead,
  // which gives null.
  TypeSourceClaire Source(uint32_t ANumero) const {
    const TypeSourceConnexionConnue source = Sources().GetArticle(ANumero);
    return {source.NumeroUtilisateur,
            StringVersUtf8(Banc.Base->DechiffrerChaine(source.IdentifiantSysteme)),
            StringVersUtf8(Banc.Base->DechiffrerChaine(source.LibelleSysteme)),
            StringVersUtf8(Banc.Base->DechiffrerChaine(source.LibelleSaisi)),
            source.DatePremiereConnexion,
            source.DateDerniereConnexion};
  }
  // "<kind> <title> | <message> -> <targets>" for each notification.
  std::vector<std::string> Notifications() const {
    const TXiNotificationApplicative& notifications = *Banc.Base->GetTable<TXiNotificationApplicative>();
    const TXiCibleNotificationApplicative& cibles = *Banc.Base->GetTable<TXiCibleNotificationApplicative>();
    std::vector<std::string> lignes;
    // The order of the numbers becomes the order of the lines. The tests count on it: the support
    // reset takes the last line as the newest notification.
    for (const uint32_t numero : notifications.GetNumerosArticles()) {
      const TypeNotificationApplicativeCP notification = notifications.GetArticle(numero);
      const TypeGenreNotificationApplicative genre = notification.GenreNotifApp;
      // A kind other than the two expected prints "autre", which fails the comparison with the
      // expected line instead of passing unseen.
      std::string ligne = std::string(genre == GNotifApp_Securite          ? "GNotifApp_Securite"
                                      : genre == GNotifApp_AnalyseSecurite ? "GNotifApp_AnalyseSecurite"
                                                                           : "autre") +
                          " " +
                          StringVersUtf8(notifications.DechiffrerChaine(notification.Titre)) + " | " +
                          StringVersUtf8(notifications.DechiffrerChaine(notification.Message)) + " ->";
      // The record numbers of the recipients end the line, so one recipient too many adds a number
      // and breaks the equality.
      for (const uint32_t cible : cibles.GetUtilisateursDeNotification(numero)) ligne += " " + std::to_string(cible);
      // The expiry is checked here for each notification read: seven days after the current time
      // of the test clock. A test that moved the clock between the creation and this reading would
      // fail on this line.
      EXPECT_DOUBLE_EQ(notification.DateExpiration, Date() + 7);
      lignes.push_back(ligne);
    }
    return lignes;
  }

  // Declared first because the initialiser of Gestion uses Banc.Base. Members are destroyed in
  // reverse order, so the bench also outlives everything built on it.
  test::TBancUtilisateursDeTest Banc;
  const IPtr<TGestionBaseUtilisateursDeTest> Gestion = Creer<TGestionBaseUtilisateursDeTest>(Banc.Base);
  const IPtr<test::TDroitGestionSecuriteUTIDeTest> Droit = Creer<test::TDroitGestionSecuriteUTIDeTest>();
  const IPtr<test::TGestionEnvoiMailDeTest> Envoi = Creer<test::TGestionEnvoiMailDeTest>();
  const IPtr<TAbonneSecuriteDeTest> Abonne = Creer<TAbonneSecuriteDeTest>();
  const IPtr<TRappelsSecuriteDeTest> Rappels = Creer<TRappelsSecuriteDeTest>();
  int64_t MaintenantUtc = test::HorodatageUtc(2026, 5, 4, 9, 30, 0);
  IPtr<TServiceSecurisationCompteBU> Service;
  uint32_t Dupont = 0;
  uint32_t Martin = 0;
};

// The choices about the mode and the PIN: a PIN of 3 characters changes
// nothing and still succeeds; a mode other than the PIN's erases the PIN;
// a new PIN is kept as chosen, not temporary.
TEST_F(ServiceSecurisationCompteBU, TheModeAndPINChoicesAreWrittenAsTheActionsAsk) {
  // AncienPIN tells whether "2468" must still be accepted after the call, NouveauPIN whether the
  // case's own CodePIN must be. Both are false when the chosen mode erases the PIN.
  struct TCas {
    const char* Nom;
    TypeActionsIHMSecurisationCompte Actions;
    TypeModeGestionDoubleAuthentification Mode;
    const char16_t* CodePIN;
    TypeModeGestionDoubleAuthentification ModeAttendu;
    bool AncienPIN;
    bool NouveauPIN;
  };
  // The mode of a case counts only with AIHMSC_ChoixStrategie. "short PIN" and "new PIN" carry
  // MGDA_PasEncoreChoisi without that action and still end in MGDA_SaisieCodePIN, which shows that
  // the field alone is not applied.
  const TCas cas[] = {
      {"short PIN", {AIHMSC_ChoixCodePINetSource}, MGDA_PasEncoreChoisi, u"135", MGDA_SaisieCodePIN, true, false},
      {"notification only", {AIHMSC_ChoixStrategie}, MGDA_NotificationSeulement, u"", MGDA_NotificationSeulement,
       false, false},
      {"inactive", {AIHMSC_ChoixStrategie}, MGDA_Inactive, u"", MGDA_Inactive, false, false},
      {"PIN mode kept", {AIHMSC_ChoixStrategie}, MGDA_SaisieCodePIN, u"", MGDA_SaisieCodePIN, true, false},
      {"new PIN", {AIHMSC_ReinitCodePINetSource}, MGDA_PasEncoreChoisi, u"97531", MGDA_SaisieCodePIN, false, true},
      {"mode and PIN", {AIHMSC_ChoixStrategie, AIHMSC_ChoixCodePINetSource}, MGDA_SaisieCodePIN, u"97531",
       MGDA_SaisieCodePIN, false, true},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TypeUtilisateur dupont = Banc.Utilisateur(Dupont);
    // Puts "2468" back before each case. Without it the PIN erased by "notification only" would
    // still be missing in "PIN mode kept", which expects the old PIN to be accepted.
    dupont.GestionDoubleAuthentification.AffecterCodePIN(TypeMotDePasseOffusque(u"2468"),
                                                         Banc.Base->GetFournisseurChiffreurs(), true);
    Banc.Utilisateurs().ModifierArticle(Dupont, dupont);
    Rappels->Appels.clear();
    TypeInfosSecurisationCompte infos;
    infos.FActions = c.Actions;
    infos.AffecterStrategieChoisie(c.Mode);
    infos.FCodePIN = TypeMotDePasseOffusque(StringView(c.CodePIN));
    Service->EnregistrerChoixUtilisateur(Rappels, infos);
    EXPECT_EQ(Rappels->Appels, std::vector<std::string>{"SignalerSucces"});
    EXPECT_EQ(DoubleAuth(Dupont).Mode, c.ModeAttendu);
    EXPECT_EQ(PIN(Dupont, u"2468"), c.AncienPIN);
    // For the cases with an empty CodePIN this also checks that an empty code is not accepted. For
    // "short PIN" it checks that "135" was not stored although the call reported success.
    EXPECT_EQ(PIN(Dupont, c.CodePIN), c.NouveauPIN);
    if (c.NouveauPIN) {
      EXPECT_FALSE(DoubleAuth(Dupont).Temporaire_);
    }
  }
  // A mode imposed by the policy applies without the user's action.
  TypeInfosSecurisationCompte impose = TypeInfosSecurisationCompte::CreatePourAffectationMode(MGDA_Inactive);
  // With the actions emptied, the imposed change flag is all that can make the mode apply. The
  // last case left Dupont in PIN mode, so reaching MGDA_Inactive is a real change.
  impose.FActions = {};
  impose.FChangementStrategieImpose = true;
  // This operation is called with no callback here, so the outcome can be read only in the base.
  // The support reset, on the contrary, refuses a null callback.
  Service->EnregistrerChoixUtilisateur(nullptr, impose);
  EXPECT_EQ(DoubleAuth(Dupont).Mode, MGDA_Inactive);
}

// The device of the choices, against Dupont's browser "id-1" ("Firefox",
// typed "Bureau") known since a day before: the same labels under a new
// identifier keep the record with both dates reset; the same identifier
// with a new typed label renames it; anything else is a new device. An empty
// typed label, or no registration asked, changes nothing.
TEST_F(ServiceSecurisationCompteBU, TheDeviceOfTheChoicesIsFoundByItsLabelsThenByItsIdentifier) {
  struct TCas {
    const char* Nom;
    TypeActionIHMSecurisationCompte Action;
    bool Enregistrer;
    const char16_t* Identifiant;
    const char16_t* Systeme;
    const char16_t* Saisi;
    std::vector<TypeSourceClaire> Attendues;  // filled below with the dates
  };
  // A TDateTime counts in days, so subtracting 1 gives the same time on the day before.
  const TDateTime hier = Date() - 1;
  const TDateTime maintenant = Date();
  // The device actions are spread over the cases, so each is tried at least once. Traced on
  // "renamed": "id-1" is known but "Maison" is not, so the label changes, the first date stays at
  // yesterday and the last date becomes today. With "id-2" under the known labels both dates
  // become today.
  const TCas cas[] = {
      {"new identifier", AIHMSC_SaisieCodePINetSource, true, u"id-2", u"Firefox", u"Bureau",
       {{Dupont, "id-2", "Firefox", "Bureau", maintenant, maintenant}}},
      {"renamed", AIHMSC_SaisieSourcePourNotifSeulement, true, u"id-1", u"Firefox", u"Maison",
       {{Dupont, "id-1", "Firefox", "Maison", hier, maintenant}}},
      {"another device", AIHMSC_ChoixCodePINetSource, true, u"id-3", u"Chrome", u"Portable",
       {{Dupont, "id-1", "Firefox", "Bureau", hier, hier}, {Dupont, "id-3", "Chrome", "Portable", maintenant, maintenant}}},
      {"empty typed label", AIHMSC_SaisieCodePINetSource, true, u"id-4", u"Firefox", u"",
       {{Dupont, "id-1", "Firefox", "Bureau", hier, hier}}},
      {"no registration", AIHMSC_SaisieCodePINetSource, false, u"id-5", u"Firefox", u"Bureau",
       {{Dupont, "id-1", "Firefox", "Bureau", hier, hier}}},
      {"no device action", AIHMSC_ChoixStrategie, true, u"id-6", u"Firefox", u"Bureau",
       {{Dupont, "id-1", "Firefox", "Bureau", hier, hier}}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Each case starts from an empty table, then gets the same two records back. Otherwise the
    // "id-3" device added by one case would be counted in the next.
    for (const uint32_t numero : Sources().GetNumerosArticles()) Sources().SupprimerArticle(numero);
    const uint32_t connue = CreerSource(Dupont, u"id-1", u"Firefox", u"Bureau", hier);
    // Martin's twin of the same device is never touched.
    const uint32_t autre = CreerSource(Martin, u"id-1", u"Firefox", u"Bureau", hier);
    TypeInfosSecurisationCompte infos = TypeInfosSecurisationCompte::Create(TypeMotDePasseOffusque(c.Identifiant));
    infos.FAvecEnregistrementSource = c.Enregistrer;
    infos.AjouterAction(c.Action);
    // This is the mode Dupont already has, so the case carrying AIHMSC_ChoixStrategie changes
    // nothing else and leaves only the devices to look at.
    infos.AffecterStrategieChoisie(MGDA_SaisieCodePIN);
    infos.FGenreSourceConnexion = GSC_Navigateur;
    infos.FLibelleSysteme = TypeMotDePasseOffusque(StringView(c.Systeme));
    infos.FLibelleSaisi = TypeMotDePasseOffusque(StringView(c.Saisi));
    Rappels->Appels.clear();
    Service->EnregistrerChoixUtilisateur(Rappels, infos);
    EXPECT_EQ(Rappels->Appels, std::vector<std::string>{"SignalerSucces"});
    std::vector<TypeSourceClaire> dupont;
    for (const uint32_t numero : Sources().GetNumerosParUtilisateur(Dupont)) dupont.push_back(Source(numero));
    // Sorting by identifier makes the comparison independent of the order in which the table gives
    // the numbers. The expected lists are written in that order, "id-1" before "id-3".
    std::sort(dupont.begin(), dupont.end(),
              [](const TypeSourceClaire& A, const TypeSourceClaire& B) { return A.Identifiant < B.Identifiant; });
    EXPECT_EQ(dupont, c.Attendues);
    // A device found keeps its record.
    EXPECT_NE(Sources().Contenu(connue), nullptr);
    EXPECT_EQ(Source(autre), (TypeSourceClaire{Martin, "id-1", "Firefox", "Bureau", hier, hier}));
  }
}

// A personalised password the policy refuses fails the whole call through
// the callback: the mode chosen with it is not kept. One it accepts is
// kept as personalised.
TEST_F(ServiceSecurisationCompteBU, ThePersonalisedPasswordFollowsThePolicyAndFailsTheCallWhole) {
  // The mode and the password travel in one object and therefore in one call. This is what lets
  // the test see whether the refusal of the second also holds back the first.
  TypeInfosSecurisationCompte infos = TypeInfosSecurisationCompte::CreatePourAffectationMode(MGDA_Inactive);
  infos.AjouterAction(AIHMSC_PersonnalisationMotDePasse);
  infos.FMotDePassePersonnalise = TypeMotDePasseOffusque(u"court");
  Service->EnregistrerChoixUtilisateur(Rappels, infos);
  EXPECT_EQ(Rappels->Appels,
            std::vector<std::string>{"SignalerEchec Ce mot de passe ne satisfait pas les contraintes de sécurité"});
  // Still the mode given by the fixture, although MGDA_Inactive was part of the same call: nothing
  // of the call was kept.
  EXPECT_EQ(DoubleAuth(Dupont).Mode, MGDA_SaisieCodePIN);

  // The same object is sent again with only the password replaced. The mode it still carries is
  // applied this time, so the earlier refusal was due to the password alone.
  infos.FMotDePassePersonnalise = TypeMotDePasseOffusque(u"assez-long-1");
  Rappels->Appels.clear();
  Service->EnregistrerChoixUtilisateur(Rappels, infos);
  EXPECT_EQ(Rappels->Appels, std::vector<std::string>{"SignalerSucces"});
  EXPECT_EQ(DoubleAuth(Dupont).Mode, MGDA_Inactive);
  const TypeSecretAuthentification secret = Banc.Utilisateur(Dupont).SecretAuthentification;
  EXPECT_TRUE(secret.VerifierMotDePasse(u"assez-long-1"));
  EXPECT_TRUE(secret.EstUnMotDePassePersonnalise());
}

// Without the security right every operation raises "Droits insuffisants"
// before its callback is used; a session that stands for no user of the
// base fails the caller's operations through their callback with "Erreur
// inattendue", and its notification is silently dropped.
TEST_F(ServiceSecurisationCompteBU, TheRightIsRaisedAndAMissingUserIsReportedThroughTheCallback) {
  const uint32_t source = CreerSource(Dupont, u"id-1", u"Firefox", u"Bureau", Date());
  // The calls are wrapped once and run under two different sessions below. They capture by
  // reference and act for the session open at the moment they run, not the one open when the list
  // is built.
  const auto appels = std::vector<std::pair<const char*, std::function<void()>>>{
      {"choices", [&] { Service->EnregistrerChoixUtilisateur(Rappels, TypeInfosSecurisationCompte{}); }},
      {"delete", [&] { Service->SupprimerSourceConnexionConnue(Rappels, source); }},
      {"password", [&] { Service->AffecterMotDePassePersonnalise(Rappels, TypeMotDePasseOffusque(u"assez-long-1")); }},
      {"login", [&] { Service->ModifierLogin(Rappels, TypeLoginOffusque(u"jdupont")); }},
      {"rename",
       [&] {
         Service->RenommerSourceConnexionConnue(Rappels, GSC_Navigateur, Banc.Base->ChiffrerChaine(u"id-1"),
                                                Banc.Base->ChiffrerChaine(u"Maison"));
       }},
      {"support reset", [&] { Service->ModificationMotDePassePINSurDemandeSAV(Rappels, true, false, false); }},
      {"last connection", [&] { Service->MettreAJourDateDerniereConnexion(source); }},
      {"reset code", [&] { Service->DemanderReinitialisationCodePIN(); }},
      {"code check", [&] { Service->VerifierCodeReinitialisationPIN(TypeMotDePasseOffusque(u"234567"), Rappels); }},
      {"notification", [&] { Service->CreerNotificationApplicative(u"Titre", u"Message", false); }},
  };
  // Dupont remains the caller and only the right is withdrawn, so the refusals cannot come from an
  // unknown user.
  OuvrirSession(Dupont, false);
  for (const auto& [nom, appel] : appels) {
    SCOPED_TRACE(nom);
    // The exception is caught by hand rather than with EXPECT_THROW because its message is checked
    // too. A call that returns normally is recorded as a failure and the loop goes on to the next
    // operation.
    try {
      appel();
      ADD_FAILURE() << "refus attendu";
    } catch (const EExceptionDroitsInsuffisants& e) {
      EXPECT_EQ(e.Message(), u"Droits insuffisants");
    }
  }
  // One check for all the refused calls: the refusal came as an exception and was not also sent
  // through the callback.
  EXPECT_TRUE(Rappels->Appels.empty());

  // This session does hold the security right, so the failures below come from the caller having
  // no record in the base.
  OuvrirSession(0);
  // The operations that work on the caller's own account. The names are compared as strings, since
  // comparing the char pointers would compare addresses.
  for (const char* nom : {"choices", "password", "login", "rename"}) {
    SCOPED_TRACE(nom);
    Rappels->Appels.clear();
    for (const auto& [n, appel] : appels)
      if (std::string(n) == nom) appel();
    EXPECT_EQ(Rappels->Appels, std::vector<std::string>{"SignalerEchec Erreur inattendue"});
  }
  Rappels->Appels.clear();
  Service->ModificationMotDePassePINSurDemandeSAV(Rappels, true, false, false);
  EXPECT_EQ(Rappels->Appels, std::vector<std::string>{"SignalerEchec Erreur inattendue"});
  // There is no callback here to carry an error and no exception is expected: the call returns
  // normally and the table stays empty.
  Service->CreerNotificationApplicative(u"Titre", u"Message", false);
  EXPECT_TRUE(Notifications().empty());
  // The login change was attempted under both sessions, and neither attempt may have touched
  // Dupont's record.
  EXPECT_EQ(Banc.Utilisateur(Dupont).SecretAuthentification.Login.GetValeur(), u"Dupont");
}

// Dupont deletes and dates his own devices; Martin's is refused, through
// the callback for a deletion, raised for the date; an absent number fails
// through the callback.
TEST_F(ServiceSecurisationCompteBU, ADeviceIsDeletedOrDatedOnlyForAUserTheSessionManages) {
  const TDateTime hier = Date() - 1;
  const uint32_t sienne = CreerSource(Dupont, u"id-1", u"Firefox", u"Bureau", hier);
  const uint32_t autre = CreerSource(Martin, u"id-2", u"Chrome", u"Maison", hier);
  // The right refuses by user number. Dupont's own devices stay open to him while anything about
  // Martin's is refused.
  Droit->Refuses = {Martin};

  Service->MettreAJourDateDerniereConnexion(sienne);
  EXPECT_EQ(Source(sienne), (TypeSourceClaire{Dupont, "id-1", "Firefox", "Bureau", hier, Date()}));
  EXPECT_THROW(Service->MettreAJourDateDerniereConnexion(autre), EExceptionDroitsInsuffisants);
  EXPECT_EQ(Source(autre).Derniere, hier);
  // Only two records exist, so this number stands for no device. The error is then the missing
  // record and not a refused right.
  EXPECT_THROW(Service->MettreAJourDateDerniereConnexion(autre + 10), EExceptionArticleInexistant);

  Service->SupprimerSourceConnexionConnue(Rappels, autre);
  Service->SupprimerSourceConnexionConnue(Rappels, sienne);
  // Deletes the same device a second time. The record is gone after the first deletion, so this
  // gives the failure for an absent number.
  Service->SupprimerSourceConnexionConnue(Rappels, sienne);
  ASSERT_EQ(Rappels->Appels.size(), 3u);
  EXPECT_EQ(Rappels->Appels[0], "SignalerEchec Droits insuffisants");
  EXPECT_EQ(Rappels->Appels[1], "SignalerSucces");
  // rfind with position 0 tests that the text begins with this prefix. The rest of the message is
  // deliberately left open.
  EXPECT_EQ(Rappels->Appels[2].rfind("SignalerEchec ", 0), 0u);
  // What remains is Martin's device alone: the refused deletion left it in place and the accepted
  // one removed Dupont's.
  EXPECT_EQ(Sources().GetNumerosArticles(), std::vector<uint32_t>{autre});
}

// The login changes through the user service; the rename through the
// two-factor service, on the caller's own device of that identifier.
TEST_F(ServiceSecurisationCompteBU, LoginAndRenameActOnTheCallerThroughTheSiblingServices) {
  Service->ModifierLogin(Rappels, TypeLoginOffusque(u"jdupont"));
  // Martin's login is already taken, so this second change must fail. The login read afterwards is
  // still "jdupont", the result of the first one.
  Service->ModifierLogin(Rappels, TypeLoginOffusque(u"Martin"));
  EXPECT_EQ(Banc.Utilisateur(Dupont).SecretAuthentification.Login.GetValeur(), u"jdupont");
  const TDateTime hier = Date() - 1;
  const uint32_t sienne = CreerSource(Dupont, u"id-1", u"Firefox", u"Bureau", hier);
  const uint32_t autre = CreerSource(Martin, u"id-2", u"Firefox", u"Bureau", hier);
  Service->RenommerSourceConnexionConnue(Rappels, GSC_Navigateur, Banc.Base->ChiffrerChaine(u"id-1"),
                                         Banc.Base->ChiffrerChaine(u"Maison"));
  // "id-2" exists in the table, but under Martin. The failure expected shows that the identifier
  // is looked up among the caller's devices and not in the whole table.
  Service->RenommerSourceConnexionConnue(Rappels, GSC_Navigateur, Banc.Base->ChiffrerChaine(u"id-2"),
                                         Banc.Base->ChiffrerChaine(u"Maison"));
  ASSERT_EQ(Rappels->Appels.size(), 4u);
  EXPECT_EQ(Rappels->Appels[0], "SignalerSucces");
  EXPECT_EQ(Rappels->Appels[1], "SignalerEchec L'identifiant Martin est déjà utilisé par un autre utilisateur.");
  EXPECT_EQ(Rappels->Appels[2], "SignalerSucces");
  // Martin's device is no device of Dupont's.
  EXPECT_EQ(Rappels->Appels[3].rfind("SignalerEchec ", 0), 0u);
  EXPECT_EQ(Source(sienne).LibelleSaisi, "Maison");
  EXPECT_EQ(Source(autre).LibelleSaisi, "Bureau");
}

// The support reset: a password drawn by the policy handed over whatever
// the flags, the PIN reset only in PIN mode, the devices deleted only with
// the PIN's reset, and one notification telling what was done. A user not
// in PIN mode fails the reset whole: the new password is rolled back.
TEST_F(ServiceSecurisationCompteBU, TheSupportResetDoesWhatItIsAskedAndTellsTheUser) {
  // The expected message is this heading followed by one line per operation done, in the order
  // password, PIN, devices. The heading stands alone when nothing was asked.
  const std::string entete =
      "Suite à une demande au service d'assistance, les opérations suivantes ont été effectuées sur votre compte :";
  const std::string motDePasse = "\r\n  - Affectation d'un mot de passe temporaire";
  const std::string pin = "\r\n  - Réinitialisation du code PIN";
  const std::string appareils = "\r\n  - Suppression de tous les appareils connus";
  struct TCas {
    const char* Nom;
    bool MotDePasse;
    bool CodePIN;
    bool Appareils;
    std::string Texte;
  };
  // The first case asks for the devices without the PIN: they are kept, and the message does not
  // mention them. The last case asks for nothing and still expects a success and a notification.
  const TCas cas[] = {
      {"password, devices without PIN", true, false, true, entete + motDePasse},
      {"PIN and devices", false, true, true, entete + pin + appareils},
      {"all", true, true, true, entete + motDePasse + pin + appareils},
      {"nothing", false, false, false, entete},
  };
  // Notifications are not removed between the cases, so the expected count grows by one at each
  // turn.
  size_t notifications = 0;
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    const uint32_t source = CreerSource(Dupont, u"id-1", u"Firefox", u"Bureau", Date());
    // Taken before the call, this stored form of the password serves to show that nothing was
    // written when no password was asked.
    const std::vector<uint8_t> ancien = Banc.Utilisateur(Dupont).SecretAuthentification.GetDefinitionMotDePasse();
    Rappels->Appels.clear();
    Service->ModificationMotDePassePINSurDemandeSAV(Rappels, c.MotDePasse, c.CodePIN, c.Appareils);
    // The password is announced in each case, even when none was asked. The PIN is announced only
    // when it is reset, and the success comes last, once the secrets have been handed over.
    std::vector<std::string> attendus{"SetMotDePasseInitial"};
    if (c.CodePIN) attendus.emplace_back("SetCodePINInitial");
    attendus.emplace_back("SignalerSucces");
    EXPECT_EQ(Rappels->Appels, attendus);
    const String tire = Rappels->MotDePasse.GetValeur();
    // The length is a minimum and not an exact value: the policy asks for at least 8 characters
    // and the drawn password may be longer.
    EXPECT_GE(tire.size(), 8u);
    const TypeSecretAuthentification secret = Banc.Utilisateur(Dupont).SecretAuthentification;
    if (c.MotDePasse) {
      EXPECT_TRUE(secret.VerifierMotDePasse(tire));
      EXPECT_FALSE(secret.EstUnMotDePassePersonnalise());
    } else {
      // A password was drawn and handed to the callback here too, but it is not the user's: the
      // stored definition is the one from before the call.
      EXPECT_EQ(secret.GetDefinitionMotDePasse(), ancien);
    }
    if (c.CodePIN) {
      // The PIN handed over must be the one stored, and it is marked temporary, unlike a PIN the
      // user chose himself.
      EXPECT_TRUE(PIN(Dupont, Rappels->CodePIN.GetValeur()));
      EXPECT_TRUE(DoubleAuth(Dupont).Temporaire_);
      EXPECT_EQ(Rappels->CodePIN.GetValeur().size(), 6u);
    }
    // The device disappears only when both flags are set. With the devices asked but not the PIN,
    // the first case, the record must still be there.
    EXPECT_EQ(Sources().Contenu(source) == nullptr, c.CodePIN && c.Appareils);
    // One notification more, telling what was done.
    const std::vector<std::string> lignes = Notifications();
    ASSERT_EQ(lignes.size(), ++notifications);
    EXPECT_EQ(lignes.back(), "GNotifApp_Securite Réinitialisation données authentification | " + c.Texte + " -> " +
                                 std::to_string(Dupont));
    // Restores the starting state for the next case: no device, and the PIN "2468" again in place
    // of the one just drawn.
    for (const uint32_t numero : Sources().GetNumerosArticles()) Sources().SupprimerArticle(numero);
    TypeUtilisateur dupont = Banc.Utilisateur(Dupont);
    dupont.GestionDoubleAuthentification.AffecterCodePIN(TypeMotDePasseOffusque(u"2468"),
                                                         Banc.Base->GetFournisseurChiffreurs(), false);
    Banc.Utilisateurs().ModifierArticle(Dupont, dupont);
  }
}

TEST_F(ServiceSecurisationCompteBU, ASupportPINResetOfAUserNotInPINModeFailsWhole) {
  TypeUtilisateur dupont = Banc.Utilisateur(Dupont);
  // Only the mode changes, while the PIN set by the fixture is not touched by the test. The
  // refusal expected below therefore follows the mode.
  dupont.GestionDoubleAuthentification.Mode = MGDA_NotificationSeulement;
  Banc.Utilisateurs().ModifierArticle(Dupont, dupont);
  const uint32_t source = CreerSource(Dupont, u"id-1", u"Firefox", u"Bureau", Date());
  const std::vector<uint8_t> ancien = dupont.SecretAuthentification.GetDefinitionMotDePasse();
  // The password is handed over before the PIN step fails, so the callback holds a password that
  // was never kept. A caller must wait for SignalerSucces before relying on a secret received.
  Service->ModificationMotDePassePINSurDemandeSAV(Rappels, true, true, true);
  EXPECT_EQ(Rappels->Appels,
            (std::vector<std::string>{"SetMotDePasseInitial",
                                      "SignalerEchec Cet utilisateur n'a pas choisi la sécurisation par code PIN"}));
  EXPECT_EQ(Banc.Utilisateur(Dupont).SecretAuthentification.GetDefinitionMotDePasse(), ancien);
  // The devices and the notification come under the same failure: the record survives, and the
  // user is not told of operations that were undone.
  EXPECT_NE(Sources().Contenu(source), nullptr);
  EXPECT_TRUE(Notifications().empty());

  // A callback that hears only the answers gets the failure raised; a nil
  // one is refused.
  try {
    // The PIN alone is asked, so that the same failure occurs. With no SignalerEchec to call, the
    // message arrives as the text of the exception.
    Service->ModificationMotDePassePINSurDemandeSAV(Creer<TRappelReponsesSeulesDeTest>(), false, true, false);
    ADD_FAILURE() << "échec attendu";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Cet utilisateur n'a pas choisi la sécurisation par code PIN");
  }
  EXPECT_THROW(Service->ModificationMotDePassePINSurDemandeSAV(nullptr, true, false, false), Exception);
  EXPECT_EQ(Banc.Utilisateur(Dupont).SecretAuthentification.GetDefinitionMotDePasse(), ancien);
}

// A device the two-factor service refuses to delete stays; the reset goes
// on.
TEST_F(ServiceSecurisationCompteBU, ADeviceThatCannotBeDeletedStaysAndTheResetSucceeds) {
  const uint32_t source = CreerSource(Dupont, u"id-1", u"Firefox", u"Bureau", Date());
  // The refusal concerns the caller himself. It blocks the deletion of his device, while the PIN
  // step of the same reset still goes through.
  Droit->Refuses = {Dupont};
  Service->ModificationMotDePassePINSurDemandeSAV(Rappels, false, true, true);
  EXPECT_EQ(Rappels->Appels,
            (std::vector<std::string>{"SetMotDePasseInitial", "SetCodePINInitial", "SignalerSucces"}));
  EXPECT_NE(Sources().Contenu(source), nullptr);
  EXPECT_TRUE(PIN(Dupont, Rappels->CodePIN.GetValeur()));
  // Shows that the right was really consulted for Dupont. Without this check, a service that never
  // tried to delete the device would pass as well.
  EXPECT_NE(std::find(Droit->Questions.begin(), Droit->Questions.end(),
                      "PeutModifierIdentification " + std::to_string(Dupont)),
            Droit->Questions.end());
}

// The reset code: mailed to Dupont's address with a 6-character code that
// the check accepts once and not twice; the subscribers hear of the
// request. A session standing for another user does not match the code.
TEST_F(ServiceSecurisationCompteBU, AResetCodeIsMailedAndAcceptedOnce) {
  Service->DemanderReinitialisationCodePIN();
  EXPECT_EQ(Abonne->Demandes, 1);
  ASSERT_EQ(Envoi->Courriers().size(), 1u);
  const TCourrierHtml& courrier = *Envoi->Courriers()[0];
  EXPECT_EQ(courrier.FObjet, u"Code de réinitialisation de votre code PIN");
  const String& html = courrier.GetContenuHtml();
  // The code is the text between the first bold tags of the mail. The 3 is the length of the
  // opening tag, so for "<b>ABCDEF</b>" the extraction starts at A and takes 6 characters.
  const size_t debut = html.find(u"<b>") + 3;
  const String code = html.substr(debut, html.find(u"</b>", debut) - debut);
  ASSERT_EQ(code.size(), 6u);

  // The order of the four checks matters. The right code under Martin's session and a wrong code
  // under Dupont's both give false without using the code up, which the third check then accepts.
  // The fourth repeats it and fails because it has been used.
  OuvrirSession(Martin);
  Service->VerifierCodeReinitialisationPIN(TypeMotDePasseOffusque(code), Rappels);
  OuvrirSession(Dupont);
  Service->VerifierCodeReinitialisationPIN(TypeMotDePasseOffusque(u"000000"), Rappels);
  Service->VerifierCodeReinitialisationPIN(TypeMotDePasseOffusque(code), Rappels);
  Service->VerifierCodeReinitialisationPIN(TypeMotDePasseOffusque(code), Rappels);
  EXPECT_EQ(Rappels->Appels,
            (std::vector<std::string>{"SurVerificationTerminee false", "SurVerificationTerminee false",
                                      "SurVerificationTerminee true", "SurVerificationTerminee false"}));
  // Without a callback the result has nowhere to go, so the call raises instead of returning
  // silently.
  EXPECT_THROW(Service->VerifierCodeReinitialisationPIN(TypeMotDePasseOffusque(code), nullptr), Exception);

  // A mail that cannot leave reaches the caller; a check that cannot be
  // made reaches SurErreur.
  Envoi->ErreurEnvoi = u"serveur de courrier injoignable";
  EXPECT_THROW(Service->DemanderReinitialisationCodePIN(), Exception);
  // The count is still that of the first request: the subscribers do not hear of a request whose
  // mail could not leave.
  EXPECT_EQ(Abonne->Demandes, 1);
  // Without the object that manages the reset codes no check can be made. The callback hears
  // SurErreur and not a negative result, so "could not check" stays distinct from "wrong code".
  Service->SetGestionReinitialisationsCodePIN(nullptr);
  Rappels->Appels.clear();
  Service->VerifierCodeReinitialisationPIN(TypeMotDePasseOffusque(code), Rappels);
  EXPECT_EQ(Rappels->Appels, std::vector<std::string>{"SurErreur Erreur inattendue"});
}

// A notification of the kind asked, to the caller alone, enciphered.
TEST_F(ServiceSecurisationCompteBU, ANotificationGoesToTheCallerAloneOfTheKindAsked) {
  // The last argument chooses the kind: false gives GNotifApp_Securite, true gives
  // GNotifApp_AnalyseSecurite. The caller changes between the two calls, so a notification sent to
  // both users would show two numbers on its line.
  Service->CreerNotificationApplicative(u"Connexion", u"Depuis un nouvel appareil", false);
  OuvrirSession(Martin);
  Service->CreerNotificationApplicative(u"Analyse", u"Tentatives répétées", true);
  EXPECT_EQ(Notifications(),
            (std::vector<std::string>{
                "GNotifApp_Securite Connexion | Depuis un nouvel appareil -> " + std::to_string(Dupont),
                "GNotifApp_AnalyseSecurite Analyse | Tentatives répétées -> " + std::to_string(Martin)}));
}

// The serving side's invocation journal, its lines kept as the journal file
// would hold them.
class TJournalInvocationsSecuriteDeTest : public TImplemente<TObjetInterfacable, IJournalInvocationsServices> {
 public:
  explicit TJournalInvocationsSecuriteDeTest(IPtr<tests::TJournalMemoire> AJournal)
      : TImplemente(true), FJournal(std::move(AJournal)) {}
  // Only the names of the service and of the method are written, since the interface hands over no
  // arguments. The test finds the calls by this "service.method" form.
  void TracerInvocation(StringView ANomService, StringView ANomMethode) override {
    FJournal->Ecrire(String(ANomService) + u"." + String(ANomMethode));
  }
  // The message of the exception is kept whole. A secret quoted in an error text would thus end up
  // in the lines that the test searches.
  void TracerException(const std::exception& AException, const TGUID&, int32_t, uint32_t) override {
    FJournal->Ecrire(NomClasseException(AException) + u" " + MessageException(AException));
  }
  void TracerInformation(StringView AInformation) override { FJournal->Ecrire(AInformation); }

 private:
  IPtr<tests::TJournalMemoire> FJournal;
};

// Called through the proxies of the in-process connection, as a client
// calls: the PINs typed, the password and PIN a support reset draws and the
// reset code mailed reach neither the serving side's invocation journal nor
// the debug output, on success or on failure.
TEST_F(ServiceSecurisationCompteBU, NoSecretReachesTheJournalOrTheDebugOutput) {
  // Created only when the bench has not registered one already, and before the connection loads
  // its proxies.
  if (!Banc.Services->ProxyRecense(IServiceGestionProxies::IID))
    CreerService<TServiceGestionProxies>(Banc.Services, IPtr<IGestionDonneesAnnexes>());
  const IPtr<tests::TJournalMemoire> journal = Creer<tests::TJournalMemoire>();
  // The journal is installed on the serving side before the first call, so each call made through
  // the proxies can leave its trace.
  Banc.Services->FJournalInvocations = Creer<TJournalInvocationsSecuriteDeTest>(journal);
  const IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(0x4, Banc.Services);
  // Both ends of the connection receive the same serialisation context, so that what one side
  // writes can be read by the other.
  connexion->CoteAppelant().SetContexteSerialisation(Banc.NetBase->GetContexteSerialisation());
  connexion->CoteServeur().SetContexteSerialisation(Banc.NetBase->GetContexteSerialisation());
  TListeProxiesServicesInvocables proxies;
  connexion->ChargerProxies(proxies);
  IPtr<IServiceSecurisationCompteBU> service = proxies.GetService<IServiceSecurisationCompteBU>();
  // A null proxy would be dereferenced by the calls that follow, so the test stops here.
  ASSERT_TRUE(service);

  // The two values typed by the test. The second is passed as a PIN in the refused call near the
  // end, despite its wording. The drawn secrets join the list as they appear; "court" is not among
  // the values searched for.
  std::vector<String> secrets{u"80753", u"mot-de-passe-refuse"};
  // The capture covers the calls made from here on, both those that succeed and those that fail.
  testing::internal::CaptureStderr();
  service->EnregistrerChoixUtilisateur(Rappels, TypeInfosSecurisationCompte::CreatePourAffectationCodePin(
                                                    TypeMotDePasseOffusque(secrets[0])));
  TypeInfosSecurisationCompte refuse;
  refuse.AjouterAction(AIHMSC_PersonnalisationMotDePasse);
  refuse.FMotDePassePersonnalise = TypeMotDePasseOffusque(u"court");
  service->EnregistrerChoixUtilisateur(Rappels, refuse);
  service->ModificationMotDePassePINSurDemandeSAV(Rappels, true, true, false);
  // Copied at once, because the reset attempted for Martin below replaces the password held by
  // Rappels.
  secrets.push_back(Rappels->MotDePasse.GetValeur());
  secrets.push_back(Rappels->CodePIN.GetValeur());
  service->DemanderReinitialisationCodePIN();
  ASSERT_EQ(Envoi->Courriers().size(), 1u);
  const String& html = Envoi->Courriers()[0]->GetContenuHtml();
  const size_t debut = html.find(u"<b>") + 3;
  secrets.push_back(html.substr(debut, html.find(u"</b>", debut) - debut));
  service->VerifierCodeReinitialisationPIN(TypeMotDePasseOffusque(secrets.back()), Rappels);
  // A failure in the journal: a PIN reset of a user not in PIN mode, whose
  // remote callback carries only the answers, so that the failure comes
  // back as the call's own.
  OuvrirSession(Martin);
  EXPECT_THROW(service->ModificationMotDePassePINSurDemandeSAV(Rappels, true, true, false), Exception);
  // The failed reset had already drawn a password and handed it over. It was not kept for Martin,
  // but it must stay out of the journal like the others.
  secrets.push_back(Rappels->MotDePasse.GetValeur());
  OuvrirSession(Dupont, false);
  // The refusal comes after the PIN has crossed the connection, so this checks that the failure's
  // trace does not carry the argument.
  EXPECT_THROW(service->EnregistrerChoixUtilisateur(Rappels, TypeInfosSecurisationCompte::CreatePourAffectationCodePin(
                                                                 TypeMotDePasseOffusque(secrets[1]))),
               EExceptionDroitsInsuffisants);
  // The capture ends before the expectations, so text printed by a failing one is not mistaken for
  // debug output of the services.
  const std::string sortieErreur = testing::internal::GetCapturedStderr();
  // The proxies are released while the connection they came from is still alive. The journal is
  // then taken off the bench; its lines stay readable through the local pointer.
  service = nullptr;
  proxies.Vider();
  Banc.Services->FJournalInvocations = nullptr;

  const std::vector<String>& lignes = journal->Lignes;
  const auto contient = [&](StringView ATexte) {
    for (const String& ligne : lignes)
      if (ligne.find(ATexte) != String::npos) return true;
    return false;
  };
  // The support reset that succeeds leaves no SignalerSucces here, unlike in a direct call,
  // because the callback seen across the connection carries only the answers. The last entry is
  // the password drawn for Martin before his reset failed.
  EXPECT_EQ(Rappels->Appels,
            (std::vector<std::string>{"SignalerSucces",
                                      "SignalerEchec Ce mot de passe ne satisfait pas les contraintes de sécurité",
                                      "SetMotDePasseInitial", "SetCodePINInitial", "SurVerificationTerminee true",
                                      "SetMotDePasseInitial"}));
  // These three checks show that the journal really recorded calls and failures. On an empty
  // journal, the search for secrets below would succeed without proving anything.
  EXPECT_TRUE(contient(u"Cet utilisateur n'a pas choisi la sécurisation par code PIN"));
  EXPECT_TRUE(contient(u"IServiceSecurisationCompteBU.ModificationMotDePassePINSurDemandeSAV"));
  EXPECT_TRUE(contient(u"Droits insuffisants"));
  // The texts and the secrets are put in lower case before the search, so a secret written out in
  // another case is found too.
  const String erreurs = EnMinuscules(Utf8VersString(sortieErreur));
  for (const String& secret : secrets) {
    SCOPED_TRACE(StringVersUtf8(secret));
    // An empty text is found at the start of any line, so a secret that was not collected would
    // give a misleading failure below. Stopping here names the real cause.
    ASSERT_FALSE(secret.empty());
    const String cherche = EnMinuscules(secret);
    for (const String& ligne : lignes) EXPECT_EQ(EnMinuscules(ligne).find(cherche), String::npos) << StringVersUtf8(ligne);
    EXPECT_EQ(erreurs.find(cherche), String::npos);
  }
}

}  // namespace
}  // namespace ql::test_ServiceSecurisationCompteBU
