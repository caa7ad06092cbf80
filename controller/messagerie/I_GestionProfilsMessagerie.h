// The controller's sending profiles: named SMTP server settings, each under
// an identifier, that the product's applications list and edit.
#pragma once

#include <vector>

#include "comm/courriel/Type_ParametresSmtp.h"
#include "framework/base/Chaine.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/objets/Interface.h"

namespace ql {

struct TypeProfilMessagerie {
  String Identifiant;
  String Nom;
  TypeConfigSmtp ConfigSmtp;
};
QL_ARTICLE(TypeProfilMessagerie, Identifiant, Nom, ConfigSmtp)
using TypeProfilsMessagerie = std::vector<TypeProfilMessagerie>;

struct IGestionProfilsMessagerie : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A5AE9BC9-EDFA-4B1D-BD77-C92E4F4F1A40}");

  // Reads the profiles of the settings file into the table, adding or
  // replacing by identifier (those absent from the file stay).
  virtual void Charger() = 0;
  // Every profile, in the table's order (by identifier).
  virtual TypeProfilsMessagerie RecupererListe() = 0;
  // Adds the profile under a new identifier (which replaces the one it
  // carries) and saves. Raises EProfilMessagerieExistant, changing nothing,
  // when another profile has the same name, case ignored.
  virtual void AjouterProfil(const TypeProfilMessagerie& AProfil) = 0;
  // Stores the profile under AIdentifiant (added when absent), its
  // Identifiant becoming AIdentifiant, and saves;
  // the name is checked against the other profiles as above.
  virtual void ModifierProfil(StringView AIdentifiant, const TypeProfilMessagerie& AProfil) = 0;
  // Removes the profile of that identifier (nothing when absent) and saves.
  virtual void SupprimerProfil(StringView AIdentifiant) = 0;
};

}  // namespace ql
