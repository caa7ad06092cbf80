/*
 * Resolves a path given by a client and accepts it only inside the import folder. The folder is
 * chosen and created first, then both paths are made canonical and compared, and the canonical
 * file path is returned. Each refusal throws the same exception.
 */
#include "controller/soap/utilisateurs/CheminImportProfils.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

namespace {

// What a refusal quotes of a path received: its start only.
constexpr size_t kLongueurMaxCheminCite = 260;

}  // namespace

String CheminImportProfilsAutorise(const String& AFichierProfil, StringView ADossierImport, StringView AFichierBase) {
  const String cite = AFichierProfil.substr(0, std::min(AFichierProfil.size(), kLongueurMaxCheminCite));
  const auto refuser = [&]() { return Exception(Format(CheminImportProfils_RS_CheminNonAutorise_S, cite)); };
  String dossier(ADossierImport);
  if (dossier.empty()) {
    if (AFichierBase.empty()) throw refuser();
    dossier = Utf8VersString((std::filesystem::path(StringVersUtf8(String(AFichierBase))).parent_path() /
                              StringVersUtf8(kNomDossierImportProfils))
                                 .string());
  }
  // Must come before canonical(), which fails on a folder that does not exist.
  platform::CreerDossierEtParents(StringVersUtf8(dossier));
  // An embedded NUL would end the path early in system calls.
  if (AFichierProfil.empty() || AFichierProfil.find(u'\0') != String::npos) throw refuser();
  std::error_code erreur;
  const std::filesystem::path racine = std::filesystem::canonical(StringVersUtf8(dossier), erreur);
  if (erreur) throw refuser();
  const std::filesystem::path fichier = std::filesystem::canonical(StringVersUtf8(AFichierProfil), erreur);
  if (erreur || !std::filesystem::is_regular_file(fichier, erreur) || erreur) throw refuser();
  // Inside the folder: the resolved path continues the folder's, element
  // by element.
  auto f = fichier.begin();
  // Comparing elements, not characters, keeps /a/Import2/x out of /a/Import.
  for (auto r = racine.begin(); r != racine.end(); ++r, ++f)
    if (f == fichier.end() || *f != *r) throw refuser();
  // Nothing is left after the folder's elements: the path is the folder itself.
  if (f == fichier.end()) throw refuser();
  return Utf8VersString(fichier.string());
}

}  // namespace ql
