// The console's own developer options: a process-wide record, copied from
// its default value when the program's units initialise.
#pragma once

#include "framework/application/DeclOption.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql {

QL_RESOURCESTRING(Type_OptionsAdminServeur_RS_NomOptions, u"Options Admin Serveur")
QL_RESOURCESTRING(Type_OptionsAdminServeur_RS_Debug, u"active le mode de debug")
QL_RESOURCESTRING(Type_OptionsAdminServeur_RS_ForcerVisibiliteBarre, u"Force la visibilité de la barre de contrôle")

struct TypeOptionsAdminServeur {
  bool debug = false;
  bool ForcerVisibiliteBarre = false;
};

QL_ARTICLE_ATTRIBUTS(TypeOptionsAdminServeur,
                     (DeclNomOptions(Type_OptionsAdminServeur_RS_NomOptions),
                      DeclOptionsChamps({{"debug", Type_OptionsAdminServeur_RS_Debug},
                                         {"ForcerVisibiliteBarre", Type_OptionsAdminServeur_RS_ForcerVisibiliteBarre}})),
                     debug, ForcerVisibiliteBarre)

inline constexpr TypeOptionsAdminServeur kOptionsAdminServeurDefaut{};

// The console's options: changed on the main thread while it starts, read
// afterwards.
TypeOptionsAdminServeur& OptionsAdminServeur();

}  // namespace ql
