/*
 * Checks how the serializer of an object parameter creates, refuses, copies and frees plain
 * objects, which are held by pointer without a count. Ownership is therefore explicit: the flag
 * given to CopierValeur, LibererValeur or the container says whether the object is freed. The
 * tests write an object, read the bytes into a container that owns the result, and compare class,
 * value and number of live instances.
 */
#include "framework/invocation/serialiseurs/SerialisateurParametreObject.h"

#include <gtest/gtest.h>

#include "tests/framework/invocation/serialiseurs/OutilsSerialiseurs.h"

namespace ql::test_SerialisateurParametreObject {
namespace {

using test::DeclarerObjetsTest;
using test::LireOctets;
using test::OctetsEcrits;
using test::TConteneurTenu;
using test::TObjetTestAutre;
using test::TObjetTestBase;
using test::TObjetTestDerive;

class SerialisateurParametreObject : public ::testing::Test {
 protected:
  void SetUp() override { DeclarerObjetsTest(); }
  // The container is a local of each test, so the object it owns is already freed when the counts
  // are read.
  void TearDown() override {
    EXPECT_EQ(TObjetTestBase::FVivants, 0);
    EXPECT_EQ(TObjetTestAutre::FVivants, 0);
  }

  // The bytes of an object of class T holding AValeur.
  template <class T>
  std::vector<uint8_t> OctetsObjet(int32_t AValeur) {
    T* objet = Nouveau<T>(false);
    objet->FValeur = AValeur;
    // The serializer is given the address of a TObject* variable, so the pointer is converted
    // first instead of passing the address of a T*.
    TObject* valeur = objet;
    std::vector<uint8_t> octets = OctetsEcrits(FSerialisateur, &valeur);
    // Writing did not take the object over, so it is freed here.
    objet->Free();
    return octets;
  }

  IPtr<ISerialisateurParametre> FSerialisateur = Creer<TSerialisateurParametreObject>(TObjetTestBase::ClassInfo());
};

TEST_F(SerialisateurParametreObject, ReadsANewObjectOfTheDeclaredClassOrADerivedOne) {
  for (bool derive : {false, true}) {
    const std::vector<uint8_t> octets =
        derive ? OctetsObjet<TObjetTestDerive>(42) : OctetsObjet<TObjetTestBase>(42);
    TConteneurTenu conteneur(FSerialisateur, true);
    LireOctets(FSerialisateur, conteneur.Get(), octets);
    auto* lu = dynamic_cast<TObjetTestBase*>(conteneur.Comme<TObject*>());
    ASSERT_NE(lu, nullptr);
    EXPECT_EQ(lu->FValeur, 42);
    // The class written decides what is created, so a derived object does not come back as the
    // declared base.
    EXPECT_EQ(lu->ClassType(), derive ? TObjetTestDerive::ClassInfo() : TObjetTestBase::ClassInfo());
  }
}

TEST_F(SerialisateurParametreObject, RefusesAnotherClassWithoutCreatingIt) {
  TObject* autre = Nouveau<TObjetTestAutre>(false);
  const std::vector<uint8_t> octets = OctetsEcrits(FSerialisateur, &autre);
  // A TObject* does not give access to Free here, hence the cast.
  dynamic_cast<TObjetInterfacable*>(autre)->Free();

  TConteneurTenu conteneur(FSerialisateur, true);
  EXPECT_THROW(LireOctets(FSerialisateur, conteneur.Get(), octets), Exception);
  // After a refusal the container stays nil and has nothing to free.
  EXPECT_EQ(conteneur.Comme<TObject*>(), nullptr);
  EXPECT_EQ(TObjetTestAutre::FVivants, 0);
}

TEST_F(SerialisateurParametreObject, NilTravelsAsNil) {
  TObject* rien = nullptr;
  TConteneurTenu conteneur(FSerialisateur, true);
  LireOctets(FSerialisateur, conteneur.Get(), OctetsEcrits(FSerialisateur, &rien));
  EXPECT_EQ(conteneur.Comme<TObject*>(), nullptr);
}

TEST_F(SerialisateurParametreObject, ReleaseFlagDecidesWhetherTheObjectIsFreed) {
  TObject* objet = Nouveau<TObjetTestBase>(false);
  // LibererValeur clears the variable it is given, so a second pointer is needed to reach the
  // object afterwards.
  TObject* garde = objet;
  FSerialisateur->LibererValeur(&objet, false);
  EXPECT_EQ(objet, nullptr);
  EXPECT_EQ(TObjetTestBase::FVivants, 1);
  LibererObjetParametre(garde);

  TObject* premier = Nouveau<TObjetTestBase>(false);
  TObject* second = Nouveau<TObjetTestBase>(false);
  TObject* destination = premier;
  // Copying over itself frees nothing; over another object frees it.
  FSerialisateur->CopierValeur(&destination, &destination, true);
  EXPECT_EQ(TObjetTestBase::FVivants, 2);
  // Frees premier, which destination held, then makes destination and second point to the same
  // object. Neither premier nor, after the release below, second may be used again.
  FSerialisateur->CopierValeur(&second, &destination, true);
  EXPECT_EQ(destination, second);
  EXPECT_EQ(TObjetTestBase::FVivants, 1);
  FSerialisateur->LibererValeur(&destination, true);
  EXPECT_EQ(TObjetTestBase::FVivants, 0);
}

TEST_F(SerialisateurParametreObject, ContentOnlyFillsTheObjectAlreadyHeld) {
  TObjetTestBase* source = Nouveau<TObjetTestBase>(false);
  source->FValeur = 7;
  TObject* valeurSource = source;
  const std::vector<uint8_t> octets = OctetsEcrits(FSerialisateur, &valeurSource, true);
  // The content alone is the 4 bytes of FValeur: nothing tells the class, so the reader must
  // already hold an object.
  EXPECT_EQ(octets, test::Int32LE(7));
  source->Free();

  TConteneurTenu conteneur(FSerialisateur, true);
  TObjetTestBase* cible = Nouveau<TObjetTestBase>(false);
  // The container now owns cible and frees it at the end of the test.
  conteneur.Comme<TObject*>() = cible;
  LireOctets(FSerialisateur, conteneur.Get(), octets, true);
  // The same pointer shows that the object was filled in place and not replaced.
  EXPECT_EQ(conteneur.Comme<TObject*>(), cible);
  EXPECT_EQ(cible->FValeur, 7);
}

}  // namespace
}  // namespace ql::test_SerialisateurParametreObject
