#include "framework/invocation/services/GestionnaireReponsesServicesInvocables.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace ql::test_GestionnaireReponsesServicesInvocables {
namespace {

using TJournal = std::vector<std::string>;

// A subscriber that writes what it is told in a journal shared by the test,
// and may call the manager back from SurFin.
class TAbonneEssai : public TImplemente<TObjetInterfacable, IAbonneReponseServiceInvocable> {
 public:
  TAbonneEssai(std::string ANom, TJournal& AJournal) : TImplemente(true), FNom(std::move(ANom)), FJournal(AJournal) {}

  void SurReponse(int32_t AStatut, int64_t AValeur, const std::vector<uint8_t>& AReponse, uint32_t AInfo,
                  const IPtr<IContexteSerialisation>&) override {
    FJournal.push_back(FNom + " reponse " + std::to_string(AStatut) + " " + std::to_string(AValeur) + " " +
                       std::to_string(AReponse.size()) + " " + std::to_string(AInfo));
  }
  void SurException(std::unique_ptr<Exception> AException) override {
    FJournal.push_back(FNom + " exception " + StringVersUtf8(AException->Message()));
  }
  void SurFin(bool AEchec, StringView AMessage) override {
    FJournal.push_back(FNom + " fin " + (AEchec ? "echec " : "succes ") + StringVersUtf8(AMessage));
    if (ApresFin) ApresFin();
  }

  std::function<void()> ApresFin;

 private:
  std::string FNom;
  TJournal& FJournal;
};

// A manager whose numbering the test moves on.
class TGestionnaireNumerote : public TGestionnaireReponsesServicesInvocables {
 public:
  void Reprendre(int32_t ADernierNumero) { FDernierNumero = ADernierNumero; }
};

constexpr int32_t kDernierNumero = std::numeric_limits<int32_t>::max();

class GestionnaireReponses : public ::testing::Test {
 protected:
  IPtr<TAbonneEssai> Abonne(std::string ANom) { return Creer<TAbonneEssai>(std::move(ANom), Journal); }

  TJournal Journal;
  IPtr<TGestionnaireReponsesServicesInvocables> Gestionnaire = Creer<TGestionnaireReponsesServicesInvocables>();
};

TEST_F(GestionnaireReponses, NumerotationRepartA1EtRefuseUnNumeroEncoreAttendu) {
  auto gestionnaire = Creer<TGestionnaireNumerote>();
  gestionnaire->Reprendre(kDernierNumero - 1);
  EXPECT_EQ(gestionnaire->Abonner(Abonne("a")), kDernierNumero);
  EXPECT_EQ(gestionnaire->Abonner(Abonne("b")), 1);

  // Call 1 is still awaited when the numbering comes round again: refused
  // and nothing added; the numbering has moved on all the same.
  gestionnaire->Reprendre(kDernierNumero);
  try {
    gestionnaire->Abonner(Abonne("intrus"));
    FAIL() << "duplicate number accepted";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), u"Doublons non autorisés");
  }
  EXPECT_EQ(gestionnaire->Abonner(Abonne("c")), 2);
  gestionnaire->Terminer(1, false, u"");
  EXPECT_EQ(Journal, (TJournal{"b fin succes "}));  // "b" kept its number
  gestionnaire->Terminer(0, false, u"");
  EXPECT_EQ(Journal.size(), 3u);  // "a" and "c"; "intrus" was never registered
}

// A reserved number is taken as Abonner would take it, and subscribed under
// later, after numbers given meanwhile.
TEST_F(GestionnaireReponses, UnNumeroReserveSuitLaNumerotationEtSAbonneEnsuite) {
  const int32_t reserve = Gestionnaire->ReserverNumero();
  EXPECT_EQ(reserve, 1);
  EXPECT_EQ(Gestionnaire->Abonner(Abonne("a")), 2);
  EXPECT_FALSE(Gestionnaire->EstAbonne(reserve));
  Gestionnaire->AbonnerSous(reserve, Abonne("reserve"));
  EXPECT_THROW(Gestionnaire->AbonnerSous(reserve, Abonne("double")), EListError);
  Gestionnaire->RecevoirReponse(reserve, TGestionnaireReponsesServicesInvocables::kStatutReponseComplete, 0, {1, 2},
                                0, nullptr);
  EXPECT_EQ(Journal, (TJournal{"reserve reponse -1 0 2 0", "reserve fin succes "}));
  // Recent like any subscription.
  Gestionnaire->TerminerAbonnementsRecents(u"perdu");
  EXPECT_TRUE(Gestionnaire->AucunAbonne());

  // A number still held when the numbering comes round is refused, moved past.
  auto gestionnaire = Creer<TGestionnaireNumerote>();
  gestionnaire->Reprendre(kDernierNumero);
  gestionnaire->Abonner(Abonne("b"));
  gestionnaire->Reprendre(kDernierNumero);
  EXPECT_THROW(gestionnaire->ReserverNumero(), EListError);
  EXPECT_EQ(gestionnaire->ReserverNumero(), 2);
  gestionnaire->Terminer(0, false, u"");
}

TEST_F(GestionnaireReponses, ReponsePartielleGardeLAbonneReponseFinaleLeRetire) {
  const int32_t numero = Gestionnaire->Abonner(Abonne("a"));
  Gestionnaire->RecevoirReponse(numero, 5, 7, {1, 2}, 9, nullptr);
  Gestionnaire->RecevoirReponse(numero, -1, 8, {1, 2, 3}, 10, nullptr);
  // Gone: later answers and exceptions for it are dropped.
  Gestionnaire->RecevoirReponse(numero, -1, 0, {}, 0, nullptr);
  Gestionnaire->RecevoirException(numero, std::make_unique<Exception>(u"perdue"));
  EXPECT_EQ(Journal, (TJournal{"a reponse 5 7 2 9", "a reponse -1 8 3 10", "a fin succes "}));
  EXPECT_TRUE(Gestionnaire->AucunAbonne());
}

TEST_F(GestionnaireReponses, ExceptionPuisFinSansEchec) {
  const int32_t numero = Gestionnaire->Abonner(Abonne("a"));
  Gestionnaire->RecevoirException(numero, std::make_unique<EListError>(u"refusé"));
  EXPECT_EQ(Journal, (TJournal{"a exception refusé", "a fin succes "}));
  EXPECT_TRUE(Gestionnaire->AucunAbonne());
}

TEST_F(GestionnaireReponses, TerminerToutEchoueChaqueAppelEtVideLeGestionnaire) {
  Gestionnaire->Abonner(Abonne("a"));
  Gestionnaire->Abonner(Abonne("b"));
  Gestionnaire->Abonner(Abonne("c"));
  Gestionnaire->Terminer(0, true, u"connexion perdue");
  EXPECT_EQ(Journal, (TJournal{"a fin echec connexion perdue", "b fin echec connexion perdue",
                               "c fin echec connexion perdue"}));
  EXPECT_TRUE(Gestionnaire->AucunAbonne());
}

TEST_F(GestionnaireReponses, UnAbonnePeutRappelerLeGestionnaireDepuisSaFin) {
  // Re-subscribing from SurFin, whether the end came by an answer or by a
  // general end, keeps the new subscription.
  auto a = Abonne("a");
  a->ApresFin = [&] { Gestionnaire->Abonner(Abonne("relance a")); };
  auto b = Abonne("b");
  b->ApresFin = [&] { Gestionnaire->Abonner(Abonne("relance b")); };
  const int32_t numeroA = Gestionnaire->Abonner(a);
  Gestionnaire->Abonner(b);

  Gestionnaire->RecevoirReponse(numeroA, -1, 0, {}, 0, nullptr);
  Gestionnaire->Terminer(0, true, u"fin");
  EXPECT_FALSE(Gestionnaire->AucunAbonne());
  Journal.clear();
  Gestionnaire->Terminer(0, false, u"");
  EXPECT_EQ(Journal, (TJournal{"relance b fin succes "}));
  EXPECT_TRUE(Gestionnaire->AucunAbonne());
  // "relance a" was ended by the first general end, "relance b" by the second.
}

TEST_F(GestionnaireReponses, TerminerAbonnementsRecentsNeTouchePasAuxPlusAnciens) {
  Gestionnaire->Abonner(Abonne("ancien"));
  Gestionnaire->OublierAbonnementsRecents();
  Gestionnaire->Abonner(Abonne("r1"));
  Gestionnaire->Abonner(Abonne("r2"));
  Gestionnaire->TerminerAbonnementsRecents(u"envoi impossible");
  Gestionnaire->TerminerAbonnementsRecents(u"deux fois");  // already taken: nothing
  EXPECT_EQ(Journal, (TJournal{"r1 fin echec envoi impossible", "r2 fin echec envoi impossible"}));
  EXPECT_FALSE(Gestionnaire->AucunAbonne());
}

TEST_F(GestionnaireReponses, UnAbonneQuiEchoueNEmpechePasLesAutresDEtreTermines) {
  auto a = Abonne("a");
  a->ApresFin = [] { throw Exception(u"abonné en panne"); };
  Gestionnaire->Abonner(a);
  Gestionnaire->Abonner(Abonne("b"));
  EXPECT_THROW(Gestionnaire->Terminer(0, true, u"arrêt"), Exception);
  EXPECT_EQ(Journal, (TJournal{"a fin echec arrêt", "b fin echec arrêt"}));
  EXPECT_TRUE(Gestionnaire->AucunAbonne());
}

}  // namespace
}  // namespace ql::test_GestionnaireReponsesServicesInvocables
