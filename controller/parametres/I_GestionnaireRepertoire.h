// The registry of the controller's configured folders, each known by a code:
// it gives a code's folder and turns folder paths in a text into
// placeholders ("|CODE|"), so that texts shown elsewhere do not reveal the
// machine's folders, and back.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IGestionnaireRepertoire : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6E6A6F46-C165-4272-BEAA-2229AFE74AF4}");

  // Sets the entry of ACode (its former alternatives dropped): the folder
  // AChemin without its trailing separator, in the category ACategorie.
  // Saves unless ASansSauvegarde.
  virtual void AjouterRepertoire(StringView ACode, StringView ACategorie, StringView AChemin,
                                 bool ASansSauvegarde) = 0;
  // Replaces the alternative folders of a known code; raises for a code
  // without entry. Saves unless ASansSauvegarde.
  virtual void GererRepertoiresAlternatif(StringView ACode, std::span<const String> AAlternatifs,
                                          bool ASansSauvegarde) = 0;
  // Removes the entry when there is one; always saves.
  virtual void SupprimerRepertoire(StringView ACode) = 0;
  // The folder of ACode, empty when the code is unknown.
  virtual String GetChemin(StringView ACode) = 0;
  // The alternative folders of ACode, none when the code is unknown.
  virtual std::vector<String> GetCheminsAlternatifs(StringView ACode) = 0;
  // The placeholder of the first code (in code order) of the category,
  // compared without regard to case; empty when it has none.
  virtual String GetBaliseCategorie(StringView ACategorie) = 0;
  // The code of the placeholder ATexte starts with: from its second
  // character up to the next "|"; empty when there is none.
  virtual String ExtraireCode(StringView ATexte) = 0;
  // ATexte with the placeholders of one code, followed by a separator,
  // turned back into its folder.
  virtual String RemplacerBalisesParChemins(StringView ATexte) = 0;
  // ATexte with its configured folders turned into placeholders.
  virtual String RemplacerCheminsParBalises(StringView ATexte, bool AAvecRacine) = 0;
  // Not supported: always raises.
  virtual void OperationInterdite() = 0;
  // An XML document "ROOT" with one element per category of ACategories
  // that has folders.
  virtual String ExporterRepertoiresXML(std::span<const String> ACategories) = 0;
  // Always 0.
  virtual int32_t GetIndicateur() = 0;
  // Reads the settings node again: adds and replaces entries, never removes.
  virtual void Recharger() = 0;
};

}  // namespace ql
