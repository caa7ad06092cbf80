#include "comm/signalement/LimitationDemandeDePresence.h"

#include <gtest/gtest.h>

#include "framework/valeurs/FormatDateHeure.h"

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

}  // namespace
}  // namespace ql::test_LimitationDemandeDePresence
