#include "framework/serialisation/SingletonInfos.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/serialisation/BaseComparer.h"
#include "framework/serialisation/BaseSerializer.h"
#include "framework/serialisation/BaseStringRepr.h"
#include "tests/commun/ThreadsDeTest.h"

namespace ql::test_SingletonInfos {

namespace {

int GCalculs = 0;

int32_t CalculerTaille(const TTypeInfo*, int32_t ATaille) {
  ++GCalculs;
  return ATaille > 4 ? 0 : ATaille;  // 0 stands for "no answer"
}

TEST(SingletonInfosGlobales, EachTypeIsComputedOnceAbsentAnswersIncluded) {
  GCalculs = 0;
  TSingletonInfosGlobales<int32_t> infos;
  const TTypeInfo a, b;
  EXPECT_EQ(infos.Chercher(&a, 4, &CalculerTaille), 4);
  EXPECT_EQ(infos.Chercher(&a, 2, &CalculerTaille), 4);  // kept per type, whatever the size
  EXPECT_EQ(infos.Chercher(&b, 8, &CalculerTaille), 0);
  EXPECT_EQ(infos.Chercher(&b, 8, &CalculerTaille), 0);
  EXPECT_TRUE(infos.Contient(&b));
  EXPECT_EQ(GCalculs, 2);

  EXPECT_EQ(infos.Chercher(nullptr, 4, &CalculerTaille), 0);
  EXPECT_EQ(GCalculs, 2);
  EXPECT_FALSE(infos.Contient(nullptr));

  infos.Definir(&a, 9);
  EXPECT_EQ(infos.Chercher(&a, 4, &CalculerTaille), 9);
  EXPECT_EQ(GCalculs, 2);
}

// Computing runs without the dictionary's lock: a computation may ask the
// dictionary about another type (a set about its elements).
TEST(SingletonInfosGlobales, AComputationMayAskTheDictionaryAgain) {
  static TSingletonInfosGlobales<int32_t> infos;
  static const TTypeInfo element;
  const TTypeInfo ensemble;
  const auto calculer = [](const TTypeInfo* AInfo, int32_t ATaille) -> int32_t {
    if (AInfo == &element) return ATaille;
    return 10 * infos.Chercher(&element, ATaille, [](const TTypeInfo*, int32_t ATaille2) { return ATaille2; });
  };
  EXPECT_EQ(infos.Chercher(&ensemble, 3, calculer), 30);
  EXPECT_TRUE(infos.Contient(&element));
}

// 8 threads ask about the same new types at once, each computing its own
// answer: every one gets the answer kept first. The registries of the
// framework behave the same way (each comparer object is made anew).
TEST(SingletonInfosGlobales, EightThreadsAskingAtOnceAllGetTheAnswerKeptFirst) {
  constexpr int kThreads = 8;
  constexpr int kTypes = 64;
  static thread_local int32_t tReponse = 0;
  TSingletonInfosGlobales<int32_t> infos;
  // Kept by the process-wide registries: they live as long as the process.
  static const std::vector<TTypeInfo> types = [] {
    std::vector<TTypeInfo> t(kTypes);
    for (TTypeInfo& type : t) type.Kind = TTypeKind::tkInteger;
    return t;
  }();
  static const std::vector<TTypeInfo> ensembles = [] {
    std::vector<TTypeInfo> t(kTypes);
    for (TTypeInfo& type : t) type.Kind = TTypeKind::tkSet;
    return t;
  }();
  std::vector<std::vector<int32_t>> reponses(kThreads, std::vector<int32_t>(kTypes));
  std::vector<std::vector<IPtr<IComparateurNonType>>> comparateurs(kThreads,
                                                                   std::vector<IPtr<IComparateurNonType>>(kTypes));
  std::vector<std::vector<TSerialiseur_>> serialiseurs(kThreads, std::vector<TSerialiseur_>(kTypes));

  test::EnMemeTemps(kThreads, [&](int AThread) {
    tReponse = AThread + 1;
    for (int t = 0; t < kTypes; ++t) {
      reponses[AThread][t] = infos.Chercher(&types[t], 4, [](const TTypeInfo*, int32_t) { return tReponse; });
      EXPECT_TRUE(infos.Contient(&types[t]));
      // 12 bytes: a TComparateurEnsemble of its own for each computation.
      comparateurs[AThread][t] = TInfosGlobalesComparateurs::GetComparateur(&ensembles[t], 12);
      serialiseurs[AThread][t] = TInfosGlobalesSerialiseurs::GetSerialiseur(&types[t], 4);
      EXPECT_EQ(TInfosGlobalesStringRepr::GetStringRepr(&types[t], 4), nullptr);
    }
  });
  for (int t = 0; t < kTypes; ++t) {
    ASSERT_NE(reponses[0][t], 0);
    ASSERT_TRUE(comparateurs[0][t]);
    ASSERT_EQ(serialiseurs[0][t], &TBaseSerialiseur::SerialiserInteger);
    for (int thread = 1; thread < kThreads; ++thread) {
      EXPECT_EQ(reponses[thread][t], reponses[0][t]) << "type " << t;
      EXPECT_EQ(comparateurs[thread][t], comparateurs[0][t]) << "type " << t;
      EXPECT_EQ(serialiseurs[thread][t], serialiseurs[0][t]) << "type " << t;
    }
  }
}

}  // namespace

}  // namespace ql::test_SingletonInfos
