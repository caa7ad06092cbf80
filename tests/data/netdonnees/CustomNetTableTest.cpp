/*
 * Checks how a table turns articles into stored records and back when some texts are enciphered. A
 * small table class supplies both conversions and notes what it was handed, so the tests can see
 * which record, option and number the table passed on. One test follows an article through
 * conversion, binary writing, reading and conversion back, another converts two articles into the
 * same buffer, and the last looks at ciphers chosen from the article information. The conversions
 * receive untyped pointers, so callers must pass exactly the article and record structures
 * declared here.
 */
#include "data/netdonnees/CustomNetTable.h"

#include <gtest/gtest.h>

#include "framework/base/Flux.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "tests/commun/ChiffreurDeTest.h"
#include "tests/data/netdonnees/NetDonneeSansDonnees.h"

namespace ql::test_CustomNetTable {
namespace {

// The article as the table holds it: texts in clear.
struct TFiche {
  uint32_t Ident = 0;
  String Nom;
  String Adresse;
  String Code;
};

// The stored record: the address and the code enciphered, the address also
// in a fixed array of former addresses.
struct TFicheNet {
  uint32_t Ident = 0;
  String Nom;
  TypeChaineChiffree Adresse;
  TypeChaineChiffreeSensible Code;
  TTableauStatique<TypeChaineChiffree, 2> Anciennes;
};
QL_ARTICLE(TFicheNet, Ident, Nom, Adresse, Code, Anciennes)

class TTableFiches : public TNetDonneeSansDonnees<TCustomNetTable> {
  QL_CLASSE(TTableFiches, TCustomNetTable)

 public:
  // The base class is initialised before FFournisseur, so the provider is copied into the article
  // information before it is moved into the field.
  TTableFiches(IPtr<IFournisseurChiffreurs> AFournisseur, bool APersistanceChiffree)
      : TNetDonneeSansDonnees(nullptr, u"FICHES", {8, 0, 9, 0},
                        TypeInfosArticle{AFournisseur, APersistanceChiffree, SD_Normale},
                        CreerSerialisateurChaineChiffree(TypeInfo<TFicheNet>())),
        FFournisseur(std::move(AFournisseur)) {}

  int32_t GetNbArticles() override { return 0; }

  // What the conversions saw.
  TFicheNet NetVu;
  int32_t OptionVue = 0;
  uint32_t NumeroVu = 0;
  // Answered by both conversions; null, the starting value, is what the tests take as success.
  IPtr<IResultat> Reponse;

  using TCustomNetTable::GetFormateurTravail;

 protected:
  // Overwrites every field of the article, whatever Reponse holds, so an error answer still comes
  // with a filled article. Anciennes has no counterpart in the article and is not read.
  IPtr<IResultat> ConvertirNetEnArticle(const void* ANet, void* AContenu, int32_t AOption) override {
    const auto& net = *static_cast<const TFicheNet*>(ANet);
    auto& fiche = *static_cast<TFiche*>(AContenu);
    OptionVue = AOption;
    fiche.Ident = net.Ident;
    fiche.Nom = net.Nom;
    fiche.Adresse = DechiffrerChaine(net.Adresse, *FFournisseur);
    fiche.Code = DechiffrerChaineSensible(net.Code, *FFournisseur);
    return Reponse;
  }
  IPtr<IResultat> ConvertirArticleEnNet(const void* AContenu, void* ANet, int32_t AOption,
                                        uint32_t ANumero) override {
    const auto& fiche = *static_cast<const TFiche*>(AContenu);
    auto& net = *static_cast<TFicheNet*>(ANet);
    // The copy has to come before the assignments below, or it would show the new article instead
    // of the record's starting state.
    NetVu = net;  // the record as handed over: cleared
    OptionVue = AOption;
    NumeroVu = ANumero;
    net.Ident = fiche.Ident;
    // Empty texts are skipped, so the record keeps what it already held in those fields. Leftovers
    // of an earlier article would therefore show if the record were not cleared first.
    if (!fiche.Nom.empty()) net.Nom = fiche.Nom;
    if (!fiche.Adresse.empty()) {
      net.Adresse = ChiffrerChaine(fiche.Adresse, *FFournisseur);
      net.Anciennes[0] = net.Adresse;
      net.Anciennes[1] = ChiffrerChaine(u"ancienne", *FFournisseur);
    }
    if (!fiche.Code.empty()) net.Code = ChiffrerChaineSensible(fiche.Code, *FFournisseur);
    return Reponse;
  }

 private:
  IPtr<IFournisseurChiffreurs> FFournisseur;
};

// Gives a reference into the container, not a copy. The cast is unchecked: the container's value
// must be a TFicheNet.
TFicheNet& NetDe(TConteneurParametre* AConteneur) { return *static_cast<TFicheNet*>(AConteneur->GetAdresseValeur()); }

IPtr<TFournisseurChiffreursDeTest> Fournisseur() { return Creer<TFournisseurChiffreursDeTest>(0x11, 0x22); }

TEST(CustomNetTable, EncipheredTextsTravelAsTheirBytesThroughTheRecordSerializer) {
  auto fournisseur = Fournisseur();
  TTableFiches table(fournisseur, false);
  const TFiche fiche{7, u"Durand", u"12 rue des Écoles", u"1234"};
  ASSERT_EQ(table.SerialiserArticle(&fiche, table.GetBuffer(), 0, 1), nullptr);
  // Taken by value, so that later use of the table's buffer cannot change the expected bytes.
  const TFicheNet ecrit = NetDe(table.GetBuffer());
  ASSERT_FALSE(ecrit.Adresse.IsEmpty());

  TMemoryStream flux;
  TFormateurBinaireLocal formateur(flux, IPtr<IContexteSerialisation>());
  table.GetSerialisateur()->Ecrire(table.GetBuffer(), formateur, TFSTout::Classe(), false);
  // Writing leaves the position after the data; the read must start again from 0.
  flux.SetPosition(0);
  // Obtained from the table and given back to it by LibererEnregistrementNet once the last check
  // is done.
  TConteneurParametre* relu = table.CreerEnregistrementNet();
  table.GetSerialisateur()->Lire(relu, formateur, TFSTout::Classe(), false);
  // Equal values show that the reader consumed exactly what the writer produced.
  EXPECT_EQ(flux.GetPosition(), flux.GetSize());
  // The enciphered bytes as they were: nothing deciphered on the way.
  EXPECT_EQ(NetDe(relu).Adresse, ecrit.Adresse);
  EXPECT_EQ(NetDe(relu).Code, ecrit.Code);
  EXPECT_EQ(NetDe(relu).Anciennes, ecrit.Anciennes);

  TFiche lue;
  EXPECT_EQ(table.DeserialiserArticle(relu, &lue, 3), nullptr);
  EXPECT_EQ(table.OptionVue, 3);
  EXPECT_EQ(lue.Ident, 7u);
  EXPECT_EQ(lue.Nom, u"Durand");
  EXPECT_EQ(lue.Adresse, u"12 rue des Écoles");
  EXPECT_EQ(lue.Code, u"1234");
  table.LibererEnregistrementNet(relu);
}

TEST(CustomNetTable, SerialiserArticleClearsTheRecordAndAnswersTheConversionResult) {
  TTableFiches table(Fournisseur(), false);
  const TFiche complete{7, u"Durand", u"12 rue des Écoles", u"1234"};
  ASSERT_EQ(table.SerialiserArticle(&complete, table.GetBuffer(), 0, 1), nullptr);

  // A second article converted into the same buffer starts from an empty
  // record: nothing of the first one is left in it.
  table.Reponse = Creer<TErreur>(u"conversion refusée");
  const TFiche vide{9, u"", u"", u""};
  const IPtr<IResultat> resultat = table.SerialiserArticle(&vide, table.GetBuffer(), 5, 42);
  // Compares addresses: the conversion's own object must come back, not another one with the same
  // text.
  EXPECT_EQ(resultat.Get(), table.Reponse.Get());
  EXPECT_EQ(table.NetVu.Ident, 0u);
  EXPECT_TRUE(table.NetVu.Nom.empty());
  EXPECT_TRUE(table.NetVu.Adresse.IsEmpty());
  EXPECT_TRUE(table.NetVu.Code.IsEmpty());
  EXPECT_TRUE(table.NetVu.Anciennes[0].IsEmpty() && table.NetVu.Anciennes[1].IsEmpty());
  EXPECT_EQ(table.OptionVue, 5);
  EXPECT_EQ(table.NumeroVu, 42u);
  // The conversion fills the record before it answers, so Ident is 9 even though the result is an
  // error.
  EXPECT_EQ(NetDe(table.GetBuffer()).Ident, 9u);

  TFiche lue;
  EXPECT_EQ(table.DeserialiserArticle(table.GetBuffer(), &lue, 0).Get(), table.Reponse.Get());
}

TEST(CustomNetTable, ArticleInformationAndTheWorkFormatterOfEncipheredPersistence) {
  auto fournisseur = Fournisseur();
  TTableFiches claire(fournisseur, false);
  TTableFiches chiffree(fournisseur, true);
  EXPECT_EQ(claire.GetFormateurTravail(), nullptr);
  EXPECT_NE(chiffree.GetFormateurTravail(), nullptr);
  EXPECT_TRUE(chiffree.GetInfosArticle().PersistanceChiffree);

  TypeInfosArticle infos{fournisseur, false, SD_Normale};
  // Both flag values are tried with both sensitivities, by address, so the provider must hand out
  // the same object on each call. Default information, which has no provider, gives null.
  for (const bool stocke : {true, false}) {
    infos.SensibiliteDonnees = SD_Normale;
    EXPECT_EQ(infos.Chiffreur(stocke).Get(), fournisseur->GetChiffreurNormal(stocke).Get());
    infos.SensibiliteDonnees = SD_Sensible;
    EXPECT_EQ(infos.Chiffreur(stocke).Get(), fournisseur->GetChiffreurSensible(stocke).Get());
    EXPECT_EQ(TypeInfosArticle{}.Chiffreur(stocke), nullptr);
  }
}

}  // namespace
}  // namespace ql::test_CustomNetTable
