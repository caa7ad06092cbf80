#include "framework/application/VersionFichier.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "framework/base/ExceptionSysteme.h"
#include "framework/texte/CatalogueMO.h"
#include "platform/NoteVersionElf.h"

namespace ql {

namespace {

constexpr size_t kNombresVersionMax = 4;

// AMot read as "n[.n[.n[.n]]]"; none when it is not of that form.
std::optional<TypeVersion> LireNumerosVersion(std::string_view AMot) {
  std::vector<uint32_t> numeros;
  while (true) {
    const size_t point = AMot.find('.');
    const std::string_view partie = AMot.substr(0, point);
    uint32_t numero = 0;
    const auto [fin, erreur] = std::from_chars(partie.data(), partie.data() + partie.size(), numero);
    if (partie.empty() || erreur != std::errc{} || fin != partie.data() + partie.size()) return std::nullopt;
    if (numeros.size() == kNombresVersionMax) return std::nullopt;
    numeros.push_back(numero);
    if (point == std::string_view::npos) break;
    AMot.remove_prefix(point + 1);
  }
  return TypeVersion::Create(std::move(numeros));
}

}  // namespace

TypeVersion VersionCatalogue(const TCatalogueMO& ACatalogue) {
  const std::optional<String> champ = ACatalogue.ChampEnTete("Project-Id-Version");
  if (!champ) return {};
  const std::string valeur = StringVersUtf8(*champ);
  const size_t espace = valeur.find_last_of(" \t");
  const std::string_view mot = espace == std::string::npos ? std::string_view(valeur)
                                                           : std::string_view(valeur).substr(espace + 1);
  return LireNumerosVersion(mot).value_or(TypeVersion{});
}

TypeVersion VersionDuFichier(const String& AChemin) {
  const std::string chemin = StringVersUtf8(AChemin);
  const auto note = AppelerPlateforme([&] { return platform::LireNoteVersionElf(chemin); });
  if (note) return TypeVersion::Create(std::vector<uint32_t>(note->begin(), note->end()));
  // A program without the note is no catalogue either: it gives an empty
  // version below.
  try {
    const TCatalogueMO catalogue(AChemin);
    return VersionCatalogue(catalogue);
  } catch (const ECatalogueMO&) {
    return {};
  }
}

}  // namespace ql
