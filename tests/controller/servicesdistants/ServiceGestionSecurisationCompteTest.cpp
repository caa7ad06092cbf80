// The account-securing service served over the in-process connection, as a
// client program calls it: the real account-securing manager of one user of
// a real user base in the calling session, its modifier a recording double
// that answers as the test says (success, a failure, or nothing), and a wait
// that moves a manual clock between two checks.
#include "controller/servicesdistants/ServiceGestionSecurisationCompte.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "framework/boucle/BouclePrincipale.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/chiffrement/ExceptionChiffrement.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/SessionUtilisateurSimple.h"
#include "tests/comm/interlocuteurs/BancInvocateurs.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/securisationcompte/SecurisationCompteDeTest.h"
#include "tests/security/securisationcompte/GestionSecurisationCompteServeurDeTest.h"
#include "tests/security/securisationcompte/PkiEmployeDeTest.h"

namespace ql::test {
// The bench's own service, which this program serves nowhere else.
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceDistant)
}  // namespace ql::test

namespace ql::test_ServiceGestionSecurisationCompte {
namespace {

// A wait that moves the manual clock by 10000 ms between two checks of its
// condition, instead of sleeping.
class TAttenteHorloge : public TImplemente<TObjetInterfacable, IAttente> {
 public:
  explicit TAttenteHorloge(test::THorlogeManuelle& AHorloge) : TImplemente(true), FHorloge(AHorloge) {}

  void Reveiller(TQLThread*) override {}
  void Attendre(const IPtr<IConditionFinDAttente>& ACondition, int64_t) override {
    for (int tour = 0; !ACondition->EstAtteinte(false, false); ++tour) {
      if (tour == 1000) throw Exception(u"the wait never ends");
      FHorloge.Maintenant += 10000;
    }
  }
  bool EstEnAttente() override { return false; }
  void* DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(void*) override {}

 private:
  test::THorlogeManuelle& FHorloge;
};

// How the modifier answers the operations that report through a callback
// (Retenue: not now, the callback kept in Retenu).
enum class TReponse { Succes, Echec, Aucune, Retenue };

// The recording modifier of the engine's tests, answering as told. The
// support reset hands out the password MotDePasseSAV and the PIN "246824".
class TModificateurEssai : public test::TModificateurDeTest {
 public:
  void EnregistrerChoixUtilisateur(const IPtr<ICallbackStatutOperation>& ACallback,
                                   const TypeInfosSecurisationCompte& AInfos) override {
    TModificateurDeTest::EnregistrerChoixUtilisateur(nullptr, AInfos);
    Repondre(ACallback);
  }
  void SupprimerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>& ACallback, uint32_t ANumero) override {
    TModificateurDeTest::SupprimerSourceConnexionConnue(nullptr, ANumero);
    Repondre(ACallback);
  }
  void AffecterMotDePassePersonnalise(const IPtr<ICallbackStatutOperation>& ACallback,
                                      const TypeMotDePasseOffusque& AMotDePasse) override {
    TModificateurDeTest::AffecterMotDePassePersonnalise(nullptr, AMotDePasse);
    Repondre(ACallback);
  }
  void ModifierLogin(const IPtr<ICallbackStatutOperation>& ACallback, const TypeLoginOffusque& ALogin) override {
    TModificateurDeTest::ModifierLogin(nullptr, ALogin);
    Repondre(ACallback);
  }
  void RenommerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>& ACallback, TypeGenreSourceConnexion AGenre,
                                     const TypeChaineChiffree& AIdentifiant,
                                     const TypeChaineChiffree& ALibelle) override {
    TModificateurDeTest::RenommerSourceConnexionConnue(nullptr, AGenre, AIdentifiant, ALibelle);
    Repondre(ACallback);
  }
  void ModificationMotDePassePINSurDemandeSAV(const IPtr<ICallbackReinitialisationMdpPin>& ACallback,
                                              bool AChangementMotDePasse, bool AChangementCodePIN,
                                              bool ASuppressionSourcesConnexion) override {
    TModificateurDeTest::ModificationMotDePassePINSurDemandeSAV(ACallback, AChangementMotDePasse, AChangementCodePIN,
                                                                ASuppressionSourcesConnexion);
    ACallback->SetMotDePasseInitial(TypeMotDePasseOffusque(MotDePasseSAV));
    Repondre(Interroger<ICallbackStatutOperation>(ACallback));
  }

  TReponse Reponse = TReponse::Succes;
  String MotDePasseSAV = u"Mdp&<\"42>";
  IPtr<ICallbackStatutOperation> Retenu;

 private:
  void Repondre(const IPtr<ICallbackStatutOperation>& ACallback) {
    ASSERT_TRUE(ACallback);
    if (Reponse == TReponse::Retenue) Retenu = ACallback;
    if (Reponse == TReponse::Succes) ACallback->SignalerSucces();
    if (Reponse == TReponse::Echec) ACallback->SignalerEchec(u"Refus de la base");
  }
};

// A neutral manager whose preferences hold one known device.
class TGestionPreferencesEssai : public tests::TGestionSecurisationCompteServeurDeTest {
 public:
  TypeInfosSaisiePreferencesSecurisationCompte GetInfosPourSaisiePreferences() override {
    TypeInfosSaisiePreferencesSecurisationCompte infos;
    TypeAffSourceConnexionConnue source;
    source.Genre = GSC_ClientLourd;
    source.IdentifiantSysteme = TypeMotDePasseOffusque(u"POSTE-1");
    source.LibelleSysteme = TypeMotDePasseOffusque(u"PC-42");
    source.LibelleSaisi = TypeMotDePasseOffusque(u"Bureau");
    source.DatePremiereConnexion = 46000.5;
    source.DateDerniereConnexion = 46095.25;
    infos.SourcesConnexionsConnues.push_back(std::move(source));
    infos.ModesPossibles = {MGDA_Inactive, MGDA_SaisieCodePIN};
    infos.ModeChoisi = MGDA_SaisieCodePIN;
    infos.CodePINRenseigne = true;
    infos.LoginModifiable = true;
    infos.TailleMinMotDePasse = 8;
    infos.Nom = u"Dupont";
    infos.Login = TypeLoginOffusque(u"jdupont");
    return infos;
  }
};

// One user "jdupont" of a real user base, with the password "Ancien-mdp-42"
// and the PIN "4321", under a policy allowing the three modes; the manager
// of his login sits in the session of every call.
class ServiceGestionSecurisationCompte : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(u"jdupont");
    utilisateur.Nom = u"Dupont";
    utilisateur.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(u"Ancien-mdp-42"));
    utilisateur.GestionDoubleAuthentification.AffecterCodePIN(TypeMotDePasseOffusque(u"4321"),
                                                              B.Utilisateurs->GetFournisseurChiffreurs(), false);
    utilisateur.GestionDoubleAuthentification.Mode = MGDA_SaisieCodePIN;
    Utilisateur = B.Utilisateurs->CreerArticle(utilisateur);
    TypePolitiqueSecurite politique;
    politique.GenreIndividuAuthentifiable = GIAU_Administratif;
    politique.TailleMinMotDePasse = 8;
    politique.ModesDoubleAuthentification = {MGDA_Inactive, MGDA_NotificationSeulement, MGDA_SaisieCodePIN};
    static_cast<void>(B.Base->GetTable<TXiPolitiqueSecurite>()->CreerArticle(politique));

    TParametresGestionSecurisationCompte parametres;
    parametres.LibelleCompte = u"Planning";
    parametres.GestionBaseUtilisateurs = Creer<test::TGestionBUOptionDeTest>(B.Base.get());
    parametres.Modificateur = Modificateur;
    parametres.IdentifiantSysteme = TypeMotDePasseOffusque(u"POSTE-1");
    Gestion = Creer<test::TGestionSecurisationCompteDeTest>(std::move(parametres), Utilisateur, nullptr);
    Session->GetExtensions().AjouterExtension(IGestionSecurisationCompteServeur::IID, IPtr<IInterface>(Gestion));

    CreerService<TServiceGestionProxies>(&Services, nullptr);
    CreerService<TServiceGestionSecurisationCompte>(&Services, IPtr<IAccesseurLectureSessionCourante>(Courante),
                                                    IPtr<IAttente>(Attente), IPtr<IHorlogeTicks>(Horloge));
    Connexion->CoteServeur().SetSession(Courante, Session);
    Proxy->SetInvocateur(Connexion->GetInvocateur());
    Service = Interroger<IServiceGestionSecurisationCompte>(IPtr<IInterface>(Proxy));
    ASSERT_TRUE(Service);
  }
  void TearDown() override {
    Service = nullptr;
    Proxy = nullptr;
    Services.Vider();
  }

  void RemplacerGestion(const IPtr<IGestionSecurisationCompteServeur>& AGestion) {
    Session->GetExtensions().SupprimerExtension(IGestionSecurisationCompteServeur::IID);
    if (AGestion) Session->GetExtensions().AjouterExtension(IGestionSecurisationCompteServeur::IID, AGestion);
  }

  // Every operation of the service, by name, with harmless arguments.
  std::vector<std::pair<std::string, std::function<void()>>> Operations() {
    IServiceGestionSecurisationCompte& s = *Service;
    const TypeMotDePasseOffusque texte(u"Texte-1234");
    return {
        {"DemanderReinitialisationCodePIN", [&s] { s.DemanderReinitialisationCodePIN(); }},
        {"VerifierCodeReinitialisationPIN",
         [&s, texte] { static_cast<void>(s.VerifierCodeReinitialisationPIN(texte)); }},
        {"VerifierCodePIN", [&s, texte] { static_cast<void>(s.VerifierCodePIN(texte)); }},
        {"NouveauMotDePasseIdentiqueALAncien",
         [&s, texte] { static_cast<void>(s.NouveauMotDePasseIdentiqueALAncien(texte)); }},
        {"LibellesSourceConnexionDejaConnus",
         [&s, texte] { static_cast<void>(s.LibellesSourceConnexionDejaConnus(texte, texte)); }},
        {"EnregistrerChoixUtilisateur",
         [&s, texte] { s.EnregistrerChoixUtilisateur(TypeInfosSecurisationCompte::Create(texte)); }},
        {"IgnorerActionsDoubleAuthentificationPosteEmploye",
         [&s] { s.IgnorerActionsDoubleAuthentificationPosteEmploye({1, 2, 3}); }},
        {"GetInfosPourSaisiePreferences", [&s] { static_cast<void>(s.GetInfosPourSaisiePreferences()); }},
        {"AffecterModeDoubleAuthentification", [&s] { s.AffecterModeDoubleAuthentification(MGDA_Inactive); }},
        {"AffecterCodePIN", [&s] { s.AffecterCodePIN(TypeMotDePasseOffusque(u"8642")); }},
        {"RenommerSourceConnexionConnue",
         [&s, texte] { s.RenommerSourceConnexionConnue(GSC_ClientLourd, texte, texte); }},
        {"SupprimerSourceConnexionConnue", [&s, texte] { s.SupprimerSourceConnexionConnue(GSC_ClientLourd, texte); }},
        {"VerifierMotDePasseActuel", [&s, texte] { static_cast<void>(s.VerifierMotDePasseActuel(texte)); }},
        {"AffecterMotDePassePersonnalise", [&s] { s.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(u"Nouveau-mdp-7")); }},
        {"ControlerNouveauLogin",
         [&s] {
           String message;
           static_cast<void>(s.ControlerNouveauLogin(TypeLoginOffusque(u"jdurand"), message));
         }},
        {"ModifierLogin", [&s] { s.ModifierLogin(TypeLoginOffusque(u"jdurand")); }},
        {"RecupererDefiEmployeASigner", [&s] { static_cast<void>(s.RecupererDefiEmployeASigner()); }},
        {"ModificationMotDePassePINSurDemandeSAV",
         [&s] { static_cast<void>(s.ModificationMotDePassePINSurDemandeSAV(true, true, true, {1, 2, 3})); }},
    };
  }

  TBaseUtilisateursDeTest B;
  uint32_t Utilisateur = 0;
  IPtr<TModificateurEssai> Modificateur = Creer<TModificateurEssai>();
  IPtr<test::TGestionSecurisationCompteDeTest> Gestion;
  IPtr<test::THorlogeManuelle> Horloge = Creer<test::THorlogeManuelle>();
  IPtr<TAttenteHorloge> Attente = Creer<TAttenteHorloge>(*Horloge);
  TListeProxiesServicesInvocables Services;  // the server's: outlives the calls
  IPtr<TGestionSessionCourante> Courante = Creer<TGestionSessionCourante>();
  IPtr<TSessionUtilisateurSimple> Session = Creer<TSessionUtilisateurSimple>();
  IPtr<TConnexionBoucleLocale> Connexion = Creer<TConnexionBoucleLocale>(0x1u, &Services);
  IPtr<TProxyGeneriqueServiceInvocable> Proxy =
      TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(InfoServiceGestionSecurisationCompte(), kTousTypesClients, false);
  IPtr<IServiceGestionSecurisationCompte> Service;
};

// The contract as a client receives it: identifier, the eighteen operations
// in slot order, and the option of the account-securing step on the first
// seven only.
TEST_F(ServiceGestionSecurisationCompte, TheContractIsReceivedAsRecorded) {
  test::VerifierDescriptionContrat(Services, IServiceGestionSecurisationCompte::IID,
                                   "contrats/IServiceGestionSecurisationCompte.bin");
  const IPtr<TInfoServiceInvocable> info = InfoServiceGestionSecurisationCompte();
  std::vector<std::string> avecOption;
  for (const auto& [nom, appel] : Operations())
    if (info->MethodeParNom(Utf8VersString(nom))->AutorisationsSpeciales == kOptionSansVerificationAuthentification)
      avecOption.push_back(nom);
  EXPECT_EQ(avecOption, (std::vector<std::string>{"DemanderReinitialisationCodePIN", "VerifierCodeReinitialisationPIN",
                                                  "VerifierCodePIN", "NouveauMotDePasseIdentiqueALAncien",
                                                  "LibellesSourceConnexionDejaConnus", "EnregistrerChoixUtilisateur",
                                                  "IgnorerActionsDoubleAuthentificationPosteEmploye"}));
}

// Without a manager in the session, each operation raises the extension
// dictionary's error, which reaches the caller.
TEST_F(ServiceGestionSecurisationCompte, EveryOperationNeedsTheSessionsManager) {
  RemplacerGestion(nullptr);
  for (const auto& [nom, appel] : Operations()) {
    EXPECT_EQ(MessageLeve(appel), u"Extension non recensée {59EB816C-3A10-4683-80D3-A209BC038500}") << nom;
  }
  EXPECT_TRUE(Modificateur->Appels.empty());
}

// The checks answer from the user's record through the manager.
TEST_F(ServiceGestionSecurisationCompte, ChecksAnswerFromTheUsersRecord) {
  EXPECT_TRUE(Service->VerifierCodePIN(TypeMotDePasseOffusque(u"4321")));
  EXPECT_FALSE(Service->VerifierCodePIN(TypeMotDePasseOffusque(u"1234")));
  EXPECT_EQ(Gestion->GetNombreEchecsCodePIN(), 1u);
  for (const auto& [mdp, actuel] : std::vector<std::pair<const char16_t*, bool>>{
           {u"Ancien-mdp-42", true}, {u"ancien-mdp-42", false}, {u"Autre-mdp-1", false}}) {
    EXPECT_EQ(Service->NouveauMotDePasseIdentiqueALAncien(TypeMotDePasseOffusque(mdp)), actuel) << StringVersUtf8(mdp);
    EXPECT_EQ(Service->VerifierMotDePasseActuel(TypeMotDePasseOffusque(mdp)), actuel) << StringVersUtf8(mdp);
  }
  EXPECT_FALSE(Service->LibellesSourceConnexionDejaConnus(TypeMotDePasseOffusque(u"PC-42"),
                                                          TypeMotDePasseOffusque(u"Bureau")));

  // The message is emptied before the check, whatever the caller sent.
  String message = u"ancien message";
  EXPECT_TRUE(Service->ControlerNouveauLogin(TypeLoginOffusque(u"jdurand"), message));
  EXPECT_EQ(message, u"");

  // The reset code's check answers what the modifier said to the manager.
  EXPECT_TRUE(Service->VerifierCodeReinitialisationPIN(TypeMotDePasseOffusque(u"735942")));
  EXPECT_FALSE(Service->VerifierCodeReinitialisationPIN(TypeMotDePasseOffusque(u"000000")));
  Service->DemanderReinitialisationCodePIN();
  EXPECT_EQ(Modificateur->Appels, (std::vector<std::string>{"VerifierCodeReinitialisationPIN",
                                                            "VerifierCodeReinitialisationPIN",
                                                            "DemanderReinitialisationCodePIN"}));

  // The challenge stays the same until the manager renews it.
  const std::vector<uint8_t> defi = Service->RecupererDefiEmployeASigner();
  EXPECT_EQ(defi.size(), 16u);
  EXPECT_EQ(Service->RecupererDefiEmployeASigner(), defi);
  EXPECT_EQ(Gestion->GetDefi(), defi);
}

// The preferences travel whole, their known devices with them.
TEST_F(ServiceGestionSecurisationCompte, PreferencesTravelWithTheirKnownDevices) {
  RemplacerGestion(Creer<TGestionPreferencesEssai>());
  const TypeInfosSaisiePreferencesSecurisationCompte infos = Service->GetInfosPourSaisiePreferences();
  ASSERT_EQ(infos.SourcesConnexionsConnues.size(), 1u);
  const TypeAffSourceConnexionConnue& source = infos.SourcesConnexionsConnues[0];
  EXPECT_EQ(source.Genre, GSC_ClientLourd);
  EXPECT_EQ(source.IdentifiantSysteme.GetValeur(), u"POSTE-1");
  EXPECT_EQ(source.LibelleSysteme.GetValeur(), u"PC-42");
  EXPECT_EQ(source.LibelleSaisi.GetValeur(), u"Bureau");
  EXPECT_EQ(source.DatePremiereConnexion, 46000.5);
  EXPECT_EQ(source.DateDerniereConnexion, 46095.25);
  EXPECT_EQ(infos.ModesPossibles, (TypeModesGestionDoubleAuthentification{MGDA_Inactive, MGDA_SaisieCodePIN}));
  EXPECT_EQ(infos.ModeChoisi, MGDA_SaisieCodePIN);
  EXPECT_TRUE(infos.CodePINRenseigne);
  EXPECT_TRUE(infos.LoginModifiable);
  EXPECT_EQ(infos.TailleMinMotDePasse, 8);
  EXPECT_EQ(infos.Nom, u"Dupont");
  EXPECT_EQ(infos.Login.GetValeur(), u"jdupont");
}

// Each change of the preferences (made once the login is validated) waits
// for the user base's answer: a success returns, a failure raises its
// message, no answer raises once the clock has passed 50000 ms (checked
// every 10000 ms: the first check past it fails).
TEST_F(ServiceGestionSecurisationCompte, ChangesWaitForTheUserBasesAnswer) {
  Gestion->AffecterValide(true);
  const struct {
    const char* Nom;
    std::function<void()> Appel;
    const char* Appele;
  } changements[] = {
      {"AffecterModeDoubleAuthentification",
       [&] { Service->AffecterModeDoubleAuthentification(MGDA_NotificationSeulement); }, "EnregistrerChoixUtilisateur"},
      {"AffecterCodePIN", [&] { Service->AffecterCodePIN(TypeMotDePasseOffusque(u"8642")); },
       "EnregistrerChoixUtilisateur"},
      {"RenommerSourceConnexionConnue",
       [&] {
         Service->RenommerSourceConnexionConnue(GSC_ClientLourd, TypeMotDePasseOffusque(u"POSTE-1"),
                                                TypeMotDePasseOffusque(u"Salon"));
       },
       "RenommerSourceConnexionConnue"},
      {"SupprimerSourceConnexionConnue",
       [&] { Service->SupprimerSourceConnexionConnue(GSC_ClientLourd, TypeMotDePasseOffusque(u"POSTE-1")); },
       "SupprimerSourceConnexionConnue 0"},
      {"AffecterMotDePassePersonnalise",
       [&] { Service->AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(u"Nouveau-mdp-7")); },
       "AffecterMotDePassePersonnalise Nouveau-mdp-7"},
      {"ModifierLogin", [&] { Service->ModifierLogin(TypeLoginOffusque(u"jdurand")); }, "ModifierLogin jdurand"},
  };
  for (const auto& cas : changements) {
    SCOPED_TRACE(cas.Nom);
    for (const TReponse reponse : {TReponse::Succes, TReponse::Echec, TReponse::Aucune}) {
      Modificateur->Reponse = reponse;
      Modificateur->Appels.clear();
      const int64_t debut = Horloge->Maintenant;
      if (reponse == TReponse::Succes) cas.Appel();
      if (reponse == TReponse::Echec) {
        EXPECT_EQ(MessageLeve(cas.Appel), u"Refus de la base");
      }
      if (reponse == TReponse::Aucune) {
        EXPECT_EQ(MessageLeve(cas.Appel), u"Délai d'attente dépassé");
        EXPECT_EQ(Horloge->Maintenant - debut, 60000);
      }
      ASSERT_FALSE(Modificateur->Appels.empty());
      EXPECT_EQ(Modificateur->Appels.front(), cas.Appele);
    }
  }
  // What the manager refuses raises at once, without asking the base.
  Modificateur->Appels.clear();
  EXPECT_EQ(MessageLeve([&] { Service->AffecterModeDoubleAuthentification(MGDA_SaisieCodePIN); }),
            u"il convient d'appeler AffecterCodePIN");
  EXPECT_EQ(MessageLeve([&] { Service->AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(u"court")); }),
            u"Ce mot de passe ne satisfait pas les contraintes de sécurité");
  EXPECT_TRUE(Modificateur->Appels.empty());
}

// Recording the user's choices completes the account securing only once
// the user base has recorded them.
TEST_F(ServiceGestionSecurisationCompte, RecordedChoicesCompleteTheAccountSecuring) {
  TypeInfosSecurisationCompte infos = TypeInfosSecurisationCompte::Create(TypeMotDePasseOffusque(u"POSTE-2"));
  infos.AffecterStrategieChoisie(MGDA_SaisieCodePIN);
  for (const TReponse reponse : {TReponse::Echec, TReponse::Aucune}) {
    Modificateur->Reponse = reponse;
    EXPECT_EQ(MessageLeve([&] { Service->EnregistrerChoixUtilisateur(infos); }),
              reponse == TReponse::Echec ? u"Refus de la base" : u"Délai d'attente dépassé");
    EXPECT_FALSE(Gestion->EstValide());
  }
  Modificateur->Reponse = TReponse::Succes;
  Service->EnregistrerChoixUtilisateur(infos);
  EXPECT_TRUE(Gestion->EstValide());
  ASSERT_EQ(Modificateur->Enregistrements.size(), 3u);
  EXPECT_EQ(Modificateur->Enregistrements.back().FIdentifiantSysteme.GetValeur(), u"POSTE-2");
}

// A support staff's workstation skips the two-factor steps with its
// signature of the session's challenge, and no other.
TEST_F(ServiceGestionSecurisationCompte, OnlyTheStaffsSignatureOfTheChallengeSkipsTheSteps) {
  const tests::TCertificatEmployeDeTest certificat;
  const std::vector<uint8_t> defi = Service->RecupererDefiEmployeASigner();
  const std::vector<uint8_t> autreDefi(16, 0x5A);
  for (const auto& [cas, signature] : std::vector<std::pair<const char*, std::vector<uint8_t>>>{
           {"another key", tests::SignerDefiEmploye(defi, "autre.key")},
           {"another challenge", tests::SignerDefiEmploye(autreDefi)},
           {"empty", {}}}) {
    EXPECT_TRUE(MessageLeve([&] { Service->IgnorerActionsDoubleAuthentificationPosteEmploye(signature); })
                    .starts_with(u"La vérification de la signature a échoué"))
        << cas;
    EXPECT_FALSE(Gestion->EstValide()) << cas;
  }
  Service->IgnorerActionsDoubleAuthentificationPosteEmploye(tests::SignerDefiEmploye(defi));
  EXPECT_TRUE(Gestion->EstValide());
}

// The support reset answers the table shown to the staff: one row per
// flag, in order, the values escaped inside their attribute; a bad
// signature raises before anything is asked of the user base.
TEST_F(ServiceGestionSecurisationCompte, SupportResetAnswersTheTableOfItsFlags) {
  const tests::TCertificatEmployeDeTest certificat;
  const std::vector<uint8_t> signature = tests::SignerDefiEmploye(Service->RecupererDefiEmployeASigner());
  EXPECT_TRUE(MessageLeve([&] {
                static_cast<void>(Service->ModificationMotDePassePINSurDemandeSAV(
                    true, true, true, tests::SignerDefiEmploye(Service->RecupererDefiEmployeASigner(), "autre.key")));
              }).starts_with(u"La vérification de la signature a échoué"));
  EXPECT_TRUE(Modificateur->Appels.empty());

  const std::string champ = "<input type=\"text\" value=\"%s\" readonly style=\"color: blue; font-size: 9pt; "
                            "font-weight: bold;\"/>";
  const auto ligne = [&](const std::string& ALibelle, const std::string& AValeur) {
    std::string cellule = AValeur.empty() ? "" : champ;
    if (!cellule.empty()) cellule.replace(cellule.find("%s"), 2, AValeur);
    return "<tr><td>" + ALibelle + " :</td><td>" + cellule + "</td></tr>";
  };
  const std::string motDePasse = ligne("Nouveau mot de passe", "Mdp&amp;&lt;&quot;42&gt;");
  const std::string codePIN = ligne("Nouveau code PIN", "246824");
  const std::string suppression = ligne("Suppression sources de connexion ok", "");
  const struct {
    bool Mdp, Pin, Sources;
    std::string Table;
  } cas[] = {
      {false, false, false, "<table></table>"},
      {true, false, false, "<table>" + motDePasse + "</table>"},
      {false, true, false, "<table>" + codePIN + "</table>"},
      {false, false, true, "<table>" + suppression + "</table>"},
      {true, true, true, "<table>" + motDePasse + codePIN + suppression + "</table>"},
  };
  for (const auto& c : cas) {
    Modificateur->Appels.clear();
    EXPECT_EQ(StringVersUtf8(Service->ModificationMotDePassePINSurDemandeSAV(c.Mdp, c.Pin, c.Sources, signature)),
              c.Table);
    EXPECT_EQ(Modificateur->Appels,
              std::vector<std::string>{std::string("ModificationMotDePassePINSurDemandeSAV ") + (c.Mdp ? "1" : "0") +
                                       (c.Pin ? "1" : "0") + (c.Sources ? "1" : "0")});
  }
  // A failure of the user base raises its message; the staff gets no table.
  Modificateur->Reponse = TReponse::Echec;
  EXPECT_EQ(MessageLeve([&] {
              static_cast<void>(Service->ModificationMotDePassePINSurDemandeSAV(true, true, false, signature));
            }),
            u"Refus de la base");
  EXPECT_FALSE(Gestion->EstValide());
}

// The service served by an interlocutor (B of an in-memory channel), its
// client calling from A with a wait that runs the test's step; the calling
// session is current throughout. Its delay is 30 ms.
class ServiceGestionSecurisationCompteServi : public ServiceGestionSecurisationCompte {
 protected:
  void SetUp() override {
    ServiceGestionSecurisationCompte::SetUp();
    Courante->SetSessionCourante(Session);
    Gestion->AffecterValide(true);
    CreerService<TServiceGestionSecurisationCompte>(Banc.B->GetServices(),
                                                    IPtr<IAccesseurLectureSessionCourante>(Courante),
                                                    IPtr<IAttente>(Attente), IPtr<IHorlogeTicks>(Horloge), 30);
    ProxyServi = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(InfoServiceGestionSecurisationCompte(),
                                                                          kTousTypesClients, false);
    ProxyServi->SetInvocateur(Banc.Fabrique()->CreerInvocateur(Banc.A, Banc.B->GetIdentifiant(), 0, 0));
    Servi = Interroger<IServiceGestionSecurisationCompte>(IPtr<IInterface>(ProxyServi));
    ASSERT_TRUE(Servi);
  }
  void TearDown() override {
    Servi = nullptr;
    ProxyServi = nullptr;
    Modificateur->Retenu = nullptr;
    Courante->SetSessionCourante(nullptr);
    ServiceGestionSecurisationCompte::TearDown();
  }
  // Answers B sent over the channel.
  size_t ReponsesDeB() const {
    size_t nombre = 0;
    for (const auto& message : Banc.Canal.CoteB->Transmis)
      if ((message.Flags & kMessageReponse) != 0) ++nombre;
    return nombre;
  }

  test::TBancInvocateurs Banc;
  IPtr<TProxyGeneriqueServiceInvocable> ProxyServi;
  IPtr<IServiceGestionSecurisationCompte> Servi;
};

// While the user base has not answered a change, the method has returned
// without an answer and the other calls are answered; the change is then
// answered from the callback's report: success, its failure's message, or
// the time-out once the delay passed (on the main loop), as the direct
// service answers them.
TEST_F(ServiceGestionSecurisationCompteServi, AChangeIsAnsweredFromItsCallbackWhileOtherCallsAreServed) {
  Modificateur->Reponse = TReponse::Retenue;
  const struct {
    const char* Cas;
    std::function<void()> Repondre;
    std::u16string Attendu;  // empty: success
  } cas[] = {
      {"success", [&] { Modificateur->Retenu->SignalerSucces(); }, u""},
      {"failure", [&] { Modificateur->Retenu->SignalerEchec(u"Refus de la base"); }, u"Refus de la base"},
      {"no answer", [&] { TBouclePrincipale::ExecuterTour(10); }, u"Délai d'attente dépassé"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    Modificateur->Retenu = nullptr;
    int pas = 0;
    size_t reponsesAvant = 0;
    bool autreRepondu = false;
    Banc.Attente->Pas = [&] {
      if (pas++ == 0) {
        // The change is pending at B: nothing answered, yet another call is.
        ASSERT_TRUE(Modificateur->Retenu);
        reponsesAvant = ReponsesDeB();
        autreRepondu = Servi->VerifierCodePIN(TypeMotDePasseOffusque(u"4321"));
        EXPECT_EQ(ReponsesDeB(), reponsesAvant + 1);
        return;
      }
      c.Repondre();
    };
    String leve;
    try {
      Servi->AffecterCodePIN(TypeMotDePasseOffusque(u"8642"));
    } catch (const Exception& e) {
      leve = e.Message();
    }
    EXPECT_TRUE(autreRepondu);
    EXPECT_EQ(leve, c.Attendu);
    // One answer for the change, once.
    EXPECT_EQ(ReponsesDeB(), reponsesAvant + 2);
    if (Modificateur->Retenu) Modificateur->Retenu->SignalerSucces();
    EXPECT_EQ(ReponsesDeB(), reponsesAvant + 2);
  }
  Banc.Attente->Pas = nullptr;
}

// Recording the choices completes the account securing once the user base
// has answered, before the caller hears of it; the support reset answers its
// table then.
TEST_F(ServiceGestionSecurisationCompteServi, CompletionsRunTheirFollowUpBeforeTheAnswer) {
  Gestion->AffecterValide(false);
  Modificateur->Reponse = TReponse::Retenue;
  Banc.Attente->Pas = [&] {
    EXPECT_FALSE(Gestion->EstValide());
    Modificateur->Retenu->SignalerSucces();
  };
  TypeInfosSecurisationCompte infos = TypeInfosSecurisationCompte::Create(TypeMotDePasseOffusque(u"POSTE-2"));
  infos.AffecterStrategieChoisie(MGDA_SaisieCodePIN);
  Servi->EnregistrerChoixUtilisateur(infos);
  EXPECT_TRUE(Gestion->EstValide());

  const tests::TCertificatEmployeDeTest certificat;
  const std::vector<uint8_t> signature = tests::SignerDefiEmploye(Servi->RecupererDefiEmployeASigner());
  Modificateur->Reponse = TReponse::Succes;
  EXPECT_EQ(StringVersUtf8(Servi->ModificationMotDePassePINSurDemandeSAV(false, false, true, signature)),
            "<table><tr><td>Suppression sources de connexion ok :</td><td></td></tr></table>");
  Banc.Attente->Pas = nullptr;
}

}  // namespace
}  // namespace ql::test_ServiceGestionSecurisationCompte
