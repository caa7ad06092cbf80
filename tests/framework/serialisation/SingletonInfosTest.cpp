#include "framework/serialisation/SingletonInfos.h"

#include <gtest/gtest.h>

namespace ql {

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

}  // namespace

}  // namespace ql
