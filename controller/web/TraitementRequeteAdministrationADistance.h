// TTraitementRequeteAdministrationADistance: the page "index.html" of the
// administration server, the one HTML5 page that loads the web console in
// a browser. Written on every request: its head declares the stylesheets
// and scripts of the console's space through the container of web
// projects, and its body's onload calls the client's Main with the start
// parameters (GetParametresStartHtml), the connection profile the request
// names by "profil" among them. The profile is handed raw to
// TypeParametresStartHtml::Add, which alone makes it fit for the script
// string inside the attribute. Public: a browser asks for it before any
// session exists. The server links it for GET only. Main thread only.
//
//   aiguilleur.AjouterLienUrl(GRH_Get, TTraitementRequeteAdministrationADistance::kUrl,
//       std::make_unique<TTraitementRequeteAdministrationADistance>(
//           ChargerChaineRessource(TraitementRequeteAdministrationADistance_RS_TitreConsole),
//           u"AdministrationControleur", u"WebAdminControleur", conteneur, true, false));
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "platform/boucle/VerificateurSequence.h"
#include "web/GenerationPageHtml.h"
#include "web/http/TraitementRequeteHttp.h"

namespace ql {

class TConteneurProjetsHttp;

QL_RESOURCESTRING(TraitementRequeteAdministrationADistance_RS_TitreConsole, u"Console d'Administration du controleur")

class TTraitementRequeteAdministrationADistance : public TTraitementRequeteHttp {
 public:
  // The relative URL the handler is registered under (GET).
  static constexpr char16_t kUrl[] = u"index.html";
  // The request parameter naming the connection profile.
  static constexpr char16_t kParametreProfil[] = u"profil";

  // AConteneurProjetsHttp is the server's and outlives the handler.
  TTraitementRequeteAdministrationADistance(String ATitre, String AIdentEspace, String ANomProjet,
                                            TConteneurProjetsHttp& AConteneurProjetsHttp, bool AAvecGestionUpload,
                                            bool ADesactiverDelegationsAuthentification);

  // The page for the request's "profil", "text/html" as the server preset
  // it. The container's errors go up to the server.
  void ComposerReponse(TEchangeConnexionHttp& AEchange) override;
  // The page for the profile text AProfil (raw, as the request gave it;
  // empty: no profile), each line ended by CR LF. In debug mode the debug
  // project of the space is refreshed first, after the dynamic options.
  [[nodiscard]] String ComposerPage(StringView AProfil);

 protected:
  // The start parameters: "modeOptimise" in debug mode, "gestionUpload",
  // then "desactiverDelegationsAuthentification" when the delegations are
  // hidden.
  [[nodiscard]] virtual TypeParametresStartHtml GetParametresStartHtml() const;

 private:
  const String FTitre;
  const String FIdentEspace;
  const String FNomProjet;
  TConteneurProjetsHttp& FConteneurProjetsHttp;
  const bool FAvecGestionUpload;
  const bool FDesactiverDelegationsAuthentification;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
