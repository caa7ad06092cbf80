/*
 * Checks encrypted text values, normal and sensitive, from encryption to comparison and change of
 * cipher. Encrypting trims the text, puts random bytes before it and asks a provider for the
 * cipher of that sensitivity; decrypting takes the same way back. Comparison therefore works on
 * decrypted text, as two encryptions of one text differ. As fields of a described record, such
 * values have no comparer until one that holds a cipher is set.
 */
#include "framework/chiffrement/Type_ChaineChiffree.h"

#include <gtest/gtest.h>

#include "framework/base/TypeInfoArticle.h"
#include "framework/champs/InfosChamps.h"
#include "tests/commun/ChiffreurDeTest.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_Type_ChaineChiffree {
namespace {

using Octets = std::vector<uint8_t>;

class ChaineChiffree : public ::testing::Test {
 protected:
  // The keys match those of FNormal and FSensible below, so a test can open directly, with one
  // cipher, what was encrypted through the provider.
  IPtr<TFournisseurChiffreursDeTest> FFournisseur = Creer<TFournisseurChiffreursDeTest>(0x11, 0x22);
  IPtr<IChiffreur> FNormal = Creer<TChiffreurDeTest>(0x11);
  IPtr<IChiffreur> FSensible = Creer<TChiffreurDeTest>(0x22);
};

TEST_F(ChaineChiffree, TrimmedTextsEncryptDifferentlyAndCompareIgnoringCase) {
  const TypeChaineChiffree entouree = ChiffrerChaine(u"  abc  ", *FFournisseur);
  const TypeChaineChiffree nue = ChiffrerChaine(u"abc", *FFournisseur);
  const TypeChaineChiffree nueEncore = ChiffrerChaine(u"abc", *FFournisseur);
  EXPECT_NE(entouree.ValeurChiffree(), nue.ValeurChiffree());
  EXPECT_NE(nue.ValeurChiffree(), nueEncore.ValeurChiffree());  // the random prefix
  EXPECT_EQ(DechiffrerChaine(entouree, *FFournisseur), u"abc");
  EXPECT_EQ(DechiffrerChaine(nue, *FFournisseur), u"abc");
  EXPECT_EQ(ComparerChainesChiffrees(entouree, nue, *FFournisseur), 0);
  EXPECT_EQ(ComparerChainesChiffrees(ChiffrerChaine(u"ABC", *FFournisseur), nue, *FFournisseur), 0);
  // "abc" sorts before "abd", and an empty value sorts before both.
  EXPECT_LT(ComparerChainesChiffrees(nue, ChiffrerChaine(u"abd", *FFournisseur), *FFournisseur), 0);
  EXPECT_GT(ComparerChainesChiffrees(nue, TypeChaineChiffree(), *FFournisseur), 0);

  // The plain layout: 4 random bytes, then the UTF-8 of the trimmed text.
  const Octets clair = FNormal->Dechiffrer(entouree.ValeurChiffree());
  // The first 4 bytes change from one call to the next, so the check skips them.
  EXPECT_EQ(Octets(clair.begin() + 4, clair.end()), (Octets{'a', 'b', 'c'}));
  const TypeChaineChiffree accentuee = ChiffrerChaine(u"\t Élodie ☎\r\n", *FFournisseur);
  // The 11 bytes are 2 for É, 5 for "lodie", 1 for the space inside and 3 for the telephone sign;
  // the white space around the text is gone.
  EXPECT_EQ(FNormal->Dechiffrer(accentuee.ValeurChiffree()).size(), 4u + 11u);
  EXPECT_EQ(DechiffrerChaine(accentuee, *FFournisseur), u"Élodie ☎");
}

TEST_F(ChaineChiffree, BlankTextIsAnEmptyValue) {
  // Tabs and line ends count as blank. Nothing is left after trimming, and the value stays empty
  // instead of holding an encrypted prefix, so IsEmpty works without a cipher.
  for (const char16_t* blanc : {u"", u"   ", u" \t\r\n "}) {
    const TypeChaineChiffree valeur = ChiffrerChaine(blanc, *FFournisseur);
    EXPECT_TRUE(valeur.IsEmpty());
    EXPECT_TRUE(ChiffrerChaineSensible(blanc, *FFournisseur).IsEmpty());
    EXPECT_EQ(DechiffrerChaine(valeur, *FFournisseur), u"");
  }
  EXPECT_FALSE(ChiffrerChaine(u" x ", *FFournisseur).IsEmpty());
  EXPECT_TRUE(TypeChaineChiffreeSensible::CreateValChiffree({}).IsEmpty());
}

TEST_F(ChaineChiffree, EachSensitivityTakesItsOwnCipherAndPassesTheFlag) {
  // The last argument is the flag handed on to the provider, which records it in DernierStocke;
  // decrypting below asks with false.
  const TypeChaineChiffreeSensible sensible = ChiffrerChaineSensible(u"1234", *FFournisseur, true);
  EXPECT_EQ(FFournisseur->DemandesSensible, 1);
  EXPECT_EQ(FFournisseur->DemandesNormal, 0);
  EXPECT_TRUE(FFournisseur->DernierStocke);
  EXPECT_EQ(DechiffrerTexte(sensible.ValeurChiffree(), *FSensible), u"1234");
  Octets clair;
  // EssayerDechiffrer reports a wrong key by returning false, whereas DechiffrerChaine throws.
  EXPECT_FALSE(FNormal->EssayerDechiffrer(sensible.ValeurChiffree(), clair));
  EXPECT_EQ(DechiffrerChaineSensible(sensible, *FFournisseur), u"1234");
  EXPECT_FALSE(FFournisseur->DernierStocke);
  EXPECT_EQ(ComparerChainesChiffreesSensibles(sensible, ChiffrerChaineSensible(u" 1234", *FFournisseur),
                                              *FFournisseur),
            0);

  const TypeChaineChiffree normale = ChiffrerChaine(u"1234", *FFournisseur);
  EXPECT_FALSE(FSensible->EssayerDechiffrer(normale.ValeurChiffree(), clair));
  // Bytes of the other cipher: its failure passes through.
  EXPECT_THROW(DechiffrerChaine(TypeChaineChiffree::CreateValChiffree(sensible.ValeurChiffree()), *FFournisseur),
               Exception);
}

TEST_F(ChaineChiffree, ModifierChiffrementLeavesTheValueReadableWithTheNewCipherOnly) {
  TypeChaineChiffree valeur = ChiffrerChaine(u"rue des Lilas", *FFournisseur);
  const Octets avant = valeur.ValeurChiffree();
  // The current cipher comes first and the new one second.
  valeur.ModifierChiffrement(*FNormal, *FSensible);
  EXPECT_NE(valeur.ValeurChiffree(), avant);
  EXPECT_EQ(DechiffrerTexte(valeur.ValeurChiffree(), *FSensible), u"rue des Lilas");
  EXPECT_THROW(DechiffrerTexte(valeur.ValeurChiffree(), *FNormal), Exception);

  TypeChaineChiffreeSensible sensible = ChiffrerChaineSensible(u"0000", *FFournisseur);
  // The type of a value does not bind it to a cipher: a sensitive value can move to the normal
  // one, and the caller has to know which cipher applies afterwards.
  sensible.ModifierChiffrement(*FSensible, *FNormal);
  EXPECT_EQ(DechiffrerTexte(sensible.ValeurChiffree(), *FNormal), u"0000");

  TypeChaineChiffree vide;
  // An empty value stays empty; encrypting it would make a blank text look filled.
  vide.ModifierChiffrement(*FNormal, *FSensible);
  EXPECT_TRUE(vide.IsEmpty());
}

TEST_F(ChaineChiffree, ADecryptionShorterThanThePrefixIsRefused) {
  // Three bytes cannot hold the 4-byte prefix.
  const TypeChaineChiffree courte = TypeChaineChiffree::CreateValChiffree(FNormal->Chiffrer({'a', 'b', 'c'}));
  EXPECT_EQ(MessageLeve<EArgumentOutOfRangeException>([&] { DechiffrerChaine(courte, *FFournisseur); }),
            u"Argument hors limites");
  // Exactly the prefix is enough: 4 bytes minus 4 leave an empty text.
  const TypeChaineChiffree vide4 = TypeChaineChiffree::CreateValChiffree(FNormal->Chiffrer({1, 2, 3, 4}));
  EXPECT_EQ(DechiffrerChaine(vide4, *FFournisseur), u"");
}

// Answers null to both requests, to show that callers check the cipher they receive.
class TFournisseurVide : public TImplemente<TObjetInterfacable, IFournisseurChiffreurs> {
  QL_CLASSE(TFournisseurVide, TObjetInterfacable)

 public:
  TFournisseurVide() : TImplemente(true) {}
  IPtr<IChiffreur> GetChiffreurNormal(bool) override { return nullptr; }
  IPtr<IChiffreur> GetChiffreurSensible(bool) override { return nullptr; }
};

TEST(ChaineChiffreeSansChiffreur, AProviderWithoutCipherIsRefused) {
  const IPtr<IFournisseurChiffreurs> vide = Creer<TFournisseurVide>();
  EXPECT_EQ(MessageLeve<EArgumentException>([&] { ChiffrerChaine(u"x", *vide); }), u"Argument non valide");
  // The value is empty too, so the missing cipher is refused even when there is nothing to
  // decrypt.
  EXPECT_EQ(MessageLeve<EArgumentException>([&] { DechiffrerChaineSensible({}, *vide); }), u"Argument non valide");
}

struct TFicheChiffree {
  int32_t Numero = 0;
  TypeChaineChiffree Nom;
  TypeChaineChiffreeSensible Pin;
};
QL_ARTICLE(TFicheChiffree, Numero, Nom, Pin)

// Record fields without a comparer of their own, until their holder gives
// them one.
TEST_F(ChaineChiffree, FieldsOfARecordTakeTheirHoldersComparer) {
  EXPECT_EQ(TypeInfo<TypeChaineChiffree>()->Kind, TTypeKind::tkRecord);
  EXPECT_STREQ(TypeInfo<TypeChaineChiffreeSensible>()->Name, "TypeChaineChiffreeSensible");
  std::unique_ptr<TInfosChamps> infos = CreerInfosChamps(TypeInfo<TFicheChiffree>());
  // The encrypted fields list no sub-fields: the names stop at "Nom" and "Pin".
  EXPECT_EQ(infos->GetNomChamps(), (std::vector<String>{u"Numero", u"Nom", u"Pin"}));
  const TInfoChamp* nom = infos->GetInfoChamp(u"Nom");
  EXPECT_FALSE(nom->Comparateur());
  // The comparer needs a cipher, which the type information cannot supply, so it is set on this
  // set of descriptions at run time.
  infos->SetComparateurChamp(nom, Creer<TComparateurChaineChiffreeDeTest>(FNormal));
  const TFicheChiffree a{1, ChiffrerChaine(u"Dupont", *FFournisseur), {}};
  const TFicheChiffree b{2, ChiffrerChaine(u"dupont", *FFournisseur), {}};
  // The comparer takes the addresses of the two fields, not of the records.
  EXPECT_EQ(nom->Comparateur()->Comparer(&a.Nom, &b.Nom), 0);
  // A description of other descriptions is refused.
  std::unique_ptr<TInfosChamps> autres = CreerInfosChamps(TypeInfo<TFicheChiffree>());
  // The description has a valid name and type but belongs to another object; ownership is what
  // counts.
  EXPECT_THROW(infos->SetComparateurChamp(autres->GetInfoChamp(u"Pin"), nullptr), EArgumentException);
}

}  // namespace
}  // namespace ql::test_Type_ChaineChiffree
