// TGenerationPageHtml: the pieces of a page of the web client: the
// DOCTYPE line, the head's lines (title, descriptive meta tags, icons), the
// script and stylesheet tags of a space's files under their cache-busting
// prefix, the inline script every space page carries (its loading-error
// handler) and the body tag that starts the client with its parameters.
// Every line ends with CR LF.
//
// Text from outside never reaches a page raw: the head's texts go through
// TFiltreFailleXSS::HTMLEncode, and a start parameter's text value through
// TypeParametresStartHtml::Add, the one escaping routine of a JavaScript
// string inside a double-quoted event attribute. The start object is thus
// written into the body as it is, never escaped a second time.
//
//   TypeParametresStartHtml parametres;
//   parametres.Add(u"gestionUpload", true, u"upload");
//   parametres.Add(u"profilConnexion", profilBrut, u"profil");
//   page += TGenerationPageHtml::GetBodyEspaces(parametres, u"", false);
#pragma once

#include <concepts>
#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "web/http/Type_DoctypeHttp.h"

namespace ql {

struct IInformationApplication;
struct IActivationFonctionnalite;

QL_RESOURCESTRING(GenerationPageHtml_RS_ErreurChargementPage,
                  u"Erreur sur le chargement de la page. Veuillez vider le cache de votre navigateur.")
QL_RESOURCESTRING(GenerationPageHtml_RS_JavascriptNonActive, u"Java script non activé.\r\nVeuillez le réactiver.")
// The identifier of the language of the texts, in the address prefix of a
// page's files: a file's address changes with the language.
QL_RESOURCESTRING(GenerationPageHtml_RS_IdentifiantLangue, u"1036")

// The feature switch that turns the client's HTML sanitiser off.
inline constexpr char16_t kFonctionnaliteDesactiverDOMPurify[] = u"DesactiverDOMPurify";

// The start parameters of a page: the entries of a JavaScript object
// literal, in the order added, and for each a comment line (shown in debug
// mode only).
class TypeParametresStartHtml {
 public:
  // A text entry: AValeur as a JavaScript string between single quotes, fit
  // for a double-quoted HTML attribute: "\" as "\\", "'" as "\'", '"' as
  // "&#34;", CR and LF as "\r" and "\n", the other controls below U+0020 and
  // U+2028, U+2029 as "\uXXXX", and "&", "<", ">" as "&amp;", "&lt;",
  // "&gt;" (so that no entity in the value can decode into a quote). The
  // browser's script thus reads AValeur exactly. ANom and AComment are the
  // caller's constants.
  void Add(StringView ANom, StringView AValeur, StringView ACommentaire);
  // A Boolean entry: the bare word true or false. Only a bool: a text
  // literal never takes this form.
  template <typename B>
    requires std::same_as<B, bool>
  void Add(StringView ANom, B AValeur, StringView ACommentaire) {
    Ajouter(ANom, AValeur ? u"true" : u"false", ACommentaire);
  }
  // The object: "{", the entries joined by ",", "}".
  [[nodiscard]] String GetParametres() const;
  // The HTML comment listing each entry's name and comment, one a line.
  [[nodiscard]] String GetCommentaireParametres() const;

  // The text entry's value as Add writes it, quotes included.
  [[nodiscard]] static String ChaineJavascriptPourAttribut(StringView AValeur);

 private:
  void Ajouter(StringView ANom, const String& AValeurJavascript, StringView ACommentaire);

  std::vector<String> FParametres;
  std::vector<String> FCommentaireParametres;
};

class TGenerationPageHtml {
 public:
  TGenerationPageHtml() = delete;

  // The DOCTYPE declaration of the kind, with its line ending; empty for a
  // value outside the enumeration.
  [[nodiscard]] static String GetDoctype(TypeDoctypeHttp ADoctype);
  // The head's content of an application page: the base target, the Dublin
  // Core schema, the title and DC.title when AFormatTitre is given (filled
  // with the application's name, %0, and AEtablissement, %1), the
  // description lines when AFormatDescription is given (filled with
  // AEspace, AEtablissement and AVille), the creator, publisher and place
  // lines of the texts given, the robots line ("noindex" when
  // ABloquerIndexation), the viewport (that of mobiles with APourMobile,
  // fixed scale on iOS), the icons (in "images", "images/ztb" or
  // "images/primaire" after the product) and the application's name and
  // theme colour. AInformation may be nil: no name, icons in "images". Every
  // text is escaped (HTMLEncode) where it is written.
  [[nodiscard]] static String GetEntete(IInformationApplication* AInformation, StringView AFormatTitre,
                                        StringView AEtablissement, StringView AVille, StringView AEspace,
                                        StringView AFormatDescription, StringView ACouleurTheme, bool APourMobile,
                                        bool AEstIOS, bool ABloquerIndexation);
  // "E_" + space number + "_C_" + AClefichier + "_L_" + the language's
  // identifier: the first segment of a page file's address, which changes
  // with the file's version and the language.
  [[nodiscard]] static String GetPrefixeDeclarationTraductions(uint32_t ANumeroEspace, StringView ACleFichier);
  // The script tag of a file of the space, with its line ending.
  [[nodiscard]] static String GetDeclarationFichierJs(uint32_t ANumeroEspace, StringView ACleFichier, StringView AUrl);
  // The stylesheet tag of a file of the space (with its media when given),
  // with its line ending.
  [[nodiscard]] static String GetDeclarationFichierCss(uint32_t ANumeroEspace, StringView ACleFichier, StringView AUrl,
                                                       StringView AMedia);
  // The inline script of a space page: the handler messageErreur, which
  // reports a loading error to the server and tells the user; with
  // ARedimensionnerCadres, the parent frame set's rows first; the client's
  // HTML sanitiser turned off when AFonctionnalites (may be nil) says so.
  [[nodiscard]] static String GetScriptEspaces(IActivationFonctionnalite* AFonctionnalites, bool ARedimensionnerCadres);
  // The body of a space page: in debug mode the parameters' comment first;
  // the body tag starting the client with AParametres' object, the
  // no-script notice, the page's root element, AHtmlSupplementaire as it
  // is, the closing tag.
  [[nodiscard]] static String GetBodyEspaces(const TypeParametresStartHtml& AParametres,
                                             StringView AHtmlSupplementaire, bool AEspaceMobile);
};

}  // namespace ql
