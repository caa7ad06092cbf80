/*
 * Checks how a Windows security descriptor written as SDDL text is turned into an owner, a group
 * and Unix mode bits, and how a text that cannot be read is reported. The first test runs a table
 * of descriptors, each with and without handle inheritance; the second expects one same message
 * for several bad texts.
 */
#include "framework/systeme/droits/DroitsWindows.h"

#include <gtest/gtest.h>

#include "tests/commun/MessageLeve.h"

namespace ql::test_DroitsWindows {
namespace {

using enum TypeTitulaireDroits;

TEST(DroitsWindows, EachSddlGivesItsOwnerGroupAndModeAndNeverOthersAnyRight) {
  struct TCas {
    const char16_t* Sddl;
    TypeTitulaireDroits Groupe;
    uint32_t Mode;
  };
  // The mode is octal: owner, group, others. In the row with FR, FW and FX, the group adds read
  // (4) and write (2) into 6, while execute for SY lifts the owner from 6 to 7, giving 0760. The
  // owner keeps at least 6 even when no entry counts, and the group becomes tdGroupeCompteService
  // when it is left with no right.
  const TCas cas[] = {
      // Every account every right: the owner and the service's group only.
      {u"D:NO_ACCESS_CONTROL", tdGroupeService, 0770},
      {u"D:(D;;GA;;;NU)(A;;GA;;;WD)", tdGroupeService, 0770},
      {u"D:AI(A;;GA;;;SY)(A;;GA;;;BA)(A;;GR;;;BU)", tdGroupeService, 0740},
      {u"D:(A;;GX;;;BU)", tdGroupeService, 0610},
      {u"D:AR", tdGroupeCompteService, 0600},
      {u"D:", tdGroupeCompteService, 0600},
      // A deny entry of the group takes back what an allow entry gave.
      {u"D:(A;;GA;;;WD)(D;;GW;;;BU)", tdGroupeService, 0750},
      {u"D:(A;;FR;;;AU)(A;;FW;;;IU)(A;;FX;;;SY)", tdGroupeService, 0760},
      // Inherited only: not the object's own right.
      {u"D:(A;OICIIO;GA;;;BU)", tdGroupeCompteService, 0600},
      // Another account (a user, the network) gives nothing.
      {u"D:(A;;GA;;;S-1-22-1-4242)(A;;GA;;;NU)", tdGroupeCompteService, 0600},
      {u"O:BAG:SY", tdGroupeService, 0770},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Sddl));
    for (const bool heritable : {false, true}) {
      const IPtr<IDroitsWindows> droits = CreerDroitsWindows(c.Sddl, heritable);
      const TypeDescripteurSecurite& descripteur = droits->GetDescripteurSecurite();
      EXPECT_EQ(descripteur.Proprietaire, tdCompteService);
      EXPECT_EQ(descripteur.Groupe, c.Groupe);
      EXPECT_EQ(descripteur.Mode, c.Mode) << std::oct << descripteur.Mode;
      EXPECT_EQ(descripteur.Mode & 07, 0u);
      // Compares addresses: the attributes must point at this very descriptor, not at a copy.
      EXPECT_EQ(droits->GetAttributsSecurite().Descripteur, &descripteur);
      EXPECT_EQ(droits->GetAttributsSecurite().HeriterHandle, heritable);
    }
  }
}

// An unknown entry type, an audit list, an unknown account and plain prose all end in the same
// code, 0x57, the Windows code for an invalid parameter.
TEST(DroitsWindows, ATextTheReaderRefusesRaisesWithItsCode) {
  for (const char16_t* sddl : {u"D:(X;;GA;;;WD)", u"S:(AU;;GA;;;WD)", u"D:(A;;GA;;;ZZ)", u"n'importe quoi"}) {
    SCOPED_TRACE(StringVersUtf8(sddl));
    EXPECT_EQ(MessageLeve([&] { static_cast<void>(CreerDroitsWindows(sddl, false)); }),
              u"Le descripteur de sécurité n'a pas pu être créé [0x00000057] : Paramètre incorrect");
  }
}

}  // namespace
}  // namespace ql::test_DroitsWindows
