#include "data/verification/VerificateurBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/verification/CorrecteurArticle.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/data/verification/BaseVerificationDeTest.h"

namespace ql::test_VerificateurBase {
namespace {

using tests::CorrectionSansEffet;
using tests::TBaseVerif;
using tests::TMesureVerif;
using tests::TUniteMesure;

class TVerificateurMesuresBase : public TVerificateurTable {
  QL_CLASSE(TVerificateurMesuresBase, TVerificateurTable)

 public:
  using TVerificateurTable::TVerificateurTable;
};

class TVerificateurGroupesBase : public TVerificateurTable {
  QL_CLASSE(TVerificateurGroupesBase, TVerificateurTable)

 public:
  using TVerificateurTable::TVerificateurTable;
};

// A global check that always fails; its correction changes nothing.
class TGlobalTetu : public TVerificateurGlobal {
  QL_CLASSE(TGlobalTetu, TVerificateurGlobal)

 public:
  using TVerificateurGlobal::TVerificateurGlobal;
  IPtr<IResultat> Controler(TOptionsVerificationArticle&) override {
    ++NbControles;
    return Creer<TErreur>(u"base incohérente");
  }
  IPtr<IResultat> Corriger(TOptionsVerificationArticle&) override {
    ++NbCorrections;
    return nullptr;
  }
  int32_t NbControles = 0;
  int32_t NbCorrections = 0;
};

// A unit over the groups that finds nothing; each check costs ACout ms of
// the test's clock.
class TUniteGroupes : public TVerificationArticle {
  QL_CLASSE(TUniteGroupes, TVerificationArticle)

 public:
  TUniteGroupes(test::THorlogeManuelle* AHorloge, int64_t ACout) : FHorloge(AHorloge), FCout(ACout) {}
  IPtr<IResultat> Verifier(uint32_t, TOptionsVerificationArticle&) override {
    FHorloge->Maintenant += FCout;
    return nullptr;
  }

 private:
  test::THorlogeManuelle* FHorloge;
  int64_t FCout;
};

class TRapporteurEnregistreur : public TImplemente<TObjetInterfacable, IRapporteurErreursVerification> {
  QL_CLASSE(TRapporteurEnregistreur, TObjetInterfacable)

 public:
  TRapporteurEnregistreur() : TImplemente(true) {}
  void SignalerErreurs(const String& ATitre, const IPtr<IResultat>& AResultat, const String& AIdentifiant,
                       bool AAfficher, bool APeriodique) override {
    Titre = ATitre;
    Dernier = AResultat;
    Identifiant = AIdentifiant;
    EXPECT_TRUE(AAfficher);
    Periodique = APeriodique;
    ++NbSignalements;
  }
  void OublierVerificateur(const String& AIdentifiant) override { Oublies.push_back(AIdentifiant); }

  String Titre, Identifiant;
  IPtr<IResultat> Dernier;
  bool Periodique = false;
  int32_t NbSignalements = 0;
  std::vector<String> Oublies;
};

// The measures have a unit (never converging when corrected); optionally a
// corrector of NumeroGroupe and a global check; the groups a unit costing
// 3 ms a check, the measures' unit 5 ms a check.
class TVerificateurBaseVerif : public TVerificateurBase {
  QL_CLASSE(TVerificateurBaseVerif, TVerificateurBase)

 public:
  struct TConfiguration {
    bool PostLecture = true;
    bool Correcteur = false;
    bool Global = false;
  };
  TVerificateurBaseVerif(TBaseVerif* ABase, TConfiguration AConfiguration,
                         IPtr<IRapporteurErreursVerification> ARapporteur,
                         IPtr<test::THorlogeManuelle> AHorloge)
      : TVerificateurBase(ABase, AConfiguration.PostLecture, std::move(ARapporteur), AHorloge),
        FBase(ABase),
        FConfiguration(AConfiguration),
        FHorloge(std::move(AHorloge)) {}

  TUniteMesure* UniteMesures = nullptr;
  TGlobalTetu* Global = nullptr;

 protected:
  void AjouterVerificateursTables() override {
    auto mesures = CreerVerificateurTable<TVerificateurMesuresBase>(FBase, FBase->Mesures());
    auto unite = std::make_unique<TUniteMesure>(CorrectionSansEffet());
    UniteMesures = unite.get();
    UniteMesures->AvantVerification = [this] { FHorloge->Maintenant += 5; };
    mesures->AjouterVerificationArticle(std::move(unite));
    if (FConfiguration.Correcteur) mesures->DeclarerCorrecteurReference(Creer<TCorrecteurSuppression>(u"NumeroGroupe"));
    AjouterVerificateurTable(std::move(mesures));

    auto groupes = CreerVerificateurTable<TVerificateurGroupesBase>(FBase, FBase->Groupes());
    groupes->AjouterVerificationArticle(std::make_unique<TUniteGroupes>(FHorloge.Get(), 3));
    AjouterVerificateurTable(std::move(groupes));
  }
  void AjouterVerificateursGlobaux() override {
    if (!FConfiguration.Global) return;
    auto global = std::make_unique<TGlobalTetu>(FBase);
    Global = global.get();
    AjouterVerificateurGlobal(std::move(global));
  }

 private:
  TBaseVerif* FBase;
  TConfiguration FConfiguration;
  IPtr<test::THorlogeManuelle> FHorloge;
};

IPtr<IOptionsVerification> Options(uint8_t AFlags) { return CreerOptionsVerification(AFlags, {}); }

std::vector<String> Textes(const IPtr<IResultat>& AResultat) {
  std::vector<String> textes;
  if (!AResultat) return textes;
  textes.push_back(AResultat->GetTexte());
  for (const IPtr<IResultat>& sous : AResultat->GetTousLesSousResultats()) textes.push_back(sous->GetTexte());
  return textes;
}

// A base with one group, a sound measure, one whose group is missing and a
// negative one.
class VerificateurBase : public ::testing::Test {
 protected:
  VerificateurBase() {
    if (TServicesApplication::GetArretEnCours(dsiBouclePrincApp)) TServicesApplication::Finaliser();
    const uint32_t groupe = FBase->Groupes()->CreerArticle(tests::TGroupeVerif{});
    FBase->Mesures()->CreerArticle(TMesureVerif{0, groupe, 1});
    FCasse = FBase->Mesures()->AjouterSansControle(TMesureVerif{5001, 99, 1});
    FNegatif = FBase->Mesures()->CreerArticle(TMesureVerif{0, groupe, -1});
  }
  ~VerificateurBase() override {
    TBouclePrincipale::InstallerTestSaisieUtilisateurEnAttente(nullptr);
    TBouclePrincipale::InstallerTestToucheCtrlEnfoncee(nullptr);
    OptionsLibrairies().database.coutVerificateurs = false;
  }
  IPtr<TVerificateurBaseVerif> Creer(TVerificateurBaseVerif::TConfiguration AConfiguration = {}) {
    return CreerVerificateurBase<TVerificateurBaseVerif>(FBase.get(), AConfiguration, FRapporteur, FHorloge);
  }
  // What the storage engine notifies when a table of the base changes.
  void ChangerTable() { FBase->GetPublisher().NotifierOperationXi(FBase->Mesures(), cNotifGenerique, {}, {}); }
  String LigneNegatif(int32_t AVerification) const {
    return Format(u"TUniteMesure>TXiMesureVerif>%d> Valeur négative %d¤", FNegatif, AVerification);
  }
  String LigneReferences() const {
    return Format(u"---------------------------\r\nTABLE TXiMesureVerif\r\n---------------------------\r\n"
                  u"Article numéro %d : \r\n",
                  FCasse);
  }
  String LigneNonVerifie() const {
    return Format(u"TVerificateurMesuresBase - Article n°%d non vérifié à cause d'erreurs de référencements\r\n",
                  FCasse);
  }

  // Declared before the verifiers, which subscribe to its publisher.
  std::unique_ptr<TBaseVerif> FBase = tests::CreerBaseVerif();
  IPtr<TRapporteurEnregistreur> FRapporteur = ql::Creer<TRapporteurEnregistreur>();
  IPtr<test::THorlogeManuelle> FHorloge = ql::Creer<test::THorlogeManuelle>();
  uint32_t FCasse = 0, FNegatif = 0;
};

// References first, business checks after: both found give the references'
// error with a sub-result "DETECTION PROBLEMES !!" holding the business ones;
// the articles in reference error are not given to the units.
TEST_F(VerificateurBase, LesDeuxPassesSousLeursTitres) {
  IPtr<TVerificateurBaseVerif> verificateur = Creer();
  const IPtr<IResultat> resultat = verificateur->Verifier(Options(kOptionVerificationForcee));
  EXPECT_EQ(Textes(resultat),
            (std::vector<String>{u"DETECTION DE PROBLEMES DE REFERENCEMENTS", LigneReferences(),
                                 u"DETECTION PROBLEMES !!",
                                 u"DETECTION PROBLEMES VERIFICATIONS METIERS",
                                 LigneNonVerifie() + u"\r\n" + LigneNegatif(2)}));
  EXPECT_EQ(FRapporteur->NbSignalements, 1);
  EXPECT_EQ(FRapporteur->Titre, u"Erreur Base de données");
  EXPECT_EQ(FRapporteur->Identifiant, verificateur->GetIdentifiant());
  EXPECT_EQ(FRapporteur->Dernier, resultat);
  EXPECT_FALSE(FRapporteur->Periodique);
  EXPECT_EQ(verificateur->GetIdentifiant().size(), 38u);
}

// Flag 2: the business pass does not run after a reference error. Flag 1:
// no map, so the corrected articles go to the business checks too.
TEST_F(VerificateurBase, ArretALaPremiereErreurEtCorrection) {
  IPtr<TVerificateurBaseVerif> verificateur = Creer();
  EXPECT_EQ(Textes(verificateur->Verifier(Options(kOptionVerificationForcee | kOptionVerificationArretPremiereErreur))),
            (std::vector<String>{u"DETECTION DE PROBLEMES DE REFERENCEMENTS", LigneReferences()}));
  EXPECT_EQ(verificateur->UniteMesures->NbVerifications, 0);

  const std::vector<String> textes =
      Textes(verificateur->Verifier(Options(kOptionVerificationForcee | kOptionVerificationCorriger)));
  ASSERT_EQ(textes.size(), 5u);
  EXPECT_EQ(textes[4].find(u"non vérifié"), String::npos);
  // The sound and the broken measures checked once, the negative one three
  // times.
  EXPECT_EQ(verificateur->UniteMesures->NbVerifications, 2 + 3);
  EXPECT_EQ(verificateur->UniteMesures->NbCorrections, 3);
}

// Created inactive: nothing unless forced; activation follows the base's
// changes and switches the main-loop service.
TEST_F(VerificateurBase, InactifALaCreationEtServiceAligneSurLActivite) {
  IPtr<TVerificateurBaseVerif> verificateur = Creer();
  EXPECT_FALSE(verificateur->GetActif());
  ASSERT_TRUE(verificateur->GetService());
  EXPECT_FALSE(verificateur->GetService()->GetActif());
  EXPECT_FALSE(verificateur->Verifier(nullptr));
  EXPECT_FALSE(verificateur->Verifier(Options(kOptionVerificationCorriger)));
  EXPECT_EQ(verificateur->UniteMesures->NbVerifications, 0);
  EXPECT_TRUE(verificateur->Verifier(Options(kOptionVerificationForcee)));

  verificateur->SetActif(true);
  EXPECT_TRUE(verificateur->GetService()->GetActif());
  EXPECT_TRUE(verificateur->GetModifieeDepuisVerificationPeriodique());
  EXPECT_TRUE(verificateur->Verifier(nullptr));
  verificateur->SetActif(false);
  EXPECT_FALSE(verificateur->GetService()->GetActif());
}

// The periodic verification runs at most once every 2000 ms, only after a
// change of the base; without a change it still moves the next time.
TEST_F(VerificateurBase, VerificationPeriodiqueEspaceeEtSurModification) {
  IPtr<TVerificateurBaseVerif> verificateur = Creer();
  verificateur->SetActif(true);
  const IPtr<IOptionsVerification> periodique = Options(kOptionVerificationPeriodique);
  EXPECT_TRUE(verificateur->Verifier(periodique));
  EXPECT_TRUE(FRapporteur->Periodique);
  EXPECT_FALSE(verificateur->GetModifieeDepuisVerificationPeriodique());
  ChangerTable();
  EXPECT_TRUE(verificateur->GetModifieeDepuisVerificationPeriodique());
  FHorloge->Maintenant += 1000;
  EXPECT_FALSE(verificateur->Verifier(periodique));  // too early
  EXPECT_TRUE(verificateur->GetModifieeDepuisVerificationPeriodique());
  FHorloge->Maintenant += 2000;
  EXPECT_TRUE(verificateur->Verifier(periodique));
  EXPECT_EQ(FRapporteur->NbSignalements, 2);

  // No change: nothing, but the next time moved on.
  FHorloge->Maintenant += 2000;
  const int64_t sansChangement = FHorloge->Maintenant;
  EXPECT_FALSE(verificateur->Verifier(periodique));
  FBase->GetPublisher().Notifier({u"PARAMBASE", u"TParametres"}, nullptr);  // the base's other events count too
  FHorloge->Maintenant = sansChangement + 1999;
  EXPECT_FALSE(verificateur->Verifier(periodique));
  FHorloge->Maintenant = sansChangement + 2000;
  EXPECT_TRUE(verificateur->Verifier(periodique));

  // The main-loop service runs the same periodic verification.
  ChangerTable();
  FHorloge->Maintenant += 2000;
  TServicesApplication::Invoquer(dsiBouclePrincApp);
  EXPECT_EQ(FRapporteur->NbSignalements, 4);
  EXPECT_TRUE(FRapporteur->Periodique);
}

// Waiting user input interrupts: nothing reported, the changed flag kept.
TEST_F(VerificateurBase, UneVerificationInterrompueNeRapporteRien) {
  IPtr<TVerificateurBaseVerif> verificateur = Creer();
  verificateur->SetActif(true);
  int32_t tests = 0;
  TBouclePrincipale::InstallerTestSaisieUtilisateurEnAttente([&] { return ++tests > 0; });
  const IPtr<IOptionsVerification> periodique = Options(kOptionVerificationPeriodique);
  // The groups come first and are sound: each pass stops after them.
  EXPECT_FALSE(verificateur->Verifier(periodique));
  EXPECT_EQ(tests, 2);
  EXPECT_EQ(verificateur->UniteMesures->NbVerifications, 0);
  EXPECT_EQ(FRapporteur->NbSignalements, 0);
  EXPECT_TRUE(verificateur->GetModifieeDepuisVerificationPeriodique());

  TBouclePrincipale::InstallerTestSaisieUtilisateurEnAttente(nullptr);
  FHorloge->Maintenant += 2000;
  EXPECT_TRUE(verificateur->Verifier(periodique));
  EXPECT_EQ(FRapporteur->NbSignalements, 1);
  EXPECT_FALSE(verificateur->GetModifieeDepuisVerificationPeriodique());
}

// After a read: forced, under its title; the Ctrl key turns it into a
// correction (the corrector deletes the broken measure).
TEST_F(VerificateurBase, VerificationFinLecture) {
  EXPECT_FALSE(Creer({.PostLecture = false})->VerificationFinLecture());
  IPtr<TVerificateurBaseVerif> verificateur = Creer({.Correcteur = true});
  IPtr<IResultat> resultat = verificateur->VerificationFinLecture();
  ASSERT_TRUE(resultat);
  EXPECT_EQ(resultat->GetTexte(), u"---------------------------------------\r\nERREURS VERIFICATIONS FIN LECTURE");
  ASSERT_EQ(resultat->NombreSousResultats(), 1);
  EXPECT_EQ(resultat->GetSousResultats()[0]->GetTexte(), u"DETECTION DE PROBLEMES DE REFERENCEMENTS");
  EXPECT_TRUE(FBase->Mesures()->ArticleExiste(FCasse));
  EXPECT_EQ(verificateur->UniteMesures->NbCorrections, 0);

  TBouclePrincipale::InstallerTestToucheCtrlEnfoncee([] { return true; });
  resultat = verificateur->VerificationFinLecture();
  ASSERT_TRUE(resultat);
  EXPECT_FALSE(FBase->Mesures()->ArticleExiste(FCasse));
  EXPECT_EQ(verificateur->UniteMesures->NbCorrections, 3);
}

// A global check that never converges gets three corrections.
TEST_F(VerificateurBase, UnVerificateurGlobalEstBorne) {
  IPtr<TVerificateurBaseVerif> verificateur = Creer({.Global = true});
  const std::vector<String> textes =
      Textes(verificateur->Verifier(Options(kOptionVerificationForcee | kOptionVerificationCorriger)));
  EXPECT_EQ(verificateur->Global->NbControles, 3);
  EXPECT_EQ(verificateur->Global->NbCorrections, 3);
  ASSERT_GE(textes.size(), 5u);
  EXPECT_EQ(textes[3], u"DETECTION PROBLEMES VERIFICATIONS METIERS");
  EXPECT_EQ(textes[4], u"base incohérente\r\nbase incohérente\r\nbase incohérente");
}

// With coutVerificateurs, the durations go to the debug output, the
// costliest unit first.
TEST_F(VerificateurBase, Top10DesDureesDesVerificateurs) {
  for (int i = 0; i < 3; ++i) FBase->Groupes()->CreerArticle(tests::TGroupeVerif{});
  OptionsLibrairies().database.coutVerificateurs = true;
  IPtr<TVerificateurBaseVerif> verificateur = Creer();
  ::testing::internal::CaptureStderr();
  (void)verificateur->Verifier(Options(kOptionVerificationForcee));
  const std::string sortie = ::testing::internal::GetCapturedStderr();
  // Measures: two checked at 5 ms; groups: four at 3 ms.
  EXPECT_EQ(sortie,
            "TOP 10 des durées de vérificateurs (total = 22 ms) :\n"
            "   1 : 12 ms pour le vérificateur n°1 de la table TXiGroupeVerif\n"
            "   2 : 10 ms pour le vérificateur n°1 de la table TXiMesureVerif\n");
  EXPECT_EQ(verificateur->UniteMesures->FTickCount, 0);
}

TEST_F(VerificateurBase, LaDestructionOublieLeVerificateurEtRetireLeService) {
  IPtr<TVerificateurBaseVerif> verificateur = Creer();
  verificateur->SetActif(true);
  const String identifiant = verificateur->GetIdentifiant();
  IPtr<TServiceQuorlaneVerificateurBase> service = verificateur->GetService();
  verificateur = nullptr;
  EXPECT_EQ(FRapporteur->Oublies, std::vector<String>{identifiant});
  EXPECT_FALSE(TServicesApplication::Enlever(service));
  EXPECT_TRUE(service->Executer());  // detached: does nothing
  ChangerTable();  // no subscriber left
}

}  // namespace
}  // namespace ql::test_VerificateurBase
