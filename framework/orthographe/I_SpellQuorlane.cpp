/*
 * Publishes the spell-checker service in one process-wide slot, loads and saves a language's word
 * file, and builds the message for a missing checker. Init fills the slot and SetNil empties it.
 * TryGet only reads it, so its callers must be ready for a null service.
 */
#include "framework/orthographe/I_SpellQuorlane.h"

#include "framework/base/Format.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/orthographe/CorrecteurSysteme.h"
#include "framework/texte/FluxTexte.h"

namespace ql {

namespace {

// Released when the program ends, after its last editor.
IPtr<IQuorlaneSpellChecker>& ServiceOrthographePublie() {
  static IPtr<IQuorlaneSpellChecker> service;
  return service;
}

}  // namespace

TFileDicObj::TFileDicObj() : FileLines(dupIgnore, false, true) {}

// A missing file leaves the lines and the header of an earlier load as they are. Otherwise the old
// header is cleared first, so that it does not outlive a file that has none.
void TFileDicObj::LoadDic() {
  if (!DicIsPresent()) return;
  LireFichierMots(FilePath, FileLines);
  DicFileHeaderLangID.clear();
  if (FileLines.Count() > 0 && EstEnTeteFichierMots(FileLines[0])) {
    DicFileHeaderLangID = FileLines[0];
    FileLines.Delete(0);
  }
}

void TFileDicObj::SaveDic() { EcrireFichierMots(FilePath, FileLines); }

bool TFileDicObj::DicIsPresent() const { return FichierMotsPresent(FilePath); }

void TSpellQuorlane::Init(const IPtr<IQuorlaneSpellChecker>& AService) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  ServiceOrthographePublie() = AService;
}

void TSpellQuorlane::SetNil() {
  QL_VERIFIER_THREAD_PRINCIPAL();
  ServiceOrthographePublie() = nullptr;
}

bool TSpellQuorlane::TryGet(IPtr<IQuorlaneSpellChecker>& AService) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  AService = ServiceOrthographePublie();
  return static_cast<bool>(AService);
}

String TGenHTML::SpellCheckerNotSupported(const String& ANomLangue, const String& ALienParametres) {
  // Only the arguments are escaped, so the message's own tags stay markup.
  return Format(I_SpellQuorlane_RS_ChargementCorrecteurEchoue, EncoderEntitesHtml(ANomLangue, true)) + u"<br />" +
         ChargerChaineRessource(I_SpellQuorlane_RS_ModuleCorrecteurAbsent) + u"<br />" +
         Format(I_SpellQuorlane_RS_ParametresLangues, EncoderEntitesHtml(ALienParametres, true));
}

}  // namespace ql
