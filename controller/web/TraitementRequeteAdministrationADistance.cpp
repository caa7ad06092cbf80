/*
 * Builds the HTML page that starts the administration console in a browser. ComposerReponse passes
 * the request's profile to ComposerPage, which joins the container's style and script tags with a
 * body whose onload calls Main. The arguments of that call come from the virtual
 * GetParametresStartHtml, plus the profile. The handler's own fields are fixed at construction, so
 * pages differ only through the profile, the library options and the container.
 */
#include "controller/web/TraitementRequeteAdministrationADistance.h"

#include <utility>

#include "framework/systeme/Type_OptionsLibrairies.h"
#include "web/ConteneurProjetsHttp.h"
#include "web/http/FiltreFailleXSS.h"
#include "web/traductions/I_FichierVirtuelProjetHttp.h"

namespace ql {

TTraitementRequeteAdministrationADistance::TTraitementRequeteAdministrationADistance(
    String ATitre, String AIdentEspace, String ANomProjet, TConteneurProjetsHttp& AConteneurProjetsHttp,
    bool AAvecGestionUpload, bool ADesactiverDelegationsAuthentification)
    : FTitre(std::move(ATitre)),
      FIdentEspace(std::move(AIdentEspace)),
      FNomProjet(std::move(ANomProjet)),
      FConteneurProjetsHttp(AConteneurProjetsHttp),
      FAvecGestionUpload(AAvecGestionUpload),
      FDesactiverDelegationsAuthentification(ADesactiverDelegationsAuthentification) {
  SetPublic(true);
}

TypeParametresStartHtml TTraitementRequeteAdministrationADistance::GetParametresStartHtml() const {
  TypeParametresStartHtml parametres;
  if (OptionsLibrairies().debug) parametres.Add(u"modeOptimise", true, u"OptionsLib.debug");
  parametres.Add(u"gestionUpload", FAvecGestionUpload, u"fonctionnalite upload inactive en version italienne SV");
  if (FDesactiverDelegationsAuthentification)
    parametres.Add(u"desactiverDelegationsAuthentification", true,
                   u"Desactivation des délégations d'authentification");
  return parametres;
}

String TTraitementRequeteAdministrationADistance::ComposerPage(StringView AProfil) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const bool debug = OptionsLibrairies().debug;
  // Runs before the style and script tags are built, so that these are asked for after the
  // refresh.
  if (debug) TConteneurProjetsHttp::GererActualisationProjetSelonOptionsDyn(FConteneurProjetsHttp, FNomProjet, FIdentEspace);
  String page = u"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";
  page += TGenerationPageHtml::GetDoctype(HTML_5);
  page += u"<html lang=\"" + ChargerChaineRessource(I_FichierVirtuelProjetHttp_RS_CodeLangue) +
          u"\" xmlns=\"http://www.w3.org/1999/xhtml\">\r\n";
  page += u" <head>\r\n";
  // FTitre is plain text and is encoded only here; a caller that encoded it beforehand would get
  // it encoded twice.
  page += u" <title>" + TFiltreFailleXSS::HTMLEncode(FTitre) + u"</title>\r\n";
  page += u"<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\" />\r\n";
  page += FConteneurProjetsHttp.ConstruireHtmlCss(FIdentEspace);
  page += FConteneurProjetsHttp.ConstruireHtmlJs(FIdentEspace, true, u"");
  if (!FConteneurProjetsHttp.GetEnProduction()) page += FConteneurProjetsHttp.ConstruireHtmlErreursProjet();
  // The call is virtual, so a derived handler can change the parameters without touching the page
  // layout.
  TypeParametresStartHtml parametres = GetParametresStartHtml();
  // Added after the handler's own parameters. With an empty profile the "profilConnexion" entry is
  // absent rather than empty.
  if (!AProfil.empty()) parametres.Add(u"profilConnexion", AProfil, u"aProfilConnexion");
  // Must stay below the last Add, or the debug comment would miss a parameter that Main receives.
  if (debug) page += parametres.GetCommentaireParametres();
  page += u" </head>\r\n";
  page += u" <body onload=\"Main(" + parametres.GetParametres() + u");\" class=\"EspaceQuorlane\">\r\n";
  page += u"   <div id=\"bloquer\" class=\"BloquerInterface NePasImprimer\" style=\"display:none;\"><table "
          u"class=\"Table\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td></td></tr></table></div>\r\n";
  page += u"   <div id=\"div\" style=\"height : 100%;\"></div>\r\n";
  page += u" </body>\r\n";
  page += u"</html>\r\n";
  return page;
}

void TTraitementRequeteAdministrationADistance::ComposerReponse(TEchangeConnexionHttp& AEchange) {
  AEchange.SetReponse(ComposerPage(AEchange.GetValeurParametre(kParametreProfil)));
}

}  // namespace ql
