#include "web/ProjetHttp.h"

#include <new>
#include <span>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/ListeChaines.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "framework/texte/Chaine.h"
#include "web/DeclarationProductionHttp.h"
#include "web/DeclarationProjetHttp.h"
#include "web/ProtectionCRCFichierRessource.h"

namespace ql {

TProjetHttp::TProjetHttp(TFichiersVirtuelsProjetHttp AFichiersVirtuels)
    : FFichiersVirtuels(std::move(AFichiersVirtuels)) {}

std::vector<String> TProjetHttp::GetNomsEspaces() const {
  std::vector<String> noms;
  for (const std::unique_ptr<TEspaceHttp>& espace : FEspaces) noms.push_back(espace->GetNom());
  return noms;
}

TEspaceHttp* TProjetHttp::GetEspaceDeNom(StringView ANom) const {
  const String nom = EnMinuscules(ANom);
  for (const std::unique_ptr<TEspaceHttp>& espace : FEspaces)
    if (espace->GetNom() == nom) return espace.get();
  return nullptr;
}

TEspaceHttp* TProjetHttp::GetEspaceDeNumero(uint32_t ANumero) const {
  for (const std::unique_ptr<TEspaceHttp>& espace : FEspaces)
    if (espace->GetNumero() == ANumero) return espace.get();
  return nullptr;
}

bool TProjetHttp::ExisteRessourceDUrl(StringView, String& ACRC32) const {
  ACRC32.clear();
  return false;
}

std::optional<TFichierRessourceHttp> TProjetHttp::GetFichier(StringView) const { return std::nullopt; }

TProjetHttpProd::TProjetHttpProd(String ANomInstance, bool AAvecRegroupements,
                                 TFichiersVirtuelsProjetHttp AFichiersVirtuels)
    : TProjetHttp(std::move(AFichiersVirtuels)),
      FNomInstance(std::move(ANomInstance)),
      FAvecRegroupements(AAvecRegroupements) {}

void TProjetHttpProd::Construire(TStringList& AErreurs) {
  FValide = false;
  FEspaces.clear();
  FRessourcesExistantes.clear();
  std::span<const uint8_t> octets;
  if (!TDeclarationProjetHttp::TryGetRessource(u"declarationProjets_" + FNomInstance + u".json",
                                               kInstanceRessourcesWeb, octets)) {
    AErreurs.Add(Format(ProjetHttp_RS_DeclarationProductionIntrouvable_S, FNomInstance));
    return;
  }
  const int erreursAvant = AErreurs.Count();
  try {
    const TDeclarationProductionHttp declaration = LireDeclarationProductionHttp(octets, FNomInstance, AErreurs);
    for (const String& erreur : declaration.ListeErreursPrecompilation) AErreurs.Add(erreur);
    for (const TypeFichierDeclarationProduction& fichier : declaration.Ressources) {
      FRessourcesExistantes[TEspaceHttp::NormaliserIdentifiant(fichier.Nom)] =
          TProtectionCRCFichierRessource::CalculerCRC32Protege(fichier.Crc);
    }
    for (const TypeEspaceDeclarationProduction& description : declaration.Espaces) {
      auto espace = std::make_unique<TEspaceHttp>(description.Nom, description.Numero, description.EspaceMobile);
      for (const auto* groupes : {&description.GroupesJS, &description.GroupesCSS})
        for (const TypeGroupeDeclarationProduction& groupe : *groupes)
          for (const int32_t position : groupe.Require)
            if (position >= 0 && static_cast<std::size_t>(position) < declaration.Requires.size())
              espace->AjouterFichier(declaration.Requires[static_cast<std::size_t>(position)].Nom);
      FEspaces.push_back(std::move(espace));
    }
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    AErreurs.Add(MessageException(e));
  }
  FValide = AErreurs.Count() == erreursAvant;
}

bool TProjetHttpProd::ExisteRessourceDUrl(StringView AUrl, String& ACRC32) const {
  ACRC32.clear();
  const auto trouve = FRessourcesExistantes.find(TEspaceHttp::NormaliserIdentifiant(AUrl));
  if (trouve == FRessourcesExistantes.end()) return false;
  ACRC32 = trouve->second;
  return true;
}

std::optional<TFichierRessourceHttp> TProjetHttpProd::GetFichier(StringView AIdentifiant) const {
  TFichierRessourceHttp fichier;
  fichier.NomRessource =
      TDeclarationProjetHttp::GetNomRC(TEspaceHttp::NormaliserIdentifiant(AIdentifiant), kInstanceRessourcesWeb);
  if (!TryGetRessourceProgramme(fichier.NomRessource, fichier.Octets)) return std::nullopt;
  return fichier;
}

TProjetHttpDebug::TProjetHttpDebug(String AFichierSourceProjet, TFichiersVirtuelsProjetHttp AFichiersVirtuels,
                                   IPtr<IPartieProtegeeHttp> APartieProtegeeHttp, bool AAvecFichiersProd,
                                   bool AAvecControleExistenceRessource)
    : TProjetHttp(std::move(AFichiersVirtuels)),
      FFichierSourceProjet(std::move(AFichierSourceProjet)),
      FPartieProtegeeHttp(std::move(APartieProtegeeHttp)),
      FAvecFichiersProd(AAvecFichiersProd),
      FAvecControleExistenceRessource(AAvecControleExistenceRessource) {}

void TProjetHttpDebug::Construire(TStringList& AErreurs) {
  FValide = false;
  FEspaces.clear();
  const int erreursAvant = AErreurs.Count();
  // The translations script, when the project has one, is told of the
  // scanned files.
  IPtr<ITraitementGenerationTraduction> traduction;
  for (const IPtr<IFichierVirtuelProjetHttp>& fichier : GetFichiersVirtuels()) {
    if (fichier && Supports<ITraitementGenerationTraduction>(fichier, traduction)) break;
  }
  try {
    TDeclarationProjetHttp declaration(FFichierSourceProjet, AErreurs, nullptr, traduction);
    if (declaration.Start()) {
      for (const TypeDescriptifEspace& espace : declaration.ListeEspaces())
        FEspaces.push_back(std::make_unique<TEspaceHttp>(espace.Nom, espace.Numero, espace.EspaceMobile));
    } else if (AErreurs.Count() == erreursAvant) {
      AErreurs.Add(Format(ProjetHttp_RS_DeclarationDebugIllisible_S, FFichierSourceProjet));
    }
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    AErreurs.Add(MessageException(e));
  }
  FInitialise = true;
  FValide = AErreurs.Count() == erreursAvant;
}

}  // namespace ql
