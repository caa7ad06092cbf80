// The converters a database runs after reading a file older than its own
// layout: those run once after the whole base is read, in registration
// order, and those run after a table of a given class is read.
#pragma once

#include <map>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql {

QL_RESOURCESTRING(DictionnaireConvertisseurs_RS_TitrePostLecture,
                  u"---------------------------------------\r\nCONVERTISSEURS TraiterPostLecture")
QL_RESOURCESTRING(DictionnaireConvertisseurs_RS_TitrePostTable, u"Erreurs")
QL_RESOURCESTRING(DictionnaireConvertisseurs_RS_NomDejaEnregistre, u"Convertisseur %s déjà enregistré")

// Converts after the whole base is read; answers an error or none.
struct IConvertisseurPostLecture : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8E1D6B52-3A4F-4C07-B9E2-5F0A7C3D9146}");

  [[nodiscard]] virtual IPtr<IErreur> ConvertirPostLecture() = 0;
};

// Converts after a table of class AXiClass is read; answers a result or none.
struct IConvertisseurPostTable : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{2C94A7E1-6D05-4B8F-A3C1-E7B05D2F8A63}");

  [[nodiscard]] virtual IPtr<IResultat> ConvertirPostTable(TClasse AXiClass) = 0;
};

class TDictionnaireConvertisseurs {
 public:
  TDictionnaireConvertisseurs() = default;
  TDictionnaireConvertisseurs(const TDictionnaireConvertisseurs&) = delete;
  TDictionnaireConvertisseurs& operator=(const TDictionnaireConvertisseurs&) = delete;

  // Keeps AConvertisseur under ANom; a converter offering
  // IConvertisseurPostLecture joins the post-read list. A name already
  // present is refused (EArgumentException): the first converter stays and
  // runs once.
  void AjouterConvertisseur(const String& ANom, IPtr<IInterface> AConvertisseur);
  // Runs AConvertisseur after each table of class AXiClass.
  void AjouterConvertisseurPostTable(TClasse AXiClass, IPtr<IConvertisseurPostTable> AConvertisseur);

  // Runs the post-read converters in registration order; an exception of
  // one becomes an error with its message and the next still runs. The
  // errors are gathered under the post-read title; none when all succeed.
  [[nodiscard]] IPtr<IResultat> TraiterPostLecture();
  // Runs the converters of AXiClass in order, gathering their errors under
  // "Erreurs".
  [[nodiscard]] IPtr<IResultat> TraiterPostTable(TClasse AXiClass);
  // No converter registered.
  [[nodiscard]] bool EstVide() const { return FDictionnaire.empty() && FConvertisseursPostTable.empty(); }

 private:
  std::map<String, IPtr<IInterface>> FDictionnaire;
  std::vector<String> FListeConvertisseursPostLecture;
  std::map<TClasse, std::vector<IPtr<IConvertisseurPostTable>>> FConvertisseursPostTable;
};

}  // namespace ql
