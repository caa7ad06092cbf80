/*
 * Checks the options object handed to a verification, with its lookup of reports by name, and the
 * active flag of a verifiable object. The second test joins the two: a callback records which
 * object changed state, then Verifier receives options that hold no report.
 */
#include "framework/application/OptionsVerification.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql::test_OptionsVerification {
namespace {

TEST(OptionsVerification, ReportsAddTheirFlagAndAreFoundByName) {
  const IPtr<TRapportVerification> a = Creer<TRapportVerification>(String(u"A"));
  const IPtr<TRapportVerification> b = Creer<TRapportVerification>(String(u"B"));
  IPtr<IOptionsVerification> avec = CreerOptionsVerification(1, {a, b});
  // Two reports add 8 once, 1 + 8 = 9: it is a flag and not a count, and without reports the value
  // stays 1.
  EXPECT_EQ(avec->GetOptions(), 9);
  EXPECT_EQ(avec->GetRapport(u"B"), b);
  EXPECT_EQ(avec->GetRapport(u"C"), nullptr);
  EXPECT_EQ(avec->GetRapports().size(), 2u);
  EXPECT_EQ(avec->GetOptions2(), 0);
  avec->SetOptions2(5);
  EXPECT_EQ(avec->GetOptions2(), 5);

  IPtr<IOptionsVerification> sans = CreerOptionsVerification(1, {});
  EXPECT_EQ(sans->GetOptions(), 1);
  for (const char16_t* nom : {u"A", u"B", u""}) EXPECT_EQ(sans->GetRapport(nom), nullptr);
}

TEST(OptionsVerification, ActiveFlagNotifiesOnlyAChange) {
  IPtr<TCustomVerifiable> objet = Creer<TCustomVerifiable>();
  std::vector<IVerifiable*> notifies;
  objet->SetNotificationChangementActif([&](const IPtr<IVerifiable>& AObjet) { notifies.push_back(AObjet.Get()); });
  EXPECT_TRUE(objet->GetActif());
  objet->SetActif(true);
  EXPECT_TRUE(notifies.empty());
  objet->Desactiver();
  EXPECT_FALSE(objet->GetActif());
  ASSERT_EQ(notifies.size(), 1u);
  // Compared as IVerifiable because the callback recorded interface pointers, and a base may sit
  // at another address than the whole object.
  EXPECT_EQ(notifies[0], static_cast<IVerifiable*>(objet.Get()));
  objet->SetActif(false);
  EXPECT_EQ(notifies.size(), 1u);
  EXPECT_EQ(objet->Verifier(CreerOptionsVerification(0, {})), nullptr);
}

}  // namespace
}  // namespace ql::test_OptionsVerification
