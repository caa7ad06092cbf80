// TGenerationPageHtml: the pieces of a page of the web client, in their
// least form: the head's lines (title, indexing, viewport), the inline
// script every space page carries (its loading-error handler) and the body
// tag that starts the client with its parameters. Every text from outside
// is written through the HTML entities (the title, the extra attributes'
// values); the start parameters are the caller's JavaScript object text.
// The icons, the Dublin Core lines and the feature switches come with the
// page generation's full form.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(GenerationPageHtml_RS_ErreurChargementPage,
                  u"Erreur sur le chargement de la page. Veuillez vider le cache de votre navigateur.")
QL_RESOURCESTRING(GenerationPageHtml_RS_JavascriptNonActive, u"Java script non activé.\r\nVeuillez le réactiver.")

class TGenerationPageHtml {
 public:
  TGenerationPageHtml() = delete;

  // The head's content, each line ended by CR LF: the title when given
  // (escaped), the robots line ("noindex" when ABloquerIndexation, else
  // "index") and the viewport (that of mobiles with APourMobile).
  [[nodiscard]] static String GetEntete(StringView ATitre, bool APourMobile, bool ABloquerIndexation);
  // The inline script of a space page: the handler messageErreur, which
  // reports a loading error to the server and tells the user; with
  // ARedimensionnerCadres, the parent frame set's rows first.
  [[nodiscard]] static String GetScriptEspaces(bool ARedimensionnerCadres);
  // The body of a space page: the body tag starting the client with
  // AParametres (a JavaScript object text), the no-script notice, the
  // page's root element, AHtmlSupplementaire as it is, the closing tag.
  [[nodiscard]] static String GetBodyEspaces(StringView AParametres, StringView AHtmlSupplementaire,
                                             bool AEspaceMobile);
};

}  // namespace ql
