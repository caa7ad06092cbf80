// The file types an open or save dialog offers, and the dialog's filter
// string built from them ("title (*.ext)|*.ext|..."), with an optional entry
// for all files and entries grouping several types.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(I_GUISystemeFichiers_RS_TousLesFichiers, u"Tous les fichiers")

struct TypeDefinitionFiltre {
  String Titre;
  String Extension;          // with its leading dot: ".txt"
  String TitreRegroupement;  // types sharing it are also offered together

  static TypeDefinitionFiltre Create(const String& ATitre, const String& AExtension,
                                     const String& ATitreRegroupement);

  friend bool operator==(const TypeDefinitionFiltre&, const TypeDefinitionFiltre&) = default;
};

struct TypeDefinitionsFiltre {
  std::vector<TypeDefinitionFiltre> FDefinitions;
  bool FAvecFiltreTous = false;  // offer an entry for all the types at once

  static TypeDefinitionsFiltre Create(std::vector<TypeDefinitionFiltre> ADefinitions, bool AAvecFiltreTous);

  int32_t NombreFiltres() const { return static_cast<int32_t>(FDefinitions.size()); }
  // A copy of one definition; ERangeError outside 0..NombreFiltres()-1.
  TypeDefinitionFiltre Get(int32_t AIndex) const;

  // The dialog's filter string: the all-files entry when there is one, then
  // each type in order, a grouped entry (every type of the group) before the
  // first type of its group.
  String ConstruireChaineFiltre() const;
  // The all-files entry: title "Tous les fichiers (*.a;*.b)", extension
  // "*.a;*.b". Only with FAvecFiltreTous and more than one type; false
  // otherwise.
  bool TryContruireFiltreTous(TypeDefinitionFiltre& ADefinitionFiltre) const;
  // Moves the first type with that extension (ASCII letters compared
  // without regard to case) to the front, the others keeping their order.
  void MettreEnPremierLExtension(StringView AExtension);
};

}  // namespace ql
