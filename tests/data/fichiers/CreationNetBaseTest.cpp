#include "data/fichiers/CreationNetBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/fichiers/OuvertureNetBase.h"
#include "data/format/NetDatabaseFormatter.h"
#include "data/netbase/NetXiTrans.h"
#include "data/netdonnees/NetException.h"
#include "security/secrets/Type_NetChaineChiffree.h"
#include "security/secretsbase/GestionSecretChiffrementSymetrique.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/data/fichiers/NetBaseSurFichierDeTest.h"
#include "tests/data/transactions/NetBaseTransFichierDeTest.h"
#include "tests/security/OpensslDeTest.h"
#include "tests/security/secretsbase/EnveloppeSecretDeTest.h"
#include "tests/security/secretsbase/ScriptBlocSecretDeTest.h"

namespace ql::test_CreationNetBase {
namespace {

namespace fs = std::filesystem;
using Lignes = std::vector<std::string>;

constexpr uint32_t Bit(int32_t AEtat) { return 1u << AEtat; }

TEST(CreationNetBase, ANewBaseIsInitialisedThenItsFileWrittenReadBackAndWrittenAgain) {
  tests::TNetBaseFichierDeTest t;
  const IPtr<tests::TProgressionEnregistreuse> progression = Creer<tests::TProgressionEnregistreuse>();
  int32_t initialisations = 0;
  CreerNetBaseNeuve(*t.NetBase, t.Fichier(), t.Nom, {}, progression.Get(),
                    [&](TNetBase&) { ++initialisations; }, true);

  EXPECT_EQ(initialisations, 1);
  EXPECT_EQ(t.Journal.Lignes,
            (Lignes{// the content initialised in memory, the Xi base prepared first (e16)
                    "e16", "Controler5", "ApresControle", "e20", "InitialiserParametresUtilisateurs",
                    // renamed, then the first full write
                    "e0", "e10", "AvantEcriture", "e12", "Controler12", "e17", "e11",
                    // prepared again and read back
                    "e16", "AvantOuverture", "e2", "ControlerAvantLecture", "e3", "e4", "Controler5", "ControlerApresLecture",
                    "e1", "ApresOuverture", "ApresLecture", "e5", "e6",
                    // written once more
                    "e10", "AvantEcriture", "e12", "Controler12", "e17", "e11"}));
  // State 2 throughout; the read back under state 11.
  EXPECT_EQ(t.Journal.EtatsA(evt_AvantEcritureBase) & Bit(kEtatNetBaseCreationFichier), Bit(kEtatNetBaseCreationFichier));
  EXPECT_EQ(t.Journal.EtatsA(evt_AvantLectureDonnees) &
                (Bit(kEtatNetBaseCreationFichier) | Bit(kEtatNetBaseLectureFichier) | Bit(kEtatNetBaseChargee)),
            Bit(kEtatNetBaseCreationFichier) | Bit(kEtatNetBaseLectureFichier));
  EXPECT_EQ(t.NetBase->GetEtatsNumerotes(), Bit(kEtatNetBaseChargee));
  EXPECT_TRUE(t.NetBase->EstChargee());
  EXPECT_TRUE(t.NetBase->GetDrapeauEntete(1));
  EXPECT_EQ(t.NetBase->GetIdentifiant().size(), 38u);
  EXPECT_EQ(t.NetBase->GetOctetFormatEntete(), 5);
  EXPECT_EQ(t.NetBase->GetVersionDonnees(), TypeVersion::Create({3, 1, 7}));
  EXPECT_EQ(t.NetBase->GetNomFichier(), t.Nom);
  EXPECT_EQ(progression->Textes, (std::vector<String>{u"Création de la base " + t.Nom, u"Lecture de la base " + t.Nom}));
  EXPECT_EQ(progression->ValeurMax, t.NetBase->GetNombreTables() + 1);

  // The file holds the base: another base opens it.
  ASSERT_TRUE(fs::exists(t.Dossier.Chemin() / "base.profil"));
  t.Fichier().FermerFichier();
  tests::TNetBaseFichierDeTest autre(std::vector<int32_t>{});
  fs::copy_file(t.Dossier.Chemin() / "base.profil", autre.Dossier.Chemin() / "base.profil");
  EXPECT_EQ(LireBaseDepuisFichiers(*autre.NetBase, autre.Fichier(), autre.Nom, {}, false), nullptr);
  EXPECT_EQ(autre.Fichiers.table->Valeurs, (std::vector<int32_t>{3, 1, 4}));
}

// A base whose registry has a secret-wrapping service: its file holds the
// marker and the 1,024-byte block that the independent reader finds and
// opens, and another base reading the file enciphers with the block's keys.
TEST(CreationNetBase, TheFileHoldsTheSecretBlockThatTheIndependentReaderOpens) {
  const IPtr<test::TEnveloppeDeTest> enveloppe = Creer<test::TEnveloppeDeTest>();
  tests::TNetBaseFichierDeTest t({3, 1, 4}, nullptr, enveloppe);
  const IPtr<IGestionSecretChiffrementSymetrique> secret =
      TGestionSecretChiffrementSymetrique::Create(enveloppe, SCC_CertificatConfigure, TNetDatabaseFormatter::Canary());
  t.Fichiers.base->Fournisseur = secret;
  CreerNetBaseNeuve(*t.NetBase, t.Fichier(), t.Nom, {}, nullptr, nullptr, true);
  t.Fichier().FermerFichier();

  tests::TNetBaseFichierDeTest autre(std::vector<int32_t>{}, nullptr, enveloppe);
  fs::copy_file(t.Dossier.Chemin() / "base.profil", autre.Dossier.Chemin() / "base.profil");
  EXPECT_EQ(LireBaseDepuisFichiers(*autre.NetBase, autre.Fichier(), autre.Nom, {}, false), nullptr);
  EXPECT_EQ(autre.Fichiers.table->Valeurs, (std::vector<int32_t>{3, 1, 4}));
  const IPtr<IChiffreurBase> chiffreur = autre.NetBase->GetChiffreurBase();
  ASSERT_TRUE(chiffreur && chiffreur->GetGestionSecret());
  EXPECT_EQ(chiffreur->GetGestionSecret()->GetEmpreinte(), secret->GetEmpreinte());
  autre.Fichier().FermerFichier();

  const std::vector<uint8_t> normal{'R', 'e', 'n', 'n', 'e', 's'};
  const std::vector<uint8_t> sensible{'0', '6', '1', '2'};
  const auto& canary = TNetDatabaseFormatter::Canary();
  std::map<std::string, std::string> lu = test::LignesScriptBlocSecret(
      {"fichier", (t.Dossier.Chemin() / "base.profil").string(),
       test::HexaOpenssl(std::vector<uint8_t>(canary.begin(), canary.end())),
       (DossierPkiTLS() / "rsa-chiffrement.key").string(), "0", test::HexaOpenssl(chiffreur->Chiffrer(normal, 0)), "1",
       test::HexaOpenssl(chiffreur->Chiffrer(sensible, 1))});
  EXPECT_EQ(lu["version"], "1");
  EXPECT_EQ(lu["l1"], "280");
  EXPECT_EQ(lu["client_thumbprint"], test::EmpreinteOpensslSha1("rsa-chiffrement.crt"));
  EXPECT_EQ(lu["digest"], "ok");
  EXPECT_EQ(lu["clair0"], test::HexaOpenssl(normal));
  EXPECT_EQ(lu["clair1"], test::HexaOpenssl(sensible));
}

// ---- A base with enciphered fields on a file, reopened in another process

// A record whose address and PIN are enciphered, and its stored form.
struct TFiche {
  uint32_t Ident = 0;
  TypeChaineChiffree Adresse;
  TypeChaineChiffreeSensible Pin;
};
QL_ARTICLE(TFiche, Ident, Adresse, Pin)

struct TFicheNet {
  uint32_t Ident = 0;
  TypeNetChaineChiffree Adresse;
  TypeNetChaineChiffreeSensible Pin;
};
QL_ARTICLE(TFicheNet, Ident, Adresse, Pin)

class TXiFiche : public TXiClientServeur<TFiche> {
  QL_CLASSE(TXiFiche, TXiClientServeur_)
};

class TNetXiFiche : public TNetXiType<TNetXiTrans, TFiche, TFicheNet> {
  QL_CLASSE(TNetXiFiche, TNetXiTrans)

 public:
  using TNetXiType::TNetXiType;

  IPtr<IResultat> NetEnArticle(const TFicheNet& ANet, TFiche& AArticle) override {
    AArticle.Ident = ANet.Ident;
    AArticle.Adresse = DechiffrerChaine(ANet.Adresse);
    AArticle.Pin = DechiffrerChaine(ANet.Pin);
    return nullptr;
  }
  IPtr<IResultat> ArticleEnNet(const TFiche& AArticle, TFicheNet& ANet, uint32_t) override {
    ANet.Ident = AArticle.Ident;
    ANet.Adresse = ChiffrerChaine(AArticle.Adresse);
    ANet.Pin = ChiffrerChaine(AArticle.Pin);
    return nullptr;
  }
};

class TBaseXiFiches : public TBaseXi {
  QL_CLASSE(TBaseXiFiches, TBaseXi)

 public:
  using TBaseXi::TBaseXi;

 protected:
  void CreerTables() override { AjouterTable(ql::Creer<TXiFiche>()); }
};

// The file "fiches.ndb" of the base ANom, its table stored by TNetXiFiche
// with the base's cipher, its header carrying the base's secret wrapped by
// AEnveloppe.
struct TBaseFiches {
  TBaseFiches(const String& ANom, const IPtr<test::TEnveloppeDeTest>& AEnveloppe)
      : Base(ANom, u"Fiches", nullptr, AEnveloppe, CreerBaseXi<TBaseXiFiches>(0), [](TNetBaseTrans& ABase) {
          TBaseXi& baseXi = *ABase.GetBase();
          IPtr<IFournisseurChiffreurs> fournisseur;
          if (ABase.GetChiffreurBase())
            Supports<IFournisseurChiffreurs>(IPtr<IInterface>(ABase.GetChiffreurBase()), fournisseur);
          return TObjetPossede<TCustomNetDonnee>(CreerPossede<TNetXiFiche>(
              &ABase, &baseXi, baseXi.GetTable<TXiFiche>(), String(u"Fiches"), nullptr, std::vector<uint32_t>{1}, 40,
              false, TypeInfosArticle{fournisseur, false, SD_Normale}));
        }) {}
  TXiFiche& Fiches() { return *Base.Base->GetBase()->GetTable<TXiFiche>(); }
  uint32_t Creer(StringView AAdresse, StringView APin) {
    return Fiches().CreerArticle(TFiche{0, Fiches().ChiffrerChaine(AAdresse), Fiches().ChiffrerChaineSensible(APin)});
  }
  tests::TBaseTransSurFichier Base;
};

constexpr char kVariableBaseFiches[] = "QL_TEST_BASE_FICHES";
constexpr char kVariablePkiFiches[] = "QL_TEST_PKI_FICHES";

std::vector<uint8_t> OctetsUtf8(std::string_view ATexte) { return std::vector<uint8_t>(ATexte.begin(), ATexte.end()); }

// A base created through the storage layer on a real file, with a
// secret-wrapping service: the independent reader opens its block and
// deciphers a field's bytes with it; another process, with its own wrapping
// service over the same certificates, reopens the file with the same keys,
// and the enciphered fields of the data block and of the journal read back.
TEST(CreationNetBase, AFileWithEncipheredFieldsReopensInAnotherProcessWithTheSameKeys) {
  const IPtr<test::TEnveloppeDeTest> enveloppe = Creer<test::TEnveloppeDeTest>();
  TDossierTemporaireTest dossier;
  const String nom = tests::NomBaseTransDansDossier(dossier);
  TBaseFiches t(nom, enveloppe);
  CreerNetBaseNeuve(*t.Base.Base, *t.Base.Fichier, nom, {}, nullptr, nullptr, true);
  t.Base.Charger();
  const uint32_t premiere = t.Creer(u"12 rue des Écoles, Rennes", u"0612");
  ASSERT_EQ(t.Base.Fichier->EcrireBase(nullptr, 0, 0, 0, false), nullptr);
  t.Creer(u"3 place du Marché", u"987654");  // appended as a command
  t.Base.Base->Flush();
  const IPtr<IChiffreurBase> chiffreur = t.Base.Base->GetChiffreurBase();
  ASSERT_TRUE(chiffreur && chiffreur->GetGestionSecret());
  const std::string empreinte = test::HexaOpenssl(chiffreur->GetGestionSecret()->GetEmpreinte());

  const auto& canary = TNetDatabaseFormatter::Canary();
  const TFiche fiche = t.Fiches().GetArticle(premiere);
  std::map<std::string, std::string> lu = test::LignesScriptBlocSecret(
      {"fichier", StringVersUtf8(nom), test::HexaOpenssl(std::vector<uint8_t>(canary.begin(), canary.end())),
       (DossierPkiTLS() / "rsa-chiffrement.key").string(), "0", test::HexaOpenssl(fiche.Adresse.ValeurChiffree()), "1",
       test::HexaOpenssl(fiche.Pin.ValeurChiffree())});
  EXPECT_EQ(lu["version"], "1");
  EXPECT_EQ(lu["client_thumbprint"], test::EmpreinteOpensslSha1("rsa-chiffrement.crt"));
  // Four random bytes, then the text.
  EXPECT_TRUE(lu["clair0"].ends_with(test::HexaOpenssl(OctetsUtf8("12 rue des Écoles, Rennes")))) << lu["clair0"];
  EXPECT_TRUE(lu["clair1"].ends_with(test::HexaOpenssl(OctetsUtf8("0612")))) << lu["clair1"];

  std::unique_ptr<platform::TProcessusEnfant> enfant;
  {
    TVariableEnvironnementTemporaire variable(kVariableBaseFiches, StringVersUtf8(nom).c_str());
    TVariableEnvironnementTemporaire pki(kVariablePkiFiches, DossierPkiTLS().string().c_str());
    enfant = test::LancerRoleEnfant("CreationNetBaseRole.DISABLED_RelireFiches");
  }
  EXPECT_EQ(test::LigneRoleEnfant(*enfant), "empreinte " + empreinte);
  EXPECT_EQ(test::LigneRoleEnfant(*enfant), "fiche 12 rue des Écoles, Rennes|0612");
  EXPECT_EQ(test::LigneRoleEnfant(*enfant), "fiche 3 place du Marché|987654");
  EXPECT_EQ(test::LigneRoleEnfant(*enfant), "fin");
  EXPECT_EQ(enfant->Attendre(), 0);
}

// The role: reopens the file of QL_TEST_BASE_FICHES with a wrapping service
// of its own over the certificate of the folder QL_TEST_PKI_FICHES, prints the secret's digest and each record's clear fields.
TEST(CreationNetBaseRole, DISABLED_RelireFiches) {
  test::LimiterDureeRoleEnfant(60);
  // The test certificates are made for each process: the parent's wrapped the keys.
  const IPtr<test::TEnveloppeDeTest> enveloppe = Creer<test::TEnveloppeDeTest>();
  platform::TMagasinCertificatsFichiers magasin((DossierPkiTLS() / "lecture").string(), true);
  const fs::path pkiParent = std::getenv(kVariablePkiFiches);
  enveloppe->Ressource = enveloppe->Connaitre(
      CertificatDepuisContexte(magasin.AjouterFichier((pkiParent / "rsa-chiffrement.pem").string()), 1));
  TBaseFiches t(Utf8VersString(std::getenv(kVariableBaseFiches)), enveloppe);
  if (const IPtr<IResultat> erreur = t.Base.Ouvrir()) test::SignalerAuParent("erreur " + StringVersUtf8(erreur->GetTexte()));
  const IPtr<IChiffreurBase> chiffreur = t.Base.Base->GetChiffreurBase();
  ASSERT_TRUE(chiffreur && chiffreur->GetGestionSecret());
  test::SignalerAuParent("empreinte " + test::HexaOpenssl(chiffreur->GetGestionSecret()->GetEmpreinte()));
  for (const uint32_t numero : t.Fiches().GetNumerosArticles()) {
    const TFiche& fiche = t.Fiches().GetArticle(numero);
    test::SignalerAuParent("fiche " + StringVersUtf8(t.Fiches().DechiffrerChaine(fiche.Adresse)) + "|" +
                           StringVersUtf8(t.Fiches().DechiffrerChaineSensible(fiche.Pin)));
  }
  test::SignalerAuParent("fin");
}

TEST(CreationNetBase, AFailedCreationClosesTheBaseAndLeavesNoState) {
  tests::TNetBaseFichierDeTest t;
  // A folder stands where the file goes: no mode creates it, the write fails.
  fs::create_directory(t.Dossier.Chemin() / "base.profil");
  EXPECT_THROW(CreerNetBaseNeuve(*t.NetBase, t.Fichier(), t.Nom, {}, nullptr, nullptr, false), EExceptionEcritureFichier);
  const Lignes evenements = t.Journal.Evenements();
  ASSERT_GE(evenements.size(), 4u);
  EXPECT_EQ(Lignes(evenements.end() - 4, evenements.end()), (Lignes{"e18", "e13", "e1", "e14"}));
  EXPECT_EQ(t.Journal.Lignes.back(), "ApresEchecOuverture");
  EXPECT_EQ(t.NetBase->GetEtatsNumerotes(), 0u);
  EXPECT_FALSE(t.NetBase->EstChargee());
  EXPECT_TRUE(fs::is_directory(t.Dossier.Chemin() / "base.profil"));
}

TEST(CreationNetBase, ACompleteInitialisationLoadsTheBaseInMemory) {
  tests::TNetBaseFichierDeTest t;
  InitialiserNouvelleBase(*t.NetBase, nullptr, true, false);
  EXPECT_EQ(t.Journal.Lignes, (Lignes{"e16", "Controler5", "ApresControle", "e20", "InitialiserParametresUtilisateurs",
                                      "e1", "ApresLecture", "e4", "e5", "e6"}));
  EXPECT_EQ(t.Journal.EtatsA(evt_ChargementBaseChange), Bit(kEtatNetBaseChargee));
  EXPECT_TRUE(t.NetBase->EstChargee());
  EXPECT_FALSE(t.NetBase->GetDrapeauEntete(1));
  EXPECT_FALSE(t.NetBase->GetIdentifiant().empty());
  EXPECT_FALSE(fs::exists(t.Dossier.Chemin() / "base.profil"));
}

// A table that writes its post-load reference step into the journal.
class TXiArtSuivie : public tests::TXiArt {
  QL_CLASSE(TXiArtSuivie, TXiClientServeur_)

 public:
  void ApresLecture() override {
    if (Journal != nullptr) Journal->Lignes.push_back("ApresLectureTable");
  }
  tests::TJournalNetBase* Journal = nullptr;
};

class TBaseXiSuivie : public TBaseXi {
  QL_CLASSE(TBaseXiSuivie, TBaseXi)

 public:
  using TBaseXi::TBaseXi;

 protected:
  void CreerTables() override { AjouterTable(ql::Creer<TXiArtSuivie>()); }
};

// A table item that writes "Vide <its name>" into the journal when it
// prepares an empty content.
class TNetXiVideSuivi : public tests::TNetXiArt {
  QL_CLASSE(TNetXiVideSuivi, tests::TNetXiArt)

 public:
  TNetXiVideSuivi(TNetBase* ABase, String ANom, tests::TJournalNetBase* AJournal)
      : TNetXiArt(ABase, ABase->GetBase(), nullptr, std::move(ANom), nullptr, std::vector<uint32_t>{1}, 40, false,
                  TypeInfosArticle{}),
        FJournal(AJournal) {}
  void PreparerContenuVide() override { FJournal->Lignes.push_back("Vide " + StringVersUtf8(GetNom())); }

 private:
  tests::TJournalNetBase* FJournal;
};

TEST(CreationNetBase, ANewBasesTablesPrepareAnEmptyContentThenRunTheirReferenceStepInTableOrder) {
  tests::TNetBaseFichierDeTest t({3, 1, 4}, CreerBaseXi<TBaseXiSuivie>(0));
  t.NetBase->GetBase()->GetTable<TXiArtSuivie>()->Journal = &t.Journal;
  // The items of the new data version, made by the initialiser.
  const TInitialiseurNetBase initialiseur = [&](TNetBase& ABase) {
    for (const char16_t* nom : {u"T1", u"T2"})
      ABase.AjouterNetDonnee(CreerPossede<TNetXiVideSuivi>(&ABase, nom, &t.Journal));
  };
  InitialiserNouvelleBase(*t.NetBase, initialiseur, true, false);
  EXPECT_EQ(t.Journal.Lignes,
            (Lignes{"e16", "Vide T1", "Vide T2", "ApresLectureTable", "Controler5", "ApresControle", "e20",
                    "InitialiserParametresUtilisateurs", "e1", "ApresLecture", "e4", "e5", "e6"}));
  // Its read back runs the reference step after the content, before event 4.
  t.Journal.Lignes.clear();
  CreerFichierNetBase(*t.NetBase, t.Fichier(), t.Nom, {}, nullptr);
  const Lignes& lignes = t.Journal.Lignes;
  const auto reference = std::find(lignes.begin(), lignes.end(), "ApresLectureTable");
  ASSERT_NE(reference, lignes.end());
  EXPECT_LT(std::find(lignes.begin(), lignes.end(), "e3"), reference);
  EXPECT_LT(reference, std::find(lignes.begin(), lignes.end(), "e4"));
  EXPECT_EQ(std::count(lignes.begin(), lignes.end(), "Vide T1"), 0);
}

}  // namespace
}  // namespace ql::test_CreationNetBase
