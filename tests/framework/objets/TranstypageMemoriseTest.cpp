#include "framework/objets/TranstypageMemorise.h"

#include <gtest/gtest.h>

namespace ql::test_TranstypageMemorise {

namespace {

struct TBase {
  virtual ~TBase() = default;
  int Valeur = 0;
};
struct TGauche : TBase {
  int G = 1;
};
struct TDroite : TBase {
  int D = 2;
};
// TGauche twice (through TUn and TDeux), so TBase twice: which TGauche a
// TBase reaches depends on the subobject the pointer designates.
struct TUn : TGauche {};
struct TDeux : TGauche {};
struct TDouble : TUn, TDeux {};
// A shared virtual base.
struct TVirtuelleA : virtual TBase {
  int A = 3;
};
struct TVirtuelleB : virtual TBase {
  int B = 4;
};
struct TLosange : TVirtuelleA, TVirtuelleB {};
// A private base: a cast that reaches it fails.
struct TCachee : private TDroite {
  TBase* Base() { return static_cast<TDroite*>(this); }
};

// Each cast of a table, run over and over in an order that changes the
// remembered answer between two steps, gives dynamic_cast's answer.
TEST(TranstypageMemorise, AnswersAsDynamicCastWhateverTypeAndSubobjectCameBefore) {
  TGauche gauche;
  TDroite droite;
  TDouble double_;
  TLosange losange;
  TCachee cachee;
  TBase* const sources[] = {&gauche,
                            &droite,
                            static_cast<TUn*>(&double_),
                            static_cast<TDeux*>(&double_),
                            static_cast<TVirtuelleA*>(&losange),
                            cachee.Base(),
                            nullptr};
  for (int tour = 0; tour < 3; ++tour) {
    for (TBase* source : sources) {
      SCOPED_TRACE(tour);
      EXPECT_EQ(TranstyperMemorise<TGauche>(source), dynamic_cast<TGauche*>(source));
      EXPECT_EQ(TranstyperMemorise<TDroite>(source), dynamic_cast<TDroite*>(source));
      EXPECT_EQ(TranstyperMemorise<TVirtuelleB>(source), dynamic_cast<TVirtuelleB*>(source));
      EXPECT_EQ(TranstyperMemorise<const TGauche>(static_cast<const TBase*>(source)),
                dynamic_cast<const TGauche*>(source));
    }
    // The same dynamic type through its two TBase: two answers.
    EXPECT_NE(TranstyperMemorise<TGauche>(static_cast<TUn*>(&double_)),
              TranstyperMemorise<TGauche>(static_cast<TDeux*>(&double_)));
  }
  EXPECT_EQ(TranstyperMemorise<TGauche>(static_cast<TBase*>(&gauche))->G, 1);
  EXPECT_EQ(TranstyperMemorise<TVirtuelleB>(static_cast<TVirtuelleA*>(&losange))->B, 4);
}

}  // namespace

}  // namespace ql::test_TranstypageMemorise
