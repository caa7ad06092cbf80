// The browser test harness pages of the administration server, routed only
// in debug mode (the library option `debug`):
// - TFiltreRequeteTestsMocha: the relative URLs "/testsmocha",
//   "/mobile.testsmocha", "/demo.graphique" and "/mobile.demo.graphique",
//   compared in lower case, nothing below them;
// - TTraitementRequeteTestsMocha: the page of the space each one names
//   ("TestMocha", "TestMocha_Mobile", "DemoGraphique",
//   "DemoGraphique_Mobile"), taken from the debug project "testsmocha" of
//   the server's container. The project is made from the declaration file
//   on the first request (with the translations module as its one virtual
//   file) and refreshed for the space on the following ones; it stays in
//   the container. The page switches the space's script and style-sheet
//   bundling off and, unless the request's parameter "off" is "1", turns
//   every obfuscation pass on (resource requires kept); a unit-test page
//   marks itself with "QL.estTestMocha = true". No space of that name:
//   404.
//
// The three test-runner paths are kept from construction only: the pages
// never read them. The URL is only a key into the table of four pages; the
// space names are the handler's own. Public: a browser asks before any
// session exists, and the route exists only in debug mode. Main thread
// only, as the server.
//
//   if (OptionsLibrairies().debug)
//     aiguilleur.AjouterFiltre(std::make_unique<TFiltreRequeteTestsMocha>(),
//         std::make_unique<TTraitementRequeteTestsMocha>(conteneur, fichierProjet, u"", u"", u"", nullptr));
#pragma once

#include "framework/application/I_InformationApplication.h"
#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"
#include "platform/boucle/VerificateurSequence.h"
#include "web/http/TraitementRequeteHttp.h"
#include "web/http/fichiers/TraitementRequeteFichierHttp.h"
#include "web/traductions/I_FichierVirtuelProjetHttp.h"

namespace ql {

class TConteneurProjetsHttp;

class TFiltreRequeteTestsMocha final : public TFiltreTraitementRequeteHttp {
 public:
  explicit TFiltreRequeteTestsMocha(TypeGenreRequeteHttp AGenreRequete = GRH_Get)
      : TFiltreTraitementRequeteHttp(AGenreRequete) {}
  // True when AUrlRelative, in lower case, is one of the four pages' URLs.
  [[nodiscard]] bool EstConcernePar(TEchangeConnexionHttp& AEchange, const String& AUrlRelative) override;
};

class TTraitementRequeteTestsMocha : public TTraitementRequeteFichierHttp {
 public:
  // The project's key in the container.
  static constexpr char16_t kProjet[] = u"testsmocha";
  // The request parameter that keeps the space's obfuscation settings when
  // "1".
  static constexpr char16_t kParametreSansOffuscation[] = u"off";

  // What a relative URL shows; empty Espace for a URL of no page.
  struct TypePageTestsMocha {
    String Espace;
    bool Demonstration = false;
    bool Mobile = false;
  };

  // AConteneurProjetsHttp is the server's and outlives the handler.
  // AFichierProjet: the declaration of the test project. AInformation (may
  // be nil) names the application in the demonstration pages' head.
  TTraitementRequeteTestsMocha(TConteneurProjetsHttp& AConteneurProjetsHttp, String AFichierProjet,
                               String AFichierKarmaConf, String ACheminKarma, String ARacineBranche,
                               TFuncBlocTraductionHttp AFuncBlocTraductionHttp,
                               IPtr<IInformationApplication> AInformation = nullptr);

  void ComposerReponse(TEchangeConnexionHttp& AEchange) override;

  // The page of a relative URL, any case.
  [[nodiscard]] static TypePageTestsMocha PageDUrl(StringView AUrlRelative);

  const String& GetFichierProjet() const { return FFichierProjet; }
  const String& GetFichierKarmaConf() const { return FFichierKarmaConf; }
  const String& GetCheminKarma() const { return FCheminKarma; }
  const String& GetRacineBranche() const { return FRacineBranche; }

 private:
  // Makes the project "testsmocha" or refreshes it for ANomEspace.
  void PreparerProjet(StringView ANomEspace);
  [[nodiscard]] String ComposerPage(const TypePageTestsMocha& APage);

  TConteneurProjetsHttp& FConteneurProjetsHttp;
  const String FFichierProjet;
  const String FFichierKarmaConf;
  const String FCheminKarma;
  const String FRacineBranche;
  const TFuncBlocTraductionHttp FFuncBlocTraductionHttp;
  const IPtr<IInformationApplication> FInformation;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
