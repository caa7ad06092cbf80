/*
 * Exercises a lookup table that maps names to objects and to interfaces and can fall back on a
 * parent table. The fixture chains FContexte to FParent, so a value stored in one and asked of the
 * other shows which way a search travels. Get throws when nothing is found, while TryGet returns
 * false.
 */
#include "framework/serialisation/ContexteSerialisation.h"

#include <gtest/gtest.h>

namespace ql::test_ContexteSerialisation {
namespace {

class ContexteSerialisation : public ::testing::Test {
 protected:
  IPtr<IContexteSerialisation> FParent = Creer<TContexteSerialisation>();
  // FParent must be declared first: members are initialised in declaration order and this line
  // reads it.
  IPtr<IContexteSerialisation> FContexte = Creer<TContexteSerialisation>(FParent);
  TObject FBase;
  TObject FAutreBase;
};

TEST_F(ContexteSerialisation, LocalNamesFirstThenTheParent) {
  FParent->SetObjet(u"NetBase", &FBase);
  EXPECT_EQ(FContexte->GetObjet(u"NetBase"), &FBase);

  FContexte->SetObjet(u"NetBase", &FAutreBase);
  EXPECT_EQ(FContexte->GetObjet(u"NetBase"), &FAutreBase);

  // nil removes the local name: the parent answers again.
  FContexte->SetObjet(u"NetBase", nullptr);
  TObject* trouve = nullptr;
  EXPECT_TRUE(FContexte->TryGetObjet(u"NetBase", trouve));
  EXPECT_EQ(trouve, &FBase);

  FParent->SetObjet(u"NetBase", nullptr);
  // trouve still holds &FBase from the call above, so the nullptr expected next shows that a
  // failed search overwrites its output.
  EXPECT_FALSE(FContexte->TryGetObjet(u"NetBase", trouve));
  EXPECT_EQ(trouve, nullptr);
}

TEST_F(ContexteSerialisation, AbsentNamesAndCaseSensitivity) {
  FContexte->SetObjet(u"BaseXi", &FBase);
  TObject* trouve = nullptr;
  EXPECT_FALSE(FParent->TryGetObjet(u"BaseXi", trouve));  // a child is never consulted
  EXPECT_FALSE(FContexte->TryGetObjet(u"basexi", trouve));
  try {
    FParent->GetObjet(u"BaseXi");
    // Reached only if GetObjet returns instead of throwing.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Élément introuvable");
  }
  EXPECT_THROW(FContexte->GetInterface(u"BaseXi"), Exception);  // objects and interfaces are apart
}

TEST_F(ContexteSerialisation, InterfacesAreHeldUntilRemoved) {
  IPtr<IContexteSerialisation> valeur = Creer<TContexteSerialisation>();
  FParent->SetInterface(u"Interlocuteur", IPtr<IInterface>(valeur));
  // Stored in the parent and found through the child: interfaces follow the same chain as objects.
  EXPECT_EQ(FContexte->GetInterface(u"Interlocuteur"), IPtr<IInterface>(valeur));

  FParent->SetInterface(u"Interlocuteur", nullptr);
  IPtr<IInterface> trouve;
  EXPECT_FALSE(FContexte->TryGetInterface(u"Interlocuteur", trouve));
  EXPECT_THROW(FContexte->GetInterface(u"Interlocuteur"), Exception);
}

}  // namespace
}  // namespace ql::test_ContexteSerialisation
