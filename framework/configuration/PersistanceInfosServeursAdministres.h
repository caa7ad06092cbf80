// The machine-wide list of administrable servers, "ListeServeursAdministrables.xml":
// every controller of the machine registers itself there, so that the
// administration console lists the controllers it may administer, and the
// installations record there which version of which executable they put in
// place.
//
// The file lies in the product's shared folder, beside the machine's data
// root ("<data root>-partage", the data root after its overrides), below the
// same folders as the special folder of the component at the versioned level
// with its country: "<racine>-partage/Quorlane/<produit>/<composant>/
// <version>/<pays>/". The data root itself stays its user's alone (0700);
// the shared folders made here are 02770 with the product's group, the list
// and its lock file 0660, never open to other users.
//
// Several processes, of several accounts, share the file: every operation
// holds the lock file beside the list (its name made from the application's
// name, the component, the main version and the country) from before the
// file is read until after it is written, so read-modify-write sequences of
// different processes never interleave. The wait is unbounded; the lock is
// released on every exit.
//
// The file is an application settings file (root "ROOT" with "VERSION",
// UTF-8 with byte-order mark, tabs, CR LF), replaced whole and safely. A file
// that is not well-formed, or whose root is not "ROOT", fails the operation
// with the settings file's error and is left untouched. Executable paths
// keep their case (paths are case-sensitive here). Identifiers and paths
// reach the XPath predicates as variables only, never pasted into them.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/application/I_DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/Classe.h"
#include "framework/configuration/Type_InfosServeursAdministres.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/objets/Interface.h"
#include "platform/boucle/VerificateurSequence.h"
#include "platform/fichiers/VerrouFichier.h"

namespace ql {

class TPersistanceInfosServeursAdministres : public TObject {
  QL_CLASSE(TPersistanceInfosServeursAdministres, TObject)

 public:
  static constexpr char16_t kNomFichier[] = u"ListeServeursAdministrables.xml";
  // The suffix of the shared folder, beside the data root.
  static constexpr char16_t kSuffixeDossierPartage[] = u"-partage";
  // The largest list read: a file beyond it is refused, nothing read.
  static constexpr int64_t kTailleMaxFichier = 16 * 1024 * 1024;

  // Computes the file's path and makes its folder when missing; creates or
  // opens the lock file. Does not touch the list. AIDComposant is one of the
  // product's component identifiers (a plain folder name), never outside
  // text. Raises when the folder or the lock file cannot be made.
  TPersistanceInfosServeursAdministres(IPtr<IInformationApplication> AInformationApplication,
                                       IPtr<IDossierSpecial> ADossierSpecial, StringView AIDComposant);
  ~TPersistanceInfosServeursAdministres();
  TPersistanceInfosServeursAdministres(const TPersistanceInfosServeursAdministres&) = delete;
  TPersistanceInfosServeursAdministres& operator=(const TPersistanceInfosServeursAdministres&) = delete;

  // The lock file's name: "Global\" then the application's name, the
  // component, the first version number, the second divided by 256 and the
  // country's two-letter code; '/' becomes '_'.
  static String NomVerrou(IInformationApplication& AInformation, StringView AIDComposant);

  const String& NomFichier() const { return FNomFichier; }

  // The servers and executables of the list; the entries whose executable
  // no longer exists are dropped, from the answer and from the file.
  TypeInfosServeurs GetInfosServeursAdministres();
  // Registers a server under its identifier (compared without regard to
  // case): false, nothing written, when an entry holds the same data; else
  // the entry is replaced by one holding AInfos with the running
  // application's platform and country, and true once the file is written.
  // AAncienneVersion: the version the replaced entry had when it differed,
  // else empty.
  [[nodiscard]] bool AjouterInfosServeur(const TypeInfosServeurAdministre& AInfos, TypeVersion& AAncienneVersion);
  // Removes the entry of exactly that identifier: true when one was removed
  // and the file written; false, nothing written, when there is none.
  [[nodiscard]] bool SupprimerServeur(StringView AIdentifiantServiceWindows);
  // Records the installed version of an executable (one entry for the
  // path), and gives it to every server that runs that executable.
  void MettreAJourVersionInstallation(StringView ACheminCompletExe, const TypeVersion& ANouvelleVersion);

 private:
  // The document of the file (a new one with its root when there is none);
  // the lock must be held.
  TDocumentDOM LireDocument();
  void EcrireDocument(const TDocumentDOM& ADocument);
  // Reads the entries, dropping those whose executable is gone (and writing
  // the file when any was).
  TypeInfosServeurs LireInfosServeurs(const TDocumentDOM& ADocument);
  void AjouterServeur(const TNoeudDOM& ARacine, const TypeInfosServeurAdministre& AInfos);

  IPtr<IInformationApplication> FInformationApplication;
  String FNomFichier;
  std::unique_ptr<platform::TVerrouFichier> FMutex;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
