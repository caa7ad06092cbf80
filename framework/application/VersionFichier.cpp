/*
 * Finds the version of a file, first in its ELF note and then, without a note, in its catalogue
 * header. Both sources end in a block of four numbers, from which VersionFichier drops the
 * trailing zeros. The running program's version is kept in one process-wide record guarded by a
 * mutex, filled either by the first reading or by DefinirVersionExecutable. A file without a
 * version raises an exception, except for the running program, which then has the empty version.
 */
#include "framework/application/VersionFichier.h"

#include <charconv>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "framework/base/ExceptionSysteme.h"
#include "framework/texte/CatalogueMO.h"
#include "platform/systeme/NoteVersionElf.h"
#include "platform/systeme/Processus.h"

namespace ql {

namespace {

// Must not exceed the size of TInfosVersionFixe's array, which LireInfosVersionFichier fills
// without another bound check.
constexpr size_t kNombresVersionMax = 4;

// AMot read as "n[.n[.n[.n]]]"; none when it is not of that form.
std::optional<TypeVersion> LireNumerosVersion(std::string_view AMot) {
  std::vector<uint32_t> numeros;
  while (true) {
    const size_t point = AMot.find('.');
    const std::string_view partie = AMot.substr(0, point);
    uint32_t numero = 0;
    const auto [fin, erreur] = std::from_chars(partie.data(), partie.data() + partie.size(), numero);
    // Refuses an empty part ("3..2"), a value beyond 32 bits and a part with characters left over
    // ("3a").
    if (partie.empty() || erreur != std::errc{} || fin != partie.data() + partie.size()) return std::nullopt;
    if (numeros.size() == kNombresVersionMax) return std::nullopt;
    numeros.push_back(numero);
    if (point == std::string_view::npos) break;
    AMot.remove_prefix(point + 1);
  }
  return TypeVersion::Create(std::move(numeros));
}

[[noreturn]] void LeverLectureVersionImpossible(const String& AChemin, int32_t ACode) {
  throw Exception(Format(VersionFichier_RS_LectureImpossible_SSD, AChemin, MessageSystemeErreur(ACode), ACode));
}

// A catalogue's version; none for a file that is no catalogue or states none.
std::optional<TypeVersion> VersionCatalogueDuFichier(const String& AChemin) {
  try {
    const TCatalogueMO catalogue(AChemin);
    TypeVersion version = VersionCatalogue(catalogue);
    // An empty version counts as none, so that the caller raises an error and does not report
    // 0.0.0.0.
    if (version.EstVide()) return std::nullopt;
    return version;
  } catch (const ECatalogueMO&) {
    // Only the catalogue's own error means "no version"; other exceptions reach the caller.
    return std::nullopt;
  }
}

// The version of the running program: read from its file on first use, or
// the one a program or test sets.
struct TVersionExecutableProcessus {
  std::mutex Verrou;
  // A separate flag is needed because an empty Version is also a valid result of the reading.
  bool Lue = false;
  TypeVersion Version;
};

TVersionExecutableProcessus& VersionExecutableProcessus() {
  // Created on the first call; the language guarantees a single initialisation even when threads
  // arrive together.
  static TVersionExecutableProcessus version;
  return version;
}

}  // namespace

TypeVersion VersionCatalogue(const TCatalogueMO& ACatalogue) {
  const std::optional<String> champ = ACatalogue.ChampEnTete("Project-Id-Version");
  if (!champ) return {};
  const std::string valeur = StringVersUtf8(*champ);
  // Only what follows the last blank is read, so a value that ends with a blank gives an empty
  // word and the empty version.
  const size_t espace = valeur.find_last_of(" \t");
  const std::string_view mot = espace == std::string::npos ? std::string_view(valeur)
                                                           : std::string_view(valeur).substr(espace + 1);
  return LireNumerosVersion(mot).value_or(TypeVersion{});
}

bool LireInfosVersionFichier(const String& AChemin, TInfosVersionFixe& AInfos) {
  std::optional<std::array<uint32_t, 4>> note;
  try {
    note = platform::LireNoteVersionElf(StringVersUtf8(AChemin));
  } catch (const platform::ErreurPlateforme& erreur) {
    LeverLectureVersionImpossible(AChemin, erreur.Code());
  }
  if (note) {
    AInfos.Numeros = *note;
    return true;
  }
  const std::optional<TypeVersion> catalogue = VersionCatalogueDuFichier(AChemin);
  if (!catalogue) LeverLectureVersionImpossible(AChemin, platform::ERROR_RESOURCE_TYPE_NOT_FOUND);
  // Resetting the block first supplies the zeros for a short catalogue version: 2.1 becomes
  // 2.1.0.0.
  AInfos = TInfosVersionFixe{};
  for (size_t i = 0; i < catalogue->Numeros.size(); ++i) AInfos.Numeros[i] = catalogue->Numeros[i];
  return true;
}

TypeVersion VersionFichier(const String& AChemin) {
  TInfosVersionFixe infos;
  LireInfosVersionFichier(AChemin, infos);
  TypeVersion version = TypeVersion::Create(std::vector<uint32_t>(infos.Numeros.begin(), infos.Numeros.end()));
  version.EnleverZerosALaFin();
  return version;
}

TypeVersion VersionExecutable() {
  TVersionExecutableProcessus& processus = VersionExecutableProcessus();
  {
    const std::lock_guard verrou(processus.Verrou);
    if (processus.Lue) return processus.Version;
  }
  // Read outside the lock: two first calls at once read the same file twice.
  TypeVersion lue;
  try {
    lue = VersionFichier(Utf8VersString(AppelerPlateforme([] { return platform::CheminExecutable(); })));
  } catch (const Exception&) {
    // A program without version note has the empty version.
  }
  const std::lock_guard verrou(processus.Verrou);
  // Checked again because another thread or DefinirVersionExecutable may have set the version
  // during the reading; that value wins. A failed reading is stored too, as the empty version, and
  // is not tried again.
  if (!processus.Lue) {
    processus.Version = std::move(lue);
    processus.Lue = true;
  }
  return processus.Version;
}

void DefinirVersionExecutable(const TypeVersion& AVersion) {
  TVersionExecutableProcessus& processus = VersionExecutableProcessus();
  const std::lock_guard verrou(processus.Verrou);
  processus.Version = AVersion;
  // Marks the version as known, so later calls to VersionExecutable return it without reading the
  // file.
  processus.Lue = true;
}

TypePlateforme PlateformeExecutable() {
  // Stops a 32-bit build at compile time, where the constant answer below would be wrong.
  static_assert(sizeof(void*) == 8, "the programs are built for 64 bits");
  return win64;
}

TypePlateforme PlateformeMiseAJour() { return PlateformeExecutable(); }

}  // namespace ql
