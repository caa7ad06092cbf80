// Fuzz target of the web client's JavaScript tokenizer and obfuscator on any
// text: the tokenizer reads every token, then the obfuscator runs the passes
// the first byte picks. Each either finishes or raises EExceptionParsing; a
// crash, a sanitizer report, a leak, another exception, or an input that
// takes beyond libFuzzer's -timeout (a pass gone quadratic on a long line:
// run with -timeout=10) is a fault.
//
// Input: one byte (bits 0-5: the options, bit 6: CSS, bit 7: lines of at most
// 80 characters), then the text in UTF-8. Built and run by scripts/fuzz.sh
// OffuscateurJavascript [seconds] -timeout=10.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bench/fuzz/GrainesFuzz.h"
#include "web/OffuscateurJavascript.h"

namespace {

void LireJetons(const ql::String& ATexte, ql::TypeLangageOffuscation ALangage) {
  ql::TParseurCodeJs parseur(true);
  parseur.Langage = ALangage;
  parseur.SetChaine(ATexte);
  if (!parseur.AllerAuDebut()) __builtin_trap();
  size_t jetons = 0;
  while (parseur.GenreToken() != ql::FIN) {
    // Every token but the last consumes at least one character or line.
    if (++jetons > 4 * ATexte.size() + 4) __builtin_trap();
    if (!parseur.Avancer()) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv) {
  const auto graine = [](uint8_t AChoix, const std::string& ATexte) {
    std::vector<uint8_t> octets{AChoix};
    octets.insert(octets.end(), ATexte.begin(), ATexte.end());
    return octets;
  };
  ql::fuzz::EcrireGraines(
      *AArgc, *AArgv,
      {{"script", graine(0x8F,
                         "'use strict';\n/* en-tête */\nfunction f(a) {\n  assert(a > 0, `a=${a}`);\n"
                         "  /*[IF DEBUG]*/ trace('f'); /*[ENDIF DEBUG]*/\n  const r = /[/\\]]+/gi;\n"
                         "  return /x/.test(a) ? `${ {k: `n${a}`}.k }` : 'l\\'été\\\\';\n}\n"
                         "x = a - -b; y = [1...z]; // fin\nrequire.ressource('m');\n")},
       {"zones", graine(0x19, "a();\n/*[DEFINE]*/\nb();\n  c();\n/*[END]*/\nd();/*[IF DEBUG]*/e();")},
       {"css", graine(0x41, "p { font-size: 1em; margin: 1e2px; } /* c */ a//b\n")}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  if (ATaille == 0) return 0;
  const uint8_t choix = AData[0];
  const ql::String texte = ql::Utf8VersString(std::string_view(reinterpret_cast<const char*>(AData + 1), ATaille - 1));
  const ql::TypeLangageOffuscation langage = (choix & 0x40) != 0 ? ql::TLO_Css : ql::TLO_Javascript;
  ql::TypeOptionsOffuscation options;
  for (int bit = 0; bit <= ql::TOO_SupprimerRequireRessource; ++bit)
    if ((choix & (1u << bit)) != 0) options.Inclure(static_cast<ql::TypeOptionOffuscation>(bit));
  try {
    LireJetons(texte, langage);
  } catch (const ql::EExceptionParsing&) {
  }
  try {
    ql::TOffuscateurJavascript offuscateur(langage, nullptr);
    static_cast<void>(offuscateur.OffuscerChaine(texte, u"fuzz.js", options, (choix & 0x80) != 0 ? 80 : 0));
  } catch (const ql::EExceptionParsing&) {
  }
  return 0;
}
