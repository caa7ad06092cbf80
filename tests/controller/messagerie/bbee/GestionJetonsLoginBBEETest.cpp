/*
 * Checks the issuing and withdrawal of login tokens, then the object that turns a token into a
 * sender's address and content key. Emettre wraps CreerJeton, whose token argument carries the
 * previous token in and the issued one out, and GetInfosUtilisateur answers only for a live token
 * named by its own caller. Time, random draws and disconnections are supplied by the tests where
 * they matter, so expiry, redraws and withdrawal can be provoked exactly. The later tests build a
 * small base with TExpediteurConnecte and follow a token from SetJeton through the first use that
 * loads the key.
 */
#include "controller/messagerie/bbee/GestionJetonsLoginBBEE.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "controller/messagerie/bbee/BaseXiBBEE.h"
#include "controller/messagerie/bbee/GestionDonneesAnnexesBBEE.h"
#include "controller/messagerie/bbee/GestionUtilisateurConnecteBBEE.h"
#include "controller/messagerie/bbee/UtilitaireBBBE.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/texte/ConversionChaine.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/MessageLeve.h"
#include "tests/data/sessions/GestionDeconnexionsDeTest.h"

namespace ql::test_GestionJetonsLoginBBEE {
namespace {

const TGUID kAppelant = TGUID::DepuisTexte(u"{11111111-2222-3333-4444-555555555555}");
const TGUID kAutreAppelant = TGUID::DepuisTexte(u"{66666666-7777-8888-9999-AAAAAAAAAAAA}");

// An undefined value reads as an empty string, so a comparison can fail normally without GetValeur
// being called on nothing.
String Clair(const TypeLoginOffusque& A) { return A.EstDefinie() ? A.GetValeur() : String(); }
String Clair(const TypeMotDePasseOffusque& A) { return A.EstDefinie() ? A.GetValeur() : String(); }

// Issues a token for kAppelant (none watched) and answers it.
TypeJetonLoginBBEE Emettre(TGestionJetonsLoginBBEE& AJetons, StringView AAdresse, StringView ACle,
                           TypeJetonLoginBBEE AJeton = kAucunJetonLoginBBEE, bool ANouveau = true,
                           const TGUID& AAppelant = kAppelant) {
  // AJeton is a copy, so the caller's old token value survives and can be compared with the new
  // one.
  AJetons.CreerJeton(AAppelant, nullptr, TypeLoginOffusque(AAdresse), TypeMotDePasseOffusque(ACle), ANouveau, AJeton);
  return AJeton;
}

TEST(GestionJetonsLoginBBEE, RenewalWithdrawsTheOldTokenAndAWithdrawnTokenAnswersEmpty) {
  IPtr<TGestionJetonsLoginBBEE> jetons = Creer<TGestionJetonsLoginBBEE>(nullptr);
  const TypeJetonLoginBBEE ancien = Emettre(*jetons, u"a@exemple.fr", u"cle");
  EXPECT_GE(ancien, kJetonLoginBBEEMin);
  const TypeJetonLoginBBEE nouveau = Emettre(*jetons, u"a@exemple.fr", u"cle", ancien);
  EXPECT_NE(nouveau, ancien);
  EXPECT_EQ(jetons->GetNombreJetons(), 1u);
  TypeInfosUtilisateurConnecteBBEE infos;
  // Preset to a nonzero value so that the 0 expected below proves a refused lookup clears the
  // structure and leaves no earlier user's data in it.
  infos.DateLogin = 12;
  EXPECT_FALSE(jetons->GetInfosUtilisateur(ancien, kAppelant, infos));
  EXPECT_FALSE(infos.AdresseExpediteur.EstDefinie());
  EXPECT_FALSE(infos.CleRecuperation.EstDefinie());
  EXPECT_EQ(infos.DateLogin, 0);
  ASSERT_TRUE(jetons->GetInfosUtilisateur(nouveau, kAppelant, infos));
  EXPECT_EQ(Clair(infos.AdresseExpediteur), u"a@exemple.fr");
  EXPECT_EQ(Clair(infos.CleRecuperation), u"cle");
  EXPECT_GT(infos.DateLogin, 40000);
  EXPECT_FALSE(jetons->GetInfosUtilisateur(kAucunJetonLoginBBEE, kAppelant, infos));
}

TEST(GestionJetonsLoginBBEE, KeepingAnIssuedTokenKeepsItsFirstInformation) {
  IPtr<TGestionJetonsLoginBBEE> jetons = Creer<TGestionJetonsLoginBBEE>(nullptr);
  const TypeJetonLoginBBEE jeton = Emettre(*jetons, u"a@exemple.fr", u"premiere");
  EXPECT_EQ(Emettre(*jetons, u"b@exemple.fr", u"seconde", jeton, false), jeton);
  TypeInfosUtilisateurConnecteBBEE infos;
  ASSERT_TRUE(jetons->GetInfosUtilisateur(jeton, kAppelant, infos));
  EXPECT_EQ(Clair(infos.AdresseExpediteur), u"a@exemple.fr");
  EXPECT_EQ(Clair(infos.CleRecuperation), u"premiere");
  // Without renewal, 0 still gives a fresh token, never 0.
  EXPECT_GE(Emettre(*jetons, u"b@exemple.fr", u"seconde", kAucunJetonLoginBBEE, false), kJetonLoginBBEEMin);
}

TEST(GestionJetonsLoginBBEE, TwoTokensForOneAddressBothWork) {
  IPtr<TGestionJetonsLoginBBEE> jetons = Creer<TGestionJetonsLoginBBEE>(nullptr);
  // Renewal goes by the token passed in, not by the address. Neither call names an earlier token,
  // so the second login does not end the first.
  const TypeJetonLoginBBEE premier = Emettre(*jetons, u"a@exemple.fr", u"cle");
  const TypeJetonLoginBBEE second = Emettre(*jetons, u"a@exemple.fr", u"cle");
  EXPECT_NE(premier, second);
  TypeInfosUtilisateurConnecteBBEE infos;
  EXPECT_TRUE(jetons->GetInfosUtilisateur(premier, kAppelant, infos));
  EXPECT_TRUE(jetons->GetInfosUtilisateur(second, kAppelant, infos));
}

// A token is honoured for the caller it was issued to only, and another
// caller naming it cannot withdraw it.
TEST(GestionJetonsLoginBBEE, ATokenWorksOnlyForTheCallerItWasIssuedTo) {
  IPtr<TGestionJetonsLoginBBEE> jetons = Creer<TGestionJetonsLoginBBEE>(nullptr);
  const TypeJetonLoginBBEE jeton = Emettre(*jetons, u"a@exemple.fr", u"cle");
  TypeInfosUtilisateurConnecteBBEE infos;
  EXPECT_FALSE(jetons->GetInfosUtilisateur(jeton, kAutreAppelant, infos));
  EXPECT_FALSE(jetons->GetInfosUtilisateur(jeton, TGUID{}, infos));
  // Another caller asks for a renewal and names this token. It may get a token of its own, but the
  // one it named must stay valid for kAppelant.
  static_cast<void>(Emettre(*jetons, u"b@exemple.fr", u"autre", jeton, true, kAutreAppelant));
  EXPECT_TRUE(jetons->GetInfosUtilisateur(jeton, kAppelant, infos));
  EXPECT_EQ(Clair(infos.AdresseExpediteur), u"a@exemple.fr");
}

// Draws below the floor, zero and issued values are drawn again.
TEST(GestionJetonsLoginBBEE, DrawsBelowTheFloorOrAlreadyIssuedAreDrawnAgain) {
  // The first token takes 0x50000000. The second rejects 0, 7 and 0x3FFFFFFF as below the floor,
  // then 0x50000000 as already issued, and accepts 0x40000000, which shows that the floor itself
  // is allowed. The queue holds exactly the draws needed, and it must outlive the manager, whose
  // generator refers to it.
  std::deque<uint32_t> tirages = {0x50000000, 0, 7, 0x3FFFFFFF, 0x50000000, 0x40000000};
  IPtr<TGestionJetonsLoginBBEE> jetons = Creer<TGestionJetonsLoginBBEE>(nullptr, nullptr, [&] {
    const uint32_t valeur = tirages.front();
    tirages.pop_front();
    return valeur;
  });
  EXPECT_EQ(Emettre(*jetons, u"a@exemple.fr", u"cle"), 0x50000000u);
  EXPECT_EQ(Emettre(*jetons, u"a@exemple.fr", u"cle"), 0x40000000u);
  EXPECT_TRUE(tirages.empty());
  // The cryptographic generator's draws: distinct, above the floor.
  IPtr<TGestionJetonsLoginBBEE> reels = Creer<TGestionJetonsLoginBBEE>(nullptr);
  std::set<TypeJetonLoginBBEE> vus;
  // No earlier token is named, so none of these replaces another. The set drops duplicates, so a
  // size of 200 proves the tokens distinct, and its first element is the smallest, so one
  // comparison covers them all.
  for (int i = 0; i < 200; ++i) vus.insert(Emettre(*reels, u"a@exemple.fr", u"cle"));
  EXPECT_EQ(vus.size(), 200u);
  EXPECT_GE(*vus.begin(), kJetonLoginBBEEMin);
}

// Sets the tokens' idle lifetime for a scope.
class TDureeVieJetons {
 public:
  // The old value is read in the initialiser, before the body overwrites the shared option. The
  // object needs a name in the test: an unnamed temporary would restore the option at once.
  explicit TDureeVieJetons(int32_t AMinutes) : FAvant(OptionsCommunProduits().DureeVieJetonLoginBBEE) {
    OptionsCommunProduits().DureeVieJetonLoginBBEE = AMinutes;
  }
  // Also runs when an ASSERT leaves the test early, so later tests do not inherit the changed
  // lifetime.
  ~TDureeVieJetons() { OptionsCommunProduits().DureeVieJetonLoginBBEE = FAvant; }

 private:
  int32_t FAvant;
};

TEST(GestionJetonsLoginBBEE, ATokenExpiresAfterItsIdleLifetimeAndUseKeepsItAlive) {
  const TDureeVieJetons duree(2);
  IPtr<test::THorlogeManuelle> horloge = Creer<test::THorlogeManuelle>();
  IPtr<TGestionJetonsLoginBBEE> jetons = Creer<TGestionJetonsLoginBBEE>(nullptr, horloge);
  const TypeJetonLoginBBEE utilise = Emettre(*jetons, u"a@exemple.fr", u"cle");
  const TypeJetonLoginBBEE oublie = Emettre(*jetons, u"b@exemple.fr", u"cle");
  TypeInfosUtilisateurConnecteBBEE infos;
  // Each step is 90 seconds, under the two-minute limit, yet the total is 270 seconds. The token
  // looked up each time survives because every use restarts its idle time, while the other has
  // been idle for the whole 270.
  for (int i = 0; i < 3; ++i) {
    horloge->Maintenant += 90 * 1000;
    EXPECT_TRUE(jetons->GetInfosUtilisateur(utilise, kAppelant, infos)) << i;
  }
  EXPECT_FALSE(jetons->GetInfosUtilisateur(oublie, kAppelant, infos));
  // The expired token is gone from the table, not merely refused.
  EXPECT_EQ(jetons->GetNombreJetons(), 1u);
  // 120,001 ms, one more than the two-minute lifetime, counted from the last successful lookup.
  horloge->Maintenant += 2 * 60 * 1000 + 1;
  EXPECT_FALSE(jetons->GetInfosUtilisateur(utilise, kAppelant, infos));
}

TEST(GestionJetonsLoginBBEE, AFullTableWithdrawsTheTokenUnusedTheLongest) {
  IPtr<test::THorlogeManuelle> horloge = Creer<test::THorlogeManuelle>();
  IPtr<TGestionJetonsLoginBBEE> jetons = Creer<TGestionJetonsLoginBBEE>(nullptr, horloge);
  const TypeLoginOffusque adresse(u"a@exemple.fr");
  const TypeMotDePasseOffusque cle(u"cle");
  std::vector<TypeJetonLoginBBEE> emis;
  for (size_t i = 0; i < kNombreMaxJetonsLoginBBEE; ++i) {
    TypeJetonLoginBBEE jeton = kAucunJetonLoginBBEE;
    jetons->CreerJeton(kAppelant, nullptr, adresse, cle, true, jeton);
    emis.push_back(jeton);
    // One tick between tokens gives each a different last use, so the oldest is never a tie.
    ++horloge->Maintenant;
  }
  TypeInfosUtilisateurConnecteBBEE infos;
  // Without this lookup emis[0] would be the one to go. Using it leaves emis[1] as the token
  // unused the longest.
  ASSERT_TRUE(jetons->GetInfosUtilisateur(emis[0], kAppelant, infos));  // now the most recent
  static_cast<void>(Emettre(*jetons, u"b@exemple.fr", u"cle"));
  // The table stays at its limit: the extra token took the place of exactly one other.
  EXPECT_EQ(jetons->GetNombreJetons(), kNombreMaxJetonsLoginBBEE);
  EXPECT_TRUE(jetons->GetInfosUtilisateur(emis[0], kAppelant, infos));
  EXPECT_FALSE(jetons->GetInfosUtilisateur(emis[1], kAppelant, infos));
  EXPECT_TRUE(jetons->GetInfosUtilisateur(emis[2], kAppelant, infos));
}

TEST(GestionJetonsLoginBBEE, TheTrackerWatchesTheCallerAndItsDisconnectionWithdrawsItsTokens) {
  IPtr<tests::TGestionDeconnexionsDeTest> deconnexions = Creer<tests::TGestionDeconnexionsDeTest>();
  IPtr<TGestionJetonsLoginBBEE> jetons = Creer<TGestionJetonsLoginBBEE>(deconnexions);
  const IPtr<IInterlocuteur> client = Creer<TInterlocuteur>(0u);
  const IPtr<IInterlocuteur> autreClient = Creer<TInterlocuteur>(0u);
  const TypeLoginOffusque adresse(u"a@exemple.fr");
  const TypeMotDePasseOffusque cle(u"cle");
  TypeJetonLoginBBEE premier = kAucunJetonLoginBBEE;
  TypeJetonLoginBBEE autre = kAucunJetonLoginBBEE;
  jetons->CreerJeton(kAppelant, client, adresse, cle, true, premier);
  jetons->CreerJeton(kAutreAppelant, autreClient, adresse, cle, true, autre);
  // One watch for each caller that came with an interlocutor.
  ASSERT_EQ(deconnexions->Surveillances().size(), 2u);
  EXPECT_EQ(deconnexions->Surveillances()[0].IdImage, kAppelant);
  EXPECT_EQ(deconnexions->Raisons().back(), kRaisonSurveillanceJetonsLoginBBEE);

  // Renewed: the old watch stops, the new one starts.
  TypeJetonLoginBBEE renouvele = premier;
  // The count stays at 2, that is 2 - 1 + 1. A watch left behind by the old token would make it 3.
  jetons->CreerJeton(kAppelant, client, adresse, cle, true, renouvele);
  EXPECT_EQ(deconnexions->Surveillances().size(), 2u);

  // With false, only the tokens tied to this client are withdrawn. The other caller's token must
  // still answer.
  deconnexions->SignalerDeconnexion(client, false);
  TypeInfosUtilisateurConnecteBBEE infos;
  EXPECT_FALSE(jetons->GetInfosUtilisateur(renouvele, kAppelant, infos));
  EXPECT_TRUE(jetons->GetInfosUtilisateur(autre, kAutreAppelant, infos));
  // A server image gone drops every token.
  TypeJetonLoginBBEE sansSurveillance = Emettre(*jetons, u"c@exemple.fr", u"cle");
  deconnexions->SignalerDeconnexion(autreClient, true);
  EXPECT_EQ(jetons->GetNombreJetons(), 0u);
  EXPECT_FALSE(jetons->GetInfosUtilisateur(sansSurveillance, kAppelant, infos));
  // The manager gone, the tracker has no subscriber left.
  jetons = nullptr;
  EXPECT_EQ(deconnexions->GetAbonnes()->NombreAbonnes(), 0);
}

// ---- The connected sender

struct TExpediteurConnecte {
  // The member order matters: Connecte is built from Base and Jetons, so both must come before it,
  // and it is destroyed first, while the raw pointer to Base still holds.
  std::unique_ptr<TBaseXiBBEE> Base = CreerBaseXi<TBaseXiBBEE>(0);
  IPtr<TGestionJetonsLoginBBEE> Jetons = Creer<TGestionJetonsLoginBBEE>(nullptr);
  // Read through the lambda each time the caller is asked for, so a test can change caller after
  // construction. The lambda captures this, so the object must stay where it was built.
  TGUID Appelant = kAppelant;
  IPtr<TGestionUtilisateurConnecteBBEE> Connecte =
      Creer<TGestionUtilisateurConnecteBBEE>(Base.get(), Jetons, [this] { return Appelant; });
  // The content key that each record wraps under its own secret. Whichever secret is used, opening
  // a record must give back these same bytes.
  const std::vector<uint8_t> CleContenu = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                           0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  uint32_t Expediteur = 0;

  // The sender and a key record for each secret.
  explicit TExpediteurConnecte(std::vector<StringView> ASecrets) {
    // The sender comes first because each key record stores its number.
    Expediteur = Base->Expediteurs().CreerArticle(TypeExpediteur{0, TypeLoginOffusque(u"a@exemple.fr"), false});
    for (StringView secret : ASecrets) AjouterCle(TypeMotDePasseOffusque(secret));
  }
  // The secret itself is not stored. Its fingerprint serves to find the record and the secret
  // serves to open the wrapped key, so a login must present the same secret for both steps.
  // Returns the new record's number.
  uint32_t AjouterCle(const TypeMotDePasseOffusque& ASecret) {
    return Base->ClesChiffrement().CreerArticle(TypeCleChiffrement{
        0, Expediteur, TUtilitaireBBBE::EmpreinteCleRecuperationHexa(ASecret),
        TUtilitaireBBBE::OffusquerCleChiffrement(ASecret, CleContenu)});
  }
};

TEST(GestionUtilisateurConnecteBBEE, TheSenderLoadsOnFirstUseAndReloadsAfterSetJetonOnly) {
  TExpediteurConnecte c({u"Cle-De-Recuperation"});
  const TypeJetonLoginBBEE jeton = Emettre(*c.Jetons, u"A@Exemple.FR", u"Cle-De-Recuperation");
  c.Connecte->SetJeton(jeton);
  TypeJetonLoginBBEE lu = 0;
  // Preset to true so that the false read back is known to come from GetEtat, which must show that
  // SetJeton loads nothing by itself.
  bool chargee = true;
  c.Connecte->GetEtat(lu, chargee);
  EXPECT_EQ(lu, jeton);
  EXPECT_FALSE(chargee);
  EXPECT_EQ(c.Connecte->GetCleChiffrement(), c.CleContenu);
  EXPECT_EQ(Clair(c.Connecte->GetAdresseExpediteur()), u"A@Exemple.FR");
  c.Connecte->GetEtat(lu, chargee);
  EXPECT_TRUE(chargee);

  // The key record gone: the loaded key is still used, until SetJeton.
  c.Base->ClesChiffrement().ViderTable();
  EXPECT_EQ(c.Connecte->GetCleChiffrement(), c.CleContenu);
  // Setting the same token again still discards the loaded key. The next use has to read the
  // emptied table and raises, and the failed load must not leave the state marked as loaded.
  c.Connecte->SetJeton(jeton);
  EXPECT_THROW(static_cast<void>(c.Connecte->GetCleChiffrement()), Exception);
  c.Connecte->GetEtat(lu, chargee);
  EXPECT_FALSE(chargee);
}

TEST(GestionUtilisateurConnecteBBEE, StateComesBackLoadedOnlyForTheTokenItWasLoadedFor) {
  TExpediteurConnecte c({u"cle"});
  const TypeJetonLoginBBEE jeton = Emettre(*c.Jetons, u"a@exemple.fr", u"cle");
  c.Connecte->SetJeton(jeton);
  static_cast<void>(c.Connecte->GetCleChiffrement());
  // Replays what a remote call does to the manager: another token is set for a while, then the
  // earlier state comes back through SetEtat. The flag is honoured because the last load was for
  // this very token.
  c.Connecte->SetJeton(kAucunJetonLoginBBEE);
  c.Connecte->SetEtat(jeton, true);
  TypeJetonLoginBBEE lu = 0;
  bool chargee = false;
  c.Connecte->GetEtat(lu, chargee);
  EXPECT_TRUE(chargee);
  // The token is accepted but the loaded flag is not, since the key in memory was loaded for
  // jeton. Honouring the flag would serve one user's key under another's token.
  c.Connecte->SetEtat(jeton + 1, true);
  c.Connecte->GetEtat(lu, chargee);
  EXPECT_EQ(lu, jeton + 1);
  EXPECT_FALSE(chargee);
}

TEST(GestionUtilisateurConnecteBBEE, UnknownZeroOrForeignTokensAreRefused) {
  TExpediteurConnecte c({u"cle"});
  const TypeJetonLoginBBEE jeton = Emettre(*c.Jetons, u"a@exemple.fr", u"cle");
  const String refus = ChargerChaineRessource(GestionDonneesAnnexesBBEE_RS_AccesEmailsInterditNonAuthentifies);
  // Only one token was issued, so jeton + 1 is unknown. SetJeton accepts both values without
  // complaint; the refusal comes at the first use, when the token is looked up.
  for (const TypeJetonLoginBBEE essai : {kAucunJetonLoginBBEE, jeton + 1}) {
    c.Connecte->SetJeton(essai);
    EXPECT_EQ(MessageLeve([&] { static_cast<void>(c.Connecte->GetCleChiffrement()); }), refus) << essai;
  }
  // The same token replayed by another caller.
  c.Appelant = kAutreAppelant;
  c.Connecte->SetJeton(jeton);
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(c.Connecte->GetAdresseExpediteur()); }), refus);
  // The refusal to the other caller did not withdraw the token: its owner sets it again and gets
  // the key.
  c.Appelant = kAppelant;
  c.Connecte->SetJeton(jeton);
  EXPECT_EQ(c.Connecte->GetCleChiffrement(), c.CleContenu);
}

TEST(GestionUtilisateurConnecteBBEE, ASecretAnswerWithBlanksAndCapitalsOpensTheSameKeyRecord) {
  // Starts without a key record, so the one added next is the only one that can be found.
  TExpediteurConnecte c({});
  const uint32_t cle = c.AjouterCle(TUtilitaireBBBE::NormaliserReponseSecrete(TypeMotDePasseOffusque(u"médor")));
  // Normalising removes the blanks and the tab at both ends and lowers the capitals, the accented
  // one included, which gives "médor" again.
  const TypeMotDePasseOffusque tapee = TUtilitaireBBBE::NormaliserReponseSecrete(TypeMotDePasseOffusque(u"  MÉDOR \t"));
  EXPECT_EQ(c.Base->ClesChiffrement().ChercherNumero(c.Expediteur, TUtilitaireBBBE::EmpreinteCleRecuperationHexa(tapee)),
            cle);
  // Finding the record proves only that the fingerprints agree. Opening it proves that the
  // normalised answer also unwraps the key.
  EXPECT_EQ(TUtilitaireBBBE::DesoffusquerCleChiffrement(tapee, c.Base->ClesChiffrement().GetArticle(cle).CleChiffrement),
            c.CleContenu);
  // Not normalised, it opens nothing.
  EXPECT_EQ(c.Base->ClesChiffrement().ChercherNumero(
                c.Expediteur, TUtilitaireBBBE::EmpreinteCleRecuperationHexa(TypeMotDePasseOffusque(u"MÉDOR"))),
            0u);
}

}  // namespace
}  // namespace ql::test_GestionJetonsLoginBBEE
