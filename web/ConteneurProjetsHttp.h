// TConteneurProjetsHttp: the web projects a server publishes: projects
// added under their identifier (a production form and a debug form of one
// identifier live side by side), built as they are added, their loading
// errors kept until read and reported to the owner's message callback; the
// refresh of a debug form on a page request; the HTML that declares a
// space's stylesheets and scripts in a page, and the script that shows the
// loading errors in a debug page; and the stop, which empties the caches of
// every project's virtual files. Main thread only, as the server that owns
// it.
//
// Activity: the production forms in production mode; a debug form when not
// in production, or when its identifier has no production form. The mode is
// applied to every project whenever it is set and whenever a project is
// stored, so that at most one form of an identifier is ever active.
//
// Files by URL: a URL is a path relative to a space, "/" or "\" separated,
// looked up without regard to case among the spaces and files of the
// active projects. A path is only ever a key into these sets, or the name
// of a program resource: nothing here reaches the file system.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "framework/base/Chaine.h"
#include "web/ProjetHttp.h"

namespace ql {

QL_RESOURCESTRING(ConteneurProjetsHttp_RS_ErreurProjetDebug, u"Erreur Projet DEBUG")
QL_RESOURCESTRING(ConteneurProjetsHttp_RS_ErreursEspace_S, u"Espace %s:")

class TConteneurProjetsHttp {
 public:
  // Title and text of a message for the operator.
  using TCallbackMessage = std::function<void(const String& ATitre, const String& AMessage)>;

  // The key suffix of a project's debug form.
  static constexpr char16_t kSuffixeDebug[] = u"-dev";
  // The folder of the program's own resource files (images of the
  // resource library), first segment of their URL.
  static constexpr char16_t kDossierFichiersRessource[] = u"FichiersRessource";

  TConteneurProjetsHttp() = default;
  TConteneurProjetsHttp(const TConteneurProjetsHttp&) = delete;
  TConteneurProjetsHttp& operator=(const TConteneurProjetsHttp&) = delete;

  // Nothing for a nil project. Replaces (and frees) the project stored
  // under its key: the identifier for a production form, the identifier and
  // "-dev" for a debug form. A production form, or a debug form with
  // AAvecConstructionProjetDebug, is built at once; its errors, if any,
  // become one entry of the loading errors, their lines each ended by
  // CR LF.
  void AjouterProjet(StringView AIdentifiantProjet, std::unique_ptr<TProjetHttp> AProjet,
                     bool AAvecConstructionProjetDebug);
  // Whether a project of that form is stored under the identifier.
  [[nodiscard]] bool ExisteProjet(StringView AIdentifiantProjet, bool AEnProduction) const;
  // On the debug form of the identifier only, when it is stored and active:
  // sets its AvecFichiersProd, then builds it whole when it was never built,
  // else rebuilds its space ANomEspace. Errors become one entry of the
  // loading errors ("Espace <name>:" and a line ending before those of a
  // space).
  void ActualiserProjet(StringView AIdentifiantProjet, StringView ANomEspace, bool AAvecFichiersProd);
  // Before a page of the space is built, in debug mode: the mode from the
  // option ActiverLectureRessource; out of production mode, with the option
  // ActualisationProjetSurRechargement, the refresh of the debug form (its
  // production files unless InclureFichiersDebug), then the loading errors,
  // if any, to the callback under "Erreur Projet DEBUG" (kept).
  static void GererActualisationProjetSelonOptionsDyn(TConteneurProjetsHttp& AConteneurProjetsHttp,
                                                      StringView AIdentifiantProjet, StringView ANomEspace);
  // The project of that form, nil when none.
  [[nodiscard]] TProjetHttp* GetProjet(StringView AIdentifiantProjet, bool AEnProduction) const;
  // Empties the cache of every virtual file of every project.
  void ArreterServeur();

  // Whether a file exists for AUrl in the space numbered ANumeroEspace of
  // the first active project having that space, else among the files an
  // active project serves one by one (the first found). ACRC32: the content
  // tag of a file served one by one, empty for a file of a space.
  [[nodiscard]] bool ExisteFichierDUrl(uint32_t ANumeroEspace, StringView AUrl, String& ACRC32) const;
  [[nodiscard]] bool ExisteFichierDUrl(uint32_t ANumeroEspace, StringView AUrl) const;
  // The content of the file ExisteFichierDUrl finds: GetStreamDUrl of the
  // space of that number's name; nil when none.
  [[nodiscard]] std::unique_ptr<TStream> GetStreamDUrl(uint32_t ANumeroEspace, StringView AUrl) const;
  // The content of AUrl in the space ANomEspace of the first active project
  // having it, else the first of the active projects' files served one by
  // one; nil when none.
  [[nodiscard]] std::unique_ptr<TStream> GetStreamDUrl(StringView ANomEspace, StringView AUrl) const;
  // A file by URL alone: in every space of every active project, then
  // among their files served one by one; else, for a URL under
  // "FichiersRessource", the program resource of that path
  // (TDeclarationProjetHttp::GetNomRC with the web instance). None
  // otherwise.
  [[nodiscard]] std::optional<TFichierRessourceHttp> GetStreamDUrl(StringView AUrl) const;
  // The space of that name (any case) in the first active project having
  // it; nil when none.
  [[nodiscard]] TEspaceHttp* GetEspace(StringView ANomEspace) const;
  // The name (lower case) of the space of that number in the first active
  // project having it; empty when none.
  [[nodiscard]] String NomEspaceDeNumero(uint32_t ANumeroEspace) const;
  // The number of the space of that name (any case) in the first active
  // project having it; 0 when none.
  [[nodiscard]] uint32_t NumeroEspaceDeNom(StringView ANomEspace) const;
  // The space's script groups, then its deferred groups with
  // AInclureGroupesDefer; empty for a space no active project has.
  [[nodiscard]] std::vector<String> GetListeGroupesJS(StringView ANomEspace, bool AInclureGroupesDefer) const;

  // The loading errors in order, each followed by CR LF; with
  // AViderMessages the list is emptied.
  [[nodiscard]] String MessageErreursChargement(bool AViderMessages);
  const std::vector<String>& GetErreursChargement() const { return FErreursChargement; }

  const TCallbackMessage& GetCallbackMessage() const { return FCallbackMessage; }
  void SetCallbackMessage(TCallbackMessage ACallback) { FCallbackMessage = std::move(ACallback); }
  // Gives a message to the callback, when there is one.
  void AfficherMessage(const String& ATitre, const String& AMessage) const;

  bool GetEnProduction() const { return FEnProduction; }
  // Production mode: the production forms are active; out of it, the debug
  // forms. A debug form whose identifier has no production form is active
  // in both modes.
  void SetEnProduction(bool AEnProduction);
  // Whether the project of that form is stored and active.
  [[nodiscard]] bool EstProjetActif(StringView AIdentifiantProjet, bool AEnProduction) const;

  // The stylesheet tags of the space's groups, one a line; empty for a
  // space no active project has.
  [[nodiscard]] String ConstruireHtmlCss(StringView ANomEspace) const;
  // The script tags of the space's groups, one a line; with
  // AAvecJSDeferSepares, then the inline script that hands each deferred
  // group's addresses to the page's loader. Empty for a space no active
  // project has.
  [[nodiscard]] String ConstruireHtmlJs(StringView ANomEspace, bool AAvecJSDeferSepares, StringView ALangue) const;
  // Out of production mode, when there are loading errors: an inline
  // script asserting false with their text (the errors are consumed).
  // The text is a double-quoted script string that cannot end the script
  // element ("<" as "\u003C"). Empty otherwise.
  [[nodiscard]] String ConstruireHtmlErreursProjet();

 private:
  static String CleProjet(StringView AIdentifiantProjet, bool AEnProduction);
  // The active projects, in key order.
  std::vector<const TProjetHttp*> ProjetsActifs() const;
  // Sets the activity of every project after the mode.
  void AppliquerMode();
  // Adds the errors, if any, as one entry after AEnTete (its lines each
  // ended by CR LF).
  void AjouterErreurs(const TStringList& AErreurs, const String& AEnTete = {});

  std::map<String, std::unique_ptr<TProjetHttp>> FProjets;
  std::vector<String> FErreursChargement;
  TCallbackMessage FCallbackMessage;
  bool FEnProduction = true;
};

}  // namespace ql
