// The authentication service of the sent-mail base, called as a product
// application calls it: over the invocation layer's in-process connection,
// each answer coming back through the caller's callback.
#include "controller/messagerie/bbee/ServiceAuthentificationBBEE.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "framework/invocation/interlocuteurs/InterlocuteurSansRoutage.h"
#include "tests/comm/interlocuteurs/ClientBoucleLocale.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/controller/messagerie/bbee/BaseServicesBBEEDeTest.h"

namespace ql::test_ServiceAuthentificationBBEE {
namespace {

// Every callback of the service, noting what it is told.
class TRappelsNotes
    : public TImplemente<TObjetInterfacable, ICallbackMinimaleServiceBEE, ICallbackAjoutAdresse,
                         ICallbackVerificationAdresse, ICallbackRecuperationQuestionsSecretes,
                         ICallbackVerificationReponseSecrete, ICallbackAjoutQuestionSecrete,
                         ICallbackReinitialisationCompte, ICallbackVerificationCleRecuperation> {
 public:
  TRappelsNotes() : TImplemente(true) {}
  // Messages pile up in call order and the tests compare the whole list, so a test that provokes
  // several failures either expects all of them or clears the list in between.
  void SurErreur(const String& AMessage) override { Erreurs.push_back(AMessage); }
  void SurFinTraitement() override { ++Fins; }
  // Tokens from every kind of success, be it registration, token request, key check, answer check,
  // added question or reset, go into one list. Its size therefore counts successes whatever the
  // operation, and its indexes follow the order of the calls.
  void SurAjoutAdresse(TypeJetonLoginBBEE AJeton) override { Jetons.push_back(AJeton); }
  // Reached when an address is looked up, and also when a token request is turned down, since that
  // one answers with a status and no token.
  void SurVerificationAdresse(TypeStatutAdresseBBEE AStatut, bool AEstPartagee) override {
    Statuts.push_back({AStatut, AEstPartagee});
  }
  // A granted token request. Its status is kept out of Statuts, so an empty Statuts shows that no
  // token request was turned down.
  void SurCreationJeton(TypeJetonLoginBBEE AJeton, TypeStatutAdresseBBEE AStatut, bool AEstPartagee) override {
    Jetons.push_back(AJeton);
    StatutsJeton.push_back({AStatut, AEstPartagee});
  }
  // Unlike the other lists, these two are replaced at each answer, so they hold the last reply
  // only. The plain values are taken out of their wrappers so that tests can compare them with
  // literals.
  void SurRecuperationQuestionsSecretes(const std::vector<TypeLoginOffusque>& AQuestions,
                                        const std::vector<TypeLoginOffusque>& AUtilisateurs) override {
    Questions.clear();
    Utilisateurs.clear();
    for (const TypeLoginOffusque& q : AQuestions) Questions.push_back(q.GetValeur());
    for (const TypeLoginOffusque& u : AUtilisateurs) Utilisateurs.push_back(u.GetValeur());
  }
  void SurVerificationReponseSecrete(TypeJetonLoginBBEE AJeton, const TypeMotDePasseOffusque& ACle) override {
    Jetons.push_back(AJeton);
    NouvelleCle = ACle.GetValeur();
  }
  void SurAjoutQuestionSecrete(TypeJetonLoginBBEE AJeton) override { Jetons.push_back(AJeton); }
  void SurReinitialisationCompte(TypeJetonLoginBBEE AJeton) override { Jetons.push_back(AJeton); }
  void SurVerificationCleRecuperation(TypeJetonLoginBBEE AJeton) override { Jetons.push_back(AJeton); }

  // The defaulted comparison is what lets EXPECT_EQ compare whole vectors of these pairs.
  struct TStatut {
    TypeStatutAdresseBBEE Statut;
    bool EstPartagee;
    bool operator==(const TStatut&) const = default;
  };
  std::vector<String> Erreurs;
  std::vector<TypeJetonLoginBBEE> Jetons;
  std::vector<TStatut> Statuts;
  // Statuses that came with a token, one for each entry SurCreationJeton adds to Jetons. The other
  // callbacks add tokens without a status, so the two lists match by index only if Jetons was
  // cleared before the token requests.
  std::vector<TStatut> StatutsJeton;
  std::vector<String> Questions;
  std::vector<String> Utilisateurs;
  // Overwritten by each accepted secret answer, and left as it was by a refused one.
  String NouvelleCle;
  int Fins = 0;
};

// The interlocutor serving the calls, which tells the current caller.
class TInterlocuteurAppelant : public TInterlocuteurSansRoutage {
  QL_CLASSE(TInterlocuteurAppelant, TInterlocuteurSansRoutage)

 public:
  TInterlocuteurAppelant() : TInterlocuteurSansRoutage(true) {}
  // This interlocutor serves to carry a caller identity: it has no reply manager, callback invoker
  // or side data to offer and gives null for each of them.
  IPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() override { return nullptr; }
  IPtr<IInvocateurService> CreerInvocateurCallback(int32_t) override { return nullptr; }
  IPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() override { return nullptr; }
  // Points into this object, so the list is valid only as long as the interlocutor lives.
  TListeProxiesServicesInvocables* GetServices() override { return &Services; }
  TListeProxiesServicesInvocables Services;
};

using L = TypeLoginOffusque;
using M = TypeMotDePasseOffusque;

// The base, the service served to a client of kind 0x4, and its remote
// interface.
struct TBancAuthentification {
  // Without an interlocutor there is no caller to name, and tokens are then honoured for the empty
  // TGUID, which is what JetonValide asks with. The members are already built when this body runs,
  // so the base, clock and client can be used here.
  explicit TBancAuthentification(IPtr<IInterlocuteur> AInterlocuteur = nullptr) {
    // The service must be in the client's list before its interface is requested below. It gets
    // the manual clock, so time passes for it only when a test moves Horloge.
    CreerService<TServiceAuthentification>(&Client.Services, Base.Base, std::move(AInterlocuteur),
                                           IPtr<IHorlogeTicks>(Horloge));
    // Tests call through this remote interface and read Rappels straight afterwards without
    // waiting, so they rely on the callback having run by the time the call returns.
    Service = Client.Service<IServiceAuthentification>();
  }
  // A destructor body runs before the members are destroyed, so the proxies are emptied while
  // Service, Client and Base still exist.
  ~TBancAuthentification() { Client.Proxies.Vider(); }

  // Registers an address with its recovery key and one question.
  void Inscrire(StringView AAdresse, StringView ACle, bool AEstPartagee = false) {
    // The fixed question, answer and user name are relied on elsewhere: tests answer "Quimper" and
    // expect "dupont" back. An accepted call leaves one token in Rappels and a refused one leaves
    // one error, which is why many tests clear Jetons just after registering.
    Service->AjouterAdresseAsync(L(AAdresse), M(ACle), L(u"Ville natale ?"), M(u"Quimper"), AEstPartagee,
                                 L(u"dupont"), IPtr<ICallbackAjoutAdresse>(Rappels));
  }
  // Whether the manager honours that token for the address (case ignored).
  bool JetonValide(TypeJetonLoginBBEE AJeton, StringView AAdresse) const {
    TypeInfosUtilisateurConnecteBBEE infos;
    // The short circuit matters: infos is read only once the manager has accepted the token. The
    // empty TGUID makes this helper fit only benches built without an interlocutor.
    return Base.Jetons->GetInfosUtilisateur(AJeton, TGUID{}, infos) && infos.AdresseExpediteur.MemeValeurQue(L(AAdresse));
  }
  template <class I>
  IPtr<I> Rappel() const {
    // All the interfaces lead to the same recorder, so answers to different operations land in one
    // place and can be compared as a sequence.
    return IPtr<I>(Rappels);
  }

  // Members are destroyed in reverse order: the remote interface goes first, then the client with
  // its service list, and the base last. Keep the base and clock declared ahead of the client
  // whose service uses them.
  test::TBaseServicesBBEE Base;
  IPtr<test::THorlogeManuelle> Horloge = Creer<test::THorlogeManuelle>();
  IPtr<TRappelsNotes> Rappels = Creer<TRappelsNotes>();
  test::TClientBoucleLocale Client{0x4};
  IPtr<IServiceAuthentification> Service;
};

TEST(ServiceAuthentificationBBEE, RegisteringGivesAValidTokenAndStoresSenderKeysAndQuestion) {
  TBancAuthentification b;
  // Stops the test here if the interface was not obtained, as the calls that follow go through
  // this pointer.
  ASSERT_TRUE(b.Service);
  b.Inscrire(u"secretariat@exemple.fr", u"Clé-1");
  // The streamed message is evaluated only when the assertion fails, that is when the list has an
  // element, so indexing [0] never touches an empty vector.
  ASSERT_TRUE(b.Rappels->Erreurs.empty()) << StringVersUtf8(b.Rappels->Erreurs[0]);
  ASSERT_EQ(b.Rappels->Jetons.size(), 1u);
  EXPECT_TRUE(b.JetonValide(b.Rappels->Jetons[0], u"secretariat@exemple.fr"));
  // The sender, a key for the recovery key and one for the answer, the question.
  EXPECT_EQ(b.Base.Compte(), (std::vector<int32_t>{1, 2, 0, 0, 1}));
}

TEST(ServiceAuthentificationBBEE, AddressStatusesForUnknownKnownAndSharedAddresses) {
  TBancAuthentification b;
  b.Inscrire(u"prive@exemple.fr", u"K");
  b.Inscrire(u"partage@exemple.fr", u"K", true);
  // The same address gives different statuses depending on ConnueProduit: sa_ConnueAutre when the
  // flag is true, sa_ConnueRecuperation when it is false. An unknown address stays sa_Inconnue
  // either way. The upper-case row shows that the lookup ignores case.
  const struct {
    const char16_t* Adresse;
    bool ConnueProduit;
    TRappelsNotes::TStatut Attendu;
  } cas[] = {
      {u"inconnue@exemple.fr", true, {sa_Inconnue, false}},
      {u"inconnue@exemple.fr", false, {sa_Inconnue, false}},
      {u"PARTAGE@exemple.fr", true, {sa_ConnueAutre, true}},
      {u"partage@exemple.fr", false, {sa_ConnueRecuperation, true}},
      {u"prive@exemple.fr", true, {sa_ConnueAutre, false}},
      {u"prive@exemple.fr", false, {sa_ConnueRecuperation, false}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Adresse));
    // Without this, the statuses of earlier rows would remain and the one-element comparison would
    // fail from the second row on.
    b.Rappels->Statuts.clear();
    b.Service->VerifierAdresseAsync(L(c.Adresse), c.ConnueProduit, b.Rappel<ICallbackVerificationAdresse>());
    EXPECT_EQ(b.Rappels->Statuts, std::vector<TRappelsNotes::TStatut>{c.Attendu});
  }
  // Sharing is changed afterwards, and an unknown address is refused.
  b.Service->SetEstUneAdressePartagee(L(u"prive@exemple.fr"), true, b.Rappel<ICallbackMinimaleServiceBEE>());
  // Only the accepted change reports an end of processing; the refused one further down goes to
  // SurErreur instead.
  EXPECT_EQ(b.Rappels->Fins, 1);
  b.Rappels->Statuts.clear();
  b.Service->VerifierAdresseAsync(L(u"prive@exemple.fr"), false, b.Rappel<ICallbackVerificationAdresse>());
  // The address was registered as private, so the true here can only come from the change just
  // made.
  EXPECT_EQ(b.Rappels->Statuts, (std::vector<TRappelsNotes::TStatut>{{sa_ConnueRecuperation, true}}));
  b.Service->SetEstUneAdressePartagee(L(u"x@exemple.fr"), true, b.Rappel<ICallbackMinimaleServiceBEE>());
  // One error exactly: looking up an unknown address earlier gave a status, whereas changing its
  // sharing is a failure.
  EXPECT_EQ(b.Rappels->Erreurs, std::vector<String>{u"L'adresse d'expéditeur est inconnue."});
  // The journal gets the caller's message followed by the operation and address; the callback
  // receives the message alone.
  EXPECT_EQ(b.Base.Journal->Lignes.back(),
            u"L'adresse d'expéditeur est inconnue. pendant la modification du partage de x@exemple.fr");
}

TEST(ServiceAuthentificationBBEE, TokenRequestsAnswerByStatusAndEachGivesANewValidToken) {
  TBancAuthentification b;
  b.Inscrire(u"a@exemple.fr", u"Bonne clé", true);
  // Drops the token given by the registration, so that the counts below concern the token requests
  // only.
  b.Rappels->Jetons.clear();
  // A wrong key answers a status, not a failure; an unknown address too.
  b.Service->CreerJetonAsync(L(u"a@exemple.fr"), M(u"Mauvaise clé"), b.Rappel<ICallbackVerificationAdresse>());
  b.Service->CreerJetonAsync(L(u"b@exemple.fr"), M(u"Bonne clé"), b.Rappel<ICallbackVerificationAdresse>());
  // The wrong key still reports the address's real sharing flag (true), while the unknown address
  // reports false.
  EXPECT_EQ(b.Rappels->Statuts,
            (std::vector<TRappelsNotes::TStatut>{{sa_ConnueRecuperation, true}, {sa_Inconnue, false}}));
  EXPECT_TRUE(b.Rappels->Jetons.empty());
  EXPECT_TRUE(b.Rappels->Erreurs.empty());

  b.Service->CreerJetonAsync(L(u"A@EXEMPLE.FR"), M(u"Bonne clé"), b.Rappel<ICallbackVerificationAdresse>());
  b.Service->CreerJetonAsync(L(u"a@exemple.fr"), M(u"Bonne clé"), b.Rappel<ICallbackVerificationAdresse>());
  ASSERT_EQ(b.Rappels->Jetons.size(), 2u);
  // The same address and key asked twice give two distinct tokens, not one reused.
  EXPECT_NE(b.Rappels->Jetons[0], b.Rappels->Jetons[1]);
  EXPECT_EQ(b.Rappels->StatutsJeton,
            (std::vector<TRappelsNotes::TStatut>{{sa_Connue, true}, {sa_Connue, true}}));
  // Both are checked after the second was issued, so a new token does not cancel the previous one.
  for (const TypeJetonLoginBBEE jeton : b.Rappels->Jetons) EXPECT_TRUE(b.JetonValide(jeton, u"A@EXEMPLE.FR"));

  // The key check: a wrong key is a plain failure, journalled.
  b.Service->VerifierCleRecuperationAsync(L(u"a@exemple.fr"), M(u"Mauvaise clé"),
                                          b.Rappel<ICallbackVerificationCleRecuperation>());
  EXPECT_EQ(b.Rappels->Erreurs, std::vector<String>{u"La clé de récupération ne correspond pas à cette adresse."});
  EXPECT_EQ(b.Base.Journal->Lignes.back(),
            u"La clé de récupération ne correspond pas à cette adresse. pendant la vérification de la clé de "
            u"l'adresse a@exemple.fr");
  b.Service->VerifierCleRecuperationAsync(L(u"a@exemple.fr"), M(u"Bonne clé"),
                                          b.Rappel<ICallbackVerificationCleRecuperation>());
  // Two from the token requests plus one from the right key; the wrong key added an error and no
  // token.
  ASSERT_EQ(b.Rappels->Jetons.size(), 3u);
  EXPECT_TRUE(b.JetonValide(b.Rappels->Jetons[2], u"a@exemple.fr"));
}

TEST(ServiceAuthentificationBBEE, ASecretAnswerInAnyCaseGivesANewRecoveryKeyAndBothKeysWork) {
  TBancAuthentification b;
  b.Inscrire(u"a@exemple.fr", u"Ancienne clé");
  b.Rappels->Jetons.clear();
  // The stored answer is "Quimper". Leading and trailing blanks, the tab included, and letter case
  // must not count in the comparison.
  b.Service->VerifierReponseSecreteAsync(L(u"a@exemple.fr"), M(u"  QUIMPER \t"),
                                         b.Rappel<ICallbackVerificationReponseSecrete>());
  ASSERT_TRUE(b.Rappels->Erreurs.empty()) << StringVersUtf8(b.Rappels->Erreurs[0]);
  const String nouvelle = b.Rappels->NouvelleCle;
  // The new key has the length of a GUID in braces: 32 hexadecimal digits, 4 hyphens and 2 braces
  // make 38.
  ASSERT_EQ(nouvelle.size(), 38u);
  EXPECT_EQ(nouvelle.front(), u'{');
  EXPECT_EQ(nouvelle.back(), u'}');
  ASSERT_EQ(b.Rappels->Jetons.size(), 1u);
  EXPECT_TRUE(b.JetonValide(b.Rappels->Jetons[0], u"a@exemple.fr"));
  // The generated key is added to the existing one and does not replace it, so each must open the
  // account.
  for (const String& cle : {nouvelle, String(u"Ancienne clé")}) {
    b.Service->CreerJetonAsync(L(u"a@exemple.fr"), M(cle), b.Rappel<ICallbackVerificationAdresse>());
  }
  // One token from the secret answer and one for each of the two keys. A refused key would have
  // left a status instead, hence the next check.
  EXPECT_EQ(b.Rappels->Jetons.size(), 3u);
  EXPECT_TRUE(b.Rappels->Statuts.empty());

  // A wrong answer and an unknown address change nothing and are journalled.
  const std::vector<int32_t> avant = b.Base.Compte();
  b.Service->VerifierReponseSecreteAsync(L(u"a@exemple.fr"), M(u"Brest"),
                                         b.Rappel<ICallbackVerificationReponseSecrete>());
  b.Service->VerifierReponseSecreteAsync(L(u"z@exemple.fr"), M(u"Quimper"),
                                         b.Rappel<ICallbackVerificationReponseSecrete>());
  EXPECT_EQ(b.Rappels->Erreurs,
            (std::vector<String>{u"La réponse secrète est incorrecte", u"L'adresse d'expéditeur est inconnue."}));
  // The snapshot was taken after the accepted answer had stored its new key, so this compares the
  // effect of the two failures alone.
  EXPECT_EQ(b.Base.Compte(), avant);
  EXPECT_EQ(b.Base.Journal->Lignes.back(),
            u"L'adresse d'expéditeur est inconnue. pendant la vérification de la réponse secrète de z@exemple.fr");
}

TEST(ServiceAuthentificationBBEE, QuestionsAndUserNamesComeInMatchingOrder) {
  TBancAuthentification b;
  b.Inscrire(u"a@exemple.fr", u"K");
  // Adding a question requires the address's recovery key; a wrong one is refused, as the rollback
  // test shows.
  b.Service->AjouterQuestionSecrete(L(u"a@exemple.fr"), M(u"K"), L(u"Chien ?"), M(u"Rex"), L(u"martin"),
                                    b.Rappel<ICallbackAjoutQuestionSecrete>());
  ASSERT_TRUE(b.Rappels->Erreurs.empty()) << StringVersUtf8(b.Rappels->Erreurs[0]);
  b.Service->RecupererQuestionsSecretesAsync(L(u"a@exemple.fr"), b.Rappel<ICallbackRecuperationQuestionsSecretes>());
  // Questions come back in the order they were added, and entry i of one list belongs to entry i
  // of the other: "Chien ?" goes with "martin".
  EXPECT_EQ(b.Rappels->Questions, (std::vector<String>{u"Ville natale ?", u"Chien ?"}));
  EXPECT_EQ(b.Rappels->Utilisateurs, (std::vector<String>{u"dupont", u"martin"}));
  // The added answer opens the account.
  b.Service->VerifierReponseSecreteAsync(L(u"a@exemple.fr"), M(u" rex"),
                                         b.Rappel<ICallbackVerificationReponseSecrete>());
  EXPECT_TRUE(b.Rappels->Erreurs.empty());

  // An address without question, and an unknown one.
  b.Base.Expediteur(u"sans@exemple.fr");
  b.Service->RecupererQuestionsSecretesAsync(L(u"sans@exemple.fr"),
                                             b.Rappel<ICallbackRecuperationQuestionsSecretes>());
  b.Service->RecupererQuestionsSecretesAsync(L(u"x@exemple.fr"), b.Rappel<ICallbackRecuperationQuestionsSecretes>());
  // An address that exists without a question and an address that does not exist get different
  // messages.
  EXPECT_EQ(b.Rappels->Erreurs, (std::vector<String>{u"Aucune question secrète n'existe pour cette adresse.",
                                                     u"L'adresse d'expéditeur est inconnue."}));
  // Sizes are unsigned: with fewer than two lines the subtraction below would wrap round to a huge
  // index, so the test must stop here.
  ASSERT_GE(b.Base.Journal->Lignes.size(), 2u);
  EXPECT_EQ(b.Base.Journal->Lignes[b.Base.Journal->Lignes.size() - 2],
            u"Aucune question secrète n'existe pour cette adresse. pendant la récupération des questions de "
            u"sans@exemple.fr");
}

// Each refusal leaves no partial sender, key or question.
TEST(ServiceAuthentificationBBEE, ARefusalRollsBackTheWholeOperation) {
  TBancAuthentification b;
  b.Inscrire(u"a@exemple.fr", u"K");
  const std::vector<int32_t> avant = b.Base.Compte();
  // Taken beside the table counts, so that the refusals must leave the recorded writes unchanged
  // too.
  const size_t ecritures = b.Base.Ecrivain->Ecritures.size();
  // Differs from the registered address by case only, so it is a duplicate and must be refused
  // even with another key.
  b.Inscrire(u"A@Exemple.fr", u"Autre");
  ASSERT_EQ(b.Rappels->Erreurs.size(), 1u);
  // Only the context part is checked; the wording of the duplicate error that precedes it is left
  // open.
  EXPECT_NE(b.Base.Journal->Lignes.back().find(u" pendant l'ajout de l'adresse A@Exemple.fr"), String::npos)
      << StringVersUtf8(b.Base.Journal->Lignes.back());
  b.Service->AjouterQuestionSecrete(L(u"a@exemple.fr"), M(u"Fausse"), L(u"Chien ?"), M(u"Rex"), L(u"martin"),
                                    b.Rappel<ICallbackAjoutQuestionSecrete>());
  ASSERT_EQ(b.Rappels->Erreurs.size(), 2u);
  EXPECT_EQ(b.Rappels->Erreurs[1], u"La clé de récupération ne correspond pas à cette adresse.");
  EXPECT_EQ(b.Base.Journal->Lignes.back(),
            u"La clé de récupération ne correspond pas à cette adresse. pendant l'ajout d'une question secrète à "
            u"a@exemple.fr");
  b.Service->ReinitialiserCompteAsync(L(u"x@exemple.fr"), M(u"K"), L(u"Q"), M(u"R"), L(u"u"),
                                      b.Rappel<ICallbackReinitialisationCompte>());
  ASSERT_EQ(b.Rappels->Erreurs.size(), 3u);
  // Compared once after the three refusals, so a leftover sender, key or question from any of them
  // would show.
  EXPECT_EQ(b.Base.Compte(), avant);
  EXPECT_EQ(b.Base.Ecrivain->Ecritures.size(), ecritures);
}

// A reset adds new secrets beside the old ones and is journalled.
TEST(ServiceAuthentificationBBEE, AResetGivesATokenAndItsAnswerOpensTheAccount) {
  TBancAuthentification b;
  b.Inscrire(u"a@exemple.fr", u"Perdue");
  b.Rappels->Jetons.clear();
  // A reset is given only the new secrets: the lost key is not asked for.
  b.Service->ReinitialiserCompteAsync(L(u"a@exemple.fr"), M(u"Neuve"), L(u"Couleur ?"), M(u"Bleu"), L(u"durand"),
                                      b.Rappel<ICallbackReinitialisationCompte>());
  ASSERT_TRUE(b.Rappels->Erreurs.empty()) << StringVersUtf8(b.Rappels->Erreurs[0]);
  ASSERT_EQ(b.Rappels->Jetons.size(), 1u);
  EXPECT_TRUE(b.JetonValide(b.Rappels->Jetons[0], u"a@exemple.fr"));
  // Registration left 1 sender, 2 keys and 1 question. The reset adds a key for the new recovery
  // key, one for the new answer, and a question: 2 + 2 = 4 and 1 + 1 = 2, with the sender still
  // single.
  EXPECT_EQ(b.Base.Compte(), (std::vector<int32_t>{1, 4, 0, 0, 2}));
  bool journalise = false;
  // Every line is searched, so the test does not depend on the reset being journalled last. The
  // prefix stops before the caller, which another test checks.
  for (const String& ligne : b.Base.Journal->Lignes)
    journalise |= ligne.starts_with(u"Réinitialisation du compte a@exemple.fr demandée par ");
  EXPECT_TRUE(journalise);
  b.Service->VerifierReponseSecreteAsync(L(u"a@exemple.fr"), M(u" BLEU "),
                                         b.Rappel<ICallbackVerificationReponseSecrete>());
  EXPECT_TRUE(b.Rappels->Erreurs.empty());
  EXPECT_EQ(b.Rappels->NouvelleCle.size(), 38u);
}

// A token is issued for the caller being served: another caller cannot use
// it; a reset names its caller in the journal.
TEST(ServiceAuthentificationBBEE, TokensAreIssuedForTheCallerServed) {
  const IPtr<TInterlocuteurAppelant> interlocuteur = Creer<TInterlocuteurAppelant>();
  constexpr TGUID kAppelant = QL_GUID("{0A0B0C0D-0102-0304-0506-070809101112}");
  interlocuteur->SetIdAppelant(kAppelant);
  // The interlocutor replaces the default null one, so the service sees kAppelant as the caller of
  // the calls below.
  TBancAuthentification b{IPtr<IInterlocuteur>(interlocuteur)};
  b.Inscrire(u"a@exemple.fr", u"K");
  b.Service->ReinitialiserCompteAsync(L(u"a@exemple.fr"), M(u"K2"), L(u"Q"), M(u"R"), L(u"u"),
                                      b.Rappel<ICallbackReinitialisationCompte>());
  // One token from the registration and one from the reset; both operations must tie theirs to the
  // caller.
  ASSERT_EQ(b.Rappels->Jetons.size(), 2u);
  for (const TypeJetonLoginBBEE jeton : b.Rappels->Jetons) {
    TypeInfosUtilisateurConnecteBBEE infos;
    // JetonValide cannot serve here because it asks with the empty TGUID, the very identity that
    // has to be refused on the next line.
    EXPECT_TRUE(b.Base.Jetons->GetInfosUtilisateur(jeton, kAppelant, infos));
    EXPECT_FALSE(b.Base.Jetons->GetInfosUtilisateur(jeton, TGUID{}, infos));
  }
  // The full text is compared, caller included, and must appear once: the registration must not
  // write such a line.
  EXPECT_EQ(std::count(b.Base.Journal->Lignes.begin(), b.Base.Journal->Lignes.end(),
                       u"Réinitialisation du compte a@exemple.fr demandée par " + kAppelant.EnTexte()),
            1);
}

// Wrong recovery keys and answers of one address are counted together: past
// the limit, every check of that address fails, right secret included, with
// the message of a wrong one, until the delay is over; another address is
// untouched.
TEST(ServiceAuthentificationBBEE, WrongSecretsLockTheAddressOutForTheDelay) {
  TBancAuthentification b;
  b.Inscrire(u"a@exemple.fr", u"Bonne");
  // Same key as the first address, so only the address can explain a different outcome later.
  b.Inscrire(u"b@exemple.fr", u"Bonne");
  b.Rappels->Jetons.clear();
  // Runs one time fewer than the limit: with a limit of 5, i goes from 0 to 3 and gives four
  // failures. Writing i + 1 avoids subtracting from an unsigned constant.
  for (uint32_t i = 0; i + 1 < kNombreMaxEchecsSecretsBBEE; ++i) {
    b.Service->VerifierReponseSecreteAsync(L(u"A@exemple.fr"), M(u"Brest"),
                                           b.Rappel<ICallbackVerificationReponseSecrete>());
  }
  // This failure reaches the limit. It is a wrong key after wrong answers, and the address is now
  // in lower case, so the lock shows that both kinds of secret and both spellings share one count.
  b.Service->CreerJetonAsync(L(u"a@exemple.fr"), M(u"Mauvaise"), b.Rappel<ICallbackVerificationAdresse>());
  EXPECT_TRUE(b.Rappels->Jetons.empty());
  // Removes the answers to the real failures, leaving only those given while locked for the
  // comparisons below.
  b.Rappels->Erreurs.clear();
  b.Rappels->Statuts.clear();

  // Locked: the right secrets fail as wrong ones.
  b.Service->CreerJetonAsync(L(u"a@exemple.fr"), M(u"Bonne"), b.Rappel<ICallbackVerificationAdresse>());
  b.Service->VerifierCleRecuperationAsync(L(u"a@exemple.fr"), M(u"Bonne"),
                                          b.Rappel<ICallbackVerificationCleRecuperation>());
  b.Service->VerifierReponseSecreteAsync(L(u"a@exemple.fr"), M(u"Quimper"),
                                         b.Rappel<ICallbackVerificationReponseSecrete>());
  b.Service->AjouterQuestionSecrete(L(u"a@exemple.fr"), M(u"Bonne"), L(u"Q"), M(u"R"), L(u"u"),
                                    b.Rappel<ICallbackAjoutQuestionSecrete>());
  // The locked token request answers as a wrong key does, with a status. The three other calls
  // fail with errors, listed next in call order.
  EXPECT_EQ(b.Rappels->Statuts, (std::vector<TRappelsNotes::TStatut>{{sa_ConnueRecuperation, false}}));
  EXPECT_EQ(b.Rappels->Erreurs, (std::vector<String>{u"La clé de récupération ne correspond pas à cette adresse.",
                                                     u"La réponse secrète est incorrecte",
                                                     u"La clé de récupération ne correspond pas à cette adresse."}));
  EXPECT_TRUE(b.Rappels->Jetons.empty());
  // The other address is not locked.
  b.Service->CreerJetonAsync(L(u"b@exemple.fr"), M(u"Bonne"), b.Rappel<ICallbackVerificationAdresse>());
  EXPECT_EQ(b.Rappels->Jetons.size(), 1u);

  // The clock has stood still until now, so the failures and the locked attempts all share one
  // instant. One unit past the delay is enough to end the lock, without any real waiting.
  b.Horloge->Maintenant += kDureeVerrouillageSecretsBBEEMs + 1;
  b.Service->CreerJetonAsync(L(u"a@exemple.fr"), M(u"Bonne"), b.Rappel<ICallbackVerificationAdresse>());
  // One token for the other address and one for this address now that it is unlocked.
  EXPECT_EQ(b.Rappels->Jetons.size(), 2u);
}

// A right secret before the limit ends the series.
TEST(ServiceAuthentificationBBEE, ARightSecretBeforeTheLimitEndsTheSeries) {
  TBancAuthentification b;
  b.Inscrire(u"a@exemple.fr", u"Bonne");
  b.Rappels->Jetons.clear();
  // Several rounds are needed to show that the count restarts. With a limit of 5, each round makes
  // four failures; if the right key did not clear them, the first failure of the second round
  // would be the fifth and that round's right key would be refused.
  for (int tour = 0; tour < 3; ++tour) {
    for (uint32_t i = 0; i + 1 < kNombreMaxEchecsSecretsBBEE; ++i) {
      b.Service->VerifierCleRecuperationAsync(L(u"a@exemple.fr"), M(u"Mauvaise"),
                                              b.Rappel<ICallbackVerificationCleRecuperation>());
    }
    b.Service->VerifierCleRecuperationAsync(L(u"a@exemple.fr"), M(u"Bonne"),
                                            b.Rappel<ICallbackVerificationCleRecuperation>());
  }
  // One token per round, so the right key was accepted each time.
  EXPECT_EQ(b.Rappels->Jetons.size(), 3u);
}

}  // namespace
}  // namespace ql::test_ServiceAuthentificationBBEE
