// The settings file of a component (".xcfg"), seen by its clients: the XML
// document, the named settings nodes under its root, reading and writing the
// file, and hearing of the changes made by another process.
#pragma once

#include <cstdint>

#include "framework/application/Type_NiveauDossier.h"
#include "framework/application/Type_Version.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IPersistanceParametresApplicatif : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{82CD5F7D-0452-4735-A581-B3FB0563599B}");

  // The current document; never nil. Node handles taken from it end with it
  // (LireFichier and ReInitialiserDocument replace it).
  virtual TDocumentDOM GetDocument() = 0;
  // The root's "VERSION" attribute as numbers; EConvertError when a part is
  // not a number.
  virtual TypeVersion GetVersion() = 0;
  // Whether a damaged copy of the file exists or was made.
  virtual bool GetCorrompu() = 0;
  // Writes the document into the file; false when a change made by another
  // process refused the write (the handler is then told).
  [[nodiscard]] virtual bool EcrireFichier() = 0;
  // Loads the file again (a damaged file is set aside, or refused when the
  // object was made to refuse it).
  virtual void LireFichier() = 0;
  // The file's full path, as messages about it name it.
  virtual String GetNomFichier() = 0;
  virtual TNoeudDOM GetNodeRoot() = 0;
  // The node that the XPath expression aNom (the caller's own code, never a
  // value from outside) selects under the root, else under the model's root
  // (aModele true). aVersion is its "VERSION" (1 when absent or not a
  // number); untouched when nothing is found.
  virtual bool AtteindreNoeud(StringView aNom, TNoeudDOM& aNoeud, bool& aModele, int32_t& aVersion) = 0;
  // The node aNom under the root, made (or remade when aRecreer) when
  // missing; its "VERSION" set when aVersion is not 0. Nothing is written.
  virtual TNoeudDOM AjouterNoeud(StringView aNom, int32_t aVersion, bool aRecreer) = 0;
  // Starts from an empty document and writes it; with
  // AConserverAncienFichier the file is first copied to a dated backup.
  virtual void ReInitialiserDocument(bool AConserverAncienFichier) = 0;
  // Deletes the damaged copy (the error text stays).
  virtual void EffacerCorruption() = 0;
  virtual TypeNiveauDossierSpecial GetNiveauDossierSpecial() = 0;
};

// Implemented by the client that wants to hear of changes made by another
// process.
struct ITraitementModifExternePersistanceApplicatif : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B2B39174-D995-49C5-A17D-9C3D134F5C90}");

  // AEcritureEnCours: true when the change refused a write of APersistance.
  virtual void SurModificationExterne(const IPtr<IPersistanceParametresApplicatif>& APersistance,
                                      bool AEcritureEnCours) = 0;
};

struct IPersistanceParametresApplicatifPartages : virtual IPersistanceParametresApplicatif {
  static constexpr TGUID IID = QL_GUID("{76CCBBE6-85EA-4B28-BD3C-FD9754753B9A}");

  virtual IPtr<ITraitementModifExternePersistanceApplicatif> GetTraitementModifExterne() = 0;
  virtual void SetTraitementModifExterne(const IPtr<ITraitementModifExternePersistanceApplicatif>& ATraitement) = 0;
  // Whether the file watcher runs (it calls VerifierModifExterne from the
  // main loop's idle phase).
  virtual bool GetAvecServiceQuorlaneSurveillance() = 0;
  virtual void SetAvecServiceQuorlaneSurveillance(bool AAvecServiceQuorlane) = 0;
  // Tells the handler, once, when the file changed since it was last read
  // or written here.
  virtual void VerifierModifExterne() = 0;
};

}  // namespace ql
