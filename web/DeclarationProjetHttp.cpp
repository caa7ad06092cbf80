/*
 * Turns a project's XML declaration into an in-memory index of its source files and answers
 * lookups from it. Start comes before any lookup: it reads the whole declaration into a temporary
 * record, applies the exclusions and settings, then walks the source folders and stores a
 * description for the files it accepts. Two maps work together, one owning the descriptions by
 * identifier, the other leading from a relative path to an identifier, and both must change when a
 * file moves. A description reads its script only when its lists or module flag are asked for, and
 * reports to the same message list as the scan.
 */
#include "web/DeclarationProjetHttp.h"

#include <algorithm>
#include <utility>

#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/base/ListeChaines.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/Chaine.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "platform/texte/MappageTexte.h"
#include "web/ExtraireInfosFichier.h"

namespace ql {

namespace {

constexpr StringView kRacineDeclarationHttp = u"declarations";
// The depth of the folder of the grouped style sheets.
constexpr StringView kRepertoireOutCssHttp = u"out\\css";

// ADossier and ANom joined by one "\".
String JoindreCheminProjetHttp(const String& ADossier, const String& ANom) {
  // An empty folder adds no separator, so the name stays relative; "src" and "src\" both give
  // "src\a.js" for the name "a.js".
  if (ADossier.empty() || ADossier.back() == u'\\') return ADossier + ANom;
  return ADossier + u"\\" + ANom;
}

// The comparison is exact in case, so callers pass a text already in lower case.
bool FinitParProjetHttp(StringView ATexte, StringView AFin) { return ATexte.ends_with(AFin); }

// ATexte (lower case) without any occurrence of the folder ADossier, in any
// case, lower-cased.
String SansDossierProjetHttp(const String& ATexte, const String& ADossier) {
  // The separator after the folder remains: "C:\P\Src\Lib\A.js" without "C:\P\Src" gives
  // "\lib\a.js". Callers take it off with SansSeparateurInitialHttp before using the result as a
  // key.
  return RemplacerTout(EnMinuscules(ATexte), EnMinuscules(ADossier), u"");
}

// Whether AMinuscules holds one of AFragments, compared in lower case; an
// empty fragment (an exclusion written "\" alone) is in no path.
bool ContientFragmentHttp(const String& AMinuscules, const TypeListe<String>& AFragments) {
  // The fragments are lower-cased here because those of "nomini" are stored as the declaration
  // wrote them. A fragment matches anywhere in the path, even inside a longer folder name: "temp"
  // matches "src\templates".
  for (const String& fragment : AFragments)
    if (!fragment.empty() && AMinuscules.find(EnMinuscules(fragment)) != String::npos) return true;
  return false;
}

String SansSeparateurInitialHttp(String ATexte) {
  // One separator at most is removed, and an empty text comes back empty.
  if (!ATexte.empty() && ATexte.front() == u'\\') ATexte.erase(0, 1);
  return ATexte;
}

}  // namespace

// ---- TDescriptionFichierEtRequire ----

const std::vector<TypeRequire>& TDescriptionFichierEtRequire::ListeRequire() {
  // Each accessor calls Charger first, since the members are empty until then. Charger fills them
  // at most once, so the reference returned keeps the same content for the life of the
  // description.
  Charger();
  return FListeRequire;
}

const std::vector<TypeRequire>& TDescriptionFichierEtRequire::ListeRessources() {
  Charger();
  return FListeRessources;
}

const TypeEnsemble<String>& TDescriptionFichierEtRequire::ListeGroupesDefer() {
  Charger();
  return FListeGroupesDefer;
}

bool TDescriptionFichierEtRequire::PrivateJS() {
  Charger();
  return FPrivateJS;
}

// Fills the lists and the module flag from the script's text. Files that are not read keep the
// empty defaults, which callers see as a file without requires.
void TDescriptionFichierEtRequire::Charger() {
  if (FLoaded) return;
  // Set before the reading, so that a file that fails is not opened again, nor its message added
  // again, at each later call.
  FLoaded = true;
  // CheminComplet is in lower case, so a file named "A.JS" on disk passes this test too.
  if (NoMinification || !FinitParProjetHttp(CheminComplet, u".js")) return;
  TExtraireInfosFichier extraction(FTailleMax);
  // Takes the messages when the description was built without a list, since the extraction needs
  // one to write to.
  TStringList messagesSansListe;
  TStringList& messages = FErreurs ? *FErreurs : messagesSansListe;
  try {
    // Opened by its cased path: file names are case-sensitive.
    static_cast<void>(extraction.Extraire(CheminCompletCasse, messages, false));  // a failure is in the messages
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    if (FErreurs) FErreurs->Add(Format(DeclarationProjetHttp_RS_ErreurLectureFichier, CheminComplet));
  }
  // Reached after a failed reading as well: whatever the extraction holds at that point is kept.
  FListeRequire = extraction.ListeRequire();
  FListeRessources = extraction.ListeRessources();
  FPrivateJS = extraction.PrivateJS();
  FListeGroupesDefer.Add(extraction.ListeGroupesDefer());
}

// ---- TDeclarationProjetHttp ----

// What the declaration says, read whole before anything is scanned.
struct TDeclarationProjetHttp::TContenuDeclaration {
  // A list even for an element expected once: Start takes the identifier, the style-sheet path and
  // the compiler only when their list has exactly one value, so two of them count as none.
  std::vector<String> Identifiants;
  std::vector<String> Exclusions;
  std::vector<String> NoMinification;
  std::vector<String> CheminsCss;
  std::vector<String> CompilateursTS;
  std::vector<String> TSConfigs;
  std::vector<String> Chemins;
  std::vector<TypeDescriptifEspace> Espaces;
};

TDeclarationProjetHttp::TDeclarationProjetHttp(String AFichierXml, TStringList& AErreurs,
                                               IPtr<ITraitementGenerationRequire> ATraitementGenerationRequire,
                                               IPtr<ITraitementGenerationTraduction> ATraitementGenerationTraduction,
                                               int64_t ATailleMax)
    : FFichierXml(std::move(AFichierXml)),
      FIdentifiantsVirtuels{u"traductions.js", u"imagesconnexion.js"},
      FErreurs(AErreurs),
      FTraitementGenerationRequire(std::move(ATraitementGenerationRequire)),
      FTraitementGenerationTraduction(std::move(ATraitementGenerationTraduction)),
      FTailleMax(ATailleMax) {}

TDeclarationProjetHttp::~TDeclarationProjetHttp() = default;

// Fills AContenu and leaves the members alone except the messages, so an exception half-way
// through loses only the caller's temporary record. False means the file could not be read or
// parsed; a well-formed document with wrong content raises instead.
bool TDeclarationProjetHttp::Charger(TContenuDeclaration& AContenu) {
  std::vector<uint8_t> octets;
  try {
    // A false result is reported here, while an exception is turned into a plain false with no
    // message.
    if (!LireFichierProjetHttp(FFichierXml, FTailleMax, octets)) {
      FErreurs.Add(Format(ExtraireInfosFichier_RS_EchecLecture, TPath::NomDe(CheminNatifProjetHttp(FFichierXml))));
      return false;
    }
  } catch (const Exception&) {
    return false;  // missing or unreadable: the caller reports it
  }
  TDocumentDOM document = TXMLUtils::NouveauDocument();
  if (!document->ChargerOctets(octets.data(), octets.size())) {
    FErreurs.Add(Format(DeclarationProjetHttp_RS_DeclarationNonChargee, FFichierXml,
                        Utf8VersString(document->ErreurAnalyse().Message)));
    return false;
  }

  // The path built below is absolute, such as "/declarations/exclusion": an element of that name
  // nested deeper is not selected.
  const TNoeudDOM racine = document->Noeud();
  const auto elements = [&](StringView ANom) {
    return TXMLUtils::SelectionnerNoeuds(racine, u"/" + String(kRacineDeclarationHttp) + u"/" + String(ANom));
  };
  // An element's value is its first child's: one without any is refused.
  const auto textes = [&](StringView ANom) {
    std::vector<String> valeurs;
    for (const TNoeudDOM& element : elements(ANom)) {
      const TNoeudDOM premier = element.PremierEnfant();
      // Checked before the value is read, since an element written empty has no first child to
      // ask.
      if (!premier)
        throw EDeclarationProjetHttp(Format(DeclarationProjetHttp_RS_ElementSansTexte, FFichierXml, String(ANom)));
      valeurs.push_back(Utf8VersString(premier.Valeur()));
    }
    return valeurs;
  };
  AContenu.Identifiants = textes(u"identifiant");
  AContenu.Exclusions = textes(u"exclusion");
  AContenu.NoMinification = textes(u"nomini");
  AContenu.CheminsCss = textes(u"cheminCssRegroupement");
  AContenu.CompilateursTS = textes(u"compilateurTS");
  AContenu.TSConfigs = textes(u"tsconfig");
  AContenu.Chemins = textes(u"chemin");
  for (const TNoeudDOM& element : elements(u"espace")) {
    if (!element.AAttribut("nom"))
      throw EDeclarationProjetHttp(Format(DeclarationProjetHttp_RS_EspaceSansNom, FFichierXml));
    TypeDescriptifEspace espace;
    espace.Nom = EnMinuscules(Utf8VersString(element.Attribut("nom")));
    // The attribute is optional: without it the number keeps the default of the record. The text
    // is read as a signed integer and then stored unsigned, so "-1" becomes 4294967295.
    if (element.AAttribut("valeur")) {
      const String valeur = Utf8VersString(element.Attribut("valeur"));
      int32_t numero = 0;
      if (!TryChaineEnEntier(valeur, numero))
        throw EConvertError(Format(TextesBibliotheque_RS_EntierIncorrect, valeur));
      espace.Numero = static_cast<uint32_t>(numero);
    }
    // Only the exact text "1" turns the flag on; "true" leaves it off.
    espace.EspaceMobile = element.Attribut("espaceMobile") == "1";
    for (const TNoeudDOM& enfant : element.Enfants()) {
      // Skips the white space and comments between the elements. An element without content is
      // skipped too, not refused as it is in textes, and the test ensures there is a first child
      // to read below.
      if (enfant.Type() != platform::TTypeNoeudXml::Element || !enfant.AEnfants()) continue;
      espace.ListeRequires.push_back(
          {Utf8VersString(enfant.Attribut("nom")), Utf8VersString(enfant.PremierEnfant().Valeur())});
    }
    AContenu.Espaces.push_back(std::move(espace));
  }
  return true;
}

// The order of the steps matters: the exclusions and "nomini" fragments must be in place before
// the first folder is scanned, because AjouterFichier and ParcourirDossier consult them for each
// entry, and the translation hook runs once the last folder is done.
bool TDeclarationProjetHttp::Start() {
  QL_VERIFIER_SEQUENCE(FSequence);
  FListeChemins.Vider();
  TContenuDeclaration contenu;
  if (!Charger(contenu)) return false;

  if (contenu.Identifiants.size() == 1) FIdentifiant = contenu.Identifiants.front();
  for (const String& exclusion : contenu.Exclusions) {
    // "\Temp" is stored as the folder fragment "temp", and "Old.js" as the file ending "old.js".
    // Both are lower-cased because they are compared with lower-case paths.
    const String minuscules = EnMinuscules(exclusion);
    if (!minuscules.empty() && minuscules.front() == u'\\')
      FListeExclusionsRep.Ajouter(minuscules.substr(1));
    else
      FListeExclusionsFichiers.Ajouter(minuscules);
  }
  for (const String& fragment : contenu.NoMinification) FListeNoMinificationRep.Ajouter(fragment);
  if (contenu.CheminsCss.size() == 1) {
    FCheminCss = contenu.CheminsCss.front();
    if (!FCheminCss.empty()) {
      // Only the number of levels is compared with "out\css", which has two: "build\styles\" loses
      // its last separator and passes, "css" alone is reported. The path is kept in both cases,
      // with its separator as written.
      String chemin = FCheminCss;
      if (chemin.back() == u'\\') chemin.pop_back();
      if (DecouperChaine(chemin, u"\\").size() != DecouperChaine(kRepertoireOutCssHttp, u"\\").size())
        FErreurs.Add(ChargerChaineRessource(DeclarationProjetHttp_RS_CheminCssProfondeur));
    }
  }
  if (contenu.CompilateursTS.size() == 1) FCompilateurTSXml = contenu.CompilateursTS.front();
  for (const String& tsconfig : contenu.TSConfigs) {
    // The quotes become part of the stored entry. A path that does not exist is reported and left
    // out, and the loading goes on.
    if (TPath::Exists(CheminNatifProjetHttp(tsconfig)))
      FTSConfigsXml.Ajouter(u"\"" + tsconfig + u"\"");
    else
      // The message ends with a blank, which a translated text cannot keep.
      FErreurs.Add(Format(u"%s ", Format(DeclarationProjetHttp_RS_TsconfigIntrouvable, FIdentifiant, tsconfig)));
  }
  for (const String& chemin : contenu.Chemins) {
    // Written with "\" whatever the declaration used, so that the rules on
    // paths hold.
    FListeChemins.Ajouter(RemplacerTout(chemin, u"/", u"\\"));
    // Index -1 is the last entry, the path just added in its "\" form. Its position is the number
    // given to the files found under it, by which they later find their source folder again, so
    // entries must not be reordered or removed afterwards.
    ParcourirDossier(FListeChemins[-1], FListeChemins.Nombre() - 1, 0);
  }

  if (FTraitementGenerationTraduction) {
    std::vector<String> fichiers;
    fichiers.reserve(FListeFichiers.size());
    // The paths come in the order of the identifiers, not of the scan, and in lower case.
    for (const auto& [identifiant, description] : FListeFichiers) fichiers.push_back(description->CheminComplet);
    try {
      FTraitementGenerationTraduction->Generer(fichiers);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      // A failure of the hook becomes a message; the scanned files remain usable and Start still
      // succeeds.
      FErreurs.Add(Format(DeclarationProjetHttp_RS_TraductionGenerer, MessageException(e)));
    }
  }
  // Set last, so the spaces are not yet visible to the hooks called during the scan.
  FListeEspaces = std::move(contenu.Espaces);
  return true;
}

// Walks a folder depth first, handing its files to AjouterFichier. The source folder itself is at
// depth 0, so depth 64 is still scanned and a folder at depth 65 is reported and skipped.
void TDeclarationProjetHttp::ParcourirDossier(const String& ADossier, int32_t AIndiceRepertoire,
                                              int32_t AProfondeur) {
  if (AProfondeur > kProfondeurMaxDossiersProjetHttp) {
    FErreurs.Add(Format(DeclarationProjetHttp_RS_DossierTropProfond, ADossier));
    return;
  }
  try {
    // The folder is listed whole before any sub-folder is entered. The sort makes the sequence of
    // registrations, and so the calls to the hooks, the same on each file system; it compares the
    // raw names, so "B.js" comes before "a.js".
    std::vector<platform::TEntreeDossier> entrees =
        AppelerPlateforme([&] { return platform::ListerDossier(StringVersUtf8(CheminNatifProjetHttp(ADossier))); });
    // The order of their names, whatever the file system's.
    std::sort(entrees.begin(), entrees.end(),
              [](const platform::TEntreeDossier& A, const platform::TEntreeDossier& B) { return A.Nom < B.Nom; });
    for (const platform::TEntreeDossier& entree : entrees) {
      const String nom = Utf8VersString(entree.Nom);
      if (entree.EstDossier) {
        // A link to a folder is never followed: a loop cannot hold the scan.
        if (entree.EstLien) continue;
        // The name keeps its case in the path passed down, since the sub-folder is opened with it;
        // the lower-case copy serves the exclusions alone.
        const String sousDossier = JoindreCheminProjetHttp(ADossier, nom);
        const String minuscules = EnMinuscules(sousDossier);
        // The whole path is tested, source folder included: a fragment present in the source
        // folder's own path rules out all its sub-folders, while the files directly in it are
        // still taken.
        if (ContientFragmentHttp(minuscules, FListeExclusionsRep)) continue;
        ParcourirDossier(sousDossier, AIndiceRepertoire, AProfondeur + 1);
      } else if (!entree.EstSpecial) {
        AjouterFichier(ADossier, nom, AIndiceRepertoire);
      }
    }
  } catch (const std::bad_alloc&) {
    // Lack of memory passes through all the levels and ends Start. Any other standard exception
    // stops only the folder it occurred in, because each level of the recursion has its own
    // handler.
    throw;
  } catch (const std::exception&) {
    // The folder's scan ends; what it registered stays.
  }
}

// Filters a file, describes it, then settles its identifier. With the source folder "src",
// "src\a\x.js" is first registered as "x.js"; when "src\b\x.js" comes, the first moves to
// "a\x.js", the second becomes "b\x.js" and "x.js" joins the duplicates; "src\c\x.js" then goes
// straight to "c\x.js".
void TDeclarationProjetHttp::AjouterFichier(const String& ADossier, const String& ANom, int32_t AIndiceRepertoire) {
  const String nomMinuscules = EnMinuscules(ANom);
  const String cheminMinuscules = JoindreCheminProjetHttp(EnMinuscules(ADossier), nomMinuscules);
  // The path is noted before the exclusions are tried, so a refused file met again through another
  // source folder stops here. The key is in lower case: two files of one folder whose names differ
  // only by case count as one, the first in the sort order.
  if (!FListeDejaTraites.Add(cheminMinuscules)) return;
  for (const StringView fin : {StringView(u".orig"), StringView(u".bak"), StringView(u".htmlmodele")})
    if (FinitParProjetHttp(cheminMinuscules, fin)) return;
  // An exclusion matches as an ending, not as a whole name: "old.js" also leaves out
  // "threshold.js", while "\lib\old.js" would be read as a folder fragment by Start.
  for (const String& exclusion : FListeExclusionsFichiers)
    if (nomMinuscules == exclusion || FinitParProjetHttp(cheminMinuscules, exclusion)) return;

  // The description receives the shared message list, so a script read long after the scan still
  // reports there.
  auto description = std::make_unique<TDescriptionFichierEtRequire>(&FErreurs, FTailleMax);
  const String& declare = FListeChemins[AIndiceRepertoire];
  description->CheminComplet = cheminMinuscules;
  description->CheminCompletCasse = JoindreCheminProjetHttp(ADossier, ANom);
  description->IndiceRepertoire = AIndiceRepertoire;
  // The remainder after the source folder, in the case of the disk: "C:\P\src\Lib\A.js" under
  // "C:\P\src" gives "Lib\A.js" once its leading separator is gone.
  const size_t debut = description->CheminCompletCasse.find(declare);
  if (debut != String::npos)
    description->CheminRelatifCasse =
        SansSeparateurInitialHttp(description->CheminCompletCasse.substr(debut + declare.size()));
  // The folder alone is tested: a fragment found only in the file name does not count.
  description->NoMinification = ContientFragmentHttp(EnMinuscules(ADossier), FListeNoMinificationRep);

  // The identifier as the hooks get it, before lower-casing.
  String identifiantCasse = ANom;
  // A name already known as a duplicate has no entry of its own any more, so the search below
  // would not find the clash; the relative path is therefore chosen here.
  if (FListeDoublons.Contains(nomMinuscules)) identifiantCasse = SansDossierProjetHttp(cheminMinuscules, declare);
  String identifiant = EnMinuscules(identifiantCasse);

  const auto existant = FListeFichiers.find(identifiant);
  if (existant != FListeFichiers.end()) {
    TDescriptionFichierEtRequire& autre = *existant->second;
    if (autre.CheminComplet == description->CheminComplet) return;
    const String& declareAutre = FListeChemins[autre.IndiceRepertoire];
    // The other file may come from a different source folder, so its own is used to compute its
    // relative path.
    if (autre.CheminComplet.starts_with(EnMinuscules(declareAutre))) {
      FListeDoublons.Add(identifiant);
      const String identifiantAutre =
          SansSeparateurInitialHttp(SansDossierProjetHttp(autre.CheminComplet, declareAutre));
      // The description is taken out of the map before its entry is erased, which would otherwise
      // destroy it. The object itself does not move in memory, so pointers to it stay valid under
      // the new identifier.
      std::unique_ptr<TDescriptionFichierEtRequire> deplace = std::move(existant->second);
      FListeFichiers.erase(existant);
      // Its relative path leads to where it now is.
      FListeAvecCheminVersIdentifiant[EnMinuscules(deplace->CheminRelatifCasse)] = identifiantAutre;
      FListeFichiers[identifiantAutre] = std::move(deplace);
      if (FTraitementGenerationRequire)
        FTraitementGenerationRequire->FichierRenomme(identifiantCasse, identifiantAutre);
      identifiantCasse = SansDossierProjetHttp(description->CheminComplet, declare);
      identifiant = EnMinuscules(identifiantCasse);
    }
  }
  // Done after the clash is settled because both ways of building a relative path leave its
  // leading separator; a plain file name passes unchanged.
  identifiantCasse = SansSeparateurInitialHttp(std::move(identifiantCasse));
  identifiant = SansSeparateurInitialHttp(std::move(identifiant));

  // The map owns the description from here on; the hook and the path index work on the stored
  // object, since the local pointer is now empty.
  TDescriptionFichierEtRequire& enregistre = *(FListeFichiers[identifiant] = std::move(description));
  if (FTraitementGenerationRequire) FTraitementGenerationRequire->FichierAjoute(enregistre, identifiantCasse);
  // Lets a lookup by path succeed when the identifier is only the file name: "lib\x.js" leads to
  // "x.js".
  FListeAvecCheminVersIdentifiant[EnMinuscules(enregistre.CheminRelatifCasse)] = identifiant;
}

// Returns a copy, so the caller's changes do not reach the declaration.
TypeDescriptifEspace TDeclarationProjetHttp::GetDescriptifEspace(StringView ANom) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  const String nom = EnMinuscules(ANom);
  for (const TypeDescriptifEspace& espace : FListeEspaces)
    if (EnMinuscules(espace.Nom) == nom) return espace;
  return {};
}

String TDeclarationProjetHttp::GetNomDeNumero(uint32_t ANumeroEspace) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  // When several spaces have the same number, the first in document order wins.
  for (const TypeDescriptifEspace& espace : FListeEspaces)
    if (espace.Numero == ANumeroEspace) return EnMinuscules(espace.Nom);
  return {};
}

bool TDeclarationProjetHttp::RechercheIdentifiant(const String& AIdentifiant, bool AAvecRechercheExtension,
                                                  TDescriptionFichierEtRequire*& ADescription,
                                                  bool& AExtensionModifiee) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The last argument allows the search by relative path. The description returned still belongs
  // to the declaration and must not be deleted by the caller.
  return Rechercher(AIdentifiant, AAvecRechercheExtension, ADescription, AExtensionModifiee, true);
}

// Tries the identifier with ".js" added, then as given, then as a relative path. For "style.css"
// with the extension search, "style.css.js" is tried first and "style.css" second; the flag is
// true only if the added extension is what matched.
bool TDeclarationProjetHttp::Rechercher(const String& AIdentifiant, bool AAvecRechercheExtension,
                                        TDescriptionFichierEtRequire*& ADescription, bool& AExtensionModifiee,
                                        bool AParChemin) const {
  ADescription = nullptr;
  AExtensionModifiee = false;
  const String minuscules = EnMinuscules(AIdentifiant);
  String cle = minuscules;
  if (AAvecRechercheExtension) {
    static constexpr StringView kExtensions[] = {u".js", u".ts", u".tsx", u".map"};
    // Only these four endings stop the addition; another dot in the name does not, so "jquery.min"
    // is looked up as "jquery.min.js".
    if (std::none_of(std::begin(kExtensions), std::end(kExtensions),
                     [&](StringView AExtension) { return FinitParProjetHttp(cle, AExtension); })) {
      cle += u".js";
      AExtensionModifiee = true;
    }
  }
  auto trouve = FListeFichiers.find(cle);
  if (trouve == FListeFichiers.end() && AExtensionModifiee) {
    trouve = FListeFichiers.find(minuscules);
    AExtensionModifiee = false;
  }
  if (trouve != FListeFichiers.end()) {
    ADescription = trouve->second.get();
    return true;
  }
  AExtensionModifiee = false;
  if (!AParChemin) return false;
  // The path is searched as given, without the added ".js": "lib\a.js" can be found here, but
  // "lib\a" does not lead to it.
  auto chemin = FListeAvecCheminVersIdentifiant.find(minuscules);
  if (chemin == FListeAvecCheminVersIdentifiant.end())
    chemin = FListeAvecCheminVersIdentifiant.find(!minuscules.empty() && minuscules.front() == u'\\'
                                                      ? minuscules.substr(1)
                                                      : u"\\" + minuscules);
  if (chemin == FListeAvecCheminVersIdentifiant.end()) return false;
  // One step through the relative paths: an identifier they give is looked
  // up among the files only, so no chain of paths is followed.
  return Rechercher(chemin->second, AAvecRechercheExtension, ADescription, AExtensionModifiee, false);
}

void TDeclarationProjetHttp::TraitementGenerationRequire(const String& AIdentifiant,
                                                         TDescriptionFichierEtRequire& ADescription,
                                                         std::vector<TypeRequire>& AListeRequire) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Without a generator the caller's list is left as it is.
  if (!FTraitementGenerationRequire) return;
  // The function passed captures this declaration, so the generator may use it only while the
  // declaration exists. It offers the full lookup, relative paths included.
  AListeRequire = FTraitementGenerationRequire->GenererRequires(
      AIdentifiant, ADescription, FListeChemins, FListeFichiers,
      [this](const String& AId, bool AAvecExtension, TDescriptionFichierEtRequire*& ADesc, bool& AModifiee) {
        return RechercheIdentifiant(AId, AAvecExtension, ADesc, AModifiee);
      });
}

// For "wwwroot\js\app-v2.js" and "Web", the steps give "js\app-v2.js", "js_app-v2_js",
// "WEB_JS_APP-V2_JS" and last "WEB_JS_APP_MOINS_V2_JS". Names are not unique: "a.b" and "a_b" end
// up the same.
String TDeclarationProjetHttp::GetNomRC(StringView ANomFichier, StringView ANomInstance) {
  String nom = RemplacerTout(ANomFichier, u"wwwroot\\", u"");
  nom = RemplacerTout(RemplacerTout(nom, u"\\", u"_"), u".", u"_");
  nom = platform::MajusculesInvariantes(String(ANomInstance) + u"_" + nom);
  return RemplacerTout(RemplacerTout(nom, u"+", u"_PLUS_"), u"-", u"_MOINS_");
}

bool TDeclarationProjetHttp::TryGetRessource(StringView ANomFichier, StringView ANomInstance,
                                             std::span<const uint8_t>& AOctets) {
  return TryGetRessourceProgramme(GetNomRC(ANomFichier, ANomInstance), AOctets);
}

String TDeclarationProjetHttp::ConstruireChaineFichier(const String& AContenu, const String& AIdentifiant,
                                                       bool /*AInitiateurJS*/, bool APourProd) {
  String contenu = AContenu;
  if (!APourProd) {
    // A directive counts only at the start of the function body, hence the insertion at position
    // 0. The test looks at the very first characters: a script that opens with a comment gets the
    // directive even if its own follows.
    if (!contenu.starts_with(u"\"use strict\"")) contenu.insert(0, u"'use strict';");
    // The line break keeps a "//" comment on the script's last line from swallowing the closing
    // brace that the module text puts after it.
    contenu += u"\r\n";
  }
  // In development, "a();" under "lib\a.js" becomes a function body of 'use strict';a(); and a
  // line break, registered as "lib/a.js".
  return Format(DeclarationProjetHttp_RS_ModuleJs, contenu, RemplacerTout(AIdentifiant, u"\\", u"/"), String());
}

}  // namespace ql
