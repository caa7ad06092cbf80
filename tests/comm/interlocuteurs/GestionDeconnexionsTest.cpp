#include "comm/interlocuteurs/GestionDeconnexions.h"

#include <gtest/gtest.h>

#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/JournalGestionDeconnexions.h"
#include "framework/base/Format.h"
#include "framework/base/ValeurJson.h"
#include "framework/traces/I_Journal.h"
#include "tests/commun/JournalMemoire.h"

namespace ql::test_GestionDeconnexions {
namespace {

using tests::TJournalMemoire;

struct TNotification {
  bool Serveur;
  TGUID Identifiant;
  TGUID IdInterlocuteur;
  bool operator==(const TNotification&) const = default;
};

class TAbonneDeconnexionsEssai : public TImplemente<TObjetInterfacable, IAbonneDeconnexions> {
 public:
  TAbonneDeconnexionsEssai() : TImplemente(true) {}
  void SurSuppressionIdentifiantImageClient(const TGUID& AIdInterlocuteur,
                                            const IPtr<IInterlocuteur>& AInterlocuteur) override {
    Recues.push_back({false, AIdInterlocuteur, AInterlocuteur->GetIdentifiant()});
  }
  void SurSuppressionIdentifiantImageServeur(const TGUID& AIdInterlocuteur) override {
    Recues.push_back({true, AIdInterlocuteur, TGUID{}});
  }
  std::vector<TNotification> Recues;
};

class GestionDeconnexionsTest : public testing::Test {
 protected:
  void SetUp() override {
    Gestion = Creer<TGestionDeconnexions>(Creer<TJournalGestionDeconnexions>(Journal));
    Gestion->GetAbonnes()->AjouterAbonne(IPtr<IAbonneDeconnexions>(Abonne));
  }
  void TearDown() override { Gestion->GetAbonnes()->RetirerAbonne(IPtr<IAbonneDeconnexions>(Abonne)); }
  // What an interlocutor tells its subscribers when AId leaves its image
  // identifiers.
  static void Retirer(const IPtr<TInterlocuteur>& AInterlocuteur, const TGUID& AId) {
    AInterlocuteur->GetAbonnes()->InvocateurDe<IAbonneInterlocuteur>()->SurSuppressionIdentifiantImage(AId);
  }
  static int32_t NombreAbonnes(const IPtr<TInterlocuteur>& AInterlocuteur) {
    return AInterlocuteur->GetAbonnes()->NombreAbonnes();
  }

  IPtr<TJournalMemoire> Journal = Creer<TJournalMemoire>();
  IPtr<TAbonneDeconnexionsEssai> Abonne = Creer<TAbonneDeconnexionsEssai>();
  IPtr<TGestionDeconnexions> Gestion;
  IPtr<TInterlocuteur> A = Creer<TInterlocuteur>(0x2000);
  IPtr<TInterlocuteur> B = Creer<TInterlocuteur>(0x2000);
  const TGUID X = CreerGUID();
};

TEST_F(GestionDeconnexionsTest, UnClientSurveilleSurDeuxInterlocuteursNEstSignaleQuePourCeluiQuIlQuitte) {
  const int32_t abonnesAvant = NombreAbonnes(A);
  Gestion->SurveillerClient(X, A, u"sur A");
  Gestion->SurveillerClient(X, B, u"sur B");
  EXPECT_EQ(NombreAbonnes(A), abonnesAvant + 1);
  Retirer(B, X);
  EXPECT_EQ(Abonne->Recues, (std::vector<TNotification>{{false, X, B->GetIdentifiant()}}));
  // Another identifier leaving A is nobody's concern.
  Retirer(A, CreerGUID());
  EXPECT_EQ(Abonne->Recues.size(), 1u);

  // Watched twice on A: stopped twice before A is no longer subscribed to.
  Gestion->SurveillerClient(X, A, u"encore");
  Gestion->ArreterSurveillanceClient(X, A->GetIdentifiant(), u"fin 1");
  EXPECT_EQ(NombreAbonnes(A), abonnesAvant + 1);
  Gestion->ArreterSurveillanceClient(X, A->GetIdentifiant(), u"fin 2");
  EXPECT_EQ(NombreAbonnes(A), abonnesAvant);
  EXPECT_NO_THROW(Gestion->ArreterSurveillanceClient(X, A->GetIdentifiant(), u"fin 3"));
  Retirer(A, X);
  EXPECT_EQ(Abonne->Recues.size(), 1u);
  // Freeing the watchers unsubscribes from the rest.
  Gestion->Vider();
  EXPECT_EQ(NombreAbonnes(B), abonnesAvant);
  Retirer(B, X);
  EXPECT_EQ(Abonne->Recues.size(), 1u);
}

TEST_F(GestionDeconnexionsTest, LeJournalDitChaqueSurveillanceEtChaqueEvenement) {
  const String a = A->GetIdentifiant().EnTexte();
  const String x = X.EnTexte();
  const String zero = TGUID{}.EnTexte();
  Gestion->SurveillerClient(X, A, u"session 1");
  Retirer(A, X);
  // A stop for an identifier not watched only journals.
  const TGUID autre = CreerGUID();
  Gestion->ArreterSurveillanceClient(autre, A->GetIdentifiant(), u"inconnu");
  Gestion->ArreterSurveillanceClient(X, A->GetIdentifiant(), u"fermée");
  Gestion->SurveillerServeur(A, u"serveur");
  Gestion->ArreterSurveillanceServeur(A, u"fin serveur");
  EXPECT_EQ(Journal->Lignes,
            (std::vector<String>{
                u"TGestionDeconnexions.TAbonneInterlocuteursClient.DemarrerSurveillance (de \"" + x +
                    u"\" sur l'interlocuteur \"" + a + u"\") session 1",
                u"TGestionDeconnexions.TAbonneInterlocuteurClient.SurSuppressionIdentifiantImage (" + x + u")",
                u"  --> Notification pour interlocuteur " + a,
                u"TGestionDeconnexions.TAbonneInterlocuteursClient.ArreterSurveillance (de \"" + autre.EnTexte() +
                    u"\" sur l'interlocuteur \"" + a + u"\") inconnu",
                u"TGestionDeconnexions.TAbonneInterlocuteursClient.ArreterSurveillance (de \"" + x +
                    u"\" sur l'interlocuteur \"" + a + u"\") fermée",
                u"TGestionDeconnexions.TAbonneInterlocuteursServeur.DemarrerSurveillance (de \"" + zero +
                    u"\" sur l'interlocuteur \"" + a + u"\") serveur",
                u"TGestionDeconnexions.TAbonneInterlocuteursServeur.ArreterSurveillance (de \"" + zero +
                    u"\" sur l'interlocuteur \"" + a + u"\") fin serveur",
            }));
  EXPECT_EQ(Abonne->Recues.size(), 1u);
  // Inactive, the journal writes nothing.
  Journal->Actif = false;
  Gestion->SurveillerClient(X, A, u"muet");
  EXPECT_EQ(Journal->Lignes.size(), 7u);
  Gestion->ArreterSurveillanceClient(X, A->GetIdentifiant(), u"muet");
}

TEST_F(GestionDeconnexionsTest, LeSurveillantServeurSignaleTouteImageQuiQuitte) {
  Gestion->SurveillerServeur(A, u"serveur");
  const TGUID premier = CreerGUID();
  const TGUID second = CreerGUID();
  Retirer(A, premier);
  Retirer(A, second);
  Retirer(B, CreerGUID());  // not watched
  EXPECT_EQ(Abonne->Recues, (std::vector<TNotification>{{true, premier, TGUID{}}, {true, second, TGUID{}}}));
  // The client watcher journals nothing of it.
  EXPECT_EQ(Journal->Lignes.size(), 1u);
  Gestion->ArreterSurveillanceServeur(A, u"fin");
  Retirer(A, premier);
  EXPECT_EQ(Abonne->Recues.size(), 2u);
}

}  // namespace
}  // namespace ql::test_GestionDeconnexions
