/*
 * Gives the label of a TypeSexe value from a table indexed by the enumeration, and cuts that label
 * down to its capital initial.
 */
#include "web/traductions/LibellesTypeSexe.h"

#include <iterator>

#include "platform/texte/MappageTexte.h"

namespace ql {

namespace {

constexpr const TResourceString* kLibellesSexe[] = {&LibellesTypeSexe_RS_SexeMasculin, &LibellesTypeSexe_RS_SexeFeminin,
                                                    &LibellesTypeSexe_RS_SexeNeutre};
static_assert(std::size(kLibellesSexe) == TS_Neutre + 1);

}  // namespace

String SexeEnChaine(TypeSexe ASexe) {
  // A negative value turns into a very large size_t, so the single comparison below covers both
  // ends of the range.
  const auto rang = static_cast<size_t>(ASexe);
  return ChargerChaineRessource(rang < std::size(kLibellesSexe) ? *kLibellesSexe[rang]
                                                                : LibellesTypeSexe_RS_SexeNeutre);
}

String SexeEnAbreviation(TypeSexe ASexe) {
  const String libelle = SexeEnChaine(ASexe);
  return platform::MajusculesInvariantes(StringView(libelle).substr(0, 1));
}

}  // namespace ql
