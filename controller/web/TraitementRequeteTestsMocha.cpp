#include "controller/web/TraitementRequeteTestsMocha.h"

#include <array>
#include <memory>
#include <utility>

#include "framework/texte/Chaine.h"
#include "web/ConteneurProjetsHttp.h"
#include "web/EspaceHttp.h"
#include "web/GenerationPageHtml.h"
#include "web/ProjetHttp.h"

namespace ql {

namespace {

// One row of the URL table. The views point at string literals, which live as long as the program,
// so a row owns nothing.
struct TypeUrlTestsMocha {
  StringView Url;  // lower case
  StringView Espace;
  bool Demonstration;
  bool Mobile;
};

// The explicit size must follow the rows: too many rows do not compile, and too few leave rows
// with an empty Url and Espace.
constexpr std::array<TypeUrlTestsMocha, 4> kPagesTestsMocha = {{
    {u"/testsmocha", u"TestMocha", false, false},
    {u"/mobile.testsmocha", u"TestMocha_Mobile", false, true},
    {u"/demo.graphique", u"DemoGraphique", true, false},
    {u"/mobile.demo.graphique", u"DemoGraphique_Mobile", true, true},
}};

// Every pass of the obfuscator on, resource requires kept.
TypeParametresOffuscation OffuscationTestsMocha() {
  TypeParametresOffuscation parametres;
  parametres.ActiverOffuscateurJs = true;
  parametres.ActiverOffuscateurCss = true;
  parametres.SupprimerCommentaires = true;
  parametres.SupprimerCaracteresInutile = true;
  parametres.SupprimerAssert = true;
  parametres.SupprimerZonesDebug = true;
  parametres.SupprimerRequireRessource = false;
  return parametres;
}

}  // namespace

// An empty Espace is how PageDUrl says "no such page", so a row of the table must have a space
// name to be routed.
bool TFiltreRequeteTestsMocha::EstConcernePar(TEchangeConnexionHttp&, const String& AUrlRelative) {
  return !TTraitementRequeteTestsMocha::PageDUrl(AUrlRelative).Espace.empty();
}

TTraitementRequeteTestsMocha::TTraitementRequeteTestsMocha(TConteneurProjetsHttp& AConteneurProjetsHttp,
                                                           String AFichierProjet, String AFichierKarmaConf,
                                                           String ACheminKarma, String ARacineBranche,
                                                           TFuncBlocTraductionHttp AFuncBlocTraductionHttp,
                                                           IPtr<IInformationApplication> AInformation)
    : FConteneurProjetsHttp(AConteneurProjetsHttp),
      FFichierProjet(std::move(AFichierProjet)),
      FFichierKarmaConf(std::move(AFichierKarmaConf)),
      FCheminKarma(std::move(ACheminKarma)),
      FRacineBranche(std::move(ARacineBranche)),
      FFuncBlocTraductionHttp(std::move(AFuncBlocTraductionHttp)),
      FInformation(std::move(AInformation)) {}

// The match is on the whole URL: "/TestsMocha" becomes "/testsmocha" and gives the space TestMocha
// with both flags false, while "/testsmocha/a" equals no row and gives the default value.
TTraitementRequeteTestsMocha::TypePageTestsMocha TTraitementRequeteTestsMocha::PageDUrl(StringView AUrlRelative) {
  const String url = EnMinuscules(AUrlRelative);
  for (const TypeUrlTestsMocha& page : kPagesTestsMocha)
    if (url == page.Url) return {String(page.Espace), page.Demonstration, page.Mobile};
  return {};
}

void TTraitementRequeteTestsMocha::PreparerProjet(StringView ANomEspace) {
  // An existing project is only refreshed for the requested space. The declaration file and the
  // translation function are used only when the container has no project under this key.
  if (FConteneurProjetsHttp.ExisteProjet(kProjet, false)) {
    FConteneurProjetsHttp.ActualiserProjet(kProjet, ANomEspace, false);
    return;
  }
  TFichiersVirtuelsProjetHttp fichiers = {Creer<TImplFichierVirtuelTraductions>(FFuncBlocTraductionHttp, false)};
  FConteneurProjetsHttp.AjouterProjet(
      kProjet, std::make_unique<TProjetHttpDebug>(FFichierProjet, std::move(fichiers), nullptr, false, false), true);
}

String TTraitementRequeteTestsMocha::ComposerPage(const TypePageTestsMocha& APage) {
  String page = u"<!DOCTYPE html>\r\n";
  page += u"<html lang=\"fr\" xmlns=\"http://www.w3.org/1999/xhtml\">\r\n";
  page += u"<head id=\"head\">\r\n";
  if (APage.Demonstration)
    page += TGenerationPageHtml::GetEntete(FInformation.Get(), u"%0:s", u"", u"", APage.Espace, u"", u"", APage.Mobile,
                                           false, true);
  page += FConteneurProjetsHttp.ConstruireHtmlCss(APage.Espace);
  page += FConteneurProjetsHttp.ConstruireHtmlJs(APage.Espace, true, u"fr");
  page += TGenerationPageHtml::GetScriptEspaces(nullptr, false);
  if (!FConteneurProjetsHttp.GetEnProduction()) page += FConteneurProjetsHttp.ConstruireHtmlErreursProjet();
  // QL must already exist when this inline script runs, so the line stays below the script tags.
  // Demonstration pages do not get the mark.
  if (!APage.Demonstration) page += u"<script>QL.estTestMocha = true;</script>\r\n";
  page += u"</head>\r\n";
  if (APage.Demonstration)
    page += TGenerationPageHtml::GetBodyEspaces(TypeParametresStartHtml{}, u"", APage.Mobile);
  else
    page += u"<body>\r\n</body>\r\n";
  page += u"</Html>\r\n";
  return page;
}

void TTraitementRequeteTestsMocha::ComposerReponse(TEchangeConnexionHttp& AEchange) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const TypePageTestsMocha page = PageDUrl(AEchange.GetUrlRelative());
  if (page.Espace.empty()) {
    AEchange.RepondreNonTrouve();
    return;
  }
  // Has to come before GetEspace: on the first request the project that declares the space is not
  // in the container yet.
  PreparerProjet(page.Espace);
  TEspaceHttp* const espace = FConteneurProjetsHttp.GetEspace(page.Espace);
  if (!espace) {
    AEchange.RepondreNonTrouve();
    return;
  }
  espace->SetAvecRegroupementJS(false);
  espace->SetAvecRegroupementCss(false);
  // Only the exact text "1" skips this step; "0" or "true" still turns the passes on.
  if (AEchange.GetValeurParametre(kParametreSansOffuscation) != u"1")
    espace->SetParametresOffuscation(OffuscationTestsMocha());
  AEchange.SetReponse(ComposerPage(page));
}

}  // namespace ql
