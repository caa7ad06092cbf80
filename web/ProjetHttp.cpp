/*
 * Answers requests for the files of a web project, from two sources behind one base class. The
 * base keeps the spaces, their numbers and the list of images the style sheets take from the
 * program's resources. The production project fills them once from a declaration embedded in the
 * program, the debug project from the project's source file and the files on disk, and it can
 * rebuild a single space later. Construire comes first in both; after it a URL is turned into a
 * key by CleUrl and looked up, first among the project's resources, then among the listed images.
 */
#include "web/ProjetHttp.h"

#include <algorithm>
#include <new>
#include <span>

#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/Encodage.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/ListeChaines.h"
#include "framework/internet/CodageUrl.h"
#include "framework/internet/MIME.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "framework/systeme/processus/ProcessusExterne.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/FluxTexte.h"
#include "web/DeclarationProductionHttp.h"
#include "web/DeclarationProjetHttp.h"
#include "web/OutilsRechercheProjetHttp.h"
#include "web/ProtectionCRCFichierRessource.h"

namespace ql {

namespace {

// The longest extension an image name is taken with.
constexpr size_t kLongueurMaxExtensionImage = 19;
// The first bytes of every PNG image.
constexpr uint8_t kSignaturePng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Put before the name of a PNG image when FModeDaltonien is set: "fleche" is first looked for as
// "Daltonienfleche".
constexpr StringView kPrefixeDaltonien = u"Daltonien";

// The lower-case key of a URL: trimmed, "/" written "\".
String CleUrl(StringView AUrl) { return TEspaceHttp::NormaliserIdentifiant(AUrl); }

bool FinitPar(StringView ATexte, StringView AFin) { return ATexte.ends_with(AFin); }

// Drops the first folder of a key: "12\scripts\a.js" gives "scripts\a.js". A key without a
// separator comes back unchanged.
String CleSansNumeroRepertoire(const String& AChemin) {
  const size_t separateur = AChemin.find(u'\\');
  return separateur == String::npos ? AChemin : AChemin.substr(separateur + 1);
}

// A source or map of the browser's TypeScript debugging.
bool EstSourceTS(StringView ACle) {
  // The comparison is case-sensitive, so ACle must already be in lower case, as CleUrl leaves it.
  return FinitPar(ACle, u".js.map") || FinitPar(ACle, u".ts") || FinitPar(ACle, u".tsx") || FinitPar(ACle, u".scss");
}

// The prefix "fichiersressource\" of the program's resource images.
String PrefixeRessourcesDll() { return EnMinuscules(kDossierFichiersRessourceHttp) + u"\\"; }

// A configuration as the declaration keeps it, without its quotes.
String SansGuillemets(const String& ATexte) {
  // Both quotes must be there; the length test keeps a text made of one single quote from counting
  // as both its first and last character.
  if (ATexte.size() >= 2 && ATexte.front() == u'"' && ATexte.back() == u'"') return ATexte.substr(1, ATexte.size() - 2);
  return ATexte;
}

}  // namespace

// ---- TProjetHttp ----

TProjetHttp::TProjetHttp(TFichiersVirtuelsProjetHttp AFichiersVirtuels)
    : FFichiersVirtuels(std::move(AFichiersVirtuels)) {}

// A project that can be refreshed overrides this; here it does nothing.
void TProjetHttp::ActualiserEspace(StringView, TStringList*) {}

bool TProjetHttp::ProjetValide() const { return false; }

bool TProjetHttp::ExisteRessourceDUrl(StringView, String& ACRC32) const {
  // Emptied even on failure, so the caller does not go on with the CRC of an earlier call.
  ACRC32.clear();
  return false;
}

std::unique_ptr<TStream> TProjetHttp::GetRessourceDUrl(StringView) const { return nullptr; }

std::vector<String> TProjetHttp::GetNomsEspaces() const {
  std::vector<String> noms;
  for (const std::unique_ptr<TEspaceHttp>& espace : FEspaces) noms.push_back(espace->GetNom());
  return noms;
}

// Only ANom is lower-cased, so the stored space is found when its own name is in lower case. The
// pointer still belongs to FEspaces: it dies when StockerEspace replaces the space or Vider
// empties the list.
TEspaceHttp* TProjetHttp::GetEspaceDeNom(StringView ANom) const {
  const String nom = EnMinuscules(ANom);
  for (const std::unique_ptr<TEspaceHttp>& espace : FEspaces)
    if (espace->GetNom() == nom) return espace.get();
  return nullptr;
}

// Goes through the name, not the space itself, so a space replaced under the same name is found by
// its number without further work.
TEspaceHttp* TProjetHttp::GetEspaceDeNumero(uint32_t ANumero) const {
  const auto nom = FNomParNumero.find(ANumero);
  return nom == FNomParNumero.end() ? nullptr : GetEspaceDeNom(nom->second);
}

bool TProjetHttp::ExisteRessourceDll(StringView ANom) const { return FListeRessourcesDll.contains(EnMinuscules(ANom)); }

void TProjetHttp::StockerEspace(std::unique_ptr<TEspaceHttp> AEspace) {
  // Done first, while AEspace still holds the space: both ways out below move it away.
  FNomParNumero[AEspace->GetNumero()] = AEspace->GetNom();
  for (std::unique_ptr<TEspaceHttp>& espace : FEspaces) {
    if (espace->GetNom() == AEspace->GetNom()) {
      // Replaced at its own place, which keeps the order GetNomsEspaces returns. The old space is
      // destroyed here.
      espace = std::move(AEspace);
      return;
    }
  }
  FEspaces.push_back(std::move(AEspace));
}

// The image list goes with the spaces, because both are filled again from the same declaration.
void TProjetHttp::Vider() {
  FEspaces.clear();
  FNomParNumero.clear();
  FListeRessourcesDll.clear();
}

std::optional<TFichierRessourceHttp> TProjetHttp::GetFichier(StringView) const { return std::nullopt; }

bool TProjetHttp::TrouverImageRessource(StringView ABase, StringView AMime, std::span<const uint8_t>& AOctets) const {
  // A PNG without a variant under the prefixed name falls through to the ordinary image instead of
  // failing.
  if (AMime == u"image/png" && FModeDaltonien && TryGetRessourceProgramme(String(kPrefixeDaltonien) + String(ABase), AOctets))
    return true;
  return TryGetRessourceProgramme(ABase, AOctets);
}

// Serves an image held in the program's resources, and gives null as soon as one condition fails.
// "FichiersRessource/Fleche.png" becomes the key "fichiersressource\fleche.png", then the name
// "fleche.png", which must be in the image list; the resource asked for is "fleche", without its
// extension.
std::unique_ptr<TStream> TProjetHttp::GetStreamImageRessourceDll(StringView AUrl) const {
  const String prefixe = PrefixeRessourcesDll();
  const String cle = CleUrl(AUrl);
  if (!cle.starts_with(prefixe) || !TEspaceHttp::EstUrlAdmise(cle)) return nullptr;
  const String nom = cle.substr(prefixe.size());
  // The name must stand directly under the prefix, and a style sheet or the declaration must have
  // listed it: a resource that merely exists in the program is not enough.
  if (nom.find(u'\\') != String::npos || !ExisteRessourceDll(nom)) return nullptr;
  // The last dot counts: "a.b.png" is the resource "a.b" with the extension "png".
  const size_t point = nom.rfind(u'.');
  if (point == String::npos) return nullptr;
  String extension = nom.substr(point + 1);
  if (extension.size() > kLongueurMaxExtensionImage) extension.resize(kLongueurMaxExtensionImage);
  const String mime = EnMinuscules(TTypesMIMECourants::StrMIMEPourLExtension(extension));
  // Only these three types are handed out; a listed name of another type gives null.
  if (mime != u"image/jpeg" && mime != u"image/png" && mime != u"image/bmp") return nullptr;
  std::span<const uint8_t> octets;
  if (!TrouverImageRessource(nom.substr(0, point), mime, octets)) return nullptr;
  return std::make_unique<TFluxLectureOctets>(octets.data(), static_cast<int64_t>(octets.size()));
}

// ---- TProjetHttpProd ----

TProjetHttpProd::TProjetHttpProd(String ANomInstance, bool AAvecRegroupements,
                                 TFichiersVirtuelsProjetHttp AFichiersVirtuels)
    : TProjetHttp(std::move(AFichiersVirtuels)),
      FNomInstance(std::move(ANomInstance)),
      FAvecRegroupements(AAvecRegroupements) {}

// The instance "site" reads "declarationProjets_site.json".
String TProjetHttpProd::NomFichierDeclaration() const { return u"declarationProjets_" + FNomInstance + u".json"; }

void TProjetHttpProd::Construire(TStringList& AErreurs) {
  try {
    // Giving the list also turns on the comparison of CRCs in ChargerDeclaration, which is skipped
    // with null.
    ChargerDeclaration(&AErreurs);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    // A production load never stops the server: what loaded is served.
  }
}

// Finds the embedded declaration, reads it whole, then fills the resources, the images and the
// spaces. The order matters: nothing already held is emptied until the declaration has been read.
void TProjetHttpProd::ChargerDeclaration(TStringList* AErreurs) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // A project loaded once is not loaded again; a missing or unreadable declaration leaves the flag
  // false, so another call tries again.
  if (FEstProjetValide) return;
  const auto signaler = [AErreurs](const String& AMessage) {
    if (AErreurs) AErreurs->Add(AMessage);
  };
  const String nomFichier = NomFichierDeclaration();
  std::span<const uint8_t> octetsDeclaration;
  if (!TDeclarationProjetHttp::TryGetRessource(nomFichier, kInstanceRessourcesWeb, octetsDeclaration)) {
    signaler(Format(ProjetHttp_RS_ProdFichierSourceNonTrouve_S, nomFichier));
    return;
  }
  TStringList messagesLecture;
  TDeclarationProductionHttp declaration;
  try {
    declaration = LireDeclarationProductionHttp(octetsDeclaration, nomFichier, messagesLecture, true);
  } catch (const EDeclarationProductionHttp& e) {
    // Not read whole: nothing is half-loaded, and the reason is told.
    signaler(MessageException(e));
    return;
  }
  // Set before the filling, so an exception further down leaves a valid project with what was
  // stored up to then.
  FEstProjetValide = true;
  Vider();
  FRessourcesExistantes.clear();
  for (const String& erreur : declaration.ListeErreursPrecompilation)
    signaler(Format(ProjetHttp_RS_ErreurPreCompilation_S, erreur));

  // Every file a group names is read once; its CRC is compared only when
  // the messages are wanted.
  std::set<size_t> manquants;
  // Groups name their files by position in Requires, so the missing ones are remembered by
  // position too.
  for (size_t position = 0; position < declaration.Requires.size(); ++position) {
    const TypeFichierDeclarationProduction& fichier = declaration.Requires[position];
    std::span<const uint8_t> octets;
    if (!TDeclarationProjetHttp::TryGetRessource(fichier.Nom, kInstanceRessourcesWeb, octets)) {
      manquants.insert(position);
      continue;
    }
    // A different CRC only gives a message: the file is not added to manquants and stays in its
    // groups.
    if (AErreurs && CrcFichierDeclarationHttp(octets) != fichier.Crc)
      signaler(Format(ProjetHttp_RS_FichierCorrompu_S, fichier.Nom));
  }
  // This map is what makes a URL exist in production; its value is the CRC ExisteRessourceDUrl
  // returns.
  for (const TypeFichierDeclarationProduction& fichier : declaration.Ressources)
    FRessourcesExistantes[CleUrl(fichier.Nom)] = TProtectionCRCFichierRessource::CalculerCRC32Protege(fichier.Crc);
  // Stored in lower case because ExisteRessourceDll lower-cases the name it looks for.
  for (const String& image : declaration.RessourceDll) FListeRessourcesDll.insert(EnMinuscules(image));

  for (const TypeEspaceDeclarationProduction& description : declaration.Espaces) {
    auto espace = std::make_unique<TEspaceHttpProd>(description.Nom, description.Numero, description.EspaceMobile,
                                                    FAvecRegroupements, GetFichiersVirtuels());
    espace->FCheminCssRegroupement = declaration.CheminCssRegroupement;
    // The positions are read from the declaration: one that is negative or past the end gives null
    // rather than an access outside Requires. The pointer is valid as long as declaration.
    const auto fichierDePosition = [&](int32_t APosition) -> const String* {
      if (APosition < 0 || static_cast<size_t>(APosition) >= declaration.Requires.size()) return nullptr;
      return &declaration.Requires[static_cast<size_t>(APosition)].Nom;
    };
    for (const TypeGroupeDeclarationProduction& groupe : description.GroupesJS) {
      const String nom = EnMinuscules(groupe.Nom);
      // A deferred group is either a pre-defer group itself or attached to one by name; other
      // groups go to the plain list. The lists keep the order of the declaration.
      if (groupe.Defer) {
        espace->FListeGroupesDeferJs.push_back(nom);
        if (groupe.EstPreDefer)
          espace->FListeGroupesPreDefer.insert(nom);
        else
          espace->FAttachementGroupeEtPreDefer[nom] = EnMinuscules(groupe.NomPreDefer);
      } else {
        espace->FListeGroupesJS.push_back(nom);
      }
      // Creates the entry even when no file follows, so a group of virtual files alone is still
      // known.
      std::vector<String>& fichiers = espace->FContenusJS[nom];
      for (const int32_t position : groupe.Require) {
        const String* fichier = fichierDePosition(position);
        if (!fichier) {
          signaler(Format(ProjetHttp_RS_FichierJsNonTrouve_SD, description.Nom, position));
          continue;
        }
        // The module is listed before the test for missing files: a file not found still counts
        // among the space's modules, but is left out of the group's contents.
        espace->FListeFichiersJS.Add(TEspaceHttp::NomModule(*fichier));
        if (!manquants.contains(static_cast<size_t>(position))) fichiers.push_back(*fichier);
      }
      espace->FContenusJSVirtuel[nom] = groupe.RequireV;
    }
    for (const TypeGroupeDeclarationProduction& groupe : description.GroupesCSS) {
      const String nom = EnMinuscules(groupe.Nom);
      espace->FListeGroupesCss.push_back(nom);
      std::vector<String>& fichiers = espace->FContenusCss[nom];
      // A position out of range gives a message and the rest of the group is still loaded.
      for (const int32_t position : groupe.Require) {
        if (const String* fichier = fichierDePosition(position))
          fichiers.push_back(*fichier);
        else
          signaler(Format(ProjetHttp_RS_FichierCssNonTrouve_SD, description.Nom, position));
      }
      espace->FContenusCssVirtuel[nom] = groupe.RequireV;
    }
    // Runs once FContenusCss is complete, because each CRC is that of the whole text
    // ConcatenerGroupe makes of the group.
    for (const String& groupe : espace->FListeGroupesCss)
      espace->FContenusCss_CRC32[groupe] = TEspaceHttpProd::CRCTexte(espace->ConcatenerGroupe(espace->FContenusCss, groupe, false));
    // The pointer is empty after this, so whatever fills the space must come before.
    StockerEspace(std::move(espace));
  }
}

bool TProjetHttpProd::ExisteRessourceDUrl(StringView AUrl, String& ACRC32) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  ACRC32.clear();
  // The URL is tested as received, before it is turned into a key.
  if (!TEspaceHttp::EstUrlAdmise(AUrl)) return false;
  const auto trouve = FRessourcesExistantes.find(CleUrl(AUrl));
  if (trouve == FRessourcesExistantes.end()) return false;
  ACRC32 = trouve->second;
  return true;
}

// Tries the declared resources first, then the images of the program's resources.
// ExisteRessourceDUrl looks at the declared ones alone, so it may answer false for an image this
// method serves.
std::unique_ptr<TStream> TProjetHttpProd::GetRessourceDUrl(StringView AUrl) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  String crc;
  if (ExisteRessourceDUrl(AUrl, crc)) return TEspaceHttpProd::GetStreamRessource(CleUrl(AUrl));
  if (CleUrl(AUrl).starts_with(PrefixeRessourcesDll())) return GetStreamImageRessourceDll(AUrl);
  return nullptr;
}

std::optional<TFichierRessourceHttp> TProjetHttpProd::GetFichier(StringView AIdentifiant) const {
  TFichierRessourceHttp fichier;
  // Asks the program's resources directly, under the name GetNomRC derives from the key, without
  // consulting the map of declared resources.
  fichier.NomRessource = TDeclarationProjetHttp::GetNomRC(CleUrl(AIdentifiant), kInstanceRessourcesWeb);
  if (!TryGetRessourceProgramme(fichier.NomRessource, fichier.Octets)) return std::nullopt;
  return fichier;
}

// ---- TProjetHttpDebug ----

TProjetHttpDebug::TProjetHttpDebug(String AFichierSourceProjet, TFichiersVirtuelsProjetHttp AFichiersVirtuels,
                                   IPtr<IPartieProtegeeHttp> APartieProtegeeHttp, bool AAvecFichiersProd,
                                   bool AAvecControleExistenceRessource)
    : TProjetHttp(std::move(AFichiersVirtuels)),
      FFichierSourceProjet(std::move(AFichierSourceProjet)),
      FPartieProtegeeHttp(std::move(APartieProtegeeHttp)),
      FAvecControleExistenceRessource(AAvecControleExistenceRessource),
      FLanceurProcessus(LancerProcessusExterneEtAttendre) {
  SetAvecFichiersProd(AAvecFichiersProd);
}

void TProjetHttpDebug::Construire(TStringList& AErreurs) { ConstruireProjet(AErreurs); }

// Runs the project's TypeScript compiler over its configurations. It does nothing when the option
// is off or when no compiler or no configuration is declared, and a failure becomes a message, so
// that the spaces are built all the same.
void TProjetHttpDebug::CompilerTypeScript(const TDeclarationProjetHttp& ADeclaration, TStringList& AErreurs) {
  if (!OptionsCommunProduitsFichiersInternet().CompilationTSDemarrage || ADeclaration.CompilateurTSXml().empty() ||
      ADeclaration.TSConfigsXml().Nombre() == 0)
    return;
  // One argument each: a configuration path holding blanks reaches the
  // compiler whole, and its quotes are not passed on.
  std::vector<String> arguments{String(kOptionCompilationTSHttp)};
  for (const String& configuration : ADeclaration.TSConfigsXml())
    arguments.push_back(CheminNatifProjetHttp(SansGuillemets(configuration)));
  try {
    const int32_t code = FLanceurProcessus(CheminNatifProjetHttp(ADeclaration.CompilateurTSXml()), arguments,
                                           FDelaiCompilationTS);
    // A compiler that ran but returned a code other than 0 is reported here; one that could not be
    // run raises an exception and is reported below.
    if (code != 0) AErreurs.Add(Format(ProjetHttp_RS_EchecCompilationTSCode_DS, code, FFichierSourceProjet));
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    AErreurs.Add(Format(ProjetHttp_RS_EchecCompilationTSMessage_SS, MessageException(e), FFichierSourceProjet));
  }
}

void TProjetHttpDebug::ConstruireProjet(TStringList& AErreurs) {
  QL_VERIFIER_SEQUENCE(FSequence);
  try {
    IPtr<ITraitementGenerationTraduction> traduction;
    if (OptionsCommunProduitsFichiersInternet().GenererCodeProtege) {
      // Takes the first virtual file that has this name and also offers the interface. With the
      // option off or no such file, traduction stays null and the declaration is read without it.
      for (const IPtr<IFichierVirtuelProjetHttp>& fichier : GetFichiersVirtuels())
        if (fichier && MemeTexte(fichier->GetNom(), TImplFichierVirtuelTraductions::kNom) &&
            Supports<ITraitementGenerationTraduction>(fichier, traduction))
          break;
    }
    TDeclarationProjetHttp declaration(FFichierSourceProjet, AErreurs, nullptr, traduction);
    // Nothing has been emptied yet, so a source file that is not found leaves the spaces of an
    // earlier build in place.
    if (!declaration.Start()) {
      AErreurs.Add(Format(ProjetHttp_RS_DebugXmlNonTrouve_S, FFichierSourceProjet));
      return;
    }
    CompilerTypeScript(declaration, AErreurs);
    FInitialise = true;
    Vider();
    FRessources.clear();
    // Shared by the spaces built below: a style sheet used by two of them is searched for images
    // once.
    std::set<String> feuillesExplorees;
    for (const TypeDescriptifEspace& descriptif : declaration.ListeEspaces())
      ConstruireEspace(declaration, descriptif, false, AErreurs, feuillesExplorees);
  } catch (const EAbortFichierUniqueTraite&) {
    // Goes on to the caller, whereas EAbortFichierUniqueNonTrouve, just below, ends the build
    // without a message.
    throw;
  } catch (const EAbortFichierUniqueNonTrouve&) {
  } catch (const std::bad_alloc&) {
    // Must stay ahead of std::exception, its base class, which would turn a lack of memory into a
    // mere message.
    throw;
  } catch (const std::exception& e) {
    AErreurs.Add(Format(ProjetHttp_RS_DebugExceptionChargement_S, MessageException(e)));
  }
}

// Reads the declaration again and rebuilds the one space named. There is no Vider: the other
// spaces stay, and the resources and images found now are added to those already known.
void TProjetHttpDebug::ActualiserEspace(StringView ANomEspace, TStringList* AErreurs) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TStringList sansMessages;
  // A caller that wants no messages passes null; they then go to a local list that is dropped on
  // return.
  TStringList& erreurs = AErreurs ? *AErreurs : sansMessages;
  try {
    TDeclarationProjetHttp declaration(FFichierSourceProjet, erreurs);
    if (!declaration.Start()) {
      erreurs.Add(Format(ProjetHttp_RS_DebugActualisationXmlNonTrouve_SS, String(ANomEspace), FFichierSourceProjet));
      return;
    }
    const TypeDescriptifEspace descriptif = declaration.GetDescriptifEspace(ANomEspace);
    // An empty name means that the declaration has no such space; the call ends without a message.
    if (descriptif.Nom.empty()) return;
    // New for each refresh, so the style sheets of the space are read again even if an earlier
    // build did so.
    std::set<String> feuillesExplorees;
    ConstruireEspace(declaration, descriptif, true, erreurs, feuillesExplorees);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    erreurs.Add(Format(ProjetHttp_RS_DebugExceptionEspace_SS, String(ANomEspace), MessageException(e)));
  }
}

// Builds one space from the declaration: the dependency tree gives the groups, which are copied
// into the space in sorted order, and the finished space is stored last. AEstActualisation only
// changes which images are checked again.
void TProjetHttpDebug::ConstruireEspace(TDeclarationProjetHttp& ADeclaration, const TypeDescriptifEspace& ADescriptif,
                                        bool AEstActualisation, TStringList& AErreurs,
                                        std::set<String>& AFeuillesExplorees) {
  String nom = EnMinuscules(ADescriptif.Nom);
  if (nom.empty()) nom = ADeclaration.GetNomDeNumero(ADescriptif.Numero);
  auto espace =
      std::make_unique<TEspaceHttpDebug>(nom, ADescriptif.Numero, ADescriptif.EspaceMobile, GetFichiersVirtuels());
  // The grouping path is a folder: the space's name follows it.
  espace->FCheminCssRegroupement = ADeclaration.CheminCssRegroupement();
  if (!espace->FCheminCssRegroupement.empty() && !espace->FCheminCssRegroupement.ends_with(u'\\'))
    espace->FCheminCssRegroupement += u'\\';
  // A pointer to the project's own map, not a copy: what is added to the map for one space is
  // visible to the others.
  espace->FRessources = &FRessources;
  espace->FNombreChemins = ADeclaration.ListeChemins().Nombre();

  // Declared outside the block below because they are used after the tree is destroyed at its end.
  TDictionnaireGroupesHttp groupesJS;
  TDictionnaireGroupesHttp groupesCss;
  {
    TArbreDependencesJS arbre(true, AErreurs, true);
    arbre.Demarrer(ADeclaration, nom, GetAvecFichiersProd());
    arbre.RemplirRessources(&FRessources);
    arbre.RemplirListeDependances(groupesJS, groupesCss);
  }
  for (const String& nomGroupe : TArbreDependencesJS::GetGroupessTries(groupesJS)) {
    // One order object describes the whole group, its defer settings as well as its files.
    const TOrdreDescriptionsFichier& ordre = groupesJS.at(nomGroupe);
    (ordre.Defer ? espace->FListeGroupesDeferJs : espace->FListeGroupesJS).push_back(nomGroupe);
    TRegroupementFichiersHttp& groupe = espace->GetGroupeDeNom(nomGroupe, true);
    groupe.Defer = ordre.Defer;
    groupe.NomPreDefer = ordre.NomPreDefer;
    groupe.EstPreDefer = ordre.EstPreDefer;
    for (const TypeDecriptionFichier& description : ordre.Liste) {
      // The path becomes a flat key: "Scripts\Menu\A.js" gives "scripts_menu_a.js".
      groupe.Fichiers()[RemplacerTout(EnMinuscules(description.CheminRelatifCasse), u"\\", u"_")] = description;
      const String identifiant = EnMinuscules(description.Identifiant);
      // A virtual file is recorded by its identifier and kept out of ListeOrdonnee, but it stays
      // in Fichiers and in the list of modules.
      if (ADeclaration.IdentifiantsVirtuels().Contains(identifiant))
        groupe.IdentifiantsVirtuels().push_back(identifiant);
      else
        groupe.ListeOrdonnee().push_back(description);
      espace->FListeFichiersJS.Add(TEspaceHttp::NomModule(identifiant));
    }
  }
  for (const String& nomGroupe : TArbreDependencesJS::GetGroupessTries(groupesCss)) {
    espace->FListeGroupesCss.push_back(nomGroupe);
    TRegroupementFichiersHttp& groupe = espace->GetGroupeDeNom(nomGroupe, false);
    for (const TypeDecriptionFichier& description : groupesCss.at(nomGroupe).Liste) {
      // Style sheets are keyed by their identifier in lower case, not by the flattened path used
      // for scripts.
      groupe.Fichiers()[EnMinuscules(description.Identifiant)] = description;
      groupe.ListeOrdonnee().push_back(description);
      // Fills the image list along the way; without it GetStreamImageRessourceDll would refuse the
      // images this style sheet refers to.
      RechercheRessourcesDllDuFichierCss(description, AEstActualisation, AErreurs, AFeuillesExplorees);
    }
  }
  // Stored only once complete: an exception further up leaves a space already held under this name
  // as it was.
  StockerEspace(std::move(espace));
}

void TProjetHttpDebug::RechercheRessourcesDllDuFichierCss(const TypeDecriptionFichier& AFeuille,
                                                          bool AEstActualisation, TStringList& AErreurs,
                                                          std::set<String>& AFeuillesExplorees) {
  // The insertion says whether the path is new; a style sheet already met in this build ends here.
  if (!AFeuillesExplorees.insert(AFeuille.CheminComplet).second) return;
  std::vector<uint8_t> octets;
  // A style sheet that cannot be read is passed over without a message, and its images are not
  // listed.
  if (!LireFichierProjetHttp(AFeuille.CheminCompletCasse, kTailleMaxFichierProjetHttp, octets)) return;
  TFluxLectureOctets flux(octets);
  String texte;
  LireTexteFlux(flux, texte, TEncoding::UTF8());
  // The images already listed before this style sheet are not checked
  // again outside a refresh.
  const std::set<String> dejaListees = FListeRessourcesDll;
  const auto controler = [&](const String& ANom, const String& AExtension) {
    if (!FAvecControleExistenceRessource) return;
    // The name arrives still encoded while the resources and the list hold decoded names:
    // "fl%c3%a8che" with "png" is looked for as the resource "flèche" and compared as
    // "flèche.png".
    const String nom = DecoderUrl(ANom);
    const String complet = nom + u"." + AExtension;
    if (!AEstActualisation && dejaListees.contains(EnMinuscules(complet))) return;
    std::span<const uint8_t> image;
    bool existe = TryGetRessourceProgramme(nom, image);
    // The resource is found by its name without extension, so finding it does not prove that it is
    // a PNG: the first bytes must match as well, and the size is tested first so that a shorter
    // resource is not read past its end. A cursor only has to exist.
    if (existe && AExtension == u"png")
      existe = image.size() >= sizeof kSignaturePng &&
               std::equal(std::begin(kSignaturePng), std::end(kSignaturePng), image.begin());
    if (!existe) AErreurs.Add(Format(ProjetHttp_RS_RessourceDllNonTrouvee_SSS, ANom, AExtension,
                                     TPath::NomDe(CheminNatifProjetHttp(AFeuille.CheminCompletCasse))));
  };
  // An image is listed even when the control reported it; the message does not change the list.
  // Lower-casing again is needed because decoding can bring out a capital: "%c3%89" gives "É".
  for (const String& image : TOutilsRechercheProjetHttp::RechercheRessourcesDll(texte, controler))
    FListeRessourcesDll.insert(EnMinuscules(image));
}

const TypeDecriptionFichier* TProjetHttpDebug::ChercherRessource(const String& ACle) const {
  // The exact key wins; the shorter one is tried only when this fails.
  if (const auto trouve = FRessources.find(ACle); trouve != FRessources.end()) return &trouve->second;
  const TypeOptionsCommunProduitsFichiersInternet& options = OptionsCommunProduitsFichiersInternet();
  // With numbered folders in the URLs, "12\app\a.js" may stand for the resource "app\a.js". This
  // applies to scripts, and to TypeScript sources and maps when their debugging is on.
  const bool sansNumero =
      options.AvecNumeroRepertoireUrlJS && (FinitPar(ACle, u".js") || (options.DebugMappingTS && EstSourceTS(ACle)));
  if (!sansNumero || ACle.find(u'\\') == String::npos) return nullptr;
  const auto trouve = FRessources.find(CleSansNumeroRepertoire(ACle));
  return trouve == FRessources.end() ? nullptr : &trouve->second;
}

// Leaves ACRC32 empty even when the resource exists: this project supplies no CRC. True does not
// promise a stream either, since a map or source is accepted here by its ending, and
// GetRessourceDUrl gives null if the project does not hold it.
bool TProjetHttpDebug::ExisteRessourceDUrl(StringView AUrl, String& ACRC32) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  ACRC32.clear();
  if (!TEspaceHttp::EstUrlAdmise(AUrl)) return false;
  const String cle = CleUrl(AUrl);
  if (FRessources.contains(cle)) return true;
  const TypeOptionsCommunProduitsFichiersInternet& options = OptionsCommunProduitsFichiersInternet();
  if (options.AvecNumeroRepertoireUrlJS && FinitPar(cle, u".js") && FRessources.contains(CleSansNumeroRepertoire(cle)))
    return true;
  // The browser asks for the maps and sources of what it debugs; only the
  // project's own resources are ever served.
  return options.DebugMappingTS && EstSourceTS(cle);
}

std::unique_ptr<TStream> TProjetHttpDebug::GetRessourceDUrl(StringView AUrl) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!TEspaceHttp::EstUrlAdmise(AUrl)) return nullptr;
  const String cle = CleUrl(AUrl);
  // A file of the project under the same prefix takes precedence over the image in the program's
  // resources.
  if (cle.starts_with(PrefixeRessourcesDll()) && !FRessources.contains(cle)) return GetStreamImageRessourceDll(cle);
  const TypeDecriptionFichier* ressource = ChercherRessource(cle);
  if (!ressource) return nullptr;
  const String chemin = CheminNatifProjetHttp(ressource->CheminCompletCasse);
  // The map dates from the last build and the file may have been removed since; it is then
  // answered as not found instead of raising an exception on opening.
  if (!TPath::Exists(chemin)) return nullptr;
  // Opened without locking others out, so the file can still be edited while it is being sent.
  return std::make_unique<TFileStream>(chemin, fmOpenRead | fmShareDenyNone);
}

}  // namespace ql
