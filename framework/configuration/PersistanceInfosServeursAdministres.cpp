/*
 * Maintains an XML list, shared between processes, of servers and of installed executables with
 * their version, platform and country. Reading, adding, removing and updating each take the file
 * lock, load the whole document, work on its tree and save it before the lock is released. Nothing
 * is cached between calls, so each one sees what other processes wrote. Building the typed list
 * also drops the entries whose executable is gone, which can make a plain read write the file. The
 * constructor prepares the shared folder first, then the lock file in it, on which the operations
 * depend.
 */
#include "framework/configuration/PersistanceInfosServeursAdministres.h"

#include <filesystem>
#include <system_error>

#include "framework/application/DossiersApplication.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/base/TypeInfo.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/systeme/QLPath.h"
#include "platform/fichiers/DroitsFichiers.h"
#include "platform/fichiers/Fichier.h"
#include "platform/systeme/Processus.h"
#include "platform/texte/MappageTexte.h"

namespace ql {

namespace {

constexpr char16_t kServeursListe[] = u"SERVEURS";
constexpr char16_t kServeurListe[] = u"SERVEUR";
constexpr char16_t kExecutablesListe[] = u"EXECUTABLES";
constexpr char16_t kExecutableListe[] = u"EXECUTABLE";
constexpr char16_t kNomTubeNommeListe[] = u"NOMTUBENOMME";
constexpr char16_t kNomListe[] = u"NOM";
constexpr char16_t kDescriptifListe[] = u"DESCRIPTIF";
constexpr char16_t kIdentifiantListe[] = u"IDENTIFIANTSERVICEWINDOWS";
constexpr char16_t kCheminListe[] = u"CHEMINCOMPLETEXE";
constexpr char16_t kPlateformeListe[] = u"PLATEFORME";
constexpr char16_t kPaysListe[] = u"PAYSDISTRIBUTION";
constexpr char16_t kGuidListe[] = u"GUID";
// The XPath variable that carries a caller's value into a predicate.
constexpr char kVariableValeurListe[] = "valeur";

// The XPath of the elements AElement below AListe whose child AChamp holds
// the value of the variable: the value itself is never part of the text.
String XPathElementsListe(StringView AListe, StringView AElement, StringView AChamp) {
  // For SERVEURS, SERVEUR and GUID this gives "SERVEURS/SERVEUR[GUID=$valeur]", a path relative to
  // the root element.
  return Format(u"%s/%s[%s=$%s]", AListe, AElement, AChamp, Latin1VersString(kVariableValeurListe));
}

// The key must stay the name that XPathElementsListe writes after the "$", or the predicate refers
// to a variable that is not bound.
platform::TVariablesXPath VariableValeurListe(StringView AValeur) {
  return {{kVariableValeurListe, StringVersUtf8(AValeur)}};
}

// The text of ANoeud's child element AChamp (empty when it has none). Read
// on the tree, not through an XPath: every operation reads every entry.
String TexteListe(const TNoeudDOM& ANoeud, StringView AChamp) {
  const TNoeudDOM element = ANoeud.PremierElement(StringVersUtf8(AChamp));
  return element ? Utf8VersString(element.Texte()) : String();
}

// An enumeration read by its value name; another name gives a value that is
// none of the enumeration's.
template <typename E>
E LireEnumerationListe(const TNoeudDOM& ANoeud, StringView AChamp) {
  int64_t ordinal = 0;
  // An unknown name does not fail the read: the entry stays in the list with ordinal 255.
  if (!TypeInfo<E>()->OrdinalDeNom(TexteListe(ANoeud, AChamp), ordinal)) ordinal = 0xFF;
  return static_cast<E>(ordinal);
}

// The file holds value names rather than ordinals, so renumbering an enumeration does not change
// the meaning of lists already written; renaming a value does.
template <typename E>
String NomEnumerationListe(E AValeur) {
  return TypeInfo<E>()->NomValeur(static_cast<int64_t>(AValeur));
}

// Writes the version in ANoeud's child "TypeVersion", where that child was.
void EcrireVersionListe(const TNoeudDOM& ANoeud, const TypeVersion& AVersion) {
  const TNoeudDOM ancien = ANoeud.PremierElement("TypeVersion");
  // The next sibling is noted before the version is written, because it marks the place to
  // restore. When the old child was last or absent there is no sibling, and the new child stays
  // where SerialiserDansXml put it.
  const TNoeudDOM suivant = ancien ? ancien.Suivant() : TNoeudDOM();
  TNoeudDOM noeud = ANoeud;
  const TNoeudDOM nouveau = AVersion.SerialiserDansXml(ANoeud);
  if (suivant) noeud.InsererAvant(nouveau, suivant);
}

// An entry without a path counts as one whose executable is gone, so LireInfosServeurs removes it
// too.
bool ExecutableExisteListe(const String& AChemin) {
  return !AChemin.empty() && platform::CheminExiste(StringVersUtf8(AChemin));
}

}  // namespace

TPersistanceInfosServeursAdministres::TPersistanceInfosServeursAdministres(
    IPtr<IInformationApplication> AInformationApplication, IPtr<IDossierSpecial> ADossierSpecial,
    StringView AIDComposant)
    : FInformationApplication(std::move(AInformationApplication)) {
  // The special folder of the component, moved from the data root to the
  // shared folder beside it.
  String dossier =
      ADossierSpecial->GetDossierPourBase(AIDComposant, kBaseDonneesMachine, NDS_AppliVersionnee, kOptionSousDossierPays);
  // Trailing slashes go first, so that exactly one is added for the prefix test below; a root of
  // "/" alone is kept and then moves nothing.
  String racine = DossierDonneesCommunes();
  while (racine.size() > 1 && racine.back() == u'/') racine.pop_back();
  // The added "/" keeps a sibling from matching: with the root "/srv/data", "/srv/data/x" becomes
  // "/srv/data", the suffix, then "/x", while "/srv/database/x" is left alone. A folder outside
  // the root is used as it is.
  if (racine.size() > 1 && dossier.starts_with(racine + u"/"))
    dossier = racine + kSuffixeDossierPartage + dossier.substr(racine.size());
  // The folder has to exist before the lock file is prepared in it.
  AppelerPlateforme([&] { platform::CreerDossierPartageGroupe(StringVersUtf8(dossier)); });
  FNomFichier = TPath::Make(dossier, kNomFichier);
  const String verrou = TPath::Make(dossier, NomVerrou(*FInformationApplication, AIDComposant) + u".verrou");
  AppelerPlateforme([&] {
    // The file is made ready for the group before the lock is built on it, since processes of
    // other users must be able to take the same lock.
    platform::PreparerFichierPartageGroupe(StringVersUtf8(verrou));
    FMutex = std::make_unique<platform::TVerrouFichier>(StringVersUtf8(verrou));
  });
}

// Defined here because deleting FMutex through its unique_ptr needs the complete type
// TVerrouFichier.
TPersistanceInfosServeursAdministres::~TPersistanceInfosServeursAdministres() = default;

String TPersistanceInfosServeursAdministres::NomVerrou(IInformationApplication& AInformation, StringView AIDComposant) {
  const TypeVersion version = AInformation.GetVersion();
  // The second version number is divided by 256 without remainder, so only its high part counts: 5
  // and 773 (3 * 256 + 5) give "5" then "3", and 774 gives the same lock name as 773. Processes
  // that share a list must compute the same name, or they no longer exclude each other.
  String nom = Format(u"Global\\%s%s%d%d%s", AInformation.NomProduit(), AIDComposant,
                      static_cast<int32_t>(version.GetNumeroOuZero(0)),
                      static_cast<int32_t>(version.GetNumeroOuZero(1) / 256), CodePaysDistribution(AInformation.Pays()));
  // The name becomes a single file name, and these are the two characters that a POSIX file name
  // cannot hold.
  for (char16_t& c : nom)
    if (c == u'/' || c == u'\0') c = u'_';
  return nom;
}

// ---- The file ----

TDocumentDOM TPersistanceInfosServeursAdministres::LireDocument() {
  // Call with the lock held: without it, the temporary file of a writer still at work could be
  // taken for an abandoned one.
  const std::string chemin = StringVersUtf8(FNomFichier);
  // A writer killed while it replaced the list leaves its temporary file.
  platform::SupprimerTemporairesAbandonnes(chemin);
  // A list that does not exist yet is an empty document, not an error; it reaches the disk only if
  // the operation saves it.
  if (!platform::CheminExiste(chemin))
    return TXMLUtils::NouveauDocumentAvecRacine(TPersistanceParametresApplicatif::kRacine);
  std::error_code erreur;
  // The size is checked before parsing, so that an oversized file is never loaded. The error_code
  // form does not throw on a file system failure, which thus ends in the same message as a file
  // too large.
  const uintmax_t taille = std::filesystem::file_size(chemin, erreur);
  if (erreur || taille > static_cast<uintmax_t>(kTailleMaxFichier))
    throw Exception(ChargerChaineRessource(PersistanceParametresApplicatif_RS_ErreurLectureXml));
  TDocumentDOM document;
  try {
    document = TXMLUtils::ChargerDocument(FNomFichier);
  } catch (const EExceptionXMLUtils&) {
    // Callers get the one read error of the settings files, whether the size or the parsing was at
    // fault; exceptions of other types pass through.
    throw Exception(ChargerChaineRessource(PersistanceParametresApplicatif_RS_ErreurLectureXml));
  }
  const TNoeudDOM racine = document->ElementRacine();
  // The root's name is compared as the settings file compares it.
  if (!racine ||
      platform::MajusculesInvariantes(Utf8VersString(racine.Nom())) != TPersistanceParametresApplicatif::kRacine)
    throw Exception(ChargerChaineRessource(PersistanceParametresApplicatif_RS_RootInvalide));
  return document;
}

// Call with the lock held. Each save stamps the root with the running application's version,
// whichever version wrote the file before.
void TPersistanceInfosServeursAdministres::EcrireDocument(const TDocumentDOM& ADocument) {
  TXMLUtils::AffecterAttribut(ADocument->ElementRacine(), TPersistanceParametresApplicatif::kAttributVersion,
                              FInformationApplication->GetVersion().EnChaine(u".", 0));
  TXMLUtils::SauverDocument(ADocument, FNomFichier);
  // Written through a temporary file of this user's alone: shared again,
  // before the lock is released.
  AppelerPlateforme([&] { platform::PreparerFichierPartageGroupe(StringVersUtf8(FNomFichier)); });
}

// Builds the typed list and prunes the tree it is given: entries without an existing executable
// are removed from ADocument itself, so a caller that goes on with the document works on the
// pruned tree. Needs the lock, as it may save.
TypeInfosServeurs TPersistanceInfosServeursAdministres::LireInfosServeurs(const TDocumentDOM& ADocument) {
  TypeInfosServeurs infos;
  bool supprime = false;
  const TNoeudDOM racine = ADocument->ElementRacine();
  for (const TNoeudDOM& noeud :
       TXMLUtils::SelectionnerNoeuds(racine, Format(u"%s/%s", kServeursListe, kServeurListe))) {
    TypeInfosServeurAdministre serveur;
    serveur.CheminCompletExe = TexteListe(noeud, kCheminListe);
    // Tested before the other fields are read, since a dropped entry needs none of them.
    if (!ExecutableExisteListe(serveur.CheminCompletExe)) {
      TXMLUtils::SupprimerNoeud(noeud);
      supprime = true;
      continue;
    }
    serveur.NomTubeNomme = TexteListe(noeud, kNomTubeNommeListe);
    serveur.Nom = TexteListe(noeud, kNomListe);
    serveur.Descriptif = TexteListe(noeud, kDescriptifListe);
    serveur.IdentifiantServiceWindows = TexteListe(noeud, kIdentifiantListe);
    serveur.Version.DeserialiserDepuisXml(noeud);
    serveur.Plateforme = LireEnumerationListe<TypePlateforme>(noeud, kPlateformeListe);
    serveur.PaysDistribution = LireEnumerationListe<TypePaysDistribution>(noeud, kPaysListe);
    serveur.GUID = TexteListe(noeud, kGuidListe);
    infos.InfosServeursSignales.push_back(std::move(serveur));
  }
  for (const TNoeudDOM& noeud :
       TXMLUtils::SelectionnerNoeuds(racine, Format(u"%s/%s", kExecutablesListe, kExecutableListe))) {
    TypeInfosExecutable executable;
    executable.CheminCompletExe = TexteListe(noeud, kCheminListe);
    if (!ExecutableExisteListe(executable.CheminCompletExe)) {
      TXMLUtils::SupprimerNoeud(noeud);
      supprime = true;
      continue;
    }
    executable.Version.DeserialiserDepuisXml(noeud);
    executable.Plateforme = LireEnumerationListe<TypePlateforme>(noeud, kPlateformeListe);
    executable.PaysDistribution = LireEnumerationListe<TypePaysDistribution>(noeud, kPaysListe);
    infos.InfosExecutables.push_back(std::move(executable));
  }
  // One save covers both loops, and a list with nothing to drop leaves the file untouched.
  if (supprime) EcrireDocument(ADocument);
  return infos;
}

// ---- Operations ----

TypeInfosServeurs TPersistanceInfosServeursAdministres::GetInfosServeursAdministres() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Reading takes the lock as well, because it can delete temporary files and rewrite the list.
  platform::TPriseVerrouFichier prise(*FMutex);
  return LireInfosServeurs(LireDocument());
}

void TPersistanceInfosServeursAdministres::AjouterServeur(const TNoeudDOM& ARacine,
                                                          const TypeInfosServeurAdministre& AInfos) {
  TNoeudDOM serveurs = TXMLUtils::SelectionnerNoeud(ARacine, kServeursListe);
  // The container is created with the first server, as a new document has only its root.
  if (!serveurs) serveurs = TXMLUtils::AjouterNoeudFils(ARacine, kServeursListe);
  const TNoeudDOM serveur = TXMLUtils::AjouterNoeudFils(serveurs, kServeurListe);
  TXMLUtils::AjouterNoeudTexte(serveur, kNomTubeNommeListe, AInfos.NomTubeNomme);
  TXMLUtils::AjouterNoeudTexte(serveur, kNomListe, AInfos.Nom);
  TXMLUtils::AjouterNoeudTexte(serveur, kDescriptifListe, AInfos.Descriptif);
  TXMLUtils::AjouterNoeudTexte(serveur, kIdentifiantListe, AInfos.IdentifiantServiceWindows);
  TXMLUtils::AjouterNoeudTexte(serveur, kCheminListe, AInfos.CheminCompletExe);
  AInfos.Version.SerialiserDansXml(serveur);
  // Platform and country are recorded from the running application, not from AInfos.
  TXMLUtils::AjouterNoeudTexte(serveur, kPlateformeListe, NomEnumerationListe(FInformationApplication->Plateforme()));
  TXMLUtils::AjouterNoeudTexte(serveur, kPaysListe, NomEnumerationListe(FInformationApplication->Pays()));
  TXMLUtils::AjouterNoeudTexte(serveur, kGuidListe, AInfos.GUID);
}

bool TPersistanceInfosServeursAdministres::AjouterInfosServeur(const TypeInfosServeurAdministre& AInfos,
                                                               TypeVersion& AAncienneVersion) {
  QL_VERIFIER_SEQUENCE(FSequence);
  AAncienneVersion = TypeVersion();
  platform::TPriseVerrouFichier prise(*FMutex);
  const TDocumentDOM document = LireDocument();
  const TNoeudDOM racine = document->ElementRacine();
  // The loop keeps the returned list alive to its end, and the list holds its own values, so nodes
  // can be removed from the document meanwhile. Dead entries are already pruned, and perhaps
  // saved, at this point.
  for (const TypeInfosServeurAdministre& serveur : LireInfosServeurs(document).InfosServeursSignales) {
    if (!MemeTexte(serveur.IdentifiantServiceWindows, AInfos.IdentifiantServiceWindows)) continue;
    // The GUID takes no part in this comparison, so a different GUID alone does not cause a
    // replacement.
    if (serveur.Nom == AInfos.Nom && serveur.Descriptif == AInfos.Descriptif &&
        serveur.NomTubeNomme == AInfos.NomTubeNomme && serveur.CheminCompletExe == AInfos.CheminCompletExe &&
        serveur.Version == AInfos.Version && serveur.Plateforme == AInfos.Plateforme &&
        serveur.PaysDistribution == AInfos.PaysDistribution)
      return false;
    if (serveur.Version != AInfos.Version) AAncienneVersion = serveur.Version;
    // Looked up by the identifier as stored, not as given: XPath's "=" compares exactly, and the
    // node must be found even if MemeTexte matched another spelling.
    TXMLUtils::SupprimerNoeud(
        TXMLUtils::SelectionnerNoeud(racine, XPathElementsListe(kServeursListe, kServeurListe, kIdentifiantListe),
                                     VariableValeurListe(serveur.IdentifiantServiceWindows)));
  }
  // The entry is appended, so a replaced server moves to the end of the list.
  AjouterServeur(racine, AInfos);
  EcrireDocument(document);
  return true;
}

bool TPersistanceInfosServeursAdministres::SupprimerServeur(StringView AIdentifiantServiceWindows) {
  QL_VERIFIER_SEQUENCE(FSequence);
  platform::TPriseVerrouFichier prise(*FMutex);
  const TDocumentDOM document = LireDocument();
  // Searched on the raw tree, without the pruning of LireInfosServeurs, so a server whose
  // executable is already gone can still be removed and reported as such. The identifier must
  // match exactly; without a match the file is not written.
  const TNoeudDOM serveur = TXMLUtils::SelectionnerNoeud(
      document->ElementRacine(), XPathElementsListe(kServeursListe, kServeurListe, kIdentifiantListe),
      VariableValeurListe(AIdentifiantServiceWindows));
  if (!serveur) return false;
  TXMLUtils::SupprimerNoeud(serveur);
  EcrireDocument(document);
  return true;
}

// Records the version under the executable's path, then carries it to the servers that run from
// that path. The path is not checked on disk, but the next pruning read drops the entry if the
// executable is still missing.
void TPersistanceInfosServeursAdministres::MettreAJourVersionInstallation(StringView ACheminCompletExe,
                                                                         const TypeVersion& ANouvelleVersion) {
  QL_VERIFIER_SEQUENCE(FSequence);
  platform::TPriseVerrouFichier prise(*FMutex);
  const TDocumentDOM document = LireDocument();
  const TNoeudDOM racine = document->ElementRacine();
  TNoeudDOM executables = TXMLUtils::SelectionnerNoeud(racine, kExecutablesListe);
  if (!executables) executables = TXMLUtils::AjouterNoeudFils(racine, kExecutablesListe);
  // One binding serves both lookups below, as both predicates name the same variable.
  const platform::TVariablesXPath chemin = VariableValeurListe(ACheminCompletExe);
  // The old entry is removed before the new one is added, so that repeated updates of one path do
  // not pile up entries.
  if (const TNoeudDOM ancien = TXMLUtils::SelectionnerNoeud(
          racine, XPathElementsListe(kExecutablesListe, kExecutableListe, kCheminListe), chemin))
    TXMLUtils::SupprimerNoeud(ancien);
  const String plateforme = NomEnumerationListe(FInformationApplication->Plateforme());
  const String pays = NomEnumerationListe(FInformationApplication->Pays());
  const TNoeudDOM executable = TXMLUtils::AjouterNoeudFils(executables, kExecutableListe);
  TXMLUtils::AjouterNoeudTexte(executable, kCheminListe, ACheminCompletExe);
  TXMLUtils::AjouterNoeudTexte(executable, kPlateformeListe, plateforme);
  TXMLUtils::AjouterNoeudTexte(executable, kPaysListe, pays);
  ANouvelleVersion.SerialiserDansXml(executable);
  // Several servers may share one executable, hence a selection of nodes here and not of a single
  // one.
  for (const TNoeudDOM& serveur : TXMLUtils::SelectionnerNoeuds(
           racine, XPathElementsListe(kServeursListe, kServeurListe, kCheminListe), chemin)) {
    EcrireVersionListe(serveur, ANouvelleVersion);
    for (const auto& [champ, valeur] : {std::pair{kPlateformeListe, &plateforme}, std::pair{kPaysListe, &pays}}) {
      // Only text already present is replaced; a server whose element is absent or empty gets none
      // added.
      if (TNoeudDOM texte = TXMLUtils::SelectionnerNoeud(serveur, Format(u"%s/text()", champ)))
        texte.SetTexte(StringVersUtf8(*valeur));
    }
  }
  EcrireDocument(document);
}

}  // namespace ql
