/*
 * Checks how an array class is tied to the entry describing its element type, and how arrays are
 * created from the class entry. Declaring the class returns its entry; from there the tests ask
 * for further interfaces that lead to the element type, back to the class, or to a new array. The
 * last test builds its own list and entries, so that the end of a class entry can be watched
 * without touching the shared ones.
 */
#include "framework/serialisation/tableaux/CustomArray.h"

#include <gtest/gtest.h>

#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/parametres/MethodesString.h"
#include "framework/serialisation/tableaux/ArrayOfString.h"

namespace ql::test_CustomArray {

namespace {

TEST(CustomArrayMetaInfo, ArrayClassAndElementTypeAreLinkedBothWays) {
  IPtr<IMetaInfoClasse> entree = TCustomArray::DeclarerMetaInfoClasse<TArrayOfString>();
  ASSERT_TRUE(entree);
  EXPECT_EQ(entree->GetNom(), u"TARRAYOFSTRING");
  // An array made without going through the entry still finds the same one, as there is a single
  // entry per class.
  EXPECT_EQ(CreerPossede<TArrayOfString>()->GetMetaInfoClasse(), entree);

  IPtr<IAvecMetaInfoTypeElements> typeElements;
  ASSERT_TRUE(Supports<IAvecMetaInfoTypeElements>(entree, typeElements));
  IPtr<IMetaInfo> chaines = typeElements->GetMetaInfoTypeElements();
  EXPECT_EQ(chaines, TMethodesString::DeclarerMetaInfo());

  IPtr<IAvecClasseArray> classeArray;
  ASSERT_TRUE(Supports<IAvecClasseArray>(chaines, classeArray));
  EXPECT_EQ(classeArray->GetMetaInfoClasseArray(), entree);

  // Declaring again changes nothing.
  EXPECT_EQ(TCustomArray::DeclarerMetaInfoClasse<TArrayOfString>(), entree);
  // The object holding the link is also the same, so a second declaration does not attach another
  // one.
  EXPECT_EQ(Interroger<IAvecMetaInfoTypeElements>(entree), typeElements);
}

TEST(CustomArrayMetaInfo, InstantiatorsMakeArraysTheirOwnerFrees) {
  IPtr<IMetaInfoClasse> entree = TCustomArray::DeclarerMetaInfoClasse<TArrayOfString>();
  IPtr<IInstanciateur> instanciateur;
  ASSERT_TRUE(Supports<IInstanciateur>(entree, instanciateur));
  // The new array belongs to the caller, so it goes into an owning holder at once; a result of
  // another class would leave the holder empty and fail the check below.
  TObjetPossede<TCustomArray> defaut(dynamic_cast<TCustomArray*>(instanciateur->Instancier()));
  ASSERT_TRUE(defaut);
  EXPECT_EQ(defaut->ClassType(), TArrayOfString::ClassInfo());
  EXPECT_EQ(defaut->GetTaille(), 0);
  EXPECT_EQ(defaut->GetIncrementTaille(), 100);

  IPtr<IInstanciateurArray> instanciateurArray;
  ASSERT_TRUE(Supports<IInstanciateurArray>(entree, instanciateurArray));
  TObjetPossede<TCustomArray> dimensionne(instanciateurArray->InstancierArray(10, 5));
  EXPECT_EQ(dimensionne->GetTaille(), 10);
  EXPECT_EQ(dimensionne->GetIncrementTaille(), 5);
  // Not freed by its last interface reference: its owner frees it.
  { IPtr<IInterface> reference(static_cast<IFSTout*>(dimensionne.get())); }
  // Reading the array after the reference has gone shows that it is still alive.
  EXPECT_EQ(dimensionne->GetNombreElements(), 0);
}

TEST(CustomArrayMetaInfo, InterfacesAreDeclaredByName) {
  for (const char16_t* nom : {u"IInstanciateurArray", u"IAvecMetaInfoTypeElements", u"IAvecClasseArray"})
    EXPECT_TRUE(TSingletonMetaInfo::GetMetaInfoParNom(nom)) << StringVersUtf8(nom);
}

TEST(CustomArrayMetaInfo, LinkIsClearedWhenTheClassEntryGoes) {
  TListeMetaInfo liste;
  IPtr<IMetaInfo> typeElements = liste.GetMetaInfo(QL_GUID("{5A0D4E21-3C1B-4F7A-9E2D-6B8C0A1F2E31}"), u"ESSAI");
  {
    IPtr<IMetaInfoClasse> classe = Creer<TMetaInfoClasse>(TArrayOfString::ClassInfo(), nullptr);
    // Static, so that the lambda below can read it without capturing anything.
    static IPtr<IMetaInfo> typeCourant;
    typeCourant = typeElements;
    TCustomArray::LierMetaInfoTypeElements(classe, [] { return typeCourant; });
    EXPECT_EQ(Interroger<IAvecClasseArray>(typeElements)->GetMetaInfoClasseArray(), classe);
    // The static would outlive the test, so it must let go of the entry here.
    typeCourant = nullptr;
  }
  // The class entry ended with the block: the element type does not keep it alive, and its link
  // now answers null.
  EXPECT_FALSE(Interroger<IAvecClasseArray>(typeElements)->GetMetaInfoClasseArray());
}

}  // namespace

}  // namespace ql::test_CustomArray
