// The web console's port of the obfuscation keystream
// (web/wwwroot/AdministrationControleur/ts/Offuscation.ts, compiled by the
// build) against the controller's routines: the hexadecimal forms the
// console makes for logins and passwords read back through CreateHexa and
// GetValeur, and the forms the controller makes read back in the console,
// for texts accented, non-Latin and at the edges of the padding. Node runs
// the compiled module (tests/fixtures/web/offuscation_console.cjs).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/texte/Type_ValeursOffusquees.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"

namespace ql::test_OffuscationConsole {
namespace {

std::string VersHexa(const std::string& AOctets) {
  static constexpr char kChiffres[] = "0123456789abcdef";
  std::string hexa;
  for (const unsigned char octet : AOctets) {
    hexa += kChiffres[octet >> 4];
    hexa += kChiffres[octet & 15];
  }
  return hexa;
}

std::string DepuisHexa(const std::string& AHexa) {
  std::string octets;
  for (size_t i = 0; i + 1 < AHexa.size(); i += 2) octets += static_cast<char>(std::stoi(AHexa.substr(i, 2), nullptr, 16));
  return octets;
}

// The console's module in a Node child, asked one line at a time.
class TModuleOffuscationConsole {
 public:
  TModuleOffuscationConsole()
      : FNode("/usr/bin/env",
              {"env", std::string("NODE_PATH=") + QL_DOSSIER_CONSOLE_WEB + "/genere", "node",
               (DossierFixtures() / "web" / "offuscation_console.cjs").string(),
               std::string(QL_DOSSIER_CONSOLE_WEB) + "/out/ts/Offuscation.js"},
              true) {}

  std::string Demander(const std::string& ALigne) {
    EXPECT_TRUE(FNode.EcrireEntree(ALigne + "\n"));
    const std::optional<std::string> reponse = FNode.LireLigne();
    return reponse.value_or("<no answer>");
  }

 private:
  platform::TProcessusEnfant FNode;
};

const std::vector<std::string> kTextes = {
    "admin",
    "Élodie.Dupré",
    "  Ångström\t",
    "пароль-Пользователь",
    "密码🔑管理员",
    "",
    "0123456789ABCDE",
    "0123456789ABCDEF",
    "0123456789ABCDEF0",
    "a<b>&\"' %",
};

// The text as the controller keeps it: without the characters at or below
// U+0020 at both ends.
std::string Rogne(const std::string& ATexte) {
  const size_t debut = ATexte.find_first_not_of(" \t");
  if (debut == std::string::npos) return {};
  return ATexte.substr(debut, ATexte.find_last_not_of(" \t") - debut + 1);
}

TEST(OffuscationConsole, TheConsolesFormsReadBackInTheControllerAsLoginAndPassword) {
  TModuleOffuscationConsole console;
  for (const std::string& texte : kTextes) {
    SCOPED_TRACE(texte);
    const std::string reponse = console.Demander("T " + VersHexa(texte));
    const size_t blanc = reponse.find(' ');
    ASSERT_NE(blanc, std::string::npos) << reponse;
    const String loginHexa = Utf8VersString(reponse.substr(0, blanc));
    const String motDePasseHexa = Utf8VersString(reponse.substr(blanc + 1));

    const TypeLoginOffusque login = TypeLoginOffusque::CreateHexa(loginHexa);
    EXPECT_EQ(StringVersUtf8(login.GetValeur()), Rogne(texte));
    EXPECT_EQ(CodeModeComparaison(login.ModeComparaison), 1u);
    EXPECT_TRUE(login.MemeValeurQue(TypeLoginOffusque(Utf8VersString(texte))));
    const TypeMotDePasseOffusque motDePasse = TypeMotDePasseOffusque::CreateHexa(motDePasseHexa);
    EXPECT_EQ(StringVersUtf8(motDePasse.GetValeur()), Rogne(texte));
    EXPECT_EQ(CodeModeComparaison(motDePasse.ModeComparaison), 0u);
    EXPECT_TRUE(motDePasse.MemeValeurQue(Utf8VersString(texte)));
    // The block: the salt, then the bytes padded to the next multiple of 16.
    EXPECT_EQ(login.ValeurOffusquee.size(), 4 + (Rogne(texte).size() | 15) + 1);
  }
}

TEST(OffuscationConsole, TheControllersFormsReadBackInTheConsoleAndDamagedOnesDoNot) {
  TModuleOffuscationConsole console;
  for (const std::string& texte : kTextes) {
    SCOPED_TRACE(texte);
    const String hexa = TypeMotDePasseOffusque(Utf8VersString(texte)).GetValeurHexa();
    EXPECT_EQ(DepuisHexa(console.Demander("H " + StringVersUtf8(hexa))), Rogne(texte));
  }
  std::string abime = StringVersUtf8(TypeLoginOffusque(u"admin").GetValeurHexa());
  abime[abime.size() - 10] = abime[abime.size() - 10] == '0' ? '1' : '0';  // the last padding byte
  const struct {
    const char* Cas;
    std::string Hexa;
  } refuses[] = {
      {"a changed padding byte", abime},
      {"the salt alone", "0102030400000000"},
      {"a block cut short", StringVersUtf8(TypeLoginOffusque(u"admin").GetValeurHexa()).substr(2)},
      {"a letter that is no digit", "zz" + StringVersUtf8(TypeLoginOffusque(u"admin").GetValeurHexa()).substr(2)},
  };
  for (const auto& c : refuses) {
    SCOPED_TRACE(c.Cas);
    EXPECT_EQ(console.Demander("H " + c.Hexa), "null");
  }
}

}  // namespace
}  // namespace ql::test_OffuscationConsole
