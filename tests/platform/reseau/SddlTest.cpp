/*
 * Reads security descriptors written as SDDL text, writes them back in canonical form, and
 * translates between SIDs and account names. Valid texts must survive a round trip, while cut or
 * malformed ones must raise one and the same error code. The account tests take their expected
 * values from the user and group running the process, so they depend on no fixed login.
 */
#include "platform/reseau/Sddl.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include "platform/base/ErreurPlateforme.h"
#include "platform/reseau/AdresseSocket.h"

namespace ql::platform::test_Sddl {
namespace {

// Turns the exception of a refused text into its code, so that tables of texts can be checked in a
// loop; ERROR_SUCCESS means the text was accepted. An exception of another type goes through and
// fails the test.
int32_t CodeLectureSddl(const std::string& ATexte) {
  try {
    LireSddl(ATexte);
  } catch (const ErreurPlateforme& e) {
    return e.Code();
  }
  return ERROR_SUCCESS;
}

TEST(Sddl, RelitCeQuIlEcritEtEcritLaFormeCanonique) {
  struct TCas {
    const char* Texte;
    const char* Canonique;
  };
  // Where the two columns differ, the writer chose the short form: S-1-1-0 becomes WD and 0x1F01FF
  // becomes FA. In S-1-005-0032-545 the leading zeros do not count and the numbers are decimal,
  // which gives S-1-5-32-545, written BU. A mask without a name, such as 0x12, stays in
  // hexadecimal.
  const TCas cas[] = {
      {"", ""},
      {"D:", "D:"},
      {"D:NO_ACCESS_CONTROL", "D:NO_ACCESS_CONTROL"},
      {"D:(A;;GX;;;WD)", "D:(A;;GX;;;WD)"},
      {"D:(A;;GX;;;S-1-1-0)", "D:(A;;GX;;;WD)"},
      {"D:(A;;GA;;;BU)(D;;GW;;;S-1-22-1-1000)", "D:(A;;GA;;;BU)(D;;GW;;;S-1-22-1-1000)"},
      {"D:PAI(A;OICI;FA;;;SY)(A;;0x1F01FF;;;BA)", "D:PAI(A;OICI;FA;;;SY)(A;;FA;;;BA)"},
      {"D:AR(A;;GRGX;;;AU)", "D:AR(A;;GRGX;;;AU)"},
      {"D:(A;;0x12;;;S-1-5-21-1-2-3-1001)", "D:(A;;0x12;;;S-1-5-21-1-2-3-1001)"},
      {"O:BAG:SYD:(A;;GA;;;LS)(A;;GR;;;NS)", "O:BAG:SYD:(A;;GA;;;LS)(A;;GR;;;NS)"},
      {"O:S-1-22-1-0", "O:S-1-22-1-0"},
      {"D:(A;;GX;;;S-1-005-0032-545)", "D:(A;;GX;;;BU)"},
  };
  for (const TCas& c : cas) {
    const TDescripteurSddl descripteur = LireSddl(c.Texte);
    EXPECT_EQ(EcrireSddl(descripteur), c.Canonique) << c.Texte;
    // Compares descriptors and not texts, so it shows that rewriting loses nothing even where the
    // text changed.
    EXPECT_EQ(LireSddl(EcrireSddl(descripteur)), descripteur) << c.Texte;
  }
  const TDescripteurSddl lu = LireSddl("D:P(A;;GX;;;BU)(D;CI;GW;;;S-1-22-2-7)");
  EXPECT_TRUE(lu.AvecDacl && lu.Protegee && !lu.DaclNulle);
  ASSERT_EQ(lu.Entrees.size(), 2u);
  // The SID is held in its long form even when the text gave the alias BU; the first field is
  // false for an allowing entry and true for a denying one.
  EXPECT_EQ(lu.Entrees[0], (TEntreeSddl{false, 0, kDroitGenericExecute, "S-1-5-32-545"}));
  EXPECT_EQ(lu.Entrees[1], (TEntreeSddl{true, kHeritageConteneurs, kDroitGenericWrite, "S-1-22-2-7"}));
  EXPECT_FALSE(LireSddl("O:BA").AvecDacl);
  EXPECT_TRUE(LireSddl("D:NO_ACCESS_CONTROL").DaclNulle);
}

TEST(Sddl, RefuseLesTextesTronquesOuInconnus) {
  const std::string complet = "O:BAG:SYD:P(A;OICI;GA;;;S-1-5-32-544)(D;;GW;;;WD)";
  // Every cut of a valid text inside an entry, a SID or a token is refused.
  for (std::size_t longueur = 1; longueur < complet.size(); ++longueur) {
    // The lengths start at 1 because the empty text is valid. A cut that falls at the end of a
    // section is a valid text too and is skipped: 4 characters give "O:BA", which is accepted,
    // while 5 give "O:BAG", which must be refused.
    const std::string tronque = complet.substr(0, longueur);
    const bool finDeSection = tronque == "O:BA" || tronque == "O:BAG:SY" || tronque == "O:BAG:SYD:" ||
                              tronque == "O:BAG:SYD:P" || tronque.ends_with(")");
    if (finDeSection) continue;
    EXPECT_EQ(CodeLectureSddl(tronque), ERROR_INVALID_PARAMETER) << tronque;
  }
  // Several of these sit just past a limit: 4294967296 is 2^32, one more than a 32-bit part of a
  // SID can hold, 0x123456789 needs more than 32 bits, and the last SID has 16 sub-authorities
  // where 15 is the most.
  const char* refuses[] = {
      "X:(A;;GA;;;WD)",       "D:(Z;;GA;;;WD)",          "D:(A;;GZ;;;WD)",        "D:(A;;;;;WD)",
      "D:(A;;GA;;;ZZ)",       "D:(A;;GA;;;S-1-)",        "D:(A;;GA;;;S-1-5)",     "D:(A;;GA;;;S-1-5-4294967296)",
      "D:(A;;GA;x;;WD)",      "D:(A;XX;GA;;;WD)",        "D:(A;;0x;;;WD)",        "D:(A;;0x123456789;;;WD)",
      "D:NO_ACCESS_CONTROL(A;;GA;;;WD)", "S:(AU;;GA;;;WD)", "D:(A;;GA;;;WD) ",
      "D:(A;;GA;;;S-1-5-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16)",
  };
  for (const char* texte : refuses) EXPECT_EQ(CodeLectureSddl(texte), ERROR_INVALID_PARAMETER) << texte;
  EXPECT_EQ(CodeLectureSddl("D:" + std::string(kLongueurMaxSddl, '(')), ERROR_INVALID_PARAMETER);
}

TEST(Sddl, NommeLesComptesLocauxEtConnus) {
  const passwd* utilisateur = getpwuid(geteuid());
  ASSERT_NE(utilisateur, nullptr);
  EXPECT_EQ(NomCompteSid(SidUtilisateurLocal(geteuid())), NomMachine() + "\\" + utilisateur->pw_name);
  EXPECT_EQ(NomCompteSid("S-1-5-32-545"), "BUILTIN\\Utilisateurs");
  EXPECT_EQ(NomCompteSid("S-1-1-0"), "Tout le monde");
  EXPECT_EQ(NomCompteSid("S-1-5-21-1-2-3-1001"), std::nullopt);
  // The number fits in 32 bits, so it is the lack of such an account that gives no name; in the
  // next line it is the trailing letter.
  EXPECT_EQ(NomCompteSid("S-1-22-1-4000000000"), std::nullopt);
  EXPECT_EQ(NomCompteSid("S-1-22-1-12x"), std::nullopt);
}

TEST(Sddl, FindsTheSidOfALocalUserOrGroupByNameAndRefusesOthers) {
  const passwd* utilisateur = getpwuid(geteuid());
  ASSERT_NE(utilisateur, nullptr);
  // Copied at once, because getpwuid returns a record that later account lookups may overwrite.
  const std::string login = utilisateur->pw_name;
  const group* groupe = getgrgid(getegid());
  ASSERT_NE(groupe, nullptr);
  const std::string nomGroupe = groupe->gr_name;
  EXPECT_EQ(SidDeNomCompte(login), SidUtilisateurLocal(geteuid()));
  EXPECT_EQ(SidDeNomCompte(NomMachine() + "\\" + login), SidUtilisateurLocal(geteuid()));
  // A group of the same name as a user is the user's: users first.
  if (nomGroupe != login) {
    // Checked only when the names differ, as a group named like its user would give the user's
    // SID.
    EXPECT_EQ(SidDeNomCompte(nomGroupe), SidGroupeLocal(getegid()));
  }
  // Round trip through the account's name.
  EXPECT_EQ(SidDeNomCompte(*NomCompteSid(SidGroupeLocal(getegid()))),
            nomGroupe != login ? SidGroupeLocal(getegid()) : SidUtilisateurLocal(geteuid()));
  // The login behind another machine's name is refused although it exists here. The explicit
  // length 5 keeps the zero byte inside the last name, which must not be taken for "ro".
  const std::string refuses[] = {"", "compte-inconnu-de-ce-poste", "autre-poste\\" + login, NomMachine() + "\\",
                                 std::string(kLongueurMaxNomCompte + 1, 'a'), std::string("ro\0ot", 5)};
  for (const std::string& nom : refuses) EXPECT_EQ(SidDeNomCompte(nom), std::nullopt) << nom;
}

}  // namespace
}  // namespace ql::platform::test_Sddl
