// Searches in the texts of a web project: the images and cursors a style
// sheet takes from the resource library, under "FichiersRessource/".
#pragma once

#include "framework/base/Chaine.h"
#include "framework/containers/Generics.Ensemble.h"
#include "framework/objets/ClasseFinalisable.h"
#include "web/Type_DeclarationProjetHttp.h"

namespace ql {

class TOutilsRechercheProjetHttp : public TClasseNonInstanciable {
 public:
  // The names of the ".png", then ".cur" files that AChaine refers to under
  // "FichiersRessource/" (the extension in any case, a longer extension not
  // taken): each lower-cased, percent-decoded as UTF-8, with its extension
  // appended. The text is cut at every "}" and every ";" first, so that a
  // reference never spans two declarations. AControle, when given, is told
  // of each reference, its name lower-cased but still encoded. Holds no
  // state: any thread may call it.
  [[nodiscard]] static TypeEnsemble<String> RechercheRessourcesDll(
      const String& AChaine, const TypeFonctionControleRessourceDll& AControle = {});
};

}  // namespace ql
