/*
 * Turns error codes and platform exceptions into French messages. The makers are built in layers:
 * those for the last error read the code, then pass it to those that take a code, which format the
 * pattern with the code, the system's text and the context. MessageErreurPlateforme instead starts
 * from a caught exception and picks a pattern by its dynamic type.
 */
#include "framework/base/ExceptionSysteme.h"

#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/texte/CollationIcu.h"
#include "platform/texte/ExpressionReguliere.h"
#include "platform/xml/XmlErreur.h"

namespace ql {

// Strips spaces, control characters and full stops from the end, in any mix, so that the text can
// stand inside a longer sentence: "Refused. \r\n" gives "Refused". A text made of these alone ends
// up empty.
String MessageSystemeErreur(int32_t ACode) {
  String texte = Utf8VersString(platform::MessageSysteme(ACode));
  while (!texte.empty() && (texte.back() <= u' ' || texte.back() == u'.')) texte.pop_back();
  return texte;
}

String FormaterErreurWindows(TPatternExecution APattern, int32_t ACode, StringView AContexte) {
  return Format(APattern, {ACode, MessageSystemeErreur(ACode), AContexte});
}

String FormaterErreurWindowsRes(TPatternErreurSysteme APattern, int32_t ACode, StringView AContexte) {
  return Format(APattern, ACode, MessageSystemeErreur(ACode), AContexte);
}

Exception CreerExceptionErreurWindows(TPatternExecution APattern, int32_t ACode, StringView AContexte) {
  return Exception(FormaterErreurWindows(APattern, ACode, AContexte));
}

Exception CreerExceptionErreurWindowsRes(TPatternErreurSysteme APattern, int32_t ACode, StringView AContexte) {
  return Exception(FormaterErreurWindowsRes(APattern, ACode, AContexte));
}

int32_t DerniereErreurWindows() { return platform::CodeDerniereErreur(); }

int32_t CodeErreurSiEchec(bool AResultat) { return AResultat ? 0 : platform::CodeDerniereErreur(); }

String FormaterDerniereErreurWindows(TPatternExecution APattern, StringView AContexte) {
  // The code goes into a local before any formatting, since building strings may itself make
  // system calls that replace the thread's last error. The three functions below keep the same
  // order.
  const int32_t code = DerniereErreurWindows();
  return FormaterErreurWindows(APattern, code, AContexte);
}

String FormaterDerniereErreurWindowsRes(TPatternErreurSysteme APattern, StringView AContexte) {
  const int32_t code = DerniereErreurWindows();
  return FormaterErreurWindowsRes(APattern, code, AContexte);
}

Exception CreerExceptionDerniereErreurWindows(TPatternExecution APattern, StringView AContexte) {
  const int32_t code = DerniereErreurWindows();
  return CreerExceptionErreurWindows(APattern, code, AContexte);
}

Exception CreerExceptionDerniereErreurWindowsRes(TPatternErreurSysteme APattern, StringView AContexte) {
  const int32_t code = DerniereErreurWindows();
  return CreerExceptionErreurWindowsRes(APattern, code, AContexte);
}

// Tests the platform classes one after the other and answers nullopt when none fits, which
// AppelerPlateforme takes as the sign to rethrow the exception unchanged.
std::optional<String> MessageErreurPlateforme(const std::exception& AErreur) {
  if (const auto* appel = dynamic_cast<const platform::ErreurPlateforme*>(&AErreur))
    return FormaterErreurWindowsRes(ExceptionSysteme_RS_ErreurInterne_DSS, appel->Code(),
                                    Latin1VersString(appel->Operation()));
  if (const auto* xml = dynamic_cast<const platform::ErreurXml*>(&AErreur)) {
    const String detail = Utf8VersString(xml->Erreur().Message);
    // A line number of 0 or less counts as unknown and selects the pattern without a line.
    if (xml->Ligne() > 0)
      return Format(ExceptionSysteme_RS_ErreurXmlLigne_DS, xml->Ligne(), detail);
    return Format(ExceptionSysteme_RS_ErreurXml_S, detail);
  }
  // The arguments follow the pattern's indexes, not its reading order: status 7 from ucol_open
  // gives "(ucol_open, code 7)".
  if (const auto* icu = dynamic_cast<const platform::ErreurIcu*>(&AErreur))
    return Format(ExceptionSysteme_RS_ErreurComposantIcu_DS, icu->Statut(), icu->Fonction());
  if (const auto* expression = dynamic_cast<const platform::ErreurExpressionReguliere*>(&AErreur)) {
    const String detail = Utf8VersString(expression->what());
    if (expression->EnCompilation())
      return Format(TextesBibliotheque_RS_ErreurExpressionReguliere, expression->Position(), detail);
    return Format(TextesBibliotheque_RS_ErreurCorrespondanceExpression, detail);
  }
  return std::nullopt;
}

}  // namespace ql
