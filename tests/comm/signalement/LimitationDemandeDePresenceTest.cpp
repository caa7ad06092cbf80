#include "comm/signalement/LimitationDemandeDePresence.h"

#include <gtest/gtest.h>

#include "framework/valeurs/FormatDateHeure.h"
#include "tests/commun/HorlogeManuelle.h"

namespace ql::test_LimitationDemandeDePresence {
namespace {

TEST(LimitationDemandeDePresence, TableHtmlDesSaturations) {
  TLimitationDemandeDePresence limitation;
  // No event: no table at all.
  EXPECT_EQ(limitation.ProduireChainePourAffichageHTMLEvenementLimitationDemandeDePresence(), u"");

  limitation.AjouterEvenementLimitation(EncoderDate(2026, 12, 15) + EncoderHeure(8, 5, 3, 0));
  limitation.AjouterEvenementLimitation(EncoderDate(2026, 12, 16) + EncoderHeure(17, 0, 59, 0));
  EXPECT_EQ(limitation.ProduireChainePourAffichageHTMLEvenementLimitationDemandeDePresence(),
            u"<BR><TABLE cellspacing=\"0\" cellpadding=\"0\" width=300px>"
            u"<TR><TD COLSPAN=2 class=titreborddroit>Saturation du serveur sur le réseau local</TD></TR>"
            u"<TR><TD class=contenubordgauche >16/12/2026</TD><TD class=contenuborddroit>17:00:59</TD></TR>"
            u"<TR><TD class=contenubordgauche >15/12/2026</TD><TD class=contenuborddroit>08:05:03</TD></TR>"
            u"</TABLE><BR>");
}

// Each limitation period that begins records one event; the table lists
// them latest first, whatever the order they were recorded in.
TEST(LimitationDemandeDePresence, EachLimitationPeriodRecordsOneEventListedLatestFirst) {
  const IPtr<test::THorlogeManuelle> horloge = Creer<test::THorlogeManuelle>(5000000);
  TLimitationDemandeDePresence limitation(horloge);
  EXPECT_EQ(limitation.FNombreSignalerPresenceParSecondeMaximum, 5u);
  EXPECT_EQ(limitation.FDelaiLimitationPourLesDemandesDePresenceEnSecondes, 10u);
  EXPECT_TRUE(limitation.ListeEvenementsLimitationDemandeDePresence().empty());

  const auto salve = [&](int ANombre) {
    int autorises = 0;
    for (int i = 0; i < ANombre; ++i) autorises += limitation.AutoriserSignalerPresence() ? 1 : 0;
    return autorises;
  };
  EXPECT_EQ(salve(8), 5);
  ASSERT_EQ(limitation.ListeEvenementsLimitationDemandeDePresence().size(), 1u);
  // Still within the period: refused, no new event.
  horloge->Maintenant += 9000;
  EXPECT_EQ(salve(3), 0);
  EXPECT_EQ(limitation.ListeEvenementsLimitationDemandeDePresence().size(), 1u);
  // After it, a new burst starts a second period.
  horloge->Maintenant += 2000;
  EXPECT_EQ(salve(7), 5);
  const std::vector<TDateTime> heures = limitation.ListeEvenementsLimitationDemandeDePresence();
  ASSERT_EQ(heures.size(), 2u);
  EXPECT_GT(heures[0], heures[1]);

  // An older event recorded later comes last; the fragment has one row each.
  limitation.AjouterEvenementLimitation(EncoderDate(2001, 1, 1));
  EXPECT_EQ(limitation.ListeEvenementsLimitationDemandeDePresence().back(), EncoderDate(2001, 1, 1));
  const String html = limitation.ProduireChainePourAffichageHTMLEvenementLimitationDemandeDePresence();
  EXPECT_TRUE(html.ends_with(u"<TR><TD class=contenubordgauche >01/01/2001</TD><TD class=contenuborddroit>00:00:00"
                             u"</TD></TR></TABLE><BR>"));
}

}  // namespace
}  // namespace ql::test_LimitationDemandeDePresence
