// The web projects a server publishes: a project in production form, read
// from the production declaration embedded among the program's resources,
// and in debug form, read from its declaration file and source folders;
// each with its virtual files, files that the server writes at run time
// rather than reads (the translations script first).
//
// A project is built (Construire), which collects its loading errors in a
// list instead of raising, so that the server starts with whatever loaded
// and reports the rest. A built project holds its spaces (EspaceHttp.h); it
// serves its other files one by one (fonts, images, libraries) and the
// images of the program's own resources that its style sheets name.
//
// Production: read once; a declaration that is missing leaves the project
// invalid and a later build tries again. Every file a group names is read
// once at load and its CRC compared with the declaration's; the style-sheet
// groups' version texts are computed at load, the script groups' on first
// use.
//
// Debug: built whole once (the first build), then one space at a time on
// each refresh, from a fresh read of the declaration. Before the first build
// the TypeScript compiler the declaration names may be run on its
// configurations (an argument vector, never a shell; at most
// kDelaiCompilationTSHttp ms, its whole process group ended past that).
//
// Images of the program's resources ("FichiersRessource\<name>"): the
// controller links no image library, so the stored bytes of the resource
// (PNG, JPEG, BMP, cursor; the "Daltonien" variant of a PNG in the
// colour-blind mode) are answered as they are, neither decoded nor scaled.
//
// Safe form: a URL is only ever a key into the project's sets; a debug
// project opens only the files its declaration's scan listed.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Flux.h"
#include "framework/objets/Interface.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"
#include "web/ArbreDependencesJS.h"
#include "web/EspaceHttp.h"
#include "web/I_PartieProtegeeHttp.h"
#include "web/traductions/I_FichierVirtuelProjetHttp.h"

namespace ql {

class TStringList;
class TDeclarationProjetHttp;

QL_RESOURCESTRING(ProjetHttp_RS_ProdFichierSourceNonTrouve_S, u"PROD : Fichier source %s non trouvé")
QL_RESOURCESTRING(ProjetHttp_RS_ErreurPreCompilation_S, u"Erreur pré-compilation : %s")
QL_RESOURCESTRING(ProjetHttp_RS_FichierCorrompu_S, u"Fichier corrompus : %s")
QL_RESOURCESTRING(ProjetHttp_RS_FichierJsNonTrouve_SD, u"%s fichier js d'ordre %d non trouvé")
QL_RESOURCESTRING(ProjetHttp_RS_FichierCssNonTrouve_SD, u"%s fichier css d'ordre %d non trouvé")
QL_RESOURCESTRING(ProjetHttp_RS_DebugXmlNonTrouve_S, u"DEBUG : le fichier xml source n'est pas trouvé %s")
QL_RESOURCESTRING(ProjetHttp_RS_DebugActualisationXmlNonTrouve_SS,
                  u"DEBUG : actualisation espace %s : le fichier xml source n'est pas trouvé %s")
QL_RESOURCESTRING(ProjetHttp_RS_DebugExceptionChargement_S, u"DEBUG : Exception chargement : %s")
QL_RESOURCESTRING(ProjetHttp_RS_DebugExceptionEspace_SS, u"DEBUG : Exception espace %s : %s")
QL_RESOURCESTRING(ProjetHttp_RS_EchecCompilationTSCode_DS, u"Echec compilation TS avec code : %d - projet : %s")
QL_RESOURCESTRING(ProjetHttp_RS_EchecCompilationTSMessage_SS, u"Echec compilation TS avec message : %s - projet : %s")
QL_RESOURCESTRING(ProjetHttp_RS_RessourceDllNonTrouvee_SSS, u"Ressource dll %s.%s non trouvé (%s)")

// The longest wait for the TypeScript compiler, in milliseconds.
inline constexpr int32_t kDelaiCompilationTSHttp = 60000;
// The switch the TypeScript compiler is started with.
inline constexpr StringView kOptionCompilationTSHttp = u"-b";
// The folder of the program's own resource files (images of the resource
// library), first segment of their URL.
inline constexpr StringView kDossierFichiersRessourceHttp = u"FichiersRessource";

// A file a project serves: the name of the program resource holding it, as
// the resource tables give it (TDeclarationProjetHttp::GetNomRC: one
// spelling per resource), and its bytes, of static storage.
struct TFichierRessourceHttp {
  String NomRessource;
  std::span<const uint8_t> Octets;
};

class TProjetHttp {
 public:
  explicit TProjetHttp(TFichiersVirtuelsProjetHttp AFichiersVirtuels);
  virtual ~TProjetHttp() = default;
  TProjetHttp(const TProjetHttp&) = delete;
  TProjetHttp& operator=(const TProjetHttp&) = delete;

  virtual bool EstProjetProd() const = 0;
  // Builds the project; what fails is added to AErreurs, never raised.
  virtual void Construire(TStringList& AErreurs) = 0;
  // Rebuilds one space (debug form); nothing here.
  virtual void ActualiserEspace(StringView ANomEspace, TStringList* AErreurs);
  // Whether the project was read (production) or built once (debug); false
  // here.
  [[nodiscard]] virtual bool ProjetValide() const;
  bool EstValide() const { return ProjetValide(); }

  const TFichiersVirtuelsProjetHttp& GetFichiersVirtuels() const { return FFichiersVirtuels; }
  // The container's active flag; true at creation.
  bool GetActif() const { return FActif; }
  void SetActif(bool AActif) { FActif = AActif; }
  // Debug form: the trees keep the requires meant for production.
  bool GetAvecFichiersProd() const { return FAvecFichiersProd; }
  void SetAvecFichiersProd(bool AValeur) { FAvecFichiersProd = AValeur; }
  // The colour-blind mode: the "Daltonien" variant of a PNG image, when the
  // program has one.
  bool GetModeDaltonien() const { return FModeDaltonien; }
  void SetModeDaltonien(bool AValeur) { FModeDaltonien = AValeur; }

  // The spaces, in declaration order, once built.
  const std::vector<std::unique_ptr<TEspaceHttp>>& GetEspaces() const { return FEspaces; }
  std::vector<String> GetNomsEspaces() const;
  // The space of that name (any case) or number; nil when none.
  [[nodiscard]] TEspaceHttp* GetEspaceDeNom(StringView ANom) const;
  [[nodiscard]] TEspaceHttp* GetEspaceDeNumero(uint32_t ANumero) const;
  [[nodiscard]] bool ExisteEspaceDeNumero(uint32_t ANumero) const { return GetEspaceDeNumero(ANumero) != nullptr; }
  // The program-resource images the web files use, names lower-case with
  // their extension.
  const std::set<String>& GetListeRessourcesDll() const { return FListeRessourcesDll; }
  [[nodiscard]] bool ExisteRessourceDll(StringView ANom) const;

  // Whether the project serves the file AUrl ("\" separators, any case) one
  // by one, outside its spaces: true with its content tag in ACRC32
  // (emptied first; always empty in the debug form). None here.
  [[nodiscard]] virtual bool ExisteRessourceDUrl(StringView AUrl, String& ACRC32) const;
  // The content of such a file, or of an image of the program's resources
  // ("FichiersRessource\<name>"); nil when none, as here.
  [[nodiscard]] virtual std::unique_ptr<TStream> GetRessourceDUrl(StringView AUrl) const;
  // The stored bytes of the program-resource image AUrl
  // ("FichiersRessource\<name>.<extension>") when the project's image list
  // holds it; nil otherwise, or for a type that is not an image.
  [[nodiscard]] std::unique_ptr<TStream> GetStreamImageRessourceDll(StringView AUrl) const;
  // The program resource of a file of the project, by identifier; none when
  // the program does not hold it (production form only).
  [[nodiscard]] virtual std::optional<TFichierRessourceHttp> GetFichier(StringView AIdentifiant) const;

 protected:
  // Stores a space under its name, replacing (and freeing) one of that
  // name, and records its number.
  void StockerEspace(std::unique_ptr<TEspaceHttp> AEspace);
  void Vider();
  // The bytes of the image resource of that base name and MIME type; false
  // when none.
  [[nodiscard]] bool TrouverImageRessource(StringView ABase, StringView AMime, std::span<const uint8_t>& AOctets) const;

  std::vector<std::unique_ptr<TEspaceHttp>> FEspaces;
  std::map<uint32_t, String> FNomParNumero;
  std::set<String> FListeRessourcesDll;
  QL_VERIFICATEUR_SEQUENCE(FSequence);

 private:
  const TFichiersVirtuelsProjetHttp FFichiersVirtuels;
  bool FActif = true;
  bool FAvecFichiersProd = true;
  bool FModeDaltonien = false;
};

// The production form: the declaration "declarationProjets_<instance>.json"
// embedded among the program's web resources.
class TProjetHttpProd final : public TProjetHttp {
 public:
  TProjetHttpProd(String ANomInstance, bool AAvecRegroupements, TFichiersVirtuelsProjetHttp AFichiersVirtuels);

  bool EstProjetProd() const override { return true; }
  // ChargerDeclaration.
  void Construire(TStringList& AErreurs) override;
  bool ProjetValide() const override { return FEstProjetValide; }
  // Reads the declaration unless it was read already. AErreurs may be nil:
  // the files' checksums are then not compared. A declaration that cannot be
  // read whole is reported (with AErreurs) and leaves the project invalid.
  void ChargerDeclaration(TStringList* AErreurs);

  bool ExisteRessourceDUrl(StringView AUrl, String& ACRC32) const override;
  std::unique_ptr<TStream> GetRessourceDUrl(StringView AUrl) const override;
  // The program resource of the file (GetNomRC with the web resources'
  // instance).
  std::optional<TFichierRessourceHttp> GetFichier(StringView AIdentifiant) const override;

  const String& GetNomInstance() const { return FNomInstance; }
  bool GetAvecRegroupements() const { return FAvecRegroupements; }
  // The name of the declaration's resource file.
  [[nodiscard]] String NomFichierDeclaration() const;

 private:
  const String FNomInstance;
  const bool FAvecRegroupements;
  bool FEstProjetValide = false;
  // The files served one by one: normalised identifier to content tag.
  std::map<String, String> FRessourcesExistantes;
};

// The debug form: the declaration file and the source folders it names.
class TProjetHttpDebug final : public TProjetHttp {
 public:
  // Runs a program with its arguments for at most ADelaiMs and answers its
  // exit code (1460 when ended at the time-out); raises when it cannot be
  // started. LancerProcessusExterneEtAttendre unless a test sets another.
  using TLanceurProcessus =
      std::function<int32_t(const String& AProgramme, const std::vector<String>& AArguments, int32_t ADelaiMs)>;

  TProjetHttpDebug(String AFichierSourceProjet, TFichiersVirtuelsProjetHttp AFichiersVirtuels,
                   IPtr<IPartieProtegeeHttp> APartieProtegeeHttp, bool AAvecFichiersProd,
                   bool AAvecControleExistenceRessource);

  bool EstProjetProd() const override { return false; }
  // ConstruireProjet.
  void Construire(TStringList& AErreurs) override;
  bool ProjetValide() const override { return FInitialise; }
  void ConstruireProjet(TStringList& AErreurs);
  // Rebuilds the space ANomEspace from a fresh read of the declaration,
  // without compiling; a space the declaration no longer has is left as it
  // is.
  void ActualiserEspace(StringView ANomEspace, TStringList* AErreurs) override;

  bool ExisteRessourceDUrl(StringView AUrl, String& ACRC32) const override;
  std::unique_ptr<TStream> GetRessourceDUrl(StringView AUrl) const override;

  const String& GetFichierSourceProjet() const { return FFichierSourceProjet; }
  const IPtr<IPartieProtegeeHttp>& GetPartieProtegeeHttp() const { return FPartieProtegeeHttp; }
  bool GetAvecControleExistenceRessource() const { return FAvecControleExistenceRessource; }
  bool EstInitialise() const { return FInitialise; }
  const TDictionnaireRessourcesHttp& GetRessources() const { return FRessources; }

  // The compiler's launcher and its longest wait (tests shorten it).
  void SetLanceurProcessus(TLanceurProcessus ALanceur) { FLanceurProcessus = std::move(ALanceur); }
  void SetDelaiCompilationTS(int32_t ADelaiMs) { FDelaiCompilationTS = ADelaiMs; }

 private:
  void CompilerTypeScript(const TDeclarationProjetHttp& ADeclaration, TStringList& AErreurs);
  void ConstruireEspace(TDeclarationProjetHttp& ADeclaration, const TypeDescriptifEspace& ADescriptif,
                        bool AEstActualisation, TStringList& AErreurs, std::set<String>& AFeuillesExplorees);
  void RechercheRessourcesDllDuFichierCss(const TypeDecriptionFichier& AFeuille, bool AEstActualisation,
                                          TStringList& AErreurs, std::set<String>& AFeuillesExplorees);
  // The resource of that key (lower case, "\" separators), found directly
  // or, for the kinds the options name, without its directory number.
  [[nodiscard]] const TypeDecriptionFichier* ChercherRessource(const String& ACle) const;

  const String FFichierSourceProjet;
  const IPtr<IPartieProtegeeHttp> FPartieProtegeeHttp;
  const bool FAvecControleExistenceRessource;
  bool FInitialise = false;
  TDictionnaireRessourcesHttp FRessources;
  TLanceurProcessus FLanceurProcessus;
  int32_t FDelaiCompilationTS = kDelaiCompilationTSHttp;
};

}  // namespace ql
