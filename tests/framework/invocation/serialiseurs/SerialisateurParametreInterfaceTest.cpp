/*
 * Checks how the serializer of an interface parameter carries a counted reference: an object is
 * written, read back as a new one, and accepted only if it implements the interface whose IID the
 * serializer was built with. Values are handled as IPtr<IInterface>, and the tests ask for
 * ITestValeur afterwards. The live-instance counters of the test classes show whether each
 * reference taken was given back.
 */
#include "framework/invocation/serialiseurs/SerialisateurParametreInterface.h"

#include <gtest/gtest.h>

#include "tests/framework/invocation/serialiseurs/OutilsSerialiseurs.h"

namespace ql::test_SerialisateurParametreInterface {
namespace {

using test::DeclarerObjetsTest;
using test::ITestAutre;
using test::ITestValeur;
using test::LireOctets;
using test::OctetsEcrits;
using test::TConteneurTenu;
using test::TObjetTestAutre;
using test::TObjetTestBase;
using test::TObjetTestDerive;

class SerialisateurParametreInterface : public ::testing::Test {
 protected:
  void SetUp() override { DeclarerObjetsTest(); }
  // Runs once the test's own references are gone, so a count above 0 means a leak and one below 0
  // a double release.
  void TearDown() override {
    EXPECT_EQ(TObjetTestBase::FVivants, 0);
    EXPECT_EQ(TObjetTestAutre::FVivants, 0);
  }

  IPtr<ISerialisateurParametre> FSerialisateur = Creer<TSerialisateurParametreInterface>(ITestValeur::IID);
};

TEST_F(SerialisateurParametreInterface, ReadsAnObjectThatImplementsTheDeclaredInterface) {
  IPtr<TObjetTestDerive> objet = Creer<TObjetTestDerive>(true);
  objet->FValeur = 12;
  const IPtr<IInterface> reference(static_cast<ITestValeur*>(objet.Get()));
  const std::vector<uint8_t> octets = OctetsEcrits(FSerialisateur, &reference);
  // Drops one reference only: the source object lives on through reference, and the one read below
  // is a separate instance.
  objet = nullptr;

  TConteneurTenu conteneur(FSerialisateur);
  LireOctets(FSerialisateur, conteneur.Get(), octets);
  IPtr<ITestValeur> lu;
  // The container holds a plain IInterface, so the declared interface has to be asked for.
  ASSERT_TRUE(Supports<ITestValeur>(conteneur.Comme<IPtr<IInterface>>(), lu));
  EXPECT_EQ(lu->GetValeur(), 12);
}

TEST_F(SerialisateurParametreInterface, RefusesAnObjectWithoutTheDeclaredInterface) {
  // The temporary from Creer dies at the end of this line; autre has taken its own reference by
  // then.
  const IPtr<IInterface> autre(static_cast<ITestAutre*>(Creer<TObjetTestAutre>(true).Get()));
  // Writing accepts the object: the interface is checked when reading.
  const std::vector<uint8_t> octets = OctetsEcrits(FSerialisateur, &autre);

  TConteneurTenu conteneur(FSerialisateur);
  EXPECT_THROW(LireOctets(FSerialisateur, conteneur.Get(), octets), Exception);
  // A refused read leaves the container's reference empty.
  EXPECT_FALSE(conteneur.Comme<IPtr<IInterface>>());
  EXPECT_EQ(TObjetTestAutre::FVivants, 1);  // only the one written remains
}

TEST_F(SerialisateurParametreInterface, CountedCopiesAndNil) {
  IPtr<IInterface> source(static_cast<ITestValeur*>(Creer<TObjetTestBase>(true).Get()));
  IPtr<IInterface> copie;
  FSerialisateur->CopierValeur(&source, &copie, false);
  EXPECT_EQ(copie.Get(), source.Get());
  source = nullptr;
  // The copy took its own reference, so the object outlives source.
  EXPECT_EQ(TObjetTestBase::FVivants, 1);
  // The reference is given back even with false, whereas the same flag leaves a plain object
  // alive.
  FSerialisateur->LibererValeur(&copie, false);
  EXPECT_EQ(TObjetTestBase::FVivants, 0);

  const IPtr<IInterface> rien;
  TConteneurTenu conteneur(FSerialisateur);
  LireOctets(FSerialisateur, conteneur.Get(), OctetsEcrits(FSerialisateur, &rien));
  EXPECT_FALSE(conteneur.Comme<IPtr<IInterface>>());
}

TEST_F(SerialisateurParametreInterface, CompatibleOnlyWithTheSameInterface) {
  EXPECT_TRUE(FSerialisateur->EstCompatibleAvec(Creer<TSerialisateurParametreInterface>(ITestValeur::IID)));
  EXPECT_FALSE(FSerialisateur->EstCompatibleAvec(Creer<TSerialisateurParametreInterface>(ITestAutre::IID)));
  // The IID must survive the trip through the stream for the copy to be compatible.
  IPtr<ISerialisateurParametre> copie = test::CopieParFlux(FSerialisateur);
  ASSERT_TRUE(copie);
  EXPECT_TRUE(FSerialisateur->EstCompatibleAvec(copie));
}

}  // namespace
}  // namespace ql::test_SerialisateurParametreInterface
