// The web projects a server publishes, in their least form: a project in
// production form, read from the production declaration embedded among the
// program's resources, and in debug form, read from its declaration file
// and source folders; each with its virtual files, files that the server
// writes at run time rather than reads (the translations script first).
//
// A project is built once (Construire), which collects its loading errors
// in a list instead of raising, so that the server starts with whatever
// loaded and reports the rest. A built project holds its spaces; in
// production form each space serves the files its groups require and the
// project serves its other files one by one, each under a content tag
// (TProtectionCRCFichierRessource), all read from the program's resources.
// The debug form's files, the bundles and the pages come with the project
// container's full form.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/Interface.h"
#include "framework/objets/ObjetInterfacable.h"
#include "web/EspaceHttp.h"
#include "web/I_PartieProtegeeHttp.h"
#include "web/traductions/I_FichierVirtuelProjetHttp.h"

namespace ql {

class TStringList;

QL_RESOURCESTRING(ProjetHttp_RS_DeclarationProductionIntrouvable_S,
                  u"Déclaration de production du projet %s introuvable dans les ressources du programme")
QL_RESOURCESTRING(ProjetHttp_RS_DeclarationDebugIllisible_S, u"Déclaration du projet %s illisible")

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
  // Reads the project; what fails is added to AErreurs, never raised.
  virtual void Construire(TStringList& AErreurs) = 0;

  const TFichiersVirtuelsProjetHttp& GetFichiersVirtuels() const { return FFichiersVirtuels; }
  // False once built with errors.
  bool EstValide() const { return FValide; }

  // The spaces, in declaration order, once built.
  const std::vector<std::unique_ptr<TEspaceHttp>>& GetEspaces() const { return FEspaces; }
  std::vector<String> GetNomsEspaces() const;
  // The space of that name (any case) or number; nil when none.
  [[nodiscard]] TEspaceHttp* GetEspaceDeNom(StringView ANom) const;
  [[nodiscard]] TEspaceHttp* GetEspaceDeNumero(uint32_t ANumero) const;

  // Whether the project serves the file AUrl (any case, "/" or ""
  // separators) one by one, outside its spaces: true with its content tag
  // in ACRC32 (emptied first). None here.
  [[nodiscard]] virtual bool ExisteRessourceDUrl(StringView AUrl, String& ACRC32) const;
  // The bytes of a file of one of its spaces or served one by one, by
  // identifier; none when the program does not hold it. None here.
  [[nodiscard]] virtual std::optional<TFichierRessourceHttp> GetFichier(StringView AIdentifiant) const;

 protected:
  bool FValide = false;
  std::vector<std::unique_ptr<TEspaceHttp>> FEspaces;

 private:
  const TFichiersVirtuelsProjetHttp FFichiersVirtuels;
};

// The production form: the declaration "declarationProjets_<instance>.json"
// embedded among the program's web resources.
class TProjetHttpProd final : public TProjetHttp {
 public:
  TProjetHttpProd(String ANomInstance, bool AAvecRegroupements, TFichiersVirtuelsProjetHttp AFichiersVirtuels);

  bool EstProjetProd() const override { return true; }
  void Construire(TStringList& AErreurs) override;

  bool ExisteRessourceDUrl(StringView AUrl, String& ACRC32) const override;
  // The program resource of the file (GetNomRC with the web resources'
  // instance).
  std::optional<TFichierRessourceHttp> GetFichier(StringView AIdentifiant) const override;

  const String& GetNomInstance() const { return FNomInstance; }
  bool GetAvecRegroupements() const { return FAvecRegroupements; }

 private:
  const String FNomInstance;
  const bool FAvecRegroupements;
  // The files served one by one: normalised identifier to content tag.
  std::map<String, String> FRessourcesExistantes;
};

// The debug form: the declaration file and the source folders it names.
class TProjetHttpDebug final : public TProjetHttp {
 public:
  TProjetHttpDebug(String AFichierSourceProjet, TFichiersVirtuelsProjetHttp AFichiersVirtuels,
                   IPtr<IPartieProtegeeHttp> APartieProtegeeHttp, bool AAvecFichiersProd,
                   bool AAvecControleExistenceRessource);

  bool EstProjetProd() const override { return false; }
  void Construire(TStringList& AErreurs) override;

  const String& GetFichierSourceProjet() const { return FFichierSourceProjet; }
  const IPtr<IPartieProtegeeHttp>& GetPartieProtegeeHttp() const { return FPartieProtegeeHttp; }
  bool GetAvecFichiersProd() const { return FAvecFichiersProd; }
  bool GetAvecControleExistenceRessource() const { return FAvecControleExistenceRessource; }
  bool EstInitialise() const { return FInitialise; }

 private:
  const String FFichierSourceProjet;
  const IPtr<IPartieProtegeeHttp> FPartieProtegeeHttp;
  const bool FAvecFichiersProd;
  const bool FAvecControleExistenceRessource;
  bool FInitialise = false;
};

}  // namespace ql
