/*
 * Turns the URLs of a web space into JavaScript and CSS streams, and builds the lists of URLs for
 * a group. URLs are reduced to lower-case identifiers separated by "\", and the production and
 * debug spaces look for a virtual file before a group or a single file. TEspaceHttpProd builds its
 * text from embedded resources named in its group maps, while TEspaceHttpDebug reads source files
 * from disk and can minify or wrap them. Listing and serving must stay symmetrical: the names
 * built by UrlGroupeJS, UrlGroupeCss and UrlFichierDebug are taken apart again by GroupeDUrl,
 * BaseIdentifiant and SansPremierSegment.
 */
#include "web/EspaceHttp.h"

#include <string>

#include "framework/base/Comparaisons.h"
#include "framework/base/Encodage.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/FluxTexte.h"
#include "framework/valeurs/Mathematique.h"
#include "web/DeclarationProjetHttp.h"
#include "web/OffuscateurJavascript.h"
#include "web/ProtectionCRCFichierRessource.h"

namespace ql {

namespace {

// Lower case with the dot, because these are compared with the result of Extension(), which has
// the same form.
constexpr StringView kExtensionJs = u".js";
constexpr StringView kExtensionCss = u".css";
constexpr StringView kFinLigne = u"\r\n";

// The "\" separated segments of a path, without empty ones at its ends.
std::vector<String> Segments(StringView AChemin) {
  while (!AChemin.empty() && AChemin.front() == u'\\') AChemin.remove_prefix(1);
  while (!AChemin.empty() && AChemin.back() == u'\\') AChemin.remove_suffix(1);
  // An empty path, or one made only of "\", has no segments.
  if (AChemin.empty()) return {};
  return DecouperChaine(AChemin, u"\\");
}

// Joins from ADepuis to the end: {"out", "css", "a.css"} from 1 gives "css\a.css". An ADepuis past
// the end gives an empty string.
String JoindreSegments(const std::vector<String>& ASegments, size_t ADepuis) {
  String chemin;
  for (size_t i = ADepuis; i < ASegments.size(); ++i) {
    if (i > ADepuis) chemin += u'\\';
    chemin += ASegments[i];
  }
  return chemin;
}

// The path without its first "\" segment (the directory number); unchanged
// when it has a single segment.
String SansPremierSegment(StringView AChemin) {
  const size_t separateur = AChemin.find(u'\\');
  return separateur == StringView::npos ? String(AChemin) : String(AChemin.substr(separateur + 1));
}


}  // namespace

// ---- TEspaceHttp ----

TEspaceHttp::TEspaceHttp(StringView ANom, uint32_t ANumero, bool AEspaceMobile,
                         TFichiersVirtuelsProjetHttp AFichiersVirtuels)
    : FNom(EnMinuscules(ANom)),
      FNumero(ANumero),
      FEspaceMobile(AEspaceMobile),
      FFichiersVirtuels(std::move(AFichiersVirtuels)),
      FAvecRegroupementJS(OptionsCommunProduitsFichiersInternet().ActiverRegroupementJS),
      FAvecRegroupementCss(OptionsCommunProduitsFichiersInternet().ActiverRegroupementCss) {
  // The cast assigns only the part inherited from the common options, so the other members of
  // FParametresOffuscation keep their values. These settings and the two grouping flags are copied
  // at construction, whereas AvecNumeroRepertoireUrlJS is read again at each use.
  static_cast<TypeOptionsCommunProduitsFichiersInternetOffuscateur&>(FParametresOffuscation) =
      OptionsCommunProduitsFichiersInternet().Offuscateur;
}

// Every identifier comparison relies on this form: "Js/App.JS" becomes "js\app.js". An identifier
// stored without going through it would not be found.
String TEspaceHttp::NormaliserIdentifiant(StringView AIdentifiant) {
  return EnMinuscules(RemplacerTout(Rogner(AIdentifiant), u"/", u"\\"));
}

// A blank name selects the default group. Some callers normalise a name that is already
// normalised, so kNomGroupeParDefautHttp must itself be trimmed and lower case, or the second pass
// would yield a different key.
String TEspaceHttp::NormaliserNomGroupe(StringView ANom) {
  const StringView nom = Rogner(ANom);
  return nom.empty() ? String(kNomGroupeParDefautHttp) : EnMinuscules(nom);
}

String TEspaceHttp::CheminVersUrl(StringView AChemin) { return EnMinuscules(RemplacerTout(AChemin, u"\\", u"/")); }

// The tests run on the normalised form, so "/" and "\" are treated alike and "%2F" is caught by
// "%2f". For example "/js/a.js" fails on its leading separator, "js/../a.js" on ".." and
// "js//a.js" on the doubled separator. An empty URL is refused too.
bool TEspaceHttp::EstUrlAdmise(StringView AUrl) {
  const String url = NormaliserIdentifiant(AUrl);
  if (url.empty() || url.front() == u'\\') return false;
  for (const StringView interdit : {StringView(u".."), StringView(u":"), StringView(u"%2f"), StringView(u"%5c"),
                                    StringView(u"%2e"), StringView(u"%00"), StringView(u"\\\\")})
    if (url.find(interdit) != String::npos) return false;
  // The NUL character needs its own search: a view built from a literal stops at the first NUL, so
  // it could not be an entry of the list above.
  return url.find(u'\0') == String::npos;
}

// Empty text still gives a stream, not nullptr, so callers can tell an empty file from an unknown
// one. That stream has no byte order mark.
std::unique_ptr<TStream> TEspaceHttp::CreerFluxTexte(StringView ATexte) {
  if (ATexte.empty()) return std::make_unique<TFluxMemoireTexte>();
  // The three bytes are the UTF-8 byte order mark, so "ab" is sent as five bytes.
  const std::string utf8 = "\xEF\xBB\xBF" + StringVersUtf8(ATexte);
  return std::make_unique<TFluxMemoireTexte>(std::vector<uint8_t>(utf8.begin(), utf8.end()));
}

String TEspaceHttp::Extension(StringView AChemin) {
  return EnMinuscules(TPath::ExtensionDe(RemplacerTout(AChemin, u"\\", u"/")));
}

// Cuts at the first ".js", then keeps what follows the last "\": "lib\Outils.js" gives "outils".
// Only "\" counts as a separator, so a path with "/" must be converted beforehand.
String TEspaceHttp::NomModule(StringView AChemin) {
  String nom = EnMinuscules(AChemin);
  const size_t js = nom.find(kExtensionJs);
  if (js != String::npos) nom.resize(js);
  const size_t separateur = nom.rfind(u'\\');
  return separateur == String::npos ? nom : nom.substr(separateur + 1);
}

// For a space "site", the default group gives "site.js" and the group "admin" gives
// "site_admin.js"; GroupeDUrl does the reverse. The name must already be normalised, since it is
// compared with the default name as it stands.
String TEspaceHttp::UrlGroupeJS(StringView ANomGroupe) const {
  if (ANomGroupe == kNomGroupeParDefautHttp) return CheminVersUrl(FNom) + String(kExtensionJs);
  return CheminVersUrl(FNom + u"_" + String(ANomGroupe)) + String(kExtensionJs);
}

// The folder and the space name are joined without adding a separator, so FCheminCssRegroupement
// must end with its own: "out\css\" and "site" give "out/css/site.css".
String TEspaceHttp::UrlGroupeCss() const {
  return CheminVersUrl(FCheminCssRegroupement + FNom) + String(kExtensionCss);
}

// AExtension must be the actual ending of the identifier, since its length is cut off without a
// check. Style sheets also lose the grouping folder: with "out\css\" as that folder,
// "out\css\site.css" gives "site". Scripts keep their folders.
String TEspaceHttp::BaseIdentifiant(StringView AIdentifiantMinuscule, StringView AExtension) const {
  String base(AIdentifiantMinuscule.substr(0, AIdentifiantMinuscule.size() - AExtension.size()));
  const String prefixeCss = NormaliserIdentifiant(FCheminCssRegroupement);
  if (AExtension == kExtensionCss && !prefixeCss.empty() && base.starts_with(prefixeCss))
    base.erase(0, prefixeCss.size());
  return base;
}

// For a space "site", "site.js" gives the default group, "site_admin.js" gives "admin", and both
// "site_.js" and "other.js" give an empty string, which callers take as "not a group URL". The
// extension is only removed here, so the caller has to check its kind.
String TEspaceHttp::GroupeDUrl(StringView AUrl, StringView AExtension) const {
  const String base = BaseIdentifiant(NormaliserIdentifiant(AUrl), AExtension);
  if (base == FNom) return String(kNomGroupeParDefautHttp);
  const String prefixe = FNom + u"_";
  if (base.size() > prefixe.size() && base.starts_with(prefixe)) return base.substr(prefixe.size());
  return {};
}

// The first active file with the name wins. An inactive one is passed over, so a later entry of
// the same name can still answer, and null entries are tolerated.
IPtr<IFichierVirtuelProjetHttp> TEspaceHttp::ChercherFichierVirtuel(StringView AIdentifiant) const {
  const String identifiant = EnMinuscules(AIdentifiant);
  for (const IPtr<IFichierVirtuelProjetHttp>& fichier : FFichiersVirtuels)
    if (fichier && EnMinuscules(fichier->GetNom()) == identifiant && fichier->EstActif()) return fichier;
  return nullptr;
}

String TEspaceHttp::GetCRCFichierVirtuel(StringView AIdentifiant) const {
  const IPtr<IFichierVirtuelProjetHttp> fichier = ChercherFichierVirtuel(AIdentifiant);
  return fichier ? fichier->GetCRC(FNumero, FNom, FListeFichiersJS) : String();
}

// nullptr means that no active virtual file has this name, and lets callers go on to the real
// files. With AEnModule, the content is wrapped as a module, except that empty content is replaced
// by kScriptVideHttp, which is sent unwrapped.
std::unique_ptr<TStream> TEspaceHttp::GetStreamFichierVirtuel(StringView AIdentifiant, bool AEnModule) const {
  const IPtr<IFichierVirtuelProjetHttp> fichier = ChercherFichierVirtuel(AIdentifiant);
  if (!fichier) return nullptr;
  String texte = fichier->GetContenu(FNumero, FNom, FListeFichiersJS);
  if (AEnModule)
    texte = texte.empty() ? String(kScriptVideHttp)
                          : TDeclarationProjetHttp::ConstruireChaineFichier(texte, String(AIdentifiant), false, false);
  return CreerFluxTexte(texte);
}

String TEspaceHttp::LireTexteFichier(TStream* AFlux, StringView ANomFichier) const {
  if (!AFlux) return {};
  String texte;
  LireTexteFlux(*AFlux, texte, TEncoding::UTF8());
  // The namespace module is the one file whose text depends on the space: the debug and mobile
  // lines are appended after its content. Callers must therefore pass the file's own identifier,
  // not the URL of the group that contains it.
  if (MemeTexte(ANomFichier, kNomModuleNamespaceHttp)) {
    if (FEstDebug) texte += String(kFinLigne) + String(kLigneEstDebugHttp);
    if (FEspaceMobile) texte += String(kFinLigne) + String(kLigneEstMobileHttp);
  }
  return texte;
}

bool TEspaceHttp::ExisteGroupeDeNom(StringView, bool) const { return false; }

// The base class knows only the identifiers given to AjouterFichier, which stores them in the same
// normalised form as used here. It has no groups, no streams and no URL lists, and leaves the CRC
// empty.
bool TEspaceHttp::ExisteFichierDIdentifiant(StringView AIdentifiant, String& ACRC32) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  ACRC32.clear();
  return FFichiers.contains(NormaliserIdentifiant(AIdentifiant));
}

bool TEspaceHttp::ExisteFichierDIdentifiant(StringView AIdentifiant) const {
  String crc;
  return ExisteFichierDIdentifiant(AIdentifiant, crc);
}

std::unique_ptr<TStream> TEspaceHttp::GetStreamDUrl(StringView) const { return nullptr; }

void TEspaceHttp::RemplirListeUrlsJS(TListeUrlsFichiers*, StringView, StringView) const {}

void TEspaceHttp::RemplirListeUrlsCss(TListeUrlsFichiers*, StringView) const {}

void TEspaceHttp::AjouterFichier(StringView AIdentifiant) { FFichiers.insert(NormaliserIdentifiant(AIdentifiant)); }

// ---- TEspaceHttpProd ----

TEspaceHttpProd::TEspaceHttpProd(StringView ANom, uint32_t ANumero, bool AEspaceMobile, bool AAvecRegroupements,
                                 TFichiersVirtuelsProjetHttp AFichiersVirtuels)
    : TEspaceHttp(ANom, ANumero, AEspaceMobile, std::move(AFichiersVirtuels)), FAvecRegroupements(AAvecRegroupements) {}

// Returns nullptr when the resource is absent, which lets GetStreamDUrl report an unknown file and
// AjouterContenuFichier skip it.
std::unique_ptr<TStream> TEspaceHttpProd::GetStreamRessource(StringView ANomFichier) {
  std::span<const uint8_t> octets;
  if (!TDeclarationProjetHttp::TryGetRessource(ANomFichier, kInstanceRessourcesWeb, octets)) return nullptr;
  return std::make_unique<TFluxLectureOctets>(octets.data(), static_cast<int64_t>(octets.size()));
}

String TEspaceHttpProd::CRCTexte(StringView ATexte) {
  return TProtectionCRCFichierRessource::CalculerCRC32Protege(TMethodesMathematique::Crc32_Old(ATexte));
}

void TEspaceHttpProd::AjouterContenuFichier(StringView AIdentifiant, bool AEstJS, String& ARegroupement) const {
  const std::unique_ptr<TStream> flux = GetStreamRessource(AIdentifiant);
  if (!flux || flux->GetSize() == 0) return;
  ARegroupement += LireTexteFichier(flux.get(), AIdentifiant);
  // Without the semicolon, a file ending in "})()" followed by one starting with "(" would be
  // parsed as one more call. The line break added next ends a closing "//" comment, which would
  // otherwise swallow the start of the next file.
  if (AEstJS) ARegroupement += u';';
  ARegroupement += kFinLigne;
}

// Files are joined in their stored order, which is thus the execution order of scripts and the
// cascade order of styles. An unknown group gives empty text, so callers that need to tell the
// difference must check first.
String TEspaceHttpProd::ConcatenerGroupe(const std::map<String, std::vector<String>>& AContenus,
                                         const String& AGroupe, bool AEstJS) const {
  String texte;
  const auto groupe = AContenus.find(AGroupe);
  if (groupe != AContenus.end())
    for (const String& fichier : groupe->second) AjouterContenuFichier(fichier, AEstJS, texte);
  return texte;
}

// Computed on first request from the same joined text that GetStreamDUrl sends, apart from the
// byte order mark, then kept under the normalised name. A value already in the map is returned as
// is, so changing FContenusJS after that does not refresh the CRC.
String TEspaceHttpProd::GetCRC32_JS(StringView ANomGroupe) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  const String groupe = NormaliserNomGroupe(ANomGroupe);
  const auto trouve = FContenusJS_CRC32.find(groupe);
  if (trouve != FContenusJS_CRC32.end()) return trouve->second;
  String crc = CRCTexte(ConcatenerGroupe(FContenusJS, groupe, true));
  FContenusJS_CRC32.emplace(groupe, crc);
  return crc;
}

bool TEspaceHttpProd::ExisteGroupeDeNom(StringView ANom, bool AEstJS) const {
  return (AEstJS ? FContenusJS : FContenusCss).contains(NormaliserNomGroupe(ANom));
}

bool TEspaceHttpProd::ExisteFichierDIdentifiant(StringView AIdentifiant, String& ACRC32) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  ACRC32.clear();
  if (!EstUrlAdmise(AIdentifiant)) return false;
  const String identifiant = NormaliserIdentifiant(AIdentifiant);
  const String extension = Extension(identifiant);
  String base = BaseIdentifiant(identifiant, extension);
  // The space's own name stands for its default group, so "site.js" is accepted for a space "site"
  // without looking in the maps.
  if (base == FNom) return true;
  if (ChercherFichierVirtuel(identifiant)) return true;
  const bool estJS = extension == kExtensionJs;
  if (!estJS && extension != kExtensionCss) return false;
  if (!FAvecRegroupements) {
    // A space built without grouping answers for the files of its groups.
    for (const auto* contenus : {&FContenusJS, &FContenusCss})
      for (const auto& [groupe, fichiers] : *contenus)
        for (const String& fichier : fichiers)
          if (NormaliserIdentifiant(fichier) == identifiant) return true;
    return false;
  }
  if (estJS) {
    // Group maps are keyed by the bare group name, so "site_admin" is looked up as "admin".
    const String prefixe = FNom + u"_";
    if (base.starts_with(prefixe)) base.erase(0, prefixe.size());
    return FContenusJS.contains(base);
  }
  return FContenusCss.contains(base);
}

std::unique_ptr<TStream> TEspaceHttpProd::GetStreamDUrl(StringView AUrl) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!EstUrlAdmise(AUrl)) return nullptr;
  const String identifiant = NormaliserIdentifiant(AUrl);
  const String extension = Extension(identifiant);
  const bool estJS = extension == kExtensionJs;
  const bool estTexte = estJS || extension == kExtensionCss;
  // Virtual files come first, so an active one hides a group or resource with the same URL.
  // Scripts are wrapped as modules, style sheets are not.
  if (estTexte)
    if (std::unique_ptr<TStream> virtuel = GetStreamFichierVirtuel(identifiant, estJS)) return virtuel;
  if (FAvecRegroupements) {
    const String groupe = GroupeDUrl(identifiant, extension);
    // The existence check is needed because ConcatenerGroupe returns empty text for an unknown
    // group, which would come out as an empty stream instead of nullptr. In this mode the group's
    // individual files are not served by their own paths.
    if (groupe.empty() || !estTexte || !ExisteFichierDIdentifiant(identifiant)) return nullptr;
    return CreerFluxTexte(ConcatenerGroupe(estJS ? FContenusJS : FContenusCss, groupe, estJS));
  }
  // File by file: only the files of the space's groups.
  if (!ExisteFichierDIdentifiant(identifiant)) return nullptr;
  std::unique_ptr<TStream> ressource = GetStreamRessource(identifiant);
  // Scripts and styles are decoded and written again, which adds the namespace lines and the byte
  // order mark. Other resources are returned as raw bytes.
  if (!ressource || !estTexte) return ressource;
  return CreerFluxTexte(LireTexteFichier(ressource.get(), identifiant));
}

void TEspaceHttpProd::RemplirListeUrlsJS(TListeUrlsFichiers* AListe, StringView ANomGroupe, StringView) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  const String groupe = NormaliserNomGroupe(ANomGroupe);
  // A pre-defer group is not listed on its own; its scripts are added ahead of the group it is
  // attached to. An unknown group leaves the list unchanged.
  if (!AListe || FListeGroupesPreDefer.contains(groupe) || !ExisteGroupeDeNom(groupe, true)) return;
  // Gives the reference below something to bind to when the group has no virtual files, without
  // copying the vector in the other case.
  static const std::vector<String> kAucun;
  const auto virtuels = FContenusJSVirtuel.find(groupe);
  const std::vector<String>& identifiantsVirtuels = virtuels == FContenusJSVirtuel.end() ? kAucun : virtuels->second;
  const auto attache = FAttachementGroupeEtPreDefer.find(groupe);
  const String preDefer = attache == FAttachementGroupeEtPreDefer.end() ? String() : attache->second;
  // Both modes keep the same order: pre-defer group, virtual files, then the group itself, so
  // later scripts can rely on earlier ones. Grouped entries carry a CRC, whereas single files have
  // an empty one.
  if (FAvecRegroupements) {
    if (!preDefer.empty())
      AListe->push_back(TypeUrlFichier::Create(UrlGroupeJS(preDefer), GetCRC32_JS(preDefer), {}, false));
    for (const String& virtuel : identifiantsVirtuels)
      AListe->push_back(TypeUrlFichier::Create(CheminVersUrl(virtuel), GetCRCFichierVirtuel(virtuel), {}, false));
    AListe->push_back(TypeUrlFichier::Create(UrlGroupeJS(groupe), GetCRC32_JS(groupe), {}, false));
    return;
  }
  const auto ajouterFichiers = [&](const String& AGroupe) {
    const auto fichiers = FContenusJS.find(AGroupe);
    if (fichiers == FContenusJS.end()) return;
    for (const String& fichier : fichiers->second)
      AListe->push_back(TypeUrlFichier::Create(CheminVersUrl(fichier), {}, {}, false));
  };
  if (!preDefer.empty()) ajouterFichiers(preDefer);
  for (const String& virtuel : identifiantsVirtuels)
    AListe->push_back(TypeUrlFichier::Create(CheminVersUrl(virtuel), GetCRCFichierVirtuel(virtuel), {}, false));
  ajouterFichiers(groupe);
}

void TEspaceHttpProd::RemplirListeUrlsCss(TListeUrlsFichiers* AListe, StringView ANomGroupe) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  const String groupe = NormaliserNomGroupe(ANomGroupe);
  if (!AListe || !ExisteGroupeDeNom(groupe, false)) return;
  const auto virtuels = FContenusCssVirtuel.find(groupe);
  if (virtuels != FContenusCssVirtuel.end())
    for (const String& virtuel : virtuels->second)
      AListe->push_back(TypeUrlFichier::Create(CheminVersUrl(virtuel), GetCRCFichierVirtuel(virtuel), {}, false));
  // Style CRCs are not computed on demand as script ones are. A group without an entry here lists
  // only its virtual sheets, even in file-by-file mode, where the value itself is not used.
  const auto crc = FContenusCss_CRC32.find(groupe);
  if (crc == FContenusCss_CRC32.end()) return;
  if (FAvecRegroupements) {
    AListe->push_back(TypeUrlFichier::Create(UrlGroupeCss(), crc->second, {}, false));
    return;
  }
  // at() relies on the ExisteGroupeDeNom check above for the key to be present.
  for (const String& fichier : FContenusCss.at(groupe))
    AListe->push_back(TypeUrlFichier::Create(CheminVersUrl(fichier), {}, {}, false));
}

// ---- TEspaceHttpDebug ----

TEspaceHttpDebug::TEspaceHttpDebug(StringView ANom, uint32_t ANumero, bool AEspaceMobile,
                                   TFichiersVirtuelsProjetHttp AFichiersVirtuels)
    : TEspaceHttp(ANom, ANumero, AEspaceMobile, std::move(AFichiersVirtuels)) {
  FEstDebug = true;
}

// Creates the group on first use, with scripts and styles in separate maps, so one name can exist
// in both. The map owns the group through a pointer, so the returned reference stays valid when
// other groups are added. Queries use TrouverGroupe instead, which does not insert anything.
TRegroupementFichiersHttp& TEspaceHttpDebug::GetGroupeDeNom(StringView ANom, bool AEstJS) {
  const String nom = NormaliserNomGroupe(ANom);
  std::unique_ptr<TRegroupementFichiersHttp>& groupe = (AEstJS ? FGroupesJS : FGroupesCss)[nom];
  if (!groupe) groupe = std::make_unique<TRegroupementFichiersHttp>(nom, AEstJS);
  return *groupe;
}

const TRegroupementFichiersHttp* TEspaceHttpDebug::TrouverGroupe(StringView ANom, bool AEstJS) const {
  const auto& groupes = AEstJS ? FGroupesJS : FGroupesCss;
  const auto trouve = groupes.find(NormaliserNomGroupe(ANom));
  return trouve == groupes.end() ? nullptr : trouve->second.get();
}

bool TEspaceHttpDebug::ExisteGroupeDeNom(StringView ANom, bool AEstJS) const {
  return TrouverGroupe(ANom, AEstJS) != nullptr;
}

String TEspaceHttpDebug::UrlFichierDebug(const TypeDecriptionFichier& ADescription) const {
  String url = RemplacerTout(ADescription.CheminRelatifCasse, u"\\", u"/");
  // With FNombreChemins at 3, directory index 0 gives "3/js/app.js" and index 2 gives
  // "1/js/app.js". ExisteFichierDIdentifiant and GetStreamDUrl drop this first segment again in
  // file-by-file mode.
  if (OptionsCommunProduitsFichiersInternet().AvecNumeroRepertoireUrlJS)
    url = Utf8VersString(std::to_string(FNombreChemins - ADescription.IndiceRepertoire)) + u"/" + url;
  return url;
}

void TEspaceHttpDebug::RemplirListeUrlsJS(TListeUrlsFichiers* AListe, StringView ANomGroupe, StringView) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!AListe) return;
  const TRegroupementFichiersHttp* groupe = TrouverGroupe(ANomGroupe, true);
  if (!groupe || groupe->EstPreDefer) return;
  // The pre-defer group counts only while Defer is set; a name left in NomPreDefer has no effect
  // otherwise.
  const bool avecPreDefer = groupe->Defer && !groupe->NomPreDefer.empty();
  const auto ajouterVirtuels = [&] {
    for (const String& virtuel : groupe->IdentifiantsVirtuels())
      AListe->push_back(TypeUrlFichier::Create(virtuel, GetCRCFichierVirtuel(virtuel), virtuel, false));
  };
  if (FAvecRegroupementJS) {
    if (avecPreDefer) AListe->push_back(TypeUrlFichier::Create(UrlGroupeJS(groupe->NomPreDefer), {}, {}, false));
    ajouterVirtuels();
    AListe->push_back(TypeUrlFichier::Create(UrlGroupeJS(groupe->GetNom()), {}, {}, false));
    return;
  }
  const auto ajouterFichiers = [&](const TRegroupementFichiersHttp& AGroupe) {
    for (const TypeDecriptionFichier& description : AGroupe.ListeOrdonnee())
      AListe->push_back(
          TypeUrlFichier::Create(UrlFichierDebug(description), {}, description.CheminComplet, description.PrivateJS));
  };
  // Same order as in grouped mode. A pre-defer name with no matching group adds nothing here.
  if (avecPreDefer)
    if (const TRegroupementFichiersHttp* preDefer = TrouverGroupe(groupe->NomPreDefer, true)) ajouterFichiers(*preDefer);
  ajouterVirtuels();
  ajouterFichiers(*groupe);
}

void TEspaceHttpDebug::RemplirListeUrlsCss(TListeUrlsFichiers* AListe, StringView ANomGroupe) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!AListe) return;
  const TRegroupementFichiersHttp* groupe = TrouverGroupe(ANomGroupe, false);
  if (!groupe) return;
  if (FAvecRegroupementCss) {
    AListe->push_back(TypeUrlFichier::Create(UrlGroupeCss(), {}, {}, false));
    return;
  }
  for (const TypeDecriptionFichier& description : groupe->ListeOrdonnee()) {
    // "a.css" and "css\a.css" both become "out/css/a.css", while a path of three or more segments
    // is kept. RechercherDescription finds the file again by dropping leading segments.
    const std::vector<String> segments = Segments(description.Identifiant);
    String chemin = JoindreSegments(segments, 0);
    // Single style sheets are addressed three folders deep, as the grouped
    // one under "out\css\" is, so that their relative references resolve
    // alike.
    if (segments.size() == 1)
      chemin = u"out\\css\\" + chemin;
    else if (segments.size() == 2)
      chemin = u"out\\" + chemin;
    AListe->push_back(TypeUrlFichier::Create(CheminVersUrl(chemin), {}, description.CheminComplet, false));
  }
}

// Expects a lower-case identifier. ANomResolu receives the name that matched, which is shorter
// than the request when leading folders were dropped; on failure it holds the request and
// ADescription is reset.
bool TEspaceHttpDebug::RechercherDescription(const String& AIdentifiant, TypeDecriptionFichier& ADescription,
                                             String& ANomResolu) const {
  const String extension = Extension(AIdentifiant);
  // Searches the groups in map order and copies the first match, so a file present in several
  // groups is described by the first of them.
  const auto chercher = [&](const auto& AGroupes, const String& ACle) {
    for (const auto& [nom, groupe] : AGroupes) {
      const auto trouve = groupe->Fichiers().find(ACle);
      if (trouve != groupe->Fichiers().end()) {
        ADescription = trouve->second;
        return true;
      }
    }
    return false;
  };
  ANomResolu = AIdentifiant;
  if (extension == kExtensionJs) {
    // Script keys hold "_" in place of "\", so "lib\outils.js" is looked up as "lib_outils.js".
    // Both spellings reach the same entry, and GetStreamFichier tells them apart afterwards.
    if (chercher(FGroupesJS, RemplacerTout(AIdentifiant, u"\\", u"_"))) return true;
  } else if (extension == kExtensionCss) {
    if (chercher(FGroupesCss, AIdentifiant)) return true;
    if (!FAvecRegroupementCss) {
      const std::vector<String> segments = Segments(AIdentifiant);
      // Undoes the folders added by RemplirListeUrlsCss: "out\css\a.css" is tried as "css\a.css",
      // then as "a.css". The longest ending that matches wins, and the full path has already been
      // tried above.
      for (size_t depuis = 1; depuis < segments.size(); ++depuis) {
        const String fin = JoindreSegments(segments, depuis);
        if (chercher(FGroupesCss, fin)) {
          ANomResolu = fin;
          return true;
        }
      }
    }
  }
  ADescription = {};
  return false;
}

bool TEspaceHttpDebug::ExisteFichierDIdentifiant(StringView AIdentifiant, String& ACRC32) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  ACRC32.clear();
  if (!EstUrlAdmise(AIdentifiant)) return false;
  String identifiant = NormaliserIdentifiant(AIdentifiant);
  const String extension = Extension(identifiant);
  String base = BaseIdentifiant(identifiant, extension);
  if (base == FNom) return true;
  const bool estJS = extension == kExtensionJs;
  const bool estCss = extension == kExtensionCss;
  if ((estJS || estCss) && ChercherFichierVirtuel(identifiant)) return true;
  // "site_admin.js" is looked up as the group "admin". When no group matches, the untouched
  // identifier still goes through the single-file search below.
  if (estJS && FAvecRegroupementJS) {
    const String prefixe = FNom + u"_";
    if (base.starts_with(prefixe)) base.erase(0, prefixe.size());
    if (FGroupesJS.contains(base)) return true;
  } else if (estJS && OptionsCommunProduitsFichiersInternet().AvecNumeroRepertoireUrlJS) {
    identifiant = SansPremierSegment(identifiant);
  } else if (estCss && FAvecRegroupementCss && FGroupesCss.contains(base)) {
    return true;
  }
  // This last search consults only the group tables, not the disk; GetStreamFichier does the check
  // for the source file.
  TypeDecriptionFichier description;
  String nomResolu;
  return RechercherDescription(identifiant, description, nomResolu);
}

bool TEspaceHttpDebug::LireSource(const TypeDecriptionFichier& ADescription, std::vector<uint8_t>& AOctets) {
  if (!TPath::Exists(CheminNatifProjetHttp(ADescription.CheminCompletCasse))) return false;
  return LireFichierProjetHttp(ADescription.CheminCompletCasse, kTailleMaxFichierProjetHttp, AOctets);
}

// The source is read again on each call, so an edited file shows up on the next request. An
// unreadable file throws, which is why both callers test for its existence first.
String TEspaceHttpDebug::LireContenuFichier(const TypeDecriptionFichier& ADescription) const {
  std::vector<uint8_t> octets;
  if (!LireSource(ADescription, octets))
    throw Exception(Format(DeclarationProjetHttp_RS_ErreurLectureFichier, ADescription.CheminCompletCasse));
  TFluxLectureOctets flux(octets);
  String texte = LireTexteFichier(&flux, ADescription.Identifiant);
  // This return skips the module wrapping below as well as the minifier, even for a PrivateJS
  // file.
  if (ADescription.NoMinification) return texte;
  const bool estJS = ADescription.Extension == kExtensionJs;
  if (estJS ? FParametresOffuscation.ActiverOffuscateurJs : FParametresOffuscation.ActiverOffuscateurCss) {
    TypeOptionsOffuscation options;
    if (FParametresOffuscation.SupprimerCommentaires) options.Inclure(TOO_SupprimerCommentaires);
    if (FParametresOffuscation.SupprimerCaracteresInutile) options.Inclure(TOO_SupprimerCaracteresInutile);
    if (FParametresOffuscation.SupprimerAssert) options.Inclure(TOO_SupprimerAssert);
    if (FParametresOffuscation.SupprimerZonesDebug) options.Inclure(TOO_SupprimerZoneDEBUG);
    if (FParametresOffuscation.SupprimerRequireRessource) options.Inclure(TOO_SupprimerRequireRessource);
    TOffuscateurJavascript offuscateur(estJS ? TLO_Javascript : TLO_Css, nullptr);
    texte = offuscateur.OffuscerChaine(texte, ADescription.Identifiant, options, 0);
  }
  // Wrapping comes after minification, so the wrapper text itself does not pass through the
  // minifier.
  if (ADescription.PrivateJS)
    texte = TDeclarationProjetHttp::ConstruireChaineFichier(texte, ADescription.CheminComplet,
                                                            ADescription.EstInitiateurRequire, false);
  return texte;
}

std::unique_ptr<TStream> TEspaceHttpDebug::GetStreamFichier(StringView AIdentifiant) const {
  TypeDecriptionFichier description;
  String nomResolu;
  if (!RechercherDescription(EnMinuscules(AIdentifiant), description, nomResolu)) return nullptr;
  // The table lookup treats "lib_outils.js" and "lib\outils.js" alike, so the request is compared
  // with the file's real path: for a file stored as "Lib\Outils.js", only the second is served.
  // Style sheets are compared by identifier, against the shortened name that matched.
  const String cle = EnMinuscules(description.Extension == kExtensionJs ? description.CheminRelatifCasse
                                                                         : description.Identifiant);
  if (cle != nomResolu || !TPath::Exists(CheminNatifProjetHttp(description.CheminCompletCasse))) return nullptr;
  return CreerFluxTexte(LireContenuFichier(description));
}

// nullptr means that the URL does not have the form of a group URL. A well-formed URL whose group
// is unknown or has no files gives an empty stream.
std::unique_ptr<TStream> TEspaceHttpDebug::GetStreamGroupe(StringView AUrl) const {
  const String extension = Extension(AUrl);
  const String nomGroupe = GroupeDUrl(AUrl, extension);
  if (nomGroupe.empty()) return nullptr;
  String texte;
  if (const TRegroupementFichiersHttp* groupe = TrouverGroupe(nomGroupe, extension == kExtensionJs)) {
    for (const TypeDecriptionFichier& description : groupe->ListeOrdonnee()) {
      if (description.Extension != extension) continue;
      // A source that has disappeared is left out, where LireContenuFichier would throw and lose
      // the whole group.
      if (!TPath::Exists(CheminNatifProjetHttp(description.CheminCompletCasse))) continue;
      texte += LireContenuFichier(description);
      texte += kFinLigne;
    }
  }
  return CreerFluxTexte(texte);
}

std::unique_ptr<TStream> TEspaceHttpDebug::GetStreamDUrl(StringView AUrl) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!EstUrlAdmise(AUrl)) return nullptr;
  const String url = NormaliserIdentifiant(AUrl);
  const String extension = Extension(url);
  const bool estJS = extension == kExtensionJs;
  if (!estJS && extension != kExtensionCss) return nullptr;
  // Looked up with the full URL, before any directory number is removed, because virtual files are
  // listed without one.
  if (std::unique_ptr<TStream> virtuel = GetStreamFichierVirtuel(url, estJS)) return virtuel;
  if (estJS) {
    if (FAvecRegroupementJS) return GetStreamGroupe(url);
    // The number is removed only when the option adds it in UrlFichierDebug; otherwise a real
    // first folder would be lost, and "js\app.js" would be searched as "app.js".
    return GetStreamFichier(OptionsCommunProduitsFichiersInternet().AvecNumeroRepertoireUrlJS ? SansPremierSegment(url)
                                                                                              : url);
  }
  return FAvecRegroupementCss ? GetStreamGroupe(url) : GetStreamFichier(url);
}

}  // namespace ql
