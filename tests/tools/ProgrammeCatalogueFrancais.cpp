// A program in miniature for the tests of the generated French catalogue
// (CatalogueFrancaisTest.cmake): it starts as the project's programs do,
// loading the language module its ".lng" description names beside it, then
// runs the start-up check. Exits 0 when the check passes, printing the
// module's path and a text read through the translation dictionary;
// otherwise prints the check's message on the error output and exits 1.
#include <iostream>

#include "framework/application/ChangementDeLangue.h"
#include "framework/application/DictionnaireTraductions.h"
#include "framework/base/Exception.h"
#include "framework/traces/CustomTraceur.h"

namespace ql::test_ProgrammeCatalogueFrancais {
namespace {

// The language module's progress lines, on the error output.
void ChargerModuleEnTracant() {
  TCustomTraceur traceur;
  traceur.SetOnTraceChangeEvent(
      [](TCustomTraceur*, const String& ALigne) { std::cerr << StringVersUtf8(ALigne); });
  try {
    ChargerModuleLangue(&traceur);
  } catch (const Exception& erreur) {
    // No module at all: the start-up check below reports it.
    std::cerr << StringVersUtf8(erreur.Message()) << '\n';
  }
}

}  // namespace
}  // namespace ql::test_ProgrammeCatalogueFrancais

int main() {
  ql::test_ProgrammeCatalogueFrancais::ChargerModuleEnTracant();
  try {
    ql::VerifierModuleDeRessources();
  } catch (const ql::Exception& erreur) {
    std::cerr << ql::StringVersUtf8(erreur.Message()) << '\n';
    return 1;
  }
  std::cout << "Module : " << ql::StringVersUtf8(ql::SingletonChangementDeLangue().NomFichierDll()) << '\n'
            << "Texte : " << ql::StringVersUtf8(ql::ChargerChaineRessource(ql::ChangementDeLangue_RS_ModuleIntrouvable))
            << '\n';
  return 0;
}
