// The data folder of an annex server application of the same machine, read
// from the node "INFOSSERVEURANNEXE" of the application-level settings
// store (the store of level NDS_Application): one child per application,
// "REPERTOIREDATA" followed by the end of the application kind's name from
// its first underscore on, in upper case ("REPERTOIREDATA_RELAIS" for
// KAP_Relais), whose text is the folder. This side only reads the node.
#pragma once

#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/base/Chaine.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"
#include "framework/objets/ClasseFinalisable.h"

namespace ql {

class TPersistanceInfosServeurAnnexe : public TClasseNonInstanciable {
 public:
  static constexpr char16_t kNoeudInfosServeurAnnexe[] = u"INFOSSERVEURANNEXE";
  static constexpr char16_t kPrefixeRepertoireData[] = u"REPERTOIREDATA";

  // The child of the node that holds AApplication's folder.
  static String NomNoeudRepertoireData(TypeGenreApplicationQuorlane AApplication);
  // AApplication's data folder in the application-level store of AListe;
  // empty when the list, that store, its root or the element is missing.
  static String GetRepertoireData(const IPtr<IListePersistanceParametresApplicatif>& AListe,
                                  TypeGenreApplicationQuorlane AApplication);
};

}  // namespace ql
