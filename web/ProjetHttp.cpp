#include "web/ProjetHttp.h"

#include <new>
#include <span>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/ListeChaines.h"
#include "web/DeclarationProductionHttp.h"
#include "web/DeclarationProjetHttp.h"

namespace ql {

TImplFichierVirtuelTraductions::TImplFichierVirtuelTraductions(TFuncBlocTraductionHttp AFuncBloc, bool AProduction)
    : TImplemente(true), FFuncBloc(std::move(AFuncBloc)), FProduction(AProduction) {}

TProjetHttp::TProjetHttp(TFichiersVirtuelsProjetHttp AFichiersVirtuels)
    : FFichiersVirtuels(std::move(AFichiersVirtuels)) {}

TProjetHttpProd::TProjetHttpProd(String ANomInstance, bool AAvecRegroupements,
                                 TFichiersVirtuelsProjetHttp AFichiersVirtuels)
    : TProjetHttp(std::move(AFichiersVirtuels)),
      FNomInstance(std::move(ANomInstance)),
      FAvecRegroupements(AAvecRegroupements) {}

void TProjetHttpProd::Construire(TStringList& AErreurs) {
  FValide = false;
  FNomsEspaces.clear();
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
    for (const TypeEspaceDeclarationProduction& espace : declaration.Espaces) FNomsEspaces.push_back(espace.Nom);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    AErreurs.Add(MessageException(e));
  }
  FValide = AErreurs.Count() == erreursAvant;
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
  FNomsEspaces.clear();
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
      for (const TypeDescriptifEspace& espace : declaration.ListeEspaces()) FNomsEspaces.push_back(espace.Nom);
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
