/*
 * Keeps the server's web projects in one map and answers page and file requests from those that
 * are active. Adding a project or refreshing a debug form may build it, and the errors pass
 * through AjouterErreurs into FErreursChargement, where they wait until MessageErreursChargement
 * is told to empty the list. The mode set by SetEnProduction decides through AppliquerMode which
 * forms are active, and the lookups by space, by number and by URL walk ProjetsActifs, so they
 * depend on that mode having been applied first. The HTML builders use the same lookups to find a
 * space, then turn its groups into tags and inline script.
 */
#include "web/ConteneurProjetsHttp.h"

#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/base/Format.h"
#include "framework/base/ListeChaines.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "web/DeclarationProjetHttp.h"
#include "web/GenerationPageHtml.h"

namespace ql {

// The identifier is taken as given, with no change of case: "site" is stored as "site" in its
// production form and as "site-dev" in its debug form.
String TConteneurProjetsHttp::CleProjet(StringView AIdentifiantProjet, bool AEnProduction) {
  String cle(AIdentifiantProjet);
  if (!AEnProduction) cle += kSuffixeDebug;
  return cle;
}

void TConteneurProjetsHttp::AjouterProjet(StringView AIdentifiantProjet, std::unique_ptr<TProjetHttp> AProjet,
                                          bool AAvecConstructionProjetDebug) {
  if (!AProjet) return;
  // The form is read while AProjet still owns the project, because the key depends on it; after
  // the move AProjet is empty and only the stored object may be used.
  const bool production = AProjet->EstProjetProd();
  std::unique_ptr<TProjetHttp>& place = FProjets[CleProjet(AIdentifiantProjet, production)];
  place = std::move(AProjet);
  TProjetHttp& projet = *place;
  // Runs over all projects and before the early return, because a new form can change the activity
  // of the other one. In production mode a debug form of "site" added first is active; adding the
  // production form then makes it inactive.
  AppliquerMode();
  if (!production && !AAvecConstructionProjetDebug) return;
  TStringList erreurs;
  projet.Construire(erreurs);
  AjouterErreurs(erreurs);
}

void TConteneurProjetsHttp::AjouterErreurs(const TStringList& AErreurs, const String& AEnTete) {
  // With no error nothing is stored, not even the heading, so an empty list keeps meaning that
  // there is nothing to report. The page refresh and ConstruireHtmlErreursProjet both rely on that
  // test.
  if (AErreurs.Count() == 0) return;
  String entree = AEnTete;
  for (int i = 0; i < AErreurs.Count(); ++i) entree += AErreurs[i] + u"\r\n";
  FErreursChargement.push_back(std::move(entree));
}

void TConteneurProjetsHttp::ActualiserProjet(StringView AIdentifiantProjet, StringView ANomEspace,
                                             bool AAvecFichiersProd) {
  const auto trouve = FProjets.find(CleProjet(AIdentifiantProjet, false));
  if (trouve == FProjets.end() || !trouve->second->GetActif()) return;
  TProjetHttp& projet = *trouve->second;
  // Set before the choice below, so that a first build and the refresh of one space both run under
  // the new setting.
  projet.SetAvecFichiersProd(AAvecFichiersProd);
  TStringList erreurs;
  // A debug form that was never built is valid only once built.
  if (!projet.ProjetValide()) {
    projet.Construire(erreurs);
    AjouterErreurs(erreurs);
  } else {
    projet.ActualiserEspace(ANomEspace, &erreurs);
    AjouterErreurs(erreurs, Format(ConteneurProjetsHttp_RS_ErreursEspace_S, String(ANomEspace)) + u"\r\n");
  }
}

void TConteneurProjetsHttp::GererActualisationProjetSelonOptionsDyn(TConteneurProjetsHttp& AConteneurProjetsHttp,
                                                                    StringView AIdentifiantProjet,
                                                                    StringView ANomEspace) {
  const TypeOptionsCommunProduitsFichiersInternet& options = OptionsCommunProduitsFichiersInternet();
  // The mode must be applied before the refresh: ActualiserProjet does nothing on an inactive
  // form, and it is this call that makes the debug form active or not.
  AConteneurProjetsHttp.SetEnProduction(options.ActiverLectureRessource);
  if (AConteneurProjetsHttp.GetEnProduction() || !options.ActualisationProjetSurRechargement) return;
  AConteneurProjetsHttp.ActualiserProjet(AIdentifiantProjet, ANomEspace, !options.InclureFichiersDebug);
  // The test covers the whole list, so errors left by an earlier load are shown again even when
  // this refresh added none.
  if (AConteneurProjetsHttp.GetErreursChargement().empty()) return;
  // The entries are left in place so that ConstruireHtmlErreursProjet can still put them in the
  // page, which is where they are emptied.
  AConteneurProjetsHttp.AfficherMessage(ChargerChaineRessource(ConteneurProjetsHttp_RS_ErreurProjetDebug),
                                        AConteneurProjetsHttp.MessageErreursChargement(false));
}

bool TConteneurProjetsHttp::ExisteProjet(StringView AIdentifiantProjet, bool AEnProduction) const {
  return FProjets.contains(CleProjet(AIdentifiantProjet, AEnProduction));
}

TProjetHttp* TConteneurProjetsHttp::GetProjet(StringView AIdentifiantProjet, bool AEnProduction) const {
  const auto trouve = FProjets.find(CleProjet(AIdentifiantProjet, AEnProduction));
  return trouve == FProjets.end() ? nullptr : trouve->second.get();
}

void TConteneurProjetsHttp::ArreterServeur() {
  // Goes through every stored project, active or not, since a form that is inactive now may have
  // filled its caches under another mode.
  for (const auto& [cle, projet] : FProjets)
    for (const IPtr<IFichierVirtuelProjetHttp>& fichier : projet->GetFichiersVirtuels())
      if (fichier) fichier->ViderCache();
}

String TConteneurProjetsHttp::MessageErreursChargement(bool AViderMessages) {
  String texte;
  // Each entry already ends with CR LF, so the one added here leaves a blank line between entries:
  // errors "a" and "b" of one entry give a, CR LF, b, CR LF, CR LF.
  for (const String& entree : FErreursChargement) texte += entree + u"\r\n";
  if (AViderMessages) FErreursChargement.clear();
  return texte;
}

void TConteneurProjetsHttp::SetEnProduction(bool AEnProduction) {
  FEnProduction = AEnProduction;
  AppliquerMode();
}

void TConteneurProjetsHttp::AppliquerMode() {
  for (const auto& [cle, projet] : FProjets) {
    if (projet->EstProjetProd()) {
      projet->SetActif(FEnProduction);
    } else {
      // The key less its suffix "-dev": the identifier's production form.
      const String cleProduction = cle.substr(0, cle.size() - (std::size(kSuffixeDebug) - 1));
      // The size of the suffix array counts its final null, hence 5 - 1 = 4 characters removed:
      // "site-dev" gives "site". The subtraction cannot wrap, because CleProjet put the suffix on
      // the key of each debug form.
      projet->SetActif(!FEnProduction || !FProjets.contains(cleProduction));
    }
  }
}

std::vector<const TProjetHttp*> TConteneurProjetsHttp::ProjetsActifs() const {
  // Plain pointers into FProjets: they hold until AjouterProjet replaces the project, so the list
  // is made anew for each request. Its order decides which project wins when several have the same
  // space.
  std::vector<const TProjetHttp*> actifs;
  for (const auto& [cle, projet] : FProjets)
    if (projet->GetActif()) actifs.push_back(projet.get());
  return actifs;
}

bool TConteneurProjetsHttp::EstProjetActif(StringView AIdentifiantProjet, bool AEnProduction) const {
  const TProjetHttp* projet = GetProjet(AIdentifiantProjet, AEnProduction);
  return projet && projet->GetActif();
}

bool TConteneurProjetsHttp::ExisteFichierDUrl(uint32_t ANumeroEspace, StringView AUrl, String& ACRC32) const {
  ACRC32.clear();
  const std::vector<const TProjetHttp*> actifs = ProjetsActifs();
  for (const TProjetHttp* projet : actifs) {
    if (const TEspaceHttp* espace = projet->GetEspaceDeNumero(ANumeroEspace)) {
      if (espace->ExisteFichierDIdentifiant(AUrl)) return true;
      // The first project having the space settles the search among spaces: a file missing there
      // is not looked for in the same space of a later project, only among the files served one by
      // one.
      break;
    }
  }
  for (const TProjetHttp* projet : actifs)
    if (projet->ExisteRessourceDUrl(AUrl, ACRC32)) return true;
  // The loop above lent the caller's string to each project in turn; it is emptied again so that a
  // failed search returns no tag.
  ACRC32.clear();
  return false;
}

bool TConteneurProjetsHttp::ExisteFichierDUrl(uint32_t ANumeroEspace, StringView AUrl) const {
  String crc;
  return ExisteFichierDUrl(ANumeroEspace, AUrl, crc);
}

std::unique_ptr<TStream> TConteneurProjetsHttp::GetStreamDUrl(uint32_t ANumeroEspace, StringView AUrl) const {
  // The number serves only to find a name, and the search then starts again by name. An unknown
  // number gives an empty name, which goes through the same search.
  return GetStreamDUrl(NomEspaceDeNumero(ANumeroEspace), AUrl);
}

std::unique_ptr<TStream> TConteneurProjetsHttp::GetStreamDUrl(StringView ANomEspace, StringView AUrl) const {
  const std::vector<const TProjetHttp*> actifs = ProjetsActifs();
  for (const TProjetHttp* projet : actifs) {
    if (const TEspaceHttp* espace = projet->GetEspaceDeNom(ANomEspace)) {
      // A nil stream does not end the search; it goes on to the files served one by one, in the
      // same order as ExisteFichierDUrl.
      if (std::unique_ptr<TStream> flux = espace->GetStreamDUrl(AUrl)) return flux;
      break;
    }
  }
  for (const TProjetHttp* projet : actifs)
    if (std::unique_ptr<TStream> flux = projet->GetRessourceDUrl(AUrl)) return flux;
  return nullptr;
}

std::optional<TFichierRessourceHttp> TConteneurProjetsHttp::GetStreamDUrl(StringView AUrl) const {
  // Three sources are tried in turn. In the first two, the project that recognises the URL gives
  // the answer, whatever its GetFichier returns.
  const std::vector<const TProjetHttp*> actifs = ProjetsActifs();
  for (const TProjetHttp* projet : actifs)
    for (const std::unique_ptr<TEspaceHttp>& espace : projet->GetEspaces())
      if (espace->ExisteFichierDIdentifiant(AUrl)) return projet->GetFichier(AUrl);
  String crc;
  for (const TProjetHttp* projet : actifs)
    if (projet->ExisteRessourceDUrl(AUrl, crc)) return projet->GetFichier(AUrl);
  const String chemin = TEspaceHttp::NormaliserIdentifiant(AUrl);
  const String dossier = TEspaceHttp::NormaliserIdentifiant(kDossierFichiersRessource) + u"\\";
  // Both sides went through the same normalisation, so they can be compared directly. The folder
  // must be followed by a separator and at least one character: the folder alone names no
  // resource.
  if (!chemin.starts_with(dossier) || chemin.size() == dossier.size()) return std::nullopt;
  TFichierRessourceHttp fichier;
  fichier.NomRessource = TDeclarationProjetHttp::GetNomRC(chemin, kInstanceRessourcesWeb);
  if (!TryGetRessourceProgramme(fichier.NomRessource, fichier.Octets)) return std::nullopt;
  return fichier;
}

TEspaceHttp* TConteneurProjetsHttp::GetEspace(StringView ANomEspace) const {
  for (const TProjetHttp* projet : ProjetsActifs())
    if (TEspaceHttp* espace = projet->GetEspaceDeNom(ANomEspace)) return espace;
  return nullptr;
}

String TConteneurProjetsHttp::NomEspaceDeNumero(uint32_t ANumeroEspace) const {
  for (const TProjetHttp* projet : ProjetsActifs())
    if (const TEspaceHttp* espace = projet->GetEspaceDeNumero(ANumeroEspace)) return espace->GetNom();
  return {};
}

uint32_t TConteneurProjetsHttp::NumeroEspaceDeNom(StringView ANomEspace) const {
  const TEspaceHttp* espace = GetEspace(ANomEspace);
  return espace ? espace->GetNumero() : 0;
}

std::vector<String> TConteneurProjetsHttp::GetListeGroupesJS(StringView ANomEspace, bool AInclureGroupesDefer) const {
  const TEspaceHttp* espace = GetEspace(ANomEspace);
  if (!espace) return {};
  std::vector<String> groupes = espace->GetListeGroupesJs();
  // The deferred groups go after the others, which keeps the two lists' own orders.
  if (AInclureGroupesDefer)
    groupes.insert(groupes.end(), espace->GetListeGroupesDeferJs().begin(), espace->GetListeGroupesDeferJs().end());
  return groupes;
}

void TConteneurProjetsHttp::AfficherMessage(const String& ATitre, const String& AMessage) const {
  if (FCallbackMessage) FCallbackMessage(ATitre, AMessage);
}

String TConteneurProjetsHttp::ConstruireHtmlCss(StringView ANomEspace) const {
  const TEspaceHttp* espace = GetEspace(ANomEspace);
  if (!espace) return {};
  const uint32_t numero = espace->GetNumero();
  String texte;
  for (const String& groupe : espace->GetListeGroupesCss()) {
    TListeUrlsFichiers liste;
    espace->RemplirListeUrlsCss(&liste, groupe);
    for (const TypeUrlFichier& fichier : liste)
      texte += TGenerationPageHtml::GetDeclarationFichierCss(numero, fichier.CRC32, fichier.Url, u"");
  }
  return texte;
}

String TConteneurProjetsHttp::ConstruireHtmlJs(StringView ANomEspace, bool AAvecJSDeferSepares,
                                               StringView ALangue) const {
  const TEspaceHttp* espace = GetEspace(ANomEspace);
  if (!espace) return {};
  const uint32_t numero = espace->GetNumero();
  String texte;
  for (const String& groupe : espace->GetListeGroupesJs()) {
    TListeUrlsFichiers liste;
    espace->RemplirListeUrlsJS(&liste, groupe, ALangue);
    for (const TypeUrlFichier& fichier : liste)
      texte += TGenerationPageHtml::GetDeclarationFichierJs(numero, fichier.CRC32, fichier.Url);
  }
  // Without deferred groups, or when they are not asked for, the page gets the tags alone and no
  // inline script.
  if (!AAvecJSDeferSepares || espace->GetListeGroupesDeferJs().empty()) return texte;
  // The page's loader learns, for each deferred group, the addresses to
  // load when the group is first needed.
  texte += u"<script>\r\n";
  texte += u"const {deferLoadingScript} = require('deferLoadingScript.js')\r\n";
  for (const String& groupe : espace->GetListeGroupesDeferJs()) {
    TListeUrlsFichiers liste;
    espace->RemplirListeUrlsJS(&liste, groupe, ALangue);
    // A group with no file for this language gets no line, so the loader never receives an empty
    // address list.
    if (liste.empty()) continue;
    // For a group "g" with two files the line reads deferLoadingScript.add ('g', ['p/a','p/b']);
    // where p stands for the prefix built from the space number and the file's CRC. The comma is
    // written before each address but the first.
    texte += u"deferLoadingScript.add ('" + groupe + u"', [";
    for (size_t i = 0; i < liste.size(); ++i) {
      if (i > 0) texte += u',';
      texte += u"'" + TGenerationPageHtml::GetPrefixeDeclarationTraductions(numero, liste[i].CRC32) + u"/" +
               liste[i].Url + u"'";
    }
    texte += u"]);\r\n";
  }
  texte += u"</script>\r\n";
  return texte;
}

String TConteneurProjetsHttp::ConstruireHtmlErreursProjet() {
  if (FEnProduction || FErreursChargement.empty()) return {};
  const String texte = MessageErreursChargement(true);
  String echappe;
  // Room for a few escapes; the string grows by itself beyond that.
  echappe.reserve(texte.size() + 16);
  for (size_t i = 0; i < texte.size(); ++i) {
    const char16_t c = texte[i];
    // Backslash and quote are escaped because the text sits between double quotes, and line ends
    // because a script string may not contain a raw one. An error "a" alone in its entry comes out
    // as a\n\n.
    switch (c) {
      case u'\\': echappe += u"\\\\"; break;
      case u'"': echappe += u"\\\""; break;
      case u'<': echappe += u"\\u003C"; break;
      case u'\r':
        // A line ending CR LF is one "\n", a lone CR "\r".
        if (i + 1 < texte.size() && texte[i + 1] == u'\n') {
          echappe += u"\\n";
          // Skips the LF already covered by the pair, which would otherwise give a second line
          // end.
          ++i;
        } else {
          echappe += u"\\r";
        }
        break;
      case u'\n': echappe += u"\\n"; break;
      default: echappe += c; break;
    }
  }
  return u"<script>\r\nassert(false, \"" + echappe + u"\")\r\n</script>\r\n";
}

}  // namespace ql
