#include "web/GenerationPageHtml.h"

#include "framework/texte/Chaine.h"
#include "framework/texte/FluxTexte.h"

namespace ql {

String TGenerationPageHtml::GetEntete(StringView ATitre, bool APourMobile, bool ABloquerIndexation) {
  String texte;
  if (!ATitre.empty()) texte += u" <title>" + EncoderEntitesHtml(String(ATitre), true) + u"</title>\r\n";
  texte += ABloquerIndexation ? u" <meta name=\"robots\" content=\"noindex\" />\r\n"
                              : u" <meta name=\"robots\" content=\"index\" />\r\n";
  if (APourMobile) {
    texte += u" <meta name=\"viewport\" content=\"initial-scale=1.0, maximum-scale=1.0, width=device-width\" />\r\n";
    texte += u" <meta name=\"apple-mobile-web-app-capable\" content=\"yes\" />\r\n";
  } else {
    texte += u" <meta name=\"viewport\" content=\"initial-scale=1.0, width=device-width\" />\r\n";
  }
  return texte;
}

String TGenerationPageHtml::GetScriptEspaces(bool ARedimensionnerCadres) {
  String texte = u" <script>\r\n";
  if (ARedimensionnerCadres) texte += u"parent.document.getElementById(\"Cadres\").rows=\"0,*,0\"\r\n";
  texte += u"function messageErreur (e) {\r\n";
  texte += u"$.get(\"erreur/\" + e).fail(function (){}); alert (\"" +
           RemplacerTout(ChargerChaineRessource(GenerationPageHtml_RS_ErreurChargementPage), u"\"", u"\\\"") + u"\")}\r\n";
  texte += u" </script>\r\n";
  return texte;
}

String TGenerationPageHtml::GetBodyEspaces(StringView AParametres, StringView AHtmlSupplementaire,
                                           bool AEspaceMobile) {
  String texte = u" <body id=\"id_body\" onload=\"try { Start (" + EncoderEntitesHtml(String(AParametres), true) +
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
