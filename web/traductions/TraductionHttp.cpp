/*
 * Turns translated strings into the script text sent to a browser, and into TypeScript
 * declarations written back into source files. The cache asks a factory for a root block,
 * GenererBloc runs it, and the block collects calls to a JavaScript function a(...) in FPage. The
 * modules whose identifiers are in the requested file list then add their own calls at the end. A
 * module keeps its strings in a temporary tree, FArbre, rebuilt by ConstruireArbre for each output
 * and released afterwards. Both the script writer and the TypeScript writer walk that tree, so the
 * two outputs share names and nesting.
 */
#include "web/traductions/TraductionHttp.h"

#include <utility>
#include <variant>

#include "framework/application/DictionnaireTraductions.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/Encodage.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/Chaine.h"
#include "framework/valeurs/Mathematique.h"
#include "platform/fichiers/Fichier.h"
#include "platform/texte/MappageTexte.h"
#include "web/ProtectionCRCFichierRessource.h"

namespace ql {

// A member's value: a string, an array of strings, or a nested object.
struct TNoeudTraductionHttp {
  using TValeur = std::variant<String, std::vector<String>, std::unique_ptr<TNoeudTraductionHttp>>;
  // A vector keeps insertion order, which is also the order of members in both outputs. Adding or
  // erasing a member can invalidate iterators into it, but nested nodes live on the heap and keep
  // their address.
  std::vector<std::pair<String, TValeur>> Membres;

  // Linear, case-sensitive search; returns end() when the name is absent, so callers must test
  // before dereferencing.
  std::vector<std::pair<String, TValeur>>::iterator Chercher(StringView ANom) {
    for (auto membre = Membres.begin(); membre != Membres.end(); ++membre)
      if (membre->first == ANom) return membre;
    return Membres.end();
  }
};

namespace {

constexpr char16_t kCRLF[] = u"\r\n";

// Two spaces per level, so depth 3 gives six. The depth must not be negative, as the cast would
// turn it into a huge length; the writers start at 1 and go no lower than 0.
String Indentation(int32_t AProfondeur) { return String(static_cast<size_t>(AProfondeur) * 2, u' '); }

// Compact JSON of a string: seven escapes, every other character as it is.
void EcrireChaineJson(String& ATexte, StringView AValeur) {
  ATexte += u'"';
  for (const char16_t c : AValeur) {
    switch (c) {
      case u'\\': ATexte += u"\\\\"; break;
      case u'"': ATexte += u"\\\""; break;
      case u'\b': ATexte += u"\\b"; break;
      case u'\t': ATexte += u"\\t"; break;
      case u'\n': ATexte += u"\\n"; break;
      case u'\f': ATexte += u"\\f"; break;
      case u'\r': ATexte += u"\\r"; break;
      default: ATexte += c;
    }
  }
  ATexte += u'"';
}

// Turns CRLF pairs and lone CRs into LF, so "a\r\nb\rc" becomes "a\nb\nc".
String FinsDeLigneEnLF(StringView AValeur) {
  String resultat;
  resultat.reserve(AValeur.size());
  for (size_t i = 0; i < AValeur.size(); ++i) {
    if (AValeur[i] == u'\r') {
      resultat += u'\n';
      // Steps over the LF of a pair, which would otherwise give a second line break.
      if (i + 1 < AValeur.size() && AValeur[i + 1] == u'\n') ++i;
    } else {
      resultat += AValeur[i];
    }
  }
  return resultat;
}

// The object at depth AProfondeur as a function of the browser's prefix.
void EcrireObjetScript(String& ATexte, const TNoeudTraductionHttp& ANoeud, int32_t AProfondeur) {
  // Each level is an arrow function that receives its own full prefix as b. A tree holding x.y =
  // "z" gives a(`${b}.x`, (b) => { ... }) with a(`${b}.y`, "z") inside, so the full path is only
  // put together in the browser.
  ATexte += u"(b) => {";
  ATexte += kCRLF;
  for (const auto& [nom, valeur] : ANoeud.Membres) {
    ATexte += Indentation(AProfondeur);
    ATexte += u"a(`${b}.";
    ATexte += nom;
    ATexte += u"`, ";
    if (const auto* chaine = std::get_if<String>(&valeur)) {
      EcrireChaineJson(ATexte, *chaine);
    } else if (const auto* tableau = std::get_if<std::vector<String>>(&valeur)) {
      ATexte += u'[';
      for (size_t i = 0; i < tableau->size(); ++i) {
        if (i > 0) ATexte += u',';
        EcrireChaineJson(ATexte, (*tableau)[i]);
      }
      ATexte += u']';
    } else {
      // Only the nested object is left as an alternative here. The pointer is dereferenced
      // untested, which relies on AjouterChaine creating such members with make_unique.
      EcrireObjetScript(ATexte, *std::get<std::unique_ptr<TNoeudTraductionHttp>>(valeur), AProfondeur + 1);
    }
    ATexte += u");";
    ATexte += kCRLF;
  }
  // One level less than the members, so that the brace lines up with the line that opened the
  // function.
  ATexte += Indentation(AProfondeur - 1);
  ATexte += u'}';
}

// The members at depth AProfondeur as a TypeScript type model.
void EcrireModeleTS(String& ATexte, const TNoeudTraductionHttp& ANoeud, int32_t AProfondeur) {
  // Writes only the shape, not the texts: a string becomes '' and an array gets one '' per
  // element, so three values give ['', '', '']. The array length is therefore part of the declared
  // model.
  for (size_t i = 0; i < ANoeud.Membres.size(); ++i) {
    const auto& [nom, valeur] = ANoeud.Membres[i];
    ATexte += Indentation(AProfondeur);
    ATexte += nom;
    if (std::holds_alternative<String>(valeur)) {
      ATexte += u": ''";
    } else if (const auto* tableau = std::get_if<std::vector<String>>(&valeur)) {
      ATexte += u": [";
      for (size_t j = 0; j < tableau->size(); ++j) ATexte += j == 0 ? u"''" : u", ''";
      ATexte += u']';
    } else {
      ATexte += u": {";
      ATexte += kCRLF;
      EcrireModeleTS(ATexte, *std::get<std::unique_ptr<TNoeudTraductionHttp>>(valeur), AProfondeur + 1);
      ATexte += Indentation(AProfondeur);
      ATexte += u'}';
    }
    // The comma goes between members only; the last one of each object has none.
    if (i + 1 < ANoeud.Membres.size()) ATexte += u',';
    ATexte += kCRLF;
  }
}

}  // namespace

// ---- TBlocTraductionHttp ----

String TBlocTraductionHttp::GenererBloc(std::unique_ptr<TBlocTraductionHttp> ABloc, uint32_t AEspace,
                                        const String& ANomEspace, const TListeFichiersTraduction& AListeFichiers) {
  // The block goes with ABloc whatever happens.
  if (!ABloc) return {};
  // The order matters: ConstruireTraductions may read the space and file list set by Initialiser,
  // and GetTexteFinal comes last so that its text follows the block's own translations.
  ABloc->Initialiser(AEspace, ANomEspace, AListeFichiers);
  ABloc->ConstruireTraductions();
  ABloc->FPage += ABloc->GetTexteFinal();
  // The explicit move is needed because FPage is a member, which a plain return would copy. The
  // block is destroyed right after, so nothing reads the emptied page.
  return std::move(ABloc->FPage);
}

// Only the name sought is lower-cased here; the list is searched as it stands.
bool TBlocTraductionHttp::FichierPresent(const TListeFichiersTraduction& AListe, StringView ANom) {
  return AListe.Contains(EnMinuscules(ANom));
}

// True as soon as one name is present; an empty set of names gives false.
bool TBlocTraductionHttp::UnFichierPresent(const TListeFichiersTraduction& AListe,
                                           std::initializer_list<StringView> ANoms) {
  for (const StringView nom : ANoms)
    if (FichierPresent(AListe, nom)) return true;
  return false;
}

// Escapes a value for a double-quoted JavaScript literal. CRLF and a lone LF both become \n, while
// a lone CR stays distinct as \r.
String TBlocTraductionHttp::EchapperValeur(StringView AValeur) {
  String resultat;
  resultat.reserve(AValeur.size() + 8);
  for (size_t i = 0; i < AValeur.size(); ++i) {
    const char16_t c = AValeur[i];
    if (c == u'\\') {
      resultat += u"\\\\";
    } else if (c == u'\r' && i + 1 < AValeur.size() && AValeur[i + 1] == u'\n') {
      resultat += u"\\n";
      ++i;
    } else if (c == u'\r') {
      resultat += u"\\r";
    } else if (c == u'\n') {
      resultat += u"\\n";
    } else if (c == u'"') {
      resultat += u"\\\"";
    } else {
      resultat += c;
    }
  }
  return resultat;
}

// Escapes HTML for a single-quoted JavaScript literal, unlike EchapperValeur. CRLF pairs are
// dropped, joining the lines, while a lone LF or CR is kept as an escape. Plain double quotes need
// no escape here.
String TBlocTraductionHttp::EchapperRessourceHtml(StringView ATexte) {
  String resultat;
  resultat.reserve(ATexte.size() + 8);
  for (size_t i = 0; i < ATexte.size(); ++i) {
    const char16_t c = ATexte[i];
    if (c == u'\r' && i + 1 < ATexte.size() && ATexte[i + 1] == u'\n') {
      ++i;
    } else if (c == u'\r') {
      resultat += u"\\r";
    } else if (c == u'\n') {
      resultat += u"\\n";
    } else if (c == u'\'') {
      resultat += u"\\'";
    } else if (c == u'\\' && i + 1 < ATexte.size() && ATexte[i + 1] == u'"') {
      // Writes three backslashes and a quote, which JavaScript reads back as \" so the pair
      // reaches the page unchanged. A backslash before any other character is copied as it is and
      // starts an escape in the script.
      resultat += u"\\\\\\\"";
      ++i;
    } else {
      resultat += c;
    }
  }
  return resultat;
}

// Only the low 8 bits of AEspace are kept, so space numbers must stay within 0 to 255 to remain
// distinct here.
void TBlocTraductionHttp::Initialiser(uint32_t AEspace, const String& ANomEspace,
                                      const TListeFichiersTraduction& AListeFichiers) {
  FEspace = static_cast<uint8_t>(AEspace);
  FNomEspace = ANomEspace;
  FListeFichiers = AListeFichiers;
}

void TBlocTraductionHttp::AjouterTraduction(StringView AClef, StringView AValeur, bool AAccepteTableau) {
  FPage += u"a(\"";
  FPage += AClef;
  FPage += u"\", \"";
  FPage += EchapperValeur(AValeur);
  FPage += u'"';
  // The extra argument is written only for array values and only when the debug option is on,
  // giving for example a("k", "x",1);
  if (AAccepteTableau && OptionsLibrairies().debug) FPage += u",1";
  FPage += u");";
  FPage += kCRLF;
}

// Texts are loaded from the resources at each call, not when the table is defined. Texte is
// dereferenced untested, so each entry must point to a resource.
void TBlocTraductionHttp::AjouterChaines(std::span<const TChaineBlocTraductionHttp> AChaines) {
  for (const TChaineBlocTraductionHttp& chaine : AChaines) {
    String texte = ChargerChaineRessource(*chaine.Texte);
    if (chaine.EspaceFinale) texte += u' ';
    AjouterTraduction(chaine.Clef, texte);
  }
}

void TBlocTraductionHttp::AjouterTraductionTableau(StringView AClef, StringView AValeur) {
  AjouterTraduction(AClef, AValeur, true);
}

// A resource that is missing or empty adds no call at all, so the key stays undefined by this
// block rather than being set to an empty text.
void TBlocTraductionHttp::AjouterTraductionRessourceHtml(StringView AClef, StringView ANomRessource) {
  const std::optional<String> texte = TexteHtmlCatalogues(StringVersUtf8(ANomRessource));
  if (!texte || texte->empty()) return;
  FPage += u"a(\"";
  FPage += AClef;
  FPage += u"\", '";
  FPage += EchapperRessourceHtml(*texte);
  FPage += u"');";
  FPage += kCRLF;
}

// The nested block fills its own FPage with the same space and file list, and its finished text
// lands at the point of this call. A null block adds nothing.
void TBlocTraductionHttp::AjouterBloc(std::unique_ptr<TBlocTraductionHttp> ABloc) {
  FPage += GenererBloc(std::move(ABloc), FEspace, FNomEspace, FListeFichiers);
}

// ---- TModuleTraductionHttp ----

TModuleTraductionHttp::TModuleTraductionHttp(String AIdentifiant, String ANom)
    : TImplemente(true), FNom(ANom.empty() ? AIdentifiant : std::move(ANom)), FIdentifiant(std::move(AIdentifiant)) {}

TModuleTraductionHttp::~TModuleTraductionHttp() = default;

// Returns the module itself so that the call can be chained. The flag affects only DeclarationTS,
// not the browser script.
TModuleTraductionHttp* TModuleTraductionHttp::SansExport() {
  FExport = false;
  return this;
}

void TModuleTraductionHttp::SetInformationApplication(IPtr<IInformationApplication> AInformationApplication) {
  FInformationApplication = std::move(AInformationApplication);
}

// Empty until an application is set, which AjouterModule does when the module is registered.
String TModuleTraductionHttp::NomProduit() const {
  return FInformationApplication ? FInformationApplication->NomProduit() : String();
}

// Starts from a new tree each time, so nothing remains from an earlier output. If
// ConstruireTraductions throws, the partial tree is dropped before the exception goes on.
void TModuleTraductionHttp::ConstruireArbre() {
  FArbre = std::make_unique<TNoeudTraductionHttp>();
  try {
    ConstruireTraductions();
  } catch (...) {
    FArbre.reset();
    throw;
  }
}

String TModuleTraductionHttp::GenererScript(uint8_t AEspace) {
  // Set before the tree is built, so that ConstruireTraductions can depend on the space.
  FEspace = AEspace;
  ConstruireArbre();
  String texte;
  EcrireObjetScript(texte, *FArbre, 1);
  FArbre.reset();
  return texte;
}

void TModuleTraductionHttp::AjouterChaine(StringView AClef, StringView AValeur) {
  // An empty key is ignored, and so is a call made while no tree exists, that is, outside
  // ConstruireArbre and the output that follows it.
  const StringView clef = Rogner(AClef);
  if (!FArbre || clef.empty()) return;
  TNoeudTraductionHttp* noeud = FArbre.get();
  size_t debut = 0;
  // Walks the dotted path and leaves the last part for the value. For "a.b.c", the points at 1 and
  // 3 give the objects "a" and "b", debut ends at 4, and "c" is the member name.
  for (size_t point = clef.find(u'.'); point != StringView::npos; point = clef.find(u'.', debut)) {
    const StringView partie = clef.substr(debut, point - debut);
    debut = point + 1;
    auto membre = noeud->Chercher(partie);
    if (membre == noeud->Membres.end()) {
      noeud->Membres.emplace_back(String(partie), std::make_unique<TNoeudTraductionHttp>());
      // The iterator is taken again because emplace_back may have moved the whole vector.
      membre = std::prev(noeud->Membres.end());
    } else if (!std::holds_alternative<std::unique_ptr<TNoeudTraductionHttp>>(membre->second)) {
      // A string or array standing where the path needs an object is replaced, and its value is
      // lost.
      membre->second = std::make_unique<TNoeudTraductionHttp>();
    }
    noeud = std::get<std::unique_ptr<TNoeudTraductionHttp>>(membre->second).get();
  }
  const StringView nom = clef.substr(debut);
  // For a duplicate key the last value wins and moves to the end: adding a, b, a leaves b, a.
  // AjouterTableau relies on the new member being last.
  if (const auto membre = noeud->Chercher(nom); membre != noeud->Membres.end()) noeud->Membres.erase(membre);
  noeud->Membres.emplace_back(String(nom), FinsDeLigneEnLF(AValeur));
}

void TModuleTraductionHttp::AjouterTableau(StringView AClef, const std::vector<String>& AValeurs) {
  // The path is made as for a string, then the member takes the array.
  AjouterChaine(AClef, {});
  // Repeats the guard of AjouterChaine, which returns silently; without it, the walk below would
  // use a null tree or look for a path that was not made.
  const StringView clef = Rogner(AClef);
  if (!FArbre || clef.empty()) return;
  TNoeudTraductionHttp* noeud = FArbre.get();
  size_t debut = 0;
  // The lookups need no test for end() or for the type, since AjouterChaine has just created each
  // object on this path.
  for (size_t point = clef.find(u'.'); point != StringView::npos; point = clef.find(u'.', debut)) {
    noeud = std::get<std::unique_ptr<TNoeudTraductionHttp>>(noeud->Chercher(clef.substr(debut, point - debut))->second)
                .get();
    debut = point + 1;
  }
  // The last member is the empty string that AjouterChaine appended. The array takes its place as
  // given, without the change of line endings that strings receive.
  noeud->Membres.back().second = AValeurs;
}

void TModuleTraductionHttp::AjouterChaines(std::span<const TChaineModuleTraductionHttp> AChaines) {
  for (const TChaineModuleTraductionHttp& chaine : AChaines) {
    String texte = ChargerChaineRessource(*chaine.Texte);
    // Only CRLF pairs become <br>; a lone LF stays. This comes before the product name is
    // inserted, so the name itself is left untouched.
    if (chaine.MiseEnForme != TMiseEnFormeTraduction::Texte) texte = RemplacerTout(texte, kCRLF, u"<br>");
    // The translated text is the pattern: it comes at run time.
    if (chaine.MiseEnForme == TMiseEnFormeTraduction::SautsEnBrEtProduit)
      texte = Format(TPatternExecution(texte), {NomProduit()});
    AjouterChaine(chaine.Clef, texte);
  }
}

String TModuleTraductionHttp::DeclarationTS() {
  ConstruireArbre();
  String modele;
  EcrireModeleTS(modele, *FArbre, 1);
  FArbre.reset();
  const StringView nom = FNom;
  // The variable is "Trad" plus the name with its first letter in upper case: "menu" gives
  // TradMenu, while getModule still receives 'menu'. The test for an empty name matters because
  // substr(1) on an empty view throws.
  const String variable =
      u"Trad" + String(platform::MajusculesInvariantes(nom.substr(0, 1))) + String(nom.substr(nom.empty() ? 0 : 1));
  String declaration = u"const " + variable + u" = TraductionsModule.getModule('" + FNom + u"', {" + kCRLF + modele +
                       u"});";
  if (FExport) declaration += kCRLF + (u"export {" + variable + u"};");
  return declaration;
}

// Cuts the source into the text before the start marker, the generated part and the text after the
// end marker, then rebuilds it with a new generated part. Without a usable start marker the whole
// source is kept and the part is added at its end.
String TModuleTraductionHttp::TexteAvecDeclarationTS(const String& ATexte) {
  const StringView texte = ATexte;
  const StringView debut = kDebutPartieProtegeeTraductions;
  const StringView fin = kFinPartieProtegeeTraductions;
  const size_t positionDebut = texte.find(debut);
  // The start marker counts only when text follows it.
  const bool avecDebut = positionDebut != StringView::npos && positionDebut + debut.size() < texte.size();
  String tete(avecDebut ? texte.substr(0, positionDebut) : texte);
  const StringView reste = avecDebut ? texte.substr(positionDebut + debut.size()) : StringView();
  const size_t positionFin = reste.find(fin);
  const StringView queue = positionFin == StringView::npos ? StringView() : reste.substr(positionFin + fin.size());
  const String declaration = DeclarationTS();
  // The import goes into the text before the marker, ahead of the declaration that uses it. A
  // later run finds it and does not add it again.
  if (texte.find(kImportTraductionsModule) == StringView::npos) {
    tete += kCRLF;
    tete += kImportTraductionsModule;
    tete += kCRLF;
  }
  String nouveau = u"\uFEFF" + tete;
  // The separating line break is added only with new markers; otherwise each run would push the
  // generated part one line further down.
  if (!avecDebut) nouveau += kCRLF;
  nouveau += debut;
  nouveau += kCRLF;
  nouveau += declaration;
  nouveau += kCRLF;
  nouveau += fin;
  nouveau += queue;
  return nouveau;
}

void TModuleTraductionHttp::EcrireDeclarationTS(const String& AFichier) {
  // Declared outside the block so that the bytes outlive the stream. The exclusive handle must be
  // closed before the file is replaced below.
  std::vector<uint8_t> octets;
  {
    TFileStream flux(AFichier, fmOpenReadWrite | fmShareExclusive);
    const int64_t taille = flux.GetSize();
    if (taille > kTailleMaxSourceTraductions)
      throw Exception(Format(TraductionHttp_RS_FichierTropVolumineux_S, AFichier));
    octets.resize(static_cast<size_t>(taille));
    // Shrinks the buffer to the number of bytes actually read, so that a short read leaves no
    // trailing zeros in the text.
    octets.resize(static_cast<size_t>(flux.Read(octets.data(), static_cast<int64_t>(octets.size()))));
  }
  const TEncoding* encodage = nullptr;
  // Returns the length of the byte-order mark, with UTF-8 as the default encoding. The mark is
  // skipped when decoding, because TexteAvecDeclarationTS puts U+FEFF in front itself and there
  // would otherwise be two. Whatever the encoding read, the file is written back as UTF-8.
  const int marque = TEncoding::GetBufferEncoding(octets, encodage, TEncoding::UTF8());
  const String texte =
      encodage->GetString(octets, static_cast<size_t>(marque), octets.size() - static_cast<size_t>(marque));
  // The new text starts with U+FEFF, written as the byte-order mark.
  const std::string nouveau = StringVersUtf8(TexteAvecDeclarationTS(texte));
  // Replaced whole, so that an interrupted rewrite never leaves a cut source.
  platform::RemplacerFichier(StringVersUtf8(AFichier), nouveau.data(), static_cast<int64_t>(nouveau.size()));
}

// ---- TBlocTraductionRacineHttp ----

TBlocTraductionRacineHttp::TBlocTraductionRacineHttp(IPtr<IInformationApplication> AInformationApplication)
    : FInformationApplication(std::move(AInformationApplication)),
      FNomApplication(FInformationApplication ? FInformationApplication->NomProduit() : String()) {
  // Called once the members are set, so that a module added from there already receives the
  // application.
  RecenserModules();
}

TBlocTraductionRacineHttp::~TBlocTraductionRacineHttp() = default;

void TBlocTraductionRacineHttp::AjouterModule(IPtr<TModuleTraductionHttp> AModule) {
  if (!AModule) return;
  // The key is computed before AModule is moved into the map. Being lower-case, it makes names
  // that differ only in case share one entry, where the last module added replaces the earlier
  // one.
  String clef = EnMinuscules(AModule->GetNom());
  AModule->SetInformationApplication(FInformationApplication);
  FModules.insert_or_assign(std::move(clef), std::move(AModule));
}

String TBlocTraductionRacineHttp::GetTexteFinal() {
  String texte;
  for (const auto& [clef, module] : FModules) {
    // A module goes into the script only if its identifier is among the requested files. The test
    // uses the identifier, whereas the key written below uses the name, prefixed with "$".
    if (!FichierPresent(FListeFichiers, module->GetIdentifiant())) continue;
    texte += u"a(\"$";
    texte += module->GetNom();
    texte += u"\", ";
    texte += module->GenererScript(FEspace);
    texte += u");";
    texte += kCRLF;
  }
  return texte;
}

void TBlocTraductionRacineHttp::GenererFichiersTS(const std::vector<String>& AListe) {
  for (const auto& [clef, module] : FModules) {
    // The leading backslash forces a whole file name: identifier "Menu" gives "\menu.tsx", which
    // matches "src/menu.tsx" but not "src/submenu.tsx". Only the identifier is lower-cased, so the
    // listed paths must already have their file names in lower case.
    const String sonde = u"\\" + EnMinuscules(module->GetIdentifiant()) + u".tsx";
    for (const String& fichier : AListe) {
      // The loader writes paths with "\"; a path with "/" matches the same.
      if (!RemplacerTout(fichier, u"/", u"\\").ends_with(sonde)) continue;
      module->EcrireDeclarationTS(fichier);
      // Stops at the first matching path, so each module updates at most one file per run.
      break;
    }
  }
}

// ---- TCacheTraductionHttp ----

TCacheTraductionHttp::TCacheTraductionHttp(TFuncBlocTraductionHttp ACreateBloc)
    : FFuncBlocTraductionHttp(std::move(ACreateBloc)) {}

// Both maps are emptied together, so that a stored CRC cannot outlive the text it was computed
// from.
void TCacheTraductionHttp::ViderCache() {
  QL_VERIFIER_THREAD_PRINCIPAL();
  FValeursTraductions.clear();
  FValeursCRC.clear();
}

// A space name, when given, takes the place of the number: space 3 without a name in "fr" gives
// "3%%fr", and the name "admin" gives "admin%%fr".
String TCacheTraductionHttp::CleCache(uint32_t AEspace, const String& ANomEspace, const String& ALangue) {
  return (ANomEspace.empty() ? Format(u"%d", AEspace) : ANomEspace) + u"%%" + ALangue;
}

String TCacheTraductionHttp::GenererTexte(uint32_t AEspace, const String& ANomEspace,
                                          const TListeFichiersTraduction& AListeFichiersJS) {
  // Without a factory, or if it returns null, the result is still a script made of its opening and
  // closing text, with nothing between them.
  std::unique_ptr<TBlocTraductionRacineHttp> bloc = FFuncBlocTraductionHttp ? FFuncBlocTraductionHttp() : nullptr;
  String texte = kDebutScriptTraductions;
  texte += kCRLF;
  texte += TBlocTraductionHttp::GenererBloc(std::move(bloc), AEspace, ANomEspace, AListeFichiersJS);
  texte += kFinScriptTraductions;
  return texte;
}

void TCacheTraductionHttp::Calculer(uint32_t AEspace, const String& ANomEspace,
                                    const TListeFichiersTraduction& AListeFichiersJS, const String& ALangue,
                                    String& ATexte, String& ACRC) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  const auto crc = [](const String& ATexteScript) {
    return TProtectionCRCFichierRessource::CalculerCRC32Protege(TMethodesMathematique::Crc32_Old(ATexteScript));
  };
  // With the cache off, text and CRC are generated anew at each call and nothing is stored;
  // entries already present are neither read nor removed.
  if (!FCacheActif) {
    ATexte = GenererTexte(AEspace, ANomEspace, AListeFichiersJS);
    ACRC = crc(ATexte);
    return;
  }
  const String clef = CleCache(AEspace, ANomEspace, ALangue);
  if (const auto trouve = FValeursTraductions.find(clef); trouve != FValeursTraductions.end())
    ATexte = trouve->second;
  else
    ATexte = FValeursTraductions.emplace(clef, GenererTexte(AEspace, ANomEspace, AListeFichiersJS)).first->second;
  // Comes after the text is settled, since a missing CRC is computed from ATexte, whether that was
  // just generated or found in the cache.
  if (const auto trouve = FValeursCRC.find(clef); trouve != FValeursCRC.end())
    ACRC = trouve->second;
  else
    ACRC = FValeursCRC.emplace(clef, crc(ATexte)).first->second;
}

// Also computes the CRC, so with the cache on, a following GetCRC for the same key needs only
// lookups.
String TCacheTraductionHttp::GetContenu(uint32_t AEspace, const String& ANomEspace,
                                        const TListeFichiersTraduction& AListeFichiersJS, const String& ALangue) {
  String texte;
  String crc;
  Calculer(AEspace, ANomEspace, AListeFichiersJS, ALangue, texte, crc);
  return texte;
}

// The CRC covers the complete script, so asking for it first generates the text if the cache does
// not hold it.
String TCacheTraductionHttp::GetCRC(uint32_t AEspace, const String& ANomEspace,
                                    const TListeFichiersTraduction& AListeFichiersJS, const String& ALangue) {
  String texte;
  String crc;
  Calculer(AEspace, ANomEspace, AListeFichiersJS, ALangue, texte, crc);
  return crc;
}

// Uses a new root block directly, without GenererBloc: the modules registered by its constructor
// are enough, and AListe holds the paths to update. The cached scripts are left alone.
void TCacheTraductionHttp::GenererTS(const std::vector<String>& AListe) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  if (!FFuncBlocTraductionHttp) return;
  const std::unique_ptr<TBlocTraductionRacineHttp> bloc = FFuncBlocTraductionHttp();
  if (bloc) bloc->GenererFichiersTS(AListe);
}

}  // namespace ql
