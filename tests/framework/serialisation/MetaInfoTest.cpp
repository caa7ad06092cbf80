/*
 * Checks a registry that keeps one entry per identifier or per class and finds entries by name
 * without regard to case. The ListeMetaInfo tests each work on a registry of their own; the
 * SingletonMetaInfo tests share the program-wide one, so what they declare there must not clash.
 * Entries give access to their other sides, such as an identifier or an instantiator, through
 * interface queries. The last tests cover the size of sets and the text form of new identifiers.
 */
#include "framework/serialisation/MetaInfo.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/base/Format.h"
#include "framework/serialisation/ObjetSerialisable.h"
#include "tests/commun/ThreadsDeTest.h"

namespace ql::test_MetaInfo {

namespace homonymes_a {
class THomonyme : public TObject {
  QL_CLASSE(THomonyme, TObject)
};
}  // namespace homonymes_a
namespace homonymes_b {
class THomonyme : public TObject {
  QL_CLASSE(THomonyme, TObject)
};
}  // namespace homonymes_b

namespace {

// No test declares this class for itself: its entry has to come from a request for its descendant.
class TAncetreJamaisDeclare : public TObjetSerialisable {
  QL_CLASSE(TAncetreJamaisDeclare, TObjetSerialisable)

 public:
  using TObjetSerialisable::TObjetSerialisable;
};

class TDescendantDeclare : public TAncetreJamaisDeclare {
  QL_CLASSE(TDescendantDeclare, TAncetreJamaisDeclare)

 public:
  using TAncetreJamaisDeclare::TAncetreJamaisDeclare;
};

constexpr TGUID kGuidBooleen = QL_GUID("{0A6C3E51-7B2D-4C8E-9F10-2233445566A1}");
constexpr TGUID kGuidAutre = QL_GUID("{0A6C3E51-7B2D-4C8E-9F10-2233445566A2}");
// AnEntryDescribesItsOwnClass declares this one in the program-wide registry. As the first
// declaration wins, declaring it there under another name would make that test depend on the order
// of execution.
constexpr TGUID kGuidTroisieme = QL_GUID("{0A6C3E51-7B2D-4C8E-9F10-2233445566A3}");

// A registry of its own per test, so that no declaration of the program
// interferes.
class ListeMetaInfo : public ::testing::Test {
 protected:
  TListeMetaInfo FListe;
};

TEST_F(ListeMetaInfo, FirstDeclarationOfAnIdentifierWins) {
  IPtr<IMetaInfo> premiere = FListe.GetMetaInfo(kGuidBooleen, u"BOOLEAN", {u"Bool"});
  // This call gets the first entry back; the name and the alias it brings are both dropped.
  IPtr<IMetaInfo> seconde = FListe.GetMetaInfo(kGuidBooleen, u"LOGIQUE", {u"Vrai"});
  EXPECT_EQ(premiere, seconde);
  EXPECT_EQ(seconde->GetNom(), u"BOOLEAN");
  EXPECT_FALSE(FListe.GetMetaInfoParNom(u"LOGIQUE"));
  EXPECT_FALSE(FListe.GetMetaInfoParNom(u"Vrai"));
  EXPECT_EQ(FListe.GetMetaInfoParNom(u"bool"), premiere);

  IPtr<ICacheGuid> cache = Interroger<ICacheGuid>(premiere);
  ASSERT_TRUE(cache);
  EXPECT_EQ(cache->GetGuid(), kGuidBooleen);
  // An entry made from an identifier gives 1 here; one made from a class is expected to give 0 and
  // a null identifier.
  EXPECT_EQ(cache->GetMarque(), 1);
}

TEST_F(ListeMetaInfo, LookupByNameIgnoresCaseInTheInvariantLocale) {
  IPtr<IMetaInfo> booleen = FListe.GetMetaInfo(kGuidBooleen, u"BOOLEAN");
  IPtr<IMetaInfo> accentue = FListe.GetMetaInfo(kGuidAutre, u"Décimal");
  EXPECT_EQ(FListe.GetMetaInfoParNom(u"boolean"), booleen);
  EXPECT_EQ(FListe.GetMetaInfoParNom(u"BoOlEaN"), booleen);
  EXPECT_EQ(FListe.GetMetaInfoParNom(u"DÉCIMAL"), accentue);
  EXPECT_EQ(accentue->GetNom(), u"Décimal");  // the name as declared
  EXPECT_FALSE(FListe.GetMetaInfoParNom(u"inconnu"));
}

TEST_F(ListeMetaInfo, NameSharedByTwoEntriesFindsNothing) {
  FListe.GetMetaInfo(kGuidBooleen, u"PARTAGE");
  IPtr<IMetaInfo> seul = FListe.GetMetaInfo(kGuidTroisieme, u"SEUL");
  // An alias competes with names on equal terms and without regard to case: "partage" meets
  // "PARTAGE", and the lookup then finds nothing instead of choosing one. The entry "SEUL" is not
  // affected.
  FListe.GetMetaInfo(kGuidAutre, u"AUTRE", {u"partage"});
  EXPECT_FALSE(FListe.GetMetaInfoParNom(u"PARTAGE"));
  EXPECT_EQ(FListe.GetMetaInfoParNom(u"SEUL"), seul);
}

TEST_F(ListeMetaInfo, ClassEntryCreatesItsWholeAncestry) {
  IPtr<IMetaInfoClasse> entree = FListe.GetMetaInfoClasse(TDescendantDeclare::ClassInfo());
  ASSERT_TRUE(entree);
  EXPECT_EQ(entree->GetNom(), u"TDESCENDANTDECLARE");
  EXPECT_EQ(entree->GetClasse(), TDescendantDeclare::ClassInfo());
  EXPECT_EQ(Interroger<ICacheGuid>(entree)->GetMarque(), 0);
  EXPECT_TRUE(Interroger<ICacheGuid>(entree)->GetGuid().EstNul());

  std::vector<String> noms;
  // The walk ends after TObject, whose entry has no parent. The names come out in upper case,
  // whatever the case of the class name.
  for (IPtr<IMetaInfoClasse> e = entree; e; e = e->GetMetaInfoClasseParente()) noms.push_back(e->GetNom());
  EXPECT_EQ(noms, (std::vector<String>{u"TDESCENDANTDECLARE", u"TANCETREJAMAISDECLARE", u"TOBJETSERIALISABLE",
                                       u"TOBJETINTERFACABLE", u"TOBJECT"}));
  // Each ancestor is found again, by class and by name, as the same entry.
  IPtr<IMetaInfoClasse> ancetre = FListe.GetMetaInfoClasse(TAncetreJamaisDeclare::ClassInfo());
  EXPECT_EQ(ancetre, entree->GetMetaInfoClasseParente());
  EXPECT_EQ(FListe.GetMetaInfoParNom(u"TAncetreJamaisDeclare"), IPtr<IMetaInfo>(ancetre));
  EXPECT_FALSE(FListe.GetMetaInfoClasse(nullptr));
}

TEST_F(ListeMetaInfo, HomonymousClassesAreFoundByClassOnly) {
  IPtr<IMetaInfoClasse> a = FListe.GetMetaInfoClasse(homonymes_a::THomonyme::ClassInfo());
  IPtr<IMetaInfoClasse> b = FListe.GetMetaInfoClasse(homonymes_b::THomonyme::ClassInfo());
  EXPECT_NE(a, b);
  EXPECT_EQ(FListe.GetMetaInfoClasse(homonymes_a::THomonyme::ClassInfo()), a);
  EXPECT_EQ(FListe.GetMetaInfoClasse(homonymes_b::THomonyme::ClassInfo()), b);
  // Both entries exist, but the name alone cannot tell them apart; only the class reference can.
  EXPECT_FALSE(FListe.GetMetaInfoParNom(u"THOMONYME"));
}

TEST(SingletonMetaInfo, OnlyTheDeclaredClassReceivesAnInstantiator) {
  IPtr<IMetaInfoClasse> entree = TObjetSerialisable::DeclarerMetaInfoClasse<TDescendantDeclare>();
  ASSERT_TRUE(entree);
  IPtr<IInstanciateur> instanciateur = Interroger<IInstanciateur>(entree);
  ASSERT_TRUE(instanciateur);
  EXPECT_TRUE(Supports<IInstanciateurObjetSerialisable>(entree));
  // The parent's entry exists because the chain needs it, but it must not offer to create objects.
  EXPECT_FALSE(Supports<IInstanciateur>(entree->GetMetaInfoClasseParente()));

  // Declaring again attaches nothing more: the same instantiator answers.
  IPtr<IMetaInfoClasse> encore = TObjetSerialisable::DeclarerMetaInfoClasse<TDescendantDeclare>();
  EXPECT_EQ(encore, entree);
  EXPECT_EQ(Interroger<IInstanciateur>(encore), instanciateur);

  // The instantiator makes an object its owner frees.
  TObject* objet = instanciateur->Instancier();
  ASSERT_NE(objet, nullptr);
  EXPECT_EQ(objet->ClassType(), TDescendantDeclare::ClassInfo());
  // Instancier returns a TObject pointer, so the cast goes down to TObjetSerialisable and up again
  // to TObjetInterfacable, through which Free is called. Nothing else in the test releases the
  // object.
  static_cast<TObjetInterfacable*>(dynamic_cast<TObjetSerialisable*>(objet))->Free();
}

TEST(SingletonMetaInfo, AnEntryDescribesItsOwnClass) {
  IPtr<IMetaInfo> entree = QL_DECLARER_META_INFO(kGuidTroisieme, u"DECRIT", {u"DÉCRIT"});
  IPtr<IAvecMetaInfoClasse> avec = Interroger<IAvecMetaInfoClasse>(entree);
  ASSERT_TRUE(avec);
  EXPECT_EQ(avec->GetMetaInfoClasse()->GetNom(), u"TMETAINFO");
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom(u"decrit"), entree);
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom(u"décrit"), entree);
}

// Only the parallel test uses this class, so its first declaration really takes place among the
// competing threads.
class TClasseDeclareeEnParallele : public TObjetSerialisable {
  QL_CLASSE(TClasseDeclareeEnParallele, TObjetSerialisable)

 public:
  using TObjetSerialisable::TObjetSerialisable;
};

// 8 threads declare the same entries and entries of their own, declare a
// class with its instantiators and look all of it up, at once: each
// identifier has one entry, which every thread gets, and the class has one
// instantiator.
TEST(SingletonMetaInfo, EightThreadsDeclareAndLookUpAtOnce) {
  constexpr int kThreads = 8;
  constexpr int kPartagees = 32;
  constexpr int kPropres = 16;
  std::vector<TGUID> partagees(kPartagees);
  // The identifiers are drawn before the threads start, so that all of them declare the same 32.
  for (TGUID& guid : partagees) guid = CreerGUID();
  // Each thread writes only to its own element and the outer vectors keep their size, so these
  // results need no lock.
  std::vector<std::vector<IPtr<IMetaInfo>>> vues(kThreads);
  std::vector<IPtr<IInstanciateur>> instanciateurs(kThreads);

  test::EnMemeTemps(kThreads, [&](int AThread) {
    for (int i = 0; i < kPartagees; ++i) {
      const String nom = Format(u"PARTAGEE_PARALLELE_%d", i);
      vues[AThread].push_back(QL_DECLARER_META_INFO(partagees[i], nom));
      EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom(nom), vues[AThread].back());
    }
    for (int i = 0; i < kPropres; ++i) {
      const String nom = Format(u"propre_parallele_%d_%d", AThread, i);
      // A new identifier and a name holding the thread number, such as propre_parallele_3_5, give
      // 8 * 16 = 128 entries that no two threads share.
      IPtr<IMetaInfo> propre = QL_DECLARER_META_INFO(CreerGUID(), nom);
      EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom(nom), propre);
    }
    IPtr<IMetaInfoClasse> classe = TObjetSerialisable::DeclarerMetaInfoClasse<TClasseDeclareeEnParallele>();
    EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom(u"TClasseDeclareeEnParallele"), IPtr<IMetaInfo>(classe));
    EXPECT_EQ(classe->GetMetaInfoClasseParente(), TSingletonMetaInfo::GetMetaInfoClasse(TObjetSerialisable::ClassInfo()));
    instanciateurs[AThread] = Interroger<IInstanciateur>(classe);
  });

  for (int thread = 0; thread < kThreads; ++thread) {
    // The entries are compared in order of declaration: a second entry for a shared identifier
    // would show up as a difference from thread 0.
    EXPECT_EQ(vues[thread], vues[0]) << "thread " << thread;
    ASSERT_TRUE(instanciateurs[thread]);
    EXPECT_EQ(instanciateurs[thread], instanciateurs[0]);
  }
}

TEST(TailleEnsemble, SizeFromTheElementBoundsAndItsRounding) {
  struct TCas {
    int64_t Max;
    int Taille;
    int Arrondie;
  };
  // A set takes one bit per value from 0 to Max, in whole bytes: Max 20 means 21 bits, so 3 bytes,
  // rounded to 4; Max 47 means 48 bits, so 6 bytes, rounded to 8. The 32 bytes for 255 stay as
  // they are.
  for (const TCas& cas : {TCas{2, 1, 1}, TCas{20, 3, 4}, TCas{255, 32, 32}, TCas{47, 6, 8}, TCas{7, 1, 1}}) {
    TTypeInfo element;
    element.Kind = TTypeKind::tkEnumeration;
    element.MinValue = 0;
    element.MaxValue = cas.Max;
    EXPECT_EQ(TailleEnsemble(&element, false), cas.Taille) << cas.Max;
    EXPECT_EQ(TailleEnsemble(&element, true), cas.Arrondie) << cas.Max;
  }
  // Up to 8 the size goes up to the next of 1, 2, 4 and 8, with 0 counted as 1; 9 is left alone.
  for (auto [taille, arrondie] : {std::pair{0, 1}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {7, 8}, {8, 8}, {9, 9}})
    EXPECT_EQ(ArrondirTailleEnsemble(taille), arrondie) << taille;
}

TEST(QLFactoryGUID, NewIdentifiersInTheLibraryTextForm) {
  const String a = TQLFactoryGUID::CreateGUID();
  // 32 hexadecimal digits, four hyphens and two braces make 38 characters. Reading the text and
  // writing it again must give the same characters, case included.
  ASSERT_EQ(a.size(), 38u);
  EXPECT_EQ(TGUID::DepuisTexte(a).EnTexte(), a);
  EXPECT_NE(a, TQLFactoryGUID::CreateGUID());
}

}  // namespace
}  // namespace ql::test_MetaInfo
