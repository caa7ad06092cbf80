// Fuzz target of the MO catalogue reader: hostile bytes read as a language
// module's catalogue, then looked up. Every refusal must be ECatalogueMO; a
// crash, a sanitizer report, a leak or an allocation beyond the input's size
// is a fault.
//
// The whole input is the catalogue (the reads are few and always the same);
// the seeds are a small catalogue in either byte order. Built and run by
// scripts/fuzz.sh.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bench/fuzz/GrainesFuzz.h"
#include "framework/application/VersionFichier.h"
#include "framework/texte/CatalogueMO.h"

namespace {

// A catalogue of AMessages (keys sorted) in the given byte order, as msgfmt
// lays it out without a hash table.
std::vector<uint8_t> CatalogueGraine(std::vector<std::pair<std::string, std::string>> AMessages, bool AGrosBoutiste) {
  std::sort(AMessages.begin(), AMessages.end());
  std::vector<uint8_t> octets;
  const auto mot = [&](uint32_t AValeur) {
    for (int i = 0; i < 4; ++i) {
      const int decalage = AGrosBoutiste ? 24 - 8 * i : 8 * i;
      octets.push_back(static_cast<uint8_t>(AValeur >> decalage));
    }
  };
  const auto nombre = static_cast<uint32_t>(AMessages.size());
  const uint32_t tableCles = 28;
  const uint32_t tableTraductions = tableCles + 8 * nombre;
  uint32_t position = tableTraductions + 8 * nombre;
  for (uint32_t valeur : {0x950412DEu, 0u, nombre, tableCles, tableTraductions, 0u, position}) mot(valeur);
  std::string textes;
  for (const bool traduction : {false, true}) {
    for (const auto& [cle, texte] : AMessages) {
      const std::string& chaine = traduction ? texte : cle;
      mot(static_cast<uint32_t>(chaine.size()));
      mot(position + static_cast<uint32_t>(textes.size()));
      textes += chaine;
      textes += '\0';
    }
  }
  octets.insert(octets.end(), textes.begin(), textes.end());
  return octets;
}

const std::vector<std::pair<std::string, std::string>> kMessagesGraine = {
    {"", "Project-Id-Version: Quorlane 3.2.0.17\nContent-Type: text/plain; charset=UTF-8\n"},
    {"Zip_RS_ErreurLecture", "Zip read error"},
    {"Unite_RS_Accents", "\xC3\x89l\xC3\xA9ment"},
    {std::string("Unite_RS_Pluriel\0Unite_RS_Pluriels", 34), std::string("one\0many", 8)}};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv) {
  ql::fuzz::EcrireGraines(*AArgc, *AArgv,
                          {{"petit-boutiste", CatalogueGraine(kMessagesGraine, false)},
                           {"gros-boutiste", CatalogueGraine(kMessagesGraine, true)}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  using namespace ql;
  try {
    const TCatalogueMO catalogue(std::span<const uint8_t>(AData, ATaille));
    String texte;
    for (const auto& [cle, traduction] : kMessagesGraine) catalogue.Chercher(cle.substr(0, cle.find('\0')), texte);
    catalogue.Chercher("Absente_RS_Cle", texte);
    catalogue.ChampEnTete("Content-Type");
    VersionCatalogue(catalogue);
  } catch (const ECatalogueMO&) {
    // Refused data: the expected outcome for most inputs.
  }
  return 0;
}
