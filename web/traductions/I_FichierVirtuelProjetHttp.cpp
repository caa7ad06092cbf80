/*
 * Serves the translations script by handing each request to one cache object, built in the
 * constructor only when a root-block function is given. Without it, contents and tags are empty,
 * and clearing or generating does nothing.
 */
#include "web/traductions/I_FichierVirtuelProjetHttp.h"

#include <utility>

namespace ql {

TImplFichierVirtuelTraductions::TImplFichierVirtuelTraductions(TFuncBlocTraductionHttp AFuncBloc, bool AProduction)
    : TImplemente(true), FProduction(AProduction) {
  // FCache stays null here, and that alone makes EstActif answer false.
  if (!AFuncBloc) return;
  FCache = std::make_unique<TCacheTraductionHttp>(std::move(AFuncBloc));
  FCache->SetCacheActif(AProduction);
}

TImplFichierVirtuelTraductions::~TImplFichierVirtuelTraductions() = default;

String TImplFichierVirtuelTraductions::GetContenu(uint32_t AEspace, const String& ANomEspace,
                                                  const TListeFichiersTraduction& AListeFichiersJS) {
  if (!FCache) return {};
  return FCache->GetContenu(AEspace, ANomEspace, AListeFichiersJS,
                            ChargerChaineRessource(I_FichierVirtuelProjetHttp_RS_CodeLangue));
}

String TImplFichierVirtuelTraductions::GetCRC(uint32_t AEspace, const String& ANomEspace,
                                              const TListeFichiersTraduction& AListeFichiersJS) {
  if (!FCache) return {};
  // The same arguments as in GetContenu, language code included, so that the tag belongs to the
  // content served for that language.
  return FCache->GetCRC(AEspace, ANomEspace, AListeFichiersJS,
                        ChargerChaineRessource(I_FichierVirtuelProjetHttp_RS_CodeLangue));
}

void TImplFichierVirtuelTraductions::ViderCache() {
  if (FCache) FCache->ViderCache();
}

void TImplFichierVirtuelTraductions::Generer(const std::vector<String>& AFichiers) {
  if (FCache) FCache->GenererTS(AFichiers);
}

}  // namespace ql
