#include "controller/servicesuti/serveurs/SurveillanceLancementServeursUTI.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "controller/journaux/I_JournalException.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/ThreadsDeTest.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/serveurs/ServicesServeursDeTest.h"

namespace ql::test_SurveillanceLancementServeursUTI {
namespace {

using test::TJournalAppels;

const String kEnCoursUtilisation = u"Cette publication est en cours d'utilisation";
const String kDoublons = u"Doublons non autorisés";
const TGUID kA = QL_GUID("{0A000000-0000-4000-8000-00000000000A}");
const TGUID kB = QL_GUID("{0B000000-0000-4000-8000-00000000000B}");
const TGUID kC = QL_GUID("{0C000000-0000-4000-8000-00000000000C}");
const TGUID kD = QL_GUID("{0D000000-0000-4000-8000-00000000000D}");
const String kG1 = u"{11111111-1111-4111-8111-111111111111}";
const String kG2 = u"{22222222-2222-4222-8222-222222222222}";

// The exception journal: "message @ context" per entry.
class TJournalExceptionDeTest : public TImplemente<TObjetInterfacable, IJournalException> {
 public:
  TJournalExceptionDeTest() : TImplemente(true) {}
  void JournaliserException(const std::exception& AException, StringView AOrigine) override {
    const auto* exception = dynamic_cast<const Exception*>(&AException);
    Entrees.push_back((exception ? exception->Message() : String(u"?")) + u" @ " + String(AOrigine));
  }
  void JournaliserMessage(StringView, StringView) override {}
  std::vector<String> Entrees;
};

// The data-server state service refusing every stop after noting it.
class TEtatServeurDonneesRefus : public test::TEtatServeurDonnees {
 public:
  using TEtatServeurDonnees::TEtatServeurDonnees;
  void ServeurDonneesArrete(uint32_t A, int32_t B) override {
    TEtatServeurDonnees::ServeurDonneesArrete(A, B);
    throw Exception(u"disque plein");
  }
};

// A user base whose interlocutor serves the recording state services (the
// data one refusing when asked) and raises the interlocutor events, and its
// watcher. Two data servers and, on the first, two secondary servers with
// the same GUID texts, in the states given.
struct TBancSurveillance {
  explicit TBancSurveillance(TypeEtatServeur AEtat = ES_Lance, bool ARefus = false, bool AAvecServices = true) {
    if (AAvecServices) {
      if (ARefus)
        CreerService<TEtatServeurDonneesRefus>(Interlocuteur->GetServices(), Appels);
      else
        CreerService<test::TEtatServeurDonnees>(Interlocuteur->GetServices(), Appels);
      CreerService<test::TEtatServeurSecondaire>(Interlocuteur->GetServices(), Appels);
    }
    TSetupBaseXi::SetFournisseurServices(*Base.Base, Interlocuteur, nullptr);
    auto* donnees = Base.Base->GetTable<TXiServeurDonnees>();
    auto* secondaires = Base.Base->GetTable<TXiServeurSecondaire>();
    Donnees1 = donnees->CreerArticle(TBaseUtilisateursDeTest::ServeurDonnees(kG1, u"un", AEtat));
    Donnees2 = donnees->CreerArticle(TBaseUtilisateursDeTest::ServeurDonnees(kG2, u"deux", AEtat));
    Secondaire1 = secondaires->CreerArticle(
        TBaseUtilisateursDeTest::ServeurSecondaire(kG1, u"web", GSS_ServeurHttp, Donnees1, AEtat));
    Secondaire2 = secondaires->CreerArticle(
        TBaseUtilisateursDeTest::ServeurSecondaire(kG2, u"relais", GSS_Relais, Donnees1, AEtat));
    AbonnesAvant = Interlocuteur->GetAbonnes()->NombreAbonnes();
    Surveillance = TSurveillanceLancementServeursUTI::Creer(*Base.Base, Journal);
  }
  ~TBancSurveillance() {
    Base.Base.reset();
    Interlocuteur->GetServices()->Vider();
    Interlocuteur->Fermer();
  }
  TBancSurveillance(const TBancSurveillance&) = delete;
  TBancSurveillance& operator=(const TBancSurveillance&) = delete;

  IPtr<IAbonneInterlocuteur> Evenements() const {
    return Interlocuteur->GetAbonnes()->InvocateurDe<IAbonneInterlocuteur>();
  }
  void Deconnecter(const TGUID& AIdentifiant) const { Evenements()->SurSuppressionIdentifiantImage(AIdentifiant); }
  // The message NotifierLancementServeur raises; empty when it raises none.
  String Lancer(bool AServeurDonnees, const String& AGuid, const TGUID& AInterlocuteur) const {
    try {
      Surveillance->NotifierLancementServeur(AServeurDonnees, AGuid, AInterlocuteur);
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }
  std::string ArretDonnees(uint32_t ANumero) const {
    return test::Appel("ServeurDonneesArrete", ANumero, IDENT_CONNEXION_CONTROLEUR);
  }
  std::string ArretSecondaire(uint32_t ANumero) const {
    return test::Appel("ServeurSecondaireArrete", ANumero, IDENT_CONNEXION_CONTROLEUR);
  }

  TJournalAppels Appels;
  IPtr<TInterlocuteur> Interlocuteur = Creer<TInterlocuteur>(8);
  IPtr<TJournalExceptionDeTest> Journal = Creer<TJournalExceptionDeTest>();
  TBaseUtilisateursDeTest Base;
  uint32_t Donnees1 = 0, Donnees2 = 0, Secondaire1 = 0, Secondaire2 = 0;
  int32_t AbonnesAvant = 0;
  TSurveillanceLancementServeursUTI* Surveillance = nullptr;
};

TEST(SurveillanceLancementServeursUTI, IsOwnedByTheBaseAndSubscribedToItsInterlocutorWhileItLives) {
  TBancSurveillance banc;
  EXPECT_EQ(TSurveillanceLancementServeursUTI::De(*banc.Base.Base), banc.Surveillance);
  EXPECT_EQ(banc.Interlocuteur->GetAbonnes()->NombreAbonnes(), banc.AbonnesAvant + 1);
  EXPECT_EQ(MessageLeve<EListError>([&] {
              static_cast<void>(TSurveillanceLancementServeursUTI::Creer(*banc.Base.Base, banc.Journal));
            }),
            kDoublons);
  EXPECT_EQ(banc.Interlocuteur->GetAbonnes()->NombreAbonnes(), banc.AbonnesAvant + 1);
  banc.Base.Base->DeEnregistrerObjet<TSurveillanceLancementServeursUTI>(true);
  EXPECT_EQ(banc.Interlocuteur->GetAbonnes()->NombreAbonnes(), banc.AbonnesAvant);

  // A base without an interlocutor has a watcher all the same.
  TBaseUtilisateursDeTest sansInterlocuteur;
  EXPECT_EQ(TSurveillanceLancementServeursUTI::De(*sansInterlocuteur.Base), nullptr);
  TSurveillanceLancementServeursUTI* surveillance = TSurveillanceLancementServeursUTI::Creer(*sansInterlocuteur.Base, nullptr);
  EXPECT_EQ(TSurveillanceLancementServeursUTI::De(*sansInterlocuteur.Base), surveillance);
}

// The registry through a sequence of launches, then what each
// disconnection stops: a server is held by one interlocutor at a time, an
// interlocutor holds one server, the two kinds of server do not share keys,
// and a refused launch leaves nothing behind.
TEST(SurveillanceLancementServeursUTI, RegistersOneServerPerInterlocutorAndOneInterlocutorPerServer) {
  TBancSurveillance banc;
  struct TCas {
    bool ServeurDonnees;
    String Guid;
    TGUID Interlocuteur;
    String Message;
  };
  const TCas lancements[] = {
      {true, kG1, kA, u""},
      {true, kG1, kA, u""},                   // the same again: nothing
      {true, kG1, kB, kEnCoursUtilisation},   // held by A
      {false, kG1, kB, u""},                  // the secondary server of the same GUID text is another server
      {true, kG2, kA, kDoublons},             // A already holds a server
      {false, kG2, kB, kDoublons},            // so does B
      {false, kG1, kA, kEnCoursUtilisation},  // held by B
  };
  for (const TCas& cas : lancements) {
    EXPECT_EQ(banc.Lancer(cas.ServeurDonnees, cas.Guid, cas.Interlocuteur), cas.Message)
        << StringVersUtf8(cas.Guid) << " " << StringVersUtf8(cas.Interlocuteur.EnTexte());
  }
  EXPECT_TRUE(banc.Appels.empty());

  banc.Deconnecter(kC);  // holds nothing
  EXPECT_TRUE(banc.Appels.empty());
  banc.Deconnecter(kB);
  EXPECT_EQ(banc.Appels, (TJournalAppels{banc.ArretSecondaire(banc.Secondaire1)}));
  banc.Deconnecter(kA);
  EXPECT_EQ(banc.Appels, (TJournalAppels{banc.ArretSecondaire(banc.Secondaire1), banc.ArretDonnees(banc.Donnees1)}));
  // Gone with their interlocutors: a second disconnection tells nothing, and
  // the servers, as those refused above, are free for others.
  banc.Deconnecter(kA);
  EXPECT_EQ(banc.Appels.size(), 2u);
  EXPECT_EQ(banc.Lancer(true, kG2, kC), u"");
  EXPECT_EQ(banc.Lancer(true, kG1, kD), u"");
  EXPECT_EQ(banc.Lancer(false, kG1, kA), u"");
  EXPECT_TRUE(banc.Journal->Entrees.empty());
}

// A disconnection stops the server it held only when its record says it
// runs; a server no longer in the table is forgotten silently.
TEST(SurveillanceLancementServeursUTI, ADisconnectionStopsTheServerOnlyWhenItsRecordSaysItRuns) {
  struct TCas {
    TypeEtatServeur Etat;
    bool Arrete;
  };
  for (const TCas cas : {TCas{ES_Arrete, false}, TCas{ES_Lance, true}, TCas{ES_EnService, true}}) {
    for (const bool serveurDonnees : {true, false}) {
      TBancSurveillance banc(cas.Etat);
      ASSERT_EQ(banc.Lancer(serveurDonnees, kG2, kA), u"");
      banc.Deconnecter(kA);
      const std::string arret =
          serveurDonnees ? banc.ArretDonnees(banc.Donnees2) : banc.ArretSecondaire(banc.Secondaire2);
      EXPECT_EQ(banc.Appels, cas.Arrete ? TJournalAppels{arret} : TJournalAppels{})
          << static_cast<int>(cas.Etat) << " " << serveurDonnees;
    }
  }
  TBancSurveillance banc;
  ASSERT_EQ(banc.Lancer(false, u"{99999999-9999-4999-8999-999999999999}", kA), u"");
  banc.Deconnecter(kA);
  EXPECT_TRUE(banc.Appels.empty());
  EXPECT_TRUE(banc.Journal->Entrees.empty());
}

// What fails while a disconnection is handled is journalled under its
// context and goes no further; the entry is gone all the same.
TEST(SurveillanceLancementServeursUTI, AFailedStopIsJournalledAndSwallowed) {
  {
    TBancSurveillance banc(ES_Lance, true);
    ASSERT_EQ(banc.Lancer(true, kG1, kA), u"");
    EXPECT_NO_THROW(banc.Deconnecter(kA));
    EXPECT_EQ(banc.Appels, (TJournalAppels{banc.ArretDonnees(banc.Donnees1)}));
    EXPECT_EQ(banc.Journal->Entrees, (std::vector<String>{u"disque plein @ MettreAJourEtatSurDeconnexion"}));
    EXPECT_EQ(banc.Lancer(true, kG1, kB), u"");
  }
  {
    TBancSurveillance banc(ES_Lance, false, false);
    ASSERT_EQ(banc.Lancer(false, kG1, kA), u"");
    EXPECT_NO_THROW(banc.Deconnecter(kA));
    ASSERT_EQ(banc.Journal->Entrees.size(), 1u);
    EXPECT_EQ(banc.Journal->Entrees[0], Format(u"Service non recensé %s @ MettreAJourEtatSurDeconnexion",
                                               IServiceEtatServeurSecondaire::IID.EnTexte()));
  }
}

// Of the interlocutor's events only the removal of an image identifier
// acts. Raised on another thread, it waits for the main loop; once the
// watcher is gone, what was posted does nothing.
TEST(SurveillanceLancementServeursUTI, ActsOnImageRemovalOnlyAndOnTheMainThread) {
  TBancSurveillance banc;
  ASSERT_EQ(banc.Lancer(true, kG1, kA), u"");
  const IPtr<IAbonneInterlocuteur> evenements = banc.Evenements();
  evenements->SurAjoutIdentifiantImage(kA);
  evenements->SurConnexion(banc.Interlocuteur);
  evenements->SurDeconnexion(banc.Interlocuteur);
  evenements->SurErreur(banc.Interlocuteur, u"erreur", true);
  evenements->SurDesactivationConnecteur();
  static_cast<void>(TBouclePrincipale::ExecuterTravauxPrets());
  EXPECT_TRUE(banc.Appels.empty());

  test::SurUnAutreThread([&] { evenements->SurSuppressionIdentifiantImage(kA); });
  EXPECT_TRUE(banc.Appels.empty());
  static_cast<void>(TBouclePrincipale::ExecuterTravauxPrets());
  EXPECT_EQ(banc.Appels, (TJournalAppels{banc.ArretDonnees(banc.Donnees1)}));

  ASSERT_EQ(banc.Lancer(true, kG2, kB), u"");
  test::SurUnAutreThread([&] { evenements->SurSuppressionIdentifiantImage(kB); });
  banc.Base.Base->DeEnregistrerObjet<TSurveillanceLancementServeursUTI>(true);
  static_cast<void>(TBouclePrincipale::ExecuterTravauxPrets());
  EXPECT_EQ(banc.Appels.size(), 1u);
}

}  // namespace
}  // namespace ql::test_SurveillanceLancementServeursUTI
