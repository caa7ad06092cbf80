/*
 * Builds the fragments of an HTML page as strings: doctype, head content, script and style-sheet
 * tags, the error script and the body. The generating methods keep no state, and the caller joins
 * their results in page order, adding the html and head elements around them. The start parameters
 * are the exception: they are gathered in a TypeParametresStartHtml, then GetBodyEspaces writes
 * them as the argument of Start in the onload attribute. That attribute calls messageErreur, which
 * GetScriptEspaces defines, so a page needs both fragments.
 */
#include "web/GenerationPageHtml.h"

#include "framework/application/I_InformationApplication.h"
#include "framework/base/Format.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/FluxTexte.h"
#include "web/http/FiltreFailleXSS.h"
#include "web/http/I_ActivationFonctionnalite.h"

namespace ql {

namespace {

constexpr char16_t kFinLigneGenerationPage[] = u"\r\n";

// " <meta name="ANom" content="AContenu" />" and its line ending; AContenu
// already escaped.
String LigneMetaGenerationPage(StringView ANom, const String& AContenu) {
  return u" <meta name=\"" + String(ANom) + u"\" content=\"" + AContenu + u"\" />\r\n";
}

}  // namespace

// The result is read twice: the browser first decodes the entities of the attribute, then the
// script engine reads the literal. Backslash escapes serve the second reading, entities the first.
// For example, l'an "2" gives 'l\'an &#34;2&#34;', which reaches the script as 'l\'an "2"' and
// yields the starting text.
String TypeParametresStartHtml::ChaineJavascriptPourAttribut(StringView AValeur) {
  String resultat = u"'";
  resultat.reserve(AValeur.size() + 2);
  for (const char16_t c : AValeur) {
    // The "continue" statements go on to the next character of the loop; only a character without
    // a case of its own reaches the code after the switch.
    switch (c) {
      case u'\\': resultat += u"\\\\"; continue;
      case u'\'': resultat += u"\\'"; continue;
      case u'"': resultat += u"&#34;"; continue;
      case u'\r': resultat += u"\\r"; continue;
      case u'\n': resultat += u"\\n"; continue;
      // Without this, a value holding the text &#39; would be decoded to an apostrophe and close
      // the literal early.
      case u'&': resultat += u"&amp;"; continue;
      case u'<': resultat += u"&lt;"; continue;
      case u'>': resultat += u"&gt;"; continue;
      default: break;
    }
    // The other line terminators of a script, and the controls an HTML
    // parser drops or rewrites inside an attribute.
    if (c < 0x20 || c == 0x2028 || c == 0x2029) {
      resultat += Format(u"\\u%.4x", static_cast<int32_t>(c));
    } else {
      resultat += c;
    }
  }
  resultat += u'\'';
  return resultat;
}

// The value is inserted as it stands, so it must be a script expression already fit for a
// double-quoted attribute. The name is written as an unquoted object key and must be a valid one.
void TypeParametresStartHtml::Ajouter(StringView ANom, const String& AValeurJavascript, StringView ACommentaire) {
  FParametres.push_back(String(ANom) + u":" + AValeurJavascript);
  FCommentaireParametres.push_back(String(ANom) + u" : " + String(ACommentaire) + kFinLigneGenerationPage);
}

void TypeParametresStartHtml::Add(StringView ANom, StringView AValeur, StringView ACommentaire) {
  Ajouter(ANom, ChaineJavascriptPourAttribut(AValeur), ACommentaire);
}

// Gives an object literal in the order of the additions, such as {a:'x',b:'y'}, or {} when nothing
// was added.
String TypeParametresStartHtml::GetParametres() const {
  String texte = u"{";
  for (size_t i = 0; i < FParametres.size(); ++i) {
    if (i > 0) texte += u',';
    texte += FParametres[i];
  }
  texte += u'}';
  return texte;
}

String TypeParametresStartHtml::GetCommentaireParametres() const {
  String texte = u"<!-- Commentaires debug : detail des parametres : \r\n";
  for (const String& commentaire : FCommentaireParametres) texte += commentaire;
  texte += u"-->\r\n";
  return texte;
}

String TGenerationPageHtml::GetDoctype(TypeDoctypeHttp ADoctype) {
  switch (ADoctype) {
    case HTML_401_Transitionnal:
      return u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
             u"\"http://www.w3.org/TR/html4/loose.dtd\">\r\n";
    case XHTML_10_Transitionnal:
      return u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
             u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n";
    case XHTML_10_Strict:
      return u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
             u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n";
    case HTML_5:
      return u"<!DOCTYPE html>\r\n";
  }
  // Reached only by a value outside the cases above; the page then has no doctype, which puts
  // browsers in quirks mode.
  return {};
}

// An empty text drops the tags that depend on it, except the application titles and the theme
// colour at the end, which are written with empty content. A null AInformation counts as an empty
// product name and the default icon folder.
String TGenerationPageHtml::GetEntete(IInformationApplication* AInformation, StringView AFormatTitre,
                                      StringView AEtablissement, StringView AVille, StringView AEspace,
                                      StringView AFormatDescription, StringView ACouleurTheme, bool APourMobile,
                                      bool AEstIOS, bool ABloquerIndexation) {
  const String application = AInformation ? AInformation->NomProduit() : String();
  // This folder serves only the two favicon PNG files; the other icons and the manifest are always
  // taken from "./images".
  String dossierIcones = u"images";
  if (AInformation) {
    const auto produit = static_cast<uint8_t>(AInformation->Produit());
    if (produit == kProduitEmploiDuTemps) dossierIcones += u"/ztb";
    if (produit == kProduitVieScolairePrimaire) dossierIcones += u"/primaire";
  }
  const String etablissement(AEtablissement);
  const String ville(AVille);

  // Links and forms without a target of their own open in a new window or tab. No href is set, so
  // relative addresses still start from the page's own address.
  String texte = u" <base target=\"_blank\" />\r\n";
  texte += u" <link rel=\"schema.DC\" href=\"http://purl.org/dc/elements/1.1/\" />\r\n";
  if (!AFormatTitre.empty()) {
    // The encoding comes after the formatting, so the pattern and the inserted names are each
    // encoded once. The meta line below reuses the result, since LigneMetaGenerationPage does not
    // encode.
    const String titre = TFiltreFailleXSS::HTMLEncode(Format(TPatternExecution(AFormatTitre), {application, etablissement}));
    texte += u" <title>" + titre + u"</title>\r\n";
    texte += LigneMetaGenerationPage(u"DC.title", titre);
  }
  if (!AFormatDescription.empty()) {
    const String description = TFiltreFailleXSS::HTMLEncode(
        Format(TPatternExecution(AFormatDescription), {String(AEspace), etablissement, ville}));
    texte += LigneMetaGenerationPage(u"description", description);
    texte += LigneMetaGenerationPage(u"DC.description", description);
  }
  if (!etablissement.empty()) texte += LigneMetaGenerationPage(u"DC.creator", TFiltreFailleXSS::HTMLEncode(etablissement));
  if (!application.empty()) texte += LigneMetaGenerationPage(u"DC.publisher", TFiltreFailleXSS::HTMLEncode(application));
  if (!ville.empty()) {
    texte += LigneMetaGenerationPage(u"DC.coverage", TFiltreFailleXSS::HTMLEncode(ville));
    texte += LigneMetaGenerationPage(u"geo.placename", TFiltreFailleXSS::HTMLEncode(ville));
  }
  texte += LigneMetaGenerationPage(u"robots", ABloquerIndexation ? u"noindex" : u"index");
  // AEstIOS counts only for a mobile page, where it adds the limit on zooming.
  if (APourMobile) {
    texte += LigneMetaGenerationPage(u"viewport", AEstIOS ? u"initial-scale=1.0, maximum-scale=1.0, width=device-width"
                                                          : u"initial-scale=1.0, width=device-width");
    texte += LigneMetaGenerationPage(u"apple-mobile-web-app-capable", u"yes");
  } else {
    texte += LigneMetaGenerationPage(u"viewport", u"initial-scale=1.0, width=device-width");
  }
  texte += u" <link rel=\"apple-touch-icon\" sizes=\"180x180\" href=\"./images/apple-touch-icon.png\" />\r\n";
  texte += Format(u" <link rel=\"icon\" type=\"image/png\" href=\"./%s/favicon-32x32.png\" sizes=\"32x32\" />\r\n",
                  dossierIcones);
  texte += Format(u" <link rel=\"icon\" type=\"image/png\" href=\"./%s/favicon-16x16.png\" sizes=\"16x16\" />\r\n",
                  dossierIcones);
  texte += u" <link rel=\"manifest\" href=\"./images/manifest.json\" />\r\n";
  texte += u" <link rel=\"mask-icon\" href=\"./images/favicon.svg\">\r\n";
  texte += LigneMetaGenerationPage(u"apple-mobile-web-app-title", TFiltreFailleXSS::HTMLEncode(application));
  texte += LigneMetaGenerationPage(u"application-name", TFiltreFailleXSS::HTMLEncode(application));
  texte += LigneMetaGenerationPage(u"theme-color", TFiltreFailleXSS::HTMLEncode(ACouleurTheme));
  return texte;
}

// Space 3 with key "AB12" and language "fr" gives "E_3_C_AB12_L_fr". A changed key or language
// changes the address, so a browser does not reuse the copy it cached under the former one. The
// number is widened to 64 bits so that large unsigned values are not shown as negative.
String TGenerationPageHtml::GetPrefixeDeclarationTraductions(uint32_t ANumeroEspace, StringView ACleFichier) {
  return Format(u"E_%d_C_%s_L_%s", static_cast<int64_t>(ANumeroEspace), String(ACleFichier),
                ChargerChaineRessource(GenerationPageHtml_RS_IdentifiantLangue));
}

// The tag has neither "defer" nor "async", so scripts run in the order of their tags: a file must
// be declared after those it depends on.
String TGenerationPageHtml::GetDeclarationFichierJs(uint32_t ANumeroEspace, StringView ACleFichier, StringView AUrl) {
  return u"<script src=\"" + GetPrefixeDeclarationTraductions(ANumeroEspace, ACleFichier) + u"/" + String(AUrl) +
         u"\"></script>\r\n";
}

String TGenerationPageHtml::GetDeclarationFichierCss(uint32_t ANumeroEspace, StringView ACleFichier, StringView AUrl,
                                                     StringView AMedia) {
  String texte = u"<link rel=\"stylesheet\" type=\"text/css\" href=\"" +
                 GetPrefixeDeclarationTraductions(ANumeroEspace, ACleFichier) + u"/" + String(AUrl) + u"\"";
  // Without the attribute, the style sheet applies to all media.
  if (!AMedia.empty()) texte += u" media=\"" + String(AMedia) + u"\"";
  texte += u"/>\r\n";
  return texte;
}

String TGenerationPageHtml::GetScriptEspaces(IActivationFonctionnalite* AFonctionnalites, bool ARedimensionnerCadres) {
  String texte = u" <script>\r\n";
  // Gives the whole height to the middle frame of the parent. The parent document must have an
  // element "Cadres", otherwise this line raises and the statements after it do not run. The line
  // break is what ends this statement.
  if (ARedimensionnerCadres) texte += u"parent.document.getElementById(\"Cadres\").rows=\"0,*,0\"\r\n";
  texte += u"function messageErreur (e) {\r\n";
  // The quotes take a backslash because entities are not decoded inside a script element. The
  // request uses jQuery, which must be loaded by the time an error is shown.
  texte += u"$.get(\"erreur/\" + e).fail(function (){}); alert (\"" +
           RemplacerTout(ChargerChaineRessource(GenerationPageHtml_RS_ErreurChargementPage), u"\"", u"\\\"") + u"\")}\r\n";
  // This assignment runs as soon as the block is read, so the script that creates QL must come
  // before it in the page.
  if (AFonctionnalites && AFonctionnalites->GetActivation(kFonctionnaliteDesactiverDOMPurify))
    texte += u"QL.DOMPurifyDisabled=true;\r\n";
  texte += u" </script>\r\n";
  return texte;
}

// Start is called at the load event, once the scripts and style sheets declared in the page have
// been loaded, and an exception it raises goes to messageErreur. AHtmlSupplementaire is markup,
// inserted unchanged just before the end of the body.
String TGenerationPageHtml::GetBodyEspaces(const TypeParametresStartHtml& AParametres, StringView AHtmlSupplementaire,
                                           bool AEspaceMobile) {
  String texte;
  // Lists the parameters' names and descriptions, not their values, ahead of the body tag.
  if (OptionsLibrairies().debug) texte += AParametres.GetCommentaireParametres();
  // The object's text values are already fit for the attribute (Add).
  texte += u" <body id=\"id_body\" onload=\"try { Start (" + AParametres.GetParametres() +
           u") } catch (e) { messageErreur (e) } \" class=\"" +
           (AEspaceMobile ? u"EspaceMobileQuorlane" : u"EspaceQuorlane") + u"\">\r\n";
  texte += u" <noscript style=\"position: absolute; top: 100px\" class=\"Texte12 Gras Espace\">" +
           TexteEnHtml(ChargerChaineRessource(GenerationPageHtml_RS_JavascriptNonActive)) + u"</noscript>\r\n";
  texte += u"  <div id=\"div\" data-role=\"page\" class=\"NePasImprimer\" style=\"height:100%\"></div>\r\n";
  texte += AHtmlSupplementaire;
  texte += u" </body>\r\n";
  return texte;
}

}  // namespace ql
